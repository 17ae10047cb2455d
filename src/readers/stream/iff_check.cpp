// SPDX-License-Identifier: Apache-2.0
// IFF ILBM: the check of the whole file. A FORM holds chunks, each padded to
// an even size; a picture needs its BMHD (20 bytes) before its BODY, whose
// rows are stored plane by plane (ILBM) or as one byte a pixel (PBM), plain
// or packed with ByteRun1.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "readers/readers.h"
#include "readers/stream/iff_layout.h"
#include "shell/format.h"
#include "shell/packbits_walk.h"
#include "shell/record.h"

namespace quorvane {

namespace {

using check::At;
using check::Bytes;
using check::Id;
using check::Severity;
using check::Thousands;

using iff::kBmhdSize;
using iff::kByteRun1;
using iff::kChunkHeader;
using iff::kFormHeader;
using iff::kMaskPlane;
using iff::kVertical;

constexpr uint32_t kCamgHam = 0x800;  // hold-and-modify: the map holds 2^(planes-2) colours
constexpr uint32_t kCamgEhb = 0x80;   // extra half-brite: 2^(planes-1)
constexpr int kLastMasking = static_cast<int>(iff::kMaskings.size()) - 1;
constexpr int kPaletteDepth = 8;      // deeper pictures store their colours in the BODY

struct Chunk {
    int64_t at = 0;  // its header
    uint32_t size = 0;
    Span sizeSpan;

    int64_t Data() const { return at + kChunkHeader; }
};

struct Bmhd {
    Field<uint16_t> width, height;
    Field<uint8_t> planes, masking, compression;
};

// What the walk of the FORM's chunks found, for the picture's checks after it.
struct Form {
    bool pbm = false;
    std::optional<Bmhd> bmhd;
    std::optional<Chunk> cmap, body;
    bool bodyFirst = false;  // BODY met before BMHD
    uint32_t camg = 0;
};

// A chunk name: four printable characters, the first not a blank.
bool IsChunkName(const std::string& name) {
    return name.size() == 4 && name[0] != ' ' &&
           std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 0x20 && ch <= 0x7E; });
}

std::string NameAt(check::CheckState& c, int64_t at) {
    c.File().Seek(at + 1);
    return ReadRecord<4>(c.s).text(0, 4).value;
}

void BitmapHeader(check::CheckState& c, Form& form, const Chunk& chunk) {
    if (form.bmhd) {
        c.Add(Id::Unusual, "a second BMHD at " + At(chunk.at) + " is not read", Span{chunk.at, kChunkHeader});
        return;
    }
    if (chunk.size < kBmhdSize) {
        c.Add(Id::LengthMismatch, Severity::Error,
              "BMHD holds " + Bytes(chunk.size) + ", less than the 20 of its fields", chunk.sizeSpan);
        return;
    }
    if (chunk.size > kBmhdSize)
        c.Add(Id::LengthMismatch, "BMHD holds " + Bytes(chunk.size) + ", not 20", chunk.sizeSpan);
    c.File().Seek(chunk.Data() + 1);
    const auto r = ReadRecord<kBmhdSize>(c.s);
    const Bmhd h{r.u16be(iff::kWidthAt), r.u16be(iff::kHeightAt), r.u8(iff::kPlanesAt), r.u8(iff::kMaskingAt),
                 r.u8(iff::kCompressionAt)};
    form.bmhd = h;
}

// The BMHD's values, for a FORM that holds a picture.
void BitmapValues(check::CheckState& c, const Form& form) {
    const Bmhd& h = *form.bmhd;
    if (h.width == 0 || h.height == 0)
        c.Add(Id::BadValue, "the picture is " + Thousands(h.width) + " × " + Thousands(h.height) + " pixels",
              Spans{h.width.span, h.height.span});
    if (h.planes == 0 || (form.pbm && h.planes != 8))
        c.Add(Id::BadValue, "the number of planes is " + Thousands(h.planes) + (form.pbm ? ", not 8" : ""),
              h.planes.span);
    if (h.masking > kLastMasking)
        c.Add(Id::BadValue, "the masking is " + Thousands(h.masking) + ", not 0 to 3", h.masking.span);
    if (h.compression > (form.pbm ? kByteRun1 : kVertical))
        c.Add(Id::BadValue,
              "the compression is " + Thousands(h.compression) +
                  (form.pbm ? ", not 0 (none) or 1 (ByteRun1)" : ", not 0 (none), 1 (ByteRun1) or 2 (vertical)") +
                  ": the BODY is not walked",
              h.compression.span);
}

// Reads what one chunk says that the picture's checks need.
void TakeChunk(check::CheckState& c, Form& form, const std::string& name, const Chunk& chunk) {
    if (name == iff::kBmhd) {
        BitmapHeader(c, form, chunk);
    } else if (name == iff::kCmap && !form.cmap) {
        form.cmap = chunk;
    } else if (name == iff::kCamg && chunk.size >= 4) {
        c.File().Seek(chunk.Data() + 1);
        form.camg = ReadRecord<4>(c.s).u32be(0);
    } else if (name == iff::kBody) {
        if (form.body) {
            c.Add(Id::Unusual, "a second BODY at " + At(chunk.at) + " is not walked", Span{chunk.at, kChunkHeader});
            return;
        }
        form.body = chunk;
        form.bodyFirst = !form.bmhd;
    }
}

// The byte after an odd chunk: a zero pad, or, when a writer left it out,
// the first byte of the next chunk. Returns where the next chunk starts.
int64_t AfterPad(check::CheckState& c, const std::string& name, const Chunk& chunk, int64_t limit) {
    const int64_t pad = chunk.Data() + chunk.size;
    const int64_t next = pad + 1;
    if (next > limit) return next;
    c.File().Seek(pad + 1);
    if (c.File().GetByte() == 0) return next;
    if (pad + kChunkHeader <= limit && IsChunkName(NameAt(c, pad)) &&
        (next + kChunkHeader > limit || !IsChunkName(NameAt(c, next)))) {
        c.Add(Id::LengthMismatch,
              "the pad byte after the odd chunk " + name + " is missing: the next chunk starts at " + At(pad),
              Span{pad, 1});
        return pad;
    }
    c.Add(Id::Unusual, "the pad byte after the chunk " + name + " is not zero", Span{pad, 1});
    return next;
}

// Walks the chunks from after the FORM header to `formEnd`; returns where
// the last chunk's data or the FORM ends, whichever is later (a pad byte
// the FORM does not count is left to be said as padding), or -1 when the
// walk could not go on.
int64_t WalkChunks(check::CheckState& c, Form& form, int64_t formEnd) {
    const int64_t length = c.Length();
    const int64_t limit = std::min(formEnd, length);
    int64_t at = kFormHeader;
    int64_t lastEnd = formEnd;
    // Each chunk moves on by at least its 8-byte header.
    while (at < formEnd) {
        if (at + kChunkHeader > limit) {
            if (limit == formEnd)
                c.Add(Id::LengthMismatch,
                      "the FORM's last " + Bytes(formEnd - at) + " at " + At(at) + " are too few for a chunk",
                      Span{at, formEnd - at});
            return limit == formEnd ? formEnd : -1;
        }
        c.File().Seek(at + 1);
        const auto header = ReadRecord<kChunkHeader>(c.s);
        const std::string name = header.text(0, 4).value;
        const Chunk chunk{at, header.u32be(4), header.u32be(4).span};
        if (!IsChunkName(name)) {
            c.Add(Id::BadData, "no chunk name at " + At(at) + ": the chunks cannot be followed from here",
                  Span{at, kChunkHeader});
            return -1;
        }
        const int64_t dataEnd = chunk.Data() + chunk.size;
        c.Claim(Span{at, std::min(dataEnd, length) - at}, RegionName(name, "chunk"));
        if (dataEnd > length) {
            c.Need("the chunk " + name, at, kChunkHeader + int64_t{chunk.size});
            TakeChunk(c, form, name, chunk);
            return -1;
        }
        if (dataEnd > formEnd)
            c.Add(Id::LengthMismatch,
                  "the chunk " + name + " at " + At(at) + " runs " + Bytes(dataEnd - formEnd) +
                      " past the end of the FORM",
                  Spans{Span{at, dataEnd - at}, chunk.sizeSpan});
        TakeChunk(c, form, name, chunk);
        lastEnd = std::max(formEnd, dataEnd);
        at = chunk.size % 2 ? AfterPad(c, name, chunk, std::max(limit, dataEnd)) : dataEnd;
    }
    return lastEnd;
}

void WholeColours(check::CheckState& c, const Chunk& cmap) {
    if (cmap.size % 3 != 0)
        c.Add(Id::LengthMismatch, "CMAP holds " + Bytes(cmap.size) + ", not a whole number of 3-byte colours",
              cmap.sizeSpan);
}

void ColourMap(check::CheckState& c, const Form& form) {
    const Bmhd& h = *form.bmhd;
    if (!form.cmap) {
        if (h.planes <= kPaletteDepth && h.planes > 0)
            c.Add(Id::Unusual, "no CMAP: the colours of " + Thousands(h.planes) + " planes are left to the reader",
                  h.planes.span);
        return;
    }
    const Chunk& cmap = *form.cmap;
    WholeColours(c, cmap);
    if (h.planes > kPaletteDepth || h.planes == 0) return;
    const int indexBits = h.planes - (form.camg & kCamgHam ? 2 : form.camg & kCamgEhb ? 1 : 0);
    const int64_t colours = cmap.size / 3;
    const int64_t indexed = int64_t{1} << std::max(indexBits, 0);
    if (colours != indexed)
        c.Add(Id::Unusual,
              "CMAP holds " + Thousands(colours) + " colours, where " + Thousands(h.planes) + " planes" +
                  (indexBits == h.planes ? "" : " of this display mode") + " use " + Thousands(indexed),
              cmap.sizeSpan);
}

// Compression 2, the vertical run-length coding of Atari's DPaint: BODY
// holds one VDAT chunk a plane (and one for a mask plane), each a count of
// its command bytes, the commands, then the words they copy or repeat down
// the columns. The chunks are walked, not the columns.
void VerticalBody(check::CheckState& c, const Form& form) {
    const Bmhd& h = *form.bmhd;
    const Chunk& body = *form.body;
    c.Add(Id::NotWalked,
          "BODY is coded by columns (compression 2): its VDAT chunks are walked, not the columns they hold",
          h.compression.span);
    const int64_t bodyEnd = body.Data() + body.size;
    const int64_t end = std::min(bodyEnd, c.Length());  // past the file's end, the chunk's truncation is said
    int64_t at = body.Data();
    int64_t chunks = 0;
    while (at + kChunkHeader <= end) {  // each VDAT moves on by at least its header
        c.File().Seek(at + 1);
        const auto header = ReadRecord<kChunkHeader>(c.s);
        const auto size = header.u32be(4);
        if (header.text(0, 4).value != iff::kVerticalChunk) {
            c.Add(Id::BadData, "no VDAT chunk at " + At(at) + " in the BODY of compression 2", Span{at, kChunkHeader});
            return;
        }
        ++chunks;
        const int64_t dataEnd = at + kChunkHeader + size;
        if (dataEnd > bodyEnd) {
            c.Add(Id::LengthMismatch, Severity::Error,
                  "the VDAT chunk at " + At(at) + " runs " + Bytes(dataEnd - bodyEnd) + " past the end of BODY",
                  Spans{Span{at, bodyEnd - at}, size.span});
            return;
        }
        const auto commands = ReadRecord<2>(c.s).u16be(0);
        if (size < 2 || commands < 2 || commands > size)
            c.Add(Id::BadData,
                  "the VDAT chunk at " + At(at) + " of " + Bytes(size) + " counts " + Thousands(commands) +
                      " bytes of commands and their count",
                  size < 2 ? size.span : commands.span);
        at = dataEnd + (size & 1);
    }
    if (at < end)
        c.Add(Id::LengthMismatch, "BODY holds " + Bytes(end - at) + " after its last VDAT chunk", Span{at, end - at});
    const int64_t planes = h.planes + (h.masking == kMaskPlane ? 1 : 0);
    if (end == bodyEnd && chunks != planes && chunks != h.planes)
        c.Add(Id::LengthMismatch, Severity::Error,
              "BODY holds " + Thousands(chunks) + " VDAT chunks for the " + Thousands(planes) +
                  (planes == 1 ? " plane" : " planes") + " of the picture",
              body.sizeSpan);
}

void Body(check::CheckState& c, const Form& form) {
    const Bmhd& h = *form.bmhd;
    const Chunk& body = *form.body;
    if (h.compression == kVertical && !form.pbm) {
        VerticalBody(c, form);
        return;
    }
    if (h.compression > kByteRun1 || h.width == 0 || h.height == 0 || h.planes == 0) return;
    const int64_t rowBytes = form.pbm ? (h.width + 1) / 2 * 2 : (h.width + 15) / 16 * 2;
    const int64_t rows = int64_t{h.height} * (form.pbm ? 1 : h.planes + (h.masking == kMaskPlane ? 1 : 0));
    const std::string picture = Thousands(h.width) + " × " + Thousands(h.height) + " picture of " +
                                Thousands(h.planes) + (h.planes == 1 ? " plane" : " planes");
    const int64_t dataEnd = body.Data() + body.size;
    const bool cut = dataEnd > c.Length();  // said as the chunk's truncation
    if (h.compression != kByteRun1) {
        const int64_t needed = rows * rowBytes;
        if (body.size < needed)
            c.Add(Id::LengthMismatch, Severity::Error,
                  "BODY holds " + Bytes(body.size) + ", the " + picture + " needs " + Bytes(needed), body.sizeSpan);
        else if (body.size > needed)
            c.Add(Id::LengthMismatch,
                  "BODY holds " + Bytes(body.size) + ", " + Bytes(body.size - needed) + " more than the " + picture +
                      " needs",
                  body.sizeSpan);
        return;
    }
    const check::PackBitsRows walk =
        check::WalkPackBits(c.File(), body.Data(), std::min(dataEnd, c.Length()), rows, rowBytes);
    if (walk.crossings > 0)
        c.Add(Id::BadData, Severity::Warning,
              Thousands(walk.crossings) + " ByteRun1 runs go on past the end of their " + Bytes(rowBytes) +
                  " row, the first at " + At(walk.firstCrossing),
              Span{walk.firstCrossing, 1});
    if (walk.rows < rows) {
        if (!cut)
            c.Add(Id::LengthMismatch, Severity::Error,
                  "the ByteRun1 data of BODY ends after " + Thousands(walk.rows) + " of the " + Thousands(rows) +
                      " rows of the " + picture,
                  Spans{Span{body.Data(), body.size}, body.sizeSpan});
    } else if (walk.end < dataEnd) {
        c.Add(Id::LengthMismatch,
              "BODY holds " + Bytes(dataEnd - walk.end) + " after the last of its " + Thousands(rows) + " rows",
              Span{walk.end, dataEnd - walk.end});
    }
}

// The picture's chunks, once the walk has found them all (`whole`) or had to stop.
void Picture(check::CheckState& c, const Form& form, bool whole) {
    if (whole && form.cmap && !form.body) {
        // A colour map to load and no picture (ppmtoilbm -cmaponly writes such
        // a FORM, its BMHD empty): a palette, whole as it is.
        c.Add(Id::Unusual,
              "a CMAP and no BODY: the FORM is a palette of " + Thousands(form.cmap->size / 3) + " colours, not a picture",
              Span{form.cmap->at, kChunkHeader});
        WholeColours(c, *form.cmap);
        return;
    }
    if (!form.bmhd) {
        c.Add(Id::MissingStructure, "no BMHD: the picture's size and depth are not given", Span{0, kFormHeader});
        return;
    }
    BitmapValues(c, form);
    if (!form.body) {
        c.Add(Id::MissingStructure, "no BODY: the FORM holds no picture", Span{0, kFormHeader});
    } else if (form.bodyFirst) {
        c.Add(Id::OutOfOrder, Severity::Error, "the BODY at " + At(form.body->at) + " comes before the BMHD",
              Span{form.body->at, kChunkHeader});
    }
    ColourMap(c, form);
    if (form.body) Body(c, form);
}

}  // namespace

void IffCheck(check::CheckState& c) {
    c.File().Seek(1);
    const auto h = ReadRecord<kFormHeader>(c.s);
    if (!c.Need("the FORM header", 0, kFormHeader)) return;
    if (h.text(0, 4).value != iff::kForm) {
        c.Add(Id::BadValue, Severity::Error, "the file begins with no FORM: this is no IFF picture", h.text(0, 4).span);
        return;
    }
    const std::string type = h.text(iff::kFormTypeAt, 4).value;
    Form form;
    form.pbm = type == iff::kPbm;
    const bool picture = form.pbm || type == iff::kIlbm;
    if (!picture)
        c.Add(Id::NotWalked, "a FORM of type " + FileText(type) + ": its chunks are walked, no picture in them",
              h.text(iff::kFormTypeAt, 4).span);
    const int64_t formEnd = iff::kFormTypeAt + int64_t{h.u32be(iff::kFormSizeAt)};
    c.Claim(Span{0, kFormHeader}, "FORM header");
    if (formEnd > c.Length()) c.Need("the FORM", 0, formEnd);
    const int64_t end = WalkChunks(c, form, formEnd);
    if (picture) Picture(c, form, end >= 0);
    if (end >= 0) c.EndsAt(end, 2);
}

}  // namespace quorvane
