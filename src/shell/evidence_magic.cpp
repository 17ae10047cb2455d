// Evidence for the formats that carry a magic number. The number alone can
// turn up in other files, so each check also asks the fields next to it
// for the values the format allows.
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

namespace {

Finding Sure(std::string evidence) { return {Confidence::High, std::move(evidence)}; }


// Bytes a GIF colour table of these flags takes, 0 when it has none.
size_t GifColourTable(uint8_t flags) { return flags & 0x80 ? size_t{3} << ((flags & 7) + 1) : 0; }

// The first block after the header must be an extension with a known label,
// an image whose LZW code size is possible, or the trailer at the very end.
bool GifFirstBlockFits(const ByteView& h, size_t pos, int64_t fileSize) {
    switch (h.U8(pos)) {
        case 0x21: {
            const uint8_t label = h.U8(pos + 1);
            return h.Has(pos, 2) && OneOf(label, 0xF9, 0xFE, 0xFF, 0x01);
        }
        case 0x2C: {
            const size_t codeSize = pos + 10 + GifColourTable(h.U8(pos + 9));
            return h.Has(codeSize, 1) && h.U8(codeSize) >= 1 && h.U8(codeSize) <= 11;
        }
        case 0x3B: return h.Has(pos, 1) && static_cast<int64_t>(pos) + 1 == fileSize;
    }
    return false;
}

}  // namespace

std::optional<Finding> Jpeg(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\xFF\xD8\xFF"sv)) return {};
    // A marker code: not a fill byte, not a restart, not a second start or an end.
    const uint8_t code = h.U8(3);
    if (code < 0xC0 || code == 0xFF || (code >= 0xD0 && code <= 0xD9)) return {};
    return Sure("start of image, then marker FF" + Hex(code));
}

std::optional<Finding> Tiff(Sample& s) {
    const ByteView& h = s.Head();
    const bool intel = h.Holds(0, "II*\0"sv);
    if (!intel && !h.Holds(0, "MM\0*"sv)) return {};
    const uint32_t directory = intel ? h.Le32(4) : h.Be32(4);
    if (directory < 8 || directory > s.Size() - 2) return {};
    return Sure(std::string(intel ? "byte order II" : "byte order MM") + ", version 42, first directory at " +
                Num(directory));
}

std::optional<Finding> Gif(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "GIF87a") && !h.Holds(0, "GIF89a")) return {};
    if (!GifFirstBlockFits(h, 13 + GifColourTable(h.U8(10)), s.Size())) return {};
    return Sure("signature " + std::string(h.Holds(3, "87a") ? "GIF87a" : "GIF89a") + ", screen " +
                Size(h.Le16(6), h.Le16(8)));
}

std::optional<Finding> IffIlbm(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "FORM")) return {};
    if (h.Holds(8, "ILBM")) return Sure("FORM of type ILBM");
    if (h.Holds(8, "PBM ")) return Sure("FORM of type PBM");
    return {};
}

std::optional<Finding> SunRaster(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\x59\xA6\x6A\x95"sv) || !h.Has(0, 32)) return {};
    return Sure("magic number 59A66A95, " + Size(h.Be32(4), h.Be32(8)) + ", " + Count(h.Be32(12), "bit"));
}

std::optional<Finding> Msp(Sample& s) {
    const ByteView& h = s.Head();
    const bool first = h.Holds(0, "DanM");
    if (!(first || h.Holds(0, "LinS")) || !h.Has(0, 32)) return {};
    const uint16_t width = h.Le16(4), height = h.Le16(6);
    if (width == 0 || height == 0) return {};
    const std::string seen = std::string("key ") + (first ? "DanM" : "LinS") + ", " + Size(width, height);

    // The checksum word makes the first thirteen words XOR to zero.
    uint16_t sum = 0;
    for (size_t off = 0; off < 26; off += 2) sum ^= h.Le16(off);
    if (sum == 0) return Sure(seen + ", header checksum right");

    // Else the size must add up: plain rows, or a map of row lengths.
    int64_t expected = 32 + static_cast<int64_t>(height) * ((width + 7) / 8);
    if (!first) {
        const ByteView map = s.Look(32, size_t{2} * height);
        if (!map.Has(0, size_t{2} * height)) return {};
        expected = 32 + 2 * int64_t{height};
        for (size_t row = 0; row < height; ++row) expected += map.Le16(2 * row);
    }
    if (expected != s.Size()) return {};
    return Sure(seen + ", size adds up");
}

std::optional<Finding> Wpg(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\xFFWPC"sv) || !h.Has(0, 16)) return {};
    // WordPerfect documents share the mark; their file type differs.
    const uint32_t first = h.Le32(4);
    if (h.U8(8) != 1 || h.U8(9) != 0x16 || first < 16 || first > s.Size()) return {};
    return Sure("mark FF WPC, file type 22 (graphics), version " + Num(h.U8(10)) + "." + Num(h.U8(11)));
}

std::optional<Finding> PlaceableWmf(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "\xD7\xCD\xC6\x9A"sv) || !h.Has(0, 40)) return {};
    const uint16_t type = h.Le16(22);
    if ((type != 1 && type != 2) || h.Le16(24) != 9) return {};
    return Sure("placeable key 9AC6CDD7, then a metafile header");
}

std::optional<Finding> MacBinaryPaint(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, 128) || !h.Holds(65, "PNTG")) return {};
    const uint8_t nameLength = h.U8(1);
    if (h.U8(0) != 0 || nameLength < 1 || nameLength > 63 || h.U8(74) != 0 || h.U8(82) != 0) return {};
    if (h.Be32(83) > s.Size() - 128) return {};
    return Sure("MacBinary header of type PNTG, data fork of " + Num(h.Be32(83)) + " bytes");
}

std::optional<Finding> Bmp(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Holds(0, "BM") || !h.Has(0, 30)) return {};
    const uint32_t info = h.Le32(14), pixels = h.Le32(10);
    // The sizes of the OS/2 and Windows information headers, versions 1 to 5.
    if (!OneOf(info, 12u, 16u, 40u, 52u, 56u, 64u, 108u, 124u)) return {};
    const bool os2 = info == 12;
    const uint16_t planes = h.Le16(os2 ? 22 : 26), bits = h.Le16(os2 ? 24 : 28);
    if (planes != 1 || !OneOf(bits, 1, 2, 4, 8, 16, 24, 32, 64)) return {};
    if (pixels < 14 + info || pixels > s.Size()) return {};
    return Sure("mark BM, information header of " + Num(info) + " bytes, " + Count(bits, "bit"));
}

std::optional<Finding> Pcx(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, 128) || h.U8(0) != 10) return {};
    const uint8_t version = h.U8(1), encoding = h.U8(2), bits = h.U8(3), planes = h.U8(65);
    if (!OneOf(version, 0, 2, 3, 4, 5) || encoding > 1) return {};
    if (!OneOf(bits, 1, 2, 4, 8) || planes < 1 || planes > 4) return {};
    const int width = h.SignedLe16(8) - h.SignedLe16(4) + 1, height = h.SignedLe16(10) - h.SignedLe16(6) + 1;
    if (width < 1 || height < 1 || h.Le16(66) < (width * bits + 7) / 8) return {};
    return Sure("manufacturer 10, version " + Num(version) + ", " + Count(bits, "bit") + " in " +
                Count(planes, "plane") + ", " + Size(width, height));
}

}  // namespace quorvane::evidence
