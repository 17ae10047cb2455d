// The reader procedures, one a format, each named after the ending it serves.
#pragma once

#include "shell/reader_state.h"

namespace quorvane {

void BmpInfo(ReaderState& s);
void PcxInfo(ReaderState& s);
void TgaInfo(ReaderState& s);
void RasInfo(ReaderState& s);
void PicInfo(ReaderState& s);
void ImgInfo(ReaderState& s);
void MspInfo(ReaderState& s);
void MacInfo(ReaderState& s);
void CutInfo(ReaderState& s);
void ArtInfo(ReaderState& s);
void HrzInfo(ReaderState& s);
void JpgInfo(ReaderState& s);
void TifInfo(ReaderState& s);
void GifInfo(ReaderState& s);
void IffInfo(ReaderState& s);
void WpgInfo(ReaderState& s);
void WmfInfo(ReaderState& s);

}  // namespace quorvane
