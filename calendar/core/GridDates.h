#pragma once
// The 42 dates of the month grid around a date.
#include "platform/core/DateUtils.h"
#include <array>

using CalDatesArray = std::array<plat::TDate, 42>;

inline constexpr plat::TDate MinDate = 367;    // 1 January 1901
inline constexpr plat::TDate MaxDate = 58806;  // 31 December 2060

// d clamped into MinDate..MaxDate (strict tests; fractions kept).
plat::TDate ClampDate(plat::TDate d);
// The grid of the month of the clamped date: element 0 is the Sunday on or before the first.
CalDatesArray GridDatesFor(plat::TDate clampedDate);
