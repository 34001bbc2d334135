#include "calendar/core/ColorRules.h"

#include <algorithm>
#include <array>

using namespace plat;

namespace {

// The dark colours that take white text; every other value takes black. Exact 32-bit values,
// alpha included: there is deliberately no brightness computation.
constexpr std::array<TAlphaColor, 26> kDarkColors = {
    0xFF000000,  // black
    0xFF000080,  // navy
    0xFF006400,  // darkgreen
    0xFF008000,  // green
    0xFF191970,  // midnightblue
    0xFF696969,  // dimgray
    0xFF800000,  // maroon
    0xFF800080,  // purple
    0xFF00008B,  // darkblue
    0xFF0000CD,  // mediumblue
    0xFF0000FF,  // blue
    0xFF228B22,  // forestgreen
    0xFF2F4F4F,  // darkslategray
    0xFF483D8B,  // darkslateblue
    0xFF4B0082,  // indigo
    0xFF556B2F,  // darkolivegreen
    0xFF8B0000,  // darkred
    0xFF8B008B,  // darkmagenta
    0xFF8B4513,  // saddlebrown
    0xFF9400D3,  // darkviolet
    0xFFA0522D,  // sienna
    0xFFA52A2A,  // brown
    0xFFB22222,  // firebrick
    0xFFC71585,  // mediumvioletred
    0xFFDC143C,  // crimson
    0xFFFF0000,  // red
};

// The slot of a day code; anything but A, B or X counts as Z (leading/trailing colour).
TAlphaColor SlotOf(QChar code, const TColorSlots& colors) {
    switch (code.unicode()) {
        case u'A': return colors.APlt;
        case u'B': return colors.BPlt;
        case u'X': return colors.XPlt;
        default: return colors.LdTr;
    }
}

// A, B and X have a slot of their own; every other code is treated as Z.
bool HasOwnSlot(QChar code) { return code == u'A' || code == u'B' || code == u'X'; }

// The same whole day (both truncated toward zero).
bool IsSelected(TDate d, TDate curDate) { return Trunc(d) == Trunc(curDate); }

// Only the month numbers are compared: the 42 grid dates never share a month number across years.
bool InShownMonth(TDate d, TDate curDate) { return MonthOf(d) == MonthOf(curDate); }

}  // namespace

TAlphaColor ContrastColor(TAlphaColor c) {
    return std::find(kDarkColors.begin(), kDarkColors.end(), c) != kDarkColors.end() ? claColor::White
                                                                                     : claColor::Black;
}

TAlphaColor CellFillColor(TDate d, TDate curDate, QChar code, const TColorSlots& colors) {
    return IsSelected(d, curDate) ? SlotOf(code, colors) : colors.BkGr;
}

TAlphaColor CellTextColor(TDate d, TDate curDate, QChar code, const TColorSlots& colors) {
    if (IsSelected(d, curDate)) {
        // On the selected cell the slot colour is the fill; a Z cell shows the background as number.
        return HasOwnSlot(code) ? ContrastColor(SlotOf(code, colors)) : colors.BkGr;
    }
    if (InShownMonth(d, curDate)) return SlotOf(code, colors);
    return colors.LdTr;
}
