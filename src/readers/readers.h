// SPDX-License-Identifier: Apache-2.0
// The reader procedures, one a format, each named after the ending it serves,
// and beside each the check of its format.
#pragma once

#include "shell/check.h"
#include "shell/reader_state.h"

namespace quorvane {

void BmpInfo(ReaderState& s);
void BmpCheck(check::CheckState& c);
void PcxInfo(ReaderState& s);
void PcxCheck(check::CheckState& c);
void TgaInfo(ReaderState& s);
void TgaCheck(check::CheckState& c);
void RasInfo(ReaderState& s);
void RasCheck(check::CheckState& c);
void PicInfo(ReaderState& s);
void PicCheck(check::CheckState& c);
void ImgInfo(ReaderState& s);
void ImgCheck(check::CheckState& c);
void MspInfo(ReaderState& s);
void MspCheck(check::CheckState& c);
void MacInfo(ReaderState& s);
void MacCheck(check::CheckState& c);
void CutInfo(ReaderState& s);
void CutCheck(check::CheckState& c);
void ArtInfo(ReaderState& s);
void ArtCheck(check::CheckState& c);
void HrzInfo(ReaderState& s);
void HrzCheck(check::CheckState& c);
void JpgInfo(ReaderState& s);
void JpgCheck(check::CheckState& c);
void TifInfo(ReaderState& s);
void TifCheck(check::CheckState& c);
void GifInfo(ReaderState& s);
void GifCheck(check::CheckState& c);
void IffInfo(ReaderState& s);
void IffCheck(check::CheckState& c);
void WpgInfo(ReaderState& s);
void WpgCheck(check::CheckState& c);
void WmfInfo(ReaderState& s);
void WmfCheck(check::CheckState& c);

}  // namespace quorvane
