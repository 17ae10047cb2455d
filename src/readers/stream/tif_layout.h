// SPDX-License-Identifier: Apache-2.0
// TIFF's file header and directory entries, shared by its reader, its
// recognition evidence and its check: the field types with their sizes, and
// for each baseline and extension tag the types and number of values it may
// have. The names the listing gives tags and types are in tif_names.h.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace quorvane::tif {

// A byte-order mark, the version, the first directory's offset.
inline constexpr std::string_view kIntelOrder = "II", kMotorolaOrder = "MM";
inline constexpr int kClassicVersion = 42;
inline constexpr int kBigTiffVersion = 43;

// What sets BigTIFF apart from classic TIFF: eight-byte offsets and counts.
// Its header has, after the version, the size of an offset (8) and a
// reserved 0 before the first directory's offset; its directories count
// their entries in eight bytes.
struct Form {
    int64_t headerSize;
    int numberSize;  // an offset, a count of values, an entry's value field
    int entryCountSize;

    // Tag, type, count, and the value or the offset of the values.
    constexpr int64_t EntrySize() const { return 4 + 2 * int64_t{numberSize}; }
    // The entry count, the entries, the next directory's offset.
    constexpr int64_t DirectorySize(int64_t entries) const {
        return entryCountSize + EntrySize() * entries + numberSize;
    }
};
inline constexpr Form kClassic{8, 4, 2};
inline constexpr Form kBig{16, 8, 8};
inline constexpr int kOffsetSizeAt = 4, kReservedAt = 6;  // BigTIFF's

inline constexpr int64_t kHeaderSize = kClassic.headerSize;
inline constexpr int64_t kEntrySize = kClassic.EntrySize();

enum Type : uint8_t {
    kByte = 1, kAscii, kShort, kLong, kRational, kSByte, kUndefined, kSShort, kSLong, kSRational, kFloat, kDouble,
    kIfd,  // from the technical notes that brought SubIFDs
    kLong8 = 16, kSLong8, kIfd8,  // BigTIFF's
};

struct TypeInfo {
    int size;  // bytes of one value
    std::string_view name;
};
// By type number; slot 0 and slots 14 and 15 are no type.
inline constexpr std::array<TypeInfo, 19> kTypes = {{
    {0, ""}, {1, "BYTE"}, {1, "ASCII"}, {2, "SHORT"}, {4, "LONG"}, {8, "RATIONAL"}, {1, "SBYTE"},
    {1, "UNDEFINED"}, {2, "SSHORT"}, {4, "SLONG"}, {8, "SRATIONAL"}, {4, "FLOAT"}, {8, "DOUBLE"}, {4, "IFD"},
    {0, ""}, {0, ""}, {8, "LONG8"}, {8, "SLONG8"}, {8, "IFD8"},
}};
// BigTIFF's eight-byte types (LONG8, SLONG8, IFD8), which a classic file cannot hold.
constexpr bool IsBigTiffType(int type) { return type >= kLong8 && type <= kIfd8; }
constexpr bool IsKnownType(int type, const Form& form = kClassic) {
    return (type >= kByte && type <= kIfd) || (form.numberSize == 8 && IsBigTiffType(type));
}

// A set of types, one bit a type number.
using Types = uint32_t;
constexpr Types Of(std::initializer_list<Type> types) {
    Types set = 0;
    for (Type t : types) set |= 1u << t;
    return set;
}
inline constexpr Types kAnyType = 0xFFFFFFFF;

// How many values a tag has.
enum class Count : uint8_t {
    Any,
    Fixed,      // `n`
    PerSample,  // one, or one a sample (SamplesPerPixel)
    ColourMap,  // 3 × 2^BitsPerSample
};

struct TagRule {
    int tag;
    Types types;
    Count count = Count::Any;
    int n = 0;
};

inline constexpr Types kShortOrLong = Of({kShort, kLong});
inline constexpr Types kDirectory = Of({kLong, kIfd});

// BigTIFF lets a LONG be a LONG8 and an IFD an IFD8 wherever TIFF allows them.
constexpr Types Allowed(Types types, const Form& form) {
    if (form.numberSize != 8) return types;
    if (types >> kLong & 1) types |= 1u << kLong8;
    if (types >> kIfd & 1) types |= 1u << kIfd8;
    return types;
}

// What TIFF 6.0 and its technical notes allow each tag, ascending by tag.
inline constexpr TagRule kTagRules[] = {
    {254, Of({kLong}), Count::Fixed, 1},           // NewSubfileType
    {255, Of({kShort}), Count::Fixed, 1},          // SubfileType
    {256, kShortOrLong, Count::Fixed, 1},          // ImageWidth
    {257, kShortOrLong, Count::Fixed, 1},          // ImageLength
    {258, Of({kShort}), Count::PerSample},         // BitsPerSample
    {259, Of({kShort}), Count::Fixed, 1},          // Compression
    {262, Of({kShort}), Count::Fixed, 1},          // PhotometricInterpretation
    {263, Of({kShort}), Count::Fixed, 1},          // Threshholding
    {264, Of({kShort}), Count::Fixed, 1},          // CellWidth
    {265, Of({kShort}), Count::Fixed, 1},          // CellLength
    {266, Of({kShort}), Count::Fixed, 1},          // FillOrder
    {269, Of({kAscii})},                           // DocumentName
    {270, Of({kAscii})},                           // ImageDescription
    {271, Of({kAscii})},                           // Make
    {272, Of({kAscii})},                           // Model
    {273, kShortOrLong},                           // StripOffsets
    {274, Of({kShort}), Count::Fixed, 1},          // Orientation
    {277, Of({kShort}), Count::Fixed, 1},          // SamplesPerPixel
    {278, kShortOrLong, Count::Fixed, 1},          // RowsPerStrip
    {279, kShortOrLong},                           // StripByteCounts
    {280, Of({kShort}), Count::PerSample},         // MinSampleValue
    {281, Of({kShort}), Count::PerSample},         // MaxSampleValue
    {282, Of({kRational}), Count::Fixed, 1},       // XResolution
    {283, Of({kRational}), Count::Fixed, 1},       // YResolution
    {284, Of({kShort}), Count::Fixed, 1},          // PlanarConfiguration
    {285, Of({kAscii})},                           // PageName
    {286, Of({kRational}), Count::Fixed, 1},       // XPosition
    {287, Of({kRational}), Count::Fixed, 1},       // YPosition
    {288, Of({kLong})},                            // FreeOffsets
    {289, Of({kLong})},                            // FreeByteCounts
    {290, Of({kShort}), Count::Fixed, 1},          // GrayResponseUnit
    {291, Of({kShort})},                           // GrayResponseCurve
    {292, Of({kLong}), Count::Fixed, 1},           // T4Options
    {293, Of({kLong}), Count::Fixed, 1},           // T6Options
    {296, Of({kShort}), Count::Fixed, 1},          // ResolutionUnit
    {297, Of({kShort}), Count::Fixed, 2},          // PageNumber
    {301, Of({kShort})},                           // TransferFunction
    {305, Of({kAscii})},                           // Software
    {306, Of({kAscii}), Count::Fixed, 20},         // DateTime
    {315, Of({kAscii})},                           // Artist
    {316, Of({kAscii})},                           // HostComputer
    {317, Of({kShort}), Count::Fixed, 1},          // Predictor
    {318, Of({kRational}), Count::Fixed, 2},       // WhitePoint
    {319, Of({kRational}), Count::Fixed, 6},       // PrimaryChromaticities
    {320, Of({kShort}), Count::ColourMap},         // ColorMap
    {321, Of({kShort}), Count::Fixed, 2},          // HalftoneHints
    {322, kShortOrLong, Count::Fixed, 1},          // TileWidth
    {323, kShortOrLong, Count::Fixed, 1},          // TileLength
    {324, Of({kLong})},                            // TileOffsets
    {325, kShortOrLong},                           // TileByteCounts
    {326, kShortOrLong, Count::Fixed, 1},          // BadFaxLines
    {327, Of({kShort}), Count::Fixed, 1},          // CleanFaxData
    {328, kShortOrLong, Count::Fixed, 1},          // ConsecutiveBadFaxLines
    {330, kDirectory},                             // SubIFDs
    {332, Of({kShort}), Count::Fixed, 1},          // InkSet
    {333, Of({kAscii})},                           // InkNames
    {334, Of({kShort}), Count::Fixed, 1},          // NumberOfInks
    {336, Of({kByte, kShort})},                    // DotRange
    {337, Of({kAscii})},                           // TargetPrinter
    {338, Of({kShort})},                           // ExtraSamples
    {339, Of({kShort}), Count::PerSample},         // SampleFormat
    {340, kAnyType, Count::PerSample},             // SMinSampleValue: the samples' own type
    {341, kAnyType, Count::PerSample},             // SMaxSampleValue
    {342, Of({kShort}), Count::Fixed, 6},          // TransferRange
    {512, Of({kShort}), Count::Fixed, 1},          // JPEGProc
    {513, Of({kLong}), Count::Fixed, 1},           // JPEGInterchangeFormat
    {514, Of({kLong}), Count::Fixed, 1},           // JPEGInterchangeFormatLength
    {515, Of({kShort}), Count::Fixed, 1},          // JPEGRestartInterval
    {517, Of({kShort}), Count::PerSample},         // JPEGLosslessPredictors
    {518, Of({kShort}), Count::PerSample},         // JPEGPointTransforms
    {519, Of({kLong}), Count::PerSample},          // JPEGQTables
    {520, Of({kLong}), Count::PerSample},          // JPEGDCTables
    {521, Of({kLong}), Count::PerSample},          // JPEGACTables
    {529, Of({kRational}), Count::Fixed, 3},       // YCbCrCoefficients
    {530, Of({kShort}), Count::Fixed, 2},          // YCbCrSubSampling
    {531, Of({kShort}), Count::Fixed, 1},          // YCbCrPositioning
    {532, Of({kRational}), Count::Fixed, 6},       // ReferenceBlackWhite
    {33432, Of({kAscii})},                         // Copyright
    {34665, kDirectory, Count::Fixed, 1},          // Exif directory
    {34853, kDirectory, Count::Fixed, 1},          // GPS directory
    {40965, kDirectory, Count::Fixed, 1},          // Interoperability directory
};

static_assert(std::is_sorted(std::begin(kTagRules), std::end(kTagRules),
                             [](const TagRule& a, const TagRule& b) { return a.tag < b.tag; }));

// The rule for `tag`, or null for a tag without one.
constexpr const TagRule* FindTagRule(int tag) {
    const TagRule* rule = std::lower_bound(std::begin(kTagRules), std::end(kTagRules), tag,
                                           [](const TagRule& r, int t) { return r.tag < t; });
    return rule != std::end(kTagRules) && rule->tag == tag ? rule : nullptr;
}

}  // namespace quorvane::tif
