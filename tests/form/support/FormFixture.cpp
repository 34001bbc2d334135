/*
 * Runs each form test in a temporary home folder and drives the real window offscreen. SetUp
 * points HOME and XDG_CONFIG_HOME at that folder and collects reported errors and opened URLs into
 * the fixture's lists. TearDown terminates the application and restores both variables. The input
 * helpers send key and mouse events straight to the widget Qt would pick, then Drain so queued
 * work runs before the test checks anything. RunProgram starts the built executable in the same
 * home folder.
 */
#include "support/FormFixture.h"

#include "platform/ui/ErrorReport.h"
#include "platform/ui/Form.h"
#include "platform/ui/Links.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include <cstdlib>

void FormTest::SetUp() {
    ASSERT_TRUE(home_.isValid());
    // qgetenv gives empty bytes for an unset variable, so TearDown then sets it to empty rather
    // than removing it.
    oldHome_ = qgetenv("HOME");
    oldConfig_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toLocal8Bit());
    ResetModuleState();
    plat::SetErrorReporter([this](const QString& m) { errors << m; });
    plat::SetUrlOpener([this](const QString& u) { openedUrls << u; });
}

void FormTest::TearDown() {
    // This runs before HOME is restored, so whatever the termination does still sees the temporary
    // home folder.
    plat::Application().Terminate();
    ResetModuleState();
    qputenv("HOME", oldHome_);
    qputenv("XDG_CONFIG_HOME", oldConfig_);
}

void FormTest::WriteSettings(const QByteArray& bytes) {
    // mkpath makes Documents and Pelorand in one call and succeeds when they already exist;
    // Truncate replaces an older file.
    QDir().mkpath(DocumentsDir() + "/Pelorand");
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray FormTest::ReadSettingsBytes() const {
    QFile f(SettingsPath());
    // A missing settings file reads as empty bytes, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

FormTest::ProgramRun FormTest::RunProgram(const std::function<void()>& inChild) const {
    ProgramRun r;
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../pelorand");
    // built stays false when there is no executable one folder above the test binary's folder, so
    // a caller can tell a missing program from a failed run.
    if (!QFileInfo(program).isExecutable()) return r;
    r.built = true;
    QProcess run;
    // The environment is set in the child, where it is bytes: QProcessEnvironment would take
    // each value through UTF-8.
    const QByteArray home = QFile::encodeName(HomeDir());
    const QByteArray config = home + "/.config";
    // The lambda captures by reference; it runs in the child during start(), while home, config
    // and inChild are still in scope.
    run.setChildProcessModifier([&home, &config, &inChild] {
        ::setenv("HOME", home.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (inChild) inChild();
    });
    run.start(program, {});
    r.ended = run.waitForFinished(60000);
    // After the one-minute limit the program is killed and reaped for up to ten seconds, and r
    // returns with ended false and its other fields at their defaults.
    if (!r.ended) {
        run.kill();
        run.waitForFinished(10000);
        return r;
    }
    r.normalExit = run.exitStatus() == QProcess::NormalExit;
    r.exitCode = run.exitCode();
    r.standardErrorBytes = run.readAllStandardError();
    r.standardError = QString::fromUtf8(r.standardErrorBytes);
    return r;
}

void FormTest::StartForm() {
    plat::Application().CreateForm(MainForm);
    plat::Application().CreateRecordedForm();
    ASSERT_NE(MainForm, nullptr);
    MainForm->Window()->activateWindow();
    QApplication::setActiveWindow(MainForm->Window());
    Drain();
}

void FormTest::SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat) {
    QWidget* target = QApplication::focusWidget();
    // With no focused widget, keys go to the form's window.
    if (!target) target = MainForm->Window();
    // While a popup is open the keyboard is its own: the keys go to the control focused inside
    // it, else to the popup itself, as Qt's window routes them.
    if (QWidget* popup = QApplication::activePopupWidget()) target = popup->focusWidget() ? popup->focusWidget() : popup;
    QKeyEvent e(type, qtKey, mods, text, autoRepeat);
    QApplication::sendEvent(target, &e);
}

void FormTest::PressKey(int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    SendKey(QEvent::KeyPress, qtKey, mods, text, false);
    SendKey(QEvent::KeyRelease, qtKey, mods, text, false);
    Drain();
}

void FormTest::ClickAt(QWidget* w, QPoint p) {
    QWidget* win = w->window();
    // A negative x selects the default point, the centre: for a 100 x 40 widget, rect().center()
    // is (49, 19).
    if (p.x() < 0) p = w->rect().center();
    const QPoint inWin = w->mapTo(win, p);
    QWidget* target = win->childAt(inWin);
    if (!target) target = win;
    const QPointF local = target->mapFrom(win, inWin);
    const QPointF global = win->mapToGlobal(inWin);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    // The release carries NoButton because no button is held once it ends.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
    Drain();
}

void FormTest::ShowDate(double d) {
    FillGridDates(d);
    RefreshCalendar(CurDate);
}

void FormTest::SelectAssignment(const QString& assignment) {
    const int i = MainForm->cbPlt->IndexOf(assignment);
    // A failed ASSERT returns from this helper only, so a caller must check HasFatalFailure to
    // stop.
    ASSERT_GE(i, 0);
    MainForm->cbPlt->SetItemIndex(i);
}

QWidget* FormTest::OtherWindow() {
    if (!other_) {
        // Made once and owned by the fixture, so it is destroyed with the test.
        other_ = std::make_unique<QWidget>();
        other_->resize(120, 80);
    }
    return other_.get();
}

void FormTest::ActivateOtherWindow() {
    QWidget* other = OtherWindow();
    other->show();
    QApplication::setActiveWindow(other);
    Drain();
    ASSERT_EQ(QApplication::activeWindow(), other);
}

void FormTest::ActivateFormWindow() {
    if (other_) other_->hide();
    QApplication::setActiveWindow(MainForm->Window());
    Drain();
    ASSERT_EQ(QApplication::activeWindow(), MainForm->Window());
}

void FormTest::Drain() {
    // Three passes also let events posted by the first pass's handlers run; a test that needs a
    // state to arrive uses WaitUntil instead.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

bool WaitUntil(const std::function<bool()>& state, int limitMs) { return QTest::qWaitFor(state, limitMs); }

double D(int year, int month, int day) { return plat::DateFromQDate(QDate(year, month, day)); }

// Width 2, padded with '0': 7 gives "07", 41 gives "41".
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
plat::TRectangle* CellRect(int n) { return Named<plat::TRectangle>("gR" + Two(n)); }
plat::TText* DayNumber(int n) { return Named<plat::TText>("gT" + Two(n)); }
plat::TText* DayOffLabel(int n) { return Named<plat::TText>("gX" + Two(n)); }
