// Which colour a grid cell and its day number take, and the white/black contrast colour.
#include "calendar/core/ColorRules.h"
#include "calendar/core/Rotation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDate>
#include <cstdio>
#include <string>

using namespace plat;

namespace {

constexpr TAlphaColor kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kFuchsia = 0xFFFF00FF, kSilver = 0xFFC0C0C0,
                      kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// A red, B blue, X fuchsia, leading/trailing silver, background white.
const TColorSlots kSlots{kRed, kBlue, kFuchsia, kSilver, kWhite};

TDate Day(int y, int m, int d) { return DateFromQDate(QDate(y, m, d)); }

std::string Hex(TAlphaColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", c);
    return buf;
}

// The 26 dark colours that take white text.
const TAlphaColor kDarkColors[] = {
    0xFF000000, 0xFF000080, 0xFF006400, 0xFF008000, 0xFF191970, 0xFF696969, 0xFF800000,
    0xFF800080, 0xFF00008B, 0xFF0000CD, 0xFF0000FF, 0xFF228B22, 0xFF2F4F4F, 0xFF483D8B,
    0xFF4B0082, 0xFF556B2F, 0xFF8B0000, 0xFF8B008B, 0xFF8B4513, 0xFF9400D3, 0xFFA0522D,
    0xFFA52A2A, 0xFFB22222, 0xFFC71585, 0xFFDC143C, 0xFFFF0000};

}  // namespace

// ---------------------------------------------------------------------------------------------
// ContrastColor

struct ContrastCase {
    const char* what;
    TAlphaColor in, out;
};

// Shown in the name of a failing case.
void PrintTo(const ContrastCase& c, std::ostream* os) { *os << c.what; }

class Contrast : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(Contrast, WhiteOnlyForListedValues) {
    EXPECT_EQ(Hex(ContrastColor(GetParam().in)), Hex(GetParam().out)) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, Contrast,
    ::testing::Values(ContrastCase{"red", 0xFFFF0000, kWhite},
                      ContrastCase{"red with another alpha", 0xFEFF0000, kBlack},
                      ContrastCase{"dimgray", 0xFF696969, kWhite},
                      ContrastCase{"slategray, not listed", 0xFF708090, kBlack},
                      ContrastCase{"teal, dark but not listed", 0xFF008080, kBlack},
                      ContrastCase{"null colour", 0x00000000, kBlack},
                      ContrastCase{"white", 0xFFFFFFFF, kBlack},
                      ContrastCase{"black", 0xFF000000, kWhite},
                      ContrastCase{"navy", 0xFF000080, kWhite},
                      ContrastCase{"fuchsia", 0xFFFF00FF, kBlack},
                      ContrastCase{"silver", 0xFFC0C0C0, kBlack},
                      ContrastCase{"near-black 0xFF000001", 0xFF000001, kBlack},
                      ContrastCase{"darkgray, lighter than dimgray", 0xFFA9A9A9, kBlack},
                      ContrastCase{"black with alpha 0xFE", 0xFE000000, kBlack}));

TEST(ContrastColor, AllTwentySixDarkColoursGiveWhite) {
    for (TAlphaColor c : kDarkColors) EXPECT_EQ(Hex(ContrastColor(c)), Hex(kWhite)) << Hex(c);
}

TEST(ContrastColor, ListedColoursWithAnyOtherAlphaGiveBlack) {
    for (TAlphaColor c : kDarkColors)
        for (TAlphaColor alpha : {0x00u, 0x01u, 0x80u, 0xFEu}) {
            const TAlphaColor other = (c & 0x00FFFFFFu) | (alpha << 24);
            EXPECT_EQ(Hex(ContrastColor(other)), Hex(kBlack)) << Hex(other);
        }
}

TEST(ContrastColor, ExactlyTwentySixValuesAmongTheirNeighboursGiveWhite) {
    // Each listed value and its neighbours one step away in each colour channel: only the
    // listed values themselves may give white (no brightness threshold, no rounding).
    int whites = 0;
    for (TAlphaColor c : kDarkColors) {
        EXPECT_EQ(ContrastColor(c), kWhite);
        for (int shift : {0, 8, 16}) {
            for (int delta : {-1, 1}) {
                const int channel = static_cast<int>((c >> shift) & 0xFF) + delta;
                if (channel < 0 || channel > 0xFF) continue;
                const TAlphaColor n = (c & ~(0xFFu << shift)) | (static_cast<TAlphaColor>(channel) << shift);
                if (ContrastColor(n) == kWhite) ++whites;
            }
        }
    }
    EXPECT_EQ(whites, 0) << "a neighbour of a listed colour gave white";
}

// ---------------------------------------------------------------------------------------------
// CellFillColor and CellTextColor: the whole rule table.

struct CellCase {
    const char* what;
    TDate d, curDate;
    char code;
    TAlphaColor fill, number;
};

// Shown in the name of a failing case.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.what; }

class CellColors : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellColors, FillAndNumber) {
    const CellCase& c = GetParam();
    EXPECT_EQ(Hex(CellFillColor(c.d, c.curDate, QLatin1Char(c.code), kSlots)), Hex(c.fill)) << c.what;
    EXPECT_EQ(Hex(CellTextColor(c.d, c.curDate, QLatin1Char(c.code), kSlots)), Hex(c.number)) << c.what;
}

// Shown month January 2012; the selected day 20 January 2012 (day 40928) unless said otherwise.
INSTANTIATE_TEST_SUITE_P(
    RuleTable, CellColors,
    ::testing::Values(
        CellCase{"selected, A", 40928, 40928, 'A', kRed, kWhite},
        CellCase{"selected, B", 40928, 40928, 'B', kBlue, kWhite},
        CellCase{"selected, X (fuchsia is not listed)", 40928, 40928, 'X', kFuchsia, kBlack},
        CellCase{"selected, Z: background as number", 40918, 40918, 'Z', kSilver, kWhite},
        CellCase{"shown month, A", 40929, 40928, 'A', kWhite, kRed},
        CellCase{"shown month, B", 40930, 40928, 'B', kWhite, kBlue},
        CellCase{"shown month, X", 40931, 40928, 'X', kWhite, kFuchsia},
        CellCase{"shown month, Z", 40910, 40928, 'Z', kWhite, kSilver},
        CellCase{"next month, A", 40940, 40928, 'A', kWhite, kSilver},
        CellCase{"next month, B", 40941, 40928, 'B', kWhite, kSilver},
        CellCase{"next month, X", 40940, 40928, 'X', kWhite, kSilver},
        CellCase{"month before, Z", 40905, 40928, 'Z', kWhite, kSilver},
        CellCase{"month before, A (other year)", 40905, 40928, 'A', kWhite, kSilver},
        CellCase{"selected: both truncated to whole days", 40928.9, 40928.2, 'B', kBlue, kWhite},
        CellCase{"the day before the selected one is not selected", 40927.99, 40928.0, 'B', kWhite, kBlue},
        CellCase{"a lower-case code counts as Z (selected)", 40928, 40928, 'a', kSilver, kWhite},
        CellCase{"an unknown code counts as Z (shown month)", 40929, 40928, '?', kWhite, kSilver},
        CellCase{"months compared by number only, not by year", Day(2013, 1, 5), 40928, 'B', kWhite, kBlue}));

TEST(CellColors, SelectedCellOnAFillWithWhiteContrastAndOnOneWithBlack) {
    // Only the selected cell's number depends on the contrast of its fill.
    const TColorSlots dark{0xFF000080 /*navy*/, 0xFFFFFF00 /*yellow*/, 0xFF696969 /*dimgray*/, kSilver, kWhite};
    EXPECT_EQ(Hex(CellTextColor(40928, 40928, u'A', dark)), Hex(kWhite));
    EXPECT_EQ(Hex(CellTextColor(40928, 40928, u'B', dark)), Hex(kBlack));
    EXPECT_EQ(Hex(CellTextColor(40928, 40928, u'X', dark)), Hex(kWhite));
    // A Z cell's number is the background slot itself, even when it is a dark colour.
    const TColorSlots navyBackground{kRed, kBlue, kFuchsia, kSilver, 0xFF000080};
    EXPECT_EQ(Hex(CellTextColor(40918, 40918, u'Z', navyBackground)), Hex(0xFF000080));
    EXPECT_EQ(Hex(CellFillColor(40919, 40918, u'Z', navyBackground)), Hex(0xFF000080));
}

TEST(CellColors, WithTheDayCodesOfTheRotation) {
    const QString chosen = QStringLiteral("A7");
    // 10 January 2012 selected: before the rotation, so Z: silver cell, white number.
    const TDate jan10 = Day(2012, 1, 10);
    ASSERT_EQ(DayCode(jan10, chosen), u'Z');
    EXPECT_EQ(Hex(CellFillColor(jan10, jan10, DayCode(jan10, chosen), kSlots)), Hex(kSilver));
    EXPECT_EQ(Hex(CellTextColor(jan10, jan10, DayCode(jan10, chosen), kSlots)), Hex(kWhite));

    // 1 to 16 January 2012 while January 2012 is shown (20 January selected): white cells, silver numbers.
    const TDate cur = Day(2012, 1, 20);
    for (int day = 1; day <= 16; ++day) {
        const TDate d = Day(2012, 1, day);
        EXPECT_EQ(Hex(CellFillColor(d, cur, DayCode(d, chosen), kSlots)), Hex(kWhite)) << day;
        EXPECT_EQ(Hex(CellTextColor(d, cur, DayCode(d, chosen), kSlots)), Hex(kSilver)) << day;
    }
    // 17 January, the start: an A day, red number.
    EXPECT_EQ(Hex(CellTextColor(Day(2012, 1, 17), cur, DayCode(Day(2012, 1, 17), chosen), kSlots)), Hex(kRed));

    // 1 February 2012 is A7's day off, but lies in the next month: white cell, silver number.
    const TDate feb1 = Day(2012, 2, 1);
    ASSERT_EQ(DayCode(feb1, chosen), u'X');
    EXPECT_EQ(Hex(CellFillColor(feb1, cur, DayCode(feb1, chosen), kSlots)), Hex(kWhite));
    EXPECT_EQ(Hex(CellTextColor(feb1, cur, DayCode(feb1, chosen), kSlots)), Hex(kSilver));
    // Selected, the same day is a fuchsia cell with a black number.
    EXPECT_EQ(Hex(CellFillColor(feb1, feb1, DayCode(feb1, chosen), kSlots)), Hex(kFuchsia));
    EXPECT_EQ(Hex(CellTextColor(feb1, feb1, DayCode(feb1, chosen), kSlots)), Hex(kBlack));
}

TEST(CellColors, OnlyTheSelectedCellIsFilledWithASlotColour) {
    // A whole grid of January 2012 with 20 January selected.
    const TDate cur = Day(2012, 1, 20);
    const TDate first = Day(2012, 1, 1);  // a Sunday
    int filled = 0;
    for (int i = 0; i < 42; ++i) {
        const TDate d = first + i;
        const TAlphaColor fill = CellFillColor(d, cur, DayCode(d, QStringLiteral("B2")), kSlots);
        if (fill != kWhite) {
            ++filled;
            EXPECT_EQ(d, cur);
            EXPECT_EQ(Hex(fill), Hex(kRed));  // 20 January 2012 is an A day
        }
    }
    EXPECT_EQ(filled, 1);
}

TEST(CellColors, ASlotEqualToTheBackgroundIsNotCorrected) {
    const TColorSlots same{kWhite, kBlue, kFuchsia, kSilver, kWhite};
    EXPECT_EQ(Hex(CellTextColor(40929, 40928, u'A', same)), Hex(kWhite));
    EXPECT_EQ(Hex(CellFillColor(40929, 40928, u'A', same)), Hex(kWhite));
}
