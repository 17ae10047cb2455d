// The reader procedures, one a format, each named after the ending it serves.
#pragma once

#include "shell/reader_state.h"

namespace quorvane {

void BmpInfo(ReaderState& s);
void MspInfo(ReaderState& s);
void MacInfo(ReaderState& s);
void CutInfo(ReaderState& s);
void ArtInfo(ReaderState& s);
void HrzInfo(ReaderState& s);

}  // namespace quorvane
