// SPDX-License-Identifier: Apache-2.0
// The evidence for each format, as checks over a sample of the file. Each
// format's checks live beside its reader (readers/*/FMT_evidence.cpp); what
// they share is here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/format.h"
#include "shell/recognise.h"

namespace quorvane::evidence {

// True when `v` equals one of `allowed`: the values a field may take.
template <class T, class... U>
constexpr bool OneOf(T v, U... allowed) {
    return ((v == allowed) || ...);
}

// The most a check that walks the data looks at.
inline constexpr size_t kLook = 64 * 1024;

// What a magic number with its fields in range says, and what a header that
// agrees with the size or the first data says.
inline Finding Sure(std::string evidence) { return {Confidence::High, std::move(evidence)}; }
inline Finding Fits(std::string evidence) { return {Confidence::Medium, std::move(evidence)}; }
// A magic number whose fields beside it are out of range, as in a damaged
// file: still of its format, said with what does not fit ("GIF87a, but ...").
// Text that happens to begin with the magic is not such a file.
std::optional<Finding> Damaged(const Sample& s, std::string evidence);

// Pieces of evidence texts: "7x5", "1 plane", "3 planes".
inline std::string Size(uint32_t width, uint32_t height) { return Num(width) + "x" + Num(height); }
inline std::string Count(int64_t n, std::string_view thing) {
    return Num(n) + " " + std::string(thing) + (n == 1 ? "" : "s");
}

// Formats with a magic number.
std::optional<Finding> Jpeg(Sample& s);
std::optional<Finding> Tiff(Sample& s);
std::optional<Finding> BigTiff(Sample& s);
std::optional<Finding> Gif(Sample& s);
std::optional<Finding> IffIlbm(Sample& s);
std::optional<Finding> SunRaster(Sample& s);
std::optional<Finding> Msp(Sample& s);
std::optional<Finding> Wpg(Sample& s);
std::optional<Finding> PlaceableWmf(Sample& s);
std::optional<Finding> MacBinaryPaint(Sample& s);
std::optional<Finding> Bmp(Sample& s);
std::optional<Finding> Pcx(Sample& s);
std::optional<Finding> HeaderlessDib(Sample& s);

// Formats without one: header ranges, and agreement with the size or data.
std::optional<Finding> Targa(Sample& s);
std::optional<Finding> GemImg(Sample& s);
std::optional<Finding> PcPaintPic(Sample& s);
std::optional<Finding> RawMacPaint(Sample& s);
std::optional<Finding> Cut(Sample& s);
std::optional<Finding> Art(Sample& s);
std::optional<Finding> Hrz(Sample& s);
std::optional<Finding> PlainWmf(Sample& s);

// The header tests the evidence above starts with, before it weighs the
// size or the data: cheap enough for a carver to try at every sector.
bool TargaHeader(const ByteView& h);
bool GemImgHeader(const ByteView& h);
bool PcPaintPicHeader(const ByteView& h);
bool RawMacPaintHeader(const ByteView& h);
bool CutHeader(const ByteView& h);
bool ArtHeader(const ByteView& h);
bool HrzHeader(const ByteView& h);
bool PlainWmfHeader(const ByteView& h);
bool HeaderlessDibHeader(const ByteView& h);

// What the start of a file holds beyond its magic number, which random bytes
// that happen to hold the magic rarely do: for a carver, which meets magic
// numbers by chance in gigabytes of other data.
bool JpegSegmentsChain(Sample& s);  // two marker segments, each where the last ends
// A stream that is a part of a container, not a file of its own: its frame
// header comes first (its tables are kept elsewhere, as a TIFF strip's are),
// or it holds tables and ends without a frame (a TIFF's JPEGTables).
bool JpegNeedsAContainer(const ByteView& h);
bool TiffDirectoryFits(Sample& s);  // a first directory of a few entries of known types

// True for bytes that are text, or that begin as a common file of another
// kind (PNG, PDF, ZIP, ELF, audio, ...): no format without magic is looked
// for in them.
bool LooksForeign(const ByteView& head);

}  // namespace quorvane::evidence
