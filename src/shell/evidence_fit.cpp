// Evidence for the formats without a magic number: every header field in
// its range, and the size or the first data agreeing with the header. Where
// the data must be walked, the walk stops after a bounded look.
#include <algorithm>
#include <string>

#include "shell/evidence.h"

namespace quorvane::evidence {

using namespace std::string_view_literals;

namespace {

constexpr size_t kLook = 64 * 1024;  // the most a walk looks at

Finding Fits(std::string evidence) { return {Confidence::Medium, std::move(evidence)}; }

// Targa -------------------------------------------------------------------

bool TargaDepthFits(uint8_t type, uint8_t depth) {
    // Colour-mapped and grey pictures take 8 or 16 bits, true colour 15 to 32.
    return (type & 7) == 2 ? OneOf(depth, 15, 16, 24, 32) : OneOf(depth, 8, 16);
}

bool TargaHeaderFits(const ByteView& h) {
    const uint8_t mapType = h.U8(1), type = h.U8(2), mapBits = h.U8(7), descriptor = h.U8(17);
    if (!h.Has(0, 18) || mapType > 1 || !OneOf(type, 1, 2, 3, 9, 10, 11)) return false;
    if (h.Le16(12) == 0 || h.Le16(14) == 0 || !TargaDepthFits(type, h.U8(16)) || (descriptor & 0xC0)) return false;
    if ((type & 7) == 1 && mapType != 1) return false;
    // Without a colour map its fields stay 0, but for an entry size some writers fill in.
    if (mapType == 0) return h.Le16(3) == 0 && h.Le16(5) == 0 && OneOf(mapBits, 0, 15, 16, 24, 32);
    return h.Le16(5) > 0 && OneOf(mapBits, 15, 16, 24, 32);
}

// Walks run-length packets over `data`; true when they fill `pixels`
// exactly as the data ends.
bool TargaPacketsFill(const ByteView& data, int64_t pixels, size_t pixelBytes) {
    size_t pos = 0;
    while (pixels > 0 && pos < data.size()) {
        const uint8_t head = data.U8(pos);
        const int count = (head & 0x7F) + 1;
        pos += 1 + (head & 0x80 ? pixelBytes : pixelBytes * count);
        pixels -= count;
    }
    return pixels == 0 && pos == data.size();
}

// PackBits ----------------------------------------------------------------

// Unpacks `rows` rows of `rowBytes` each, no packet crossing a row's end.
// Returns the bytes used, or nothing when the data does not unpack so.
std::optional<size_t> PackBitsRows(const ByteView& data, int rows, int rowBytes) {
    size_t pos = 0;
    for (int row = 0; row < rows; ++row) {
        for (int done = 0; done < rowBytes;) {
            if (!data.Has(pos, 1)) return std::nullopt;
            const int n = static_cast<int8_t>(data.U8(pos++));
            if (n == -128) continue;
            const int count = n >= 0 ? n + 1 : 1 - n;
            pos += n >= 0 ? static_cast<size_t>(count) : 1;
            done += count;
            if (done > rowBytes || pos > data.size()) return std::nullopt;
        }
    }
    return pos;
}

// GEM IMG -----------------------------------------------------------------

struct GemLayout {
    int rowBytes, planes, patternLength;
};

// Decodes one plane's row at `pos`. Returns the position after it; `fault`
// is set when the operations overfill the row, and `pos` is left past the
// data when the data ends first.
size_t GemPlaneRow(const ByteView& d, size_t pos, const GemLayout& g, bool& fault) {
    for (int done = 0; done < g.rowBytes && pos < d.size();) {
        const uint8_t op = d.U8(pos++);
        if (op == 0x00 || op == 0x80) {
            const uint8_t n = d.U8(pos++);
            fault = op == 0x00 && n == 0;  // a replication inside a row
            done += op == 0x00 ? n * g.patternLength : n;
            pos += op == 0x00 ? static_cast<size_t>(g.patternLength) : n;
        } else {
            done += op & 0x7F;
        }
        if (fault || done > g.rowBytes) {
            fault = true;
            return pos;
        }
        if (done == g.rowBytes && pos <= d.size()) return pos;
    }
    return d.size() + 1;
}

// Counts the whole lines (all planes) the data decodes to, up to `lines`;
// nothing when an operation is wrong before the data ends.
std::optional<int> GemLines(const ByteView& d, const GemLayout& g, int lines) {
    size_t pos = 0;
    int done = 0;
    while (done < lines && pos < d.size()) {
        int repeat = 1;
        if (d.Holds(pos, "\0\0\xFF"sv)) {
            repeat = d.U8(pos + 3);
            pos += 4;
        }
        for (int plane = 0; plane < g.planes; ++plane) {
            bool fault = false;
            pos = GemPlaneRow(d, pos, g, fault);
            if (fault) return std::nullopt;
            if (pos > d.size()) return done;
        }
        done += repeat;
    }
    return done;
}

// CUT ---------------------------------------------------------------------

// The bytes of one run-length line up to and with its closing 0, and the
// pixels they give; nothing when the line runs off the data.
struct CutLine {
    size_t bytes;
    int pixels;
};
std::optional<CutLine> CutLineAt(const ByteView& d, size_t start) {
    int pixels = 0;
    for (size_t pos = start; d.Has(pos, 1);) {
        const uint8_t op = d.U8(pos++);
        if (op == 0) return CutLine{pos - start, pixels};
        pixels += op & 0x7F;
        pos += op & 0x80 ? 1 : op;
    }
    return std::nullopt;
}

bool AllBelow(const ByteView& v, uint8_t limit) {
    return std::all_of(v.Bytes().begin(), v.Bytes().end(), [limit](uint8_t b) { return b < limit; });
}

}  // namespace

std::optional<Finding> Targa(Sample& s) {
    const ByteView& h = s.Head();
    if (!TargaHeaderFits(h)) return {};
    const uint16_t width = h.Le16(12), height = h.Le16(14);
    const uint8_t type = h.U8(2), depth = h.U8(16);
    const int64_t data = 18 + h.U8(0) + int64_t{h.Le16(5)} * ((h.U8(7) + 7) / 8) * h.U8(1);
    const std::string seen = "image type " + Num(type) + ", " + Size(width, height) + ", " + Count(depth, "bit");
    if (s.Size() >= data + 26 && s.Look(s.Size() - 18, 18).Holds(0, "TRUEVISION-XFILE.\0"sv))
        return Finding{Confidence::High, seen + ", TRUEVISION-XFILE footer"};

    const size_t pixelBytes = (depth + 7) / 8;
    const int64_t pixels = int64_t{width} * height;
    if (type < 8) {
        if (s.Size() != data + pixels * static_cast<int64_t>(pixelBytes)) return {};
        return Fits(seen + ", size fits");
    }
    if (s.Size() - data > static_cast<int64_t>(kLook)) {
        // Too long to walk: the size must lie between the best and the worst packing.
        const int64_t least = (pixels + 127) / 128 * static_cast<int64_t>(1 + pixelBytes);
        if (s.Size() - data < least || s.Size() - data > pixels * static_cast<int64_t>(1 + pixelBytes)) return {};
        return Finding{Confidence::Low, seen + ", size within run-length bounds"};
    }
    if (!TargaPacketsFill(s.Look(data, kLook), pixels, pixelBytes)) return {};
    return Fits(seen + ", run-length packets fill the picture");
}

std::optional<Finding> GemImg(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, 16)) return {};
    const uint16_t version = h.Be16(0), headerWords = h.Be16(2), planes = h.Be16(4), pattern = h.Be16(6);
    const uint16_t width = h.Be16(12), height = h.Be16(14);
    if (version < 1 || version > 2 || headerWords < 8 || headerWords > 64) return {};
    if (headerWords > 9 && !h.Holds(16, "XIMG")) return {};
    if (planes < 1 || (planes > 8 && !OneOf(planes, 16, 24, 32))) return {};
    if (pattern < 1 || pattern > 8 || width == 0 || height == 0) return {};

    const int64_t data = 2 * int64_t{headerWords};
    const bool wholeFile = s.Size() - data <= static_cast<int64_t>(kLook);
    const GemLayout layout{(width + 7) / 8, planes, pattern};
    auto lines = GemLines(s.Look(data, kLook), layout, height);
    if (!lines || *lines < std::min<int>(height, 2) || (wholeFile && *lines < height)) return {};
    return Fits("version " + Num(version) + ", " + Count(planes, "plane") + ", " + Size(width, height) + ", " +
                Count(std::min<int>(*lines, height), "line") + " decode");
}

std::optional<Finding> PcPaintPic(Sample& s) {
    const ByteView& h = s.Head();
    if (!h.Has(0, 17) || h.Le16(0) != 0x1234 || h.U8(11) != 0xFF) return {};
    const uint16_t width = h.Le16(2), height = h.Le16(4), paletteType = h.Le16(13), paletteSize = h.Le16(15);
    const uint8_t planeInfo = h.U8(10), bits = planeInfo & 15, planes = (planeInfo >> 4) + 1, video = h.U8(12);
    if (width == 0 || height == 0 || !OneOf(bits, 1, 2, 4, 8) || bits * planes > 8) return {};
    if ((video != 0 && (video < 'A' || video > 'O')) || paletteType > 4 || paletteSize > 768) return {};
    if ((paletteType == 0) != (paletteSize == 0)) return {};

    // The palette is followed by the number of blocks and the first block's header.
    const int64_t blocks = 17 + int64_t{paletteSize};
    const ByteView b = s.Look(blocks, 7);
    if (!b.Has(0, 7) || b.Le16(0) == 0 || b.Le16(2) < 5 || b.Le16(2) > s.Size() - blocks - 2 || b.Le16(4) == 0)
        return {};
    return Fits("mark 1234, second mark FF, " + Size(width, height) + ", " + Count(b.Le16(0), "block"));
}

std::optional<Finding> RawMacPaint(Sample& s) {
    constexpr int kRows = 720, kRowBytes = 72, kHeader = 512;
    const ByteView& h = s.Head();
    const uint32_t version = h.Be32(0);
    if (!h.Has(0, kHeader) || (version != 0 && version != 2 && version != 3)) return {};
    if (s.Size() < kHeader + 2 * kRows || s.Size() > kHeader + (kRowBytes + 1) * kRows + kHeader) return {};
    auto used = PackBitsRows(s.Look(kHeader, kLook), kRows, kRowBytes);
    // What follows the picture is at most the padding to a whole block.
    if (!used || s.Size() - kHeader - static_cast<int64_t>(*used) >= kHeader) return {};
    return Fits("version " + Num(version) + ", 720 rows of 576 pixels unpack");
}

std::optional<Finding> Cut(Sample& s) {
    const ByteView& h = s.Head();
    const int16_t width = h.SignedLe16(0), height = h.SignedLe16(2);
    if (!h.Has(0, 6) || width < 1 || height < 1 || h.Le16(4) != 0) return {};
    // Each line: its length, then runs giving `width` pixels and a closing 0.
    const ByteView d = s.Look(6, kLook);
    const bool wholeFile = s.Size() - 6 <= static_cast<int64_t>(kLook);
    size_t pos = 0;
    int lines = 0;
    while (lines < height && d.Has(pos, 2)) {
        const uint16_t length = d.Le16(pos);
        auto line = CutLineAt(d, pos + 2);
        if (!line) break;
        if ((length != line->bytes && length != line->bytes + 2) || line->pixels != width) return {};
        pos += 2 + line->bytes;
        ++lines;
    }
    if (lines < std::min<int>(height, 2) || (wholeFile && lines < height)) return {};
    return Fits(Size(width, height) + ", " + Count(lines, "run-length line") + " of " + Count(width, "pixel"));
}

std::optional<Finding> Art(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t width = h.Le16(2), height = h.Le16(6);
    if (!h.Has(0, 8) || h.Le16(0) != 0 || h.Le16(4) != 0 || width == 0 || height == 0) return {};
    if (s.Size() != 8 + int64_t{height} * ((width + 15) / 16 * 2)) return {};
    return Fits(Size(width, height) + ", size fits one bit a pixel");
}

std::optional<Finding> Hrz(Sample& s) {
    constexpr int64_t kSize = 256 * 240 * 3;
    if (s.Size() != kSize) return {};
    // Six-bit samples: every byte at most 64 (ImageMagick rounds 255 / 4 up),
    // and not all of them 0.
    bool lit = false;
    for (int64_t off = 0; off < kSize; off += kLook) {
        const ByteView v = s.Look(off, kLook);
        if (!AllBelow(v, 65)) return {};
        lit = lit || !AllBelow(v, 1);
    }
    if (!lit) return {};
    return Fits("184320 bytes of six-bit samples");
}

std::optional<Finding> PlainWmf(Sample& s) {
    const ByteView& h = s.Head();
    const uint16_t type = h.Le16(0), version = h.Le16(4);
    if (!h.Has(0, 18) || !OneOf(type, 1, 2) || h.Le16(2) != 9 || !OneOf(version, 0x100, 0x300)) return {};
    // The size in words must end on the closing record: 3 words, function 0.
    const int64_t end = 2 * int64_t{h.Le32(6)};
    if (end < 18 + 6 || end > s.Size() || !s.Look(end - 6, 6).Holds(0, "\3\0\0\0\0\0"sv)) return {};
    return Fits("metafile header of type " + Num(type) + ", version " + Hex(version) + ", closing record at " +
                Num(end - 6));
}

namespace {

struct Signature {
    size_t offset;
    std::string_view bytes;
};

// Common files of other kinds, by the bytes they begin with.
constexpr Signature kForeign[] = {
    {0, "\x89PNG"sv},          {0, "%PDF"sv},           {0, "PK\3\4"sv},         {0, "PK\5\6"sv},
    {0, "\x7F" "ELF"sv},       {0, "\x1F\x8B"sv},       {0, "BZh"sv},            {0, "\xFD" "7zXZ\0"sv},
    {0, "\x28\xB5\x2F\xFD"sv}, {0, "7z\xBC\xAF"sv},     {0, "RIFF"sv},           {0, "OggS"sv},
    {0, "fLaC"sv},             {0, "ID3"sv},            {0, "MThd"sv},           {0, "!<arch>"sv},
    {0, "SQLite format 3"sv},  {0, "\xCA\xFE\xBA\xBE"sv}, {0, "\xDE\x12\x04\x95"sv}, {0, "\x95\x04\x12\xDE"sv},
    {0, "wOFF"sv},             {0, "wOF2"sv},           {0, "OTTO"sv},           {0, "\0\1\0\0\0"sv},
    {0, "TZif"sv},             {0, "GVariant"sv},       {0, "\xED\xAB\xEE\xDB"sv}, {0, "MZ"sv},
    {257, "ustar"sv},
};

// Text: no control bytes but the usual white space and escape.
bool LooksText(const ByteView& head) {
    return head.size() > 0 && std::none_of(head.Bytes().begin(), head.Bytes().end(), [](uint8_t b) {
        return (b < 0x20 && b != '\t' && b != '\n' && b != '\v' && b != '\f' && b != '\r' && b != 0x1B) || b == 0x7F;
    });
}

}  // namespace

bool LooksForeign(const ByteView& head) {
    return LooksText(head) || std::any_of(std::begin(kForeign), std::end(kForeign),
                                          [&](const Signature& sig) { return head.Holds(sig.offset, sig.bytes); });
}

}  // namespace quorvane::evidence
