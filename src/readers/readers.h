// The reader procedures, one a format, each named after the ending it serves.
#pragma once

#include "shell/reader_state.h"

namespace quorvane {

void BmpInfo(ReaderState& s);
void GifInfo(ReaderState& s);
void IffInfo(ReaderState& s);
void WmfInfo(ReaderState& s);
void WpgInfo(ReaderState& s);

}  // namespace quorvane
