// The number reading of the settings file and the colour text, and the error classes.
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
