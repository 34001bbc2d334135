#pragma once
// Builds the real main window offscreen, in a home folder of its own, for each test.
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

#include <QEvent>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Prepares the home folder (for example a settings file) before StartForm().
    QString HomeDir() const { return home_.path(); }
    QString DocumentsDir() const { return home_.path() + QStringLiteral("/Documents"); }
    QString SettingsPath() const { return DocumentsDir() + QStringLiteral("/Pelorand/Pelorand.ini"); }
    void WriteSettings(const QByteArray& bytes);
    QByteArray ReadSettingsBytes() const;

    // The real program, built beside the tests' folder, started in this test's home folder
    // on the offscreen display. It is waited for at most a minute (a watchdog against a
    // start that hangs, not a speed goal) and killed when it has not ended by then.
    // inChild runs in the program's process just before it starts: it may change the
    // environment (as bytes, which need not be UTF-8) or the process's user.
    struct ProgramRun {
        bool built = false;  // false: there is no program to run
        bool ended = false;
        bool normalExit = false;
        int exitCode = -1;
        QString standardError;         // decoded as UTF-8
        QByteArray standardErrorBytes;  // as written
    };
    ProgramRun RunProgram(const std::function<void()>& inChild = {}) const;

    // Builds the window as the program does (creation, layout, first showing).
    void StartForm();
    TMainForm* F() const { return MainForm; }
    // Shows the month of d with d selected, as the navigation does.
    void ShowDate(double d);
    // Selects the entry of the assignment list that reads assignment (no refresh follows).
    void SelectAssignment(const QString& assignment);

    // A key press as the keyboard gives it: to the focused control first, then the form; while
    // a popup is open, into the popup.
    // Kept by hand rather than QTest::keyClick, which takes the text from the key code (Shift+Tab
    // would bring a vertical tab, not the tab the tests give) and first presses Shift, Control,
    // Alt and Meta as keys of their own, which reach the form's key handler and repaint the grid.
    void PressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
    // One key event (a press or a release, a repeat when the key is held) sent where PressKey
    // sends its keys.
    void SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers mods, const QString& text, bool autoRepeat);
    // A left click at a point of a control's widget (its centre by default), delivered to the
    // topmost widget at that point that takes clicks, as the window finds it; the focus stays
    // where it was. Kept by hand rather than QTest::mouseClick, which hands the click to the
    // named widget itself (also to one that lets clicks through) and moves the focus to it.
    void ClickAt(QWidget* w, QPoint p = QPoint(-1, -1));
    // Lets queued events run (popup closings are reported after the list has hidden).
    void Drain();

    // Makes the window inactive: another top-level window (120 x 80) shows and becomes the
    // active one. Then the other window hides and this one is the active window again.
    void ActivateOtherWindow();
    void ActivateFormWindow();

    QStringList errors;      // messages of errors escaping handlers
    QStringList openedUrls;  // URLs handed to the desktop

private:
    QWidget* OtherWindow();  // made on first use

    QTemporaryDir home_;
    QByteArray oldHome_, oldConfig_;
    std::unique_ptr<QWidget> other_;
};

// Lets events run until state() holds, checking it after each pass of the event loop; says
// whether it held within limitMs. The limit is a bound against a state that never comes, not
// a speed goal: a test waits for what it needs instead of a fixed number of passes or a
// sleep, which a loaded machine may not have finished by then.
constexpr int kWaitLimitMs = 10000;
bool WaitUntil(const std::function<bool()>& state, int limitMs = kWaitLimitMs);

// The date of a day, month and year as a date value.
double D(int year, int month, int day);

// The main window's component of that name as a T; null when it has none of that name and kind.
template <class T>
T* Named(const QString& name) {
    return dynamic_cast<T*>(MainForm->FindComponent(name));
}
// The two digits of grid cell n (0 to 41) in its components' names: "07" for cell 7.
QString Two(int n);
// Grid cell n: its rectangle (gRnn), its day number (gTnn) and its day-off label (gXnn).
plat::TRectangle* CellRect(int n);
plat::TText* DayNumber(int n);
plat::TText* DayOffLabel(int n);

// Counts the runs of an event: from now on each run adds one to counter, then runs the
// handler that was bound, if one was. Says whether one was bound.
template <class Event>
bool CountRuns(Event& event, int& counter) {
    const Event bound = event;
    event = [&counter, bound](auto&&... args) {
        ++counter;
        if (bound) bound(std::forward<decltype(args)>(args)...);
    };
    return static_cast<bool>(bound);
}
