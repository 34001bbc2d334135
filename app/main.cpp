// Program entry: the application object, the main window, the event loop. An error
// that escapes start-up is reported on standard error and ends the program with status 1.
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/PathBytes.h"
#include "platform/core/SysUtils.h"

#include <QApplication>

#include <cstdio>
#include <langinfo.h>

namespace {

// Characters that would act on the terminal rather than show: the C0 and C1 controls, DEL,
// and the bidirectional embeddings, overrides and isolates, which reorder the rest of a line.
bool ShownEscaped(char16_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// Such characters shown as \xHH or \uHHHH, so a report cannot break or reorder the terminal's lines.
QString Escaped(const QString& s) {
    QString out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (ShownEscaped(u))
            out += (u <= 0xFF ? QLatin1String("\\x") : QLatin1String("\\u")) +
                   QStringLiteral("%1").arg(u, u <= 0xFF ? 2 : 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

// Standard error in the locale's own encoding, as the terminal shows it.
void ReportText(const QString& text) { std::fputs(plat::EncodeToCodeset(text, nl_langinfo(CODESET)).constData(), stderr); }

void Report(const QString& className, const QString& message) {
    QString text = QStringLiteral("Pelorand: %1: %2\n").arg(className, Escaped(message));
    if (!IniFileName.isEmpty())
        text += QStringLiteral("Settings file: %1\n").arg(Escaped(plat::PathDisplay(IniFileName)));
    ReportText(text);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelorand\u00AE"));
    // Ties the window to its desktop entry where the window system asks for an application id.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.pelorand.Pelorand"));
    try {
        plat::TApplication& app = plat::Application();
        app.Initialize();
        app.FormFactor.Orientations = {plat::TScreenOrientation::Portrait,
                                       plat::TScreenOrientation::InvertedPortrait};
        app.CreateForm(MainForm);
        return app.Run();
    } catch (const plat::Exception& e) {
        Report(e.ClassName(), e.Message());
    } catch (const std::exception& e) {
        Report(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
    }
    return 1;
}
