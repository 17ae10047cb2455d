// SPDX-License-Identifier: Apache-2.0
#include "carve/hints.h"

#include <algorithm>

#include "readers/fixed/bmp_layout.h"
#include "readers/fixed/mac_layout.h"
#include "readers/fixed/msp_layout.h"
#include "readers/fixed/ras_layout.h"
#include "readers/stream/iff_layout.h"
#include "readers/stream/wpg_layout.h"
#include "shell/evidence.h"

namespace quorvane::carve {

namespace {

using namespace std::string_view_literals;
using namespace evidence;

bool PcxHeader(const ByteView& h) { return h.U8(0) == 10; }

// A fit that holds over the bytes from the candidate on as well as over the
// file alone: its first lines agree with its header. Tried before the walk,
// which over chance bytes may run on for the whole of a maximal file.
template <Check fit>
bool FitsAhead(Sample& s) {
    return fit(s).has_value();
}

// Magic numbers first, in the order recognition weighs them; then the
// formats looked for at sector boundaries.
constexpr std::array kHints = {
    Hint{"JPEG", {"\xFF\xD8\xFF"sv}, 0, nullptr, Jpeg, JpegSegmentsChain, true, {}, JpegNeedsAContainer},
    Hint{"TIFF", {"II*\0"sv, "MM\0*"sv}, 0, nullptr, Tiff, TiffDirectoryFits, true},
    // Its header's offset size and reserved word make eight bytes of magic.
    Hint{"BigTIFF", {"II+\0"sv, "MM\0+"sv}, 0, nullptr, BigTiff, nullptr, true, "TIFF"},
    Hint{"GIF", {"GIF87a"sv, "GIF89a"sv}, 0, nullptr, Gif},
    Hint{"IFF ILBM", {iff::kForm}, 0, nullptr, IffIlbm},
    Hint{"Sun raster", {ras::kMagicBytes}, 0, nullptr, SunRaster},
    Hint{"MSP", {msp::kKeys[0], msp::kKeys[1]}, 0, nullptr, Msp},
    Hint{"WPG", {wpg::kMark}, 0, nullptr, Wpg},
    Hint{"Windows metafile", {"\xD7\xCD\xC6\x9A"sv}, 0, nullptr, PlaceableWmf},
    Hint{"MacPaint", {mac::kPaintType}, mac::kTypeAt, nullptr, MacBinaryPaint},
    Hint{"BMP", {bmp::kMark}, 0, nullptr, Bmp},
    Hint{"PCX", {}, 0, PcxHeader, Pcx},
    Hint{"Windows metafile", {}, 0, PlainWmfHeader},
    Hint{"MacPaint", {}, 0, RawMacPaintHeader},
    Hint{"BMP", {}, 0, HeaderlessDibHeader},
    Hint{"Targa", {}, 0, TargaHeader, nullptr, nullptr, false, {}, nullptr, true},
    Hint{"GEM IMG", {}, 0, GemImgHeader},
    Hint{"PC Paint PIC", {}, 0, PcPaintPicHeader},
    Hint{"CUT", {}, 0, CutHeader, nullptr, FitsAhead<Cut>},
    Hint{"ART", {}, 0, ArtHeader},
    Hint{"HRZ", {}, 0, HrzHeader},
};

// A raw MacPaint's start is a version word and zeros: zero filler before
// any bytes passes it. Its MacBinary form has a magic number.
struct Telling {
    std::string_view format;
    bool magicOnly = false;
};
constexpr std::array kStartTells = {
    Telling{"TIFF"}, Telling{"GIF"}, Telling{"IFF ILBM"}, Telling{"Sun raster"}, Telling{"MSP"}, Telling{"WPG"},
    Telling{"Windows metafile"}, Telling{"MacPaint", true}, Telling{"Targa"}, Telling{"GEM IMG"},
};

}  // namespace

std::span<const Hint> Hints() { return kHints; }

bool StartTells(const Hint& hint) {
    return std::ranges::any_of(kStartTells, [&](const Telling& t) {
        return t.format == hint.format && (!t.magicOnly || hint.header == nullptr);
    });
}

int MagicReach() {
    int reach = 0;
    for (const Hint& h : kHints)
        for (std::string_view m : h.magic) reach = std::max(reach, h.magicAt + static_cast<int>(m.size()));
    return reach;
}

}  // namespace quorvane::carve
