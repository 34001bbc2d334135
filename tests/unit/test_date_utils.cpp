// Date values (days since 30 December 1899) and the calendar routines on them.
#include "platform/core/DateUtils.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDate>

using namespace plat;

namespace {
// Builds a TDate from calendar parts through DateFromQDate, the conversion that the Conversions
// rows check directly.
TDate Day(int y, int m, int d) { return DateFromQDate(QDate(y, m, d)); }
}  // namespace

// One row of the table: a day number with its calendar parts and day of week, checked in both
// directions.
struct ConversionCase {
    TDate value;
    int y, m, d;
    int dayOfWeek;  // 1 = Sunday .. 7 = Saturday
};

// Shown in the name of a failing case.
void PrintTo(const ConversionCase& c, std::ostream* os) { *os << "day " << c.value; }

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

// Each row goes from calendar to day number and back, then through each part accessor, so a
// failure shows which direction or part is wrong.
TEST_P(Conversions, BothWaysAndTheParts) {
    const ConversionCase& c = GetParam();
    EXPECT_EQ(DateFromQDate(QDate(c.y, c.m, c.d)), c.value);
    EXPECT_EQ(QDateFromDate(c.value), QDate(c.y, c.m, c.d));
    // Adding 0.999 checks that the time part is dropped rather than rounded, so a value late in
    // the day still gives its own date.
    EXPECT_EQ(QDateFromDate(c.value + 0.999), QDate(c.y, c.m, c.d));  // the whole day
    EXPECT_EQ(YearOf(c.value), c.y);
    EXPECT_EQ(MonthOf(c.value), c.m);
    EXPECT_EQ(DayOf(c.value), c.d);
    EXPECT_EQ(DayOfWeek(c.value), c.dayOfWeek);
}

// Day 0 is a Saturday (7) and day 365 a Sunday (1), so day 367, two days later, is a Tuesday (3);
// 367 and 58806 are also the ends of the grid's range, and the 2061 row lies beyond it.
INSTANTIATE_TEST_SUITE_P(Days, Conversions,
                         ::testing::Values(ConversionCase{0, 1899, 12, 30, 7},
                                           ConversionCase{365, 1900, 12, 30, 1},
                                           ConversionCase{367, 1901, 1, 1, 3},
                                           ConversionCase{40908, 2011, 12, 31, 7},
                                           ConversionCase{40914, 2012, 1, 6, 6},
                                           ConversionCase{40925, 2012, 1, 17, 3},
                                           ConversionCase{45536, 2024, 9, 1, 1},
                                           ConversionCase{45550, 2024, 9, 15, 1},
                                           ConversionCase{58806, 2060, 12, 31, 6},
                                           ConversionCase{58814, 2061, 1, 8, 7}));

// Day 45536 is a Sunday, so 45536 + i gives i % 7 + 1: i = 6 gives 7, and i = 7 wraps back to 1.
TEST(DateUtils, DayOfWeekRunsSundayOneToSaturdaySeven) {
    // 1 September 2024 is a Sunday.
    for (int i = 0; i < 21; ++i) EXPECT_EQ(DayOfWeek(45536 + i), i % 7 + 1) << i;
}

struct IncMonthCase {
    const char* what;
    QDate from;
    int months;
    QDate to;
};

// Shown in the name of a failing case.
void PrintTo(const IncMonthCase& c, std::ostream* os) { *os << c.what; }

class IncMonthOf : public ::testing::TestWithParam<IncMonthCase> {};

// The dates go through DateFromQDate and QDateFromDate around IncMonth, so each row can be written
// in calendar terms.
TEST_P(IncMonthOf, KeepsTheDayOrTakesTheLastDayOfAShorterMonth) {
    const IncMonthCase& c = GetParam();
    EXPECT_EQ(QDateFromDate(IncMonth(DateFromQDate(c.from), c.months)), c.to) << c.what;
}

// The rows cover both leap rules (1900, a century year, has no 29 February; 2000, divisible by
// 400, has one), steps across a year end, 12 months from 29 February, a zero step, and dates
// outside 367 to 58806, which IncMonth steps without clamping.
INSTANTIATE_TEST_SUITE_P(
    Steps, IncMonthOf,
    ::testing::Values(IncMonthCase{"31 Jan to Feb, leap year", QDate(2012, 1, 31), 1, QDate(2012, 2, 29)},
                      IncMonthCase{"31 Jan to Feb", QDate(2013, 1, 31), 1, QDate(2013, 2, 28)},
                      IncMonthCase{"back from 29 Feb", QDate(2012, 2, 29), -1, QDate(2012, 1, 29)},
                      IncMonthCase{"back from 28 Feb", QDate(2013, 2, 28), -1, QDate(2013, 1, 28)},
                      IncMonthCase{"31 Mar back, leap year", QDate(2012, 3, 31), -1, QDate(2012, 2, 29)},
                      IncMonthCase{"31 Mar back", QDate(2013, 3, 31), -1, QDate(2013, 2, 28)},
                      IncMonthCase{"1900 is no leap year", QDate(1900, 1, 31), 1, QDate(1900, 2, 28)},
                      IncMonthCase{"2000 is a leap year", QDate(2000, 3, 31), -1, QDate(2000, 2, 29)},
                      IncMonthCase{"31 Oct to Nov", QDate(2020, 10, 31), 1, QDate(2020, 11, 30)},
                      IncMonthCase{"across the year forward", QDate(2011, 12, 31), 2, QDate(2012, 2, 29)},
                      IncMonthCase{"across the year back", QDate(2012, 1, 15), -1, QDate(2011, 12, 15)},
                      IncMonthCase{"twelve months", QDate(2012, 2, 29), 12, QDate(2013, 2, 28)},
                      IncMonthCase{"no step", QDate(2024, 9, 15), 0, QDate(2024, 9, 15)},
                      IncMonthCase{"past the last supported day", QDate(2060, 12, 31), 1, QDate(2061, 1, 31)},
                      IncMonthCase{"before the first supported day", QDate(1901, 1, 1), -1, QDate(1900, 12, 1)}));

// The 0.25 and 0.5 fractions must come through the step unchanged; DOUBLE_EQ allows for rounding
// when a fraction is added to a large day number.
TEST(DateUtils, IncMonthKeepsTheTimeOfDay) {
    EXPECT_DOUBLE_EQ(IncMonth(Day(2012, 1, 31) + 0.25, 1), Day(2012, 2, 29) + 0.25);
    EXPECT_DOUBLE_EQ(IncMonth(Day(2012, 3, 15) + 0.5, -1), Day(2012, 2, 15) + 0.5);
}

// 45550 is the 15th, so its month starts at 45550 - 14 = 45536, and the .8 of 45550.8 is dropped,
// not carried into the result.
TEST(DateUtils, StartOfTheMonthIsAWholeDay) {
    EXPECT_EQ(StartOfTheMonth(45550), 45536);
    EXPECT_EQ(StartOfTheMonth(45550.8), 45536);
    EXPECT_EQ(StartOfTheMonth(45536), 45536);
    EXPECT_EQ(StartOfTheMonth(367), 367);
    EXPECT_EQ(StartOfTheMonth(58806), Day(2060, 12, 1));
    EXPECT_EQ(StartOfTheMonth(Day(2012, 2, 29)), Day(2012, 2, 1));
}

// Truncation, not floor: -0.5 goes to 0 where floor would give -1; -0.0 compares equal to 0.0, so
// that row passes with either sign of zero.
TEST(DateUtils, TruncGoesTowardZero) {
    EXPECT_EQ(Trunc(2.9), 2.0);
    EXPECT_EQ(Trunc(40925.999), 40925.0);
    EXPECT_EQ(Trunc(-0.5), 0.0);
    EXPECT_EQ(Trunc(-1.5), -1.0);
    EXPECT_EQ(Trunc(367.0), 367.0);
}

// Today must carry no time part; 40925 is 17 January 2012 in the conversion table.
TEST(DateUtils, TodayIsAWholeDayInTheSupportedEra) {
    const TDate today = Today();
    EXPECT_EQ(today, Trunc(today));
    EXPECT_GT(today, 40925);  // later than the start of the rotation
}
