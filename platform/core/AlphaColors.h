#pragma once
// 32-bit ARGB colours (alpha in the top byte) and the table of named colours.
#include <array>
#include <cstdint>

namespace plat {

using TAlphaColor = uint32_t;

struct TAlphaColorMapEntry {
    TAlphaColor Value;
    const char* Name;  // "claAliceblue" ... "claYellowgreen", then "claNull"
};

// The 147 CSS/SVG colour keywords in alphabetical order, opaque, then the null colour.
extern const std::array<TAlphaColorMapEntry, 148> AlphaColorMap;

namespace claColor {
inline constexpr TAlphaColor Null = 0x00000000;
inline constexpr TAlphaColor Black = 0xFF000000;
inline constexpr TAlphaColor White = 0xFFFFFFFF;
inline constexpr TAlphaColor Red = 0xFFFF0000;
inline constexpr TAlphaColor Blue = 0xFF0000FF;
inline constexpr TAlphaColor Navy = 0xFF000080;
inline constexpr TAlphaColor Fuchsia = 0xFFFF00FF;
inline constexpr TAlphaColor Silver = 0xFFC0C0C0;
inline constexpr TAlphaColor Slategray = 0xFF708090;
inline constexpr TAlphaColor Darkgray = 0xFFA9A9A9;
inline constexpr TAlphaColor Dimgray = 0xFF696969;
}  // namespace claColor

}  // namespace plat
