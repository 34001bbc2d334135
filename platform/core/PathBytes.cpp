#include "platform/core/PathBytes.h"

namespace plat {

namespace {

constexpr char16_t kByteEscape = 0xDC00;  // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when the bytes
// there are no valid sequence (overlong forms, surrogates and values past U+10FFFF included).
int Utf8Sequence(QByteArrayView bytes, qsizetype i, char32_t& cp) {
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b = at(i);
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int n = 0;
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > bytes.size()) return 0;
    for (int k = 1; k < n; ++k) {
        const unsigned char c = at(i + k);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

QString PathFromBytes(QByteArrayView bytes) {
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        if (const int n = Utf8Sequence(bytes, i, cp)) {
            if (cp >= 0x10000) {
                out += QChar(QChar::highSurrogate(cp));
                out += QChar(QChar::lowSurrogate(cp));
            } else {
                out += QChar(static_cast<char16_t>(cp));
            }
            i += n;
        } else {
            out += QChar(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(bytes[i])));
            ++i;
        }
    }
    return out;
}

namespace {

// The byte that a lone surrogate stands for, or -1.
int EscapedByte(QStringView s, qsizetype i) {
    const char16_t u = s[i].unicode();
    if (u < kByteEscape + 0x80 || u > kByteEscape + 0xFF) return -1;
    if (i > 0 && s[i - 1].isHighSurrogate()) return -1;  // half of a pair, not an escape
    return u - kByteEscape;
}

}  // namespace

QByteArray PathToBytes(QStringView path) {
    QByteArray out;
    out.reserve(path.size());
    qsizetype from = 0;  // start of the text not yet encoded
    for (qsizetype i = 0; i < path.size(); ++i) {
        const int b = EscapedByte(path, i);
        if (b < 0) continue;
        out += path.sliced(from, i - from).toUtf8();
        out += static_cast<char>(b);
        from = i + 1;
    }
    out += path.sliced(from).toUtf8();
    return out;
}

QString PathDisplay(QStringView path) {
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (const int b = EscapedByte(path, i); b >= 0)
            out += QLatin1String("\\x") + QString::number(b, 16).toUpper();  // b is 0x80 or more: two digits
        else
            out += path[i];
    }
    return out;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

}  // namespace plat
