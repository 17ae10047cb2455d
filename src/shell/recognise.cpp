// SPDX-License-Identifier: Apache-2.0
#include "shell/recognise.h"

#include <algorithm>
#include <array>

#include "shell/evidence.h"

namespace quorvane {

namespace {

using namespace evidence;

// Matches a file's bytes against a table of formats in two passes. The magic checks run in table
// order and the first hit wins; failing that, the fit checks all run and compete by confidence. A
// row may have both, as BMP does, whose headerless form is weighed only when no magic matched. The
// key ties a row to its reader through the extension table.
constexpr std::array kFormats = {
    Format{"JPEG", "jpg", Jpeg, nullptr},
    Format{"TIFF", "tif", Tiff, nullptr},
    Format{"BigTIFF", "", BigTiff, nullptr},
    Format{"GIF", "gif", Gif, nullptr},
    Format{"IFF ILBM", "iff", IffIlbm, nullptr},
    Format{"Sun raster", "ras", SunRaster, nullptr},
    Format{"MSP", "msp", Msp, nullptr},
    Format{"WPG", "wpg", Wpg, nullptr},
    Format{"Windows metafile", "wmf", PlaceableWmf, PlainWmf},
    Format{"MacPaint", "mac", MacBinaryPaint, RawMacPaint},
    Format{"BMP", "bmp", Bmp, HeaderlessDib},
    Format{"PCX", "pcx", Pcx, nullptr},
    Format{"Targa", "tga", nullptr, Targa},
    Format{"GEM IMG", "img", nullptr, GemImg},
    Format{"PC Paint PIC", "pic", nullptr, PcPaintPic},
    Format{"CUT", "cut", nullptr, Cut},
    Format{"ART", "art", nullptr, Art},
    Format{"HRZ", "hrz", nullptr, Hrz},
};

}  // namespace

std::string_view ConfidenceName(Confidence c) {
    switch (c) {
        case Confidence::High: return "high";
        case Confidence::Medium: return "medium";
        case Confidence::Low: break;
    }
    return "low";
}

std::span<const Format> Formats() { return kFormats; }

const Format* FormatOfReader(std::string_view readerName) {
    // Row() is null for a format with an empty key, such as BigTIFF, so it is tested before its
    // name is read.
    auto it = std::find_if(kFormats.begin(), kFormats.end(),
                           [&](const Format& f) { return f.Row() && f.Row()->name == readerName; });
    return it == kFormats.end() ? nullptr : &*it;
}

Recognition Recognise(Sample& sample) {
    // A magic number decides at once.
    for (const Format& f : kFormats)
        if (f.magic)
            if (auto found = f.magic(sample)) return {&f, std::move(*found)};
    // Comes after the magic pass, so a foreign look rules out only the fit checks.
    if (LooksForeign(sample.Head())) return {};

    // Without one, every format is weighed and the best fit wins.
    Recognition best;
    // Concerns the best confidence so far: two Low finds set it, a later Medium clears it, and a
    // second Medium sets it again.
    bool tied = false;
    for (const Format& f : kFormats) {
        if (!f.fit) continue;
        auto found = f.fit(sample);
        if (!found) continue;
        if (!best || found->confidence > best.finding.confidence) {
            best = {&f, std::move(*found)};
            tied = false;
        } else if (found->confidence == best.finding.confidence) {
            tied = true;
        }
    }
    // Two formats that fit equally well: in doubt, name neither.
    return tied ? Recognition{} : best;
}

std::optional<Recognition> RecogniseFile(const std::string& path, std::string& reason) {
    auto file = BinaryFile::Open(path, reason);
    // No value means the file did not open; an opened but unrecognised file gives a Recognition
    // with a null format.
    if (!file) return std::nullopt;
    return RecogniseFile(*file);
}

Recognition RecogniseFile(BinaryFile& file) {
    Sample sample(file);
    return Recognise(sample);
}

}  // namespace quorvane
