// SPDX-License-Identifier: Apache-2.0
// Names of TIFF tags 254..532 and of the field types 1..5, as listed for each
// directory entry; tags without a name of their own are "Unknown".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

namespace quorvane {

inline constexpr int kFirstTiffTag = 254;
inline constexpr int kLastTiffTag = 532;

namespace tif_detail {

inline constexpr std::pair<int, std::string_view> kNamedTags[] = {
    {254, "NewSubFileType"}, {255, "SubFileType"}, {256, "ImageWidth"}, {257, "ImageHeight"},
    {258, "BitsPerSample"}, {259, "Compression"}, {262, "PhotometricInterpretation"}, {263, "Threshholding"},
    {264, "CellWidth"}, {265, "CellLength"}, {266, "FillOrder"}, {269, "DocumentName"},
    {270, "ImageDescription"}, {271, "Make"}, {272, "Model"}, {273, "StripOffsets"}, {274, "Orientation"},
    {277, "SamplesPerPixel"}, {278, "RowsPerStrip"}, {279, "StripByteCounts"}, {280, "MinSampleValue"},
    {281, "MaxSampleValue"}, {282, "XResolution"}, {283, "YResolution"}, {284, "PlanarConfiguration"},
    {285, "PageName"}, {286, "XPosition"}, {287, "YPosition"}, {288, "FreeOffsets"}, {289, "FreeByteCounts"},
    {290, "GrayResponseUnit"}, {291, "GrayResponseCurve"}, {292, "Group3Options"}, {293, "Group4Options"},
    {296, "ResolutionUnit"}, {297, "PageNumber"}, {300, "ColorResponseUnit"}, {301, "ColorResponseCurves"},
    {305, "Software"}, {306, "DateTime"}, {315, "Artist"}, {316, "HostComputer"}, {317, "Predictor"},
    {318, "WhitePoint"}, {319, "PrimaryChromaticities"}, {320, "ColorMap"}, {321, "HalfToneHints"},
    {322, "TileWidth"}, {323, "TileLength"}, {324, "TileOffsets"}, {325, "TileByteCounts"},
    {326, "BadFaxLines"}, {327, "CleanFaxData"}, {328, "ConsecutiveBadFaxLines"}, {332, "InkSet"},
    {333, "InkNames"}, {334, "NumberofInks"}, {336, "DotRange"}, {337, "TargetPrinter"},
    {338, "ExtraSamples"}, {339, "SampleFormat"}, {340, "SMinSampleValue"}, {341, "SMaxSampleValue"},
    {342, "TransferRange"}, {512, "JPEGProc"}, {513, "JPEGInterchangeFormat"},
    {514, "JPEGInterchangeFormatLength"}, {515, "JPEGRestartInterval"}, {517, "JPEGLosslessPredictors"},
    {518, "JPEGPointTransforms"}, {519, "JPEGQTables"}, {520, "JPEGDCTTables"}, {521, "JPEGACCTTables"},
    {529, "YCbCrCoefficients"}, {530, "YCbCrSubSampling"}, {531, "YCbCrPositioning"},
    {532, "ReferenceBlackWhite"},
};

static_assert(std::size(kNamedTags) == 77);

constexpr auto MakeTagNames() {
    std::array<std::string_view, kLastTiffTag - kFirstTiffTag + 1> names{};
    names.fill("Unknown");
    for (const auto& [tag, name] : kNamedTags) names[static_cast<size_t>(tag - kFirstTiffTag)] = name;
    return names;
}

}  // namespace tif_detail

// Slot tag - kFirstTiffTag names the tag.
inline constexpr auto kTagNames = tif_detail::MakeTagNames();

// Slot type - 1 names field type 1..5.
inline constexpr std::array<std::string_view, 5> kFieldTypeNames = {
    "Byte", "ASCII", "Unsigned Int", "Unsigned Long", "Rational",
};

// Types 6..12 came with TIFF 6.0 and have no slot of their own above; their
// entries are still named, with an empty value.
inline constexpr std::array<std::string_view, 7> kLaterFieldTypeNames = {
    "SByte", "Undefined", "SShort", "SLong", "SRational", "Float", "Double",
};

}  // namespace quorvane
