// The locale's names and short date format, captured into TFormatSettings.
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDate>

using namespace plat;

namespace {

// Expected names for one locale; the day array is read by weekday number with index 0 unused, and
// the month arrays through kMonthIndex.
struct LocaleNames {
    const char* locale;
    const char* days[8];          // index 1 = Sunday .. 7 = Saturday
    const char* longMonths[4];    // January, February, March, December
    const char* shortMonths[4];
    const char* shortDate;        // 15 September 2024 by the short format
};

// Shown in the name of a failing case.
void PrintTo(const LocaleNames& c, std::ostream* os) { *os << c.locale; }

// Short day names and month names as the locale data gives them, in the standalone form
// (de: "So", not the abbreviation "So."; pl: nominative "styczeń", not "stycznia").
const LocaleNames kLocales[] = {
    {"en_US", {"", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
     {"January", "February", "March", "December"}, {"Jan", "Feb", "Mar", "Dec"}, "9/15/24"},
    {"de_DE", {"", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
     {"Januar", "Februar", "M\u00e4rz", "Dezember"}, {"Jan", "Feb", "M\u00e4r", "Dez"}, "15.09.24"},
    {"fr_FR", {"", "dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
     {"janvier", "f\u00e9vrier", "mars", "d\u00e9cembre"}, {"janv.", "f\u00e9vr.", "mars", "d\u00e9c."}, "15/09/2024"},
    {"pl_PL", {"", "niedz.", "pon.", "wt.", "\u015br.", "czw.", "pt.", "sob."},
     {"stycze\u0144", "luty", "marzec", "grudzie\u0144"}, {"sty", "lut", "mar", "gru"}, "15.09.2024"},
};

// Maps the four positions of longMonths and shortMonths to month numbers, so position 3 is checked
// against LongMonthNames[12].
const int kMonthIndex[4] = {1, 2, 3, 12};

}  // namespace

// Builds one TFormatSettings for the row's locale before each test of the suite.
class FormatSettingsByLocale : public ::testing::TestWithParam<LocaleNames> {
protected:
    void SetUp() override {
        const QLocale locale(QString::fromLatin1(GetParam().locale));
        // Guard against a silent fallback to another locale.
        ASSERT_EQ(locale.name(), QString::fromLatin1(GetParam().locale));
        // Create runs only after the name check, so a locale that fell back to another never
        // reaches the name comparisons.
        fmt = TFormatSettings::Create(locale);
    }
    TFormatSettings fmt;
};

// Index i of ShortDayNames is the weekday number that DayOfWeek gives (1 = Sunday), and index 0
// must stay empty so the array can be indexed by that number directly.
TEST_P(FormatSettingsByLocale, ShortDayNamesRunFromSundayToSaturday) {
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(fmt.ShortDayNames[i], QString::fromUtf8(GetParam().days[i])) << GetParam().locale << " index " << i;
    EXPECT_TRUE(fmt.ShortDayNames[0].isEmpty());
}

// Only four months per locale are compared by text; all twelve are then checked to be non-empty,
// with index 0 empty as for the days.
TEST_P(FormatSettingsByLocale, MonthNamesStartWithJanuaryAtIndexOne) {
    for (int k = 0; k < 4; ++k) {
        const int m = kMonthIndex[k];
        EXPECT_EQ(fmt.LongMonthNames[m], QString::fromUtf8(GetParam().longMonths[k])) << GetParam().locale << " " << m;
        EXPECT_EQ(fmt.ShortMonthNames[m], QString::fromUtf8(GetParam().shortMonths[k])) << GetParam().locale << " " << m;
    }
    for (int m = 1; m <= 12; ++m) {
        EXPECT_FALSE(fmt.LongMonthNames[m].isEmpty()) << m;
        EXPECT_FALSE(fmt.ShortMonthNames[m].isEmpty()) << m;
    }
    EXPECT_TRUE(fmt.LongMonthNames[0].isEmpty());
    EXPECT_TRUE(fmt.ShortMonthNames[0].isEmpty());
}

// Day 45550 is 15 September 2024; 45550.99 lies late in that same day and must give the same text.
TEST_P(FormatSettingsByLocale, ShortDateWrittenAsTheLocaleWritesIt) {
    EXPECT_EQ(FormatDateTime(fmt.ShortDateFormat, 45550, fmt), QString::fromUtf8(GetParam().shortDate));
    // A time part does not move the date.
    EXPECT_EQ(FormatDateTime(fmt.ShortDateFormat, 45550.99, fmt), QString::fromUtf8(GetParam().shortDate));
}

// The name generator makes each test name end in the locale code, such as en_US, instead of a
// running number.
INSTANTIATE_TEST_SUITE_P(Locales, FormatSettingsByLocale, ::testing::ValuesIn(kLocales),
                         [](const ::testing::TestParamInfo<LocaleNames>& info) {
                             return std::string(info.param.locale);
                         });

// de_DE begins its week on Monday, yet index 1 must still hold Sunday's name, so the array does
// not follow the locale's first day of week.
TEST(FormatSettings, SundayFirstWhateverDayTheLocaleStartsItsWeekOn) {
    const QLocale de(QStringLiteral("de_DE"));
    ASSERT_EQ(de.firstDayOfWeek(), Qt::Monday);  // the case that matters
    const TFormatSettings fmt = TFormatSettings::Create(de);
    EXPECT_EQ(fmt.ShortDayNames[1], "So");
    EXPECT_EQ(fmt.ShortDayNames[2], "Mo");
    EXPECT_EQ(fmt.ShortDayNames[7], "Sa");
}

// The pattern "dd.MM.yy" gives two-digit years; a pattern with MMMM takes the month name from fmt,
// and 367 and 58806 are the first and last days of the grid's range.
TEST(FormatSettings, GermanShortDateFormatAndNamesInPatterns) {
    const TFormatSettings fmt = TFormatSettings::Create(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(fmt.ShortDateFormat, "dd.MM.yy");
    EXPECT_EQ(FormatDateTime(fmt.ShortDateFormat, 45550, fmt), "15.09.24");
    // The names in a pattern come from the captured locale.
    EXPECT_EQ(FormatDateTime(QStringLiteral("d MMMM yyyy"), DateFromQDate(QDate(2012, 3, 20)), fmt),
              "20 M\u00e4rz 2012");
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.MM.yyyy"), 367, fmt), "01.01.1901");
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd.MM.yyyy"), 58806, fmt), "31.12.2060");
}

// The system locale is not known ahead, so only non-empty names and a stable, distinguishing short
// date are checked: 45550.5 must match 45550, and 45551 must differ.
TEST(FormatSettings, SystemLocaleFillsEveryName) {
    const TFormatSettings fmt = TFormatSettings::Create();
    EXPECT_EQ(fmt.Locale, QLocale::system());
    EXPECT_EQ(fmt.ShortDateFormat, QLocale::system().dateFormat(QLocale::ShortFormat));
    EXPECT_FALSE(fmt.ShortDateFormat.isEmpty());
    for (int m = 1; m <= 12; ++m) {
        EXPECT_FALSE(fmt.LongMonthNames[m].isEmpty()) << m;
        EXPECT_FALSE(fmt.ShortMonthNames[m].isEmpty()) << m;
    }
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(fmt.ShortDayNames[i].isEmpty()) << i;
    // Whatever the system locale, its short date tells two neighbouring days apart.
    const QString text = FormatDateTime(fmt.ShortDateFormat, 45550, fmt);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_EQ(FormatDateTime(fmt.ShortDateFormat, 45550.5, fmt), text);
    EXPECT_NE(FormatDateTime(fmt.ShortDateFormat, 45551, fmt), text);
}

// removeDuplicates shrinks a list holding two equal names, so the counts of 7 and 12 fail if two
// days or two months share a name in any of the six locales.
TEST(FormatSettings, SevenDistinctDayNamesAndTwelveDistinctMonthNames) {
    for (const char* name : {"en_US", "de_DE", "fr_FR", "pl_PL", "ru_RU", "ja_JP"}) {
        const TFormatSettings fmt = TFormatSettings::Create(QLocale(QString::fromLatin1(name)));
        QStringList days, longMonths, shortMonths;
        for (int i = 1; i <= 7; ++i) days << fmt.ShortDayNames[i];
        // The comma operator appends to both month lists in one loop statement.
        for (int m = 1; m <= 12; ++m) longMonths << fmt.LongMonthNames[m], shortMonths << fmt.ShortMonthNames[m];
        days.removeDuplicates();
        longMonths.removeDuplicates();
        shortMonths.removeDuplicates();
        EXPECT_EQ(days.size(), 7) << name;
        EXPECT_EQ(longMonths.size(), 12) << name;
        EXPECT_EQ(shortMonths.size(), 12) << name;
    }
}
