#pragma once
// Date values: days since 30 December 1899 held in a double (whole days in practice).
#include <QDate>

namespace plat {

using TDate = double;

TDate DateFromQDate(const QDate& d);
QDate QDateFromDate(TDate d);          // the whole day of d
TDate Today();                         // the local date, whole day
int CurrentYear();
int YearOf(TDate d);
int MonthOf(TDate d);                  // 1..12
int DayOf(TDate d);                    // 1..31
int DayOfWeek(TDate d);                // 1 = Sunday .. 7 = Saturday
TDate StartOfTheMonth(TDate d);        // whole day
TDate IncMonth(TDate d, int months);   // day kept, or the last day of a shorter month; time kept
TDate Trunc(TDate d);                  // whole days, toward zero

}  // namespace plat
