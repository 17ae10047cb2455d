// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "support/inspect.h"

namespace quorvane {
namespace {

using test::Le16;

// An MSP header with keyword-like defaults; change what a case needs.
struct MspHeader {
    std::string keys = "DanM";
    int width = 640, height = 480, screenX = 1, screenY = 1, printerX = 300, printerY = 300;

    // The six numbers follow the four key bytes, up to offset 16. The filler is nonzero on purpose
    // of contrast: a number read from too far along would show as 32639 (0x7F7F), not as a
    // harmless-looking 0.
    std::string Bytes() const {
        return keys + Le16(width) + Le16(height) + Le16(screenX) + Le16(screenY) + Le16(printerX) +
               Le16(printerY) + std::string(12, '\x7F');
    }
};

// Builds the complete listing in its order, so each comparison also catches a missing, extra or
// moved line.
std::vector<std::string> MspLines(const std::string& version, int w, int h, int sx, int sy, int px, int py) {
    return {"Windows Version\t: " + version, "Width\t: " + std::to_string(w), "Height\t: " + std::to_string(h),
            "Screen Aspect X\t: " + std::to_string(sx), "Screen Aspect Y\t: " + std::to_string(sy),
            "Printer Aspect X\t: " + std::to_string(px), "Printer Aspect Y\t: " + std::to_string(py)};
}

TEST(MspInfo, ListsTheVersionAndSixNumbers) {
    auto r = test::InspectBytes("paint.msp", MspHeader{}.Bytes());
    EXPECT_EQ(r.reader, "MspInfo");
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.openFilesAfter, 0);
    EXPECT_EQ(r.lines, MspLines("1.0", 640, 480, 1, 1, 300, 300));
}

// The key must match as four whole bytes, case included. An unknown key changes just the first
// line; the numbers are still listed as stored.
TEST(MspInfo, KeysChooseTheVersionOnly) {
    const struct {
        std::string keys;
        std::string version;
    } cases[] = {
        {"DanM", "1.0"},
        {"LinS", "2.0"},
        {"MnaD", "Unknown"},  // the same letters in another order
        {"DanS", "Unknown"},  // keys of two versions mixed
        {"LinM", "Unknown"},
        {"danm", "Unknown"},
        {std::string(4, '\0'), "Unknown"},
    };
    for (const auto& c : cases) {
        MspHeader h;
        h.keys = c.keys;
        auto r = test::InspectBytes("x.MSP", h.Bytes());
        EXPECT_EQ(r.lines, MspLines(c.version, 640, 480, 1, 1, 300, 300)) << c.keys;
    }
}

// Values from 0x8000 up wrap to negative: 40000 - 65536 = -25536, and 0x8001 gives -32767.
TEST(MspInfo, NumbersAreSigned16Bit) {
    MspHeader h;
    h.width = 0x8000;
    h.height = 0xFFFF;
    h.screenX = 0x7FFF;
    h.screenY = 40000;
    h.printerX = 0;
    h.printerY = 0x8001;
    auto r = test::InspectBytes("x.msp", h.Bytes());
    EXPECT_EQ(r.lines, MspLines("1.0", -32768, -1, 32767, -25536, 0, -32767));
}

// Bytes past the end of the file count as zeros and raise no message; an empty file therefore has
// no known key and shows "Unknown".
TEST(MspInfo, EmptyAndShortFilesReadAsZeros) {
    auto empty = test::InspectBytes("empty.msp", "");
    EXPECT_EQ(empty.lines, MspLines("Unknown", 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(empty.messages.empty());

    // "LinS", a width of 0x0203 and one byte of the height.
    auto shortFile = test::InspectBytes("short.msp", "LinS" + test::Bytes({0x03, 0x02, 0x05}));
    // The width is 0x0203 = 515. The height has its low byte 5 and a missing high byte that reads
    // as 0, so it shows as 5.
    EXPECT_EQ(shortFile.lines, MspLines("2.0", 515, 5, 0, 0, 0, 0));
}

}  // namespace
}  // namespace quorvane
