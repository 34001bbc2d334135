// Date navigation on the real window: month buttons, Today, the date picker, day clicks,
// page changes and keys, and what each does to the selected and the remembered date.
#include "support/FormFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using plat::TDate;

constexpr TDate kToday = -1;       // in a table: today's date, as the test runs
constexpr TDate kUnchecked = -2;   // in a table: not looked at

TDate Resolve(TDate d) { return d == kToday ? plat::Today() : d; }

QString DateText(TDate d) {
    if (d == kToday) return QStringLiteral("today");
    return plat::QDateFromDate(d).toString(Qt::ISODate) + QStringLiteral(" (day %1)").arg(d);
}

// One user action (or one check) of a navigation sequence.
struct Step {
    enum Kind { At, Key, Button, Cell, Pick, PickNothing, Page, Check } kind;
    TDate date = 0;                          // At, Cell, Pick; Check: the selected date
    TDate last = kUnchecked;                 // Check: the remembered date
    TDate picker = kUnchecked;               // Check: the picker's own date
    int key = 0;                             // Key
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    QString text;                            // Key: the character the key gives
    plat::TButton* TMainForm::*button = nullptr;  // Button
    int page = 0;                            // Page: its place on the tab strip
    const char* what = "";
};

Step Make(Step::Kind kind, TDate date = 0) {
    Step s{};
    s.kind = kind;
    s.date = date;
    return s;
}
// The program as if it had started on that day: that date selected, its month shown, nothing
// remembered. (Today itself cannot be moved in this process, so the start is set up directly.)
Step StartedOn(TDate d) { return Make(Step::At, d); }
Step Press(int key, const char* what, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    Step s = Make(Step::Key);
    s.key = key;
    s.mods = mods;
    s.text = text;
    s.what = what;
    return s;
}
Step Click(plat::TButton* TMainForm::*b, const char* what) {
    Step s = Make(Step::Button);
    s.button = b;
    s.what = what;
    return s;
}
Step ClickDay(TDate d) { return Make(Step::Cell, d); }
Step Pick(TDate d) { return Make(Step::Pick, d); }
Step PickNothing() { return Make(Step::PickNothing); }
// A click on a page's tab: 0 Calendar, 1 Settings, 2 Help, 3 About.
Step ShowPage(int p, const char* what) {
    Step s = Make(Step::Page);
    s.page = p;
    s.what = what;
    return s;
}
Step Expect(TDate cur, TDate last, TDate picker = kUnchecked) {
    Step s = Make(Step::Check, cur);
    s.last = last;
    s.picker = picker;
    return s;
}

const Step PgUp = Press(Qt::Key_PageUp, "PageUp");
const Step PgDn = Press(Qt::Key_PageDown, "PageDown");
const Step Home = Press(Qt::Key_Home, "Home");
const Step End = Press(Qt::Key_End, "End");
const Step Left = Press(Qt::Key_Left, "Left");
const Step Right = Press(Qt::Key_Right, "Right");
const Step Up = Press(Qt::Key_Up, "Up");
const Step Down = Press(Qt::Key_Down, "Down");
const Step Prev = Click(&TMainForm::bPrev, "bPrev");
const Step Next = Click(&TMainForm::bNext, "bNext");
const Step TodayBtn = Click(&TMainForm::bToday, "bToday");

struct Sequence {
    const char* name;
    std::vector<Step> steps;  // a sequence ends with a Check
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

const TDate kFirst = 367;     // 1 January 1901
const TDate kLastDay = 58806; // 31 December 2060

std::vector<Sequence> Sequences() {
    return {
        {"Jan31_NextButton_LeapFebEnd_ThenBackToJan29",
         {StartedOn(D(2024, 1, 31)), Next, Expect(D(2024, 2, 29), 0), Prev, Expect(D(2024, 1, 29), 0)}},
        {"Jan31_PageDown_FebEnd_ThenPageUpToJan28",
         {StartedOn(D(2023, 1, 31)), PgDn, Expect(D(2023, 2, 28), D(2023, 2, 28)), PgUp,
          Expect(D(2023, 1, 28), D(2023, 1, 28))}},
        {"Jan31_PageDown_InLeapYear", {StartedOn(D(2024, 1, 31)), PgDn, Expect(D(2024, 2, 29), D(2024, 2, 29))}},
        {"Mar31_PrevButton_FebEnd", {StartedOn(D(2023, 3, 31)), Prev, Expect(D(2023, 2, 28), 0)}},
        {"Mar31_PageUp_LeapFebEnd", {StartedOn(D(2024, 3, 31)), PgUp, Expect(D(2024, 2, 29), D(2024, 2, 29))}},
        {"Dec2060_NextButton_StopsAtLastDay", {StartedOn(D(2060, 12, 5)), Next, Expect(kLastDay, 0)}},
        // The remembered date takes the step before the clamp: one month outside the range.
        {"Dec2060_PageDown_RemembersOutsideThenEndSelectsLastDay",
         {StartedOn(D(2060, 12, 15)), PgDn, Expect(kLastDay, D(2061, 1, 15)), End, Expect(kLastDay, D(2061, 1, 15))}},
        {"Jan1901_PrevButton_StopsAtFirstDay", {StartedOn(D(1901, 1, 20)), Prev, Expect(kFirst, 0)}},
        {"Jan1901_PageUp_RemembersOutsideThenEndSelectsFirstDay",
         {StartedOn(D(1901, 1, 20)), PgUp, Expect(kFirst, D(1900, 12, 20)), End, Expect(kFirst, D(1900, 12, 20))}},
        {"Right_OnLastDay_Stays_EndSelectsLastDay",
         {StartedOn(kLastDay), Right, Expect(kLastDay, kLastDay + 1), End, Expect(kLastDay, kLastDay + 1)}},
        {"Down_OnLastDay_Stays_EndSelectsLastDay",
         {StartedOn(kLastDay), Down, Expect(kLastDay, kLastDay + 7), End, Expect(kLastDay, kLastDay + 7)}},
        {"Left_OnFirstDay_Stays_EndSelectsFirstDay",
         {StartedOn(kFirst), Left, Expect(kFirst, kFirst - 1), End, Expect(kFirst, kFirst - 1)}},
        {"Up_OnFirstDay_Stays_EndSelectsFirstDay",
         {StartedOn(kFirst), Up, Expect(kFirst, kFirst - 7), End, Expect(kFirst, kFirst - 7)}},
        // Nothing remembered yet: day 0 is clamped to the first supported day.
        {"End_BeforeAnythingRemembered_SelectsFirstDay", {Expect(kToday, 0), End, Expect(kFirst, 0)}},
        {"End_AfterOnlyButtonsAndToday_SelectsFirstDay",
         {StartedOn(D(2024, 5, 10)), Next, Prev, TodayBtn, End, Expect(kFirst, 0)}},
        {"ArrowsTo10Mar_Click20Mar_Today_End_BackTo10Mar",
         {StartedOn(D(2024, 3, 8)), Right, Right, Expect(D(2024, 3, 10), D(2024, 3, 10)), ClickDay(D(2024, 3, 20)),
          Expect(D(2024, 3, 20), D(2024, 3, 10)), TodayBtn, Expect(kToday, D(2024, 3, 10)), End,
          Expect(D(2024, 3, 10), D(2024, 3, 10))}},
        {"ArrowsTo10Mar_Home_End_BackTo10Mar",
         {StartedOn(D(2024, 3, 17)), Up, Expect(D(2024, 3, 10), D(2024, 3, 10)), Home,
          Expect(kToday, D(2024, 3, 10)), End, Expect(D(2024, 3, 10), D(2024, 3, 10))}},
        {"EachKeyStep",
         {StartedOn(D(2024, 9, 11)), Left, Expect(D(2024, 9, 10), D(2024, 9, 10)), Right, Right,
          Expect(D(2024, 9, 12), D(2024, 9, 12)), Up, Expect(D(2024, 9, 5), D(2024, 9, 5)), Down, Down,
          Expect(D(2024, 9, 19), D(2024, 9, 19)), PgDn, Expect(D(2024, 10, 19), D(2024, 10, 19)), PgUp, PgUp,
          Expect(D(2024, 8, 19), D(2024, 8, 19))}},
        {"ArrowsCrossMonthAndYear",
         {StartedOn(D(2024, 12, 31)), Right, Expect(D(2025, 1, 1), D(2025, 1, 1)), Up,
          Expect(D(2024, 12, 25), D(2024, 12, 25))}},
        {"ShiftRight_MovesOneDay",
         {StartedOn(D(2024, 2, 28)), Press(Qt::Key_Right, "Shift+Right", Qt::ShiftModifier),
          Expect(D(2024, 2, 29), D(2024, 2, 29))}},
        {"CtrlPageDown_MovesOneMonth",
         {StartedOn(D(2024, 2, 28)), Press(Qt::Key_PageDown, "Ctrl+PageDown", Qt::ControlModifier),
          Expect(D(2024, 3, 28), D(2024, 3, 28))}},
        {"LetterKey_ChangesNoDate",
         {StartedOn(D(2024, 6, 6)), Right, Press(Qt::Key_Q, "q", Qt::NoModifier, QStringLiteral("q")),
          Press(Qt::Key_Return, "Return"), Press(Qt::Key_Escape, "Escape"), Press(Qt::Key_F5, "F5"),
          Expect(D(2024, 6, 7), D(2024, 6, 7))}},
        {"ClickOnShownMonthDay_SelectsIt_RemembersNothing",
         {StartedOn(D(2024, 8, 15)), ClickDay(D(2024, 8, 1)), Expect(D(2024, 8, 1), 0), ClickDay(D(2024, 8, 31)),
          Expect(D(2024, 8, 31), 0), Next, Expect(D(2024, 9, 30), 0)}},
        {"ClickOnLeadingOrTrailingDay_ChangesNothing",
         {StartedOn(D(2024, 8, 15)), ClickDay(D(2024, 7, 28)), ClickDay(D(2024, 9, 2)), Expect(D(2024, 8, 15), 0)}},
        {"PickerBefore1901_ClampsPickerAndDate",
         {Pick(D(1850, 6, 15)), Expect(kFirst, kFirst, kFirst), Right, Expect(kFirst + 1, kFirst + 1, kFirst)}},
        {"PickerAfter2060_ClampsPickerAndDate", {Pick(D(2100, 3, 3)), Expect(kLastDay, kLastDay, kLastDay)}},
        {"PickerAtEitherEnd_PassesUnchanged",
         {Pick(kFirst), Expect(kFirst, kFirst, kFirst), Pick(kLastDay), Expect(kLastDay, kLastDay, kLastDay)}},
        {"PickerChoice_SelectsAndRemembers",
         {StartedOn(D(2024, 3, 3)), Pick(D(2019, 7, 4)), Expect(D(2019, 7, 4), D(2019, 7, 4), D(2019, 7, 4)), Next,
          Home, End, Expect(D(2019, 7, 4), D(2019, 7, 4), D(2019, 7, 4))}},
        // The picker keeps its own date: closing it without a choice selects that date again.
        {"NextTwice_PickerClosedWithoutChoice_BackToToday",
         {Next, Next, PickNothing(), Expect(kToday, kToday, kToday)}},
        {"PickerClosedWithoutChoice_SelectsItsLastChoice",
         {Pick(D(2030, 5, 5)), Down, PgDn, Expect(D(2030, 6, 12), D(2030, 6, 12), D(2030, 5, 5)), PickNothing(),
          Expect(D(2030, 5, 5), D(2030, 5, 5), D(2030, 5, 5))}},
        {"NavigationLeavesPickerDateAlone",
         {StartedOn(D(2024, 3, 3)), Right, ClickDay(D(2024, 3, 20)), PgDn, Next, Up, TodayBtn,
          Expect(kUnchecked, kUnchecked, kToday)}},
        {"PageChanges_ChangeNoDate",
         {StartedOn(D(2024, 4, 9)), Right, ShowPage(1, "Settings"),
          ShowPage(2, "Help"), ShowPage(3, "About"),
          ShowPage(0, "Calendar"), Expect(D(2024, 4, 10), D(2024, 4, 10))}},
        {"KeysWorkOnOtherPages",
         {StartedOn(D(2024, 4, 9)), ShowPage(1, "Settings"), Right,
          Expect(D(2024, 4, 10), D(2024, 4, 10)), ShowPage(3, "About"), PgDn,
          Expect(D(2024, 5, 10), D(2024, 5, 10)), ShowPage(0, "Calendar"),
          Expect(D(2024, 5, 10), D(2024, 5, 10))}},
    };
}

class Navigation : public FormTest {
protected:
    template <class T>
    T* Find(const QString& name) const {
        auto* c = dynamic_cast<T*>(F()->FindComponent(name));
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    plat::TRectangle* CellRect(int n) const { return Find<plat::TRectangle>("gR" + Two(n)); }
    plat::TText* CellText(int n) const { return Find<plat::TText>("gT" + Two(n)); }

    // The cell showing a date; -1 when the grid does not hold it.
    int CellOf(TDate d) const {
        for (int n = 0; n < 42; ++n)
            if (GridDates[size_t(n)] == d) return n;
        return -1;
    }

    QCalendarWidget* PickerCalendar() const {
        QWidget* popup = F()->DateEd->PickerWidget();
        auto* cal = qobject_cast<QCalendarWidget*>(popup);
        return cal ? cal : popup->findChild<QCalendarWidget*>();
    }

    // Opens the picker and takes a date as a click on a day of its calendar would; the picker closes.
    void ChooseInPicker(TDate d) {
        F()->DateEd->OpenPicker();
        Drain();
        ASSERT_TRUE(F()->DateEd->IsPickerOpen());
        QCalendarWidget* cal = PickerCalendar();
        ASSERT_NE(cal, nullptr);
        const QDate qd = plat::QDateFromDate(d);
        cal->setSelectedDate(qd);
        ASSERT_EQ(cal->selectedDate(), qd) << "the picker's calendar does not offer " << DateText(d).toStdString();
        emit cal->clicked(qd);
        Drain();
        ASSERT_FALSE(F()->DateEd->IsPickerOpen());
    }

    void OpenAndClosePicker() {
        F()->DateEd->OpenPicker();
        Drain();
        ASSERT_TRUE(F()->DateEd->IsPickerOpen());
        F()->DateEd->ClosePicker();
        Drain();
        ASSERT_FALSE(F()->DateEd->IsPickerOpen());
    }

    // A click on the tab of the page at that place of the strip (the tabs share its width).
    void ClickTab(int index) {
        QWidget* strip = F()->tabCtrl->TabStripWidget();
        const int count = F()->tabCtrl->TabCount();
        ASSERT_LT(index, count);
        ClickAt(strip, QPoint(int((index + 0.5) * strip->width() / count), strip->height() / 2));
    }

    // The grid shows the selected date's month and only the selected day's cell is filled.
    void ExpectGridShowsSelectedDate(const std::string& where) {
        const QDate cur = plat::QDateFromDate(CurDate);
        const QDate first(cur.year(), cur.month(), 1);
        const QDate sunday = first.addDays(-(first.dayOfWeek() % 7));
        EXPECT_EQ(GridDates[0], plat::DateFromQDate(sunday)) << where;
        for (int n = 1; n < 42; ++n) ASSERT_EQ(GridDates[size_t(n)], GridDates[0] + n) << where;
        const int sel = CellOf(CurDate);
        ASSERT_GE(sel, 0) << where;
        ASSERT_LE(sel, 36) << where;
        for (int n = 0; n < 40; ++n) {
            const bool filled = CellRect(n)->FillColor() != BkGrColor;
            EXPECT_EQ(filled, n == sel) << where << ": cell " << n;
        }
        EXPECT_EQ(CellText(sel)->Text(), QString::number(cur.day())) << where;
    }

    void Run(const Step& s, const std::string& where) {
        switch (s.kind) {
        case Step::At:
            CurDate = s.date;
            FillGridDates(CurDate);
            RefreshCalendar(CurDate);
            break;
        case Step::Key:
            PressKey(s.key, s.mods, s.text);
            break;
        case Step::Button:
            ClickAt((F()->*s.button)->Widget());
            break;
        case Step::Cell: {
            const int n = CellOf(s.date);
            ASSERT_GE(n, 0) << where << ": the grid does not show " << DateText(s.date).toStdString();
            ClickAt(CellRect(n)->Widget());
            break;
        }
        case Step::Pick:
            ChooseInPicker(s.date);
            break;
        case Step::PickNothing:
            OpenAndClosePicker();
            break;
        case Step::Page:
            ClickTab(s.page);
            ASSERT_EQ(F()->tabCtrl->TabIndex(), s.page) << where;
            break;
        case Step::Check:
            if (s.date != kUnchecked) {
                EXPECT_EQ(CurDate, Resolve(s.date)) << where << ": selected date should be "
                                                    << DateText(s.date).toStdString() << ", is "
                                                    << DateText(CurDate).toStdString();
            }
            if (s.last != kUnchecked) {
                EXPECT_EQ(LastDate, Resolve(s.last)) << where << ": remembered date should be "
                                                     << DateText(s.last).toStdString() << ", is "
                                                     << DateText(LastDate).toStdString();
            }
            if (s.picker != kUnchecked) {
                EXPECT_EQ(F()->DateEd->Date(), Resolve(s.picker)) << where << ": picker date";
            }
            ExpectGridShowsSelectedDate(where);
            break;
        }
    }

    // Sets a day number to a text the paint never writes, to tell whether a repaint ran.
    void MarkCell(int n) { CellText(n)->SetText(QStringLiteral("#")); }
    bool Repainted(int n) const { return CellText(n)->Text() != QStringLiteral("#"); }
};

std::string StepName(const Step& s) {
    switch (s.kind) {
    case Step::At: return "start on " + DateText(s.date).toStdString();
    case Step::Key: return std::string("key ") + s.what;
    case Step::Button: return std::string("click ") + s.what;
    case Step::Cell: return "click day " + DateText(s.date).toStdString();
    case Step::Pick: return "pick " + DateText(s.date).toStdString();
    case Step::PickNothing: return "open and close picker";
    case Step::Page: return std::string("show page ") + s.what;
    case Step::Check: return "check";
    }
    return "?";
}

}  // namespace

class NavigationSequence : public Navigation, public ::testing::WithParamInterface<Sequence> {};

TEST_P(NavigationSequence, MovesSelectedAndRememberedDate) {
    const Sequence& seq = GetParam();
    StartForm();
    ASSERT_EQ(CurDate, plat::Today());
    ASSERT_EQ(LastDate, 0);
    std::string path;
    for (size_t i = 0; i < seq.steps.size(); ++i) {
        path += (i ? ", " : "") + StepName(seq.steps[i]);
        Run(seq.steps[i], "[" + path + "]");
        if (HasFatalFailure()) return;
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, NavigationSequence, ::testing::ValuesIn(Sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

// Every date that becomes the selected date is a whole day within the supported range.
TEST_F(Navigation, SelectedDateStaysAWholeDayInRange) {
    StartForm();
    const std::vector<Step> steps = {PgUp, Prev, Up, Left, Down, Right, PgDn, Next, End, Home};
    for (TDate start : {kFirst, kFirst + 3, D(1901, 2, 28), D(2060, 11, 30), kLastDay - 2, kLastDay}) {
        for (const Step& s : steps) {
            Run(StartedOn(start), "start");
            Run(s, StepName(s));
            EXPECT_EQ(CurDate, std::floor(CurDate)) << StepName(s) << " from " << DateText(start).toStdString();
            EXPECT_GE(CurDate, kFirst) << StepName(s) << " from " << DateText(start).toStdString();
            EXPECT_LE(CurDate, kLastDay) << StepName(s) << " from " << DateText(start).toStdString();
        }
    }
}

TEST_F(Navigation, ClickOnLeadingOrTrailingDayDoesNotRepaint) {
    StartForm();
    Run(StartedOn(D(2024, 8, 15)), "start");  // August 2024: 28..31 July lead, 1..7 September trail
    ASSERT_EQ(GridDates[0], D(2024, 7, 28));
    ASSERT_EQ(GridDates[35], D(2024, 9, 1));
    const int selected = CellOf(CurDate);
    for (int n : {0, 3, 35, 36, 37, 38, 39}) {
        MarkCell(n);
        MarkCell(selected);
        ClickAt(CellRect(n)->Widget());
        EXPECT_EQ(CurDate, D(2024, 8, 15)) << "cell " << n;
        EXPECT_FALSE(Repainted(n)) << "a click on cell " << n << " repainted the grid";
        EXPECT_FALSE(Repainted(selected)) << "a click on cell " << n << " repainted the grid";
    }
    // A click on a day of the shown month does repaint.
    MarkCell(selected);
    ClickAt(CellRect(4)->Widget());
    EXPECT_EQ(CurDate, D(2024, 8, 1));
    EXPECT_TRUE(Repainted(selected));
    EXPECT_EQ(LastDate, 0);
}

// A click anywhere in a cell reaches it, also on its day number.
TEST_F(Navigation, ClickOnDayNumberSelectsItsCell) {
    StartForm();
    Run(StartedOn(D(2024, 8, 15)), "start");
    const int n = CellOf(D(2024, 8, 22));
    plat::TText* number = CellText(n);
    QWidget* w = number->Widget();
    ClickAt(w, w->rect().center());
    EXPECT_EQ(CurDate, D(2024, 8, 22));
    ClickAt(CellRect(CellOf(D(2024, 8, 9)))->Widget(), QPoint(2, 2));
    EXPECT_EQ(CurDate, D(2024, 8, 9));
}

TEST_F(Navigation, KeyOutsideTheTableIsConsumedAndRepaints) {
    StartForm();
    Run(StartedOn(D(2024, 6, 6)), "start");
    const int sel = CellOf(CurDate);
    struct Case {
        int key;
        QString text;
    } cases[] = {{Qt::Key_Q, QStringLiteral("q")},       {Qt::Key_5, QStringLiteral("5")},
                 {Qt::Key_Return, QStringLiteral("\r")}, {Qt::Key_F5, QString()},
                 {Qt::Key_Insert, QString()}};
    for (const Case& c : cases) {
        MarkCell(sel);
        MarkCell(0);
        // Sent by hand: the test reads whether the press was accepted, which QTest::keyClick does not tell.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(F()->Window(), &press);
        Drain();
        EXPECT_TRUE(press.isAccepted()) << "key " << c.key << " was not consumed";
        EXPECT_EQ(CurDate, D(2024, 6, 6)) << "key " << c.key;
        EXPECT_EQ(LastDate, 0) << "key " << c.key;
        EXPECT_TRUE(Repainted(sel)) << "key " << c.key << " did not repaint";
        EXPECT_TRUE(Repainted(0)) << "key " << c.key << " did not repaint";
    }
}

TEST_F(Navigation, TabNeverReachesTheKeyHandler) {
    StartForm();
    Run(StartedOn(D(2024, 6, 6)), "start");
    const int sel = CellOf(CurDate);
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier),
                                       Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        for (int i = 0; i < 3; ++i) {
            MarkCell(sel);
            PressKey(mods & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods, QStringLiteral("\t"));
            EXPECT_FALSE(Repainted(sel)) << "Tab reached the key handler";
            EXPECT_EQ(CurDate, D(2024, 6, 6));
            EXPECT_EQ(LastDate, 0);
        }
    }
    // Tab moved the focus to a control; it did not stay with the window.
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_NE(QApplication::focusWidget(), F()->Window());
}

// After the picker closes no control has the focus: the arrows and Enter reach the form,
// they do not edit the picker field.
TEST_F(Navigation, AfterPickerClosesKeysReachTheForm) {
    StartForm();
    for (bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "closed with a choice" : "closed without a choice");
        F()->DateEd->SetFocus();
        ASSERT_TRUE(F()->DateEd->IsFocused());
        const TDate expected = choose ? D(2031, 10, 30) : F()->DateEd->Date();
        if (choose)
            ChooseInPicker(expected);
        else
            OpenAndClosePicker();
        ASSERT_EQ(CurDate, expected);
        // No control has the focus: neither the field nor one after it in the focus chain.
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus == nullptr || focus == F()->Window())
            << "the focus went to " << (focus ? focus->metaObject()->className() : "");
        PressKey(Qt::Key_Right);
        EXPECT_EQ(CurDate, expected + 1);
        PressKey(Qt::Key_Down);
        EXPECT_EQ(CurDate, expected + 8);
        PressKey(Qt::Key_Up);
        PressKey(Qt::Key_Left);
        EXPECT_EQ(CurDate, expected);
        PressKey(Qt::Key_PageDown);
        EXPECT_EQ(LastDate, plat::Trunc(plat::IncMonth(expected, 1)));
        const int sel = CellOf(CurDate);
        MarkCell(sel);
        const TDate beforeEnter = CurDate;
        PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_TRUE(Repainted(sel)) << "Enter did not reach the form";
        EXPECT_EQ(CurDate, beforeEnter) << "Enter clicked a control";
        PressKey(Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
        EXPECT_EQ(F()->DateEd->Date(), expected) << "the keys edited the picker field";
        EXPECT_FALSE(F()->DateEd->IsPickerOpen());
    }
}

// While the picker field has the focus it takes the arrows itself.
TEST_F(Navigation, FocusedPickerFieldTakesArrows) {
    StartForm();
    const TDate start = CurDate;
    F()->DateEd->SetFocus();
    ASSERT_TRUE(F()->DateEd->IsFocused());
    const int sel = CellOf(CurDate);
    MarkCell(sel);
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_Up);
    EXPECT_EQ(CurDate, start);
    EXPECT_EQ(LastDate, 0);
    EXPECT_FALSE(Repainted(sel));
    // Page Down is not the field's: it goes on to the form.
    PressKey(Qt::Key_PageDown);
    EXPECT_EQ(CurDate, plat::Trunc(plat::IncMonth(start, 1)));
}

// Every opening of the picker (Alt+Down on the field) shows it within the screen and gives its
// calendar the keyboard, however the picker was closed the time before (each close also takes
// the focus from the field): the arrows move the calendar's day, and the way of closing picks
// it (Return, a click on the day) or keeps the picker's date (Escape, another window activated).
TEST_F(Navigation, EveryPickerOpeningTakesTheKeysHoweverItClosedBefore) {
    StartForm();
    const struct {
        const char* what;
        bool picks;
        std::function<void()> close;
    } ways[] = {
        {"Return", true, [&] { PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }},
        {"Escape", false, [&] { PressKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); }},
        {"a click on the day", true,
         [&] {
             auto* view = PickerCalendar()->findChild<QAbstractItemView*>();
             ASSERT_NE(view, nullptr);
             ClickAt(view->viewport(), view->visualRect(view->currentIndex()).center());
         }},
        {"another window activated", false,
         [&] {
             ActivateOtherWindow();
             ActivateFormWindow();
         }},
    };
    // The window stands at the foot of its screen: the picker opens above its field.
    QWidget* win = F()->Window();
    win->move(win->x(), win->screen()->availableGeometry().bottom() - win->frameGeometry().height());
    Drain();
    for (const auto& way : ways) {
        for (int opening = 1; opening <= 3; ++opening) {
            SCOPED_TRACE(std::string("closed by ") + way.what + ", opening " + std::to_string(opening));
            const TDate before = F()->DateEd->Date();
            F()->DateEd->SetFocus();  // as Tab would
            ASSERT_TRUE(F()->DateEd->IsFocused());
            PressKey(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(F()->DateEd->IsPickerOpen()) << "Alt+Down did not open the picker";
            QWidget* popup = F()->DateEd->PickerWidget();
            const QRect screen = popup->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(popup->frameGeometry()))
                << "the picker reaches off the screen: " << popup->frameGeometry().y() << "+"
                << popup->frameGeometry().height() << " of " << screen.height();
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && PickerCalendar()->isAncestorOf(focus))
                << "the keyboard is with " << (focus ? focus->metaObject()->className() : "nothing");
            PressKey(Qt::Key_Left);
            PressKey(Qt::Key_Up);
            EXPECT_EQ(PickerCalendar()->selectedDate(), plat::QDateFromDate(before - 8)) << "the arrows did not steer";
            way.close();
            Drain();
            ASSERT_FALSE(F()->DateEd->IsPickerOpen());
            const TDate expected = way.picks ? before - 8 : before;
            EXPECT_EQ(F()->DateEd->Date(), expected) << "the picker's date";
            EXPECT_EQ(CurDate, expected) << "the selected date";
        }
    }
    // Closed, the picker leaves the arrows to the form.
    const TDate selected = CurDate;
    PressKey(Qt::Key_Right);
    EXPECT_EQ(CurDate, selected + 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A focused push button takes Enter and Space (and clicks itself); the arrows go on to the form.
TEST_F(Navigation, FocusedButtonPassesArrowsTakesEnterAndSpace) {
    StartForm();
    Run(StartedOn(D(2024, 3, 8)), "start");
    F()->bToday->SetFocus();
    ASSERT_TRUE(F()->bToday->IsFocused());
    PressKey(Qt::Key_Right);
    EXPECT_EQ(CurDate, D(2024, 3, 9));
    PressKey(Qt::Key_Down);
    EXPECT_EQ(CurDate, D(2024, 3, 16));
    PressKey(Qt::Key_PageDown);
    EXPECT_EQ(CurDate, D(2024, 4, 16));
    EXPECT_EQ(LastDate, D(2024, 4, 16));
    ASSERT_TRUE(F()->bToday->IsFocused());
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
        Run(StartedOn(D(2024, 3, 8)), "restart");
        F()->bToday->SetFocus();
        PressKey(key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r"));
        EXPECT_EQ(CurDate, plat::Today()) << "key " << key << " did not click the Today button";
        EXPECT_EQ(LastDate, D(2024, 4, 16)) << "key " << key;
    }
    // With a modifier, Enter is not the button's: it reaches the form, which changes no date.
    Run(StartedOn(D(2024, 3, 8)), "restart");
    F()->bToday->SetFocus();
    const int sel = CellOf(CurDate);
    MarkCell(sel);
    PressKey(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    EXPECT_EQ(CurDate, D(2024, 3, 8)) << "Shift+Enter clicked the Today button";
    EXPECT_TRUE(Repainted(sel)) << "Shift+Enter did not reach the form";
    // The month buttons too: Enter on a focused bNext is a month forward, not a remembered step.
    Run(StartedOn(D(2024, 1, 31)), "restart");
    F()->bNext->SetFocus();
    PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(CurDate, D(2024, 2, 29));
    EXPECT_EQ(LastDate, D(2024, 4, 16));
}

// Lets the event loop run for a while (the button's repeat timer).
void Pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

// A focused page tab takes Left and Right and switches the page; the other keys reach the form.
TEST_F(Navigation, FocusedTabStripTakesLeftAndRight) {
    StartForm();
    Run(StartedOn(D(2024, 3, 8)), "start");
    QWidget* strip = F()->tabCtrl->TabStripWidget();
    strip->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), strip);
    PressKey(Qt::Key_Right);
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
    EXPECT_EQ(CurDate, D(2024, 3, 8));
    EXPECT_EQ(LastDate, 0);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(CurDate, D(2024, 3, 15));
    EXPECT_EQ(LastDate, D(2024, 3, 15));
    PressKey(Qt::Key_Left);
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_EQ(CurDate, D(2024, 3, 15));
    ExpectGridShowsSelectedDate("after the page change");
}

TEST_F(Navigation, MonthButtonsRepeatWhileHeld) {
    StartForm();
    EXPECT_TRUE(F()->bPrev->RepeatClick());
    EXPECT_TRUE(F()->bNext->RepeatClick());
    EXPECT_FALSE(F()->bToday->RepeatClick());

    Run(StartedOn(D(2024, 1, 31)), "start");
    QWidget* w = F()->bNext->Widget();
    QTest::mousePress(w, Qt::LeftButton);
    // Wait (with a generous bound) until the held button has clicked itself three times.
    QElapsedTimer waited;
    waited.start();
    while (CurDate < D(2024, 4, 1) && waited.elapsed() < 20000) Pause(10);
    QTest::mouseRelease(w, Qt::LeftButton);
    Drain();
    ASSERT_GE(CurDate, D(2024, 4, 1)) << "the held button did not repeat";
    // Each repeat is one month step from the last: 31 Jan, 29 Feb, 29 Mar, 29 Apr, ...
    const QDate cur = plat::QDateFromDate(CurDate);
    EXPECT_EQ(cur.day(), 29);
    EXPECT_EQ(LastDate, 0);
    const TDate stopped = CurDate;
    Pause(400);
    EXPECT_EQ(CurDate, stopped) << "the button went on repeating after its release";
}

TEST_F(Navigation, PageChangeRepaintsWithUnsavedSettings) {
    StartForm();
    Run(StartedOn(D(2024, 4, 9)), "start");
    const int sel = CellOf(CurDate);
    ClickTab(1);
    ASSERT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
    // An agency name typed on the Settings page and not saved.
    F()->edAgency->SetText(QStringLiteral("Harbour Crew"));
    MarkCell(sel);
    ClickTab(0);
    EXPECT_TRUE(Repainted(sel));
    EXPECT_EQ(F()->lblToolbar1->Text(), QStringLiteral("Harbour Crew"));
    EXPECT_EQ(CurDate, D(2024, 4, 9));
    EXPECT_EQ(LastDate, 0);
    // Setting the page already shown raises no change and no repaint.
    MarkCell(sel);
    F()->tabCtrl->SetActiveTab(F()->tabCalendar);
    Drain();
    EXPECT_FALSE(Repainted(sel));
}

TEST_F(Navigation, PickerOpeningChangesNothing) {
    StartForm();
    Run(StartedOn(D(2024, 4, 9)), "start");
    const int sel = CellOf(CurDate);
    MarkCell(sel);
    F()->DateEd->OpenPicker();
    Drain();
    ASSERT_TRUE(F()->DateEd->IsPickerOpen());
    EXPECT_FALSE(Repainted(sel));
    EXPECT_EQ(CurDate, D(2024, 4, 9));
    EXPECT_EQ(LastDate, 0);
    F()->DateEd->ClosePicker();
    Drain();
    EXPECT_TRUE(Repainted(sel));
    EXPECT_EQ(CurDate, plat::Today());
}
