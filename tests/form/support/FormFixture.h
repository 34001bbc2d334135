#pragma once
// Builds the real main window offscreen, in a home folder of its own, for each test.
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

    // Builds the window as the program does (creation, layout, first showing).
    void StartForm();
    TMainForm* F() const { return MainForm; }
    // Shows the month of d with d selected, as the navigation does.
    void ShowDate(double d);

    // A key press as the keyboard gives it: to the focused control first, then the form.
    void PressKey(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());
    // A left click at a point of a control's widget (its centre by default).
    void ClickAt(QWidget* w, QPoint p = QPoint(-1, -1));
    // Lets queued events run (popup closings are reported after the list has hidden).
    void Drain();

    QStringList errors;      // messages of errors escaping handlers
    QStringList openedUrls;  // URLs handed to the desktop

private:
    QTemporaryDir home_;
    QByteArray oldHome_, oldConfig_;
};

// The date of a day, month and year as a date value.
double D(int year, int month, int day);
