// The main window as built from its description: the component list (order, kinds,
// parents, Tags), visibility, the event bindings and what a click on a cell reaches,
// the fixed title bars, and a builder that refuses a broken description.
#include "support/FormFixture.h"

#include "platform/core/SysUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

using namespace plat;

namespace {

// One expected row of the component list: the component's name, its class as ClassName() reports
// it, and the name of its parent control.
struct Entry {
    const char* name;
    const char* kind;
    const char* parent;  // "" for the window itself
};

// The components outside the cell family, by position (1-based) in the component list.
const std::vector<std::pair<int, Entry>> kListed = {
    {1, {"tabCtrl", "TTabControl", ""}},
    {2, {"tabCalendar", "TTabItem", "tabCtrl"}},
    {3, {"tbCalendar", "TToolBar", "tabCalendar"}},
    {4, {"rectToolbar1", "TRectangle", "tbCalendar"}},
    {5, {"lblToolbar1", "TLabel", "rectToolbar1"}},
    {6, {"loFooter", "TLayout", "tabCalendar"}},
    {7, {"rectFooter", "TRectangle", "loFooter"}},
    {8, {"lblStatus", "TLabel", "rectFooter"}},
    {9, {"DateEd", "TDateEdit", "lblStatus"}},
    {10, {"bToday", "TButton", "lblStatus"}},
    {11, {"loMonthName", "TLayout", "tabCalendar"}},
    {12, {"rectMonthName", "TRectangle", "loMonthName"}},
    {13, {"lblMonthName", "TLabel", "rectMonthName"}},
    {14, {"bPrev", "TButton", "lblMonthName"}},
    {15, {"bNext", "TButton", "lblMonthName"}},
    {16, {"loDaysOfWeek", "TLayout", "tabCalendar"}},
    {17, {"rectDaysOfWeek", "TRectangle", "loDaysOfWeek"}},
    {18, {"gloDOW", "TGridLayout", "rectDaysOfWeek"}},
    {19, {"lblDOW1", "TLabel", "gloDOW"}},
    {20, {"lblDOW2", "TLabel", "gloDOW"}},
    {21, {"lblDOW3", "TLabel", "gloDOW"}},
    {22, {"lblDOW4", "TLabel", "gloDOW"}},
    {23, {"lblDOW5", "TLabel", "gloDOW"}},
    {24, {"lblDOW6", "TLabel", "gloDOW"}},
    {25, {"lblDOW7", "TLabel", "gloDOW"}},
    {26, {"loCalendar", "TLayout", "tabCalendar"}},
    {27, {"rectGloCal", "TRectangle", "loCalendar"}},
    {28, {"gloCal", "TGridLayout", "rectGloCal"}},
    {155, {"tabSettings", "TTabItem", "tabCtrl"}},
    {156, {"tbSettings", "TToolBar", "tabSettings"}},
    {157, {"rectToolbar2", "TRectangle", "tbSettings"}},
    {158, {"lblToolbar2", "TLabel", "rectToolbar2"}},
    {159, {"sbBack2", "TSpeedButton", "lblToolbar2"}},
    {160, {"bSave", "TButton", "lblToolbar2"}},
    {161, {"ccbColor", "TColorComboBox", "lblToolbar2"}},
    {162, {"rectSettings", "TRectangle", "tabSettings"}},
    {163, {"loSettings", "TLayout", "rectSettings"}},
    {164, {"lblDebitDays", "TLabel", "loSettings"}},
    {165, {"lblPlatoon", "TLabel", "loSettings"}},
    {166, {"lblPaydays", "TLabel", "loSettings"}},
    {167, {"lblMonday", "TLabel", "loSettings"}},
    {168, {"bAPlt", "TButton", "loSettings"}},
    {169, {"bBPlt", "TButton", "loSettings"}},
    {170, {"bLdTr", "TButton", "loSettings"}},
    {171, {"bXPlt", "TButton", "loSettings"}},
    {172, {"cbPlt", "TComboBox", "loSettings"}},
    {173, {"swDebitDays", "TSwitch", "loSettings"}},
    {174, {"swMondays", "TSwitch", "loSettings"}},
    {175, {"swPaydays", "TSwitch", "loSettings"}},
    {176, {"bBkGr", "TButton", "loSettings"}},
    {177, {"edAgency", "TEdit", "loSettings"}},
    {178, {"tabHelp", "TTabItem", "tabCtrl"}},
    {179, {"rectHelp", "TRectangle", "tabHelp"}},
    {180, {"tbHelp", "TToolBar", "tabHelp"}},
    {181, {"rectToolbar3", "TRectangle", "tbHelp"}},
    {182, {"lblToolbar3", "TLabel", "rectToolbar3"}},
    {183, {"sbBack3", "TSpeedButton", "lblToolbar3"}},
    {184, {"imgHelp", "TImage", "tabHelp"}},
    {185, {"tabAbout", "TTabItem", "tabCtrl"}},
    {186, {"tbAbout", "TToolBar", "tabAbout"}},
    {187, {"rectToolbar4", "TRectangle", "tbAbout"}},
    {188, {"lblToolbar4", "TLabel", "rectToolbar4"}},
    {189, {"sbBack4", "TSpeedButton", "lblToolbar4"}},
    {190, {"rectAbout", "TRectangle", "tabAbout"}},
    {191, {"loLinks", "TLayout", "rectAbout"}},
    {192, {"sbHelp1", "TSpeedButton", "loLinks"}},
    {193, {"sbHelp2", "TSpeedButton", "loLinks"}},
    {194, {"lblAbout", "TLabel", "rectAbout"}},
    {195, {"imgVelmora", "TImage", "rectAbout"}},
};

// Yields the empty string both for a component that is no TControl and for a control whose
// ParentControl() is null, so the "" parent in the expected rows matches either case.
QString ParentName(TComponent* c) {
    auto* ctl = dynamic_cast<TControl*>(c);
    return ctl && ctl->ParentControl() ? ctl->ParentControl()->Name() : QString();
}

// The events of a component that have a handler bound.
QStringList BoundEvents(TComponent* c) {
    // The order of the checks below fixes the order of names in the returned list, and the tests
    // compare whole lists, so DateEd must list OnClosePicker before OnOpenPicker and edAgency
    // OnEnter before OnExit.
    QStringList ev;
    // The form returns early, so its four form events are the only ones read for it, even if it
    // also passes one of the casts below.
    if (auto* f = dynamic_cast<TForm*>(c)) {
        if (f->OnCreate) ev << "OnCreate";
        if (f->OnKeyDown) ev << "OnKeyDown";
        if (f->OnKeyUp) ev << "OnKeyUp";
        if (f->OnResize) ev << "OnResize";
        return ev;
    }
    // Every TControl is checked for OnClick; the later casts are independent, so a component of
    // several kinds collects the events of each.
    if (auto* ctl = dynamic_cast<TControl*>(c); ctl && ctl->OnClick) ev << "OnClick";
    if (auto* t = dynamic_cast<TTabControl*>(c); t && t->OnChange) ev << "OnChange";
    if (auto* d = dynamic_cast<TDateEdit*>(c)) {
        if (d->OnClosePicker) ev << "OnClosePicker";
        if (d->OnOpenPicker) ev << "OnOpenPicker";
    }
    if (auto* cb = dynamic_cast<TComboBox*>(c); cb && cb->OnClosePopup) ev << "OnClosePopup";
    if (auto* e = dynamic_cast<TEdit*>(c)) {
        if (e->OnEnter) ev << "OnEnter";
        if (e->OnExit) ev << "OnExit";
    }
    return ev;
}

}  // namespace

TEST_F(FormTest, ComponentListHoldsTheDescriptionInOrder) {
    StartForm();
    // 195 = 28 leading components + 42 cells of three (126) + 41 trailing ones, so positions 29 to
    // 154 in the list belong to the cells.
    ASSERT_EQ(F()->ComponentCount(), 195);
    for (const auto& [pos, e] : kListed) {
        SCOPED_TRACE(e.name);
        // Positions in the expected rows are 1-based, so position 1 is index 0.
        TComponent* c = F()->Components(pos - 1);
        EXPECT_EQ(c->Name(), QString::fromLatin1(e.name));
        EXPECT_STREQ(c->ClassName(), e.kind);
        EXPECT_EQ(ParentName(c), QString::fromLatin1(e.parent));
    }
    // The cells: rectangle, its day number, the number's day-off label, three by three.
    for (int n = 0; n < 42; ++n) {
        SCOPED_TRACE(n);
        // The cells start at index 28; for n = 41 the triple is indexes 151, 152 and 153, the last
        // before tabSettings at index 154.
        TComponent* r = F()->Components(28 + 3 * n);
        TComponent* t = F()->Components(29 + 3 * n);
        TComponent* x = F()->Components(30 + 3 * n);
        EXPECT_EQ(r->Name(), "gR" + Two(n));
        EXPECT_EQ(t->Name(), "gT" + Two(n));
        EXPECT_EQ(x->Name(), "gX" + Two(n));
        EXPECT_STREQ(r->ClassName(), "TRectangle");
        EXPECT_STREQ(t->ClassName(), "TText");
        EXPECT_STREQ(x->ClassName(), "TText");
        // Each triple is a chain: gloCal holds the rectangle, the rectangle holds the day number,
        // and the day-off text hangs from the number, not from the rectangle.
        EXPECT_EQ(ParentName(r), "gloCal");
        EXPECT_EQ(ParentName(t), r->Name());
        EXPECT_EQ(ParentName(x), t->Name());
    }
    // The form's fields are the components of those names.
    EXPECT_EQ(F()->Components(28), F()->gR00);
    EXPECT_EQ(F()->Components(153), F()->gX41);
    EXPECT_EQ(F()->Components(194), F()->imgVelmora);
}

TEST_F(FormTest, KindsAreToldApartOnlyForRectanglesAndTexts) {
    StartForm();
    QSet<QString> rects, texts;
    for (int i = 0; i < F()->ComponentCount(); ++i) {
        TComponent* c = F()->Components(i);
        // Both casts run on every component, so a component passing both casts would land in both
        // sets and fail the set comparisons below.
        if (dynamic_cast<TRectangle*>(c)) rects << c->Name();
        if (dynamic_cast<TText*>(c)) texts << c->Name();
    }
    QSet<QString> wantRects = {"rectToolbar1", "rectFooter",   "rectMonthName", "rectDaysOfWeek",
                               "rectGloCal",   "rectToolbar2", "rectSettings",  "rectHelp",
                               "rectToolbar3", "rectToolbar4", "rectAbout"};
    QSet<QString> wantTexts;
    for (int n = 0; n < 42; ++n) {
        wantRects << "gR" + Two(n);
        wantTexts << "gT" + Two(n) << "gX" + Two(n);
    }
    // 53 = the 11 named rectangles + the 42 cell rectangles; 84 = two texts for each of the 42
    // cells.
    EXPECT_EQ(rects.size(), 53);
    EXPECT_EQ(texts.size(), 84);
    EXPECT_EQ(rects, wantRects);
    EXPECT_EQ(texts, wantTexts);  // labels, buttons and the rest are no text shapes
}

TEST_F(FormTest, TagsNameCellsBackgroundsAndColourSlots) {
    StartForm();
    // Only these components and the cells carry a non-zero Tag; the negative values go to
    // backgrounds and the positive ones to the colour buttons.
    QMap<QString, int> want = {
        {"rectHelp", -3},       {"rectToolbar3", -3},  {"rectToolbar1", -2}, {"rectFooter", -2},
        {"rectMonthName", -2},  {"rectGloCal", -2},    {"rectDaysOfWeek", -1}, {"rectToolbar2", -1},
        {"rectSettings", -1},   {"rectToolbar4", -1},  {"rectAbout", -1},    {"bAPlt", 1},
        {"bBPlt", 2},           {"bXPlt", 5},          {"bLdTr", 6},         {"bBkGr", 7},
    };
    for (int n = 0; n < 42; ++n) {
        // A cell's rectangle and its day number share the cell index, and the day-off text adds
        // 100: cell 5 gives gR05 = 5, gT05 = 5, gX05 = 105.
        want["gR" + Two(n)] = n;
        want["gT" + Two(n)] = n;
        want["gX" + Two(n)] = 100 + n;
    }
    for (int i = 0; i < F()->ComponentCount(); ++i) {
        TComponent* c = F()->Components(i);
        // A name absent from the map must have Tag 0, so a stray Tag on any other component fails
        // here.
        EXPECT_EQ(c->Tag(), want.value(c->Name(), 0)) << c->Name().toStdString();
    }
}


TEST_F(FormTest, UnusedOptionNeverShowsAndColourListStartsHidden) {
    StartForm();
    auto* lblMonday = Named<TLabel>("lblMonday");
    auto* swMondays = Named<TSwitch>("swMondays");
    // A null from either lookup stops the test here, before the dereferences below.
    ASSERT_TRUE(lblMonday && swMondays);
    EXPECT_FALSE(lblMonday->Visible());
    EXPECT_FALSE(swMondays->Visible());
    EXPECT_FALSE(swMondays->Enabled());
    EXPECT_FALSE(F()->ccbColor->Visible());
    // On the Settings page the other controls show, these do not.
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    // Drain lets the page switch finish; widget isVisible() is true only when the widget and all
    // its parents are shown. On the shown page, a false therefore comes from the control itself.
    Drain();
    EXPECT_TRUE(F()->lblPlatoon->Widget()->isVisible());
    EXPECT_TRUE(F()->swDebitDays->Widget()->isVisible());
    EXPECT_TRUE(F()->swDebitDays->Enabled());
    EXPECT_FALSE(lblMonday->Widget()->isVisible());
    EXPECT_FALSE(swMondays->Widget()->isVisible());
    EXPECT_FALSE(swMondays->Widget()->isEnabled());
    EXPECT_FALSE(F()->ccbColor->Widget()->isVisible());
}

TEST_F(FormTest, ExactlyTheTwentyHandlersAreBound) {
    StartForm();
    // The form has exactly these four bound events, in the order BoundEvents lists them.
    EXPECT_EQ(BoundEvents(F()), (QStringList{"OnCreate", "OnKeyDown", "OnKeyUp", "OnResize"}));
    QMap<QString, QStringList> want = {
        {"tabCtrl", {"OnChange"}},
        {"DateEd", {"OnClosePicker", "OnOpenPicker"}},
        {"bToday", {"OnClick"}},
        {"bPrev", {"OnClick"}},
        {"bNext", {"OnClick"}},
        {"sbBack2", {"OnClick"}},
        {"sbBack3", {"OnClick"}},
        {"sbBack4", {"OnClick"}},
        {"bSave", {"OnClick"}},
        {"ccbColor", {"OnClosePopup"}},
        {"bAPlt", {"OnClick"}},
        {"bBPlt", {"OnClick"}},
        {"bLdTr", {"OnClick"}},
        {"bXPlt", {"OnClick"}},
        {"bBkGr", {"OnClick"}},
        {"cbPlt", {"OnClosePopup"}},
        {"edAgency", {"OnEnter", "OnExit"}},
        {"sbHelp1", {"OnClick"}},
        {"sbHelp2", {"OnClick"}},
    };
    // Cells 0 to 37 have their rectangle's OnClick bound; 38 to 41 do not, although 37 also
    // ignores clicks through HitTest.
    for (int n = 0; n <= 37; ++n) want["gR" + Two(n)] = QStringList{"OnClick"};
    // Nothing else: not the switches, the tabs, the grid, cells 38 to 41 or any text.
    for (int i = 0; i < F()->ComponentCount(); ++i) {
        TComponent* c = F()->Components(i);
        // QMap::value gives an empty list for a name not in the map, so any handler bound
        // elsewhere, such as on a text or a switch, fails here.
        EXPECT_EQ(BoundEvents(c), want.value(c->Name())) << c->Name().toStdString();
    }
}

TEST_F(FormTest, ClickOnDayNumberOrLabelReachesItsCellRectangle) {
    StartForm();
    // January 2012 begins on a Sunday, so cell 0 holds 1 January and cell 5 holds 6 January.
    FillGridDates(D(2012, 1, 20));  // January 2012: cells 0 to 30 are its days
    RefreshCalendar(CurDate);
    Drain();
    // The wrapper keeps the bound handler and records each sender before passing the call on, so
    // the selection still happens.
    const auto handler = F()->gR05->OnClick;
    QList<TObject*> senders;
    F()->gR05->OnClick = [&](TObject* s) {
        senders << s;
        handler(s);
    };
    // The click lands on the day number, yet it must reach gR05's handler with gR05 as the sender.
    ClickAt(F()->gT05->Widget());
    EXPECT_EQ(CurDate, GridDates[5]);
    EXPECT_EQ(CurDate, D(2012, 1, 6));
    FillGridDates(D(2012, 1, 20));
    RefreshCalendar(CurDate);
    // The second click falls 2 px inside the bottom-right corner of the day-off text rather than
    // its centre.
    ClickAt(F()->gX05->Widget(), F()->gX05->Widget()->rect().bottomRight() - QPoint(2, 2));
    EXPECT_EQ(CurDate, D(2012, 1, 6));
    // Two clicks give two handler runs, both reporting the rectangle as sender.
    ASSERT_EQ(senders.size(), 2);
    EXPECT_EQ(senders[0], F()->gR05);
    EXPECT_EQ(senders[1], F()->gR05);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(FormTest, EveryDayCellSelectsItsDateOnlyInTheShownMonth) {
    StartForm();
    FillGridDates(D(2012, 1, 20));
    RefreshCalendar(CurDate);
    Drain();
    // A copy of the grid, to show below that clicking a day never refills it.
    const CalDatesArray grid = GridDates;
    for (int n = 0; n <= 36; ++n) {
        SCOPED_TRACE(n);
        const TDate before = CurDate;
        ClickAt(DayNumber(n)->Widget());
        // Cells 0 to 30 are 1 to 31 January; cells 31 to 36 hold 1 to 6 February and leave the
        // date as it was.
        if (n <= 30) {
            EXPECT_EQ(CurDate, grid[size_t(n)]);  // a January day: selected
        } else {
            EXPECT_EQ(CurDate, before);  // 1 to 6 February: nothing happens
        }
        EXPECT_EQ(GridDates, grid);  // the month stays
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(FormTest, LastFiveCellsTakeNoClicks) {
    StartForm();
    FillGridDates(D(2012, 1, 20));
    RefreshCalendar(CurDate);
    Drain();
    int calls = 0;
    for (int n = 37; n <= 41; ++n) {
        // The five cells from 37 on refuse hits, and each one's OnClick is tied to the shared
        // calls counter.
        EXPECT_FALSE(CellRect(n)->HitTest()) << n;
        CountRuns(CellRect(n)->OnClick, calls);
    }
    for (int n = 37; n <= 41; ++n) {
        ClickAt(DayNumber(n)->Widget());
        // The point (1, 1) lies in the rectangle's corner, away from the day number, so both the
        // number and the rectangle itself are tried.
        ClickAt(CellRect(n)->Widget(), QPoint(1, 1));
    }
    EXPECT_EQ(calls, 0);
    // The same clicks on cell 36 (6 February, another month) do reach the handler.
    int calls36 = 0;
    CountRuns(CellRect(36)->OnClick, calls36);
    ClickAt(DayNumber(36)->Widget());
    ClickAt(CellRect(36)->Widget(), QPoint(1, 1));
    // Cell 36 still takes both clicks: it refuses no hits, it only belongs to another month.
    EXPECT_EQ(calls36, 2);
    // The February cell runs its handler but selects nothing, so the date stays 20 January.
    EXPECT_EQ(CurDate, D(2012, 1, 20));
    // Every cell up to 36 takes hits, including those of February.
    for (int n = 0; n <= 36; ++n) EXPECT_TRUE(CellRect(n)->HitTest()) << n;
}

TEST_F(FormTest, BackButtonsShareOneHandlerToTheCalendar) {
    StartForm();
    const std::pair<TTabItem*, TSpeedButton*> pages[] = {
        {F()->tabSettings, F()->sbBack2},
        {F()->tabCtrl->Tabs(2), F()->sbBack3},
        {F()->tabAbout, F()->sbBack4},
    };
    for (const auto& [page, back] : pages) {
        SCOPED_TRACE(back->Name().toStdString());
        F()->tabCtrl->SetActiveTab(page);
        Drain();
        // An ASSERT inside the loop ends the whole test, not just this page, if the page did not
        // open.
        ASSERT_EQ(F()->tabCtrl->ActiveTab(), page);
        ClickAt(back->Widget());
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    }
}

TEST_F(FormTest, MonthButtonsShowArrowsWithoutTextAndRepeat) {
    StartForm();
    for (TButton* b : {F()->bPrev, F()->bNext}) {
        SCOPED_TRACE(b->Name().toStdString());
        EXPECT_TRUE(b->Text().isEmpty());
        // Each arrow is an icon on the button's widget, read here as a QAbstractButton.
        EXPECT_FALSE(static_cast<QAbstractButton*>(b->Widget())->icon().isNull());
        EXPECT_TRUE(b->RepeatClick());
    }
}

// The month buttons' arrows take the look's button text colour: they stand out from their
// button on a dark look as on the light one (at least 3:1), and the default light look keeps
// its #303030 arrows.
namespace {
double Luminance(QRgb c) {
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}
// A contrast ratio from 1 (same colour) to 21: white on black gives (1 + 0.05) / (0 + 0.05) = 21,
// whichever argument comes first.
double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

TEST_F(FormTest, MonthButtonArrowsStandOutOnLightAndDarkLooks) {
    struct Look {
        const char* name;
        bool dark;
    };
    // The application palette before the test, restored at the end of each pass so the dark
    // colours do not reach later tests.
    const QPalette before = QApplication::palette();
    for (const Look look : {Look{"default light", false}, Look{"dark", true}}) {
        SCOPED_TRACE(look.name);
        if (look.dark) {
            // The colours of a dark desktop look: grey buttons with light text.
            QPalette dark = before;
            for (const auto& [role, rgb] : {std::pair{QPalette::Window, 0x353535u}, {QPalette::Button, 0x353535u},
                                            {QPalette::ButtonText, 0xEEEEECu}, {QPalette::WindowText, 0xEEEEECu},
                                            {QPalette::Base, 0x2D2D2Du}, {QPalette::Text, 0xEEEEECu}})
                dark.setColor(role, QColor::fromRgb(rgb));
            // The palette is set before StartForm so the form and its buttons are built under the
            // dark look.
            QApplication::setPalette(dark);
        }
        StartForm();
        for (TButton* b : {F()->bPrev, F()->bNext}) {
            SCOPED_TRACE(b->Name().toStdString());
            const QImage img = b->Widget()->grab().toImage();
            // The button's face beside the arrow, and the arrow's ink: the pixel of the middle
            // 18 x 18 that stands out most from the face.
            const QRgb face = img.pixel(7, img.height() / 2);
            // Starting from the face, which has contrast 1, the scan keeps whichever pixel of the
            // middle square stands out most.
            QRgb ink = face;
            const QPoint mid = img.rect().center();
            for (int y = mid.y() - 9; y <= mid.y() + 9; ++y)
                for (int x = mid.x() - 9; x <= mid.x() + 9; ++x)
                    if (Contrast(img.pixel(x, y), face) > Contrast(ink, face)) ink = img.pixel(x, y);
            // 3:1 is the least contrast accepted between the arrow and its face.
            EXPECT_GE(Contrast(ink, face), 3.0) << "arrow " << std::hex << ink << " on " << face;
            if (!look.dark) EXPECT_EQ(QColor(ink).name(), QStringLiteral("#303030"));
        }
        // With the palette restored, TearDown and SetUp give the next pass a fresh fixture, so its
        // StartForm builds a new form under its own look.
        QApplication::setPalette(before);
        TearDown();
        SetUp();
    }
}

TEST_F(FormTest, OnlyCalendarBarsFollowTheWindowHeight) {
    StartForm();
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{350, 640}, Size{378, 564}, Size{350, 900}, Size{300, 200}}) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        F()->Window()->resize(s.w, s.h);
        Drain();
        ASSERT_EQ(F()->ClientHeight(), s.h);
        // The three calendar bars are fractions of the client height: at 640 they are 40, 64 and
        // 53.33; at 564 they are 35.25, 56.4 and 47.
        EXPECT_FLOAT_EQ(F()->tbCalendar->Height(), float(s.h / 16.0));
        EXPECT_FLOAT_EQ(F()->loMonthName->Height(), float(s.h / 10.0));
        EXPECT_FLOAT_EQ(F()->loFooter->Height(), float(s.h / 12.0));
        // The bars of the other pages stay at 48 at every size.
        EXPECT_EQ(F()->tbSettings->Height(), 48.0f);
        EXPECT_EQ(F()->tbHelp->Height(), 48.0f);
        EXPECT_EQ(F()->tbAbout->Height(), 48.0f);
    }
}

// ---- the builder refuses a description that does not resolve

namespace {

// A small form whose description a test breaks in one place.
class TProbeForm : public TForm {
public:
    // The description this form hands to Build; each case edits it before building.
    TFormDesc desc;
    // When set, RegisterBindings also asks for a field named "ghost", which no component in the
    // description has.
    bool wantGhostField = false;
    TRectangle* rectA = nullptr;
    TText* textA = nullptr;
    TRectangle* ghost = nullptr;
    // Counts runs of the probeCreate handler across all probe forms; being static, it needs a
    // reset before each use.
    static inline int creations = 0;

    // Two components: rectA, whose parent is the form, filling the client area with an OnClick,
    // and textA inside rectA.
    TProbeForm() {
        desc.Name = "ProbeForm";
        desc.Events = {{"OnCreate", "probeCreate"}};
        desc.Components = {
            {"TRectangle", "rectA", "", {{"Align", "Client"}, {"Tag", -1}}, {{"OnClick", "probeClick"}}},
            {"TText", "textA", "rectA", {{"Align", "Client"}, {"Tag", 100}}, {}},
        };
    }
    // Returns a copy of desc, so the changes a case makes before Build take effect.
    TFormDesc Description() const override { return desc; }

protected:
    // Ties the member pointers to components by name and offers the two handler names the
    // description refers to.
    void RegisterBindings() override {
        Field("rectA", rectA);
        Field("textA", textA);
        if (wantGhostField) Field("ghost", ghost);
        Handler("probeClick", [](TObject*) {});
        Handler("probeCreate", [](TObject*) { ++creations; });
    }
};

// The same form with a component of an unknown kind, created as the program creates its window.
class TBrokenForm : public TProbeForm {
public:
    // The second component becomes a kind the builder does not know.
    TBrokenForm() { desc.Components[1].Kind = "TBanana"; }
};
// The pointer the application fills when it creates the form; after a failed build it must be null
// again.
TBrokenForm* BrokenForm = nullptr;

}  // namespace

TEST_F(FormTest, BuilderRefusesDescriptionsThatDoNotResolve) {
    {
        TProbeForm ok;
        // The unbroken description builds: two components, textA bound to the second one, and
        // rectA's OnClick bound.
        ASSERT_NO_THROW(ok.Build(ok.Description()));
        EXPECT_EQ(ok.ComponentCount(), 2);
        EXPECT_EQ(ok.textA, ok.Components(1));
        EXPECT_TRUE(ok.rectA && ok.rectA->OnClick);
    }
    struct Case {
        const char* what;
        std::function<void(TProbeForm&)> breakIt;
        const char* named;  // the report names the culprit
    };
    // Each case breaks one thing, and the report must name its culprit. Swapping puts textA before
    // rectA, so its parent is not built yet. Turning textA into a rectangle leaves the TText field
    // textA with no component of its kind.
    const Case cases[] = {
        {"unknown kind", [](TProbeForm& f) { f.desc.Components[1].Kind = "TBanana"; }, "TBanana"},
        {"unknown parent", [](TProbeForm& f) { f.desc.Components[1].Parent = "rectB"; }, "rectB"},
        {"parent after child", [](TProbeForm& f) { std::swap(f.desc.Components[0], f.desc.Components[1]); }, "rectA"},
        {"unknown handler", [](TProbeForm& f) { f.desc.Components[0].Events = {{"OnClick", "nowhere"}}; }, "nowhere"},
        {"unknown event", [](TProbeForm& f) { f.desc.Components[0].Events = {{"OnHover", "probeClick"}}; }, "OnHover"},
        {"unknown form handler", [](TProbeForm& f) { f.desc.Events = {{"OnCreate", "nowhere"}}; }, "nowhere"},
        {"unknown property", [](TProbeForm& f) { f.desc.Components[0].Properties.append({"Colour", 1}); }, "Colour"},
        {"field without component", [](TProbeForm& f) { f.wantGhostField = true; }, "ghost"},
        {"field of another kind", [](TProbeForm& f) { f.desc.Components[1].Kind = "TRectangle"; }, "textA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TProbeForm form;
        c.breakIt(form);
        // Only a thrown Exception passes; a build that returns is a failure, and any other
        // exception type escapes the loop and fails the test.
        try {
            form.Build(form.Description());
            ADD_FAILURE() << "built without complaint";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.named))) << e.Message().toStdString();
        }
    }
}

TEST_F(FormTest, WindowThatFailsToBuildIsDiscardedBeforeItsCreationHandler) {
    // Reset, as the static counter outlives earlier probe forms.
    TProbeForm::creations = 0;
    Application().CreateForm(BrokenForm);
    // Building the recorded form must throw, leave BrokenForm null and no main form behind, and
    // never run the creation handler, which would raise the counter.
    EXPECT_THROW(Application().CreateRecordedForm(), Exception);
    EXPECT_EQ(BrokenForm, nullptr);
    EXPECT_EQ(Application().MainForm(), nullptr);
    EXPECT_EQ(TProbeForm::creations, 0);
}
