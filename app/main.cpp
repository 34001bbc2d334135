// Program entry: the application object, the main window, the event loop. An error
// that escapes start-up is reported on standard error and ends the program with status 1.
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/PathBytes.h"
#include "platform/core/SysUtils.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <mutex>
#include <optional>
#include <vector>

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

// Why no window system could be reached, naming the display that was tried.
QString NoDisplayReason() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0);
    if (platform.isEmpty() || platform == QLatin1String("xcb")) {
        const QString display = qEnvironmentVariable("DISPLAY");
        if (display.isEmpty()) return QStringLiteral("no display could be opened: DISPLAY is not set");
        return QStringLiteral("no display could be opened: cannot connect to the X display \"%1\"").arg(display);
    }
    if (platform.startsWith(QLatin1String("wayland"))) {
        const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
        return QStringLiteral("no display could be opened: cannot connect to the Wayland display \"%1\"").arg(display);
    }
    return QStringLiteral("no display could be opened: the window system \"%1\" could not be started").arg(platform);
}

// Qt's messages while the application object is built are held, and passed on once it
// stands. When no display can be opened, Qt's platform start ends the program with its own
// fatal message (and advice to reinstall); that becomes the program's report instead, and
// status 1 like any start-up failure, without the abort and its core file.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::mutex heldMutex;  // a thread of the platform may say something meanwhile
std::vector<HeldMessage> heldMessages;
QtMessageHandler passOnHandler = nullptr;

void PassOnHeldMessages() {
    qInstallMessageHandler(passOnHandler);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        held.swap(heldMessages);
    }
    for (const HeldMessage& m : held)
        qt_message_output(m.type, QMessageLogContext(m.file, m.line, m.function, m.category), m.text);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        ReportText(QStringLiteral("Pelorand: %1\n").arg(Escaped(NoDisplayReason())));
        // Nothing of the program's own has started; the half-built application object is
        // left alone rather than torn down.
        std::_Exit(1);
    }
    {
        const std::lock_guard<std::mutex> lock(heldMutex);
        heldMessages.push_back({type, context.file, context.line, context.function, context.category, text});
    }
    if (type == QtFatalMsg) PassOnHeldMessages();  // Qt ends the program once this returns
}

}  // namespace

int main(int argc, char* argv[]) {
    std::optional<QApplication> qapp;
    passOnHandler = qInstallMessageHandler(HoldMessage);
    qapp.emplace(argc, argv);
    PassOnHeldMessages();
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
