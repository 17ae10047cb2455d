// SPDX-License-Identifier: Apache-2.0
// Where the controls of Form1 stand, in twips (1/1440 inch), inside their
// container: the window for Frame1 and Lst_Info, Frame1 for the rest.
#pragma once

namespace quorvane::gui {

struct TwipRect {
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kTwipsPerInch = 1440;

inline constexpr TwipRect kForm1{0, 0, 11940, 9285};  // client area
inline constexpr TwipRect kFrame1{120, 0, 3180, 9015};
inline constexpr TwipRect kLabelDirectories{120, 240, 1095, 255};
inline constexpr TwipRect kDir1{120, 480, 2955, 3015};
inline constexpr TwipRect kLabelFiles{120, 3720, 1095, 255};
inline constexpr TwipRect kFile1{120, 3960, 2955, 3795};
inline constexpr TwipRect kCmdInfo{1080, 8400, 855, 375};
inline constexpr TwipRect kCmdExit{2160, 8400, 855, 375};
inline constexpr TwipRect kLstInfo{3405, 120, 8250, 8835};

}  // namespace quorvane::gui
