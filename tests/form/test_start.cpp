// Start-up: the window's size and page, today's month, the settings' defaults, no focus;
// a start without a display.
#include "support/FormFixture.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdlib>

TEST_F(FormTest, OpensOnTodaysMonthWithDefaults) {
    StartForm();
    EXPECT_EQ(F()->ClientWidth(), 350);
    EXPECT_EQ(F()->ClientHeight(), 640);
    EXPECT_EQ(F()->Caption(), QStringLiteral("Pelorand\u00AE"));
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_EQ(CurDate, plat::Today());
    EXPECT_EQ(LastDate, 0);
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(F()->cbPlt->ItemIndex(), 0);
    EXPECT_FALSE(F()->swPaydays->IsChecked());
    EXPECT_FALSE(F()->swDebitDays->IsChecked());
    EXPECT_EQ(APltColor, 0xFFFF0000u);
    EXPECT_EQ(BPltColor, 0xFF0000FFu);
    EXPECT_EQ(XPltColor, 0xFFFF00FFu);
    EXPECT_EQ(LdTrColor, 0xFFC0C0C0u);
    EXPECT_EQ(BkGrColor, 0xFFFFFFFFu);
    EXPECT_GT(DayFontSize, 1.0f);
    // No control has the focus: the keys reach the form.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == F()->Window()) << (focus ? focus->metaObject()->className() : "");
    // The folder exists; the file does not until Save.
    EXPECT_TRUE(QFileInfo(DocumentsDir() + "/Pelorand").isDir());
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

namespace {

// A display number that no X server on this machine has taken.
QByteArray UnusedDisplay() {
    for (int n = 271;; ++n) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return ':' + QByteArray::number(n);
    }
}

}  // namespace

// Without a display the program says so in its own words and ends with status 1, as after
// any other failed start: no abort (and so no core file), none of Qt's lines and advice to
// reinstall.
TEST_F(FormTest, ProgramWithoutADisplayReportsItAndEndsWithStatusOne) {
    const QByteArray unused = UnusedDisplay();
    const QString notSet = QStringLiteral("Pelorand: no display could be opened: DISPLAY is not set\n");
    const QString notThere =
        QStringLiteral("Pelorand: no display could be opened: cannot connect to the X display \"%1\"\n")
            .arg(QString::fromLatin1(unused));
    const struct {
        const char* platform;  // QT_QPA_PLATFORM; null: unset, Qt's own choice
        QByteArray display;    // DISPLAY; empty: unset
        QString report;
    } cases[] = {
        {nullptr, {}, notSet},
        {"xcb", {}, notSet},
        {nullptr, unused, notThere},
        {"xcb", unused, notThere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        const ProgramRun run = RunProgram([&c] {
            if (c.platform)
                ::setenv("QT_QPA_PLATFORM", c.platform, 1);
            else
                ::unsetenv("QT_QPA_PLATFORM");
            if (c.display.isEmpty())
                ::unsetenv("DISPLAY");
            else
                ::setenv("DISPLAY", c.display.constData(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("XDG_SESSION_TYPE");
        });
        if (!run.built) GTEST_SKIP() << "the program is not built beside the tests";
        ASSERT_TRUE(run.ended) << "the program ends by itself";
        EXPECT_TRUE(run.normalExit) << "ended by a signal";
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError, c.report);
        EXPECT_FALSE(run.standardError.contains(QLatin1String("einstall")));
    }
}
