// The colour-name table and the colour text of the settings file.
#include "calendar/core/ColorText.h"
#include "platform/core/AlphaColors.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using plat::TAlphaColor;

// The 147 CSS Color Level 3 / SVG 1.1 keywords with their sRGB values, as published.
const char* const kCssKeywords = R"(
    aliceblue #f0f8ff  antiquewhite #faebd7  aqua #00ffff  aquamarine #7fffd4
    azure #f0ffff  beige #f5f5dc  bisque #ffe4c4  black #000000
    blanchedalmond #ffebcd  blue #0000ff  blueviolet #8a2be2  brown #a52a2a
    burlywood #deb887  cadetblue #5f9ea0  chartreuse #7fff00  chocolate #d2691e
    coral #ff7f50  cornflowerblue #6495ed  cornsilk #fff8dc  crimson #dc143c
    cyan #00ffff  darkblue #00008b  darkcyan #008b8b  darkgoldenrod #b8860b
    darkgray #a9a9a9  darkgreen #006400  darkgrey #a9a9a9  darkkhaki #bdb76b
    darkmagenta #8b008b  darkolivegreen #556b2f  darkorange #ff8c00  darkorchid #9932cc
    darkred #8b0000  darksalmon #e9967a  darkseagreen #8fbc8f  darkslateblue #483d8b
    darkslategray #2f4f4f  darkslategrey #2f4f4f  darkturquoise #00ced1  darkviolet #9400d3
    deeppink #ff1493  deepskyblue #00bfff  dimgray #696969  dimgrey #696969
    dodgerblue #1e90ff  firebrick #b22222  floralwhite #fffaf0  forestgreen #228b22
    fuchsia #ff00ff  gainsboro #dcdcdc  ghostwhite #f8f8ff  gold #ffd700
    goldenrod #daa520  gray #808080  green #008000  greenyellow #adff2f
    grey #808080  honeydew #f0fff0  hotpink #ff69b4  indianred #cd5c5c
    indigo #4b0082  ivory #fffff0  khaki #f0e68c  lavender #e6e6fa
    lavenderblush #fff0f5  lawngreen #7cfc00  lemonchiffon #fffacd  lightblue #add8e6
    lightcoral #f08080  lightcyan #e0ffff  lightgoldenrodyellow #fafad2  lightgray #d3d3d3
    lightgreen #90ee90  lightgrey #d3d3d3  lightpink #ffb6c1  lightsalmon #ffa07a
    lightseagreen #20b2aa  lightskyblue #87cefa  lightslategray #778899  lightslategrey #778899
    lightsteelblue #b0c4de  lightyellow #ffffe0  lime #00ff00  limegreen #32cd32
    linen #faf0e6  magenta #ff00ff  maroon #800000  mediumaquamarine #66cdaa
    mediumblue #0000cd  mediumorchid #ba55d3  mediumpurple #9370db  mediumseagreen #3cb371
    mediumslateblue #7b68ee  mediumspringgreen #00fa9a  mediumturquoise #48d1cc  mediumvioletred #c71585
    midnightblue #191970  mintcream #f5fffa  mistyrose #ffe4e1  moccasin #ffe4b5
    navajowhite #ffdead  navy #000080  oldlace #fdf5e6  olive #808000
    olivedrab #6b8e23  orange #ffa500  orangered #ff4500  orchid #da70d6
    palegoldenrod #eee8aa  palegreen #98fb98  paleturquoise #afeeee  palevioletred #db7093
    papayawhip #ffefd5  peachpuff #ffdab9  peru #cd853f  pink #ffc0cb
    plum #dda0dd  powderblue #b0e0e6  purple #800080  red #ff0000
    rosybrown #bc8f8f  royalblue #4169e1  saddlebrown #8b4513  salmon #fa8072
    sandybrown #f4a460  seagreen #2e8b57  seashell #fff5ee  sienna #a0522d
    silver #c0c0c0  skyblue #87ceeb  slateblue #6a5acd  slategray #708090
    slategrey #708090  snow #fffafa  springgreen #00ff7f  steelblue #4682b4
    tan #d2b48c  teal #008080  thistle #d8bfd8  tomato #ff6347
    turquoise #40e0d0  violet #ee82ee  wheat #f5deb3  white #ffffff
    whitesmoke #f5f5f5  yellow #ffff00  yellowgreen #9acd32
)";

// One keyword of the published list with its 24-bit sRGB value; the alpha byte is left at zero
// here, and the table test ORs in 0xFF before comparing.
struct Keyword {
    QString name;
    TAlphaColor rgb;
};

// Splits the raw list on runs of whitespace and takes the words in pairs (name, then "#rrggbb");
// SkipEmptyParts drops the empty pieces that the leading and trailing line breaks would otherwise
// give.
std::vector<Keyword> CssKeywords() {
    std::vector<Keyword> out;
    const QStringList words = QString::fromLatin1(kCssKeywords).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Steps two words at a time; the i + 1 bound drops a trailing name that has no value after it
    // rather than reading past the end.
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        bool ok = false;
        // mid(1) drops the first character and reads the rest as base 16, so "#f0f8ff" gives
        // 0xF0F8FF.
        const TAlphaColor rgb = words[i + 1].mid(1).toUInt(&ok, 16);
        // The '#' is checked separately because mid(1) would drop any first character; a bad entry
        // fails the test but is still pushed, so the size check below still sees it.
        EXPECT_TRUE(ok && words[i + 1].startsWith(u'#')) << words[i + 1].toStdString();
        out.push_back({words[i], rgb});
    }
    return out;
}

// The table must hold all 147 keywords in the list's order at indices 0 to 146, each named "cla"
// plus the keyword with its first letter upper-cased ("aliceblue" gives "claAliceblue") and valued
// fully opaque, then the null entry last.
TEST(AlphaColorMap, HoldsTheCssKeywordsInOrderThenNull) {
    const std::vector<Keyword> css = CssKeywords();
    ASSERT_EQ(css.size(), 147u);
    // 148 is the 147 keywords plus the one null entry.
    ASSERT_EQ(plat::AlphaColorMap.size(), 148u);
    for (std::size_t i = 0; i < css.size(); ++i) {
        const plat::TAlphaColorMapEntry& e = plat::AlphaColorMap[i];
        ASSERT_NE(e.Name, nullptr) << i;
        const QString expectedName = QStringLiteral("cla") + css[i].name.left(1).toUpper() + css[i].name.mid(1);
        EXPECT_EQ(QString::fromLatin1(e.Name), expectedName) << "entry " << i;
        EXPECT_EQ(e.Value, 0xFF000000u | css[i].rgb) << expectedName.toStdString();
    }
    // The null colour is all zero, alpha included, so it differs from opaque black (0xFF000000).
    EXPECT_EQ(plat::AlphaColorMap[147].Value, 0u);
    EXPECT_STREQ(plat::AlphaColorMap[147].Name, "claNull");
}

// Compares names past the three-letter "cla" prefix; strictly less also rules out a repeated name.
// Synonyms such as "Darkgray" and "Darkgrey" differ in their bytes, so they pass. Index 147, the
// null entry, is left out of the order.
TEST(AlphaColorMap, KeywordsAreStrictlyAlphabetical) {
    for (std::size_t i = 1; i < 147; ++i) {
        EXPECT_LT(std::strcmp(plat::AlphaColorMap[i - 1].Name + 3, plat::AlphaColorMap[i].Name + 3) , 0)
            << plat::AlphaColorMap[i - 1].Name << " / " << plat::AlphaColorMap[i].Name;
    }
}

// Each constant must appear in the table under its exact name with the same value; the whole table
// is scanned, so a name that occurs more than once is checked at every occurrence.
TEST(AlphaColorMap, MatchesTheNamedConstants) {
    struct Named {
        const char* name;
        TAlphaColor value;
    };
    const Named named[] = {{"claBlack", plat::claColor::Black},       {"claWhite", plat::claColor::White},
                           {"claRed", plat::claColor::Red},           {"claBlue", plat::claColor::Blue},
                           {"claNavy", plat::claColor::Navy},         {"claFuchsia", plat::claColor::Fuchsia},
                           {"claSilver", plat::claColor::Silver},     {"claSlategray", plat::claColor::Slategray},
                           {"claDarkgray", plat::claColor::Darkgray}, {"claDimgray", plat::claColor::Dimgray},
                           {"claNull", plat::claColor::Null}};
    for (const Named& n : named) {
        bool found = false;
        for (const plat::TAlphaColorMapEntry& e : plat::AlphaColorMap) {
            if (std::strcmp(e.Name, n.name) == 0) {
                EXPECT_EQ(e.Value, n.value) << n.name;
                found = true;
            }
        }
        EXPECT_TRUE(found) << n.name;
    }
}

// One text to read, the value it must give, and the text that value formats back to, which need
// not be the input.
struct ParseCase {
    const char16_t* text;
    TAlphaColor value;
    const char* formatted;  // FormatColorText of the value
};

// Prints the input text in quotes when a parameterised case fails.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << QString::fromUtf16(c.text).toStdString() << '"'; }

class ParseColorTextTable : public ::testing::TestWithParam<ParseCase> {};

// Reading and formatting are checked together: a synonym formats as the table's first name for its
// value ("magenta" gives "Fuchsia", which comes earlier in the table), and six hex digits give
// alpha 0, so "#C0C0C0" is 0x00C0C0C0 and formats as "#00C0C0C0", not "Silver".
TEST_P(ParseColorTextTable, ReadsTheValueAndFormatsItBack) {
    const ParseCase& c = GetParam();
    const TAlphaColor value = ParseColorText(QString::fromUtf16(c.text));
    EXPECT_EQ(value, c.value) << std::hex << value;
    EXPECT_EQ(FormatColorText(value), QString::fromLatin1(c.formatted));
}

// For the decimal cases, 4294967296 is 2^32, whose low 32 bits are 0 (Null); -1 wraps to
// 0xFFFFFFFF (White); "#1FFFFFFFF" keeps 0xFFFFFFFF; a leading "+" and leading blanks are read by
// the integer step.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseColorTextTable,
    ::testing::Values(
        // names: any ASCII case, with or without "cla", "cl" becoming "cla"
        ParseCase{u"Red", 0xFFFF0000, "Red"}, ParseCase{u"red", 0xFFFF0000, "Red"},
        ParseCase{u"RED", 0xFFFF0000, "Red"}, ParseCase{u"claRed", 0xFFFF0000, "Red"},
        ParseCase{u"CLARED", 0xFFFF0000, "Red"}, ParseCase{u"clRed", 0xFFFF0000, "Red"},
        ParseCase{u"magenta", 0xFFFF00FF, "Fuchsia"}, ParseCase{u"Fuchsia", 0xFFFF00FF, "Fuchsia"},
        ParseCase{u"cyan", 0xFF00FFFF, "Aqua"}, ParseCase{u"grey", 0xFF808080, "Gray"},
        ParseCase{u"DarkSlateGrey", 0xFF2F4F4F, "Darkslategray"},
        ParseCase{u"lightgoldenrodyellow", 0xFFFAFAD2, "Lightgoldenrodyellow"},
        ParseCase{u"Silver", 0xFFC0C0C0, "Silver"}, ParseCase{u"White", 0xFFFFFFFF, "White"},
        // a keyword that begins with "a" is also found without that letter
        ParseCase{u"qua", 0xFF00FFFF, "Aqua"}, ParseCase{u"liceblue", 0xFFF0F8FF, "Aliceblue"},
        ParseCase{u"clAliceblue", 0xFFF0F8FF, "Aliceblue"},
        // the null colour
        ParseCase{u"Null", 0x00000000, "Null"}, ParseCase{u"claNull", 0x00000000, "Null"},
        ParseCase{u"clNull", 0x00000000, "Null"}, ParseCase{u"0", 0x00000000, "Null"},
        // hexadecimal: "#" and lower-case "x" become "$"
        ParseCase{u"#C0C0C0", 0x00C0C0C0, "#00C0C0C0"}, ParseCase{u"#FF0000", 0x00FF0000, "#00FF0000"},
        ParseCase{u"#FFFF0000", 0xFFFF0000, "Red"}, ParseCase{u"$FFFF0000", 0xFFFF0000, "Red"},
        ParseCase{u"xFFFF0000", 0xFFFF0000, "Red"}, ParseCase{u"0xFFFF0000", 0xFFFF0000, "Red"},
        ParseCase{u"0Xffff0000", 0xFFFF0000, "Red"}, ParseCase{u"#80FF0000", 0x80FF0000, "#80FF0000"},
        ParseCase{u"#80ff0000", 0x80FF0000, "#80FF0000"}, ParseCase{u"#fff", 0x00000FFF, "#00000FFF"},
        ParseCase{u"xff", 0x000000FF, "#000000FF"},
        // an upper-case X is not replaced; the integer reading takes it as a hex prefix
        ParseCase{u"X12", 0x00000012, "#00000012"},
        // decimal numbers; the low 32 bits count
        ParseCase{u"4278190335", 0xFF0000FF, "Blue"}, ParseCase{u"4294901760", 0xFFFF0000, "Red"},
        ParseCase{u"-1", 0xFFFFFFFF, "White"}, ParseCase{u"-16777216", 0xFF000000, "Black"},
        ParseCase{u"4294967296", 0x00000000, "Null"}, ParseCase{u"  +255", 0x000000FF, "#000000FF"},
        ParseCase{u"#1FFFFFFFF", 0xFFFFFFFF, "White"},
        ParseCase{u"-9223372036854775808", 0x00000000, "Null"},
        ParseCase{u"$FFFFFFFFFF0000FF", 0xFF0000FF, "Blue"}));

// A text that must fail, and the exact message it must carry; the message quotes the text after
// "#" or "x" has been turned into "$".
struct ErrorCase {
    const char16_t* text;
    const char16_t* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << '"' << QString::fromUtf16(c.text).toStdString() << '"'; }

class ParseColorTextErrors : public ::testing::TestWithParam<ErrorCase> {};

// A call that returns counts as a failure. Only EConvertError is caught here; any other exception
// leaves the test body, and gtest reports that as a failure too.
TEST_P(ParseColorTextErrors, RaisesConvertErrorWithTheTextAfterItsFirstStep) {
    const ErrorCase& c = GetParam();
    try {
        const TAlphaColor v = ParseColorText(QString::fromUtf16(c.text));
        ADD_FAILURE() << "no error; read as " << std::hex << v;
    } catch (const plat::EConvertError& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
        EXPECT_EQ(e.Message(), QString::fromUtf16(c.message));
    }
}

// Blanks are refused inside and after a number or name ("12 ", "red "), though leading blanks
// before a number are read ("  +255" above); an upper-case "X" is kept as typed in the message,
// and "%1%2" must appear there literally.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseColorTextErrors,
    ::testing::Values(
        ErrorCase{u"", u"'' is not a valid integer value"},
        ErrorCase{u"Reddish", u"'Reddish' is not a valid integer value"},
        ErrorCase{u"#GG0000", u"'$GG0000' is not a valid integer value"},
        ErrorCase{u"#", u"'$' is not a valid integer value"},
        ErrorCase{u"x", u"'$' is not a valid integer value"},
        ErrorCase{u"xred", u"'$red' is not a valid integer value"},
        ErrorCase{u"Xred", u"'Xred' is not a valid integer value"},
        ErrorCase{u" red", u"' red' is not a valid integer value"},
        ErrorCase{u"red ", u"'red ' is not a valid integer value"},
        ErrorCase{u"12 ", u"'12 ' is not a valid integer value"},
        ErrorCase{u"Rebeccapurple", u"'Rebeccapurple' is not a valid integer value"},  // not a keyword here
        ErrorCase{u"Transparent", u"'Transparent' is not a valid integer value"},
        ErrorCase{u"#10000000000000000", u"'$10000000000000000' is not a valid integer value"},
        ErrorCase{u"18446744073709551616", u"'18446744073709551616' is not a valid integer value"},
        ErrorCase{u"#FF00 00", u"'$FF00 00' is not a valid integer value"},
        // only ASCII letters match without regard to case: the Kelvin sign is no "K", and
        // letters whose upper case is an ASCII letter are no such letter either
        ErrorCase{u"\u212Ahaki", u"'\u212Ahaki' is not a valid integer value"},
        ErrorCase{u"\u017Filver", u"'\u017Filver' is not a valid integer value"},  // long s: upper case S
        ErrorCase{u"L\u0131me", u"'L\u0131me' is not a valid integer value"},      // dotless i: upper case I
        ErrorCase{u"%1%2", u"'%1%2' is not a valid integer value"}));

// Walks every table entry, finds the earliest entry with an equal value (so "Aqua" for both aqua
// and cyan, "Gray" for grey) and expects FormatColorText to give that earliest name without "cla".
// Reading that text must give the value back.
TEST(FormatColorText, GivesTheFirstNameOfEveryTableValueAndReadsItBack) {
    for (std::size_t i = 0; i < plat::AlphaColorMap.size(); ++i) {
        const plat::TAlphaColorMapEntry& entry = plat::AlphaColorMap[i];
        std::size_t first = i;
        for (std::size_t j = 0; j < i; ++j) {
            if (plat::AlphaColorMap[j].Value == entry.Value) {
                first = j;
                break;
            }
        }
        const QString text = FormatColorText(entry.Value);
        // Adding 3 skips the "cla" prefix of the table name.
        EXPECT_EQ(text, QString::fromLatin1(plat::AlphaColorMap[first].Name + 3)) << entry.Name;
        EXPECT_EQ(ParseColorText(text), entry.Value) << entry.Name;

        // Every spelling of every name reads as its value.
        const QString name = QString::fromLatin1(entry.Name);
        // Five spellings per name, for "claRed": "claRed", "Red", "CLARED", "red" and "clRed"; all
        // must read as the entry's value.
        for (const QString& spelling : {name, name.mid(3), name.toUpper(), name.mid(3).toLower(),
                                        QStringLiteral("cl") + name.mid(3)}) {
            EXPECT_EQ(ParseColorText(spelling), entry.Value) << spelling.toStdString();
        }
    }
}

// Formatting then reading must give back the same value; when the result is hex rather than a
// name, it must also be "#" with eight upper-case digits whose value is exactly the colour.
void ExpectRoundTrip(TAlphaColor c) {
    const QString text = FormatColorText(c);
    ASSERT_EQ(ParseColorText(text), c) << text.toStdString();
    if (text.startsWith(u'#')) {
        // Nine is the "#" plus eight hex digits, so the alpha byte is always written, even when it
        // is zero.
        ASSERT_EQ(text.size(), 9);
        ASSERT_EQ(text, text.toUpper());
        ASSERT_EQ(text.mid(1).toUInt(nullptr, 16), c);
    }
}

// Every one of the 256 alpha bytes over every table colour, 256 × 148 values. Most have no name
// and go through the hex form; alpha 0xFF gives the table names, and alpha 0 over black gives
// Null.
TEST(FormatColorText, EveryAlphaOfTheNamedColoursReadsBack) {
    for (uint32_t alpha = 0; alpha <= 0xFF; ++alpha) {
        for (const plat::TAlphaColorMapEntry& e : plat::AlphaColorMap) {
            ExpectRoundTrip((alpha << 24) | (e.Value & 0x00FFFFFFu));
        }
    }
}

// Random 32-bit values, then edge values: the top bit alone (0x80000000), one below White
// (0xFFFFFFFE), one above Black (0xFF000001), and the largest signed 32-bit value.
TEST(FormatColorText, RandomValuesReadBack) {
    std::mt19937 gen(20120117u);  // fixed seed: the same values every run
    for (int i = 0; i < 200000; ++i) ExpectRoundTrip(static_cast<TAlphaColor>(gen()));
    for (TAlphaColor c : {0x00000001u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0x0000FFFFu, 0xFF000001u}) {
        ExpectRoundTrip(c);
    }
}

}  // namespace
