// SPDX-License-Identifier: Apache-2.0
#include "support/foreign_files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <zlib.h>

namespace quorvane::test::foreign {

// Low byte first: PutLe(out, 0x1234, 2) appends 34 12. Bits above the given width are dropped, and
// the width may be at most 8, as a shift by 64 is undefined.
void PutLe(Bytes& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutBe32(Bytes& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The view's length decides, not a zero byte, so text with zeros inside is appended whole if the
// caller gives its length.
void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }
// Overwrites bytes that are already there and never grows the vector, so `at + bytes` must not
// exceed its size. The builders use it for sizes and checksums known only once the data is in
// place.
void SetLe(Bytes& out, size_t at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void PutOnSectors(Bytes& out, const std::vector<Bytes>& files, size_t shift) {
    for (const Bytes& f : files) {
        // Rounds size plus shift up to a multiple of 512, then takes the shift off again. With
        // shift 15 an empty vector grows to 512 - 15 = 497, which becomes 512 once 15 bytes stand
        // in front; after a file of 100 bytes the next starts at 1009, or 1024 in the end. The
        // result is never below the current size, so this only adds zeros.
        out.resize((out.size() + shift + 511) / 512 * 512 - shift);
        out.insert(out.end(), f.begin(), f.end());
    }
}

Bytes PngHolding(const std::vector<Bytes>& inside) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The data is written straight into `png` so that PutOnSectors counts from the start of the
    // file and not from the start of the chunk. The chunk is remembered by index because growing
    // the vector may move its bytes.
    const auto chunk = [&png](std::string_view type, auto&& fill) {  // its data put in place by `fill`
        const size_t at = png.size();
        PutBe32(png, 0);
        PutText(png, type);
        fill();
        // The eight bytes of length and type are not part of the length a PNG chunk states.
        const auto length = static_cast<uint32_t>(png.size() - at - 8);
        for (size_t i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        // The checksum covers type and data but not the length field, hence the start at `at + 4`
        // and the four extra bytes. It is computed before PutBe32 appends anything.
        PutBe32(png, static_cast<uint32_t>(crc32(0, png.data() + at + 4, length + 4)));
    };
    chunk("IHDR", [&] { png.insert(png.end(), {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0}); });
    chunk("tEXt", [&] {
        // The explicit length keeps the zero byte that separates the keyword from the text.
        PutText(png, std::string_view("Comment\0", 8));
        PutOnSectors(png, inside);
    });
    chunk("IDAT", [&] { png.insert(png.end(), {0x78, 0x9C, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01}); });
    chunk("IEND", [] {});
    return png;
}

Bytes ZipStoring(const std::vector<Bytes>& inside) {
    const std::string name = "notes.bin";
    Bytes zip;
    // Both the local and the central header end in the name, so one helper writes either; each
    // field is a value with its width in bytes.
    const auto head = [&](uint32_t signature, std::vector<std::pair<uint32_t, int>> fields) {
        PutLe(zip, signature, 4);
        for (const auto& [v, bytes] : fields) PutLe(zip, v, bytes);
        PutText(zip, name);
    };
    // Checksum and both sizes are zero for now. They sit at 14, 18 and 22 and are filled in below,
    // once the data is there.
    head(0x04034B50, {{10, 2}, {0, 2}, {0, 2}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {uint32_t(name.size()), 2}, {0, 2}});
    const size_t data = zip.size();
    PutOnSectors(zip, inside);
    // The zeros before each file belong to the stored member, so its size and checksum include
    // them. The data starts at 30 + 9 = 39, and the first file follows at 512.
    const auto size = static_cast<uint32_t>(zip.size() - data);
    const auto crc = static_cast<uint32_t>(crc32(0, zip.data() + data, size));
    SetLe(zip, 14, crc, 4);
    SetLe(zip, 18, size, 4);
    SetLe(zip, 22, size, 4);
    const auto central = static_cast<uint32_t>(zip.size());
    head(0x02014B50, {{20, 2}, {10, 2}, {0, 2}, {0, 2}, {0, 4}, {crc, 4}, {size, 4}, {size, 4},
                      {uint32_t(name.size()), 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 4}, {0, 4}});
    // Taken before the end record is appended, so it covers the central header and its name alone.
    const auto centralSize = static_cast<uint32_t>(zip.size()) - central;
    PutLe(zip, 0x06054B50, 4);
    for (const auto& [v, bytes] : std::vector<std::pair<uint32_t, int>>{
             {0, 2}, {0, 2}, {1, 2}, {1, 2}, {centralSize, 4}, {central, 4}, {0, 2}})
        PutLe(zip, v, bytes);
    return zip;
}

// Stored deflate blocks, as gzip -0 writes them: ten bytes of gzip head and
// five of block head come before the data.
Bytes GzipStoring(const std::vector<Bytes>& inside) {
    Bytes plain;
    // The 15 bytes that gzip and the first block put in front are left out of the padding, so the
    // files reach their sectors only in the finished stream.
    PutOnSectors(plain, inside, 15);
    z_stream z{};
    // Level 0 stores the data unchanged, and adding 16 to the window bits asks zlib for a gzip
    // wrapper.
    EXPECT_EQ(deflateInit2(&z, 0, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The bound leaves room for the whole output, so one call with Z_FINISH can reach the end; the
    // surplus is cut off afterwards by total_out.
    Bytes gz(deflateBound(&z, plain.size()));
    z.next_in = plain.data();
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = gz.data();
    z.avail_out = static_cast<uInt>(gz.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    gz.resize(z.total_out);
    deflateEnd(&z);
    return gz;
}

Bytes PdfHolding(const std::vector<Bytes>& inside) {
    const std::string head = "%PDF-1.4\n1 0 obj\n<< /Length 0000000000 /Filter /DCTDecode >>\nstream\n";
    Bytes pdf(head.begin(), head.end());
    // The 68 bytes of head count towards the first sector, so 444 zeros follow them.
    PutOnSectors(pdf, inside);
    const std::string length = std::to_string(pdf.size() - head.size());
    const auto at = static_cast<std::ptrdiff_t>(head.find(" >>") - length.size());
    std::copy(length.begin(), length.end(), pdf.begin() + at);
    PutText(pdf, "\nendstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
    return pdf;
}

Bytes WavHolding(const std::vector<Bytes>& inside) {
    Bytes wav;
    // The dots hold the place of the RIFF size at 4, which is set last.
    PutText(wav, "RIFF....WAVEfmt ");
    for (const auto& [v, bytes] : std::vector<std::pair<uint32_t, int>>{
             {16, 4}, {1, 2}, {1, 2}, {8000, 4}, {16000, 4}, {2, 2}, {16, 2}})
        PutLe(wav, v, bytes);
    PutText(wav, "data....");
    const size_t data = wav.size();
    PutOnSectors(wav, inside);
    // Samples are two bytes wide, so an odd length gets one more zero. This comes before the sizes
    // are set, and both include it.
    wav.resize(wav.size() + wav.size() % 2);
    SetLe(wav, data - 4, wav.size() - data, 4);
    // The RIFF size leaves out the tag and the size field itself, eight bytes.
    SetLe(wav, 4, wav.size() - 8, 4);
    return wav;
}

Bytes ElfHolding(const std::vector<Bytes>& inside, bool cut) {
    // Room for the 64-byte file header and two program headers of 56 bytes, filled in at the end
    // when the offsets are known.
    Bytes elf(64 + 2 * 56);
    PutOnSectors(elf, inside);
    // The end of the held files is also the length of the first segment, so it must be noted
    // before the zeros up to 0x2000 are added. The files have to end by then, as the resize would
    // otherwise cut them.
    const size_t first = elf.size();
    elf.resize(0x2000);
    elf.resize(0x2800, 0xC3);
    const size_t names = elf.size();
    // The section headers refer to names by their offset in this table: ".text" is at 1 and
    // ".shstrtab" at 7, and the 17 bytes include the zeros around them.
    PutText(elf, std::string_view("\0.text\0.shstrtab\0", 17));
    elf.resize(0x2818);
    const size_t sections = elf.size();
    // Three headers of 64 bytes; the first stays all zeros, as ELF requires of section 0.
    elf.resize(sections + 3 * 64);
    const auto set = [&elf](size_t at, std::vector<std::pair<uint64_t, int>> fields) {
        for (const auto& [v, bytes] : fields) {
            SetLe(elf, at, v, bytes);
            at += static_cast<size_t>(bytes);
        }
    };
    set(0, {{0x464C457F, 4}, {2, 1}, {1, 1}, {1, 1}, {0, 1}, {0, 8}, {2, 2}, {62, 2}, {1, 4}, {0x2000, 8}, {64, 8},
            {sections, 8}, {0, 4}, {64, 2}, {56, 2}, {2, 2}, {64, 2}, {3, 2}, {2, 2}});
    set(64, {{1, 4}, {4, 4}, {0, 8}, {0, 8}, {0, 8}, {first, 8}, {first, 8}, {0x1000, 8}});
    set(120, {{1, 4}, {5, 4}, {0x2000, 8}, {0x2000, 8}, {0x2000, 8}, {0x800, 8}, {0x800, 8}, {0x1000, 8}});
    set(sections + 64, {{1, 4}, {1, 4}, {6, 8}, {0x2000, 8}, {0x2000, 8}, {0x800, 8}});
    set(sections + 128, {{7, 4}, {3, 4}, {0, 8}, {0, 8}, {names, 8}, {17, 8}});
    // Cutting comes last, so the headers still describe the full file: the section headers they
    // point to, at 0x2818, lie beyond the new end at 0x2400.
    if (cut) elf.resize(0x2400);
    return elf;
}

}  // namespace quorvane::test::foreign
