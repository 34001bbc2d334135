// The controls of the window toolkit on their own, outside the main window: a control and its
// widget may be freed in any order, with the focus in a field that listens to the whole
// application and popups open, and no event reaches a control that is gone; the date field's
// first day of the week reaches its calendar whenever it is set; popups opened and closed
// again and again keep nothing of Qt's behind.
#include "platform/ui/Buttons.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Image.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Shapes.h"
#include "support/FormFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

// A component is one thing in the window: copying one would leave two that share a widget.
static_assert(!std::is_copy_constructible_v<plat::TComponent> && !std::is_copy_assignable_v<plat::TComponent>);
static_assert(!std::is_copy_constructible_v<plat::TEdit> && !std::is_copy_constructible_v<plat::TButton>);

namespace {

void Drain() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A window with a layout holding a line field (focused), a date field, a list and a button;
// every event of theirs is counted.
struct Window {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    std::unique_ptr<plat::TLayout> layout = std::make_unique<plat::TLayout>();
    std::unique_ptr<plat::TEdit> edit = std::make_unique<plat::TEdit>();
    std::unique_ptr<plat::TDateEdit> date = std::make_unique<plat::TDateEdit>();
    std::unique_ptr<plat::TComboBox> list = std::make_unique<plat::TComboBox>();
    std::unique_ptr<plat::TButton> button = std::make_unique<plat::TButton>();
    std::shared_ptr<int> events = std::make_shared<int>(0);

    Window() {
        window->resize(300, 200);
        layout->SetParentControl(nullptr, window.get());
        layout->SetSize(300, 200);
        int y = 0;
        for (plat::TControl* c : std::vector<plat::TControl*>{edit.get(), date.get(), list.get(), button.get()}) {
            c->SetParentControl(layout.get(), layout->Widget());
            c->SetPosition(0, float(y));
            c->SetSize(200, 30);
            y += 40;
        }
        list->SetItems({QStringLiteral("one"), QStringLiteral("two")});
        Count(edit.get(), edit->OnEnter);
        Count(edit.get(), edit->OnExit);
        Count(date.get(), date->OnOpenPicker);
        Count(date.get(), date->OnClosePicker);
        Count(list.get(), list->OnClosePopup);
        Count(button.get(), button->OnClick);
        window->show();
        QApplication::setActiveWindow(window.get());
        edit->SetFocus();
        Drain();
    }

    // The handler counts the event and reads its control, as a form's handler does: one that
    // ran after the control went would read freed memory.
    void Count(plat::TControl* control, plat::TNotifyEvent& event) {
        event = [events = events, control](plat::TObject* sender) {
            ++*events;
            EXPECT_EQ(sender, control);
            EXPECT_NE(control->Widget(), nullptr);
        };
    }

    void OpenPopups() {
        date->OpenPicker();
        Drain();
        list->DropDown();
        Drain();
    }
};

}  // namespace

// Whatever goes first, the window, a parent or a child, nothing is freed twice or reached
// after it went (the sanitizer build sees every such access), and the application's focus,
// which moves as focused widgets go, calls no handler of a control that is gone.
TEST(ControlLifetime, ControlsAndWidgetsMayGoInAnyOrder) {
    enum Order { WindowFirst, ParentFirst, ChildrenFirst, ControlsWithPopupsOpen };
    for (Order order : {WindowFirst, ParentFirst, ChildrenFirst, ControlsWithPopupsOpen}) {
        SCOPED_TRACE(order == WindowFirst     ? "the window first, then the controls"
                     : order == ParentFirst   ? "the parent control first, then its children"
                     : order == ChildrenFirst ? "the children first, then the parent"
                                              : "the controls with their popups open");
        auto w = std::make_unique<Window>();
        ASSERT_TRUE(w->edit->IsFocused());
        ASSERT_EQ(*w->events, 1) << "the field was entered";
        QLineEdit other;  // takes the focus once the controls are gone
        if (order == ControlsWithPopupsOpen) {
            w->OpenPopups();
            ASSERT_TRUE(w->date->IsPickerOpen() || w->list->IsDroppedDown());
        }
        std::shared_ptr<int> events = w->events;
        const int counted = *events;
        switch (order) {
        case WindowFirst:
            w->window.reset();
            Drain();
            w.reset();
            break;
        case ParentFirst:
            w->layout.reset();
            Drain();
            w.reset();
            break;
        case ChildrenFirst:
        case ControlsWithPopupsOpen:
            w->button.reset();
            w->list.reset();
            w->date.reset();
            w->edit.reset();
            Drain();
            // Whatever of theirs is still in the window is clicked and given Return and Space:
            // none of it may reach the controls that went.
            for (QWidget* left : w->layout->Widget()->findChildren<QWidget*>()) {
                QTest::mouseClick(left, Qt::LeftButton);
                QTest::keyClick(left, Qt::Key_Return);
                QTest::keyClick(left, Qt::Key_Space);
            }
            Drain();
            w.reset();
            break;
        }
        other.show();
        QApplication::setActiveWindow(&other);
        other.setFocus();
        Drain();
        EXPECT_EQ(*events, counted) << "a handler ran for a control that is going or gone";
    }
}

// A control that goes leaves no pointer to itself behind: its parent forgets it (and lays out
// the rest), and a child whose parent went has none.
TEST(ControlLifetime, AParentAndItsChildrenForgetWhicheverWentFirst) {
    QWidget window;
    auto parent = std::make_unique<plat::TLayout>();
    parent->SetParentControl(nullptr, &window);
    auto gone = std::make_unique<plat::TButton>();
    auto kept = std::make_unique<plat::TRectangle>();
    for (plat::TControl* c : std::vector<plat::TControl*>{gone.get(), kept.get()}) {
        c->SetParentControl(parent.get(), parent->Widget());
        c->SetAlign(plat::TAlignLayout::Top);
        c->SetHeight(30);
    }
    gone.reset();
    ASSERT_EQ(parent->Controls(), std::vector<plat::TControl*>{kept.get()});
    parent->SetSize(200, 100);  // lays out the children that are left
    EXPECT_EQ(kept->Y(), 0) << "the child that is left moved up into the place of the one that went";
    EXPECT_EQ(kept->Width(), 200);

    parent.reset();
    EXPECT_EQ(kept->ParentControl(), nullptr);
    kept->SetAlign(plat::TAlignLayout::Client);  // asks a parent, if any, to lay it out
    kept->SetHeight(10);
}

// A control whose widget went with its parent's widget (the window closed first) keeps what
// it was told and shows it nowhere: no setter or getter reaches the freed widget.
TEST(ControlLifetime, ControlsOutliveTheirWidgets) {
    auto window = std::make_unique<QWidget>();
    plat::TButton button;
    plat::TSpeedButton speed;
    plat::TSwitch toggle;
    plat::TEdit edit;
    plat::TDateEdit date;
    plat::TComboBox list;
    plat::TColorComboBox colours;
    plat::TTabControl tabs;
    plat::TTabItem page;
    plat::TText text;
    plat::TLabel label;
    plat::TRectangle rect;
    plat::TImage image;
    std::vector<plat::TControl*> all = {&button, &speed, &toggle, &edit, &date, &list, &colours,
                                        &tabs,   &text,  &label,  &rect, &image};
    for (plat::TControl* c : all) c->SetParentControl(nullptr, window.get());
    page.SetParentControl(&tabs, tabs.Widget());
    list.SetItems({QStringLiteral("one")});
    window->show();
    window.reset();
    for (plat::TControl* c : all) {
        SCOPED_TRACE(c->ClassName());
        EXPECT_EQ(c->Widget(), nullptr);
        c->SetVisible(false);
        c->SetEnabled(false);
        c->SetHitTest(true);
        c->SetOpacity(0.5);
        c->SetSize(40, 20);
        c->SetFocus();
        EXPECT_FALSE(c->IsFocused());
        EXPECT_FALSE(c->CanFocus());
        EXPECT_EQ(c->Width(), 40);
    }
    button.SetText(QStringLiteral("Go"));
    button.SetRepeatClick(true);
    button.SetFontColor(0xFF00FF00);
    button.SetFontStyle(plat::fsBold);
    button.SetProperty(QStringLiteral("StyleLookup"), QStringLiteral("backtoolbutton"));
    EXPECT_EQ(button.Text(), QStringLiteral("Go"));
    EXPECT_TRUE(button.RepeatClick());
    toggle.SetIsChecked(true);
    EXPECT_FALSE(toggle.IsChecked()) << "a switch that is gone shows no state";
    edit.SetText(QStringLiteral("x"));
    edit.SetTextPrompt(QStringLiteral("Name"));
    edit.SetFontColor(0xFFFF0000);
    edit.SetFontStyle(plat::fsItalic);
    edit.SetOpacity(0.4f);
    EXPECT_EQ(edit.Text(), QString());
    EXPECT_EQ(edit.TextPrompt(), QStringLiteral("Name"));
    EXPECT_EQ(edit.FontColor(), 0xFFFF0000u);
    date.SetDate(45000);
    date.SetFirstDayOfWeek(Qt::Monday);
    date.OpenPicker();
    date.ClosePicker();
    EXPECT_EQ(date.Date(), 0);
    EXPECT_EQ(date.FirstDayOfWeek(), Qt::Monday);
    EXPECT_FALSE(date.IsPickerOpen());
    EXPECT_EQ(date.PickerWidget(), nullptr);
    for (plat::TComboBox* l : {&list, static_cast<plat::TComboBox*>(&colours)}) {
        l->SetItems({QStringLiteral("a")});
        l->SetItemIndex(0);
        l->DropDown();
        l->CloseUp();
        EXPECT_TRUE(l->Items().isEmpty());
        EXPECT_EQ(l->ItemIndex(), -1);
        EXPECT_EQ(l->IndexOf(QStringLiteral("a")), -1);
        EXPECT_FALSE(l->Selected().has_value());
        EXPECT_FALSE(l->IsDroppedDown());
    }
    colours.SetColor(0xFFFF0000);
    EXPECT_EQ(colours.Color(), 0u);
    tabs.SetTabIndex(0);
    page.SetText(QStringLiteral("Page"));
    tabs.SetSize(100, 100);
    EXPECT_EQ(tabs.TabStripWidget(), nullptr);
    text.SetText(QStringLiteral("t"));
    text.SetColor(0xFF112233);
    label.SetText(QStringLiteral("l"));
    label.SetFontSize(20);
    rect.SetFillColor(0xFF445566);
    image.SetBitmap(QStringLiteral(":/none.png"));
    EXPECT_TRUE(image.PictureRect().isEmpty());
    EXPECT_EQ(text.Text(), QStringLiteral("t"));
    EXPECT_EQ(label.FontSize(), 20);
    EXPECT_EQ(rect.FillColor(), 0xFF445566u);
}

// A picture that cannot be loaded has no size and is drawn nowhere, and its box still paints.
TEST(ImageTest, APictureThatCannotBeLoadedHasNoSize) {
    QWidget window;
    plat::TImage image;
    image.SetParentControl(nullptr, &window);
    image.SetSize(50, 40);
    image.SetBitmap(QStringLiteral(":/no-such-picture.png"), QStringLiteral(":/no-such-picture@2x.png"));
    EXPECT_TRUE(image.PictureSize().isEmpty());
    EXPECT_FALSE(std::isnan(image.PictureSize().width()));
    EXPECT_TRUE(image.PictureRect().isEmpty());
    EXPECT_FALSE(image.Widget()->grab().isNull());
}

// The first day of the week reaches the calendar whether it is set before the calendar is
// made, while it is open, or after it closed.
TEST(DateFieldTest, FirstDayOfTheWeekReachesTheCalendarWhenever) {
    QWidget window;
    plat::TDateEdit date;
    date.SetParentControl(nullptr, &window);
    date.SetSize(120, 30);
    window.show();
    auto calendar = [&] { return date.PickerWidget()->findChild<QCalendarWidget*>(); };

    date.SetFirstDayOfWeek(Qt::Monday);  // before the calendar is made
    ASSERT_NE(calendar(), nullptr);
    EXPECT_EQ(calendar()->firstDayOfWeek(), Qt::Monday);

    date.OpenPicker();
    Drain();
    date.SetFirstDayOfWeek(Qt::Sunday);  // while it is open
    EXPECT_EQ(calendar()->firstDayOfWeek(), Qt::Sunday);
    date.ClosePicker();
    Drain();

    date.SetFirstDayOfWeek(Qt::Wednesday);  // after it closed
    EXPECT_EQ(calendar()->firstDayOfWeek(), Qt::Wednesday);
    EXPECT_EQ(date.FirstDayOfWeek(), Qt::Wednesday);
}

namespace {
// How many connections tie the popup's window to the application: the window's signal that its
// focus object changed is sent, and the application passes it on once for each of them.
int FocusObjectListeners(QWidget* popup) {
    QWindow* w = popup->windowHandle();
    if (!w) return 0;
    int heard = 0;
    const QMetaObject::Connection counting =
        QObject::connect(qApp, &QGuiApplication::focusObjectChanged, [&heard] { ++heard; });
    emit w->focusObjectChanged(w->focusObject());
    QObject::disconnect(counting);
    return heard;
}
}  // namespace

// A popup opened and closed again and again, by the keys and from outside, holds no more
// connections at its twentieth opening than at its first: each closing by a key used to
// leave one of Qt's own behind (Qt forgets a focused window as it hides without letting go
// of its signal), a little more memory for every opening of the program's life.
TEST(PopupTest, OpeningsAndClosingsLeaveNoConnectionsBehind) {
    QWidget window;
    window.resize(300, 200);
    plat::TDateEdit date;
    date.SetParentControl(nullptr, &window);
    date.SetSize(120, 30);
    plat::TComboBox list;
    list.SetParentControl(nullptr, &window);
    list.SetPosition(0, 40);
    list.SetSize(120, 30);
    list.SetItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(WaitUntil([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
        << "the window did not take the focus";

    auto press = [](int key) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "no popup open";
        QWidget* target = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(target, Qt::Key(key));
    };
    // The window system reports a popup's window focused some passes of the event loop after
    // the popup shows, and only then is it tied to the application; a popup closes as it hides
    // (the calendar reports its closing a pass later, which this test does not need).
    auto isOpen = [](QWidget* popup) {
        return QApplication::activePopupWidget() == popup && QGuiApplication::focusWindow() == popup->windowHandle();
    };
    auto isClosed = [](QWidget* popup) {
        return !QApplication::activePopupWidget() && !popup->isVisible() &&
               QGuiApplication::focusWindow() != popup->windowHandle();
    };
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<void()> close;
        std::function<QWidget*()> popup;
    } cases[] = {
        {"the calendar, closed by Escape", [&] { date.OpenPicker(); }, [&] { press(Qt::Key_Escape); },
         [&] { return date.PickerWidget(); }},
        {"the calendar, closed by Return", [&] { date.OpenPicker(); }, [&] { press(Qt::Key_Return); },
         [&] { return date.PickerWidget(); }},
        {"the calendar, closed from outside", [&] { date.OpenPicker(); }, [&] { date.ClosePicker(); },
         [&] { return date.PickerWidget(); }},
        {"the list, closed by Escape", [&] { list.DropDown(); }, [&] { press(Qt::Key_Escape); },
         [&] { return static_cast<QComboBox*>(list.Widget())->view()->window(); }},
        {"the list, closed by Return", [&] { list.DropDown(); }, [&] { press(Qt::Key_Return); },
         [&] { return static_cast<QComboBox*>(list.Widget())->view()->window(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int first = -1;
        for (int i = 0; i < 20; ++i) {
            c.open();
            ASSERT_TRUE(WaitUntil([&] { return isOpen(c.popup()); }))
                << "opening " << i + 1 << ": the popup is not open with its window focused";
            if (first < 0) {
                first = FocusObjectListeners(c.popup());
                ASSERT_GE(first, 1) << "the open popup's window passes its focus on to the application";
            }
            EXPECT_LE(FocusObjectListeners(c.popup()), first) << "opening " << i + 1;
            c.close();
            ASSERT_TRUE(WaitUntil([&] { return isClosed(c.popup()); }))
                << "closing " << i + 1 << ": the popup is still open or focused";
        }
    }
}
