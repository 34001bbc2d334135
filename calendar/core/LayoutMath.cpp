/*
 * Derives the Calendar page's bar heights, grid item sizes and font sizes from the client height,
 * computing in double and storing float.
 */
#include "calendar/core/LayoutMath.h"

TBarHeights BarHeights(int clientHeight) {
    const double ch = clientHeight;
    return {static_cast<float>(ch / 16), static_cast<float>(ch / 10), static_cast<float>(ch / 16),
            static_cast<float>(ch / 12)};
}

float GridItemSize(float extent, int count) {
    // Taking 0.1 off keeps the items' sum just under the extent: an extent of 700 over 7 gives
    // 99.9857 each.
    return static_cast<float>((static_cast<double>(extent) - 0.1) / count);
}

TFontSizes FontSizes(float toolbarHeight, float monthHeight, float dowItemHeight, float calItemHeight,
                     float footerHeight) {
    const double cal = calItemHeight;
    return {static_cast<float>(0.4 * toolbarHeight), static_cast<float>(0.5 * monthHeight),
            static_cast<float>(0.35 * dowItemHeight),  static_cast<float>(0.5 * cal),
            static_cast<float>(0.45 * cal),            static_cast<float>(0.25 * cal),
            static_cast<float>(0.25 * footerHeight)};
}
