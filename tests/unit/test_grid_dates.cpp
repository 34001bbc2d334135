// The supported range and the 42 dates of the month grid.
#include "calendar/core/GridDates.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDate>

using namespace plat;

namespace {
TDate Day(int y, int m, int d) { return DateFromQDate(QDate(y, m, d)); }
}  // namespace

// One grid row: the raw input, the value ClampDate should give, and the expected days in cells 0
// and 41.
struct GridCase {
    const char* what;
    TDate input;
    TDate clamped;
    TDate first;  // element 0
    TDate last;   // element 41
};

// Shown in the name of a failing case.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.what; }

class GridDates : public ::testing::TestWithParam<GridCase> {};

// The grid is built from the clamped value and must be 42 consecutive days, six weeks of seven,
// starting on a Sunday.
TEST_P(GridDates, ClampAndGrid) {
    const GridCase& c = GetParam();
    const TDate clamped = ClampDate(c.input);
    EXPECT_EQ(clamped, c.clamped) << c.what;
    const CalDatesArray grid = GridDatesFor(clamped);
    EXPECT_EQ(grid[0], c.first) << c.what;
    EXPECT_EQ(grid[41], c.last) << c.what;
    // ASSERT stops at the first gap, so one shifted cell does not report forty failures.
    for (int i = 1; i < 42; ++i) ASSERT_EQ(grid[i], grid[0] + i) << c.what << " element " << i;
    EXPECT_EQ(DayOfWeek(grid[0]), 1) << c.what << ": element 0 is no Sunday";
}

// Inputs below 367 clamp up to it and inputs above 58806 clamp down to it, fractions included,
// while a fraction inside the range is kept. In September 2024 the 1st (45536) is a Sunday, so
// cell 0 is 45536 and cell 41 is 45536 + 41 = 45577; in August 2020 the 1st is a Saturday, so the
// grid starts six days earlier, at 44038.
INSTANTIATE_TEST_SUITE_P(
    Edges, GridDates,
    ::testing::Values(
        GridCase{"1 January 1901", 367, 367, 365, 406},
        GridCase{"day 366 clamps up", 366, 367, 365, 406},
        GridCase{"day 0 clamps up", 0, 367, 365, 406},
        GridCase{"a negative day clamps up", -50000, 367, 365, 406},
        GridCase{"half a day before the start clamps up", 366.5, 367, 365, 406},
        GridCase{"31 December 2060", 58806, 58806, 58773, 58814},
        GridCase{"day 58807 clamps down", 58807, 58806, 58773, 58814},
        GridCase{"far later clamps down", 100000, 58806, 58773, 58814},
        GridCase{"a fraction past the end clamps down", 58806.25, 58806, 58773, 58814},
        GridCase{"a fraction inside the range is kept", 367.75, 367.75, 365, 406},
        GridCase{"September 2024 starts on a Sunday", 45550, 45550, 45536, 45577},
        GridCase{"August 2020 starts on a Saturday", 44050, 44050, 44038, 44079},
        GridCase{"February 2015", 42050, 42050, 42036, 42077}));

// Ties the bare day numbers of the rows above to calendar dates, and MinDate and MaxDate to 367
// and 58806.
TEST(GridDates, TheDatesOfTheEdgeCasesAreTheNamedDays) {
    EXPECT_EQ(Day(1901, 1, 1), 367);
    EXPECT_EQ(Day(1900, 12, 30), 365);
    EXPECT_EQ(Day(1901, 2, 9), 406);
    EXPECT_EQ(Day(2060, 12, 31), 58806);
    EXPECT_EQ(Day(2060, 11, 28), 58773);
    EXPECT_EQ(Day(2061, 1, 8), 58814);
    EXPECT_EQ(Day(2024, 9, 15), 45550);
    EXPECT_EQ(Day(2024, 9, 1), 45536);
    EXPECT_EQ(Day(2020, 7, 26), 44038);
    EXPECT_EQ(Day(2020, 8, 31), 44074);
    EXPECT_EQ(MinDate, 367);
    EXPECT_EQ(MaxDate, 58806);
}

// The grid depends on the month alone: each day of August 2020, and a time late on its last day,
// give the same 42 days.
TEST(GridDates, AnyDayOfAMonthGivesTheSameGrid) {
    const CalDatesArray ref = GridDatesFor(Day(2020, 8, 1));
    for (int day = 1; day <= 31; ++day) EXPECT_EQ(GridDatesFor(Day(2020, 8, day)), ref) << day;
    EXPECT_EQ(GridDatesFor(Day(2020, 8, 31) + 0.9), ref);
}

// August 2020 starts in cell 6 and has 31 days, so it ends in cell 6 + 30 = 36 and September
// begins in cell 37.
TEST(GridDates, AugustTwentyTwentyEndsInCell36) {
    const CalDatesArray grid = GridDatesFor(Day(2020, 8, 15));
    EXPECT_EQ(grid[0], 44038);
    EXPECT_EQ(grid[6], Day(2020, 8, 1));
    EXPECT_EQ(grid[36], 44074);
    EXPECT_EQ(grid[37], Day(2020, 9, 1));
}

// February 2015 starts on a Sunday and has 28 days, so it fills cells 0 to 27 and cell 28 is 1
// March (28 - 27 = 1).
TEST(GridDates, FebruaryTwentyFifteenFillsCellsZeroTo27) {
    const CalDatesArray grid = GridDatesFor(Day(2015, 2, 10));
    for (int i = 0; i < 28; ++i) EXPECT_EQ(grid[i], Day(2015, 2, 1 + i)) << "cell " << i;
    for (int i = 28; i < 42; ++i) EXPECT_EQ(grid[i], Day(2015, 3, i - 27)) << "cell " << i;
}

// QDate numbers Monday 1 to Sunday 7, so dayOfWeek() % 7 puts Sunday in cell 0 and Saturday in
// cell 6; the latest a month can end is a 31-day month from cell 6, at cell 36, and no grid in the
// range leaves days 365 to 58814.
TEST(GridDates, EveryMonthOfTheSupportedRangeFitsCellsZeroTo36) {
    for (int y = 1901; y <= 2060; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const QDate first(y, m, 1);
            // The 15th (the 1st + 14) is passed, so the grid is found from a day other than the
            // first.
            const CalDatesArray grid = GridDatesFor(DateFromQDate(first) + 14);
            const int firstCell = static_cast<int>(DateFromQDate(first) - grid[0]);
            const int lastCell = firstCell + first.daysInMonth() - 1;
            ASSERT_EQ(DayOfWeek(grid[0]), 1) << y << "-" << m;
            ASSERT_GE(firstCell, 0) << y << "-" << m;
            ASSERT_LE(firstCell, 6) << y << "-" << m;
            ASSERT_EQ(firstCell, first.dayOfWeek() % 7) << y << "-" << m;  // Sunday in cell 0
            ASSERT_LE(lastCell, 36) << y << "-" << m;
            ASSERT_GE(grid[0], 365);
            ASSERT_LE(grid[41], 58814);
        }
    }
}
