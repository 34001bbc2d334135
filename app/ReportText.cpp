#include "app/ReportText.h"

#include "platform/core/SysUtils.h"

#include <QChar>

#include <cstdio>
#include <langinfo.h>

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

}  // namespace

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

QString Escaped(QStringView s) {
    QString out;
    for (qsizetype i = 0; i < s.size();) {
        const Char c = CharStartingAt(s, i);
        out += ShownChar(s, i, c);
        i += c.units;
    }
    return out;
}

void ReportText(const QString& text) { std::fputs(plat::EncodeToCodeset(text, nl_langinfo(CODESET)).constData(), stderr); }
