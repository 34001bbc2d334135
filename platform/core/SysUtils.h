#pragma once
// Runtime errors, the system's reasons for them, number reading and ASCII letter case,
// shared by the whole program.
#include <QString>
#include <QByteArray>
#include <cstdint>
#include <exception>

namespace plat {

// Base of the errors the program raises: a class name and a message.
class Exception : public std::exception {
public:
    Exception(QString className, QString message);
    const QString& ClassName() const noexcept { return className_; }
    const QString& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return what_.constData(); }

private:
    QString className_;
    QString message_;
    QByteArray what_;
};

// A text that is no number ("'%s' is not a valid integer value").
class EConvertError : public Exception {
public:
    explicit EConvertError(const QString& message) : Exception(QStringLiteral("EConvertError"), message) {}
};
// A file that exists but cannot be opened ("Cannot open file "%s". %s").
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const QString& message) : Exception(QStringLiteral("EFOpenError"), message) {}
};
// A file that cannot be created or written ("Cannot create file "%s". %s").
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const QString& message) : Exception(QStringLiteral("EFCreateError"), message) {}
};
// Bytes that are not valid in the file's encoding.
class EEncodingError : public Exception {
public:
    explicit EEncodingError(const QString& message) : Exception(QStringLiteral("EEncodingError"), message) {}
};

// The system's reason for an error number (strerror), in the language and encoding of the
// current locale: the text is decoded from the locale's codeset, so a reason in ISO-8859-9
// or EUC-JP reads right.
QString SystemErrorMessage(int err);
// Text in the named codeset (as nl_langinfo(CODESET) names it) as a QString; a byte that is
// not valid there becomes U+FFFD. An unknown codeset is taken as UTF-8.
QString DecodeFromCodeset(QByteArrayView bytes, const char* codeset);
// The text in the named codeset, for output that a terminal of the locale shows; a character
// the codeset lacks becomes "?". An unknown codeset, or the "C" locale's ASCII, gets UTF-8.
QByteArray EncodeToCodeset(QStringView text, const char* codeset);

// The ASCII upper case of a character: 'a' to 'z' become 'A' to 'Z', and every other
// character stays as it is (no letter beyond ASCII changes).
constexpr char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c; }

// Whether two texts are equal without regard to ASCII letter case: 'a' to 'z' match 'A' to
// 'Z', every other character only itself (no letter beyond ASCII folds: "ä" is not "Ä", "ß"
// is not "SS"), and texts of different lengths differ. The second text may be Latin-1 bytes,
// a character each.
bool SameTextAscii(QStringView a, QStringView b);
bool SameTextAscii(QStringView a, QLatin1StringView b);

// Reads a signed 32-bit integer: optional leading spaces, an optional sign, then
// decimal digits within range, or a prefix "$", "x", "X", "0x", "0X" and 1 to 8
// hex digits (wrapping into 32 bits). Nothing may follow. False when it is no such number.
bool TryStrToInt(const QString& text, int32_t& value);

// As TryStrToInt, for signed 64 bits: decimal within range, or 1 to 16 hex digits.
bool TryStrToInt64(const QString& text, int64_t& value);

}  // namespace plat
