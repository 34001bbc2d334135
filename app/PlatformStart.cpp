#include "app/PlatformStart.h"

#include "app/ReportText.h"

#include <QStringList>
#include <QtGlobal>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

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

// The report of a failed platform start. Qt (6.4) says first why, in messages of its own:
// - a display it could not reach: the xcb plugin warns "could not connect to display :N"
//   (category qt.qpa.xcb; with an empty name when DISPLAY is unset), the Wayland plugin
//   "Failed to create wl_display (<reason>)". The report names the display.
// - a plugin that could not be loaded at all (a library it needs missing or unfit) says only
//   "Could not load the Qt platform plugin "xcb" in "" even though it was found.", and with
//   QT_DEBUG_PLUGINS=1 the loader's error before it. No display was tried: the report says the
//   plugin could not be loaded and passes on Qt's words, a line each, escaped and cut like a
//   quoted value. Qt's fatal message, with its advice to reinstall, is left out.
QString PlatformFailureReport(const std::vector<HeldMessage>& held) {
    static const QLatin1String xcbUnreachable("could not connect to display ");
    QStringList unreachable;
    for (const HeldMessage& m : held) {
        if (m.category && qstrcmp(m.category, "qt.qpa.xcb") == 0 && m.text.startsWith(xcbUnreachable)) {
            const QString display = m.text.mid(xcbUnreachable.size());
            unreachable += display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                                             : QStringLiteral("cannot connect to the X display \"%1\"").arg(display);
        } else if (m.text.startsWith(QLatin1String("Failed to create wl_display"))) {
            const QString display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
            unreachable += QStringLiteral("cannot connect to the Wayland display \"%1\"").arg(display);
        }
    }
    if (!unreachable.isEmpty()) {
        const QString reasons = unreachable.join(QLatin1String("; "));
        return QStringLiteral("Pelorand: no display could be opened: %1\n").arg(Shown(reasons));
    }
    QString text = QStringLiteral("Pelorand: the window system could not be started: "
                                  "the Qt platform plugin could not be loaded");
    if (qEnvironmentVariableIntValue("QT_DEBUG_PLUGINS") <= 0) text += QLatin1String(" (QT_DEBUG_PLUGINS=1 shows why)");
    text += QLatin1Char('\n');
    for (const HeldMessage& m : held) {
        const bool named = m.category && *m.category && qstrcmp(m.category, "default") != 0;
        const QString said = named ? QLatin1String(m.category) + QLatin1String(": ") + m.text : m.text;
        text += QLatin1String("  ") + Shown(said) + QLatin1Char('\n');
    }
    return text;
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("platform plugin"))) {
        std::vector<HeldMessage> held;
        {
            const std::lock_guard<std::mutex> lock(heldMutex);
            held = heldMessages;
        }
        ReportText(PlatformFailureReport(held));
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

void HoldQtMessages() { passOnHandler = qInstallMessageHandler(HoldMessage); }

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
