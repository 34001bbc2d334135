#pragma once
// Which of the user's colours a grid cell and its day number take, and contrast text colours.
#include "platform/core/AlphaColors.h"
#include "platform/core/DateUtils.h"
#include <QChar>

struct TColorSlots {
    plat::TAlphaColor APlt = 0, BPlt = 0, XPlt = 0, LdTr = 0, BkGr = 0;
};

// White for the 26 listed dark colours (all 32 bits compared), black for every other value.
plat::TAlphaColor ContrastColor(plat::TAlphaColor c);

// code: the day code of d ('A', 'B', 'X', anything else counts as 'Z').
plat::TAlphaColor CellFillColor(plat::TDate d, plat::TDate curDate, QChar code, const TColorSlots& colors);
plat::TAlphaColor CellTextColor(plat::TDate d, plat::TDate curDate, QChar code, const TColorSlots& colors);
