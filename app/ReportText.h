#pragma once
// How the program's reports on standard error show text from outside (a message quoting the
// settings file, a path, Qt's words): escaped and, where long, cut, and written in the
// locale's own codeset.
#include <QString>
#include <QStringView>

// The text escaped where it would act on the terminal or not show, and cut in the middle
// when long, for a line of a report.
QString Shown(QStringView s);
// The text escaped the same way, whole: for what the reader needs whole (a path to mend).
QString Escaped(QStringView s);
// Writes the text to standard error in the locale's own encoding, as the terminal shows it.
void ReportText(const QString& text);
