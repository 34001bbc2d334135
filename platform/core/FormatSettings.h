#pragma once
// The current locale's date formats and names, captured once.
#include "platform/core/DateUtils.h"
#include <QLocale>
#include <QString>
#include <array>

namespace plat {

struct TFormatSettings {
    QLocale Locale{QLocale::c()};
    QString ShortDateFormat;                 // the locale's short date pattern
    std::array<QString, 13> LongMonthNames;  // index 1 = January .. 12; standalone names where the locale has them
    std::array<QString, 13> ShortMonthNames;
    std::array<QString, 8> ShortDayNames;    // index 1 = Sunday .. 7 = Saturday

    // The formats of the user's current locale (QLocale::system()).
    static TFormatSettings Create();
    // The formats of a given locale.
    static TFormatSettings Create(const QLocale& locale);
};

// d written by the pattern with the names of the given formats.
QString FormatDateTime(const QString& pattern, TDate d, const TFormatSettings& fmt);

}  // namespace plat
