/*
 * Converts between TDate day counts and QDate through one fixed epoch, and builds the year, month,
 * day and weekday readers on that conversion. Each reader goes through QDateFromDate, which first
 * truncates to a whole day, so a time of day never changes the date read. IncMonth keeps the time
 * part and moves only the whole day.
 */
#include "platform/core/DateUtils.h"

#include <cmath>

namespace plat {

namespace {
const QDate kEpoch(1899, 12, 30);
}

TDate DateFromQDate(const QDate& d) { return static_cast<TDate>(kEpoch.daysTo(d)); }

// Truncation toward zero drops any time of day before the days are added to the epoch.
QDate QDateFromDate(TDate d) { return kEpoch.addDays(static_cast<qint64>(std::trunc(d))); }

TDate Today() { return DateFromQDate(QDate::currentDate()); }

int CurrentYear() { return QDate::currentDate().year(); }

int YearOf(TDate d) { return QDateFromDate(d).year(); }

int MonthOf(TDate d) { return QDateFromDate(d).month(); }

int DayOf(TDate d) { return QDateFromDate(d).day(); }

// Qt's Sunday 7 gives 7 % 7 + 1 = 1, Monday 1 gives 2, and Saturday 6 gives 7.
int DayOfWeek(TDate d) { return QDateFromDate(d).dayOfWeek() % 7 + 1; }  // Qt: 1 = Monday .. 7 = Sunday

TDate StartOfTheMonth(TDate d) {
    const QDate q = QDateFromDate(d);
    return DateFromQDate(QDate(q.year(), q.month(), 1));
}

TDate IncMonth(TDate d, int months) {
    // The time part is split off, only the whole day goes through QDate, and the fraction is added
    // back afterwards.
    const TDate whole = Trunc(d);
    // QDate::addMonths keeps the day, or takes the last day of a shorter month.
    return DateFromQDate(QDateFromDate(whole).addMonths(months)) + (d - whole);
}

TDate Trunc(TDate d) { return std::trunc(d); }

}  // namespace plat
