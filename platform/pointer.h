// The mouse pointer the backends draw over the picture (never into the frame buffer): an arrow,
// hot spot at its tip.
#pragma once

#include <array>
#include <string_view>

namespace platform {

// 'B' black outline, 'W' white, '.' see-through; one character per screen pixel, the hot spot
// at the top-left corner.
inline constexpr std::array<std::string_view, 19> kPointerArrow = {
    "B...........", "BB..........", "BWB.........", "BWWB........", "BWWWB.......",
    "BWWWWB......", "BWWWWWB.....", "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..",
    "BWWWWWWWWWB.", "BWWWWWWBBBBB", "BWWWBWWB....", "BWWBBWWB....", "BWB..BWWB...",
    "BB...BWWB...", "B.....BWWB..", "......BWWB..", ".......BB...",
};

}  // namespace platform
