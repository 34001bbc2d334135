// The Settings, Help and About pages: the assignment list, the colour buttons and their
// list, the agency field's focus look, the Back buttons, the links, the About text and
// the pages' text colours.
#include "support/FormFixture.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/QtColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Texts shown as text in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

constexpr plat::TAlphaColor kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kNavy = 0xFF000080, kBlue = 0xFF0000FF,
                            kSilver = 0xFFC0C0C0, kRed = 0xFFFF0000, kFuchsia = 0xFFFF00FF;

const QString kWebLink = QStringLiteral("https://pelorand.example/osx-issues.htm");
const QString kMailLink = QStringLiteral("mailto:support@pelorand.example?subject=Support%20Request");

// What a refresh paints: every cell's fill and day-number colour and text, the day-off
// labels, the legend, and the two page backgrounds that follow the background colour.
struct Look {
    std::vector<plat::TAlphaColor> colors;
    QStringList texts;
    bool operator==(const Look&) const = default;
};

class PagesTest : public FormTest {
protected:
    void Show(plat::TTabItem* page) {
        if (F()->tabCtrl->ActiveTab() != page) F()->tabCtrl->SetActiveTab(page);
        Drain();
    }
    // A colour button pressed on the Settings page.
    void Press(plat::TButton* b) {
        Show(F()->tabSettings);
        ClickAt(b->Widget());
    }
    // The colour list's choices close; the closing is reported once they have.
    void CloseColourList() {
        F()->ccbColor->CloseUp();
        Drain();
    }
    Look GridLook() const {
        Look l;
        for (int i = 0; i < 42; ++i) {
            plat::TRectangle* r = CellRect(i);
            plat::TText* t = DayNumber(i);
            plat::TText* x = DayOffLabel(i);
            EXPECT_TRUE(r && t && x) << Two(i).toStdString();
            if (!r || !t || !x) return l;
            l.colors.push_back(r->FillColor());
            l.colors.push_back(t->Color());
            l.colors.push_back(x->Color());
            l.texts << t->Text() << x->Text();
        }
        l.colors.push_back(F()->rectSettings->FillColor());
        l.colors.push_back(F()->rectAbout->FillColor());
        l.texts << F()->lblToolbar1->Text();
        return l;
    }
    // The five colour slots, and the text colours of their buttons.
    std::vector<plat::TAlphaColor> Slots() const { return {APltColor, BPltColor, XPltColor, LdTrColor, BkGrColor}; }
    std::vector<plat::TAlphaColor> Captions() const {
        std::vector<plat::TAlphaColor> v;
        for (plat::TButton* b : {F()->bAPlt, F()->bBPlt, F()->bXPlt, F()->bLdTr, F()->bBkGr})
            v.push_back(b->FontColor().value_or(0x12345678));
        return v;
    }
    plat::TTabItem* HelpPage() const { return Named<plat::TTabItem>("tabHelp"); }
    plat::TButton* ColourButton(int i) const {
        plat::TButton* const b[] = {F()->bAPlt, F()->bBPlt, F()->bXPlt, F()->bLdTr, F()->bBkGr};
        return b[i];
    }
};

// The columns of a grabbed widget that hold a pixel close to a colour.
int InkColumns(const QImage& img, QRgb ink) {
    int columns = 0;
    for (int x = 0; x < img.width(); ++x) {
        for (int y = 0; y < img.height(); ++y) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(ink)) + std::abs(qGreen(p) - qGreen(ink)) + std::abs(qBlue(p) - qBlue(ink)) <
                200) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// ---------------------------------------------------------------- assignment list

TEST_F(PagesTest, ClosingTheAssignmentListSelectsRDOOnlyWhenNothingIsSelected) {
    const struct {
        int chosen;  // the item index when the list closes
        int after;
        const char* titleAfterRefresh;
    } cases[] = {
        {-1, 0, "Quillmoor Fire Dept"},
        {9, 9, "Quillmoor Fire Dept - B2"},
        {3, 3, "Quillmoor Fire Dept - A3"},
        {0, 0, "Quillmoor Fire Dept"},
    };
    WriteSettings("[Config]\nRDO=A3\n");
    StartForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Show(F()->tabSettings);
        F()->cbPlt->SetItemIndex(3);
        ClickAt(F()->sbBack2->Widget());
        ASSERT_EQ(F()->lblToolbar1->Text(), QStringLiteral("Quillmoor Fire Dept - A3"));
        Show(F()->tabSettings);

        F()->cbPlt->DropDown();
        ASSERT_TRUE(F()->cbPlt->IsDroppedDown());
        F()->cbPlt->SetItemIndex(c.chosen);
        F()->cbPlt->CloseUp();
        Drain();
        EXPECT_FALSE(F()->cbPlt->IsDroppedDown());
        EXPECT_EQ(F()->cbPlt->ItemIndex(), c.after);
        EXPECT_EQ(F()->lblToolbar1->Text(), QStringLiteral("Quillmoor Fire Dept - A3")) << "no refresh yet";
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);

        ClickAt(F()->sbBack2->Widget());
        EXPECT_EQ(F()->lblToolbar1->Text(), QString::fromLatin1(c.titleAfterRefresh));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// ---------------------------------------------------------------- colour buttons and list

TEST_F(PagesTest, ColourListStartsHiddenOnTheNullEntry) {
    StartForm();
    EXPECT_FALSE(F()->ccbColor->Visible());
    EXPECT_EQ(F()->ccbColor->Tag(), 0);
    EXPECT_EQ(F()->ccbColor->Color(), 0u);
    EXPECT_EQ(F()->ccbColor->ItemIndex(), 147);
    EXPECT_EQ(F()->ccbColor->Items().size(), 148);
    EXPECT_EQ(F()->ccbColor->Items().value(0), QStringLiteral("Aliceblue"));
}

TEST_F(PagesTest, EachColourButtonOpensTheListOnItsSlotAndClosingWithoutAChoiceKeepsIt) {
    const struct {
        const char* caption;
        int tag;
        plat::TAlphaColor color;
    } cases[] = {
        {"A", 1, kRed}, {"B", 2, kBlue}, {"RDO", 5, kFuchsia}, {"Ld / Tr", 6, kSilver}, {"BkGr", 7, kWhite},
    };
    StartForm();
    const auto slotsBefore = Slots();
    const auto captionsBefore = Captions();
    for (int i = 0; i < 5; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.caption);
        plat::TButton* b = ColourButton(i);
        ASSERT_EQ(b->Text(), QString::fromLatin1(c.caption));
        Press(b);
        EXPECT_TRUE(F()->ccbColor->Visible());
        EXPECT_TRUE(F()->ccbColor->Widget()->isVisible());
        EXPECT_TRUE(F()->ccbColor->IsDroppedDown());
        EXPECT_EQ(F()->ccbColor->Tag(), c.tag);
        EXPECT_EQ(F()->ccbColor->Color(), c.color);

        CloseColourList();
        EXPECT_FALSE(F()->ccbColor->Visible());
        EXPECT_FALSE(F()->ccbColor->Widget()->isVisible());
        EXPECT_EQ(Slots(), slotsBefore);
        EXPECT_EQ(Captions(), captionsBefore);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(PagesTest, ChosenColourGoesToItsSlotAndCaptionAtOnceAndToTheGridAtTheNextRefresh) {
    const struct {
        int slot;
        plat::TAlphaColor chosen;
    } cases[] = {{0, 0xFF000080}, {1, 0xFF808000}, {2, 0xFF008080}, {3, 0xFF800000}, {4, 0xFFFFFF00}};
    // The assignment whose day off falls on a day of the shown month, so that the day-off
    // colour shows in the grid; the day-off labels show which one that is.
    WriteSettings("[Config]\nShowDebit=1\n");
    StartForm();
    const QString offOnCell10 = F()->gX10->Text();  // cells 7 to 27 are always of the shown month
    ASSERT_GE(F()->cbPlt->IndexOf(offOnCell10), 1) << offOnCell10.toStdString();
    Show(F()->tabSettings);
    F()->cbPlt->SetItemIndex(F()->cbPlt->IndexOf(offOnCell10));
    ClickAt(F()->sbBack2->Widget());
    // Its number in the day-off colour, or the cell filled with it when it is the selected day.
    ASSERT_TRUE(F()->gT10->Color() == kFuchsia || F()->gR10->FillColor() == kFuchsia) << "the day off shows its colour";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        auto slotValues = Slots();
        auto captions = Captions();
        const Look before = GridLook();

        Press(ColourButton(c.slot));
        F()->ccbColor->SetColor(c.chosen);
        ASSERT_EQ(F()->ccbColor->Color(), c.chosen);
        CloseColourList();

        slotValues[size_t(c.slot)] = c.chosen;
        captions[size_t(c.slot)] = c.chosen;
        EXPECT_EQ(Slots(), slotValues);
        EXPECT_EQ(Captions(), captions);
        EXPECT_FALSE(F()->ccbColor->Visible());
        EXPECT_TRUE(GridLook() == before) << "the grid waits for the next refresh";

        ClickAt(F()->sbBack2->Widget());
        EXPECT_FALSE(GridLook() == before) << "the refresh shows the new colour";
        EXPECT_EQ(Captions(), captions) << "the refresh leaves the captions alone";
    }
    // The legend letters and the page backgrounds show their slots.
    EXPECT_EQ(F()->gT40->Color(), 0xFF000080u);
    EXPECT_EQ(F()->gT41->Color(), 0xFF808000u);
    EXPECT_EQ(F()->rectSettings->FillColor(), 0xFFFFFF00u);
    EXPECT_EQ(F()->rectAbout->FillColor(), 0xFFFFFF00u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(PagesTest, NullEntryChangesNoColourAndTheListHides) {
    StartForm();
    const auto slotValues = Slots();
    const auto captions = Captions();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Press(ColourButton(i));
        F()->ccbColor->SetColor(0);
        ASSERT_EQ(F()->ccbColor->ItemIndex(), 147) << "the null entry, last in the list";
        CloseColourList();
        EXPECT_EQ(Slots(), slotValues);
        EXPECT_EQ(Captions(), captions);
        EXPECT_FALSE(F()->ccbColor->Visible());
    }
}

TEST_F(PagesTest, SlotColourThatNoEntryHoldsOpensWithNoEntrySelected) {
    WriteSettings("[Colors]\nBPlt=#80FF0000\n");
    StartForm();
    ASSERT_EQ(BPltColor, 0x80FF0000u);
    // A choice for another button first, so that the list has a selection of its own.
    Press(F()->bAPlt);
    F()->ccbColor->SetColor(0xFF00FF00);
    CloseColourList();
    ASSERT_EQ(APltColor, 0xFF00FF00u);

    Press(F()->bBPlt);
    EXPECT_EQ(F()->ccbColor->ItemIndex(), -1);
    EXPECT_EQ(F()->ccbColor->Color(), 0u);
    CloseColourList();
    EXPECT_EQ(BPltColor, 0x80FF0000u);
    EXPECT_EQ(F()->bBPlt->FontColor().value_or(0), 0x80FF0000u);
    EXPECT_EQ(APltColor, 0xFF00FF00u);
    EXPECT_FALSE(F()->ccbColor->Visible());
}

TEST_F(PagesTest, TagsThatNameNoSlotOpenTheListButChangeNothing) {
    StartForm();
    // A choice first, so that the list holds a colour of its own.
    Press(F()->bBPlt);
    F()->ccbColor->SetColor(0xFF808000);
    CloseColourList();
    const auto slotValues = Slots();
    const auto captions = Captions();
    for (int tag : {0, 3, 4, 8, -1}) {
        SCOPED_TRACE(tag);
        F()->bXPlt->SetTag(tag);
        Press(F()->bXPlt);
        EXPECT_EQ(F()->ccbColor->Tag(), tag);
        EXPECT_TRUE(F()->ccbColor->Visible());
        EXPECT_EQ(F()->ccbColor->Color(), 0xFF808000u) << "the list's colour is not set";
        F()->ccbColor->SetColor(kNavy);
        CloseColourList();
        EXPECT_EQ(Slots(), slotValues);
        EXPECT_EQ(Captions(), captions);
        EXPECT_FALSE(F()->ccbColor->Visible());
        F()->ccbColor->SetColor(0xFF808000);
    }
    F()->bXPlt->SetTag(5);
}

// ---------------------------------------------------------------- Back

TEST_F(PagesTest, BackFromSettingsShowsTheUnsavedSettingsAndWritesNothing) {
    const QByteArray file = "[Config]\nAgency=Harbor Rescue\nRDO=RDO\n";
    WriteSettings(file);
    StartForm();
    const Look before = GridLook();
    Show(F()->tabSettings);
    F()->edAgency->SetText(QStringLiteral("Hill Brigade"));
    F()->cbPlt->SetItemIndex(F()->cbPlt->IndexOf(QStringLiteral("A1")));
    F()->swDebitDays->SetIsChecked(true);
    Press(F()->bAPlt);
    F()->ccbColor->SetColor(kNavy);
    CloseColourList();
    EXPECT_TRUE(GridLook() == before);

    ClickAt(F()->sbBack2->Widget());
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_EQ(F()->lblToolbar1->Text(), QStringLiteral("Hill Brigade - A1"));
    EXPECT_EQ(F()->gT40->Color(), kNavy);
    int labels = 0;
    for (int i = 0; i < 40; ++i) {
        plat::TText* x = DayOffLabel(i);
        ASSERT_NE(x, nullptr);
        if (!x->Text().isEmpty()) ++labels;
    }
    EXPECT_EQ(labels, 40) << "day-off labels are shown in every day cell";
    // Nothing saved, nothing undone.
    EXPECT_EQ(ReadSettingsBytes(), file);
    EXPECT_EQ(AgencyName, QStringLiteral("Harbor Rescue"));
    EXPECT_EQ(APltColor, kNavy);
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Hill Brigade"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(PagesTest, EveryBackButtonReturnsToTheCalendarAndRefreshes) {
    StartForm();
    const struct {
        const char* name;
        plat::TTabItem* page;
        plat::TSpeedButton* back;
    } cases[] = {
        {"Settings", F()->tabSettings, F()->sbBack2},
        {"Help", HelpPage(), F()->sbBack3},
        {"About", F()->tabAbout, F()->sbBack4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.page, nullptr);
        Show(c.page);
        ASSERT_EQ(F()->tabCtrl->ActiveTab(), c.page);
        // A change the calendar shows only after a refresh.
        F()->edAgency->SetText(QStringLiteral("Back from %1").arg(c.name));
        ClickAt(c.back->Widget());
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
        EXPECT_EQ(F()->lblToolbar1->Text(), QStringLiteral("Back from %1").arg(c.name));
    }
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
}

// ---------------------------------------------------------------- text colours of the pages

TEST_F(PagesTest, PageTextsContrastWithTheBackgroundAndLinksStayBlue) {
    const struct {
        const char* background;
        plat::TAlphaColor captions;
        plat::TAlphaColor save;
    } cases[] = {
        {"White", kBlack, kNavy},  {"Navy", kWhite, kBlue},          {"Black", kWhite, kBlue},
        {"Yellow", kBlack, kNavy}, {"Darkslategray", kWhite, kBlue}, {"Silver", kBlack, kNavy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        WriteSettings(QByteArray("[Colors]\nBkGr=") + c.background + "\n");
        if (MainForm) {
            plat::Application().Terminate();
            ResetModuleState();
        }
        StartForm();
        for (plat::TLabel* l : {F()->lblPlatoon, F()->lblPaydays, F()->lblDebitDays}) {
            SCOPED_TRACE(l->Name().toStdString());
            EXPECT_EQ(l->FontColor(), c.captions);
        }
        EXPECT_EQ(F()->bSave->FontColor().value_or(0), c.save);
        EXPECT_EQ(F()->lblAbout->FontColor(), c.captions);
        EXPECT_EQ(F()->sbHelp1->FontColor().value_or(0), kBlue);
        EXPECT_EQ(F()->sbHelp2->FontColor().value_or(0), kBlue);
        // The field's text stands on the field's own white surface.
        EXPECT_EQ(F()->edAgency->FontColor(), kBlack);
        // The background button's caption shows the background colour itself.
        EXPECT_EQ(F()->bBkGr->FontColor().value_or(0), BkGrColor);
    }
}

TEST_F(PagesTest, DefaultBackgroundGivesAWhiteBkGrCaptionAndANavySaveCaption) {
    StartForm();
    EXPECT_EQ(F()->bBkGr->FontColor().value_or(0), kWhite);
    EXPECT_EQ(F()->bSave->FontColor().value_or(0), kNavy);
}

TEST_F(PagesTest, DarkBackgroundChosenInTheListRecoloursThePagesAtTheNextRefresh) {
    StartForm();
    Press(F()->bBkGr);
    F()->ccbColor->SetColor(kNavy);
    CloseColourList();
    EXPECT_EQ(F()->bBkGr->FontColor().value_or(0), kNavy);
    // Until the next refresh the pages keep their colours.
    EXPECT_EQ(F()->lblPlatoon->FontColor(), kBlack);
    EXPECT_EQ(F()->bSave->FontColor().value_or(0), kNavy);
    EXPECT_EQ(F()->lblAbout->FontColor(), kBlack);
    EXPECT_EQ(F()->rectSettings->FillColor(), kWhite);

    ClickAt(F()->sbBack2->Widget());
    for (plat::TLabel* l : {F()->lblPlatoon, F()->lblPaydays, F()->lblDebitDays}) EXPECT_EQ(l->FontColor(), kWhite);
    EXPECT_EQ(F()->bSave->FontColor().value_or(0), kBlue);
    EXPECT_EQ(F()->lblAbout->FontColor(), kWhite);
    EXPECT_EQ(F()->sbHelp1->FontColor().value_or(0), kBlue);
    EXPECT_EQ(F()->sbHelp2->FontColor().value_or(0), kBlue);
    EXPECT_EQ(F()->rectSettings->FillColor(), kNavy);
    EXPECT_EQ(F()->rectAbout->FillColor(), kNavy);
}

// A button's caption is drawn in the colour of its state: at once when the colour changes,
// also when a colour comes back that it showed before.
TEST_F(PagesTest, CaptionsAreDrawnInTheColourOfTheirState) {
    StartForm();
    constexpr plat::TAlphaColor kLime = 0xFF00FF00;
    auto drawn = [](plat::TButton* b, plat::TAlphaColor c) {
        return InkColumns(b->Widget()->grab().toImage(), plat::ToQColor(c).rgb());
    };
    const struct {
        plat::TAlphaColor chosen, before;
    } choices[] = {{kLime, kRed}, {kRed, kLime}, {kLime, kRed}};
    for (const auto& c : choices) {
        SCOPED_TRACE(QString::number(c.chosen, 16).toStdString());
        Press(F()->bAPlt);
        F()->ccbColor->SetColor(c.chosen);
        CloseColourList();
        EXPECT_GT(drawn(F()->bAPlt, c.chosen), 0);
        EXPECT_EQ(drawn(F()->bAPlt, c.before), 0);
    }
    // Today, while another day is selected: blue while held down, black otherwise.
    Show(F()->tabCalendar);
    ShowDate(D(2024, 6, 6));
    auto* today = static_cast<QAbstractButton*>(F()->bToday->Widget());
    for (bool down : {true, false, true, false}) {
        SCOPED_TRACE(down);
        today->setDown(down);
        EXPECT_EQ(drawn(F()->bToday, kBlue) > 0, down);
        EXPECT_EQ(drawn(F()->bToday, kBlack) > 0, !down);
    }
}

// ---------------------------------------------------------------- the agency field

TEST_F(PagesTest, AgencyFieldIsFullAndBoldWhileFocusedAndDimOtherwise) {
    StartForm();
    Show(F()->tabSettings);
    plat::TEdit* ed = F()->edAgency;
    auto effect = [&] { return static_cast<QGraphicsOpacityEffect*>(ed->Widget()->graphicsEffect())->opacity(); };
    EXPECT_FLOAT_EQ(ed->Opacity(), 0.5f);
    EXPECT_EQ(ed->FontStyle(), 0u);
    const QString title = F()->lblToolbar1->Text();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ed->SetFocus();
        Drain();
        ASSERT_TRUE(ed->IsFocused());
        EXPECT_FLOAT_EQ(ed->Opacity(), 1.0f);
        EXPECT_DOUBLE_EQ(effect(), 1.0);
        EXPECT_EQ(ed->FontStyle(), unsigned(plat::fsBold));
        EXPECT_TRUE(ed->Widget()->font().bold());

        F()->cbPlt->SetFocus();
        Drain();
        ASSERT_FALSE(ed->IsFocused());
        EXPECT_FLOAT_EQ(ed->Opacity(), 0.5f);
        EXPECT_DOUBLE_EQ(effect(), 0.5);
        EXPECT_EQ(ed->FontStyle(), 0u);
        EXPECT_FALSE(ed->Widget()->font().bold());
        EXPECT_EQ(ed->Text(), QStringLiteral("Quillmoor Fire Dept"));
    }
    EXPECT_EQ(F()->lblToolbar1->Text(), title);
}

TEST_F(PagesTest, LabelsShowMarkupAsPlainText) {
    StartForm();
    const QRgb ink = qRgb(0, 0, 0);
    auto titleInk = [&](const QString& agency) {
        Show(F()->tabSettings);
        F()->edAgency->SetText(agency);
        ClickAt(F()->sbBack2->Widget());
        EXPECT_EQ(F()->lblToolbar1->Text(), agency);
        return InkColumns(F()->lblToolbar1->Widget()->grab().toImage(), ink);
    };
    const int plain = titleInk(QStringLiteral("x"));
    const int markup = titleInk(QStringLiteral("<b>x</b>"));
    EXPECT_GT(plain, 0);
    // Shown literally, eight characters take far more room than the one letter would.
    EXPECT_GT(markup, 4 * plain);
    const int entity = titleInk(QStringLiteral("&amp;"));
    EXPECT_GT(entity, 3 * plain);
}

// ---------------------------------------------------------------- About

TEST_F(PagesTest, LinksOpenTheWebPageAndANewMail) {
    StartForm();
    const struct {
        plat::TSpeedButton* button;
        QString url;
    } cases[] = {{F()->sbHelp1, kWebLink}, {F()->sbHelp2, kMailLink}};
    Show(F()->tabAbout);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        openedUrls.clear();
        ClickAt(c.button->Widget());
        EXPECT_EQ(openedUrls, QStringList{c.url});
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabAbout);
    }
    // The captions name the same site and address.
    QString site = F()->sbHelp1->Text();
    if (site.startsWith(QStringLiteral("www."))) site = site.mid(4);
    EXPECT_EQ(QStringLiteral("https://") + site + QStringLiteral("/osx-issues.htm"), kWebLink);
    ASSERT_TRUE(F()->sbHelp2->Text().startsWith(QStringLiteral("email: ")));
    EXPECT_EQ(QStringLiteral("mailto:") + F()->sbHelp2->Text().mid(7) + QStringLiteral("?subject=Support%20Request"),
              kMailLink);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(PagesTest, AboutTextHasSixLinesSeparatedByCarriageReturns) {
    StartForm();
    const QString t = F()->lblAbout->Text();
    EXPECT_EQ(t.count(QChar(0x0D)), 5);
    EXPECT_FALSE(t.contains(QChar(0x0A)));
    const QStringList lines = t.split(QChar(0x0D));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("Pelorand Linux v" PELORAND_VERSION)) << "the project's version";
    EXPECT_TRUE(lines[1].isEmpty());
    for (int i : {2, 3, 4, 5}) EXPECT_FALSE(lines[i].trimmed().isEmpty()) << i;
    EXPECT_EQ(lines[5], F()->sbHelp1->Text()) << "the last line is the web site's address";
    // Nothing changes it afterwards.
    ClickAt(F()->sbBack2->Widget());
    Show(F()->tabAbout);
    EXPECT_EQ(F()->lblAbout->Text(), t);
}

TEST_F(PagesTest, LogoTakesNoClicksSoTheLinkUnderItWorks) {
    StartForm();
    Show(F()->tabAbout);
    QWidget* win = F()->Window();
    QWidget* logo = F()->imgVelmora->Widget();
    ASSERT_TRUE(logo->isVisible());
    EXPECT_TRUE(logo->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QRect logoRect(logo->mapTo(win, QPoint(0, 0)), logo->size());
    EXPECT_NE(win->childAt(logoRect.center()), logo) << "a click at the page's centre passes through the logo";

    // Where the logo's box overlaps the web link, a click still opens the link.
    QWidget* link = F()->sbHelp1->Widget();
    const QRect linkRect(link->mapTo(win, QPoint(0, 0)), link->size());
    const QRect both = logoRect.intersected(linkRect);
    ASSERT_FALSE(both.isEmpty()) << "the logo's box reaches over the web link";
    ClickAt(link, link->mapFrom(win, both.center()));
    EXPECT_EQ(openedUrls, QStringList{kWebLink});
}

TEST_F(PagesTest, PicturesAreCompiledInAtTheirSizesWithAlpha) {
    StartForm();
    const struct {
        const char* what;
        QPixmap pixmap;
        QSize size;
    } cases[] = {
        {"logo", F()->imgVelmora->Bitmap(1), QSize(250, 212)},
        {"logo for a 2x screen", F()->imgVelmora->Bitmap(2), QSize(500, 424)},
        {"help", F()->imgHelp->Bitmap(1), QSize(760, 1015)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.pixmap.isNull());
        EXPECT_EQ(c.pixmap.size(), c.size);
        EXPECT_TRUE(c.pixmap.hasAlphaChannel());
    }
    EXPECT_DOUBLE_EQ(F()->imgVelmora->Bitmap(2).devicePixelRatio(), 2.0);
    EXPECT_FLOAT_EQ(F()->imgVelmora->Opacity(), 0.1f);
    // The help page shows its picture: the page is not blank where the picture stands.
    ASSERT_NE(HelpPage(), nullptr);
    Show(HelpPage());
    const QImage shot = F()->imgHelp->Widget()->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
}

}  // namespace

// ---------------------------------------------------------------- pictures fitted, enlarging too

namespace {

// The logo as the window draws it: its widget rendered alone on a transparent ground.
QImage RenderedLogo(QWidget* w) {
    QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    w->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

// The smallest rectangle holding every pixel that is not fully transparent.
QRect InkBox(const QImage& img) {
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// The logo's 378 x 336 box is larger than the 250 x 212 picture: fitted, the picture grows
// until its width fills the box (378 x 320.5), whatever the window's size, and it is drawn
// from the scale-2 picture, which holds the detail that enlargement needs.
TEST_F(PagesTest, LogoIsEnlargedToFitItsBoxFromTheScale2Picture) {
    StartForm();
    Show(F()->tabAbout);
    QWidget* w = F()->imgVelmora->Widget();
    const QImage picture2 = F()->imgVelmora->Bitmap(2).toImage();
    ASSERT_EQ(picture2.size(), QSize(500, 424));
    const QRect content2 = InkBox(picture2);  // the logo's own drawn part, in scale-2 pixels
    ASSERT_FALSE(content2.isEmpty());
    for (const QSize client : {QSize(350, 640), QSize(378, 564)}) {
        SCOPED_TRACE(std::to_string(client.width()) + " x " + std::to_string(client.height()));
        F()->Window()->resize(client);
        Drain();
        ASSERT_EQ(F()->ClientWidth(), client.width());
        ASSERT_EQ(F()->ClientHeight(), client.height());
        ASSERT_EQ(w->size(), QSize(378, 336)) << "the box keeps its size";

        // Where the picture lands: 378 wide, 212 * 378 / 250 high, centred in the box.
        const double scale = 378.0 / 250.0;
        const QRectF drawn(0, (336 - 212 * scale) / 2, 378, 212 * scale);
        const QRectF expected(drawn.x() + content2.x() / 2.0 * scale, drawn.y() + content2.y() / 2.0 * scale,
                              content2.width() / 2.0 * scale, content2.height() / 2.0 * scale);
        const QImage shown = RenderedLogo(w);
        const QRect box = InkBox(shown);
        ASSERT_FALSE(box.isEmpty()) << "no logo drawn";
        EXPECT_NEAR(box.left(), expected.left(), 2);
        EXPECT_NEAR(box.top(), expected.top(), 2);
        EXPECT_NEAR(box.width(), expected.width(), 2);
        EXPECT_NEAR(box.height(), expected.height(), 2);

        // Pixel for pixel the scale-2 picture, smoothly scaled, at the logo's opacity.
        auto drawnFrom = [&](const QPixmap& pm) {
            QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            QPainter p(&img);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setOpacity(0.1);
            p.drawPixmap(drawn, pm, QRectF(pm.rect()));
            return img;
        };
        EXPECT_TRUE(shown == drawnFrom(F()->imgVelmora->Bitmap(2))) << "not drawn from the scale-2 picture";
        EXPECT_FALSE(shown == drawnFrom(F()->imgVelmora->Bitmap(1))) << "the two sources cannot be told apart";
    }
}

// A picture larger than its box is reduced into it: the help picture (760 x 1015) keeps its
// proportions, lies wholly inside its page, touches two opposite edges and is centred.
TEST_F(PagesTest, HelpPictureIsReducedToFitItsPage) {
    StartForm();
    Show(HelpPage());
    for (const QSize client : {QSize(350, 640), QSize(378, 564), QSize(900, 500)}) {
        SCOPED_TRACE(std::to_string(client.width()) + " x " + std::to_string(client.height()));
        F()->Window()->resize(client);
        Drain();
        const QSizeF box = F()->imgHelp->Widget()->size();
        const QRectF r = F()->imgHelp->PictureRect();
        EXPECT_NEAR(r.width() / r.height(), 760.0 / 1015.0, 1e-9);
        EXPECT_TRUE(QRectF(QPointF(0, 0), box).adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(r));
        EXPECT_TRUE(std::abs(r.width() - box.width()) < 1e-9 || std::abs(r.height() - box.height()) < 1e-9);
        EXPECT_NEAR(r.center().x(), box.width() / 2, 1e-9);
        EXPECT_NEAR(r.center().y(), box.height() / 2, 1e-9);
        EXPECT_LT(r.width(), 760);
    }
}

// ---------------------------------------------------------------- tab captions

namespace {

// A window of its own with a tab control of two pages captioned alike: the first takes its
// caption style from the look, the second keeps its own (regular) style.
struct TwoTabs {
    plat::TForm form;
    plat::TTabControl* tabs = nullptr;
    TwoTabs(const QString& secondStyled) {
        plat::TFormDesc d;
        d.Name = QStringLiteral("TabsForm");
        d.Properties = {{"ClientWidth", 300}, {"ClientHeight", 200}};
        d.Components = {
            {"TTabControl", "tabs", "", {{"Align", "Client"}, {"TabHeight", 49}}, {}},
            {"TTabItem", "first", "tabs", {{"Text", "Settings"}}, {}},
            {"TTabItem", "second", "tabs", {{"Text", "Settings"}, {"StyledSettings", secondStyled}}, {}},
        };
        form.Build(d);
        tabs = dynamic_cast<plat::TTabControl*>(form.FindComponent("tabs"));
    }
    // Dark pixels of the caption of tab i, drawn while it is the active one.
    int CaptionInk(int i) {
        tabs->SetTabIndex(i);
        QWidget* strip = tabs->TabStripWidget();
        const QImage img = strip->grab().toImage();
        const int w = img.width() / 2;
        int ink = 0;
        for (int y = 0; y < img.height() - 4; ++y)
            for (int x = i * w; x < (i + 1) * w; ++x) {
                const QRgb p = img.pixel(x, y);
                if (qGray(p) < 128) ++ink;
            }
        return ink;
    }
};

}  // namespace

TEST(TabCaption, ActiveCaptionIsBoldOnlyWhereTheStyleComesFromTheLook) {
    TwoTabs own(QStringLiteral("Family, Size, FontColor"));
    ASSERT_NE(own.tabs, nullptr);
    const int bold = own.CaptionInk(0);
    const int regular = own.CaptionInk(1);
    EXPECT_GT(regular, 0);
    EXPECT_GT(bold, regular + regular / 10) << "the look's active caption is bold, the own style regular";
    // With the style from the look the second tab's active caption is as bold as the first's.
    TwoTabs look(QStringLiteral("Family, Size, Style, FontColor"));
    EXPECT_EQ(look.CaptionInk(1), bold);
    EXPECT_THROW(TwoTabs(QStringLiteral("Family, Weight")), plat::Exception);
}

// In the real window the Settings tab keeps its own regular caption, shown or not, while the
// other tabs take the look's style: bold while their page is shown.
TEST_F(PagesTest, SettingsTabCaptionStaysRegularWhileTheOthersTurnBoldWhenShown) {
    StartForm();
    auto* about = Named<plat::TTabItem>("tabAbout");
    ASSERT_NE(about, nullptr);
    for (plat::TTabItem* page : {F()->tabCalendar, F()->tabSettings, HelpPage(), about}) {
        SCOPED_TRACE(page->Name().toStdString());
        Show(page);
        const bool own = page == F()->tabSettings;
        EXPECT_EQ(page->StyleFromLook(), !own);
        EXPECT_EQ(page->ShownStyle(true), own ? plat::TFontStyles(0) : plat::TFontStyles(plat::fsBold));
        EXPECT_EQ(page->ShownStyle(false), plat::TFontStyles(0));
    }
}

// ---------------------------------------------------------------- the keyboard focus

// A Tab walk round each page's focus chain, on the default white background and on dark
// ones: every stop shows that it has the focus, so the window looks different from the page
// with no focus and from every other stop. The chain keeps its order.
TEST_F(PagesTest, EveryTabStopShowsTheFocusOnLightAndDarkBackgrounds) {
    StartForm();
    const struct {
        plat::TTabItem* page;
        std::vector<QString> chain;  // the stops in Tab order, from the tab strip on
    } pages[] = {
        {F()->tabCalendar, {"strip", "DateEd", "bToday", "bPrev", "bNext"}},
        {F()->tabSettings,
         {"strip", "sbBack2", "bSave", "bAPlt", "bBPlt", "bLdTr", "bXPlt", "cbPlt", "swDebitDays", "swPaydays", "bBkGr",
          "edAgency"}},
        {HelpPage(), {"strip", "sbBack3"}},
        {F()->tabAbout, {"strip", "sbBack4", "sbHelp1", "sbHelp2"}},
    };
    // The name of the stop that has the focus.
    auto focused = [&]() -> QString {
        QWidget* w = QApplication::focusWidget();
        if (w && w == F()->tabCtrl->TabStripWidget()) return QStringLiteral("strip");
        for (int i = 0; i < F()->ComponentCount(); ++i)
            if (auto* c = dynamic_cast<plat::TControl*>(F()->Components(i)); c && w && c->Widget() == w) return c->Name();
        return w ? QString::fromLatin1(w->metaObject()->className()) : QStringLiteral("nothing");
    };
    // The strongest difference of one pixel between two pictures of the window, summed over
    // red, green and blue: 0 for equal pictures, 765 for black against white.
    auto difference = [](const QImage& a, const QImage& b) {
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                most = std::max(most, std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                                          std::abs(qBlue(p) - qBlue(q)));
            }
        return most;
    };
    constexpr int kVisible = 150;  // a difference the eye sees at once, not a shade of anti-aliasing
    QWidget* window = F()->Window();
    for (plat::TAlphaColor background : {kWhite, kNavy, kBlack}) {
        SCOPED_TRACE(QString::number(background, 16).toStdString());
        BkGrColor = background;
        RefreshCalendar(CurDate);
        for (const auto& p : pages) {
            SCOPED_TRACE(p.page->Name().toStdString());
            Show(p.page);
            window->setFocus(Qt::OtherFocusReason);
            Drain();
            ASSERT_TRUE(QApplication::focusWidget() == nullptr || QApplication::focusWidget() == window);
            const QImage none = window->grab().toImage();
            std::vector<QString> walked;
            std::vector<QImage> shown;
            // Round the chain once and one step further, back to its first stop.
            for (size_t step = 0; step <= p.chain.size(); ++step) {
                PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                walked.push_back(focused());
                shown.push_back(window->grab().toImage());
            }
            std::vector<QString> expected = p.chain;
            expected.push_back(p.chain.front());
            ASSERT_EQ(walked, expected) << "the Tab order changed";
            for (size_t i = 0; i < p.chain.size(); ++i) {
                SCOPED_TRACE(p.chain[i].toStdString());
                EXPECT_GE(difference(shown[i], none), kVisible) << "the focus does not show";
                for (size_t j = 0; j < i; ++j)
                    EXPECT_GE(difference(shown[i], shown[j]), kVisible) << "looks like " << p.chain[j].toStdString();
            }
        }
    }
}
