/*
 * Clamps dates into the supported range and builds a month's grid of 42 consecutive days.
 */
#include "calendar/core/GridDates.h"

using namespace plat;

TDate ClampDate(TDate d) {
    if (d < MinDate) d = MinDate;
    if (d > MaxDate) d = MaxDate;
    return d;
}

CalDatesArray GridDatesFor(TDate clampedDate) {
    const TDate first = StartOfTheMonth(clampedDate);
    CalDatesArray grid{};
    // With a DayOfWeek of 3, the first lands in element 2.
    grid[0] = first - DayOfWeek(first) + 1;
    for (int i = 1; i < 42; ++i) grid[i] = grid[0] + i;
    return grid;
}
