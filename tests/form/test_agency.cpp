// The agency field on the Settings page: its enter and exit events follow real changes of the
// focus within the window only, the text colour it reports is the one it draws, it holds any
// agency text the settings file can hold, and a paste of megabytes is cut as in a line edit.
#include "support/FormFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class AgencyField : public FormTest {
protected:
    // Starts the window on the Settings page and counts the field's enter and exit events.
    void StartCounting() {
        StartForm();
        plat::TEdit* ed = F()->edAgency;
        ASSERT_TRUE(CountRuns(ed->OnEnter, enters));
        ASSERT_TRUE(CountRuns(ed->OnExit, exits));
    }
    void ShowSettings() {
        F()->tabCtrl->SetActiveTab(F()->tabSettings);
        Drain();
    }
    // The field's context menu, opened as a right click opens it, then closed again.
    void OpenAndCloseContextMenu() {
        QWidget* w = F()->edAgency->Widget();
        bool shown = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shown = qobject_cast<QMenu*>(popup) != nullptr;
                popup->close();
            }
        });
        QContextMenuEvent ev(QContextMenuEvent::Mouse, w->rect().center(), w->mapToGlobal(w->rect().center()));
        QApplication::sendEvent(w, &ev);
        Drain();
        EXPECT_TRUE(shown) << "the context menu did not open";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // A click as the desktop delivers it: the pressed control takes the focus (the fixture's
    // ClickAt would not move it), then the press and release arrive.
    void ClickFocusing(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        Drain();
    }
    bool Entered() const { return F()->edAgency->Opacity() == 1.0f && F()->edAgency->FontStyle() == plat::fsBold; }
    bool Left() const { return F()->edAgency->Opacity() == 0.5f && F()->edAgency->FontStyle() == 0; }

    int enters = 0, exits = 0;
};

// The line of a key in the settings file's bytes.
QByteArray KeyLine(const QByteArray& file, const QByteArray& key) {
    for (const QByteArray& line : file.split('\n'))
        if (line.startsWith(key + '=')) return line;
    return QByteArray();
}

}  // namespace

// What each way of moving (or not moving) the focus does to the field's look.
TEST_F(AgencyField, EnterAndExitRunOnlyWhenTheFocusReallyMovesWithinTheWindow) {
    StartCounting();
    if (HasFatalFailure()) return;
    plat::TEdit* ed = F()->edAgency;
    const struct {
        const char* what;
        bool startInField;  // the field has the focus before the action
        std::function<void()> action;
        int enters, exits;
        bool inField;       // the field has the window's focus afterwards
    } cases[] = {
        {"Tab into the field", false,
         [&] {
             F()->bBkGr->SetFocus();  // the control before the field in the focus chain
             Drain();
             enters = exits = 0;
             PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
         },
         1, 0, true},
        {"Tab out of the field", true, [&] { PressKey(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")); }, 0, 1,
         false},
        {"Shift+Tab out of the field", true,
         [&] { PressKey(Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t")); }, 0, 1, false},
        {"click into the field", false, [&] { ClickFocusing(ed->Widget()); }, 1, 0, true},
        {"click on the assignment list", true, [&] {
             ClickFocusing(F()->cbPlt->Widget());
             F()->cbPlt->CloseUp();
             Drain();
         },
         0, 1, false},
        {"click into the field it has already", true, [&] { ClickFocusing(ed->Widget()); }, 0, 0, true},
        {"its context menu opened and closed", true, [&] { OpenAndCloseContextMenu(); }, 0, 0, true},
        {"another window activated, then this one again", true,
         [&] {
             ActivateOtherWindow();
             EXPECT_TRUE(Entered()) << "the field looked left while the window was inactive";
             ActivateFormWindow();
         },
         0, 0, true},
        {"the page left while the field has the focus", true,
         [&] { F()->tabCtrl->SetActiveTab(F()->tabCalendar); Drain(); }, 0, 1, false},
        {"the focus moved on while the window was inactive", true,
         [&] {
             ActivateOtherWindow();
             F()->cbPlt->SetFocus();
             Drain();
             ActivateFormWindow();
         },
         0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (QApplication::activeWindow() != F()->Window()) ActivateFormWindow();
        ShowSettings();
        F()->cbPlt->SetFocus();
        Drain();
        if (c.startInField) {
            ed->SetFocus();
            Drain();
            ASSERT_TRUE(ed->IsFocused());
        }
        ASSERT_EQ(c.startInField ? Entered() : Left(), true) << "the look before the action";
        enters = exits = 0;

        c.action();

        EXPECT_EQ(enters, c.enters) << "enter events";
        EXPECT_EQ(exits, c.exits) << "exit events";
        EXPECT_EQ(F()->Window()->focusWidget() == ed->Widget(), c.inField) << "the window's focus";
        EXPECT_TRUE(c.inField ? Entered() : Left()) << "opacity " << ed->Opacity() << ", style " << ed->FontStyle();
        EXPECT_EQ(ed->Text(), QStringLiteral("Quillmoor Fire Dept"));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The colour the refresh gives the field's text is the colour drawn, also under a desktop
// theme whose text is light: the field draws on its own white surface in black.
TEST_F(AgencyField, DrawsItsTextInTheColourItReports) {
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(dark);
    StartForm();
    ShowSettings();
    QWidget* w = F()->edAgency->Widget();
    for (bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "not focused");
        if (focused) F()->edAgency->SetFocus();
        Drain();
        EXPECT_EQ(F()->edAgency->FontColor(), 0xFF000000u);
        for (auto group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(w->palette().color(group, QPalette::Text).rgba(), F()->edAgency->FontColor());
        // The field as the window shows it (at its opacity, over the white page): dark ink of
        // the text on a light surface.
        QWidget* win = F()->Window();
        const QImage shot = win->grab(QRect(w->mapTo(win, QPoint(0, 0)), w->size())).toImage();
        int ink = 0, light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const int v = qGray(shot.pixel(x, y));
                if (v < (focused ? 60 : 160)) ++ink;
                if (v > 220) ++light;
            }
        EXPECT_GT(ink, 20) << "no dark text";
        EXPECT_GT(light, shot.width() * shot.height() / 2) << "the surface is not light";
    }
    QApplication::setPalette(saved);
}

// Qt's line edit would cut its text at 32,767 characters; the field holds the whole agency, so
// a Save that changes nothing leaves the agency line as it was.
TEST_F(AgencyField, HoldsAnAgencyLongerThanQtsDefaultMaximum) {
    QString text;
    for (int i = 0; text.size() < 40000; ++i) text += QStringLiteral("Ladder %1 \u00e9quipe ").arg(i % 10);
    text.truncate(39999);
    text += QLatin1Char('.');  // no blank at the end, which the settings reader would trim
    const QByteArray agency = text.toUtf8();
    const QByteArray line = "Agency=" + agency;
    WriteSettings("[Config]\n" + line + "\nRDO=B2\n");
    StartForm();
    EXPECT_EQ(F()->edAgency->Text().size(), 40000);
    EXPECT_TRUE(F()->edAgency->Text() == text);
    ShowSettings();
    ClickAt(F()->bSave->Widget());
    const QByteArray saved = ReadSettingsBytes();
    EXPECT_EQ(KeyLine(saved, "Agency"), line) << "the agency line changed";
    EXPECT_EQ(KeyLine(saved, "RDO"), QByteArray("RDO=B2"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// A paste of 10 MiB (ctrl+A, ctrl+V) is cut, as in any line edit, at the larger of Qt's usual
// 32,767 characters and the length of the agency read from the file; what stays is kept as
// pasted (line breaks and NULs too), the title shows it and Save writes it, with CR, LF and NUL
// as spaces.
TEST_F(AgencyField, PasteIsCutAtTheUsualMaximumOrTheStoredAgencysLength) {
    QString stored;
    for (int i = 0; stored.size() < 40000; ++i) stored += QStringLiteral("Engine %1 ").arg(i % 10);
    stored.truncate(39999);
    stored += QLatin1Char('.');
    const struct {
        const char* what;
        QString stored;  // empty: no settings file
        qsizetype kept;
    } cases[] = {
        {"the default agency", QString(), 32767},
        {"a stored agency of 40,000 characters", stored, 40000},
    };
    QString pasted;
    pasted.reserve(10 * 1024 * 1024 + 16);
    const QString piece = QStringView(u"Station 4\r\n\u00e9quipe\0Z-", 20).toString();
    while (pasted.size() < 10 * 1024 * 1024) pasted += piece;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.stored.isEmpty()) WriteSettings("[Config]\nAgency=" + c.stored.toUtf8() + "\n");
        StartForm();
        ShowSettings();
        QApplication::clipboard()->setText(pasted);
        F()->edAgency->SetFocus();
        Drain();
        ASSERT_TRUE(F()->edAgency->IsFocused());
        PressKey(Qt::Key_A, Qt::ControlModifier);
        PressKey(Qt::Key_V, Qt::ControlModifier);
        const QString kept = pasted.left(c.kept);
        EXPECT_EQ(F()->edAgency->Text().size(), c.kept);
        EXPECT_TRUE(F()->edAgency->Text() == kept) << "not the start of the pasted text";
        ClickAt(F()->bSave->Widget());
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
        EXPECT_TRUE(F()->lblToolbar1->Text() == kept) << "the title";
        QString written = kept;
        for (QChar& ch : written)
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QChar(0)) ch = QLatin1Char(' ');
        EXPECT_EQ(KeyLine(ReadSettingsBytes(), "Agency"), "Agency=" + written.toUtf8()) << "the saved agency";
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        plat::Application().Terminate();
        ResetModuleState();
        QFile::remove(SettingsPath());
    }
}
