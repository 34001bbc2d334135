// The settings object: reading, writing and replacing the INI file.
#include "tests/support/TestBytes.h"
#include "tests/support/InChild.h"
#include "platform/core/IniFile.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using plat::TMemIniFile;
using Enc = TMemIniFile::Encoding;

// The message that each invalid-byte row expects from EEncodingError, whatever the file's
// encoding.
const QString kNoMapping =
    QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page");


// The UTF-8 mark, which each UTF-8 file these tests expect begins with, the file of an empty
// object included.
const QByteArray kUtf8Bom = Bytes("\xEF\xBB\xBF");


// The ASSERTs end only this helper on failure, not the calling test; Truncate drops whatever a
// file at the path held before.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// On an open failure the returned text matches none of the expected byte strings here, so a
// missing file fails the comparison instead of passing as empty.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return f.readAll();
}

// Printable form of bytes for failure messages.
std::string Show(const QByteArray& b) {
    std::string out;
    // Newline becomes \n, printable ASCII other than the backslash stays as it is, and any other
    // byte becomes \x with two upper-case hex digits, so CR shows as \x0D.
    for (char ch : b) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            // buf holds the four characters of an escape and the terminating NUL with room to
            // spare.
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// Comparing the shown forms gives the same verdict as comparing the bytes, since the escaping
// keeps distinct bytes distinct, and a failure prints readable text.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Show(actual), Show(expected))

// Each test gets a fresh temporary folder, removed with its contents when the fixture is
// destroyed.
class IniFileTest : public ::testing::Test {
protected:
    // The ASSERT in SetUp stops the test before its body when no temporary folder could be made.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    // Names a file inside the test's own folder; the file need not exist.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------------------
// No file

TEST_F(IniFileTest, NoFileGivesAnEmptyObjectAndReleaseCreatesNothing) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    // A missing file is no error: the object starts empty, with encoding None and Modified false.
    TMemIniFile ini(path);
    EXPECT_EQ(ini.FileEncoding(), Enc::None);
    EXPECT_TRUE(ini.Sections().empty());
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("RDO")),
              QStringLiteral("RDO"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), true));
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), false));
    // With no writes Release leaves the disk alone; the check below also lists hidden entries, so
    // no temporary file may be left either.
    ini.Release();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A folder at the path reads like a missing file, with no exception.
TEST_F(IniFileTest, AFolderAtThePathCountsAsNoFile) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    ASSERT_TRUE(QDir().mkdir(path));
    TMemIniFile ini(path);
    EXPECT_EQ(ini.FileEncoding(), Enc::None);
    EXPECT_TRUE(ini.Sections().empty());
}

// An object with encoding None is written as UTF-8, so even an empty one produces the three-byte
// mark rather than no bytes.
TEST_F(IniFileTest, EmptyObjectWritesJustTheUtf8Mark) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    EXPECT_BYTES(ini.SaveToBytes(), kUtf8Bom);
}

// The file that the program writes on its first save with the default settings.
TEST_F(IniFileTest, DefaultSettingsFileIsWrittenByteForByte) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    {
        TMemIniFile ini(path);
        // Sections appear in the order they are first written, keys in their order within a
        // section, and bools go out as 0 and 1.
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("RDO"));
        ini.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), false);
        ini.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), false);
        ini.WriteString(QStringLiteral("Colors"), QStringLiteral("APlt"), QStringLiteral("Red"));
        ini.WriteString(QStringLiteral("Colors"), QStringLiteral("BPlt"), QStringLiteral("Blue"));
        ini.WriteString(QStringLiteral("Colors"), QStringLiteral("XPlt"), QStringLiteral("Fuchsia"));
        ini.WriteString(QStringLiteral("Colors"), QStringLiteral("LdTr"), QStringLiteral("Silver"));
        ini.WriteString(QStringLiteral("Colors"), QStringLiteral("BkGr"), QStringLiteral("White"));
        EXPECT_TRUE(ini.Modified());
        // Writes stay in memory until Release.
        EXPECT_FALSE(QFileInfo::exists(path)) << "written before Release";
        ini.Release();
    }
    // LF ends each line and a blank line follows each section, the last one included.
    EXPECT_BYTES(ReadFile(path), Bytes("\xEF\xBB\xBF"
                                       "[Config]\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n"
                                       "[Colors]\nAPlt=Red\nBPlt=Blue\nXPlt=Fuchsia\nLdTr=Silver\nBkGr=White\n\n"));

    // Read back: the values, and the encoding recognised from the mark.
    TMemIniFile again(path);
    // The mark read back sets the encoding to Utf8.
    EXPECT_EQ(again.FileEncoding(), Enc::Utf8);
    EXPECT_EQ(again.ReadString(QStringLiteral("Colors"), QStringLiteral("XPlt"), QString()), QStringLiteral("Fuchsia"));
    EXPECT_FALSE(again.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), true));

    // A later save that writes the agency first puts it at the end of its section.
    again.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"), QStringLiteral("Quillmoor FD"));
    again.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), true);
    again.Release();
    EXPECT_BYTES(ReadFile(path),
                 Bytes("\xEF\xBB\xBF"
                       "[Config]\nRDO=RDO\nShowPaydays=0\nShowDebit=1\nAgency=Quillmoor FD\n\n"
                       "[Colors]\nAPlt=Red\nBPlt=Blue\nXPlt=Fuchsia\nLdTr=Silver\nBkGr=White\n\n"));
}

// The order of the first writes decides the order of the lines.
TEST_F(IniFileTest, AgencyWrittenFirstStandsFirstInANewFile) {
    TMemIniFile ini(Path(QStringLiteral("a.ini")));
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"), QStringLiteral("North"));
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("B3"));
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[Config]\nAgency=North\nRDO=B3\n\n"));
}

// ---------------------------------------------------------------------------------------
// Reading the text: each case is the bytes of a file and the bytes it is written back as.

struct ReadWriteCase {
    const char* what;
    // input is the file on disk; output is what both SaveToBytes and UpdateFile must produce from
    // it.
    std::string input;
    std::string output;
    Enc encoding;
};

void PrintTo(const ReadWriteCase& c, std::ostream* os) { *os << c.what; }

class ReadWriteTable : public ::testing::TestWithParam<ReadWriteCase> {};

// Each row gets its own temporary folder, so the rows never share a file.
TEST_P(ReadWriteTable, IsWrittenBackAsExpected) {
    const ReadWriteCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Pelorand.ini"));
    WriteFile(path, Bytes(c.input));

    TMemIniFile ini(path);
    EXPECT_EQ(ini.FileEncoding(), c.encoding);
    // Loading alone does not set Modified.
    EXPECT_FALSE(ini.Modified());
    EXPECT_BYTES(ini.SaveToBytes(), Bytes(c.output));

    // A rewrite goes through the file as well, and reads back to the same bytes.
    ini.UpdateFile();
    EXPECT_BYTES(ReadFile(path), Bytes(c.output));
    // Reading the written output and writing it again gives the same bytes, so the written form is
    // stable under a second round.
    EXPECT_BYTES(TMemIniFile(path).SaveToBytes(), Bytes(c.output));
}

// The UTF-8 mark as a std::string, so it can prefix the std::string rows below.
const std::string B8 = "\xEF\xBB\xBF";

// The rows set the reading rules: lines before the first header are dropped; a line starting with
// ';' is a comment even when indented, while '#' starts an ordinary key; a header must start with
// '[' and end with ']', so "[x]y]" names x]y and "[abc" is a key line; blanks and bytes below 0x20
// are trimmed at both ends of names and values, but 0x7F is kept; the first '=' splits; CR, LF and
// CR LF each end a line and empty lines vanish; the first NUL ends the text; UTF-8 output gains
// the mark, while UTF-16 keeps its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadWriteTable,
    ::testing::Values(
        ReadWriteCase{"empty file", "", B8, Enc::Utf8},
        ReadWriteCase{"mark only", B8, B8, Enc::Utf8},
        ReadWriteCase{"comments, empty and early lines dropped, unknown section kept",
                      "Early=1\r\n[early\r\n; a comment\r\n\r\n[Config]\r\nRDO=A1\r\n  ; indented comment\r\n"
                      "\r\n[Station]\r\nEngine=7\r\n",
                      B8 + "[Config]\nRDO=A1\n\n[Station]\nEngine=7\n\n", Enc::Utf8},
        ReadWriteCase{"two sections of one name merged, second part after the first",
                      "[Colors]\nAPlt=Red\n[Config]\nRDO=A1\n[COLORS]\nBPlt=Blue\nAPlt=Navy\n[colors]\nXPlt=Lime\n",
                      B8 + "[Colors]\nAPlt=Red\nBPlt=Blue\nAPlt=Navy\nXPlt=Lime\n\n[Config]\nRDO=A1\n\n",
                      Enc::Utf8},
        ReadWriteCase{"blanks and control characters trimmed",
                      "  [ Config \t]  \n\t RDO \t=\t A2 = x \t\n\x01" "Agency\x1F=\x7F" "a\x02\n",
                      B8 + "[Config]\nRDO=A2 = x\nAgency=\x7F" "a\n\n", Enc::Utf8},
        ReadWriteCase{"key lines without '=' or with odd shapes",
                      "[S]\nbare\nempty=\n=novalue\na==b\n[abc\nabc]\n#hash=1\n",
                      B8 + "[S]\nbare\nempty=\n=novalue\na==b\n[abc\nabc]\n#hash=1\n\n", Enc::Utf8},
        ReadWriteCase{"section names: empty, with '=', with brackets inside",
                      "[]\nk=1\n[a=b]\n[x]y]\n", B8 + "[]\nk=1\n\n[a=b]\n\n[x]y]\n\n", Enc::Utf8},
        ReadWriteCase{"CR, LF and CR LF all end lines; no final line end",
                      "[S]\ra=1\nb=2\r\n\n\r\rc=3\n\rd=4", B8 + "[S]\na=1\nb=2\nc=3\nd=4\n\n", Enc::Utf8},
        ReadWriteCase{"NUL ends the text", "[S]\na=1\0\nb=2\n[T]\nc=3\n"s, B8 + "[S]\na=1\n\n", Enc::Utf8},
        ReadWriteCase{"NUL inside a line ends it there", "[S]\nab\0cd=1\n"s, B8 + "[S]\nab\n\n", Enc::Utf8},
        ReadWriteCase{"UTF-8 without mark gains it and loses its CRs",
                      "[Config]\r\nAgency=Feuerwehr Z\xC3\xBCrich \xF0\x9F\x9A\x92\r\n",
                      B8 + "[Config]\nAgency=Feuerwehr Z\xC3\xBCrich \xF0\x9F\x9A\x92\n\n", Enc::Utf8},
        ReadWriteCase{"UTF-8 with mark", B8 + "[S]\r\nk=\xE2\x82\xAC\r\n", B8 + "[S]\nk=\xE2\x82\xAC\n\n", Enc::Utf8},
        ReadWriteCase{"UTF-16 LE mark only", "\xFF\xFE", "\xFF\xFE", Enc::Utf16LE},
        ReadWriteCase{"UTF-16 BE mark only", "\xFE\xFF", "\xFE\xFF", Enc::Utf16BE}));

// UTF-16 files keep their encoding and mark; the text is built from code units by hand.
TEST_F(IniFileTest, Utf16FilesAreWrittenBackInTheirEncoding) {
    // The input has a comment line and CR LF ends; the output drops the comment, uses LF, changes
    // RDO in place and appends ShowDebit.
    const std::u16string_view input = u"; note\r\n[Config]\r\nAgency=Z\u00FCrich \U0001F692\r\nRDO=A1\r\n";
    const std::u16string_view output = u"[Config]\nAgency=Z\u00FCrich \U0001F692\nRDO=B2\nShowDebit=1\n\n";
    // Both byte orders run through the same steps, each with its matching mark.
    for (const bool le : {true, false}) {
        SCOPED_TRACE(le ? "little-endian" : "big-endian");
        const QByteArray mark = le ? Bytes("\xFF\xFE") : Bytes("\xFE\xFF");
        const QString path = Path(le ? QStringLiteral("le.ini") : QStringLiteral("be.ini"));
        WriteFile(path, mark + Utf16(input, le));

        TMemIniFile ini(path);
        EXPECT_EQ(ini.FileEncoding(), le ? Enc::Utf16LE : Enc::Utf16BE);
        // Lower-case names still find the entry, and the surrogate pair of the last character
        // comes through the decoding whole.
        EXPECT_EQ(ini.ReadString(QStringLiteral("config"), QStringLiteral("agency"), QString()),
                  QString::fromUtf16(u"Z\u00FCrich \U0001F692"));
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("B2"));
        ini.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), true);
        ini.Release();
        // The rewrite keeps the file's mark and byte order instead of switching to UTF-8.
        EXPECT_BYTES(ReadFile(path), mark + Utf16(output, le));

        TMemIniFile again(path);
        EXPECT_EQ(again.FileEncoding(), le ? Enc::Utf16LE : Enc::Utf16BE);
        EXPECT_EQ(again.ReadString(QStringLiteral("Config"), QStringLiteral("RDO"), QString()), QStringLiteral("B2"));
    }
}

// A UTF-8 mark is tested first, then the UTF-16 ones; without a mark the text is UTF-8.
TEST_F(IniFileTest, MarkDecidesTheEncoding) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    // Each LoadFromBytes replaces both the content and the encoding of the one before.
    ini.LoadFromBytes(Bytes("\xFF\xFE") + Utf16(u"[S]\nk=v\n", true));
    EXPECT_EQ(ini.FileEncoding(), Enc::Utf16LE);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("v"));
    ini.LoadFromBytes(Bytes("\xFE\xFF") + Utf16(u"[S]\nk=w\n", false));
    EXPECT_EQ(ini.FileEncoding(), Enc::Utf16BE);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("w"));
    ini.LoadFromBytes(Bytes("[S]\nk=x\n"));
    EXPECT_EQ(ini.FileEncoding(), Enc::Utf8);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("x"));
    // UTF-16 text without a mark is read as UTF-8: its NULs end the text at once.
    ini.LoadFromBytes(Utf16(u"[S]\nk=y\n", true));
    EXPECT_EQ(ini.FileEncoding(), Enc::Utf8);
    // The second byte of the text is a NUL, which ends the text before the first header is
    // complete.
    EXPECT_TRUE(ini.Sections().empty());
}

// ---------------------------------------------------------------------------------------
// Bytes that are not valid in their encoding

struct BadBytesCase {
    const char* what;
    QByteArray bytes;
};

void PrintTo(const BadBytesCase& c, std::ostream* os) { *os << c.what; }

class InvalidBytesTable : public ::testing::TestWithParam<BadBytesCase> {};

// The constructor must throw; the line after it runs only when it does not, and prints what was
// read.
TEST_P(InvalidBytesTable, FailTheWholeReadWithTheEncodingError) {
    const BadBytesCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Pelorand.ini"));
    WriteFile(path, c.bytes);
    try {
        TMemIniFile ini(path);
        ADD_FAILURE() << "read without error: " << Show(ini.SaveToBytes());
    } catch (const plat::EEncodingError& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EEncodingError"));
        EXPECT_EQ(e.Message(), kNoMapping);
    }
    // A failed read must leave the file untouched.
    EXPECT_BYTES(ReadFile(path), c.bytes);  // the file is left as it was
}

// The two UTF-16 marks, prefixed to the UTF-16 rows below.
const QByteArray kLE = Bytes("\xFF\xFE");
const QByteArray kBE = Bytes("\xFE\xFF");

// The UTF-8 rows cover each kind of malformed sequence, and the row with a bad byte after a NUL
// shows that all the bytes are checked even though a NUL ends the text; the UTF-16 rows cover
// unpaired surrogates and an odd byte count.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidBytesTable,
    ::testing::Values(
        BadBytesCase{"UTF-8 without mark, bad continuation", Bytes("[Config]\nAgency=\xC3\x28\n")},
        BadBytesCase{"UTF-8 without mark, Latin-1 byte", Bytes("[Config]\nAgency=Z\xFCrich\n")},
        BadBytesCase{"UTF-8 lone continuation byte", Bytes("\xEF\xBB\xBF[S]\nk=\x80\n")},
        BadBytesCase{"UTF-8 overlong", Bytes("[S]\nk=\xC0\xAF\n")},
        BadBytesCase{"UTF-8 encoded surrogate", Bytes("[S]\nk=\xED\xA0\x80\n")},
        BadBytesCase{"UTF-8 beyond U+10FFFF", Bytes("[S]\nk=\xF4\x90\x80\x80\n")},
        BadBytesCase{"UTF-8 cut short at the end", Bytes("[S]\nk=\xE2\x82")},
        BadBytesCase{"UTF-8 bad byte after a NUL", Bytes("[S]\nk=1\0\xFF"s)},
        BadBytesCase{"UTF-16 LE lone high surrogate", kLE + Utf16(u"[S]\nk=", true) + Bytes("\x00\xD8"s) +
                                                          Utf16(u"x\n", true)},
        BadBytesCase{"UTF-16 LE lone low surrogate", kLE + Utf16(u"[S]\nk=", true) + Bytes("\x00\xDC"s)},
        BadBytesCase{"UTF-16 LE high surrogate at the end", kLE + Utf16(u"[S]\nk=", true) + Bytes("\x3D\xD8"s)},
        BadBytesCase{"UTF-16 LE odd last byte", kLE + Utf16(u"[S]\nk=v", true) + Bytes("\x41")},
        BadBytesCase{"UTF-16 BE lone high surrogate", kBE + Utf16(u"[S]\nk=", false) + Bytes("\xD8\x3D") +
                                                          Utf16(u"\n", false)},
        BadBytesCase{"UTF-16 BE two high surrogates", kBE + Bytes("\xD8\x3D\xD8\x3D\xDE\x92")}));

// Neither kind of failed load may disturb what the last good load gave.
TEST_F(IniFileTest, AFailedLoadKeepsWhatWasThere) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(Bytes("[S]\nk=1\n"));
    EXPECT_THROW(ini.LoadFromBytes(Bytes("[T]\nk=\xFF\n")), plat::EEncodingError);
    // Bytes beyond the size limit are refused as a file that large is.
    QByteArray huge = Bytes("[T]\nk=");
    // The 6 bytes of the prefix plus kMaxFileSize bytes of 'x' put the data 6 bytes past the
    // limit.
    huge.append(TMemIniFile::kMaxFileSize, 'x');
    // Too much data raises EFOpenError, the error of a file too large to open, not an encoding
    // error.
    EXPECT_THROW(ini.LoadFromBytes(huge), plat::EFOpenError);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    // After both failures the object still writes the content of the first load.
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[S]\nk=1\n\n"));
}

// ---------------------------------------------------------------------------------------
// ReadString, ReadInteger, ReadBool

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;  // nullptr: the default
};

// Lookups ignore case and take the last line of a key: "AGENCY=Second" wins over "Agency=First",
// an empty value counts as a value, a last line without '=' gives the default even after "Bare=x",
// and " Red " is trimmed to "Red".
TEST_F(IniFileTest, ReadStringFindsTheLastLineOfAKeyWithoutRegardToCase) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(Bytes("[config]\nrdo=a2\nAgency=First\nAGENCY=Second\n"
                            "Empty=x\nempty=\nBare=x\nBare\nTwice\nTwice=later\n"
                            "[Colors]\nAPlt= Red \n"));
    const ReadCase cases[] = {
        {"Config", "RDO", "a2"},      {"CONFIG", "rdo", "a2"},   {"config", "Agency", "Second"},
        {"Config", "empty", ""},      {"Config", "Bare", nullptr}, {"Config", "Twice", "later"},
        {"Config", "Missing", nullptr}, {"Nowhere", "RDO", nullptr}, {"Colors", "APlt", "Red"},
        {"Colors", "RDO", nullptr},
    };
    const QString def = QStringLiteral("<default>");
    for (const ReadCase& c : cases) {
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), def),
                  c.expected ? QString::fromLatin1(c.expected) : def)
            << c.section << "/" << c.key;
    }
}

struct BoolCase {
    const char* line;  // the key line of "ShowPaydays" in [Config], or nullptr for none
    int expected;      // 1 on, 0 off, -1 the default
};

// ReadBool is expected to read the value as a 32-bit integer and give true for any non-zero one:
// "$FFFFFFFF" is -1 and so true, and the prefixes 0x, 0X, $ and a bare x all count; words, empty
// values, "0x" without digits, fractions, two numbers and decimals beyond 32 bits give the
// default.
TEST_F(IniFileTest, ReadBoolTable) {
    const BoolCase cases[] = {
        {"ShowPaydays=1", 1},          {"ShowPaydays=-1", 1},         {"ShowPaydays=2", 1},
        {"ShowPaydays=0x1", 1},        {"ShowPaydays=0X1", 1},        {"ShowPaydays = 1 ", 1},
        {"ShowPaydays=\t -1", 1},      {"showpaydays=$FFFFFFFF", 1},  {"ShowPaydays=x10", 1},
        {"ShowPaydays=0x00000001", 1}, {"ShowPaydays=2147483647", 1}, {"ShowPaydays=-2147483648", 1},
        {"ShowPaydays=0", 0},          {"ShowPaydays=$0", 0},         {"ShowPaydays=-0", 0},
        {"ShowPaydays=0x0", 0},        {"ShowPaydays=000", 0},
        {"ShowPaydays=true", -1},      {"ShowPaydays=yes", -1},       {"ShowPaydays=on", -1},
        {"ShowPaydays=", -1},          {"ShowPaydays", -1},           {"ShowPaydays=4294967296", -1},
        {"ShowPaydays=2147483648", -1}, {"ShowPaydays=0x", -1},       {"ShowPaydays=0x100000000", -1},
        {"ShowPaydays=1.0", -1},       {"ShowPaydays=1 1", -1},       {"ShowPaydays=$", -1},
        {nullptr, -1},
    };
    for (const BoolCase& c : cases) {
        TMemIniFile ini(Path(QStringLiteral("none.ini")));
        // A fresh object per row holds only that row's line; the nullptr row gets "Other=1", so
        // the key is missing.
        ini.LoadFromBytes(Bytes("[Config]\n"s + (c.line ? c.line : "Other=1") + "\n"));
        for (const bool def : {false, true}) {
            // For a default row the expected value follows def, so running each row with both
            // defaults tells a parsed value from the default.
            const bool expected = c.expected < 0 ? def : c.expected == 1;
            EXPECT_EQ(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), def), expected)
                << (c.line ? c.line : "(no key)") << " default " << def;
        }
    }
}

// Hex spans the full 32 bits and wraps, so 0xFFFFFFFF reads as -1, while the decimal 2147483648 is
// out of range and gives -99; a sign before the prefix negates (-0x10 is -16), and a prefix
// without digits or two mixed prefixes give the default.
TEST_F(IniFileTest, ReadIntegerTable) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(Bytes("[N]\na=0x10\nb=$10\nc=-0x10\nd=  42\ne=2147483648\nf=0x\ng=x7FFFFFFF\nh=0xFFFFFFFF\n"
                            "i=0x$10\nj=0X7fffffff\n"));
    const struct {
        const char* key;
        int32_t expected;
    } cases[] = {{"a", 16}, {"b", 16}, {"c", -16}, {"d", 42}, {"e", -99}, {"f", -99}, {"g", 2147483647},
                 {"h", -1}, {"i", -99}, {"j", 2147483647}, {"missing", -99}};
    for (const auto& c : cases) {
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("N"), QString::fromLatin1(c.key), -99), c.expected) << c.key;
    }
}

// ---------------------------------------------------------------------------------------
// WriteString

TEST_F(IniFileTest, WriteChangesTheLineInPlaceKeepingItsSpelling) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    WriteFile(path, Bytes("[config]\nrdo=a2\nAgency=North\n[Colors]\nAPlt=Red\n"));
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("RDO")),
              QStringLiteral("a2"));
    // The value changes in its own line, which keeps the spelling "rdo" under "[config]".
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A2"));
    // A new key in an existing section takes the spelling it is written with, and the section
    // keeps its own.
    ini.WriteString(QStringLiteral("COLORS"), QStringLiteral("bplt"), QStringLiteral("Blue"));
    // A new section holds an empty value as "Key=".
    ini.WriteString(QStringLiteral("Extra"), QStringLiteral("Key"), QString());
    ini.Release();
    EXPECT_BYTES(ReadFile(path), Bytes("\xEF\xBB\xBF[config]\nrdo=A2\nAgency=North\n\n"
                                       "[Colors]\nAPlt=Red\nbplt=Blue\n\n[Extra]\nKey=\n\n"));
}

// apLT is the later of the two spellings of APlt, so it is the line read and the line changed, and
// the earlier "APlt=Red" stays as it was.
TEST_F(IniFileTest, DuplicateKeyTheLaterCountsAndIsTheOneWritten) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(Bytes("[Colors]\nAPlt=Red\nBPlt=Blue\napLT=Lime\nXPlt=Fuchsia\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Colors"), QStringLiteral("APlt"), QString()), QStringLiteral("Lime"));
    ini.WriteString(QStringLiteral("Colors"), QStringLiteral("APlt"), QStringLiteral("Navy"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Colors"), QStringLiteral("APlt"), QString()), QStringLiteral("Navy"));
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[Colors]\nAPlt=Red\nBPlt=Blue\napLT=Navy\nXPlt=Fuchsia\n\n"));
}

// The line without '=' gains "=on" and keeps its spelling "Flag", though the write used "flag".
TEST_F(IniFileTest, WriteGivesABareKeyItsValue) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(Bytes("[S]\nFlag\nOther=1\n"));
    ini.WriteString(QStringLiteral("s"), QStringLiteral("flag"), QStringLiteral("on"));
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[S]\nFlag=on\nOther=1\n\n"));
}

// Modified turns true on any write, yet the bytes match the load since the value is the same.
TEST_F(IniFileTest, EveryWriteSetsTheModifiedFlagEvenWithTheSameValue) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(Bytes("[Config]\nShowDebit=0\n"));
    EXPECT_FALSE(ini.Modified());
    ini.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), false);
    EXPECT_TRUE(ini.Modified());
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[Config]\nShowDebit=0\n\n"));
}

// A value (or name) with line breaks or NULs must not add lines, sections or keys.
TEST_F(IniFileTest, LineBreaksInWrittenTextCannotChangeTheFileStructure) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    {
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"),
                        QString::fromUtf16(u"Evil\n[Colors]\nAPlt=Black\r\nTail\rEnd\0more", 39));
        // Names get the same treatment as values, so the header and the key stay on one line each.
        ini.WriteString(QStringLiteral("Config\n[X]"), QStringLiteral("K\r\nY=1"), QStringLiteral("v"));
        ini.Release();
    }
    // Each CR, LF and NUL became one space, so CR LF left two spaces and the whole value stays on
    // one line.
    EXPECT_BYTES(ReadFile(path), Bytes("\xEF\xBB\xBF[Config]\nAgency=Evil [Colors] APlt=Black  Tail End more\n\n"
                                       "[Config [X]]\nK  Y=1=v\n\n"));
    TMemIniFile ini(path);
    // Only Config and "Config [X]" exist; the "[Colors]" text never became a section.
    ASSERT_EQ(ini.Sections().size(), 2u);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Colors"), QStringLiteral("APlt"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("Agency"), QString()),
              QStringLiteral("Evil [Colors] APlt=Black  Tail End more"));
}

// WriteString gives the text stored, which is the text the file holds and reads back.
TEST_F(IniFileTest, WriteStringGivesTheTextTheFileHolds) {
    // WriteString returns the text after the line-break and surrogate replacements, which is also
    // what ReadString gives back.
    const struct {
        const char* what;
        QString value;
        QString stored;
    } cases[] = {
        {"plain", QStringLiteral("Station 9"), QStringLiteral("Station 9")},
        {"line breaks and NUL", QString::fromUtf16(u"a\r\nb\rc\nd\0e", 10), QStringLiteral("a  b c d e")},
        {"lone high surrogate", QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y"), QStringLiteral("x\uFFFDy")},
        {"lone low surrogate at the end", QStringLiteral("x") + QChar(0xDC00), QStringLiteral("x\uFFFD")},
        {"pair kept", QString::fromUcs4(U"\U0001F692 crew"), QString::fromUcs4(U"\U0001F692 crew")},
        {"blanks kept when written", QStringLiteral("  Dock 7 \t"), QStringLiteral("  Dock 7 \t")},
    };
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file gives each row an object that starts empty.
        QFile::remove(path);
        TMemIniFile ini(path);
        const QString stored = ini.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"), c.value);
        EXPECT_EQ(stored, c.stored);
        // The same object gives the stored text back with its blanks, since a write trims nothing.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("Agency"), QString()), c.stored);
        ini.Release();
        // The file holds the mark, the line, and the stored text as UTF-8.
        EXPECT_BYTES(ReadFile(path), kUtf8Bom + Bytes("[Config]\nAgency=") + c.stored.toUtf8() + Bytes("\n\n"));
    }
}

// Names are found through the same upper-case form however the object came by them:
// read from the file, written, read from a part of a section that comes again later.
TEST_F(IniFileTest, NamesAreFoundAcrossRepeatedSectionsAndLaterWrites) {
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    // [A] and [a], and [B] and "[ b ]" after trimming, each merge into one section, giving two.
    ini.LoadFromBytes(Bytes("[A]\nk=1\nm=first\n[B]\nk=2\n[a]\nK=3\n[ b ]\nn=4\n"));
    ASSERT_EQ(ini.Sections().size(), 2u);
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("K"), QString()), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("B"), QStringLiteral("N"), QString()), QStringLiteral("4"));
    // The later line of k (in the second part of A) is the one changed; a new key goes last.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("5"));
    // Added at the end of A, after the lines from its second part.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("6"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("NEW"), QStringLiteral("7"));  // the line just added
    // The section c is created with the spelling of its first write; the second write finds it and
    // its key.
    ini.WriteString(QStringLiteral("c"), QStringLiteral("x"), QStringLiteral("8"));
    ini.WriteString(QStringLiteral("C"), QStringLiteral("X"), QStringLiteral("9"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a"), QStringLiteral("new"), QString()), QStringLiteral("7"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("c"), QStringLiteral("x"), QString()), QStringLiteral("9"));
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[A]\nk=1\nm=first\nK=5\nnew=7\n\n[B]\nk=2\nn=4\n\n[c]\nx=9\n\n"));
    // A load replaces the names known before.
    ini.LoadFromBytes(Bytes("[Z]\nk=1\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    // "z" finds [Z] and "K" finds "k", and the line keeps its spelling.
    ini.WriteString(QStringLiteral("z"), QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_BYTES(ini.SaveToBytes(), Bytes("\xEF\xBB\xBF[Z]\nk=2\n\n"));
}

// Names match when their upper-case forms do, letters beyond ASCII included: a second
// spelling of a section merges with the first and finds its keys, a key's second spelling
// changes the line in place; names whose upper-case forms differ stay apart.
TEST_F(IniFileTest, NamesBeyondAsciiMatchByTheirUpperCaseForms) {
    // A pair of spellings and whether their upper-case forms are equal.
    struct Case {
        const char16_t* first;
        const char16_t* second;
        bool same;
    };
    const Case cases[] = {
        {u"Colors", u"COLORS", true},
        {u"\u00C4rzte", u"\u00E4RZTE", true},    // Ä, ä
        {u"Stra\u00DFe", u"STRASSE", true},      // ß upper-cases to SS
        {u"\uFB01le", u"FILE", true},            // the fi ligature upper-cases to FI
        {u"\u0101b", u"\u0100B", true},          // ā, Ā
        {u"Colors", u"Colours", false},
        {u"\u00C4rzte", u"Arzte", false},
        {u"Stra\u00DFe", u"STRASE", false},
    };
    for (const Case& c : cases) {
        const QString first = QString::fromUtf16(c.first);
        const QString second = QString::fromUtf16(c.second);
        SCOPED_TRACE(first.toStdString() + " / " + second.toStdString());
        TMemIniFile ini(Path(QStringLiteral("none.ini")));
        // Each file has a section named first holding a key named first, then a section named
        // second; the two merge only when same is true.
        ini.LoadFromBytes(("[" + first + "]\n" + first + "=1\n[" + second + "]\nother=2\n").toUtf8());
        EXPECT_EQ(ini.Sections().size(), c.same ? 1u : 2u);
        // Reading second/second finds the key named first only through that match.
        EXPECT_EQ(ini.ReadString(second, second, QStringLiteral("none")), c.same ? QStringLiteral("1") : QStringLiteral("none"));
        ini.WriteString(second, second, QStringLiteral("3"));
        // With a match the existing line changes in place in its first spelling; without one, the
        // second section gets a new line.
        const QByteArray expected =
            kUtf8Bom + (c.same ? "[" + first + "]\n" + first + "=3\nother=2\n\n"
                               : "[" + first + "]\n" + first + "=1\n\n[" + second + "]\nother=2\n" + second + "=3\n\n")
                           .toUtf8();
        EXPECT_BYTES(ini.SaveToBytes(), expected);
    }
}

// Many sections, each named in two spellings and each key written twice: every name is
// found again, and the file is what the lines say (a slow lookup shows in the benchmark).
TEST_F(IniFileTest, ThousandsOfSectionsKeepTheirLinesAndOrder) {
    // Each of the 3000 sections comes in two spellings, so the load must merge 6000 headers into
    // 3000 sections.
    QByteArray file;
    QByteArray expected = kUtf8Bom;
    const int n = 3000;
    for (int i = 0; i < n; ++i) file += "[Sec" + QByteArray::number(i) + "]\nKey=" + QByteArray::number(i) + "\n";
    for (int i = 0; i < n; ++i) file += "[SEC" + QByteArray::number(i) + "]\nkey=again\n";
    TMemIniFile ini(Path(QStringLiteral("none.ini")));
    ini.LoadFromBytes(file);
    ASSERT_EQ(ini.Sections().size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const QString section = QStringLiteral("sec%1").arg(i);
        ASSERT_EQ(ini.ReadString(section, QStringLiteral("KEY"), QString()), QStringLiteral("again")) << i;
        // The write changes the later line, "key=again", of each section and leaves the "Key="
        // line before it.
        ini.WriteString(section, QStringLiteral("key"), QString::number(i * 2));
        expected += "[Sec" + QByteArray::number(i) + "]\nKey=" + QByteArray::number(i) + "\nkey=" +
                    QByteArray::number(i * 2) + "\n\n";
    }
    EXPECT_EQ(ini.SaveToBytes(), expected);
}

// A lone surrogate in a QString value must not make a file that cannot be read back.
TEST_F(IniFileTest, LoneSurrogateInAValueIsWrittenAsReplacementCharacter) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    // QChar(0xD800) is a high surrogate with no low one after it.
    const QString bad = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // The replacement holds whatever encoding the file already has: UTF-16 LE, UTF-16 BE or UTF-8.
    for (const QByteArray& start : {Bytes("\xFF\xFE"), Bytes("\xFE\xFF"), Bytes("\xEF\xBB\xBF")}) {
        WriteFile(path, start);
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), bad);
        ini.Release();
        TMemIniFile again(path);
        // A lone surrogate in a file fails the whole read, as the invalid-byte rows show, so the
        // value must come back with U+FFFD in its place.
        EXPECT_EQ(again.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()),
                  QString::fromUtf16(u"a\uFFFDb"));
    }
}

// ---------------------------------------------------------------------------------------
// Release and UpdateFile on disk

const QDateTime kOldTime = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Sets the modification time to kOldTime, so a rewrite shows as a changed time.
void SetOldTime(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(kOldTime, QFileDevice::FileModificationTime));
}

// Gives 0 when stat fails; the inode tells a file replaced under the same name apart from one
// written over in place.
ino_t InodeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_ino;
}

TEST_F(IniFileTest, ReleaseWithoutWritesLeavesTheFileAlone) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    // The file is not in the form a write produces (a comment, CR LF, blanks around '='), so any
    // rewrite would change its bytes.
    const QByteArray original = Bytes("; settings\r\n[Config]\r\nRDO = b3\r\n");  // not in written form
    WriteFile(path, original);
    SetOldTime(path);
    const ino_t inode = InodeOf(path);
    {
        TMemIniFile ini(path);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("RDO"), QString()), QStringLiteral("b3"));
        // Reads, one of a missing key included, do not count as changes.
        EXPECT_FALSE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), false));
        ini.Release();
    }
    EXPECT_BYTES(ReadFile(path), original);
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), kOldTime);
    // Same bytes, time and inode: the file was not rewritten.
    EXPECT_EQ(InodeOf(path), inode);
}

TEST_F(IniFileTest, ReleaseAfterAWriteRewritesEvenWhenNothingChanged) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    // The file already holds exactly what the object will write.
    const QByteArray written = Bytes("\xEF\xBB\xBF[Config]\nRDO=RDO\n\n");  // already in written form
    WriteFile(path, written);
    SetOldTime(path);
    const ino_t inode = InodeOf(path);
    {
        TMemIniFile ini(path);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("RDO"));
        ini.Release();
    }
    // The bytes are equal, but the time and inode checks below show the file was written anyway.
    EXPECT_BYTES(ReadFile(path), written);
    EXPECT_NE(QFileInfo(path).lastModified().toUTC(), kOldTime);
    EXPECT_NE(InodeOf(path), inode) << "the file is replaced, not written over";
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Pelorand.ini")});
}

// Release must throw EFCreateError whose message starts with the quoted full path and a period and
// goes on with a reason.
void ExpectCreateError(TMemIniFile& ini, const QString& fullPath) {
    try {
        ini.Release();
        // Reached only when Release returned normally.
        ADD_FAILURE() << "Release wrote " << fullPath.toStdString();
    } catch (const plat::EFCreateError& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EFCreateError"));
        const QString prefix = QStringLiteral("Cannot create file \"") + fullPath + QStringLiteral("\". ");
        EXPECT_TRUE(e.Message().startsWith(prefix)) << e.Message().toStdString();
        EXPECT_GT(e.Message().size(), prefix.size()) << "no reason given";
    }
}

TEST_F(IniFileTest, WriteIntoARemovedFolderFails) {
    const QString folder = Path(QStringLiteral("Pelorand"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/Pelorand.ini");
    TMemIniFile ini(path);
    // The folder goes after construction, so the load saw no file and the save has no folder to
    // write into.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A1"));
    ExpectCreateError(ini, path);
    // Release does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(IniFileTest, WriteBelowARegularFileFails) {
    const QString plain = Path(QStringLiteral("plain.txt"));
    WriteFile(plain, Bytes("keep"));
    const QString path = plain + QStringLiteral("/Pelorand.ini");
    TMemIniFile ini(path);  // no such file: empty
    EXPECT_TRUE(ini.Sections().empty());
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A1"));
    ExpectCreateError(ini, path);
    // The regular file in the way is left as it was.
    EXPECT_BYTES(ReadFile(plain), Bytes("keep"));
}

TEST_F(IniFileTest, WriteOverAFolderFails) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    ASSERT_TRUE(QDir().mkdir(path));
    // The load is empty because a folder counts as no file, but the save cannot replace a folder.
    TMemIniFile ini(path);
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A1"));
    ExpectCreateError(ini, path);
    // The folder at the path is left in place.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(IniFileTest, ErrorNamesTheFullPathOfARelativeName) {
    // Restores the current folder when the test ends, also when an ASSERT returns early.
    struct CurrentFolder {
        QString before = QDir::currentPath();
        ~CurrentFolder() { QDir::setCurrent(before); }
    } restore;
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    TMemIniFile ini(QStringLiteral("missing/Pelorand.ini"));
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A1"));
    // The message names the path resolved against the current folder, not the relative name passed
    // in.
    ExpectCreateError(ini, QDir(dir_.path()).absoluteFilePath(QStringLiteral("missing/Pelorand.ini")));
}

// A write that fails part-way (here: the file-size limit) leaves the old file byte for byte.
TEST_F(IniFileTest, WriteThatFailsPartWayLeavesTheOldFileWhole) {
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    const QByteArray original = Bytes("\xEF\xBB\xBF[Config]\nRDO=A1\n\n");
    WriteFile(path, original);
    SetOldTime(path);

    TMemIniFile ini(path);
    // 4096 characters take the written file well past the 64-byte limit set below.
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"), QString(4096, u'x'));

    {
        // While this guard lives, no file of this process may grow past 64 bytes.
        struct FileSizeLimit {
            struct rlimit saved {};
            void (*oldHandler)(int) = SIG_DFL;
            bool set = false;
            // If getrlimit fails, set stays false and the ASSERT below reports it; only the soft
            // limit is lowered, so the saved value can be put back.
            FileSizeLimit() {
                if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return;
                oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a signal
                struct rlimit small = saved;
                small.rlim_cur = 64;
                set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
            }
            ~FileSizeLimit() {
                // The limit is restored only if it was changed; the old handler is put back either
                // way.
                if (set) ::setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, oldHandler);
            }
        } limit;
        // Without the limit the test stops here, and the guard's destructor still runs.
        ASSERT_TRUE(limit.set);
        // The write runs into the 64-byte limit part-way.
        ExpectCreateError(ini, path);
    }

    EXPECT_BYTES(ReadFile(path), original);
    // The time is unchanged too: the failed write never touched the file itself.
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), kOldTime);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Pelorand.ini")})
        << "no partial file is left";

    // The object still holds the change; a later Release writes it.
    EXPECT_TRUE(ini.Modified());
    // Outside the guard the limit is gone, so this Release succeeds.
    ini.Release();
    EXPECT_EQ(TMemIniFile(path).ReadString(QStringLiteral("Config"), QStringLiteral("Agency"), QString()),
              QString(4096, u'x'));
}

// A file that exists but cannot be opened: the user's own file of mode 000, read by an
// ordinary user (root opens any file).
TEST_F(IniFileTest, FileThatCannotBeOpenedRaisesOpenError) {
    const OrdinaryUser user;
    const QString path = Path(QStringLiteral("Pelorand.ini"));
    WriteFile(path, Bytes("[Config]\nRDO=A1\n"));
    // Mode 0 takes away every permission, so opening fails for any user but root.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ASSERT_TRUE(GiveTreeToChild(user, QFile::encodeName(dir_.path())));
    AsOrdinaryUser(user, [&] {
        try {
            TMemIniFile ini(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const plat::EFOpenError& e) {
            EXPECT_EQ(e.ClassName(), QStringLiteral("EFOpenError"));
            // The message quotes the path and ends with the system's text for EACCES, the
            // permission-denied error.
            EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"") + path + QStringLiteral("\". ") +
                                       QString::fromLocal8Bit(std::strerror(EACCES)));
        }
    });
}

}  // namespace
