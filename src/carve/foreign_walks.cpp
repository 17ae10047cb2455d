// SPDX-License-Identifier: Apache-2.0
// The walks of the foreign files whose parts say their own lengths: ELF,
// PNG, ZIP and RIFF. Each format's layout stands above its walk.
#include <algorithm>
#include <array>

#include "carve/foreign_walks.h"
#include "shell/evidence.h"

namespace quorvane::carve {

using evidence::OneOf;

// ELF: a header, a table of program headers (segments as loaded) and one of
// section headers, usually last. Offsets and sizes are words of 4 or 8 bytes
// by the class, in the byte order the header says.
namespace elf {

struct Layout {
    int word, headerSize, phoffAt, shoffAt, ehsizeAt;  // e_phentsize, e_phnum, ... follow e_ehsize
    int phSize, phOffsetAt, phFileszAt, phAlignAt;
    int shSize, shOffsetAt, shSizeAt;
};
constexpr Layout k32{4, 52, 28, 32, 40, 32, 4, 16, 28, 40, 16, 20};
constexpr Layout k64{8, 64, 32, 40, 52, 56, 8, 32, 48, 64, 24, 32};
constexpr int kTypeAt = 4;  // a section header's sh_type; a program header's p_type is at 0
constexpr uint32_t kLoad = 1, kInterp = 3, kNote = 4;                // program header types
constexpr uint32_t kNull = 0, kStrTab = 3, kNoBits = 8;               // section header types
constexpr size_t kMostLoads = 64;      // real files have a handful
constexpr int64_t kMostGap = 1 << 20;  // the padding between segments: up to a page, or a huge page

bool KnownSectionType(uint64_t type) { return type <= 19 || type >= 0x60000000; }

// The notes of a PT_NOTE segment fill it exactly: a head of three words, the
// name and the descriptor, each padded to `align`.
bool NotesFill(ForeignBytes& b, int64_t off, int64_t size, int64_t align, bool big) {
    const auto a = static_cast<uint64_t>(align);
    const auto pad = [a](uint64_t n) { return (n + a - 1) / a * a; };
    uint64_t pos = 0;
    while (pos + 12 <= static_cast<uint64_t>(size)) {  // ends at the segment's end: each note takes 12 bytes or more
        const uint64_t name = b.Uint(off + static_cast<int64_t>(pos), 4, big);
        const uint64_t desc = b.Uint(off + static_cast<int64_t>(pos) + 4, 4, big);
        pos += 12 + pad(name) + pad(desc);
    }
    return size > 0 && pos == static_cast<uint64_t>(size);
}

}  // namespace elf

int64_t ElfEnd(ForeignBytes& b) {
    using namespace elf;
    const uint8_t cls = b.U8(4), data = b.U8(5);
    if (!OneOf(cls, 1, 2) || !OneOf(data, 1, 2) || b.U8(6) != 1) return 0;
    const Layout& l = cls == 1 ? k32 : k64;
    const bool big = data == 2;
    const auto word = [&](int64_t off) { return b.Uint(off, l.word, big); };
    const auto half = [&](int64_t off) { return b.Uint(off, 2, big); };
    if (!b.Has(0, static_cast<uint64_t>(l.headerSize)) || half(l.ehsizeAt) != static_cast<uint64_t>(l.headerSize))
        return 0;
    const uint64_t phoff = word(l.phoffAt), shoff = word(l.shoffAt);
    const uint64_t phnum = half(l.ehsizeAt + 4), shnum = half(l.ehsizeAt + 8), shstrndx = half(l.ehsizeAt + 10);
    if ((phnum && half(l.ehsizeAt + 2) != static_cast<uint64_t>(l.phSize)) ||
        (shnum && half(l.ehsizeAt + 6) != static_cast<uint64_t>(l.shSize)))
        return 0;
    int64_t seen = l.headerSize;
    const auto saw = [&seen](uint64_t end) { seen = std::max(seen, static_cast<int64_t>(end)); };

    // The program headers, and what they point to that can be told apart
    // from chance bytes: the interpreter's name, the notes, the padding
    // between loaded segments.
    if (phnum && b.Has(phoff, phnum * static_cast<uint64_t>(l.phSize))) {
        saw(phoff + phnum * static_cast<uint64_t>(l.phSize));
        std::array<std::pair<uint64_t, uint64_t>, kMostLoads> loads{};
        size_t nLoads = 0;
        for (uint64_t k = 0; k < phnum; ++k) {  // ends after the table
            const int64_t at = static_cast<int64_t>(phoff + k * static_cast<uint64_t>(l.phSize));
            const uint64_t type = b.Uint(at, 4, big), off = word(at + l.phOffsetAt), size = word(at + l.phFileszAt);
            if (type == kLoad && nLoads < kMostLoads) loads[nLoads++] = {off, off + size};  // only its padding is read
            if (!b.Has(off, size) || size == 0) continue;
            const auto start = static_cast<int64_t>(off), n = static_cast<int64_t>(size);
            if (type == kInterp && b.U8(start + n - 1) == 0) saw(off + size);  // a path and its closing NUL
            if (type == kNote && NotesFill(b, start, n, word(at + l.phAlignAt) == 8 ? 8 : 4, big)) saw(off + size);
        }
        // The padding after the segment that holds the headers: that one
        // holds the tables the dynamic linker reads too, rich in zeros that
        // other formats' headers begin with. The padding after later
        // segments is left alone: past a cut, zeros there would make a file
        // right after the cut seem a part of this one.
        for (size_t k = 0; k + 1 < nLoads; ++k) {  // ends at the last pair of segments
            const auto [end, next] = std::pair{loads[k].second, loads[k + 1].first};
            if (loads[k].first == 0 && next > end && next - end <= kMostGap &&
                b.AllZero(static_cast<int64_t>(end), static_cast<int64_t>(next - end)))
                saw(next);
        }
    }

    // The section headers: where their table is there and holds, the file is
    // whole to the last byte it accounts for.
    if (shnum && shstrndx < shnum && b.Has(shoff, shnum * static_cast<uint64_t>(l.shSize))) {
        uint64_t end = shoff + shnum * static_cast<uint64_t>(l.shSize);
        bool holds = true;
        for (uint64_t k = 0; k < shnum && holds; ++k) {  // ends after the table, or at an entry that does not hold
            const int64_t at = static_cast<int64_t>(shoff + k * static_cast<uint64_t>(l.shSize));
            const uint64_t type = b.Uint(at + kTypeAt, 4, big);
            const uint64_t off = word(at + l.shOffsetAt), size = word(at + l.shSizeAt);
            if (k == 0)
                holds = type == 0 && off == 0 && size == 0;
            else if (type == kNull || !KnownSectionType(type) || (type != kNoBits && !b.Has(off, size)))
                holds = false;  // zeros after a cut look like a table of empty entries: not one
            else if (k == shstrndx)  // the section names: strings each closed by a NUL, the first empty
                holds = type == kStrTab && size > 0 && b.U8(static_cast<int64_t>(off)) == 0 &&
                        b.U8(static_cast<int64_t>(off + size - 1)) == 0;
            if (holds && type != kNoBits) end = std::max(end, off + size);
        }
        if (holds) saw(end);
    }
    return seen;
}

// PNG: the signature, then chunks (a big-endian length, four letters, the
// data, a CRC-32 of letters and data) up to IEND.
namespace png {
constexpr int64_t kSignature = 8, kChunkHead = 8, kChunkOverhead = 12;
constexpr uint32_t kMostLength = 0x7FFFFFFF;
bool IsLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace png

int64_t PngEnd(ForeignBytes& b) {
    using namespace png;
    int64_t pos = kSignature, seen = 0;
    // Ends at IEND, at a chunk that does not hold (the file was cut there), or
    // at the end of the bytes: every chunk moves on by 12 bytes or more.
    while (b.Has(static_cast<uint64_t>(pos), kChunkOverhead)) {
        const uint32_t length = b.Be32(pos);
        std::array<uint8_t, 4> type{};
        b.Read(pos + 4, type.data(), type.size());
        if (length > kMostLength || !std::all_of(type.begin(), type.end(), IsLetter) ||
            !b.Has(static_cast<uint64_t>(pos), kChunkOverhead + uint64_t{length}) ||
            (pos == kSignature && !b.Holds(pos + 4, "IHDR")))
            break;
        if (b.Crc32(pos + 4, 4 + int64_t{length}) != b.Be32(pos + kChunkHead + length)) break;
        const bool last = b.Holds(pos + 4, "IEND");
        seen = pos += kChunkOverhead + length;
        if (last) break;
    }
    return seen;
}

// ZIP: local file headers each followed by the member's data (and a data
// descriptor when flag 3 says so), then the central directory and its end
// record with the archive's comment. Each record begins "PK" and two bytes.
namespace zip {
constexpr uint32_t kLocal = 0x04034B50, kCentral = 0x02014B50, kEnd = 0x06054B50, kDescriptor = 0x08074B50,
                   kEnd64 = 0x06064B50, kLocator64 = 0x07064B50;
constexpr int64_t kLocalSize = 30, kCentralSize = 46, kEndSize = 22, kLocatorSize = 20;
constexpr uint16_t kSizesAfter = 1 << 3;  // sizes in a data descriptor after the data
}  // namespace zip

int64_t ZipEnd(ForeignBytes& b) {
    using namespace zip;
    const auto le16 = [&b](int64_t off) { return static_cast<int64_t>(b.Uint(off, 2, false)); };
    int64_t pos = 0, seen = 0;
    // Ends at the end record, at a record that is not one (the archive was cut
    // before it), or at the end of the bytes: every record moves on.
    while (b.Has(static_cast<uint64_t>(pos), 4)) {
        const uint32_t sig = b.Le32(pos);
        int64_t next;
        if (sig == kLocal) {
            if (le16(pos + 6) & kSizesAfter) break;  // where its data ends takes inflating: hold to what is sure
            next = pos + kLocalSize + le16(pos + 26) + le16(pos + 28) + b.Le32(pos + 18);
        } else if (sig == kCentral) {
            next = pos + kCentralSize + le16(pos + 28) + le16(pos + 30) + le16(pos + 32);
        } else if (sig == kEnd64) {
            next = pos + 12 + static_cast<int64_t>(std::min<uint64_t>(b.Uint(pos + 4, 8, false), INT32_MAX));
        } else if (sig == kLocator64) {
            next = pos + kLocatorSize;
        } else if (sig == kEnd) {
            const int64_t end = pos + kEndSize + le16(pos + 20);
            return b.Has(0, static_cast<uint64_t>(end)) ? end : pos;
        } else {
            break;
        }
        if (pos == 0 && sig != kLocal) return 0;
        seen = pos;  // a record where the last one ended: that one is whole
        if (b.Le32(next) == kDescriptor) next += 16;
        pos = next;
    }
    return seen;
}

// RIFF: "RIFF", the little-endian size of what follows, a form type (WAVE,
// AVI , WEBP, ...) and chunks of four letters, a size and data padded to an
// even length, which fill the declared size.
namespace riff {
constexpr int64_t kHead = 12, kChunkHead = 8;
bool IsIdByte(uint8_t c) { return c >= 0x20 && c <= 0x7E; }
}  // namespace riff

int64_t RiffEnd(ForeignBytes& b) {
    using namespace riff;
    std::array<uint8_t, 4> id{};
    const int64_t declared = kChunkHead + int64_t{b.Le32(4)};
    b.Read(8, id.data(), id.size());
    if (declared < kHead || !std::all_of(id.begin(), id.end(), IsIdByte)) return 0;
    int64_t pos = kHead, seen = 0;
    // Ends at the declared end, at a chunk that does not hold, or past the
    // bytes there are: every chunk moves on by 8 bytes or more.
    while (pos + kChunkHead <= declared) {
        b.Read(pos, id.data(), id.size());
        const int64_t next = pos + kChunkHead + int64_t{b.Le32(pos + 4)};
        if (!std::all_of(id.begin(), id.end(), IsIdByte) || next > declared + 1 ||
            !b.Has(0, static_cast<uint64_t>(next)))
            break;
        seen = pos = next + (next & 1);
    }
    return std::min(seen, b.Length());
}

}  // namespace quorvane::carve
