// Program entry: the application object, the main window, the event loop. An error
// that escapes start-up is reported on standard error and ends the program with status 1.
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/PathBytes.h"
#include "platform/core/SysUtils.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <langinfo.h>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Characters that would act on the terminal or not show at all: the controls (C0, DEL, C1),
// the format characters (the bidirectional marks, embeddings, overrides and isolates, which
// reorder the rest of a line; joiners, the byte order mark, tags) and the line and paragraph
// separators.
bool ShownEscaped(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// A character of a text: its code point and its length in UTF-16 units (2 for a surrogate
// pair; a lone surrogate is a character of its own).
struct Char {
    char32_t code;
    qsizetype units;
};

Char CharStartingAt(QStringView s, qsizetype i) {
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(s[i], s[i + 1]), 2};
    return {s[i].unicode(), 1};
}

Char CharEndingAt(QStringView s, qsizetype end) {
    if (s[end - 1].isLowSurrogate() && end >= 2 && s[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(s[end - 2], s[end - 1]), 2};
    return {s[end - 1].unicode(), 1};
}

// The character at i as the report shows it: itself, or \xHH, \uHHHH or \UHHHHHHHH (upper-case
// hex) for those above, so a report cannot break, reorder or hide the terminal's lines.
QString ShownChar(QStringView s, qsizetype i, Char c) {
    if (!ShownEscaped(c.code)) return s.mid(i, c.units).toString();
    const int digits = c.code <= 0xFF ? 2 : c.code <= 0xFFFF ? 4 : 8;
    return (digits == 2 ? QLatin1String("\\x") : digits == 4 ? QLatin1String("\\u") : QLatin1String("\\U")) +
           QString::number(uint(c.code), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// A text from outside (a message quoting the settings file, Qt's words) as the report
// shows it: escaped, and cut in the middle when long. Each thing the report says is a line,
// and a quoted value can be as long as the settings file (a colour text of a megabyte would
// bury the report), so a text whose shown form passes kShownWhole characters keeps its first
// kShownHead and last kShownTail shown characters: the start says what is quoted, the end how
// the message goes on ("... is not a valid integer value"). Between them a mark says how many
// characters (code points of the text) were left out. The cut falls between characters, never
// inside a surrogate pair or an escape; the mark is plain ASCII, as the report is written in
// the locale's codeset. The message itself is not touched: only the report shortens it.
constexpr qsizetype kShownWhole = 480;
constexpr qsizetype kShownHead = 200;
constexpr qsizetype kShownTail = 200;

QString Shown(QStringView s) {
    QString out;
    qsizetype headEnd = 0, headShown = 0;  // where the head ends, in s and in out
    for (qsizetype i = 0; i < s.size();) {
        const Char c = CharStartingAt(s, i);
        out += ShownChar(s, i, c);
        i += c.units;
        if (out.size() <= kShownHead) {
            headEnd = i;
            headShown = out.size();
        }
        if (out.size() > kShownWhole) break;
    }
    if (out.size() <= kShownWhole) return out;
    out.truncate(headShown);
    QString tail;
    qsizetype tailStart = s.size();
    while (tailStart > headEnd) {
        const Char c = CharEndingAt(s, tailStart);
        const QString shown = ShownChar(s, tailStart - c.units, c);
        if (tail.size() + shown.size() > kShownTail) break;
        tail.prepend(shown);
        tailStart -= c.units;
    }
    qsizetype leftOut = 0;
    for (qsizetype i = headEnd; i < tailStart; i += CharStartingAt(s, i).units) ++leftOut;
    return out + QStringLiteral("[... %1 characters left out ...]").arg(leftOut) + tail;
}

// Such characters escaped throughout: for what the reader needs whole (a path to mend).
QString Escaped(QStringView s) {
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        const Char c = CharStartingAt(s, i);
        out += ShownChar(s, i, c);
        i += c.units;
    }
    return out;
}

// Standard error in the locale's own encoding, as the terminal shows it.
void ReportText(const QString& text) { std::fputs(plat::EncodeToCodeset(text, nl_langinfo(CODESET)).constData(), stderr); }

void Report(const QString& className, const QString& message) {
    QString text = QStringLiteral("Pelorand: %1: %2\n").arg(className, Shown(message));
    if (!IniFileName.isEmpty())
        text += QStringLiteral("Settings file: %1\n").arg(Escaped(plat::PathDisplay(IniFileName)));
    ReportText(text);
}

// Qt's messages while the application object is built are held, and passed on once it
// stands. When Qt's platform start fails, it ends the program with its own fatal message
// (and advice to reinstall); the program reports the cause instead, from what Qt said before,
// and ends with status 1 like any start-up failure, without the abort and its core file.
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
