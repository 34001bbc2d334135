// Painting the month grid and the page backgrounds: fills and borders, day numbers,
// day-off labels, payday underlines and the platoon legend, in both switch states.
#include "support/FormFixture.h"

#include "calendar/core/Rotation.h"

using namespace plat;

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kBlue = 0xFF0000FF,
                      kFuchsia = 0xFFFF00FF, kSilver = 0xFFC0C0C0, kSlategray = 0xFF708090,
                      kDarkgray = 0xFFA9A9A9, kNavy = 0xFF000080, kGreen = 0xFF008000, kOrange = 0xFFFFA500;

bool Bold(const TText* t) { return t->FontStyle() & fsBold; }
bool Underlined(const TText* t) { return t->FontStyle() & fsUnderline; }

const char* const kTagMinus1[] = {"rectDaysOfWeek", "rectToolbar2", "rectSettings", "rectToolbar4", "rectAbout"};
const char* const kTagMinus2[] = {"rectToolbar1", "rectFooter", "rectMonthName", "rectGloCal"};
const char* const kTagMinus3[] = {"rectHelp", "rectToolbar3"};

}  // namespace

class PaintTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        StartForm();
    }
    void Switches(bool showRDOs, bool paydays) {
        F()->swDebitDays->SetIsChecked(showRDOs);
        F()->swPaydays->SetIsChecked(paydays);
        RefreshCalendar(CurDate);
    }
    void Choose(const QString& assignment) {
        ASSERT_NO_FATAL_FAILURE(SelectAssignment(assignment));
        RefreshCalendar(CurDate);
    }
};

// January 2012 begins on a Sunday: cell n is 1 + n January, cells 31 to 41 are 1 to 11 February.
// The rotation starts on 17 January (cell 16); 20 January (cell 19) is the first payday.
TEST_F(PaintTest, CellsOfJanuary2012TakeTheirColoursTextsAndLabels) {
    ShowDate(D(2012, 1, 20));
    ASSERT_EQ(GridDates[0], D(2012, 1, 1));
    struct Cell {
        int n;
        const char* number;
        TAlphaColor fill, numberColor;
        const char* label;  // with "Show RDOs" on
        TAlphaColor labelColor;
    };
    const Cell cells[] = {
        {0, "1", kWhite, kSilver, "", kBlack},       // before the rotation: leading colour
        {15, "16", kWhite, kSilver, "", kBlack},     // the last day without duty information
        {16, "17", kWhite, kRed, "A1", kBlack},      // A platoon
        {17, "18", kWhite, kBlue, "B1", kBlack},     // B platoon
        {18, "19", kWhite, kBlue, "B2", kBlack},     // the cell before the selected one
        {19, "20", kRed, kWhite, "A2", kWhite},      // selected A day: red fill, white number and label
        {20, "21", kWhite, kRed, "A3", kBlack},      // the cell after it
        {21, "22", kWhite, kBlue, "B3", kBlack},
        {30, "31", kWhite, kBlue, "B7", kBlack},
        {31, "1", kWhite, kSilver, "A7", kBlack},    // February: trailing colour, label still shown
        {39, "9", kWhite, kSilver, "A4", kBlack},
    };
    Switches(true, false);
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CellRect(c.n)->FillColor(), c.fill);
        EXPECT_EQ(DayNumber(c.n)->Text(), QString::fromLatin1(c.number));
        EXPECT_EQ(DayNumber(c.n)->Color(), c.numberColor);
        EXPECT_EQ(DayOffLabel(c.n)->Text(), QString::fromLatin1(c.label));
        EXPECT_EQ(DayOffLabel(c.n)->Color(), c.labelColor);
    }
    // Every label names the day's sub-assignment, also on February's days; none before 17 January.
    for (int n = 0; n < 40; ++n) EXPECT_EQ(DayOffLabel(n)->Text(), RDOAssignment(GridDates[size_t(n)])) << n;
    for (int n = 0; n < 16; ++n) EXPECT_TRUE(DayOffLabel(n)->Text().isEmpty()) << n;
    // The labels do not depend on the chosen assignment.
    Choose("B5");
    EXPECT_EQ(DayOffLabel(16)->Text(), "A1");
    EXPECT_EQ(DayOffLabel(39)->Text(), "A4");
    // Switched off: the same fills and numbers, and no label at all.
    Switches(false, false);
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(CellRect(c.n)->FillColor(), c.fill);
        EXPECT_EQ(DayNumber(c.n)->Text(), QString::fromLatin1(c.number));
        EXPECT_EQ(DayNumber(c.n)->Color(), c.numberColor);
    }
    for (int n = 0; n < 42; ++n) EXPECT_TRUE(DayOffLabel(n)->Text().isEmpty()) << n;
}

TEST_F(PaintTest, OwnDayOffAndDaysBeforeTheRotationWhenSelected) {
    // 20 January 2012 is A2's day off: selected, it takes the day-off colour.
    Choose("A2");
    ShowDate(D(2012, 1, 20));
    Switches(true, false);
    EXPECT_EQ(CellRect(19)->FillColor(), kFuchsia);
    EXPECT_EQ(DayNumber(19)->Color(), kBlack);  // fuchsia is not among the dark colours
    EXPECT_EQ(DayOffLabel(19)->Color(), kBlack);
    EXPECT_EQ(DayNumber(35)->Color(), kSilver);  // 5 February, A2's next day off, another month
    // Another day of the month that is the own day off: white fill, fuchsia number.
    Choose("A3");
    EXPECT_EQ(CellRect(20)->FillColor(), kWhite);
    EXPECT_EQ(DayNumber(20)->Color(), kFuchsia);
    // 10 January 2012, before the rotation, selected: silver fill, number in the background colour.
    ShowDate(D(2012, 1, 10));
    EXPECT_EQ(CellRect(9)->FillColor(), kSilver);
    EXPECT_EQ(DayNumber(9)->Color(), kWhite);
    EXPECT_EQ(CellRect(9)->StrokeColor(), kSlategray);
    EXPECT_EQ(CellRect(19)->FillColor(), kWhite);  // the old selection is cleared
    EXPECT_EQ(DayNumber(19)->Color(), kRed);
    // The number follows the background slot, not the contrast of the fill.
    BkGrColor = kOrange;
    RefreshCalendar(CurDate);
    EXPECT_EQ(DayNumber(9)->Color(), kOrange);
    EXPECT_EQ(CellRect(10)->FillColor(), kOrange);
    EXPECT_EQ(DayOffLabel(10)->Color(), kBlack);
}

TEST_F(PaintTest, LabelsContrastWithTheirOwnCellOnADarkBackground) {
    BkGrColor = kNavy;
    ShowDate(D(2012, 1, 20));
    Switches(true, false);
    for (int n = 16; n < 40; ++n) {
        if (n == 19) continue;
        EXPECT_EQ(DayOffLabel(n)->Color(), kWhite) << n;
    }
    Choose("A2");  // the selected cell turns fuchsia: its label black, its neighbours' stay white
    EXPECT_EQ(DayOffLabel(19)->Color(), kBlack);
    EXPECT_EQ(DayOffLabel(18)->Color(), kWhite);
    EXPECT_EQ(DayOffLabel(20)->Color(), kWhite);
}

TEST_F(PaintTest, SwitchStatesSetSizeAlignmentMarginsAndBold) {
    ShowDate(D(2012, 1, 20));
    ASSERT_GT(DayFontSize, 1.0f);
    // Each state after the other, so that nothing of the state before survives.
    for (const bool showRDOs : {true, false, true, false}) {
        SCOPED_TRACE(showRDOs ? "Show RDOs on" : "Show RDOs off");
        Switches(showRDOs, false);
        for (int n = 0; n < 40; ++n) {
            SCOPED_TRACE(n);
            const TText* t = DayNumber(n);
            EXPECT_TRUE(Bold(t));
            EXPECT_FALSE(t->WordWrap());
            const TBounds want = showRDOs ? TBounds{4, -2, 0, 0} : TBounds{0, 0, 0, 0};
            EXPECT_EQ(t->Margins(), want);
            const TTextAlign a = showRDOs ? TTextAlign::Leading : TTextAlign::Center;
            EXPECT_EQ(t->HorzAlign(), a);
            EXPECT_EQ(t->VertAlign(), a);
            EXPECT_NEAR(t->FontSize(), showRDOs ? DayFontSizeRDO : DayFontSize, 0.01);
            // The labels keep the description's placement: bottom right, 4 from the right, 2 from the bottom.
            const TText* x = DayOffLabel(n);
            EXPECT_EQ(x->Margins(), (TBounds{0, 0, 4, 2}));
            EXPECT_EQ(x->HorzAlign(), TTextAlign::Trailing);
            EXPECT_EQ(x->VertAlign(), TTextAlign::Trailing);
            if (showRDOs) {
                EXPECT_NEAR(x->FontSize(), RDOFontSize, 0.01);
                EXPECT_FALSE(x->WordWrap());
            }
        }
    }
}

TEST_F(PaintTest, LegendShowsPlatoonLettersInBothSwitchStates) {
    APltColor = kGreen;
    BPltColor = kOrange;
    // April 2012: cell 40 falls on 11 May, a payday; the legend still takes no underline.
    ShowDate(D(2012, 4, 10));
    ASSERT_EQ(GridDates[40], D(2012, 5, 11));
    ASSERT_TRUE(IsPayday(GridDates[40]));
    for (const bool showRDOs : {true, false, true}) {
        SCOPED_TRACE(showRDOs ? "Show RDOs on" : "Show RDOs off");
        Switches(showRDOs, true);
        const struct {
            TText* t;
            const char* letter;
            TAlphaColor color;
        } legend[] = {{F()->gT40, "A", kGreen}, {F()->gT41, "B", kOrange}};
        for (const auto& l : legend) {
            SCOPED_TRACE(l.letter);
            EXPECT_EQ(l.t->Text(), QString::fromLatin1(l.letter));
            EXPECT_EQ(l.t->Color(), l.color);
            EXPECT_NEAR(l.t->FontSize(), DayFontSize, 0.01);
            EXPECT_TRUE(Bold(l.t));
            EXPECT_FALSE(Underlined(l.t));
            EXPECT_EQ(l.t->HorzAlign(), TTextAlign::Center);
            EXPECT_EQ(l.t->VertAlign(), TTextAlign::Center);
            EXPECT_EQ(l.t->Margins(), (TBounds{0, 0, 0, 0}));
        }
        EXPECT_TRUE(F()->gX40->Text().isEmpty());
        EXPECT_TRUE(F()->gX41->Text().isEmpty());
        EXPECT_EQ(F()->gR40->FillColor(), kWhite);
        EXPECT_EQ(F()->gR41->FillColor(), kWhite);
    }
}

TEST_F(PaintTest, PaydaysUnderlinedOnlyWhileSwitchedOnAndOnlyOnPaydays) {
    // The paydays each view shows in cells 0 to 39: January 2012 (20 Jan, 3 Feb),
    // April 2012 (13 and 27 Apr), September 2012 (31 Aug, a leading day; 14 and 28 Sep).
    struct View {
        TDate date;
        QList<int> paydayCells;
    };
    const View views[] = {
        {D(2012, 1, 20), {19, 33}},
        {D(2012, 4, 10), {12, 26}},
        {D(2012, 9, 10), {5, 19, 33}},
    };
    // Members of the style other than bold and underline are left alone.
    DayNumber(19)->SetFontStyle(fsItalic);
    Switches(false, true);
    for (const View& v : views) {
        SCOPED_TRACE(QDateFromDate(v.date).toString(Qt::ISODate).toStdString());
        ShowDate(v.date);  // the cells keep no underline of the month before
        for (int n = 0; n < 40; ++n) EXPECT_EQ(Underlined(DayNumber(n)), v.paydayCells.contains(n)) << n;
    }
    EXPECT_EQ(GridDates[5], D(2012, 8, 31));  // the underlined leading day
    // With "Show RDOs" on the rule is the same.
    Switches(true, true);
    for (int n = 0; n < 40; ++n) EXPECT_EQ(Underlined(DayNumber(n)), QList<int>({5, 19, 33}).contains(n)) << n;
    // Switched off: every underline goes at the next repaint, and bold stays.
    Switches(true, false);
    for (int n = 0; n < 42; ++n) {
        EXPECT_FALSE(Underlined(DayNumber(n))) << n;
        EXPECT_TRUE(Bold(DayNumber(n))) << n;
    }
    EXPECT_TRUE(DayNumber(19)->FontStyle() & fsItalic);
    // The switch is read at the repaint, saved or not.
    F()->swPaydays->SetIsChecked(true);
    EXPECT_FALSE(Underlined(DayNumber(19)));
    RefreshCalendar(CurDate);
    EXPECT_TRUE(Underlined(DayNumber(19)));
}

TEST_F(PaintTest, BackgroundsAndBordersFollowTheBackgroundSlot) {
    struct Case {
        TAlphaColor background;
        TAlphaColor border;  // of unselected cells and of the Tag -1 rectangles
    };
    const Case cases[] = {
        {kWhite, kSlategray},
        {kSlategray, kBlack},
        {kDarkgray, kBlack},
        {kNavy, kSlategray},
        {0xFE708090, kSlategray},  // slate grey with another alpha is another colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.background);
        BkGrColor = c.background;
        ShowDate(D(2012, 1, 20));
        for (int n = 0; n < 42; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(CellRect(n)->StrokeThickness(), 0.5f);
            if (n == 19) {
                EXPECT_EQ(CellRect(n)->FillColor(), kRed);
                EXPECT_EQ(CellRect(n)->StrokeColor(), kSlategray);
            } else {
                EXPECT_EQ(CellRect(n)->FillColor(), c.background);
                EXPECT_EQ(CellRect(n)->StrokeColor(), c.border);
            }
        }
        for (const char* name : kTagMinus1) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Named<TRectangle>(name)->FillColor(), c.background);
            EXPECT_EQ(Named<TRectangle>(name)->StrokeColor(), c.border);
            EXPECT_EQ(Named<TRectangle>(name)->StrokeThickness(), 0.5f);
        }
        for (const char* name : kTagMinus2) {
            SCOPED_TRACE(name);
            EXPECT_EQ(Named<TRectangle>(name)->FillColor(), c.background);
            EXPECT_EQ(Named<TRectangle>(name)->StrokeThickness(), 0.0f);
        }
        for (const char* name : kTagMinus3) {  // the Help page stays white whatever the slot
            SCOPED_TRACE(name);
            EXPECT_EQ(Named<TRectangle>(name)->FillColor(), kWhite);
            EXPECT_EQ(Named<TRectangle>(name)->StrokeColor(), kSlategray);
            EXPECT_EQ(Named<TRectangle>(name)->StrokeThickness(), 0.5f);
        }
    }
}

TEST_F(PaintTest, SelectedCellFilledWithAGreyGetsTheBlackBorder) {
    APltColor = kDarkgray;
    ShowDate(D(2012, 1, 20));
    EXPECT_EQ(CellRect(19)->FillColor(), kDarkgray);
    EXPECT_EQ(CellRect(19)->StrokeColor(), kBlack);
    EXPECT_EQ(CellRect(18)->StrokeColor(), kSlategray);
    EXPECT_EQ(CellRect(20)->StrokeColor(), kSlategray);
}

TEST_F(PaintTest, PaintBeforeTheFirstLayoutShowsSizeOne) {
    // All font sizes zero, as in the refresh of the creation handler.
    ToolbarFontSize = MonthFontSize = DOWFontSize = DayFontSize = DayFontSizeRDO = StatusFontSize = RDOFontSize = 0;
    ShowDate(D(2012, 1, 20));
    Switches(true, false);
    EXPECT_EQ(DayNumber(19)->FontSize(), 1.0f);
    EXPECT_EQ(DayOffLabel(19)->FontSize(), 1.0f);
    EXPECT_EQ(F()->gT40->FontSize(), 1.0f);
    EXPECT_EQ(DayNumber(19)->Text(), "20");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
