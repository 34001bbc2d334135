// The text around the grid: the Calendar title, the month name, the day names, the
// Today button and the status line, and the text colours of the four title bars.
#include "support/FormFixture.h"

using namespace plat;

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF, kDimgray = 0xFF696969,
                      kNavy = 0xFF000080;
// Carriage return that splits the status text into the date line and the assignment line.
const QChar kCR(0x000D);

// Builds expected dates with the same format and settings the form reads, so the cases follow the
// locale instead of a fixed spelling.
QString ShortDate(TDate d) { return FormatDateTime(FmtSettings.ShortDateFormat, d, FmtSettings); }

}  // namespace

class BarsTest : public FormTest {
protected:
    // The base fixture's setup must run before StartForm, so every test here begins with the form
    // already started and today selected.
    void SetUp() override {
        FormTest::SetUp();
        StartForm();
    }
};

TEST_F(BarsTest, StatusLineNamesTheDateAndItsDayOffAssignment) {
    struct Case {
        const char* assignment;
        TDate date;
        QString expected;  // empty: no status at all
    };
    // The status is the short date, a CR, then the day-off assignment of that date. " RDO" is
    // added only when the selected assignment is the one off that day: on 20 January A2 gives "A2
    // RDO", while RDO or B3 give just "A2". A date before the rotation's first day gives an empty
    // status.
    const Case cases[] = {
        // 20 January 2012 is A2's day off (code X for A2, A for anyone else).
        {"A2", D(2012, 1, 20), ShortDate(D(2012, 1, 20)) + kCR + "A2 RDO"},
        {"RDO", D(2012, 1, 20), ShortDate(D(2012, 1, 20)) + kCR + "A2"},
        {"B3", D(2012, 1, 20), ShortDate(D(2012, 1, 20)) + kCR + "A2"},
        // 17 January 2012, the first day of the rotation.
        {"A1", D(2012, 1, 17), ShortDate(D(2012, 1, 17)) + kCR + "A1 RDO"},
        {"B1", D(2012, 1, 18), ShortDate(D(2012, 1, 18)) + kCR + "B1 RDO"},
        {"A1", D(2012, 1, 18), ShortDate(D(2012, 1, 18)) + kCR + "B1"},
        // Before the rotation: no date either.
        {"A2", D(2012, 1, 10), QString()},
        {"RDO", D(2012, 1, 16), QString()},
    };
    // The assignment is selected before the date is shown, so the status is recomputed for that
    // pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.assignment << " "
                                        << QDateFromDate(c.date).toString(Qt::ISODate).toStdString());
        SelectAssignment(QString::fromLatin1(c.assignment));
        ShowDate(c.date);
        EXPECT_EQ(F()->lblStatus->Text(), c.expected);
    }
    // The first line is the selected date as the locale writes it.
    SelectAssignment("RDO");
    ShowDate(D(2012, 1, 20));
    EXPECT_TRUE(F()->lblStatus->Text().startsWith(ShortDate(D(2012, 1, 20)) + kCR));
    // Guards the prefix check above: if the short date did not change from day to day, a constant
    // string would pass it.
    EXPECT_NE(ShortDate(D(2012, 1, 20)), ShortDate(D(2012, 1, 21)));
    // Font sizes are floats, so they are compared within a small tolerance.
    EXPECT_NEAR(F()->lblStatus->FontSize(), StatusFontSize, 0.01);
}

TEST_F(BarsTest, TodayButtonIsDimWhileTodayIsSelectedElseBlackAndBold) {
    using St = TButton::TState;
    // Only Normal, Hot and Focused take the idle colour. Pressed stays blue whatever the
    // selection, and bold goes with the black look.
    auto expectLook = [this](TAlphaColor idle, bool bold) {
        EXPECT_EQ(F()->bToday->FontColorForState(St::Normal), idle);
        EXPECT_EQ(F()->bToday->FontColorForState(St::Hot), idle);
        EXPECT_EQ(F()->bToday->FontColorForState(St::Focused), idle);
        EXPECT_EQ(F()->bToday->FontColorForState(St::Pressed), kBlue);
        EXPECT_EQ(bool(F()->bToday->FontStyle() & fsBold), bold);
    };
    // The first check relies on the fixture starting with today selected.
    ASSERT_EQ(CurDate, Today());
    {
        SCOPED_TRACE("today at start");
        expectLook(kDimgray, false);
    }
    // Any date but today, even one day on, switches to the black, bold look.
    ShowDate(Today() + 1);
    {
        SCOPED_TRACE("tomorrow");
        expectLook(kBlack, true);
    }
    ShowDate(D(2012, 1, 20));
    {
        SCOPED_TRACE("another year");
        expectLook(kBlack, true);
    }
    // Clicking the button both selects today and restores the dim, plain look.
    ClickAt(F()->bToday->Widget());
    {
        SCOPED_TRACE("after the Today button");
        EXPECT_EQ(CurDate, Today());
        expectLook(kDimgray, false);
    }
}

TEST_F(BarsTest, CalendarTitleFollowsAgencyFieldAndAssignment) {
    struct Case {
        const char* agency;
        const char* assignment;
        const char* title;
    };
    // The title is the agency field's current text, then " - " and the assignment. RDO counts as
    // none chosen and leaves the agency alone. An empty agency still yields " - B3" with an
    // assignment, but an empty title with RDO.
    const Case cases[] = {
        {"Quillmoor Fire Dept", "RDO", "Quillmoor Fire Dept"},
        {"Quillmoor Fire Dept", "B3", "Quillmoor Fire Dept - B3"},
        {"Quillmoor Fire Dept", "A1", "Quillmoor Fire Dept - A1"},
        {"Harbour Station 9", "B7", "Harbour Station 9 - B7"},  // typed, not yet saved
        {"", "B3", " - B3"},
        {"", "RDO", ""},
    };
    EXPECT_EQ(F()->lblToolbar1->Text(), "Quillmoor Fire Dept");  // the defaults at start
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.agency << " / " << c.assignment);
        F()->edAgency->SetText(QString::fromLatin1(c.agency));
        SelectAssignment(QString::fromLatin1(c.assignment));
        // The title is only rebuilt on a refresh, so changing the field or the list alone is not
        // enough.
        RefreshCalendar(CurDate);
        EXPECT_EQ(F()->lblToolbar1->Text(), QString::fromLatin1(c.title));
    }
    // No item selected counts as none chosen.
    F()->edAgency->SetText("Quillmoor Fire Dept");
    // Index -1 clears the selection, which must read the same as choosing RDO.
    F()->cbPlt->SetItemIndex(-1);
    RefreshCalendar(CurDate);
    EXPECT_EQ(F()->lblToolbar1->Text(), "Quillmoor Fire Dept");
    // The other titles keep their text; all four take the toolbar size.
    for (TLabel* l : {F()->lblToolbar2, F()->lblToolbar3, F()->lblToolbar4}) {
        EXPECT_EQ(l->Text(), QStringLiteral("Pelorand\u00AE"));
    }
    for (TLabel* l : {F()->lblToolbar1, F()->lblToolbar2, F()->lblToolbar3, F()->lblToolbar4}) {
        EXPECT_NEAR(l->FontSize(), ToolbarFontSize, 0.01) << l->Name().toStdString();
    }
}

TEST_F(BarsTest, MonthNameIsLongInTheCurrentYearElseShortWithYear) {
    const int year = CurrentYear();
    struct Case {
        TDate date;
        QString expected;
    };
    // In the current year the month shows its long name alone. In any other year it shows the
    // short name, a space and the year, e.g. January 2012 gives ShortMonthNames[1] + " 2012". The
    // name tables are indexed from 1 for January.
    const Case cases[] = {
        {D(year, 1, 15), FmtSettings.LongMonthNames[1]},
        {D(year, 12, 31), FmtSettings.LongMonthNames[12]},
        {D(2012, 1, 20), FmtSettings.ShortMonthNames[1] + " 2012"},
        {D(1901, 1, 1), FmtSettings.ShortMonthNames[1] + " 1901"},
        {D(2060, 12, 31), FmtSettings.ShortMonthNames[12] + " 2060"},
        {D(year - 1, 6, 1), FmtSettings.ShortMonthNames[6] + " " + QString::number(year - 1)},
        {D(year + 1, 6, 1), FmtSettings.ShortMonthNames[6] + " " + QString::number(year + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QDateFromDate(c.date).toString(Qt::ISODate).toStdString());
        ShowDate(c.date);
        EXPECT_EQ(F()->lblMonthName->Text(), c.expected);
    }
    // Without distinct long and short names, the cases could not tell the two forms apart.
    EXPECT_NE(FmtSettings.LongMonthNames[1], FmtSettings.ShortMonthNames[1]);
    EXPECT_NEAR(F()->lblMonthName->FontSize(), MonthFontSize, 0.01);
}

TEST_F(BarsTest, DayNamesRunSundayToSaturday) {
    ShowDate(D(2012, 1, 20));
    TLabel* const names[] = {F()->lblDOW1, F()->lblDOW2, F()->lblDOW3, F()->lblDOW4,
                             F()->lblDOW5, F()->lblDOW6, F()->lblDOW7};
    // ShortDayNames is indexed from 1, and by the check below index 1 must be Sunday's name.
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(names[i]->Text(), FmtSettings.ShortDayNames[size_t(i + 1)]);
        EXPECT_NEAR(names[i]->FontSize(), DOWFontSize, 0.01);
    }
    // The first column is the grid's first column: the day of 1 January 2012, a Sunday.
    const int sunday = QDate(2012, 1, 1).dayOfWeek();
    EXPECT_EQ(names[0]->Text(), FmtSettings.Locale.standaloneDayName(sunday, QLocale::ShortFormat));
}

TEST_F(BarsTest, LabelsContrastWithTheBackgroundWhileFixedColoursStay) {
    struct Case {
        TAlphaColor background, labels;
    };
    // A navy background gives white labels, while white and the third background give black ones.
    for (const Case c : {Case{kNavy, kWhite}, Case{kWhite, kBlack}, Case{0xFF008080, kBlack}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.background);
        BkGrColor = c.background;
        ShowDate(D(2012, 1, 20));
        // The status colour is only checked while the status actually shows text.
        ASSERT_FALSE(F()->lblStatus->Text().isEmpty());
        for (TLabel* l : {F()->lblToolbar1, F()->lblToolbar2, F()->lblToolbar4, F()->lblMonthName, F()->lblDOW1,
                          F()->lblDOW4, F()->lblDOW7, F()->lblStatus}) {
            EXPECT_EQ(l->FontColor(), c.labels) << l->Name().toStdString();
        }
        EXPECT_EQ(F()->lblToolbar3->FontColor(), kBlack);  // the Help bar is white
        // The back buttons, the date field and the Today button keep black text on any background,
        // and Today's pressed colour stays blue.
        for (TSpeedButton* b : {F()->sbBack2, F()->sbBack3, F()->sbBack4}) {
            EXPECT_EQ(b->FontColor(), kBlack) << b->Name().toStdString();
        }
        EXPECT_EQ(F()->DateEd->FontColor(), kBlack);
        EXPECT_EQ(F()->bToday->FontColorForState(TButton::TState::Normal), kBlack);
        EXPECT_EQ(F()->bToday->FontColorForState(TButton::TState::Pressed), kBlue);
    }
}

TEST_F(BarsTest, DatePickerKeepsItsOwnDateWhileTheSelectionMoves) {
    // The picker starts on today and must not follow the grid's selection.
    const TDate picker = F()->DateEd->Date();
    EXPECT_EQ(picker, Today());
    ShowDate(D(2012, 1, 20));
    // Next moves the selection one month on, from 20 January to 20 February. The status follows
    // it, but the picker does not.
    ClickAt(F()->bNext->Widget());
    EXPECT_EQ(CurDate, D(2012, 2, 20));
    EXPECT_EQ(F()->DateEd->Date(), picker);
    EXPECT_TRUE(F()->lblStatus->Text().startsWith(ShortDate(D(2012, 2, 20)) + kCR));
}
