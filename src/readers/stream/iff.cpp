// SPDX-License-Identifier: Apache-2.0
// IFF ILBM: the 12-byte form header, then the chunks one after another at the
// top level, up to "BODY" or the end of the file. Groups are not entered.
#include <array>
#include <string>

#include "readers/readers.h"
#include "readers/stream/iff_layout.h"
#include "shell/format.h"
#include "shell/record.h"

namespace quorvane {

namespace {

constexpr uint64_t kLongestText = 40;  // longer TEXT chunks are listed by name and size

std::string MaskingName(uint8_t value) {
    return std::string(value < iff::kMaskings.size() ? iff::kMaskings[value] : "Unknown");
}

std::string CompressionName(uint8_t value) { return value == iff::kByteRun1 ? "Compressed" : "Uncompressed"; }

void BitmapHeader(ReaderState& s) {
    using namespace iff;
    const auto r = ReadRecord<kBmhdSize>(s);  // BmhdRecord
    AppendInfo(s, "Width", Num(r.i16be(kWidthAt)));
    AppendInfo(s, "Height", Num(r.i16be(kHeightAt)));
    AppendInfo(s, "Top", Num(r.i16be(kTopAt)));
    AppendInfo(s, "Left", Num(r.i16be(kLeftAt)));
    AppendInfo(s, "Color planes", Num(r.u8(kPlanesAt)));
    AppendInfo(s, "Masking", MaskingName(r.u8(kMaskingAt)), r.u8(kMaskingAt).span);
    AppendInfo(s, "Compression", CompressionName(r.u8(kCompressionAt)), r.u8(kCompressionAt).span);
    AppendInfo(s, "X Aspect", Num(r.u8(kXAspectAt)));
    AppendInfo(s, "Page Width", Num(r.i16be(kPageWidthAt)));
    AppendInfo(s, "Page Height", Num(r.i16be(kPageHeightAt)));
}

void ShortText(ReaderState& s, uint64_t paddedSize) {
    std::array<uint8_t, kLongestText> text{};
    const int64_t at = NextOffset(s);
    s.File()->Read(text.data(), paddedSize);
    AppendInfo(s, "Text", FileText(std::string_view(reinterpret_cast<const char*>(text.data()), paddedSize)),
               SpanSince(s, at));
}

// Lists one chunk whose header has just been read; the data is read only
// where it is shown. The padded size shows where its stored size sits.
void ListChunk(ReaderState& s, const Field<std::string>& name, Span sizeField, uint64_t paddedSize) {
    if (name.value == iff::kBmhd) {
        BitmapHeader(s);
    } else if (name.value == iff::kCmap) {
        AppendInfo(s, "Color map size", Num(paddedSize), sizeField);
    } else if (name.value == "TEXT" && paddedSize <= kLongestText) {
        ShortText(s, paddedSize);
    } else {
        AppendInfo(s, "Chunk Name", FileText(name));
        AppendInfo(s, "Chunk Size", Num(paddedSize), sizeField);
    }
}

}  // namespace

void IffInfo(ReaderState& s) {
    if (!OpenFilePath(s)) return;
    const auto h = ReadRecord<iff::kFormHeader>(s);  // IffHeader
    AppendInfo(s, "Type", FileText(h.text(0, 4)));
    AppendInfo(s, "Size", Num(h.u32be(iff::kFormSizeAt)));
    AppendInfo(s, "SubType", FileText(h.text(iff::kFormTypeAt, 4)));

    BinaryFile& f = *s.File();
    // Each chunk moves the position on by at least its 8-byte header.
    while (!f.AtEnd()) {
        const auto chunk = ReadRecord<iff::kChunkHeader>(s);
        const int64_t dataStart = f.Pos();
        const auto name = chunk.text(0, 4);
        const auto size = chunk.u32be(4);
        const uint64_t paddedSize = uint64_t{size} + (size & 1);  // up to 2^32
        ListChunk(s, name, size.span, paddedSize);
        f.SkipTo(dataStart + static_cast<int64_t>(paddedSize), RegionName(name.value, "chunk"));
        if (name.value == iff::kBody) {
            f.EndWalk("Trailing data");
            break;
        }
    }
    CloseFile(s);
}

}  // namespace quorvane
