// The number reading of the settings file and the colour text, the error classes, and the
// system's reasons in the locale's own encoding.
#include "platform/core/SysUtils.h"

#include "platform/core/IniFile.h"
#include "tests/support/BuiltLocale.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

struct Int32Case {
    const char16_t* text;
    std::optional<int32_t> expected;  // nullopt: no number
};

void PrintTo(const Int32Case& c, std::ostream* os) { *os << '"' << QString::fromUtf16(c.text).toStdString() << '"'; }

class TryStrToIntTable : public ::testing::TestWithParam<Int32Case> {};

TEST_P(TryStrToIntTable, ReadsOrRejects) {
    const Int32Case& c = GetParam();
    constexpr int32_t kUntouched = 0x5A5A5A5A;
    int32_t value = kUntouched;
    const bool ok = plat::TryStrToInt(QString::fromUtf16(c.text), value);
    if (c.expected) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(value, *c.expected);
    } else {
        EXPECT_FALSE(ok) << "read as " << value;
    }
}

constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, TryStrToIntTable,
    ::testing::Values(
        // decimal, signs, range
        Int32Case{u"0", 0}, Int32Case{u"1", 1}, Int32Case{u"-1", -1}, Int32Case{u"+7", 7}, Int32Case{u"-0", 0},
        Int32Case{u"000123", 123}, Int32Case{u"2147483647", kMax32}, Int32Case{u"+2147483647", kMax32},
        Int32Case{u"-2147483648", kMin32}, Int32Case{u"2147483648", std::nullopt},
        Int32Case{u"-2147483649", std::nullopt}, Int32Case{u"4294967296", std::nullopt},
        Int32Case{u"99999999999999999999", std::nullopt},
        Int32Case{u"0000000000000000000000042", 42},
        // hexadecimal prefixes and digits
        Int32Case{u"$0", 0}, Int32Case{u"$1", 1}, Int32Case{u"$ff", 255}, Int32Case{u"$FF", 255},
        Int32Case{u"x1A", 26}, Int32Case{u"X1a", 26}, Int32Case{u"0x10", 16}, Int32Case{u"0X10", 16},
        Int32Case{u"$7FFFFFFF", kMax32}, Int32Case{u"$80000000", kMin32}, Int32Case{u"$FFFFFFFF", -1},
        Int32Case{u"0xFFFFFFFF", -1}, Int32Case{u"$12345678", 0x12345678},
        Int32Case{u"$123456789", std::nullopt},  // nine digits
        Int32Case{u"$000000001", std::nullopt},  // nine digits, even with leading zeros
        Int32Case{u"-$1", -1}, Int32Case{u"-$FFFFFFFF", 1}, Int32Case{u"+$10", 16}, Int32Case{u"-0x10", -16},
        Int32Case{u"-$80000000", kMin32},
        // leading spaces only
        Int32Case{u"   5", 5}, Int32Case{u"  -5", -5}, Int32Case{u" $F", 15},
        Int32Case{u"5 ", std::nullopt}, Int32Case{u"\t5", std::nullopt}, Int32Case{u"- 5", std::nullopt},
        Int32Case{u"$ 5", std::nullopt},
        // no digits, or something after them
        Int32Case{u"", std::nullopt}, Int32Case{u" ", std::nullopt}, Int32Case{u"-", std::nullopt},
        Int32Case{u"+", std::nullopt}, Int32Case{u"$", std::nullopt}, Int32Case{u"x", std::nullopt},
        Int32Case{u"0x", std::nullopt}, Int32Case{u"-$", std::nullopt}, Int32Case{u"12a", std::nullopt},
        Int32Case{u"$1G", std::nullopt}, Int32Case{u"1.0", std::nullopt}, Int32Case{u"1e3", std::nullopt},
        Int32Case{u"--1", std::nullopt}, Int32Case{u"+-1", std::nullopt}, Int32Case{u"$$1", std::nullopt},
        Int32Case{u"00x1", std::nullopt}, Int32Case{u"0$1", std::nullopt}, Int32Case{u"$-1", std::nullopt},
        Int32Case{u"0x$1", std::nullopt}, Int32Case{u"0xx1", std::nullopt}, Int32Case{u"0x-1", std::nullopt},
        Int32Case{u"0x123456789", std::nullopt},  // nine digits after "0x"
        Int32Case{u"true", std::nullopt},
        Int32Case{u"\uFF11", std::nullopt}  // a full-width digit is no digit
        ));

struct Int64Case {
    const char16_t* text;
    std::optional<int64_t> expected;
};

void PrintTo(const Int64Case& c, std::ostream* os) { *os << '"' << QString::fromUtf16(c.text).toStdString() << '"'; }

class TryStrToInt64Table : public ::testing::TestWithParam<Int64Case> {};

TEST_P(TryStrToInt64Table, ReadsOrRejects) {
    const Int64Case& c = GetParam();
    int64_t value = 0x5A5A5A5A5A5A5A5A;
    const bool ok = plat::TryStrToInt64(QString::fromUtf16(c.text), value);
    if (c.expected) {
        ASSERT_TRUE(ok);
        EXPECT_EQ(value, *c.expected);
    } else {
        EXPECT_FALSE(ok) << "read as " << value;
    }
}

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Cases, TryStrToInt64Table,
    ::testing::Values(
        Int64Case{u"0", 0}, Int64Case{u"-1", -1}, Int64Case{u"4294967296", 4294967296LL},
        Int64Case{u"4294901760", 4294901760LL}, Int64Case{u"9223372036854775807", kMax64},
        Int64Case{u"-9223372036854775808", kMin64}, Int64Case{u"9223372036854775808", std::nullopt},
        Int64Case{u"-9223372036854775809", std::nullopt}, Int64Case{u"18446744073709551616", std::nullopt},
        Int64Case{u"$FFFFFFFF", 0xFFFFFFFFLL}, Int64Case{u"$1FFFFFFFF", 0x1FFFFFFFFLL},
        Int64Case{u"$FFFFFFFFFFFFFFFF", -1}, Int64Case{u"0x8000000000000000", kMin64},
        Int64Case{u"x7fffffffffffffff", kMax64}, Int64Case{u"X10", 16},
        Int64Case{u"$10000000000000000", std::nullopt},  // seventeen digits
        Int64Case{u"-$FFFFFFFFFFFFFFFF", 1}, Int64Case{u"  +12", 12}, Int64Case{u"  -0x1", -1},
        Int64Case{u"12 ", std::nullopt}, Int64Case{u"", std::nullopt}, Int64Case{u"-", std::nullopt},
        Int64Case{u"$", std::nullopt}, Int64Case{u"0X", std::nullopt}, Int64Case{u"$GG0000", std::nullopt},
        Int64Case{u"#FF", std::nullopt}, Int64Case{u"Red", std::nullopt}));

// Only the 26 ASCII letters change: the characters beside them, and letters beyond ASCII
// that a full upper-casing would change, stay.
TEST(AsciiUpper, ChangesOnlyTheAsciiLetters) {
    const struct {
        char16_t in, out;
    } cases[] = {{u'a', u'A'}, {u'm', u'M'},  {u'z', u'Z'},   {u'A', u'A'},           {u'Z', u'Z'},
                 {u'`', u'`'}, {u'{', u'{'},  {u'@', u'@'},   {u'[', u'['},           {u'0', u'0'},
                 {u'\0', u'\0'}, {u'\u00E9', u'\u00E9'}, {u'\u00FF', u'\u00FF'}, {u'\u00DF', u'\u00DF'},
                 {u'\u0131', u'\u0131'}, {u'\uFF41', u'\uFF41'}};
    for (const auto& c : cases)
        EXPECT_EQ(int(plat::AsciiUpper(c.in)), int(c.out)) << "U+" << std::hex << int(c.in);
}

// Texts equal but for the case of ASCII letters match, either way round; nothing beyond
// ASCII folds, the characters beside the letters do not, and lengths must agree. The second
// text as Latin-1 bytes (where it has no character beyond U+00FF) compares the same.
TEST(SameTextAscii, FoldsOnlyTheAsciiLetters) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool same;
    } cases[] = {
        {u"", u"", true},
        {u"Config", u"config", true},
        {u"CONFIG", u"cOnFiG", true},
        {u"Agency Name 2", u"AGENCY name 2", true},
        {u"azAZ", u"AZaz", true},
        {u"café", u"CAFé", true},  // the same character beyond ASCII
        {u"Config", u"Confi", false},
        {u"", u"a", false},
        {u"a", u"b", false},
        {u"@", u"`", false},  // beside 'A' and 'a'
        {u"[", u"{", false},  // beside 'Z' and 'z'
        {u"ä", u"Ä", false},  // ä, Ä
        {u"ß", u"SS", false},      // ß
        {u"straße", u"STRASSE", false},
        {u"ÿ", u"Ÿ", false},  // ÿ, Ÿ
        {u"ı", u"I", false},       // dotless i
        {u"K", u"k", false},       // Kelvin sign
        {u"ａ", u"Ａ", false},  // fullwidth a, A
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        EXPECT_EQ(plat::SameTextAscii(a, b), c.same);
        EXPECT_EQ(plat::SameTextAscii(b, a), c.same);
        const auto latin1 = [](const QString& s) {
            return std::all_of(s.begin(), s.end(), [](QChar ch) { return ch.unicode() <= 0xFF; });
        };
        if (latin1(b)) {
            const QByteArray bytes = b.toLatin1();
            EXPECT_EQ(plat::SameTextAscii(a, QLatin1StringView(bytes)), c.same);
        }
        if (latin1(a)) {
            const QByteArray bytes = a.toLatin1();
            EXPECT_EQ(plat::SameTextAscii(b, QLatin1StringView(bytes)), c.same);
        }
    }
}

TEST(Exceptions, CarryClassNameAndMessage) {
    const QString message = QStringLiteral("'Reddish' is not a valid integer value \u00e9");
    const plat::EConvertError convert(message);
    EXPECT_EQ(convert.ClassName(), QStringLiteral("EConvertError"));
    EXPECT_EQ(convert.Message(), message);
    EXPECT_EQ(std::string(convert.what()), message.toStdString());  // UTF-8 bytes

    EXPECT_EQ(plat::EFOpenError(QStringLiteral("a")).ClassName(), QStringLiteral("EFOpenError"));
    EXPECT_EQ(plat::EFCreateError(QStringLiteral("b")).ClassName(), QStringLiteral("EFCreateError"));
    EXPECT_EQ(plat::EEncodingError(QStringLiteral("c")).ClassName(), QStringLiteral("EEncodingError"));

    // Caught through the common base, the message survives.
    try {
        throw plat::EFCreateError(QStringLiteral("Cannot create file \"/x\". reason"));
    } catch (const plat::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"/x\". reason"));
        EXPECT_STREQ(e.what(), "Cannot create file \"/x\". reason");
    }
}

// Text in the codesets that locales name, both ways, with what is not valid in them.
TEST(SystemErrorMessage, TextInTheLocalesCodesetBothWays) {
    enum Way { Both, Decoding, Encoding };
    const struct {
        const char* codeset;
        QByteArray bytes;
        const char* text;  // UTF-8
        Way way;
    } cases[] = {
        {"ISO-8859-9", "Eri\xFEim engellendi", "Eri\u015Fim engellendi", Both},  // not the Latin-1 thorn
        {"EUC-JP", "\xB5\xF6\xB2\xC4\xA4\xAC\xA4\xA2\xA4\xEA\xA4\xDE\xA4\xBB\xA4\xF3",
         "\u8A31\u53EF\u304C\u3042\u308A\u307E\u305B\u3093", Both},
        {"EUC-JP", "ok \xA4", "ok \uFFFD", Decoding},                     // cut short
        {"ISO-8859-9", "caf\xE9 ? !", "caf\u00E9 \u8A31 !", Encoding},  // a character it lacks
        {"UTF-8", "Eri\xC5\x9Fim", "Eri\u015Fim", Both},
        {"ANSI_X3.4-1968", "caf\xC3\xA9", "caf\u00E9", Both},  // the "C" locale: UTF-8 rather than lost
        {"NO-SUCH-CODESET", "caf\xC3\xA9", "caf\u00E9", Both},  // taken as UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codeset);
        if (c.way != Encoding) {
            EXPECT_EQ(plat::DecodeFromCodeset(c.bytes, c.codeset), QString::fromUtf8(c.text));
        }
        if (c.way != Decoding) {
            EXPECT_EQ(plat::EncodeToCodeset(QString::fromUtf8(c.text), c.codeset), c.bytes);
        }
    }
}

// Sets the whole locale while it lives, with LANGUAGE unset (it would choose the messages'
// language over the locale's).
class LocaleInUse {
public:
    explicit LocaleInUse(const BuiltLocale& locale) : saved_(std::setlocale(LC_ALL, nullptr)) {
        if (const char* language = std::getenv("LANGUAGE")) language_ = language;
        ::unsetenv("LANGUAGE");
        if (!locale.LocPath().empty()) ::setenv("LOCPATH", locale.LocPath().c_str(), 1);
        set_ = std::setlocale(LC_ALL, locale.Name()) != nullptr;
    }
    ~LocaleInUse() {
        ::unsetenv("LOCPATH");
        std::setlocale(LC_ALL, saved_.c_str());
        if (language_) ::setenv("LANGUAGE", language_->c_str(), 1);
    }
    bool Set() const { return set_; }

private:
    std::string saved_;
    std::optional<std::string> language_;
    bool set_ = false;
};

// The reason in a message of the settings file under a locale whose codeset is not UTF-8:
// the user reads it in the locale's language, not as replacement characters.
TEST(SystemErrorMessage, ReasonInAMessageReadsRightUnderALocaleThatIsNotUtf8) {
    const struct {
        const char* source;
        const char* charmap;
        const char* language;      // of the C library's message catalogue
        const char* noSuchFile;    // UTF-8
        const char* accessDenied;  // UTF-8
    } cases[] = {
        {"tr_TR", "ISO-8859-9", "tr", "B\u00F6yle bir dosya ya da dizin yok", "Eri\u015Fim engellendi"},
        {"ja_JP", "EUC-JP", "ja", "\u305D\u306E\u3088\u3046\u306A\u30D5\u30A1\u30A4\u30EB\u3084\u30C7\u30A3\u30EC\u30AF\u30C8\u30EA\u306F\u3042\u308A\u307E\u305B\u3093",
         "\u8A31\u53EF\u304C\u3042\u308A\u307E\u305B\u3093"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        if (!BuiltLocale::HasMessages(c.language))
            GTEST_SKIP() << "the C library's messages in " << c.language << " are not installed (libc-l10n)";
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const BuiltLocale locale(c.source, c.charmap);
        if (!locale.Usable()) GTEST_SKIP() << "no locale " << locale.Name() << " and localedef cannot build one";
        const LocaleInUse inUse(locale);
        ASSERT_TRUE(inUse.Set());
        EXPECT_EQ(plat::SystemErrorMessage(EACCES), QString::fromUtf8(c.accessDenied));

        // Saved into a folder that is not there.
        const QString path = dir.path() + QStringLiteral("/gone/Pelorand.ini");
        plat::TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A1"));
        try {
            ini.Release();
            ADD_FAILURE() << "the file was written";
        } catch (const plat::EFCreateError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"%1\". %2").arg(path, QString::fromUtf8(c.noSuchFile)));
        }
    }
}

}  // namespace
