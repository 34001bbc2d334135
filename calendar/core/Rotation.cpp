#include "calendar/core/Rotation.h"

#include <cmath>
#include <cstdint>

using namespace plat;

// One row per week, Tuesday to Monday; index 0 is Tuesday 17 January 2012 and the table
// repeats every 196 days (28 whole weeks). The dates name the week in the first cycle.
const std::array<QString, 196> RDOTable = {
    // clang-format off
    /*   0 */ "A1", "B1", "B2", "A2", "A3", "B3", "B4",  // week from 17 January 2012
    /*   7 */ "A4", "A5", "B5", "B6", "A6", "A6", "B6",  // week from 24 January 2012
    /*  14 */ "B7", "A7", "A1", "B1", "B2", "A2", "A3",  // week from 31 January 2012
    /*  21 */ "B3", "B4", "A4", "A5", "B5", "B5", "A5",  // week from 7 February 2012
    /*  28 */ "A6", "B6", "B7", "A7", "A1", "B1", "B2",  // week from 14 February 2012
    /*  35 */ "A2", "A3", "B3", "B4", "A4", "A4", "B4",  // week from 21 February 2012
    /*  42 */ "B5", "A5", "A6", "B6", "B7", "A7", "A1",  // week from 28 February 2012
    /*  49 */ "B1", "B2", "A2", "A3", "B3", "B3", "A3",  // week from 6 March 2012
    /*  56 */ "A4", "B4", "B5", "A5", "A6", "B6", "B7",  // week from 13 March 2012
    /*  63 */ "A7", "A1", "B1", "B2", "A2", "A2", "B2",  // week from 20 March 2012
    /*  70 */ "B3", "A3", "A4", "B4", "B5", "A5", "A6",  // week from 27 March 2012
    /*  77 */ "B6", "B7", "A7", "A1", "B1", "B1", "A1",  // week from 3 April 2012
    /*  84 */ "A2", "B2", "B3", "A3", "A4", "B4", "B5",  // week from 10 April 2012
    /*  91 */ "A5", "A6", "B6", "B7", "A7", "A7", "B7",  // week from 17 April 2012
    /*  98 */ "B1", "A1", "A2", "B2", "B3", "A3", "A4",  // week from 24 April 2012
    /* 105 */ "B4", "B5", "A5", "A6", "B6", "B6", "A6",  // week from 1 May 2012
    /* 112 */ "A7", "B7", "B1", "A1", "A2", "B2", "B3",  // week from 8 May 2012
    /* 119 */ "A3", "A4", "B4", "B5", "A5", "A5", "B5",  // week from 15 May 2012
    /* 126 */ "B6", "A6", "A7", "B7", "B1", "A1", "A2",  // week from 22 May 2012
    /* 133 */ "B2", "B3", "A3", "A4", "B4", "B4", "A4",  // week from 29 May 2012
    /* 140 */ "A5", "B5", "B6", "A6", "A7", "B7", "B1",  // week from 5 June 2012
    /* 147 */ "A1", "A2", "B2", "B3", "A3", "A3", "B3",  // week from 12 June 2012
    /* 154 */ "B4", "A4", "A5", "B5", "B6", "A6", "A7",  // week from 19 June 2012
    /* 161 */ "B7", "B1", "A1", "A2", "B2", "B2", "A2",  // week from 26 June 2012
    /* 168 */ "A3", "B3", "B4", "A4", "A5", "B5", "B6",  // week from 3 July 2012
    /* 175 */ "A6", "A7", "B7", "B1", "A1", "A1", "B1",  // week from 10 July 2012
    /* 182 */ "B2", "A2", "A3", "B3", "B4", "A4", "A5",  // week from 17 July 2012
    /* 189 */ "B5", "B6", "A6", "A7", "B7", "B7", "A7",  // week from 24 July 2012
    // clang-format on
};

namespace {

// Beyond 2^53 a double no longer holds every whole day, so the day arithmetic has no
// meaning there; such dates (and infinities) are treated as lying before the rotation.
constexpr TDate kLastCountableDay = 9007199254740992.0;  // 2^53

// The whole-day difference d - origin, truncated toward zero. d is finite and at most 2^53.
int64_t WholeDaysSince(TDate d, TDate origin) { return static_cast<int64_t>(std::trunc(d - origin)); }

// True when d lies after 'from' (on it too when 'inclusive') and within the countable days;
// false for NaN and the infinities.
bool Countable(TDate d, TDate from, bool inclusive) {
    if (!(d <= kLastCountableDay)) return false;
    return inclusive ? d >= from : d > from;
}

// The platoon on duty, by the whole days since PlatoonCycleOrigin, modulo 4.
constexpr char kPlatoonCycle[] = "AABB";

}  // namespace

QChar DayCode(TDate d, const QString& chosenAssignment) {
    if (!Countable(d, RotationStart, true)) return QLatin1Char('Z');
    // Exact comparison: "RDO" and an empty text equal no entry of the table.
    if (RDOTable[size_t(WholeDaysSince(d, RotationStart) % 196)] == chosenAssignment) return QLatin1Char('X');
    return QLatin1Char(kPlatoonCycle[WholeDaysSince(d, PlatoonCycleOrigin) % 4]);
}

QString RDOAssignment(TDate d) {
    if (!Countable(d, RotationStart, true)) return QString();
    return RDOTable[size_t(WholeDaysSince(d, RotationStart) % 196)];
}

bool IsPayday(TDate d) {
    if (!Countable(d, PaydayOrigin, false)) return false;
    return WholeDaysSince(d, PaydayOrigin) % 14 == 0;
}
