// The duty rotation: day codes, day-off sub-assignments, paydays and the day-off table itself.
#include "calendar/core/Rotation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <vector>

using namespace plat;

namespace {

// The fourteen valid sub-assignments, platoon letter then number 1 to 7. The table tests use them
// as the full set of entries, and the X test uses them as the chosen assignment.
const QStringList kSubAssignments = {"A1", "A2", "A3", "A4", "A5", "A6", "A7",
                                     "B1", "B2", "B3", "B4", "B5", "B6", "B7"};

// Turns a calendar date into the day numbers the rotation functions take. The tests pin those
// numbers, for example 23 Dec 2011 as 40900 and 31 Dec 2011 as 40908.
TDate Day(int y, int m, int d) { return DateFromQDate(QDate(y, m, d)); }

// The platoon letter that the cycle gives for a day: "AABB" from 31 December 2011.
char PlatoonOn(TDate d) { return "AABB"[static_cast<long long>(d - PlatoonCycleOrigin) % 4]; }

// The day code as a plain character, so that a failure prints the letter.
char Code(TDate d, const QString& chosen) {
    // DayCode gives a QChar. Any code outside ASCII becomes '?', so a failing EXPECT_EQ prints a
    // readable character and never a raw byte.
    const QChar c = DayCode(d, chosen);
    return c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Named days of the rotation.

struct RotationCase {
    // Label printed by PrintTo when a case fails.
    const char* what;
    // May carry a fraction of a day. The fractional cases expect it to count as the whole day it
    // falls in.
    TDate day;
    // The sub-assignment the user picked. "RDO" stands for no pick and never matches a table
    // entry.
    const char* chosen;
    char code;
    // Expected RDOAssignment text. It is empty for any day before RotationStart.
    const char* assignment;
    bool payday;
};

// Shown in the name of a failing case.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.what; }

// Holds no state; each test reads its whole case from GetParam.
class RotationDays : public ::testing::TestWithParam<RotationCase> {};

// Code, assignment and payday are checked on the same day, so one case ties all three functions to
// one date.
TEST_P(RotationDays, CodeAssignmentAndPayday) {
    const RotationCase& c = GetParam();
    EXPECT_EQ(Code(c.day, QString::fromLatin1(c.chosen)), c.code) << c.what;
    EXPECT_EQ(RDOAssignment(c.day), QString::fromLatin1(c.assignment)) << c.what;
    EXPECT_EQ(IsPayday(c.day), c.payday) << c.what;
}

// Worked example: 40925 is RotationStart, index 0, whose entry is A1. Choosing A1 gives 'X'.
// Choosing B1 gives the platoon letter "AABB"[(40925-40908)%4] = "AABB"[1] = 'A'. 40928 is a
// payday because (40928-40914)%14 = 0. 58806 sits at (58806-40925)%196 = 45, which is B6, and
// (58806-40914)/14 = 1278 exactly, so it is also a payday.
INSTANTIATE_TEST_SUITE_P(
    NamedDays, RotationDays,
    ::testing::Values(
        RotationCase{"cycle origin 31 Dec 2011", 40908, "A1", 'Z', "", false},
        RotationCase{"payday origin 6 Jan 2012", 40914, "A1", 'Z', "", false},
        RotationCase{"16 Jan 2012, last day before the rotation", 40924, "A1", 'Z', "", false},
        RotationCase{"17 Jan 2012, index 0, own day off", 40925, "A1", 'X', "A1", false},
        RotationCase{"17 Jan 2012 with B1", 40925, "B1", 'A', "A1", false},
        RotationCase{"17 Jan 2012 with RDO", 40925, "RDO", 'A', "A1", false},
        RotationCase{"18 Jan 2012 with A1", 40926, "A1", 'B', "B1", false},
        RotationCase{"18 Jan 2012 with B1", 40926, "B1", 'X', "B1", false},
        RotationCase{"20 Jan 2012, first payday", 40928, "A1", 'A', "A2", true},
        RotationCase{"20 Jan 2012 with A2", 40928, "A2", 'X', "A2", true},
        RotationCase{"3 Feb 2012, second payday", 40942, "A1", 'B', "B1", true},
        RotationCase{"27 Jan 2012, Friday between paydays", 40935, "A1", 'B', "B6", false},
        RotationCase{"30 Jul 2012, index 195", 40925 + 195, "A1", 'A', "A7", false},
        RotationCase{"31 Jul 2012, index 0 again", 40925 + 196, "A1", 'X', "A1", false},
        RotationCase{"31 Jul 2012 with RDO", 40925 + 196, "RDO", 'A', "A1", false},
        RotationCase{"23 Dec 2011, 14 days before the payday origin", 40900, "A1", 'Z', "", false},
        RotationCase{"31 Dec 2060, last supported day", 58806, "A1", 'B', "B6", true},
        RotationCase{"31 Dec 2060 with B6", 58806, "B6", 'X', "B6", true},
        RotationCase{"8 Jan 2061, last grid day", 58814, "A1", 'B', "B3", false},
        RotationCase{"30 Dec 1900, first grid day", 365, "A1", 'Z', "", false},
        RotationCase{"day 0", 0, "A1", 'Z', "", false},
        RotationCase{"afternoon of 17 Jan 2012 (whole day counts)", 40925.75, "A1", 'X', "A1", false},
        RotationCase{"late on 16 Jan 2012", 40924.99, "A1", 'Z', "", false},
        RotationCase{"evening of the first payday", 40928.9, "B1", 'A', "A2", true}));

// Pins the three epoch constants and the serial numbers used as literals in the named cases, so a
// shifted day count fails here first.
TEST(Rotation, DateValuesOfTheEpochs) {
    EXPECT_EQ(PlatoonCycleOrigin, Day(2011, 12, 31));
    EXPECT_EQ(PaydayOrigin, Day(2012, 1, 6));
    EXPECT_EQ(RotationStart, Day(2012, 1, 17));
    EXPECT_EQ(Day(2011, 12, 23), 40900);
    EXPECT_EQ(Day(2012, 7, 30), RotationStart + 195);
    EXPECT_EQ(Day(2060, 12, 31), 58806);
    EXPECT_EQ(Day(2061, 1, 8), 58814);
}

// 58806-40925 = 17881 = 91·196 + 45, and 58814-40925 = 17889 = 91·196 + 53.
TEST(Rotation, LastSupportedDaysSitAtTheirTableIndexes) {
    EXPECT_EQ(static_cast<int>(58806 - RotationStart) % 196, 45);
    EXPECT_EQ(static_cast<int>(58814 - RotationStart) % 196, 53);
    EXPECT_EQ(RDOTable[45], "B6");
    EXPECT_EQ(RDOTable[53], "B3");
}

// PlatoonOn is also checked before the start, where DayCode says 'Z'. This confirms the helper's
// letters line up with the days the rotation does cover.
TEST(Rotation, PlatoonsAlternateInTwoDayStretchesAroundTheStart) {
    // 16 and 17 January A, 18 and 19 B, 20 and 21 A, 22 and 23 B (with no own day off chosen).
    const char expected[] = "ABBAABBAA";  // 13 .. 21 January 2012
    // 13 January is 40921, offset 13 from the cycle origin. 13 % 4 = 1 gives 'A', which is
    // expected[0].
    for (int i = 0; i < 9; ++i) {
        const TDate d = Day(2012, 1, 13 + i);
        const char code = Code(d, QStringLiteral("RDO"));
        if (d < RotationStart)
            EXPECT_EQ(code, 'Z') << "January " << 13 + i;
        else
            EXPECT_EQ(code, expected[i]) << "January " << 13 + i;
        EXPECT_EQ(PlatoonOn(d), expected[i]) << "January " << 13 + i;
    }
}

// ---------------------------------------------------------------------------------------------
// The day code against the chosen assignment over whole cycles.

TEST(Rotation, XExactlyWhenTheDayOffIsTheChosenOneElseThePlatoonLetter) {
    // Runs two full 196-day cycles per choice, so a day off that repeats wrongly across the cycle
    // boundary would also show.
    for (const QString& chosen : kSubAssignments) {
        int xDays = 0;
        for (TDate d = RotationStart; d < RotationStart + 2 * 196; ++d) {
            const char code = Code(d, chosen);
            if (RDOAssignment(d) == chosen) {
                EXPECT_EQ(code, 'X') << qPrintable(chosen) << " day " << d;
                ++xDays;
            } else {
                EXPECT_EQ(code, PlatoonOn(d)) << qPrintable(chosen) << " day " << d;
            }
        }
        // Two cycles with fourteen days off each make 28 X days.
        EXPECT_EQ(xDays, 28) << qPrintable(chosen);  // 14 days off in each 196-day cycle
    }
}

TEST(Rotation, NoSubAssignmentOrOtherTextNeverGivesX) {
    // Matching is exact text: lower case, surrounding spaces, a number past 7 and a bare letter
    // all fail to match.
    const QStringList neverMatching = {"RDO", "", "a1", "b7", "A1 ", " A1", "A8", "A", "Z"};
    for (const QString& chosen : neverMatching) {
        // Twenty days on each side of the first cycle cover both the 'Z' edge and the first wrap
        // back to index 0.
        for (TDate d = RotationStart - 20; d < RotationStart + 196 + 20; ++d) {
            const char code = Code(d, chosen);
            if (d < RotationStart)
                EXPECT_EQ(code, 'Z') << "day " << d;
            else
                EXPECT_EQ(code, PlatoonOn(d)) << '"' << qPrintable(chosen) << "\" day " << d;
        }
    }
    // The day-off texts themselves do not depend on the chosen assignment at all.
    EXPECT_EQ(RDOAssignment(40925), "A1");
}

// Cycle 1000 puts the day 196000 days past the start. The expected entry is still the one at the
// same index.
TEST(Rotation, DayOffTableRepeatsEvery196DaysFarIntoTheFuture) {
    for (int i = 0; i < 196; ++i) {
        for (int cycle : {1, 5, 37, 1000}) {
            const TDate d = RotationStart + i + 196.0 * cycle;
            EXPECT_EQ(RDOAssignment(d), RDOTable[i]) << "index " << i << " cycle " << cycle;
        }
    }
}

TEST(Rotation, NothingBeforeTheRotationStart) {
    // Includes fractional 40924.5, which truncates to the day before the start, and negative day
    // numbers.
    for (TDate d : {-100000.0, -1.0, 0.0, 365.0, 367.0, 40000.0, 40924.0, 40924.5}) {
        EXPECT_EQ(Code(d, QStringLiteral("A1")), 'Z') << d;
        EXPECT_TRUE(RDOAssignment(d).isEmpty()) << d;
        EXPECT_FALSE(IsPayday(d)) << d;
    }
}

// Dates no part of the program produces: not a number, infinite, or past 2^53, where a double no
// longer holds every whole day. Each gives what a date before the rotation gives, for every
// chosen assignment, instead of an index outside the table.
TEST(Rotation, DatesBeyondTheDayArithmeticCountAsBeforeTheRotation) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Up to 2^53 a double holds every whole number. Past it, doubles lie two apart, so 2^53 + 2 is
    // the first day after the last countable one.
    const double twoTo53 = 9007199254740992.0;
    const struct {
        const char* what;
        TDate day;
    } cases[] = {
        {"NaN", nan},
        {"negative NaN", -nan},
        {"+infinity", inf},
        {"-infinity", -inf},
        {"largest double", std::numeric_limits<double>::max()},
        {"lowest double", std::numeric_limits<double>::lowest()},
        {"1e300", 1e300},
        {"2^64", 18446744073709551616.0},
        {"2^63, the first value a 64-bit integer cannot hold", 9223372036854775808.0},
        {"-2^63", -9223372036854775808.0},
        {"1e19", 1e19},
        {"2^53 + 2, the first day past the countable ones", twoTo53 + 2},
    };
    // Each impossible value is tried with the no-pick text, two real sub-assignments and the empty
    // string. None may produce 'X' or a platoon letter.
    for (const auto& c : cases) {
        for (const char* chosen : {"RDO", "A1", "B7", ""}) {
            EXPECT_EQ(Code(c.day, QString::fromLatin1(chosen)), 'Z') << c.what << ", chosen " << chosen;
        }
        EXPECT_EQ(RDOAssignment(c.day), QString()) << c.what;
        EXPECT_FALSE(IsPayday(c.day)) << c.what;
    }
    // The last countable day still has its place in the cycles.
    const long long last = 9007199254740992LL;
    // The expected entry is computed with 64-bit integers, independent of the double arithmetic
    // inside the functions under test.
    const QString off = RDOTable[size_t((last - 40925) % 196)];
    EXPECT_EQ(RDOAssignment(twoTo53), off);
    EXPECT_EQ(Code(twoTo53, off), 'X');
    EXPECT_EQ(Code(twoTo53, QStringLiteral("RDO")), "AABB"[(last - 40908) % 4]);
    EXPECT_EQ(IsPayday(twoTo53), (last - 40914) % 14 == 0);
    // 14·6e14 = 8.4e15 is still below 2^53, so this exact payday lies far out but within the
    // countable range.
    EXPECT_EQ(IsPayday(40914.0 + 14.0 * 600000000000000.0), true);
}

// ---------------------------------------------------------------------------------------------
// Paydays.

TEST(Rotation, PaydaysAreEverySecondFridayFromTheTwentiethOfJanuary2012) {
    // 6 Jan 2012 is the payday origin but lies before the rotation start, so the first payday
    // found is 20 Jan. The origin itself is excluded.
    std::vector<TDate> paydays;
    for (TDate d = Day(2011, 11, 1); d <= Day(2012, 3, 31); ++d)
        if (IsPayday(d)) paydays.push_back(d);
    const std::vector<TDate> expected = {Day(2012, 1, 20), Day(2012, 2, 3), Day(2012, 2, 17),
                                         Day(2012, 3, 2),  Day(2012, 3, 16), Day(2012, 3, 30)};
    EXPECT_EQ(paydays, expected);

    // 2013 is a whole year of fortnights. Each payday found must be a Friday, skip the next Friday
    // and hit the one after.
    int count = 0;
    for (TDate d = Day(2013, 1, 1); d <= Day(2013, 12, 31); ++d) {
        if (!IsPayday(d)) continue;
        ++count;
        // DayOfWeek gives 6 for Friday; RotationStart, a Tuesday, gives 3.
        EXPECT_EQ(DayOfWeek(d), 6) << "payday " << d << " is not a Friday";
        EXPECT_FALSE(IsPayday(d + 7)) << d;
        EXPECT_TRUE(IsPayday(d + 14)) << d;
    }
    // 365 days hold 26 fortnightly Fridays.
    EXPECT_EQ(count, 26);
}

TEST(Rotation, FridaysBeforeThePaydayOriginAreNoPaydays) {
    // 40914 itself, the payday origin, and fortnights before it all lie before the rotation start.
    for (TDate d : {40914.0 - 14, 40914.0 - 28, 40914.0 - 14 * 100, 40914.0})
        EXPECT_FALSE(IsPayday(d)) << d;
    EXPECT_TRUE(IsPayday(40914 + 14 * 1000));
}

// ---------------------------------------------------------------------------------------------
// The day-off table.

TEST(RotationTable, EntriesAreTheFourteenSubAssignments) {
    for (int i = 0; i < 196; ++i) EXPECT_TRUE(kSubAssignments.contains(RDOTable[i])) << "index " << i;
}

// A map size of 14 means no text outside the fourteen sub-assignments appears. Fourteen
// occurrences each fill all 196 entries.
TEST(RotationTable, EachSubAssignmentOccursExactly14Times) {
    std::map<QString, int> counts;
    for (const QString& s : RDOTable) ++counts[s];
    EXPECT_EQ(counts.size(), 14u);
    for (const QString& s : kSubAssignments) EXPECT_EQ(counts[s], 14) << qPrintable(s);
}

TEST(RotationTable, EveryEntryBelongsToThePlatoonOnDuty) {
    for (int i = 0; i < 196; ++i) {
        // RotationStart is 17 days past the cycle origin, so index i sits at cycle position
        // (17+i)%4. Positions 0 and 1 are 'A', so index 0 is 'A', 1 and 2 are 'B', and 3 is 'A'.
        const char expected = (i % 4 == 0 || i % 4 == 3) ? 'A' : 'B';
        EXPECT_EQ(RDOTable[i].at(0), QLatin1Char(expected)) << "index " << i;
        EXPECT_EQ(Code(RotationStart + i, QStringLiteral("RDO")), expected) << "index " << i;
    }
}

TEST(RotationTable, EachSubAssignmentHasSevenFirstAndSevenSecondDaysOfItsStretches) {
    std::map<QString, int> firstDays, secondDays;
    for (int i = 0; i < 196; ++i) {
        // A stretch starts where the platoon cycle is at position 1 or 3 ("AABB").
        const bool first = static_cast<int>(RotationStart + i - PlatoonCycleOrigin) % 2 == 0;
        ++(first ? firstDays : secondDays)[RDOTable[i]];
    }
    for (const QString& s : kSubAssignments) {
        EXPECT_EQ(firstDays[s], 7) << qPrintable(s);
        EXPECT_EQ(secondDays[s], 7) << qPrintable(s);
    }
}

// The table is read as 28 weeks of seven days, each starting on a Tuesday.
TEST(RotationTable, LongWeekendsInEverySecondWeekAndNoDoublesInTheOthers) {
    // Columns of a row: 0 Tue, 1 Wed, 2 Thu, 3 Fri, 4 Sat, 5 Sun, 6 Mon.
    std::set<QString> weekends, fridayMondays;
    for (int row = 0; row < 28; ++row) {
        const int start = row * 7;
        EXPECT_EQ(DayOfWeek(RotationStart + start), 3) << "row " << row << " does not start on a Tuesday";
        // Odd rows hold the long weekends. Sunday repeats Saturday's entry and Monday repeats
        // Friday's. The two entries share a number but not a platoon, so two entries repeat and
        // the week has five distinct ones.
        if (row % 2 == 1) {
            const QString& sat = RDOTable[start + 4];
            const QString& fri = RDOTable[start + 3];
            EXPECT_EQ(RDOTable[start + 5], sat) << "row " << row << ": Saturday and Sunday";
            EXPECT_EQ(RDOTable[start + 6], fri) << "row " << row << ": Friday and Monday";
            EXPECT_NE(sat.at(0), fri.at(0)) << "row " << row << ": other platoon";
            EXPECT_EQ(sat.at(1), fri.at(1)) << "row " << row << ": same number";
            weekends.insert(sat);
            fridayMondays.insert(fri);
            // The other three days of the week belong to three more sub-assignments.
            const std::set<QString> week(RDOTable.begin() + start, RDOTable.begin() + start + 7);
            EXPECT_EQ(week.size(), 5u) << "row " << row;
        } else {
            const std::set<QString> week(RDOTable.begin() + start, RDOTable.begin() + start + 7);
            EXPECT_EQ(week.size(), 7u) << "row " << row << " has a sub-assignment twice";
        }
    }
    // Fourteen odd rows, each with a different Saturday and a different Friday entry, so every
    // sub-assignment has one long weekend of each kind.
    EXPECT_EQ(weekends.size(), 14u);
    EXPECT_EQ(fridayMondays.size(), 14u);
}

TEST(RotationTable, DaysOffOfEachSubAssignmentLie16DaysApartBarOneStepOf1AndOneOf3) {
    for (const QString& s : kSubAssignments) {
        std::vector<int> at;
        for (int i = 0; i < 196; ++i)
            if (RDOTable[i] == s) at.push_back(i);
        ASSERT_EQ(at.size(), 14u) << qPrintable(s);
        std::multiset<int> steps;
        for (size_t k = 0; k < at.size(); ++k) {
            // The last day off is paired with the first one plus 196, so the steps wrap around the
            // table.
            const int next = k + 1 < at.size() ? at[k + 1] : at[0] + 196;  // across the end of the table
            steps.insert(next - at[k]);
        }
        // Twelve steps of 16 plus one of 1 and one of 3 make 196, one full cycle.
        EXPECT_EQ(steps.count(16), 12u) << qPrintable(s);
        EXPECT_EQ(steps.count(1), 1u) << qPrintable(s);
        EXPECT_EQ(steps.count(3), 1u) << qPrintable(s);
    }
}

// Each row's week as a calendar date, with its seven entries in order: a shifted or swapped row
// shows up here even where the counting properties still hold.
struct TableRow {
    QDate tuesday;
    // Expected RDOAssignment texts from Tuesday to Monday.
    const char* entries[7];
};

TEST(RotationTable, RowsMatchTheirWeeksOfTheFirstCycle) {
    // The Tuesdays fall at indexes 0, 7, 42, 77, 119, 161 and 189. These mix even rows with seven
    // distinct entries and odd rows with long weekends.
    const TableRow rows[] = {
        {QDate(2012, 1, 17), {"A1", "B1", "B2", "A2", "A3", "B3", "B4"}},
        {QDate(2012, 1, 24), {"A4", "A5", "B5", "B6", "A6", "A6", "B6"}},
        {QDate(2012, 2, 28), {"B5", "A5", "A6", "B6", "B7", "A7", "A1"}},
        {QDate(2012, 4, 3), {"B6", "B7", "A7", "A1", "B1", "B1", "A1"}},
        {QDate(2012, 5, 15), {"A3", "A4", "B4", "B5", "A5", "A5", "B5"}},
        {QDate(2012, 6, 26), {"B7", "B1", "A1", "A2", "B2", "B2", "A2"}},
        {QDate(2012, 7, 24), {"B5", "B6", "A6", "A7", "B7", "B7", "A7"}},
    };
    // Goes through RDOAssignment on real dates rather than through RDOTable, so the date-to-index
    // step is tested as well.
    for (const TableRow& row : rows) {
        const TDate tuesday = DateFromQDate(row.tuesday);
        ASSERT_EQ(DayOfWeek(tuesday), 3);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(RDOAssignment(tuesday + k), QString::fromLatin1(row.entries[k]))
                << qPrintable(row.tuesday.toString(Qt::ISODate)) << " + " << k;
    }
    // The second row starts at index 7 with A4.
    EXPECT_EQ(DateFromQDate(QDate(2012, 1, 24)) - RotationStart, 7);
    // Confirms that the second row, starting 24 January, is read from index 7.
    EXPECT_EQ(RDOTable[7], "A4");
}
