/*
 * Captures a locale's short date pattern and its standalone month and day names in arrays indexed
 * from 1, with the days reordered to start on Sunday. FormatDateTime then formats dates with the
 * captured locale. The Create overload without arguments uses the system locale.
 */
#include "platform/core/FormatSettings.h"

namespace plat {

TFormatSettings TFormatSettings::Create() { return Create(QLocale::system()); }

TFormatSettings TFormatSettings::Create(const QLocale& locale) {
    TFormatSettings fmt;
    fmt.Locale = locale;
    fmt.ShortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    for (int m = 1; m <= 12; ++m) {
        // Index 0 of both month arrays is left empty.
        fmt.LongMonthNames[m] = locale.standaloneMonthName(m, QLocale::LongFormat);
        fmt.ShortMonthNames[m] = locale.standaloneMonthName(m, QLocale::ShortFormat);
    }
    // Ours: 1 = Sunday .. 7 = Saturday. Qt's: 1 = Monday .. 7 = Sunday.
    for (int i = 1; i <= 7; ++i) {
        // Our 1 (Sunday) maps to Qt's 7, and 2..7 map to Qt's 1..6; for example, our 2 (Monday)
        // maps to Qt's 1.
        const int qtDay = i == 1 ? 7 : i - 1;
        fmt.ShortDayNames[i] = locale.standaloneDayName(qtDay, QLocale::ShortFormat);
    }
    return fmt;
}

QString FormatDateTime(const QString& pattern, TDate d, const TFormatSettings& fmt) {
    return fmt.Locale.toString(QDateFromDate(d), pattern);
}

}  // namespace plat
