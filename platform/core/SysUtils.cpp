#include "platform/core/SysUtils.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <limits>
#include <optional>
#include <utility>

namespace plat {

Exception::Exception(QString className, QString message)
    : className_(std::move(className)), message_(std::move(message)), what_(message_.toUtf8()) {}

namespace {

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// The one reader behind TryStrToInt and TryStrToInt64. `maxHexDigits` is 8 or 16;
// `decimalMagnitudeMax` is the largest magnitude a positive decimal may have (the
// negative side allows one more). The result is the number's bits in 64 bits; the
// 32-bit caller keeps the low half, which is the wrapped value for hex.
bool ReadInteger(const QString& text, int maxHexDigits, uint64_t decimalMagnitudeMax, uint64_t& bits) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && text[i] == u' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // Hexadecimal prefix: "$", "x", "X", "0x" or "0X".
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }

    const qsizetype digitsStart = i;
    uint64_t magnitude = 0;
    if (hex) {
        while (i < n) {
            const int d = HexDigitValue(text[i]);
            if (d < 0) break;
            if (i - digitsStart >= maxHexDigits) return false;  // too many hex digits
            magnitude = (magnitude << 4) | static_cast<uint64_t>(d);
            ++i;
        }
    } else {
        // A negative decimal may reach one past the positive limit (the type's minimum).
        const uint64_t limit = negative ? decimalMagnitudeMax + 1 : decimalMagnitudeMax;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            const uint64_t d = static_cast<uint64_t>(text[i].unicode() - u'0');
            if (magnitude > (limit - d) / 10) return false;  // out of range
            magnitude = magnitude * 10 + d;
            ++i;
        }
    }
    if (i == digitsStart) return false;  // no digit at all
    if (i != n) return false;            // something follows the number

    // Unsigned arithmetic: negating wraps, as a hex value with its top bit set must.
    bits = negative ? (~magnitude + 1) : magnitude;
    return true;
}

// The one comparison behind SameTextAscii, for a second text of QChars or of Latin-1 bytes.
template <typename Text>
bool SameAsciiFolded(QStringView a, Text b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i].unicode()) != AsciiUpper(QChar(b[i]).unicode())) return false;
    return true;
}

}  // namespace

bool SameTextAscii(QStringView a, QStringView b) { return SameAsciiFolded(a, b); }
bool SameTextAscii(QStringView a, QLatin1StringView b) { return SameAsciiFolded(a, b); }

bool TryStrToInt(const QString& text, int32_t& value) {
    uint64_t bits = 0;
    if (!ReadInteger(text, 8, static_cast<uint64_t>(std::numeric_limits<int32_t>::max()), bits)) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return true;
}

bool TryStrToInt64(const QString& text, int64_t& value) {
    uint64_t bits = 0;
    if (!ReadInteger(text, 16, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()), bits)) return false;
    value = static_cast<int64_t>(bits);
    return true;
}

namespace {

// Bytes converted by iconv from one codeset to another; where the input holds what cannot be
// converted (a byte not valid in it, an incomplete end, or with UTF-8 input a character the
// output lacks), the replacement goes out and the input goes on after that byte, or after
// that UTF-8 sequence. Nothing when iconv knows neither codeset, or only one of them.
std::optional<QByteArray> Convert(QByteArrayView bytes, const char* to, const char* from, QByteArrayView replacement,
                                  bool utf8Input) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray out;
    char buffer[256];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* put = buffer;
        size_t putLeft = sizeof buffer;
        const size_t n = ::iconv(cd, &in, &inLeft, &put, &putLeft);
        const int err = errno;
        out.append(buffer, static_cast<qsizetype>(put - buffer));
        if (n != static_cast<size_t>(-1) || err == E2BIG) continue;
        out.append(replacement);
        do {
            ++in;
            --inLeft;
        } while (utf8Input && inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    ::iconv_close(cd);
    return out;
}

// UTF-8, or the plain ASCII of the "C" locale: there text goes as UTF-8, as Qt's own output
// does, rather than losing every character beyond ASCII.
bool PassesAsUtf8(const char* codeset) {
    return !codeset || std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

}  // namespace

QString DecodeFromCodeset(QByteArrayView bytes, const char* codeset) {
    if (PassesAsUtf8(codeset)) return QString::fromUtf8(bytes);
    return QString::fromUtf8(Convert(bytes, "UTF-8", codeset, "\xEF\xBF\xBD", false).value_or(bytes.toByteArray()));
}

QByteArray EncodeToCodeset(QStringView text, const char* codeset) {
    const QByteArray utf8 = text.toUtf8();
    if (PassesAsUtf8(codeset)) return utf8;
    return Convert(utf8, codeset, "UTF-8", "?", true).value_or(utf8);
}

QString SystemErrorMessage(int err) { return DecodeFromCodeset(std::strerror(err), ::nl_langinfo(CODESET)); }

}  // namespace plat
