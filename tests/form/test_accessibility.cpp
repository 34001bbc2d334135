// What the window tells the accessibility bus, read in process as a client reads it (through
// QAccessible): the role and name of every kind of control on each page, the page strip as a
// list of page tabs that a client can press to switch pages, texts and the date field named by
// what they show now, captions naming their controls, and the Help picture's words.
#include "support/FormFixture.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/ErrorReport.h"

#include <QAccessible>
#include <QDateEdit>
#include <QLocale>

using namespace plat;

// Texts in failure messages as text.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QChar kCR(0x000D);

QAccessibleInterface* Iface(TControl* c) { return QAccessible::queryAccessibleInterface(c->Widget()); }
QAccessibleInterface* Iface(const QString& name) { return Iface(Named<TControl>(name)); }
QString NameOf(QAccessibleInterface* i) { return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>"); }

QString ShortDate(TDate d) { return FormatDateTime(FmtSettings.ShortDateFormat, d, FmtSettings); }
QString MonthAndYear(int month, int year) {
    return FmtSettings.ShortMonthNames[size_t(month)] + QLatin1Char(' ') + QString::number(year);
}
// The Help page, which the form keeps no field for.
TTabItem* HelpPage() { return Named<TTabItem>("tabHelp"); }
// What the date field shows.
QString FieldText(TDateEdit* d) { return static_cast<QDateEdit*>(d->Widget())->text(); }

class AccessibilityTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        StartForm();
    }
    void Show(TTabItem* page) {
        F()->tabCtrl->SetActiveTab(page);
        Drain();
    }
    QAccessibleInterface* Strip() const { return QAccessible::queryAccessibleInterface(F()->tabCtrl->TabStripWidget()); }
};

}  // namespace

// Every kind of control on every page, as a client finds it: its role and its name, the words
// it shows or, where it shows none, what it does; shown on its page; and nothing of it changed
// on the screen (no tooltip appears).
TEST_F(AccessibilityTest, EachControlTellsItsRoleAndName) {
    SelectAssignment("B3");
    F()->edAgency->SetText("Metro Fire");
    F()->swDebitDays->SetIsChecked(true);  // each day says whose day off it is
    ShowDate(D(2012, 1, 20));  // 20 January 2012: A2's day off; the month starts on a Sunday, so does the grid
    F()->DateEd->SetDate(D(2012, 1, 20));
    const QString title = QStringLiteral("Pelorand\u00AE");
    struct Row {
        TTabItem* page;
        const char* name;
        QAccessible::Role role;
        QString expected;
    };
    const Row rows[] = {
        // Calendar: the bars' texts, the month arrows by what they do, the date field by its date.
        {F()->tabCalendar, "lblToolbar1", QAccessible::StaticText, "Metro Fire - B3"},
        {F()->tabCalendar, "lblMonthName", QAccessible::StaticText, MonthAndYear(1, 2012)},
        {F()->tabCalendar, "bPrev", QAccessible::Button, "Previous month"},
        {F()->tabCalendar, "bNext", QAccessible::Button, "Next month"},
        {F()->tabCalendar, "lblDOW1", QAccessible::StaticText, FmtSettings.ShortDayNames[1]},
        {F()->tabCalendar, "lblDOW7", QAccessible::StaticText, FmtSettings.ShortDayNames[7]},
        {F()->tabCalendar, "gT00", QAccessible::StaticText, "1"},
        {F()->tabCalendar, "gT19", QAccessible::StaticText, "20"},
        {F()->tabCalendar, "gX19", QAccessible::StaticText, "A2"},
        {F()->tabCalendar, "lblStatus", QAccessible::StaticText, ShortDate(D(2012, 1, 20)) + "\nA2"},
        {F()->tabCalendar, "bToday", QAccessible::Button, "Today"},
        {F()->tabCalendar, "DateEd", QAccessible::SpinBox, QLocale().toString(QDate(2012, 1, 20), QLocale::ShortFormat)},
        // Settings: the switches and the assignment list by their captions, the agency field by
        // its prompt.
        {F()->tabSettings, "lblToolbar2", QAccessible::StaticText, title},
        {F()->tabSettings, "sbBack2", QAccessible::Button, "Back"},
        {F()->tabSettings, "bSave", QAccessible::Button, "Save"},
        {F()->tabSettings, "lblPlatoon", QAccessible::StaticText, "Assignment"},
        {F()->tabSettings, "cbPlt", QAccessible::ComboBox, "Assignment"},
        {F()->tabSettings, "lblPaydays", QAccessible::StaticText, "Paydays"},
        {F()->tabSettings, "swPaydays", QAccessible::CheckBox, "Paydays"},
        {F()->tabSettings, "lblDebitDays", QAccessible::StaticText, "Show RDOs"},
        {F()->tabSettings, "swDebitDays", QAccessible::CheckBox, "Show RDOs"},
        {F()->tabSettings, "edAgency", QAccessible::EditableText, "Enter agency name"},
        {F()->tabSettings, "bAPlt", QAccessible::Button, "A"},
        {F()->tabSettings, "bLdTr", QAccessible::Button, "Ld / Tr"},
        {F()->tabSettings, "bBkGr", QAccessible::Button, "BkGr"},
        // Help: the picture by its heading.
        {HelpPage(), "lblToolbar3", QAccessible::StaticText, title},
        {HelpPage(), "sbBack3", QAccessible::Button, "Back"},
        {HelpPage(), "imgHelp", QAccessible::Graphic, "Settings: what each control sets"},
        // About: every line of the text, the links by their captions, the logo.
        {F()->tabAbout, "lblToolbar4", QAccessible::StaticText, title},
        {F()->tabAbout, "sbBack4", QAccessible::Button, "Back"},
        {F()->tabAbout, "lblAbout", QAccessible::StaticText,
         "Pelorand Linux v" PELORAND_VERSION "\n\nThe duty calendar of the A and B platoons\n"
         "and their fourteen sub-assignments,\nwith regular days off and paydays.\nwww.pelorand.example"},
        {F()->tabAbout, "sbHelp1", QAccessible::Button, "www.pelorand.example"},
        {F()->tabAbout, "sbHelp2", QAccessible::Button, "email: support@pelorand.example"},
        {F()->tabAbout, "imgVelmora", QAccessible::Graphic, "Pelorand logo"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Show(r.page);
        TControl* c = Named<TControl>(r.name);
        ASSERT_NE(c, nullptr);
        QAccessibleInterface* i = Iface(c);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), r.role);
        EXPECT_EQ(NameOf(i), r.expected);
        EXPECT_FALSE(i->state().invisible) << "shown on its page";
        EXPECT_TRUE(c->Widget()->toolTip().isEmpty());
    }
    // The list's value is its selected item; the field's value is what was typed.
    EXPECT_EQ(Iface("cbPlt")->text(QAccessible::Value), "B3");
    EXPECT_EQ(Iface("edAgency")->text(QAccessible::Value), "Metro Fire");
    // The arrows still show no words.
    EXPECT_TRUE(F()->bPrev->Text().isEmpty());
    EXPECT_TRUE(F()->bNext->Text().isEmpty());
}

// The page strip is a list of four page tabs named as shown; the shown page's tab is the
// selected one, and the one with the keyboard while the strip has it.
TEST_F(AccessibilityTest, PageStripIsAListOfPageTabsFollowingTheShownPage) {
    QAccessibleInterface* strip = Strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->role(), QAccessible::PageTabList);
    ASSERT_EQ(strip->childCount(), 4);
    const QStringList names = {"Calendar", "Settings", "Help", "About"};
    const QRect stripRect = strip->rect();
    int lastLeft = -1;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* tab = strip->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(NameOf(tab), names[i]);
        EXPECT_EQ(tab->parent(), strip);
        EXPECT_EQ(strip->indexOfChild(tab), i);
        EXPECT_EQ(strip->child(i), tab) << "the same tab each time";
        // Side by side across the strip, in order.
        EXPECT_FALSE(tab->rect().isEmpty());
        EXPECT_TRUE(stripRect.contains(tab->rect()));
        EXPECT_GT(tab->rect().left(), lastLeft);
        lastLeft = tab->rect().left();
        EXPECT_EQ(strip->childAt(tab->rect().center().x(), tab->rect().center().y()), tab);
    }
    EXPECT_EQ(strip->child(4), nullptr);
    TTabItem* const pages[] = {F()->tabCalendar, F()->tabSettings, HelpPage(), F()->tabAbout};
    for (int shown = 3; shown >= 0; --shown) {
        SCOPED_TRACE(shown);
        Show(pages[shown]);
        for (int i = 0; i < 4; ++i) {
            const QAccessible::State s = strip->child(i)->state();
            EXPECT_TRUE(s.selectable);
            EXPECT_EQ(bool(s.selected), i == shown) << i;
            EXPECT_FALSE(s.focused) << i;
        }
    }
    // With the keyboard on the strip, the shown page's tab has the focus.
    Show(HelpPage());
    F()->tabCtrl->TabStripWidget()->setFocus(Qt::TabFocusReason);
    Drain();
    ASSERT_TRUE(F()->tabCtrl->TabStripWidget()->hasFocus());
    EXPECT_EQ(strip->focusChild(), strip->child(2));
    EXPECT_TRUE(strip->child(2)->state().focused);
    EXPECT_TRUE(strip->child(2)->state().focusable);
}

// Pressing a tab through the bus switches the page as a click on it does: the page shows and
// the tab control's page-change handler runs (it shows the selected month again); pressing the
// shown tab changes nothing; an error in the handler is reported as after a click.
TEST_F(AccessibilityTest, PressingAPageTabSwitchesThePageAsAClickDoes) {
    ShowDate(D(2012, 1, 20));
    int changes = 0;
    ASSERT_TRUE(CountRuns(F()->tabCtrl->OnChange, changes));
    QAccessibleInterface* strip = Strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->childCount(), 4);
    auto press = [&](int i) {
        QAccessibleActionInterface* a = strip->child(i)->actionInterface();
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->actionNames().contains(QAccessibleActionInterface::pressAction()));
        a->doAction(QAccessibleActionInterface::pressAction());
        Drain();
    };
    // The selected date moved without a refresh: the handler's refresh shows its month.
    CurDate = D(2013, 7, 4);
    press(1);
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
    EXPECT_TRUE(F()->tabSettings->Widget()->isVisible());
    EXPECT_FALSE(F()->tabCalendar->Widget()->isVisible());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(F()->lblMonthName->Text(), MonthAndYear(7, 2013));
    EXPECT_TRUE(strip->child(1)->state().selected);
    EXPECT_FALSE(strip->child(0)->state().selected);

    press(1);
    EXPECT_EQ(changes, 1) << "the shown tab pressed again";

    press(0);
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_EQ(changes, 2);

    F()->tabCtrl->OnChange = [](TObject*) { throw Exception(QStringLiteral("Exception"), QStringLiteral("no page")); };
    EXPECT_NO_THROW(press(3));
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabAbout);
    EXPECT_EQ(errors, QStringList{"no page"});
}

// What a text shows, its name says, at once: the month name after Page Down, the status line
// after a date change; a caption's new text names its control; the date field is named by the
// date it shows now.
TEST_F(AccessibilityTest, NamesFollowWhatTheControlsShow) {
    SelectAssignment("RDO");
    ShowDate(D(2012, 1, 20));
    QAccessibleInterface* month = Iface(F()->lblMonthName);
    QAccessibleInterface* status = Iface(F()->lblStatus);
    ASSERT_EQ(NameOf(month), MonthAndYear(1, 2012));
    ASSERT_EQ(NameOf(status), ShortDate(D(2012, 1, 20)) + "\nA2");

    PressKey(Qt::Key_PageDown);
    ASSERT_EQ(CurDate, D(2012, 2, 20));
    EXPECT_EQ(NameOf(month), MonthAndYear(2, 2012));
    EXPECT_TRUE(NameOf(status).startsWith(ShortDate(D(2012, 2, 20)) + "\n"));

    PressKey(Qt::Key_Right);
    EXPECT_TRUE(NameOf(status).startsWith(ShortDate(D(2012, 2, 21)) + "\n"));
    EXPECT_FALSE(NameOf(status).contains(kCR)) << "line breaks as shown";

    // A caption changed from code renames its control.
    F()->lblPaydays->SetText(QStringLiteral("Paydays") + kCR + "(fortnightly)");
    EXPECT_EQ(NameOf(Iface(F()->swPaydays)), "Paydays\n(fortnightly)");

    // The date field: whatever date it shows, by code or by the user.
    QAccessibleInterface* field = Iface(F()->DateEd);
    for (const TDate d : {D(2012, 1, 20), D(2030, 12, 31)}) {
        F()->DateEd->SetDate(d);
        EXPECT_EQ(NameOf(field), FieldText(F()->DateEd));
        EXPECT_EQ(NameOf(field), QLocale().toString(QDateFromDate(d), QLocale::ShortFormat));
    }
    F()->DateEd->SetFocus();
    ASSERT_TRUE(F()->DateEd->IsFocused());
    const QString before = NameOf(field);
    PressKey(Qt::Key_Down);
    EXPECT_NE(NameOf(field), before);
    EXPECT_EQ(NameOf(field), FieldText(F()->DateEd));
}

// The Help picture says what its callouts say: its description holds each callout's words, in
// the order they are read, one sentence after another, through the image interface as well.
TEST_F(AccessibilityTest, HelpPictureIsDescribedByItsCallouts) {
    Show(HelpPage());
    QAccessibleInterface* i = Iface(F()->imgHelp);
    ASSERT_NE(i, nullptr);
    const QStringList callouts = {
        "Save: Keeps these settings for the next start.",
        "Assignment: Your sub-assignment; RDO for none.",
        "Paydays: Underlines the paydays.",
        "Show RDOs: Shows in each day whose day off it is.",
        "Title: The agency name in the title bar.",
        "RDO: Colour of your own regular days off.",
        "BkGr: Background colour of the bars and pages.",
        "B: Colour of the B platoon's duty days.",
        "Ld / Tr: Colour of the days outside the shown month.",
        "A: Colour of the A platoon's duty days.",
    };
    EXPECT_EQ(i->text(QAccessible::Description), callouts.join(' '));
    QAccessibleImageInterface* image = i->imageInterface();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->imageDescription(), callouts.join(' '));
    EXPECT_EQ(image->imageSize(), F()->imgHelp->PictureRect().toRect().size());
    EXPECT_FALSE(image->imageSize().isEmpty());
}

namespace {

// A window of its own whose caption comes before the switch it names.
class TCaptionForm : public TForm {
public:
    TFormDesc desc;
    TLabel* caption = nullptr;
    TSwitch* toggle = nullptr;
    TCaptionForm() {
        desc.Name = "CaptionForm";
        desc.Components = {
            {"TLabel", "caption", "", {{"Text", "Night mode"}, {"FocusControl", "toggle"}}, {}},
            {"TSwitch", "toggle", "", {}, {}},
        };
    }
    TFormDesc Description() const override { return desc; }

protected:
    void RegisterBindings() override {
        Field("caption", caption);
        Field("toggle", toggle);
    }
};

}  // namespace

// A caption names its control by name in the description, found once every component exists
// (also one described after it); the caption is the label for that control; a name that is
// not there stops the build, naming it.
TEST_F(AccessibilityTest, CaptionNamesItsFocusControl) {
    {
        TCaptionForm form;
        ASSERT_NO_THROW(form.Build(form.Description()));
        EXPECT_EQ(form.caption->FocusControl(), form.toggle);
        EXPECT_EQ(NameOf(Iface(form.toggle)), "Night mode");
        QAccessibleInterface* label = Iface(form.caption);
        const auto rels = label->relations(QAccessible::Labelled);
        ASSERT_EQ(rels.size(), 1);
        EXPECT_EQ(rels[0].first, Iface(form.toggle));
    }
    // The window's own captions and their controls.
    const std::pair<const char*, const char*> captions[] = {
        {"lblPlatoon", "cbPlt"}, {"lblPaydays", "swPaydays"}, {"lblDebitDays", "swDebitDays"}};
    for (const auto& [label, control] : captions) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Named<TLabel>(label)->FocusControl(), Named<TControl>(control));
    }
    TCaptionForm broken;
    broken.desc.Components[0].Properties[1].second = "toggel";
    try {
        broken.Build(broken.Description());
        ADD_FAILURE() << "built without complaint";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("toggel")) << e.Message().toStdString();
    }
}

// The page tabs, which are no widgets, go with the strip: once the window is gone, none is
// left behind for a client to reach.
TEST_F(AccessibilityTest, PageTabsGoWithTheStrip) {
    QAccessibleInterface* strip = Strip();
    ASSERT_NE(strip, nullptr);
    std::vector<QAccessible::Id> ids;
    for (int i = 0; i < strip->childCount(); ++i) ids.push_back(QAccessible::uniqueId(strip->child(i)));
    ASSERT_EQ(ids.size(), 4u);
    const QAccessible::Id stripId = QAccessible::uniqueId(strip);
    for (const QAccessible::Id id : ids) ASSERT_NE(QAccessible::accessibleInterface(id), nullptr);
    Application().Terminate();
    EXPECT_EQ(QAccessible::accessibleInterface(stripId), nullptr);
    for (const QAccessible::Id id : ids) EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}
