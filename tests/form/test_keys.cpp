// Where a key goes in the whole window: to the control that has the focus, to the form's key
// handler, or into a click of the focused control; and where the focus is after the date
// picker closes, whether the window was active or not.
#include "support/FormFixture.h"

#include <QApplication>
#include <QKeyEvent>

#include <array>
#include <functional>

namespace {

// Who handled a key press.
enum Who {
    Form,     // the form's key handler ran; the focused control did not click
    Control,  // the focused control took the key: the form's handler did not run, nothing clicked
    Click,    // the focused control clicked itself; the form's handler did not run
};

struct Key {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier, kPad = Qt::KeypadModifier;

// The keys of the table, in the order of the columns below. The keypad's arrows (NumLock
// off) arrive as arrows with the keypad modifier, the keypad's Enter as Enter with it.
const std::array<Key, 15> kKeys = {{
    {"Left", Qt::Key_Left, kNone, {}},
    {"Right", Qt::Key_Right, kNone, {}},
    {"Up", Qt::Key_Up, kNone, {}},
    {"Down", Qt::Key_Down, kNone, {}},
    {"keypad Left", Qt::Key_Left, kPad, {}},
    {"keypad Right", Qt::Key_Right, kPad, {}},
    {"keypad Up", Qt::Key_Up, kPad, {}},
    {"keypad Down", Qt::Key_Down, kPad, {}},
    {"Return", Qt::Key_Return, kNone, QStringLiteral("\r")},
    {"keypad Enter", Qt::Key_Enter, kPad, QStringLiteral("\r")},
    {"Space", Qt::Key_Space, kNone, QStringLiteral(" ")},
    {"Page Up", Qt::Key_PageUp, kNone, {}},
    {"Page Down", Qt::Key_PageDown, kNone, {}},
    {"Home", Qt::Key_Home, kNone, {}},
    {"End", Qt::Key_End, kNone, {}},
}};

enum Owner { NoControl, TabStrip, TodayButton, MonthButton, PickerField, AgencyField, Switch };

struct Row {
    const char* owner;
    Owner which;
    // One entry a key, in the order of kKeys:
    //  Left     Right    Up       Down     KP Left  KP Right KP Up    KP Down  Return   KP Enter Space    PgUp  PgDn  Home     End
    std::array<Who, 15> who;
};

const Row kRows[] = {
    {"no control", NoControl,
     {Form, Form, Form, Form, Form, Form, Form, Form, Form, Form, Form, Form, Form, Form, Form}},
    // A page tab takes Left and Right, from the keypad too, and switches the page.
    {"the tab strip", TabStrip,
     {Control, Control, Form, Form, Control, Control, Form, Form, Form, Form, Form, Form, Form, Form, Form}},
    // A push button takes Enter and Space and clicks itself.
    {"the Today button", TodayButton,
     {Form, Form, Form, Form, Form, Form, Form, Form, Click, Click, Click, Form, Form, Form, Form}},
    {"a month button", MonthButton,
     {Form, Form, Form, Form, Form, Form, Form, Form, Click, Click, Click, Form, Form, Form, Form}},
    // The picker field takes Enter, the four arrows and the digits, Enter whole.
    {"the picker field", PickerField,
     {Control, Control, Control, Control, Control, Control, Control, Control, Control, Control, Form, Form, Form,
      Form, Form}},
    // The agency field keeps what edits its line: the cursor keys along it and the characters.
    {"the agency field", AgencyField,
     {Control, Control, Form, Form, Control, Control, Form, Form, Form, Form, Control, Form, Form, Control,
      Control}},
    // A switch takes Space and toggles.
    {"a switch", Switch,
     {Form, Form, Form, Form, Form, Form, Form, Form, Form, Form, Click, Form, Form, Form, Form}},
};

const char* WhoName(Who w) { return w == Form ? "the form" : w == Control ? "the control" : "a click"; }

class KeyRouting : public FormTest {
protected:
    void StartCounting() {
        StartForm();
        ASSERT_TRUE(CountRuns(F()->OnKeyDown, formKeys));
        for (plat::TButton* b : {F()->bToday, F()->bNext}) CountRuns(b->OnClick, clicks);
    }

    // Puts the focus on the row's control, on the page that shows it; returns what to watch
    // for the control's own taking of a key (a page switch for the tab strip).
    void Focus(Owner o) {
        plat::TTabItem* page = o == AgencyField || o == Switch || o == TabStrip ? F()->tabSettings : F()->tabCalendar;
        F()->tabCtrl->SetActiveTab(page);
        Drain();
        switch (o) {
        case NoControl: F()->Window()->setFocus(Qt::OtherFocusReason); break;
        case TabStrip: F()->tabCtrl->TabStripWidget()->setFocus(Qt::TabFocusReason); break;
        case TodayButton: F()->bToday->SetFocus(); break;
        case MonthButton: F()->bNext->SetFocus(); break;
        case PickerField: F()->DateEd->SetFocus(); break;
        case AgencyField: F()->edAgency->SetFocus(); break;
        case Switch: F()->swPaydays->SetFocus(); break;
        }
        Drain();
    }

    QWidget* Expected(Owner o) const {
        switch (o) {
        case NoControl: return F()->Window();
        case TabStrip: return F()->tabCtrl->TabStripWidget();
        case TodayButton: return F()->bToday->Widget();
        case MonthButton: return F()->bNext->Widget();
        case PickerField: return F()->DateEd->Widget();
        case AgencyField: return F()->edAgency->Widget();
        case Switch: return F()->swPaydays->Widget();
        }
        return nullptr;
    }

    int formKeys = 0;
    int clicks = 0;
};

}  // namespace

TEST_F(KeyRouting, FocusOwnerAndKeyDecideWhoHandlesIt) {
    StartCounting();
    if (HasFatalFailure()) return;
    for (const Row& row : kRows) {
        for (size_t k = 0; k < kKeys.size(); ++k) {
            const Key& key = kKeys[k];
            const Who expected = row.who[k];
            SCOPED_TRACE(std::string(row.owner) + ", " + key.name + ": expected " + WhoName(expected));
            ShowDate(D(2024, 3, 13));
            F()->swPaydays->SetIsChecked(false);
            Focus(row.which);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus == Expected(row.which) || (focus && Expected(row.which)->isAncestorOf(focus)))
                << "the focus is not on " << row.owner;
            const int page = F()->tabCtrl->TabIndex();
            formKeys = clicks = 0;

            PressKey(key.key, key.mods, key.text);

            const bool toggled = F()->swPaydays->IsChecked();
            const int clicked = clicks + (toggled ? 1 : 0);
            EXPECT_EQ(formKeys, expected == Form ? 1 : 0) << "runs of the form's key handler";
            EXPECT_EQ(clicked, expected == Click ? 1 : 0) << "clicks of the focused control";
            if (row.which == TabStrip) {
                EXPECT_EQ(F()->tabCtrl->TabIndex() != page, expected == Control) << "page switch";
            }
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Closing the picker takes the focus from its field, also when the window is inactive as it
// closes (another window was activated, which closes the popup): back in the window no
// control has the focus, so Enter reaches the form instead of clicking the Today button.
TEST_F(KeyRouting, NoControlHasTheFocusAfterThePickerClosedInAnInactiveWindow) {
    StartCounting();
    if (HasFatalFailure()) return;
    for (bool inactive : {false, true}) {
        SCOPED_TRACE(inactive ? "closed while another window was active" : "closed in the active window");
        F()->DateEd->SetFocus();
        Drain();
        ASSERT_TRUE(F()->DateEd->IsFocused());
        F()->DateEd->OpenPicker();
        Drain();
        ASSERT_TRUE(F()->DateEd->IsPickerOpen());
        if (inactive) {
            ASSERT_NO_FATAL_FAILURE(ActivateOtherWindow());
            ASSERT_EQ(QApplication::focusWidget(), nullptr) << "the window's controls have no focus now";
        }
        F()->DateEd->ClosePicker();
        Drain();
        ASSERT_FALSE(F()->DateEd->IsPickerOpen());
        QWidget* win = F()->Window();
        EXPECT_EQ(win->focusWidget(), win) << "the window keeps the focus to itself";
        if (inactive) {
            ASSERT_NO_FATAL_FAILURE(ActivateFormWindow());
        }
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, win) << "the focus went to " << (focus ? focus->metaObject()->className() : "nothing");
        const plat::TDate selected = CurDate;
        formKeys = clicks = 0;
        PressKey(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        EXPECT_EQ(formKeys, 1) << "Enter did not reach the form";
        EXPECT_EQ(clicks, 0) << "Enter clicked a button";
        EXPECT_EQ(CurDate, selected);
        PressKey(Qt::Key_Right);
        EXPECT_EQ(CurDate, selected + 1) << "the arrow did not move the selected date";
    }
}

// A key held down on a focused button: the keyboard sends the press, then pairs of a release
// and a press marked as repeats, then the last release. A button acts once for the whole of
// it, as for one press, unless it repeats while held down (the month buttons); a list that a
// held Return opened stays open, the repeats choosing nothing.
TEST_F(KeyRouting, AHeldKeyActsOnceUnlessTheButtonRepeatsWhileHeld) {
    StartCounting();
    if (HasFatalFailure()) return;
    struct HeldRow {
        const char* name;
        plat::TButton* button;
        plat::TTabItem* page;
        bool repeats;
        int urls;  // URLs handed to the desktop by one action
    };
    TMainForm* f = F();
    const HeldRow rows[] = {
        {"the web link", f->sbHelp1, f->tabAbout, false, 1},
        {"the mail link", f->sbHelp2, f->tabAbout, false, 1},
        {"Save", f->bSave, f->tabSettings, false, 0},
        {"a Back button", f->sbBack2, f->tabSettings, false, 0},
        {"a colour button", f->bAPlt, f->tabSettings, false, 0},
        {"the Today button", f->bToday, f->tabCalendar, false, 0},
        {"a month button", f->bNext, f->tabCalendar, true, 0},
    };
    int closings = 0;
    CountRuns(f->ccbColor->OnClosePopup, closings);
    const struct {
        const char* name;
        int key;
        QString text;
    } keys[] = {{"Return", Qt::Key_Return, QStringLiteral("\r")}, {"Space", Qt::Key_Space, QStringLiteral(" ")}};
    constexpr int kRepeats = 6;

    for (const auto& key : keys) {
        for (const HeldRow& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + key.name + " held");
            f->tabCtrl->SetActiveTab(row.page);
            ShowDate(D(2024, 3, 13));
            Drain();
            row.button->SetFocus();
            Drain();
            ASSERT_TRUE(row.button->IsFocused());
            int actions = 0;
            const plat::TNotifyEvent bound = row.button->OnClick;
            CountRuns(row.button->OnClick, actions);
            openedUrls.clear();
            closings = 0;
            const plat::TAlphaColor colour = APltColor;

            auto send = [&](QEvent::Type type, bool repeat) {
                SendKey(type, key.key, Qt::NoModifier, key.text, repeat);
                Drain();
            };
            send(QEvent::KeyPress, false);
            for (int i = 0; i < kRepeats; ++i) {
                send(QEvent::KeyRelease, true);
                send(QEvent::KeyPress, true);
            }
            // Space repeats a repeating button by its own timer while the key is down: it clicks
            // again and again before the key is let go, which then clicks at most once more.
            const bool timerRepeats = row.repeats && key.key == Qt::Key_Space;
            if (timerRepeats)
                EXPECT_TRUE(WaitUntil([&] { return actions >= 2; }))
                    << "the button repeats while the key is down: " << actions << " clicks";
            const int whileHeld = actions;
            send(QEvent::KeyRelease, false);

            if (timerRepeats) {
                EXPECT_LE(actions, whileHeld + 1) << "letting go of the key";
            } else if (row.repeats) {
                EXPECT_EQ(actions, 1 + kRepeats) << "a click for each press";
            } else {
                EXPECT_EQ(actions, 1) << "clicks";
                EXPECT_EQ(openedUrls.size(), row.urls) << openedUrls.join(' ').toStdString();
            }
            if (row.button == f->bAPlt) {
                EXPECT_TRUE(f->ccbColor->IsDroppedDown()) << "the list the press opened is still open";
                EXPECT_EQ(closings, 0) << "the repeats closed the list";
                EXPECT_EQ(APltColor, colour);
                PressKey(Qt::Key_Escape);
                EXPECT_FALSE(f->ccbColor->IsDroppedDown());
            }
            row.button->OnClick = bound;  // the counter goes out of scope
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
