// SPDX-License-Identifier: Apache-2.0
// quorvane-info --carve end to end: blobs laid out here from the third-party
// fixtures, with where each file must be found and how long it is.
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "carve/carver.h"
#include "support/child_process.h"
#include "support/foreign_files.h"

namespace fs = std::filesystem;
using nlohmann::json;
using quorvane::test::RunInfo;
using namespace quorvane::test::foreign;

namespace {

std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(QUORVANE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A blob as a disk image holds files: among filler, at given places.
class Blob {
public:
    int64_t Put(const std::vector<uint8_t>& bytes) {
        const auto at = static_cast<int64_t>(data_.size());
        data_.insert(data_.end(), bytes.begin(), bytes.end());
        return at;
    }
    int64_t Put(const std::string& fixture) { return Put(Fixture(fixture)); }
    void Noise(size_t n) {
        for (size_t i = 0; i < n; ++i) data_.push_back(static_cast<uint8_t>(random_()));
    }
    void Zeros(size_t n) { data_.insert(data_.end(), n, 0); }
    void Text(size_t n) {
        const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789.\n";
        for (size_t i = 0; i < n; ++i) data_.push_back(static_cast<uint8_t>(line[i % line.size()]));
    }
    void AlignWithZeros(size_t sector) { Zeros((sector - data_.size() % sector) % sector); }
    int64_t Size() const { return static_cast<int64_t>(data_.size()); }
    std::vector<uint8_t>& Bytes() { return data_; }

    std::string Write(const std::string& name) const {
        const std::string path = (fs::path(testing::TempDir()) / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data_.data()),
                                                    static_cast<std::streamsize>(data_.size()));
        return path;
    }

private:
    std::vector<uint8_t> data_;
    std::mt19937 random_{29};
};

struct Expected {
    int64_t offset, size;
    std::string format, verdict;
    std::optional<int64_t> inside = std::nullopt;
};

std::vector<json> Carve(const std::vector<std::string>& args, int* status = nullptr) {
    std::vector<std::string> all = {"--carve", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = RunInfo(all);
    if (status) *status = r.exitCode;
    std::vector<json> found;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) found.push_back(json::parse(line));
    return found;
}

void ExpectFound(const std::vector<json>& found, const std::vector<Expected>& expected) {
    ASSERT_EQ(found.size(), expected.size()) << json(found).dump();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(found[i].dump());
        EXPECT_EQ(found[i]["offset"], expected[i].offset);
        EXPECT_EQ(found[i]["size"], expected[i].size);
        EXPECT_EQ(found[i]["format"], expected[i].format);
        EXPECT_EQ(found[i]["verdict"], expected[i].verdict);
        if (expected[i].inside)
            EXPECT_EQ(found[i]["inside"], *expected[i].inside);
        else
            EXPECT_FALSE(found[i].contains("inside"));
    }
}

int64_t SizeOf(const std::string& fixture) { return static_cast<int64_t>(Fixture(fixture).size()); }

TEST(Carve, FilesOnSectorsAmongFillerAreFoundWithTheirExtents) {
    // Magic numbers and formats without one, each on a 512-byte sector, among
    // random bytes, zeros and text, one right after another.
    const std::vector<std::string> files = {
        "jpg/cjpeg-8x8-baseline.jpg",     "bmp/netpbm-7x5-8.bmp",       "gif/netpbm-7x5-87a.gif",
        "tif/tiffcp-8x6-motorola.tif",    "ras/netpbm-6x3-8-rle.ras",   "iff/netpbm-7x5-8col.lbm",
        "pcx/magick-7x5-8.pcx",           "tga/netpbm-7x5-rgb.tga",     "tga/magick-7x5-24-rle.tga",
        "tga/pillow-9x4-cmap.tga",        "msp/pillow-9x4.msp",         "bmp/magick-9x4-headerless.dib",
        "img/netpbm-9x4-1bit.img",        "hrz/magick-256x240.hrz",     "jpg/magick-6x10-progressive.jpg",
        "tif/tiffcp-bigtiff-8x6-intel.tif", "tif/tiffcp-bigtiff-8x6-lzw-motorola.tif",
    };
    Blob blob;
    std::vector<Expected> expected;
    for (size_t i = 0; i < files.size(); ++i) {
        switch (i % 3) {
            case 0: blob.Noise(700); break;
            case 1: blob.Zeros(1500); break;
            default: blob.Text(900);
        }
        blob.AlignWithZeros(512);
        const int64_t at = blob.Put(files[i]);
        expected.push_back({at, SizeOf(files[i]), "", "sound"});
    }
    blob.Noise(4096);
    const auto found = Carve({blob.Write("aligned.img")});
    const std::vector<std::string> formats = {"JPEG", "BMP", "GIF", "TIFF", "Sun raster", "IFF ILBM", "PCX",
                                              "Targa", "Targa", "Targa", "MSP", "BMP", "GEM IMG", "HRZ", "JPEG",
                                              "BigTIFF", "BigTIFF"};
    for (size_t i = 0; i < expected.size(); ++i) expected[i].format = formats[i];
    expected[13].verdict = "warnings";  // its samples reach 64, as the check of the file alone says
    ExpectFound(found, expected);
    ASSERT_EQ(found.size(), files.size());
    EXPECT_TRUE(found[15]["content"].is_null());  // as --identify says: no reader lists BigTIFF
}

TEST(Carve, MagicNumbersAreFoundAtAnyOffsetBackToBackAndBeforeNoise) {
    Blob blob;
    blob.Noise(333);
    const int64_t gif = blob.Put("gif/gifsicle-9x4-anim.gif");
    const int64_t jpg = blob.Put("jpg/cjpeg-37x21-restart-2mcus.jpg");  // right after the GIF
    blob.Text(77);
    const int64_t tif = blob.Put("tif/magick-3x4-intel.tif");
    blob.Noise(1);
    const int64_t ras = blob.Put("ras/magick-7x5-24.ras");
    const int64_t bmp = blob.Put("bmp/netpbm-os2-7x5-24.bmp");
    blob.Noise(3);
    const int64_t big = blob.Put("tif/tiffcp-bigtiff-8x6-lzw-motorola.tif");
    blob.Noise(5000);
    ExpectFound(Carve({blob.Write("unaligned.img")}),
                {{gif, SizeOf("gif/gifsicle-9x4-anim.gif"), "GIF", "sound"},
                 {jpg, SizeOf("jpg/cjpeg-37x21-restart-2mcus.jpg"), "JPEG", "sound"},
                 {tif, SizeOf("tif/magick-3x4-intel.tif"), "TIFF", "sound"},
                 {ras, SizeOf("ras/magick-7x5-24.ras"), "Sun raster", "sound"},
                 {bmp, SizeOf("bmp/netpbm-os2-7x5-24.bmp"), "BMP", "sound"},
                 {big, SizeOf("tif/tiffcp-bigtiff-8x6-lzw-motorola.tif"), "BigTIFF", "sound"}});
}

TEST(Carve, AFileCutShortEndsWhereTheNextBegins) {
    Blob blob;
    blob.Zeros(512);
    auto bmp = Fixture("bmp/netpbm-7x5-8.bmp");
    bmp.resize(600);
    auto jpg = Fixture("jpg/magick-9x5-baseline.jpg");
    const auto gif = Fixture("gif/netpbm-7x5-87a.gif");
    jpg.resize(jpg.size() / 2);
    const int64_t cutBmp = blob.Put(bmp);
    const int64_t cutJpg = blob.Put(jpg);
    const int64_t whole = blob.Put(gif);
    blob.Noise(2000);
    const auto found = Carve({"--check", blob.Write("cut.img")});
    ExpectFound(found, {{cutBmp, 600, "BMP", "broken"},
                        {cutJpg, static_cast<int64_t>(jpg.size()), "JPEG", "broken"},
                        {whole, static_cast<int64_t>(gif.size()), "GIF", "sound"}});
    const std::string said = found[0]["findings"].dump();
    EXPECT_NE(said.find("the file is cut short after 600 bytes: the next file begins at 0x458"), std::string::npos)
        << said;
}

// Files cut short whose walk cannot go on at all (a TIFF whose directory
// was past the cut, a GEM IMG or Targa whose rows run into the next file's
// bytes): their start says what they are, and the next file says where
// they end.
TEST(Carve, AStartWhoseWalkFailsIsClaimedUpToTheNextFile) {
    struct Cut {
        std::string fixture;
        size_t keep;
        std::string format;
    };
    const std::vector<Cut> cuts = {
        {"tif/magick-3x4-intel.tif", 30, "TIFF"},     // its directory is at 44
        {"tif/magick-5x3-motorola.tif", 28, "TIFF"},  // its directory, at 24, cut in two
        {"img/netpbm-9x4-1bit.img", 24, "GEM IMG"},
        {"tga/magick-7x5-24-rle.tga", 70, "Targa"},
        {"gif/netpbm-7x5-interlaced.gif", 150, "GIF"},
        {"iff/netpbm-7x5-24.iff", 200, "IFF ILBM"},
    };
    const std::vector<std::string> followers = {"gif/netpbm-7x5-87a.gif", "jpg/magick-9x5-baseline.jpg",
                                                "iff/netpbm-7x5-8col.lbm"};
    Blob blob;
    std::vector<Expected> expected;
    for (size_t i = 0; i < cuts.size(); ++i) {
        blob.Noise(300);
        blob.AlignWithZeros(512);
        auto bytes = Fixture(cuts[i].fixture);
        bytes.resize(cuts[i].keep);
        expected.push_back({blob.Put(bytes), static_cast<int64_t>(cuts[i].keep), cuts[i].format, "broken"});
        const std::string& next = followers[i % followers.size()];
        expected.push_back({blob.Put(next), SizeOf(next), "", "sound"});
    }
    blob.Noise(1000);
    const auto found = Carve({blob.Write("cut-starts.img")});
    for (size_t i = 0; i < found.size() && i < expected.size(); ++i)
        if (expected[i].format.empty()) expected[i].format = found[i]["format"];
    ExpectFound(found, expected);
}

// A cut file whose header declares more than is left does not hide a file
// without a magic number that follows the file after it; zeros, then random
// bytes (a raw MacPaint's start) before a file are not a file cut short.
TEST(Carve, WhatFollowsACutFileIsStillFound) {
    Blob blob;
    blob.Zeros(512);
    auto bmp = Fixture("bmp/netpbm-7x5-8.bmp");  // declares 1,118 bytes
    bmp.resize(600);
    const int64_t cut = blob.Put(bmp);
    const int64_t gif = blob.Put("gif/netpbm-7x5-87a.gif");
    blob.AlignWithZeros(512);
    const int64_t img = blob.Put("img/netpbm-9x4-1bit.img");  // within the BMP's 1,118 bytes
    blob.AlignWithZeros(512);
    blob.Zeros(512);
    blob.Noise(700);
    const int64_t jpg = blob.Put("jpg/magick-9x5-baseline.jpg");
    blob.Noise(1000);
    ExpectFound(Carve({blob.Write("after-cut.img")}),
                {{cut, 600, "BMP", "broken"},
                 {gif, SizeOf("gif/netpbm-7x5-87a.gif"), "GIF", "sound"},
                 {img, SizeOf("img/netpbm-9x4-1bit.img"), "GEM IMG", "sound"},
                 {jpg, SizeOf("jpg/magick-9x5-baseline.jpg"), "JPEG", "sound"}});

    // A JPEG cut short in its tables reads on for its end, with no error,
    // over what follows; a TIFF there is no thumbnail of it, and what
    // follows the TIFF is still looked at.
    Blob scanned;
    auto head = Fixture("jpg/magick-9x5-baseline.jpg");
    head.resize(100);
    const int64_t cutJpg = scanned.Put(head);
    const int64_t tif = scanned.Put("tif/magick-3x4-intel.tif");
    scanned.AlignWithZeros(512);
    const int64_t tga = scanned.Put("tga/netpbm-7x5-rgb.tga");
    scanned.Zeros(700);
    const int64_t last = scanned.Put("jpg/magick-9x5-baseline.jpg");
    ExpectFound(Carve({scanned.Write("after-cut-jpeg.img")}),
                {{cutJpg, 100, "JPEG", "broken"},
                 {tif, SizeOf("tif/magick-3x4-intel.tif"), "TIFF", "sound"},
                 {tga, SizeOf("tga/netpbm-7x5-rgb.tga"), "Targa", "sound"},
                 {last, SizeOf("jpg/magick-9x5-baseline.jpg"), "JPEG", "sound"}});
}

// A JPEG cut right after a segment's marker reads the next file's first
// bytes as that segment's length and so passes over it: a file whose first
// bytes were read as a length is no thumbnail, and cuts the JPEG there.
TEST(Carve, AFileReadAsALengthIsNotInsideTheFileBefore) {
    Blob blob;
    auto jpg = Fixture("jpg/magick-9x5-baseline.jpg");
    const auto dht = std::ranges::search(jpg, std::vector<uint8_t>{0xFF, 0xC4});
    jpg.resize(static_cast<size_t>(dht.begin() - jpg.begin()) + 2);
    const int64_t cut = blob.Put(jpg);
    const int64_t next = blob.Put("jpg/cjpeg-8x8-baseline.jpg");
    const int64_t gif = blob.Put("gif/netpbm-7x5-87a.gif");
    blob.Zeros(70000);  // past the 65,496 bytes the length FFD8 says, to a start and end of image
    const int64_t last = blob.Put("jpg/magick-9x5-baseline.jpg");
    blob.Zeros(100);
    ExpectFound(Carve({blob.Write("length.img")}),
                {{cut, static_cast<int64_t>(jpg.size()), "JPEG", "broken"},
                 {next, SizeOf("jpg/cjpeg-8x8-baseline.jpg"), "JPEG", "sound"},
                 {gif, SizeOf("gif/netpbm-7x5-87a.gif"), "GIF", "sound"},
                 {last, SizeOf("jpg/magick-9x5-baseline.jpg"), "JPEG", "sound"}});
}

TEST(Carve, AThumbnailInsideAnExifSegmentIsListedInsideItsContainer) {
    Blob blob;
    blob.Noise(1000);
    const int64_t at = blob.Put("jpg/exiftool-8x8-exif-thumbnail.jpg");
    blob.Noise(1000);
    const auto found = Carve({blob.Write("thumb.img")});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]["offset"], at);
    EXPECT_EQ(found[0]["size"], SizeOf("jpg/exiftool-8x8-exif-thumbnail.jpg"));
    EXPECT_EQ(found[1]["format"], "JPEG");
    EXPECT_EQ(found[1]["inside"], at);
    EXPECT_LT(found[1]["offset"].get<int64_t>() + found[1]["size"].get<int64_t>(), at + found[0]["size"].get<int64_t>());
}

TEST(Carve, AFileStoredInAZipIsFound) {
    // A ZIP of one member stored as it is: its local header, the name, the bytes.
    const auto jpg = Fixture("jpg/wrjpgcom-8x8-two-comments.jpg");
    const std::string name = "DCIM/0001.JPG";
    std::vector<uint8_t> zip = {'P', 'K', 3, 4};
    PutLe(zip, 10, 2);  // version
    PutLe(zip, 0, 2);   // flags
    PutLe(zip, 0, 2);   // stored
    PutLe(zip, 0, 4);   // time and date
    PutLe(zip, 0, 4);   // CRC, unchecked here
    PutLe(zip, static_cast<uint32_t>(jpg.size()), 4);
    PutLe(zip, static_cast<uint32_t>(jpg.size()), 4);
    PutLe(zip, static_cast<uint32_t>(name.size()), 2);
    PutLe(zip, 0, 2);
    zip.insert(zip.end(), name.begin(), name.end());
    const auto member = static_cast<int64_t>(zip.size());
    zip.insert(zip.end(), jpg.begin(), jpg.end());
    Blob blob;
    blob.Zeros(4096);
    const int64_t at = blob.Put(zip);
    blob.Noise(3000);
    ExpectFound(Carve({blob.Write("zip.img")}),
                {{at + member, static_cast<int64_t>(jpg.size()), "JPEG", "sound"}});
}

struct Foreign {
    std::string kind;
    Bytes (*make)(const std::vector<Bytes>&);
};
const std::vector<Foreign> kForeign = {
    {"PNG", PngHolding},   {"ZIP", ZipStoring}, {"gzip", GzipStoring}, {"PDF", PdfHolding},
    {"WAV", WavHolding},   {"ELF", [](const std::vector<Bytes>& in) { return ElfHolding(in); }},
    {"ELF cut short", [](const std::vector<Bytes>& in) { return ElfHolding(in, true); }},
};

TEST(Carve, NoFormatWithoutAMagicNumberIsClaimedInsideAFileOfAnotherKind) {
    // Whole files of these formats, where they stand on sectors: what chance
    // bytes of code, text or compressed data would be at worst.
    const std::vector<Bytes> planted = {Fixture("tga/netpbm-7x5-rgb.tga"), Fixture("pcx/magick-7x5-8.pcx"),
                                        Fixture("img/netpbm-9x4-1bit.img"), Fixture("art/magick-13x7.art"),
                                        Fixture("bmp/magick-9x4-headerless.dib")};
    for (const Foreign& f : kForeign) {
        SCOPED_TRACE(f.kind);
        const Bytes decoy = f.make(planted);
        for (const Bytes& p : planted) {  // each where the blob's sectors are
            const auto at = std::search(decoy.begin(), decoy.end(), p.begin(), p.end()) - decoy.begin();
            EXPECT_EQ(at % 512, 0);
        }
        Blob blob;
        blob.Zeros(1024);
        blob.Put(decoy);
        blob.Noise(2000);
        EXPECT_EQ(Carve({blob.Write("foreign.img")}), std::vector<json>{});
    }
}

TEST(Carve, AForeignFileAcrossTheStretchesOfAScanHidesWhatItHoldsInEach) {
    Blob blob;
    blob.Zeros(1024);
    blob.Put(ZipStoring({Fixture("tga/netpbm-7x5-rgb.tga"), Fixture("pcx/magick-7x5-8.pcx"),
                         Fixture("img/netpbm-9x4-1bit.img")}));
    blob.Noise(2000);
    std::string reason;
    const auto opened = quorvane::carve::Blob::Open(blob.Write("across.img"), reason);
    ASSERT_TRUE(opened) << reason;
    for (const int64_t stretch : {1024, 1536, 4096})
        for (const int jobs : {1, 3}) {
            quorvane::carve::Options opt;
            opt.stretch = stretch;
            std::vector<int64_t> found;
            quorvane::carve::Scan(*opened, opt, jobs,
                                  [&](quorvane::carve::Found&& f) { found.push_back(f.claim.offset); },
                                  [](int64_t) {});
            EXPECT_EQ(found, std::vector<int64_t>{}) << "stretches of " << stretch << ", " << jobs << " jobs";
        }
}

TEST(Carve, AJpegInsideAZipMemberOrAPdfStreamIsStillFound) {
    const Bytes jpg = Fixture("jpg/wrjpgcom-8x8-two-comments.jpg");
    for (const Foreign& f : {kForeign[1], kForeign[3]}) {
        SCOPED_TRACE(f.kind);
        Blob blob;
        blob.Zeros(1024);
        const int64_t at = blob.Put(f.make({jpg}));
        blob.Noise(2000);
        ExpectFound(Carve({blob.Write("holds-jpeg.img")}),
                    {{at + 512, static_cast<int64_t>(jpg.size()), "JPEG", "sound"}});
    }
}

TEST(Carve, AFileWithoutAMagicNumberRightAfterAFileOfAnotherKindIsFoundExactly) {
    auto cutPng = PngHolding({});
    cutPng.resize(cutPng.size() - 20);  // in its picture data
    std::vector<std::pair<std::string, Bytes>> before = {{"PNG cut short", cutPng}};
    for (const Foreign& f : kForeign) before.emplace_back(f.kind, f.make({}));
    for (const auto& [kind, decoy] : before) {
        SCOPED_TRACE(kind);
        Blob blob;
        blob.Zeros(512);
        blob.Put(decoy);
        blob.AlignWithZeros(512);
        const int64_t at = blob.Put("tga/netpbm-7x5-rgb.tga");
        blob.Noise(2000);
        ExpectFound(Carve({blob.Write("after.img")}), {{at, SizeOf("tga/netpbm-7x5-rgb.tga"), "Targa", "sound"}});
    }
}

// Too long for recognition to walk its packets (it says only that the size
// lies within run-length bounds), its check's walk finds them filling the
// picture exactly: as a card's photo, it is found.
TEST(Carve, ALongRunLengthTargaIsFoundByItsWalk) {
    std::vector<uint8_t> tga = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 200, 0, 24, 0};
    std::mt19937 random(3);
    for (int row = 0; row < 200; ++row)
        for (const int pixels : {128, 72}) {  // raw packets, each within its row
            tga.push_back(static_cast<uint8_t>(pixels - 1));
            for (int i = 0; i < pixels * 3; ++i) tga.push_back(static_cast<uint8_t>(random()));
        }
    ASSERT_GT(tga.size(), size_t{64 * 1024});
    Blob blob;
    blob.Noise(1000);
    blob.AlignWithZeros(512);
    const int64_t at = blob.Put(tga);
    blob.Noise(5000);
    ExpectFound(Carve({blob.Write("long-targa.img")}), {{at, static_cast<int64_t>(tga.size()), "Targa", "sound"}});
}

TEST(Carve, RandomBytesZerosAndTextHoldNothing) {
    for (const char* kind : {"random", "zeros", "text"}) {
        SCOPED_TRACE(kind);
        Blob blob;
        const std::string k = kind;
        if (k == "random") blob.Noise(3 << 20);
        if (k == "zeros") blob.Zeros(3 << 20);
        if (k == "text") blob.Text(3 << 20);
        int status = 0;
        EXPECT_TRUE(Carve({"--sector", "1", blob.Write(k + ".img")}, &status).empty());
        EXPECT_EQ(status, 1);  // nothing found
    }
}

TEST(Carve, PlainLinesSayOffsetsSizesAndEvidence) {
    Blob blob;
    blob.Zeros(1024);
    blob.Put("bmp/netpbm-7x5-8.bmp");
    const auto r = RunInfo({"--carve", "--summary", blob.Write("plain.img")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(": 0x00000400+0x0000045E (1024+1118): BMP, sound (mark BM"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("1 file found in 1 blob"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("BMP: 1 sound"), std::string::npos) << r.err;
}

TEST(Carve, UsageAndUnreadableBlobs) {
    EXPECT_EQ(RunInfo({"--carve"}).exitCode, 2);
    EXPECT_EQ(RunInfo({"--carve", "--identify", "x"}).exitCode, 2);
    EXPECT_EQ(RunInfo({"--sector", "4", "x"}).exitCode, 2);  // only with --carve
    const auto r = RunInfo({"--carve", "/nonexistent/blob"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("/nonexistent/blob"), std::string::npos);
}

TEST(Carve, JobsGiveTheSameOutput) {
    Blob blob;
    for (const char* f : {"jpg/cjpeg-8x8-baseline.jpg", "bmp/netpbm-7x5-24.bmp", "tga/netpbm-7x5-rgb.tga"}) {
        blob.Noise(40000);
        blob.AlignWithZeros(512);
        blob.Put(f);
    }
    const std::string path = blob.Write("jobs.img");
    const auto one = RunInfo({"--carve", "--check", "-j", "1", path});
    EXPECT_EQ(one.out, RunInfo({"--carve", "--check", "-j", "3", path}).out);
    EXPECT_EQ(one.exitCode, 0);

    // Stretches far smaller than the files, so claims cross them.
    std::string reason;
    const auto opened = quorvane::carve::Blob::Open(path, reason);
    ASSERT_TRUE(opened) << reason;
    const auto run = [&](int jobs, int64_t stretch) {
        quorvane::carve::Options opt;
        opt.stretch = stretch;
        std::vector<std::pair<int64_t, int64_t>> found;
        quorvane::carve::Scan(*opened, opt, jobs,
                              [&](quorvane::carve::Found&& f) { found.emplace_back(f.claim.offset, f.claim.size); },
                              [](int64_t) {});
        return found;
    };
    const auto whole = run(1, int64_t{1} << 30);
    EXPECT_EQ(whole.size(), 3u);
    EXPECT_EQ(run(1, 4096), whole);
    EXPECT_EQ(run(3, 4096), whole);
    EXPECT_EQ(run(3, 700), whole);
}

TEST(Carve, AHostileSparseBlobEndsInBoundedMemory) {
    // 3 GiB of holes with headers that declare 4 GiB structures.
    const std::string path = (fs::path(testing::TempDir()) / "hostile.img").string();
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    const int64_t size = int64_t{3} << 30;
    ASSERT_EQ(::ftruncate(fd, size), 0);
    const auto put = [&](int64_t at, std::vector<uint8_t> bytes) {
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    };
    // Sun raster: 65535 x 65535, 32 bits, a length of 4 GiB - 1.
    put(4096, {0x59, 0xA6, 0x6A, 0x95, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0, 32, 0xFF, 0xFF, 0xFF, 0xFF,
               0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    // BMP: a file size and a picture of 4 GiB.
    std::vector<uint8_t> bmp = {'B', 'M', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    bmp.resize(54);
    put(int64_t{1} << 30, bmp);
    // TIFF: a directory at 4 GiB - 8.
    put((int64_t{2} << 30) + 17, {'I', 'I', 42, 0, 0xF8, 0xFF, 0xFF, 0xFF});
    // Targa: 65535 x 65535, run-length, 32 bits.
    put((int64_t{5} << 29) + 512, {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0, 0x81});
    ::close(fd);
    const auto r = RunInfo({"--carve", "-j", "1", path});
    fs::remove(path);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(r.timedOut);
    EXPECT_LT(r.peakRssKiB, quorvane::test::SanitizerStartUpKiB() + 64 * 1024);
    EXPECT_NE(r.out.find("Sun raster, broken"), std::string::npos) << r.out;
}

// Bytes where a header test or a magic number passes at offset after offset,
// each start walking on over the rest: without a bound on walking the same
// bytes again, the carve would take time quadratic in the blob.
std::vector<uint8_t> Repeated(const std::vector<uint8_t>& unit, size_t size) {
    std::vector<uint8_t> out;
    while (out.size() < size) out.insert(out.end(), unit.begin(), unit.end());  // ends at `size` or past
    out.resize(size);
    return out;
}

std::vector<uint8_t> Head(const std::string& fixture, size_t n) {
    auto bytes = Fixture(fixture);
    bytes.resize(std::min(bytes.size(), n));
    return bytes;
}

TEST(Carve, WalksCostAtMostASmallMultipleOfTheBlob) {
    auto hrz = Fixture("hrz/magick-256x240.hrz");
    auto brokenHrz = hrz;
    brokenHrz[100000] = 0xFF;  // so that no start walks to a sound file
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"an HRZ file", hrz},
        {"an HRZ file with a byte out of range", brokenHrz},
        {"HRZ after HRZ", Repeated(brokenHrz, 1 << 20)},
        // SOI, then comments holding an SOI each: every SOI starts a chain
        // of segments to the end.
        {"JPEG comments holding starts of image",
         [] {
             std::vector<uint8_t> b = {0xFF, 0xD8};
             const auto rest = Repeated({0xFF, 0xFE, 0x00, 0x04, 0xFF, 0xD8}, 1 << 20);
             b.insert(b.end(), rest.begin(), rest.end());
             return b;
         }()},
        // Run-length Targa of 65535 x 65535: each header's packets run on
        // over the headers after it.
        {"Targa headers",
         Repeated({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 32, 0, 0x81, 1, 2, 3, 4}, 1 << 20)},
        {"PCX headers", Repeated(Head("pcx/gm-40000x2-1bit.pcx", 200), 1 << 20)},
        {"GEM IMG headers", Repeated(Head("img/netpbm-32767x2-cut-short.img", 300), 1 << 20)},
        {"CUT headers", Repeated(Head("cut/handmade-40000x3.cut", 400), 1 << 20)},
        {"ART headers", Repeated(Head("art/gm-100x2.art", 100), 1 << 20)},
        {"raw MacPaint", Repeated(Head("mac/netpbm-data-fork-only-32x16.mac", 1000), 1 << 20)},
        {"headerless DIBs", Repeated(Head("bmp/magick-9x4-headerless.dib", 100), 1 << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Blob blob;
        blob.Put(c.bytes);
        std::string reason;
        const auto opened = quorvane::carve::Blob::Open(blob.Write("walks.img"), reason);
        ASSERT_TRUE(opened) << reason;
        quorvane::carve::Options opt;
        opt.sector = 1;
        const auto stats = quorvane::carve::Scan(*opened, opt, 1, [](quorvane::carve::Found&&) {}, [](int64_t) {});
        // A few hints pass on each of these, and each walks the blob once
        // afresh and again at most four times.
        EXPECT_LE(stats.walked, 24 * blob.Size());
    }
}

TEST(Carve, ExtractWritesWholeFilesAndNeverOverwrites) {
    Blob blob;
    blob.Noise(1000);
    const int64_t at = blob.Put("gif/netpbm-7x5-87a.gif");
    blob.Noise(1000);
    const std::string path = blob.Write("card.img");
    const fs::path dir = fs::path(testing::TempDir()) / "carved" / "out";
    fs::remove_all(dir.parent_path());
    auto r = RunInfo({"--carve", "--extract", dir.string(), path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ostringstream hex;
    hex << std::uppercase << std::hex << at;
    const fs::path written = dir / ("card.img-0x" + hex.str() + ".gif");
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), Fixture("gif/netpbm-7x5-87a.gif"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    // Again: the file is there, so it is left as it is and the run says so.
    std::ofstream(written, std::ios::binary) << "mine";
    r = RunInfo({"--carve", "--extract", dir.string(), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("exists, not overwritten"), std::string::npos) << r.err;
    std::ifstream kept(written);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    // A folder that cannot be made (its parent is a file), as root too.
    r = RunInfo({"--carve", "--extract", path + "/out", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(path + "/out"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

// Drawn on a terminal, off standard output, and gone when the scan ends.
TEST(Carve, ProgressIsDrawnOnATerminal) {
    Blob blob;
    blob.Noise(3 << 20);
    blob.AlignWithZeros(512);
    blob.Put("bmp/netpbm-7x5-8.bmp");
    const std::string path = blob.Write("progress.img");
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int out[2];
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(slave, 2);
        execl(QUORVANE_INFO, QUORVANE_INFO, "--carve", "--progress", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    close(out[1]);
    std::string printed, terminal;
    char buf[4096];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) printed.append(buf, static_cast<size_t>(n));
    for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 1000) > 0;) {  // ends when the terminal is quiet or closed
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        terminal.append(buf, static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    close(out[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(terminal.find("\r\033[Kquorvane-info: 0 bytes of 3.0 MiB, "), std::string::npos) << terminal;
    EXPECT_TRUE(terminal.ends_with("\r\033[K")) << terminal;
    EXPECT_EQ(printed.find("quorvane-info:"), std::string::npos) << printed;
    EXPECT_NE(printed.find("BMP, sound"), std::string::npos) << printed;
}

}  // namespace
