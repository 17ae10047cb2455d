// SPDX-License-Identifier: Apache-2.0
// The walks of the foreign files that say no length: gzip, whose deflate
// stream ends where inflating it ends, and PDF, which ends at "%%EOF".
#include <algorithm>
#include <array>
#include <zlib.h>

#include "carve/foreign_walks.h"
#include "carve/pair_scan.h"

namespace quorvane::carve {

// gzip: ten bytes of head (1F 8B, method 8, flags, time, extra flags, system),
// the optional parts the flags say, a deflate stream, then the CRC-32 and the
// length of what it inflates to, both little-endian.
namespace gzip {
constexpr int64_t kHead = 10, kTrailer = 8;
constexpr uint8_t kCrc = 1 << 1, kExtra = 1 << 2, kName = 1 << 3, kComment = 1 << 4, kReserved = 0xE0;
constexpr size_t kPiece = 64 * 1024;
// Inflating costs by what comes out: a stream that gives more than this many
// times what it took is held to what was inflated by then.
constexpr uint64_t kMostRatio = 256;

// Where the deflate stream begins, past the optional parts; 0 when the head
// does not hold.
int64_t DataStart(ForeignBytes& b) {
    const uint8_t flags = b.U8(3);
    if (b.U8(2) != 8 || (flags & kReserved) || !b.Has(0, kHead)) return 0;
    int64_t at = kHead;
    if (flags & kExtra) at += 2 + static_cast<int64_t>(b.Uint(at, 2, false));
    if (flags & kName) at = b.FindEither(at, 0, 0) + 1;
    if (flags & kComment) at = b.FindEither(at, 0, 0) + 1;
    if (flags & kCrc) at += 2;
    return b.Has(0, static_cast<uint64_t>(at)) ? at : 0;
}

struct Inflater {
    z_stream z{};
    bool ready = inflateInit2(&z, -MAX_WBITS) == Z_OK;
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

}  // namespace gzip

int64_t GzipEnd(ForeignBytes& b) {
    using namespace gzip;
    int64_t in = DataStart(b), seen = 0;
    gzip::Inflater inflater;
    if (in == 0 || !inflater.ready) return 0;
    z_stream& z = inflater.z;
    std::array<uint8_t, kPiece> input, output;
    uLong crc = crc32(0, nullptr, 0);
    // Ends at the stream's end, an error, the end of the bytes, or output out
    // of proportion: each round takes input or gives output, or stops.
    for (;;) {
        if (z.avail_in == 0) {
            const size_t got = b.Read(in, input.data(), input.size());
            if (got == 0) break;
            z.next_in = input.data();
            z.avail_in = static_cast<uInt>(got);
            in += static_cast<int64_t>(got);
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&z, Z_BLOCK);
        crc = crc32(crc, output.data(), static_cast<uInt>(output.size() - z.avail_out));
        const int64_t taken = in - z.avail_in;  // the first byte not yet inflated
        if (result == Z_STREAM_END) {
            const bool whole = b.Has(0, static_cast<uint64_t>(taken + kTrailer)) && b.Le32(taken) == crc &&
                               b.Le32(taken + 4) == static_cast<uint32_t>(z.total_out);
            // Without its trailer the stream still shows itself whole.
            return whole ? taken + kTrailer : taken;
        }
        if (result != Z_OK || z.total_out > kMostRatio * z.total_in + kPiece) break;
        if (z.data_type & 128) seen = taken;  // at the end of a block: the bytes so far hold
    }
    return seen;
}

// PDF: "%PDF-" and a version, objects ("endobj"), streams ("endstream"), and
// "%%EOF" at its end; an update appended to it follows that with more
// objects or a cross-reference table, and another "%%EOF".
namespace pdf {
constexpr std::string_view kStart = "%PDF-", kEof = "%%EOF", kEndObj = "endobj";
// Where those may stand: "bj" ends "endobj" (and its stream's "endstream"
// comes before it), "%%" and "%P" begin the others. Text, which a PDF's
// pages may hold unpacked, seldom shows them: a scan for their first
// letters would stop at every 'e'.
constexpr std::array<BytePair, 3> kMarks = {{{'b', 'j'}, {'%', '%'}, {'%', 'P'}}};
constexpr size_t kPiece = 64 * 1024;
constexpr int kLookAfterEof = 32;
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }

// True when an update follows the "%%EOF" before `at`: the bytes after the
// line's end begin an object ("12 0 obj") or a cross-reference table.
bool UpdateFollows(ForeignBytes& b, int64_t at) {
    std::array<uint8_t, kLookAfterEof> after{};
    const std::string_view text(reinterpret_cast<const char*>(after.data()), b.Read(at, after.data(), after.size()));
    size_t i = 0;
    const auto skip = [&](auto&& is) {
        const size_t from = i;
        while (i < text.size() && is(static_cast<uint8_t>(text[i]))) ++i;  // ends at the first other byte
        return i > from;
    };
    skip(IsSpace);
    if (text.substr(i).starts_with("xref")) return true;
    return skip(IsDigit) && skip(IsSpace) && skip(IsDigit) && skip(IsSpace) && text.substr(i).starts_with("obj");
}
}  // namespace pdf

int64_t PdfEnd(ForeignBytes& b) {
    using namespace pdf;
    if (!IsDigit(b.U8(5)) || b.U8(6) != '.' || !IsDigit(b.U8(7))) return 0;
    int64_t seen = 0, from = 8;  // marks before `from` are passed
    bool done = false;
    std::array<uint8_t, kPiece + 1> piece;  // and the byte after, for a pair across pieces
    // Ends at the last "%%EOF", at the next PDF's start, or at the end of the
    // bytes: a piece at a time.
    for (int64_t base = from; !done && base < b.Length(); base += static_cast<int64_t>(kPiece)) {
        const size_t got = b.Read(base, piece.data(), piece.size());
        static const PairScan marks(kMarks);
        marks.Find(piece.data(), got, [&](size_t i) {
            const int64_t at = base + static_cast<int64_t>(i);
            if (done || i >= kPiece || at < from) return;  // one at the piece's end is the next piece's
            if (b.Holds(at, kStart)) {
                done = true;
                return;
            }
            if (b.Holds(at - 4, kEndObj)) seen = at + 2;
            if (!b.Holds(at, kEof)) return;
            seen = at + static_cast<int64_t>(kEof.size());
            if (b.U8(seen) == '\r') ++seen;
            if (b.U8(seen) == '\n') ++seen;
            from = seen = std::min(seen, b.Length());
            done = !UpdateFollows(b, seen);
        });
    }
    return seen;
}

}  // namespace quorvane::carve
