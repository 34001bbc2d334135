// The settings file as the window uses it: where it lives, what start-up reads from it,
// and what Save writes back, byte for byte.
#include "support/FormFixture.h"
#include "tests/support/BuiltLocale.h"
#include "tests/support/InChild.h"
#include "tests/support/PathThings.h"
#include "tests/support/TestBytes.h"

#include "platform/core/IniFile.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Form.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>

// Every fsync of the test program passes here first; while a FolderSyncFails lives, a
// folder's sync fails, as on a disk that fails it.
namespace {
// Drives the main window through start-up, the Settings page and Save, and checks the settings
// file at each step: where it is placed, how each key is parsed, which lines a rewrite keeps,
// which encodings survive and what a failure leaves on disk. Disk failures are injected by an
// fsync wrapper that fails folder syncs and by a class that lowers the process's file-size limit.
// Small helpers write and read files and escape bytes so that failed comparisons print readable
// lines. The SettingsTest fixture starts the window and, through Restart, starts it again in the
// same home folder, so each next start reads what the last Save left. gFolderSyncError is the
// state the wrapper shares with FolderSyncFails: the errno that a folder sync returns, where zero
// means no failure.
int gFolderSyncError = 0;
}  // namespace

// Defined with C linkage in the test program itself, so calls to fsync made inside this process
// resolve to this definition ahead of the C library's. A descriptor that is not a folder always
// goes through to the real function.
extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    // RTLD_NEXT finds the next definition after this one, which is the C library's. Because the
    // pointer is a function-local static, the lookup runs once, on the first call, and is reused
    // after that.
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    // Fails only descriptors that fstat reports as directories, so the sync of the new file during
    // Save still succeeds. If fstat itself fails, or if no error is set, the call falls through to
    // the real fsync.
    if (gFolderSyncError != 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        // Reports failure the way the real call does, with errno set and -1 returned. Under
        // FolderSyncFails(EIO), for example, the caller sees EIO.
        errno = gFolderSyncError;
        return -1;
    }
    return real(fd);
}

// Texts shown as text in failure messages.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace std::string_literals;


// This three-byte mark starts every file that Save writes in UTF-8, and the expected contents
// below are built as kBom plus text. UTF-16 files keep their own two-byte mark instead, as the
// UTF-16 test expects.
const QByteArray kBom = Bytes("\xEF\xBB\xBF");

// The twelve lines that a first Save writes with every default and the agency untouched.
const char kDefaultLines[] =
    "[Config]\n"
    "RDO=RDO\n"
    "ShowPaydays=0\n"
    "ShowDebit=0\n"
    "\n"
    "[Colors]\n"
    "APlt=Red\n"
    "BPlt=Blue\n"
    "XPlt=Fuchsia\n"
    "LdTr=Silver\n"
    "BkGr=White\n"
    "\n";
// The exact bytes of a Save that changes nothing: kBom, then kDefaultLines. Tests that expect the
// defaults, such as a Save with no item selected, compare against this.
const QByteArray kDefaultFile = kBom + QByteArray(kDefaultLines);

// The [Colors] section as a default Save writes it, with its closing empty line. Tests append it
// after a [Config] block they spell out, because Save writes [Config] first in a new file.
const std::string kDefaultColors = "[Colors]\nAPlt=Red\nBPlt=Blue\nXPlt=Fuchsia\nLdTr=Silver\nBkGr=White\n\n";


// Bytes shown with control and non-ASCII bytes escaped, for readable failures.
std::string Shown(const QByteArray& b) {
    std::string out;
    for (char ch : b) {
        // Taken as unsigned so that a byte at 0x80 or above indexes hex with 8..15. As a negative
        // value it would give an index outside the string.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            // Shown as backslash-n followed by a real newline, so a multi-line file prints one
            // file line per output line in a failure message.
            out += "\\n\n";
        } else if (c < 0x20 || c >= 0x7F) {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            // High nibble first, then low. For byte 0xE9, 0xE9>>4 is 14 and gives 'E', and 0xE9&15
            // is 9 and gives '9', so the output is \xE9.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Compares the escaped forms rather than the raw arrays, so the diff gtest prints for a failure is
// readable text with visible line breaks.
#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Shown(actual), Shown(expected))

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the marker text rather than empty bytes. A missing file
    // therefore fails any byte comparison with a readable value, even against an empty
    // expectation.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<no file>");
    return f.readAll();
}

// The ASSERTs sit inside a void helper, so a failed open or a short write ends only this function.
// The calling test keeps running and records the failure.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// While it lives, no file of this process may grow past a few bytes: a write fails (the
// program takes the limit as a failed write, not as the signal that would end it).
class FileSizeLimit {
public:
    // Lowers only the soft limit and keeps the saved hard limit, so the destructor can raise the
    // soft limit back. If getrlimit or setrlimit fails, set_ stays false and nothing is restored
    // later. The limit covers every file the process writes while the object lives.
    explicit FileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
        struct rlimit small = saved_;
        small.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        // Restores the saved limits only when the constructor actually lowered them.
        if (set_) ::setrlimit(RLIMIT_FSIZE, &saved_);
    }
    // Tests assert on this before they rely on the limit, because the system may refuse setrlimit.
    bool Set() const { return set_; }

private:
    // The limits as read at construction; the destructor writes them back.
    struct rlimit saved_ {};
    bool set_ = false;
};

// The outcome of StartFailing. thrown stays false when the start completes without a
// plat::Exception. className and message are copies, so they outlive the exception.
struct StartError {
    bool thrown = false;
    QString className;
    QString message;
};

// Adds user-level actions to FormTest: pressing Save, showing the Settings page, restarting the
// program and a start that is expected to throw.
class SettingsTest : public FormTest {
protected:
    // Save as the user presses it: on the Settings page, a click on the button.
    void Save() {
        // The Save button lives on the Settings page, so that page is shown first, as a user would
        // have to do before pressing it.
        ShowSettings();
        ClickAt(F()->bSave->Widget());
    }
    void ShowSettings() {
        // Switches tabs only when another one is active. Drain then runs pending events so that
        // the page is in place before the next click.
        if (F()->tabCtrl->ActiveTab() != F()->tabSettings) F()->tabCtrl->SetActiveTab(F()->tabSettings);
        Drain();
    }
    // Ends the program and starts it again in the same home folder.
    void Restart() {
        // Ends the running application, resets module state and starts the window again. Tests
        // rely on the file on disk surviving these steps, so the new start reads what the last
        // Save wrote.
        plat::Application().Terminate();
        ResetModuleState();
        StartForm();
    }
    // A start that must fail: the error that escapes it.
    StartError StartFailing() {
        StartError e;
        // Registers MainForm first and builds it in a separate call. An exception thrown while the
        // window reads its settings therefore reaches the try block below.
        plat::Application().CreateForm(MainForm);
        try {
            plat::Application().CreateRecordedForm();
        } catch (const plat::Exception& x) {
            // Only plat::Exception is caught here; any other exception escapes and fails the test.
            e = {true, x.ClassName(), x.Message()};
        }
        return e;
    }
    // The toolbar label carries the agency. For any assignment other than RDO it also carries ' -
    // ' and the item, for example the agency followed by ' - B4'.
    QString Title() const { return F()->lblToolbar1->Text(); }
};

// ---------------------------------------------------------------- no file yet

TEST_F(SettingsTest, NoFileGivesDefaultsCreatesFolderAndWritesNothingUntilSave) {
    // The test home starts without the program's folder in Documents, so start-up must create it.
    ASSERT_FALSE(QFileInfo::exists(DocumentsDir() + "/Pelorand"));
    StartForm();
    // IniFileName is the path start-up chose. It must equal the fixture's expected path inside the
    // Documents folder.
    EXPECT_EQ(IniFileName, SettingsPath());
    EXPECT_TRUE(QFileInfo(DocumentsDir() + "/Pelorand").isDir());
    // The folder is made but the file is not. The defaults below come from the code, not from a
    // file written at start.
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));

    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(AgencyName, QStringLiteral("Quillmoor Fire Dept"));
    // Item 0 of the assignment list is RDO, the one the title leaves out.
    EXPECT_EQ(F()->cbPlt->ItemIndex(), 0);
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("RDO"));
    EXPECT_FALSE(F()->swPaydays->IsChecked());
    EXPECT_FALSE(F()->swDebitDays->IsChecked());
    // The module's five colour slots, their expected defaults and the matching buttons line up
    // index by index. Each button's font colour must show its slot's value.
    const plat::TAlphaColor slotValues[] = {APltColor, BPltColor, XPltColor, LdTrColor, BkGrColor};
    const plat::TAlphaColor defaults[] = {0xFFFF0000, 0xFF0000FF, 0xFFFF00FF, 0xFFC0C0C0, 0xFFFFFFFF};
    plat::TButton* const buttons[] = {F()->bAPlt, F()->bBPlt, F()->bXPlt, F()->bLdTr, F()->bBkGr};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(slotValues[i], defaults[i]);
        // The fallback is a value that is none of the defaults, so a button without a font colour
        // fails instead of passing by chance.
        EXPECT_EQ(buttons[i]->FontColor().value_or(0x12345678), defaults[i]);
    }

    // Moving between the pages and changing settings writes nothing.
    ShowSettings();
    // A change on the page stays in the control only; nothing reaches the disk until Save.
    F()->swPaydays->SetIsChecked(true);
    ClickAt(F()->sbBack2->Widget());
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
    // Ending the program writes nothing either; there is no save on exit.
    plat::Application().Terminate();
    EXPECT_FALSE(QFileInfo::exists(SettingsPath())) << "nothing is written when the program ends";
    // Hidden entries are listed too, so no temporary or lock file may be left in the folder.
    EXPECT_EQ(QDir(DocumentsDir() + "/Pelorand").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(SettingsTest, FirstSaveWritesTheTwelveDefaultLines) {
    StartForm();
    // The window started without a file and the field still holds the default agency, so no Agency
    // line is expected in what Save writes.
    Save();
    EXPECT_BYTES(ReadSettingsBytes(), kDefaultFile);
    // errors collects the messages the window would show the user. A Save that succeeds adds none.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Only the settings file is left in the folder (no temporary file).
    EXPECT_EQ(QDir(DocumentsDir() + "/Pelorand").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Pelorand.ini")});
}

TEST_F(SettingsTest, SaveRefreshesAndReturnsToTheCalendarPage) {
    StartForm();
    ShowSettings();
    F()->edAgency->SetText(QStringLiteral("Harbor Rescue"));
    // The item is looked up by its text, so the test does not depend on where B4 sits in the list.
    F()->cbPlt->SetItemIndex(F()->cbPlt->IndexOf(QStringLiteral("B4")));
    EXPECT_EQ(Title(), QStringLiteral("Quillmoor Fire Dept")) << "no refresh before Save";
    Save();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    // Save rebuilds the title from the new agency and assignment, which the earlier check shows
    // had not happened before the click.
    EXPECT_EQ(Title(), QStringLiteral("Harbor Rescue - B4"));
    EXPECT_EQ(AgencyName, QStringLiteral("Harbor Rescue"));
    // The agency now differs from what start-up showed, so it is written, first in [Config], ahead
    // of the three keys Save always writes.
    EXPECT_BYTES(
        ReadSettingsBytes(),
        kBom + Bytes("[Config]\nAgency=Harbor Rescue\nRDO=B4\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
}

// ---------------------------------------------------------------- the agency

TEST_F(SettingsTest, EmptyOrBlankAgencyShowsTheDefaultAndIsNotWritten) {
    // stored is the whole file before the start. saved is the [Config] section expected after
    // Save, before the default colours.
    struct Case {
        const char* stored;
        const char* saved;
    } cases[] = {
        {"[Config]\nAgency=\n", "[Config]\nAgency=\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n"},
        {"[Config]\nAgency=    \n", "[Config]\nAgency=\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n"},
        {"[Config]\nAgency=\t \t\nRDO=A1\n", "[Config]\nAgency=\nRDO=A1\nShowPaydays=0\nShowDebit=0\n\n"},
        {"[Config]\nAgency  =  \n", "[Config]\nAgency=\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n"},
    };
    StartForm();
    // StartForm runs once before the loop, and each case then restarts. WriteSettings replaces the
    // file every round, so each case reads its own file and not the previous case's Save.
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.stored));
        WriteSettings(c.stored);
        Restart();
        // An empty or all-blank value falls back to the default text, in the field and in
        // AgencyName alike.
        EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
        EXPECT_EQ(AgencyName, QStringLiteral("Quillmoor Fire Dept"));
        // left(19) takes the length of the default agency text, because the third case appends ' -
        // A1' to the title.
        EXPECT_EQ(Title().left(19), QStringLiteral("Quillmoor Fire Dept"));
        Save();
        // The existing Agency line comes back with an empty value, not with the default text the
        // field shows. Blanks inside the value and around the key name are dropped, so 'Agency  =
        // ' is written as 'Agency='.
        EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes(c.saved + kDefaultColors));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, StoredAgencyIsShownAndKeptAsWritten) {
    struct Case {
        std::string stored;
        QString shown;
    } cases[] = {
        {"Station 12", QStringLiteral("Station 12")},
        {"Kill Devil Hills=Volunteer", QStringLiteral("Kill Devil Hills=Volunteer")},  // "=" belongs to the value
        {"Brigada N\xC3\xBA"
         "cleo \xE2\x82\xAC 9",
         QStringLiteral("Brigada N\u00FAcleo \u20AC 9")},
        {"[x]", QStringLiteral("[x]")},
    };
    StartForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The file is already in Save's layout, so Save must reproduce it exactly. A value holding
        // '=', square brackets or non-ASCII letters survives the read and the write unchanged.
        const QByteArray file =
            kBom + Bytes("[Config]\nAgency=" + c.stored + "\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors);
        WriteSettings(file);
        Restart();
        EXPECT_EQ(F()->edAgency->Text(), c.shown);
        EXPECT_EQ(AgencyName, c.shown);
        Save();
        EXPECT_BYTES(ReadSettingsBytes(), file);
        // Only the agency appears in the title, because every case's assignment is RDO.
        EXPECT_EQ(Title(), c.shown);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, AgencyChangedSavedChangedBackAndSavedHoldsTheFirstTextAgain) {
    // The file holds only an Agency key, so Save adds the other [Config] keys and the whole colour
    // section.
    WriteSettings("[Config]\nAgency=Harbor Rescue\n");
    StartForm();
    ShowSettings();
    F()->edAgency->SetText(QStringLiteral("Hill Brigade"));
    // After this Save, the text last written is the new one. Changing the field back therefore
    // counts as a change and writes the first text again.
    Save();
    EXPECT_BYTES(
        ReadSettingsBytes(),
        kBom + Bytes("[Config]\nAgency=Hill Brigade\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    EXPECT_EQ(AgencyName, QStringLiteral("Hill Brigade"));

    ShowSettings();
    F()->edAgency->SetText(QStringLiteral("Harbor Rescue"));
    Save();
    EXPECT_BYTES(
        ReadSettingsBytes(),
        kBom + Bytes("[Config]\nAgency=Harbor Rescue\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    EXPECT_EQ(AgencyName, QStringLiteral("Harbor Rescue"));

    Restart();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Harbor Rescue"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, AgencyComparisonIsExactSoACaseChangeIsWritten) {
    StartForm();
    ShowSettings();
    // This text differs from the default only in letter case, and it is still written, so the
    // comparison is case-sensitive.
    F()->edAgency->SetText(QStringLiteral("QUILLMOOR FIRE DEPT"));
    Save();
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Config]\nAgency=QUILLMOOR FIRE DEPT\nRDO=RDO\nShowPaydays=0\n"
                                                   "ShowDebit=0\n\n" +
                                                   kDefaultColors));
}

TEST_F(SettingsTest, AgencyLineIsLeftAloneWhileTheFieldHoldsTheTextLastWritten) {
    // The field is not touched, but the file's line was changed by hand in between:
    // Save leaves that line as the file now has it.
    WriteSettings("[Config]\nAgency=Harbor Rescue\n");
    StartForm();
    // The file is replaced behind the running window, while the field still holds what start-up
    // read.
    WriteSettings("[Config]\nAgency=Edited By Hand\n");
    // Save reads the file as it is now. Because the field still holds the text last written, the
    // hand-edited Agency line is kept as it stands.
    Save();
    EXPECT_BYTES(
        ReadSettingsBytes(),
        kBom + Bytes("[Config]\nAgency=Edited By Hand\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    // AgencyName keeps the text the window started with, because the edit made by hand is taken in
    // only by a later start.
    EXPECT_EQ(AgencyName, QStringLiteral("Harbor Rescue"));
}

TEST_F(SettingsTest, EmptiedAgencySavedWritesAnEmptyValueAndTheNextStartShowsTheDefault) {
    StartForm();
    ShowSettings();
    F()->edAgency->SetText(QString());
    Save();
    EXPECT_BYTES(ReadSettingsBytes(),
                 kBom + Bytes("[Config]\nAgency=\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    // The name in memory becomes empty after Save. The default text returns only when a start
    // reads that empty value.
    EXPECT_EQ(AgencyName, QString());
    Restart();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(AgencyName, QStringLiteral("Quillmoor Fire Dept"));
}

TEST_F(SettingsTest, AgencyBlanksAreWrittenAndReadBackTrimmed) {
    StartForm();
    ShowSettings();
    F()->edAgency->SetText(QStringLiteral("  Dock 7 \t "));
    Save();
    // Save writes the field exactly as typed, with the leading and trailing blanks and the tab
    // included.
    EXPECT_BYTES(
        ReadSettingsBytes(),
        kBom + Bytes("[Config]\nAgency=  Dock 7 \t \nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    Restart();
    // Reading trims those blanks, so the next start shows the text without them.
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Dock 7"));
    EXPECT_EQ(AgencyName, QStringLiteral("Dock 7"));
}

TEST_F(SettingsTest, LineBreaksInTheAgencyCannotAddSectionsOrKeys) {
    // typed is what the field is given. line is the Agency line Save must write, in which each CR,
    // LF or NUL became one space, so CR LF gives two spaces.
    const struct {
        QString typed;
        const char* line;
    } cases[] = {
        {QStringLiteral("x\n[Evil]\nk=v"), "Agency=x [Evil] k=v\n"},
        {QStringLiteral("x\r[Evil]\rk=v"), "Agency=x [Evil] k=v\n"},
        {QStringLiteral("x\r\n[Evil]\r\nk=v"), "Agency=x  [Evil]  k=v\n"},
        {QStringLiteral("x") + QChar(0) + QStringLiteral("[Evil]"), "Agency=x [Evil]\n"},
    };
    StartForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.line));
        // Removing the file and restarting gives each case a fresh default window, so only the
        // Agency line can differ.
        QFile::remove(SettingsPath());
        Restart();
        ShowSettings();
        F()->edAgency->SetText(c.typed);
        ASSERT_EQ(F()->edAgency->Text(), c.typed) << "the field keeps what was set";
        Save();
        EXPECT_BYTES(ReadSettingsBytes(),
                     kBom + Bytes("[Config]\n"s + c.line + "RDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
        // The next start reads the two sections only, and the agency as one line.
        Restart();
        // substr(7) drops the seven characters 'Agency=', so the field after the restart must
        // equal the written value, with the newline added on the left for the comparison.
        EXPECT_EQ(F()->edAgency->Text().toStdString() + "\n", std::string(c.line).substr(7));
        int headers = 0;
        // mid(3) skips the mark. Counting the lines that begin with '[' shows whether a typed
        // header reached the start of a line.
        for (const QByteArray& line : ReadSettingsBytes().mid(3).split('\n'))
            if (line.startsWith('[')) ++headers;
        // The only headers are [Config] and [Colors], so nothing typed into the field turned into
        // a section.
        EXPECT_EQ(headers, 2);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// ---------------------------------------------------------------- assignment and switches

TEST_F(SettingsTest, StoredAssignmentSelectsItsItemWithoutRegardToCase) {
    const struct {
        const char* stored;  // the line in the file, nullptr: no line
        const char* item;
        const char* written;
        const char* title;
    } cases[] = {
        {"RDO=b3", "B3", "RDO=B3", "Quillmoor Fire Dept - B3"},
        {"RDO=A7", "A7", "RDO=A7", "Quillmoor Fire Dept - A7"},
        {"RDO=rdo", "RDO", "RDO=RDO", "Quillmoor Fire Dept"},
        {"RDO=C9", "RDO", "RDO=RDO", "Quillmoor Fire Dept"},
        {"RDO=", "RDO", "RDO=RDO", "Quillmoor Fire Dept"},
        {"RDO", "RDO", "RDO=RDO", "Quillmoor Fire Dept"},  // a key without "=" gives the default
        {"RDO= A2 ", "A2", "RDO=A2", "Quillmoor Fire Dept - A2"},
        {"RDO=A 2", "RDO", "RDO=RDO", "Quillmoor Fire Dept"},
    };
    StartForm();
    // An item matches without regard to case, and blanks around the value are trimmed. An inner
    // space, an empty value, a key with no '=' or a name not in the list falls back to RDO.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSettings(Bytes("[Config]\n"s + c.stored + "\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
        Restart();
        // When nothing is selected, value_or gives a marker, which shows in the failure message.
        EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QString::fromLatin1(c.item));
        EXPECT_EQ(Title(), QString::fromLatin1(c.title));
        Save();
        // Save writes the item's own spelling, so 'b3' comes back as 'B3' and every unmatched
        // value comes back as 'RDO'.
        EXPECT_BYTES(ReadSettingsBytes(),
                     kBom + Bytes("[Config]\n"s + c.written + "\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, SavedAssignmentIsTheSelectedItemAndRDOWhenNoneIsSelected) {
    StartForm();
    ShowSettings();
    // Set by index. The expected file confirms that index 7 writes A7.
    F()->cbPlt->SetItemIndex(7);  // A7
    Save();
    EXPECT_BYTES(ReadSettingsBytes(),
                 kBom + Bytes("[Config]\nRDO=A7\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    ShowSettings();
    // With -1 no item is selected. Save then writes RDO, which makes the whole file equal to
    // kDefaultFile.
    F()->cbPlt->SetItemIndex(-1);
    Save();
    EXPECT_BYTES(ReadSettingsBytes(), kDefaultFile);
}

TEST_F(SettingsTest, SwitchesReadAnyNonZeroNumberAsOnAndAreWrittenAsOneOrZero) {
    const struct {
        const char* line;  // the ShowPaydays line as stored
        bool on;
    } cases[] = {
        {"ShowPaydays=true", false}, {"ShowPaydays=yes", false}, {"ShowPaydays=on", false},  {"ShowPaydays=", false},
        {"ShowPaydays", false},      {"ShowPaydays=0", false},   {"ShowPaydays=$0", false},  {"ShowPaydays=0x0", false},
        {"ShowPaydays=1", true},     {"ShowPaydays=0x1", true},  {"ShowPaydays=-1", true},   {"ShowPaydays = 1 ", true},
        {"ShowPaydays=2", true},     {"ShowPaydays=$10", true},  {"ShowPaydays=1.0", false},
    };
    StartForm();
    // Only numbers count: words, an empty value and '1.0' read as off. The '$' and '0x' hex
    // prefixes, a minus sign and blanks around the number are accepted, and any value other than 0
    // reads as on.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The other switch takes the same text, so both keys are read alike.
        std::string debit = c.line;
        // replace(4, 7, ...) swaps the seven characters 'Paydays' after 'Show' for 'Debit', so
        // 'ShowPaydays = 1 ' becomes 'ShowDebit = 1 ' with the same value text.
        debit.replace(4, 7, "Debit");
        WriteSettings(Bytes("[Config]\nRDO=RDO\n"s + c.line + "\n" + debit + "\n\n" + kDefaultColors));
        Restart();
        EXPECT_EQ(F()->swPaydays->IsChecked(), c.on);
        EXPECT_EQ(F()->swDebitDays->IsChecked(), c.on);
        Save();
        // Whatever form was read, each switch is written back as 1 or 0.
        const std::string v = c.on ? "1" : "0";
        EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Config]\nRDO=RDO\nShowPaydays=" + v + "\nShowDebit=" + v +
                                                       "\n\n" + kDefaultColors));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, SwitchesAreSavedAsTheyStand) {
    StartForm();
    ShowSettings();
    // Each switch is written from its own control. The second Save, with one switch turned off and
    // the other on, writes both changes.
    F()->swPaydays->SetIsChecked(true);
    Save();
    EXPECT_BYTES(ReadSettingsBytes(),
                 kBom + Bytes("[Config]\nRDO=RDO\nShowPaydays=1\nShowDebit=0\n\n" + kDefaultColors));
    ShowSettings();
    F()->swPaydays->SetIsChecked(false);
    F()->swDebitDays->SetIsChecked(true);
    Save();
    EXPECT_BYTES(ReadSettingsBytes(),
                 kBom + Bytes("[Config]\nRDO=RDO\nShowPaydays=0\nShowDebit=1\n\n" + kDefaultColors));
}

// ---------------------------------------------------------------- colours

TEST_F(SettingsTest, StoredColoursAreReadInEveryFormAndWrittenBackByName) {
    const struct {
        int slot;  // 0 APlt ... 4 BkGr
        const char* stored;
        plat::TAlphaColor value;
        const char* written;
    } cases[] = {
        {0, "magenta", 0xFFFF00FF, "Fuchsia"},
        {1, "grey", 0xFF808080, "Gray"},
        {1, "DarkSlateGrey", 0xFF2F4F4F, "Darkslategray"},
        {2, "clRed", 0xFFFF0000, "Red"},
        {3, "claRed", 0xFFFF0000, "Red"},
        {4, "RED", 0xFFFF0000, "Red"},
        {4, "cyan", 0xFF00FFFF, "Aqua"},
        {3, "#C0C0C0", 0x00C0C0C0, "#00C0C0C0"},
        {0, "#80FF0000", 0x80FF0000, "#80FF0000"},
        {1, "4278190335", 0xFF0000FF, "Blue"},
        {2, "$FF008000", 0xFF008000, "Green"},
        {2, "xff800080", 0xFF800080, "Purple"},
        {4, "-1", 0xFFFFFFFF, "White"},
        {0, "Null", 0x00000000, "Null"},
        {3, "  Navy", 0xFF000080, "Navy"},  // blanks after "=" are not part of the value
    };
    const char* keys[] = {"APlt", "BPlt", "XPlt", "LdTr", "BkGr"};
    const char* defaults[] = {"Red", "Blue", "Fuchsia", "Silver", "White"};
    StartForm();
    // Names match without regard to case and with 'cl' or 'cla' in front. '#' and '$' take hex
    // with the alpha byte first, and decimal numbers wrap to 32 bits, so '-1' gives 0xFFFFFFFF.
    // Save writes a known name for the value, or '#' with eight hex digits: '#C0C0C0' reads as
    // 0x00C0C0C0 and is written as '#00C0C0C0'.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(keys[c.slot]) + "=" + c.stored);
        // Builds a whole file in Save's layout with one slot's value swapped in, so the same
        // lambda gives both the stored file and the expected one.
        auto file = [&](const char* value) {
            std::string colors = "[Colors]\n";
            for (int i = 0; i < 5; ++i)
                colors += std::string(keys[i]) + "=" + (i == c.slot ? value : defaults[i]) + "\n";
            return kBom + Bytes("[Config]\nRDO=RDO\nShowPaydays=0\nShowDebit=0\n\n" + colors + "\n");
        };
        WriteSettings(file(c.stored));
        Restart();
        // Read after Restart, because the slots and buttons take their values from the start that
        // just ran.
        const plat::TAlphaColor slotValues[] = {APltColor, BPltColor, XPltColor, LdTrColor, BkGrColor};
        plat::TButton* const buttons[] = {F()->bAPlt, F()->bBPlt, F()->bXPlt, F()->bLdTr, F()->bBkGr};
        EXPECT_EQ(slotValues[c.slot], c.value);
        EXPECT_EQ(buttons[c.slot]->FontColor().value_or(0x12345678), c.value) << "the button shows its slot";
        Save();
        EXPECT_BYTES(ReadSettingsBytes(), file(c.written));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, ColourThatIsNoColourTextStopsTheStart) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"APlt=", "'' is not a valid integer value"},
        {"BPlt=Reddish", "'Reddish' is not a valid integer value"},
        {"BkGr=#GG0000", "'$GG0000' is not a valid integer value"},
        {"XPlt=   ", "'' is not a valid integer value"},
        {"LdTr=x", "'$' is not a valid integer value"},
    };
    // Each bad colour stops the start with EConvertError, and no window is made.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The file has no mark and no default colours, so comparing it afterwards shows that a
        // failed start writes nothing at all.
        const QByteArray file = Bytes("[Config]\nRDO=A1\n[Colors]\n"s + c.line + "\n");
        WriteSettings(file);
        const StartError e = StartFailing();
        EXPECT_TRUE(e.thrown);
        EXPECT_EQ(e.className, QStringLiteral("EConvertError"));
        EXPECT_EQ(e.message, QString::fromLatin1(c.message));
        EXPECT_EQ(MainForm, nullptr) << "no window";
        EXPECT_BYTES(ReadSettingsBytes(), file);
        // Called between the cases so that the next StartFailing begins from reset module state.
        ResetModuleState();
    }
    // The error is of the conversion class, as a handler of it would catch it.
    WriteSettings("[Colors]\nBPlt=Reddish\n");
    plat::Application().CreateForm(MainForm);
    // EXPECT_THROW with the class itself checks that the error can be caught as
    // plat::EConvertError, not only that its ClassName reads so.
    EXPECT_THROW(plat::Application().CreateRecordedForm(), plat::EConvertError);
    EXPECT_EQ(MainForm, nullptr);
}

TEST_F(SettingsTest, ProgramReportsAStartUpErrorWithTheSettingsPathAndEndsWithStatusOne) {
    const struct {
        QByteArray file;
        QString report;
    } cases[] = {
        {"[Colors]\nBPlt=Reddish\n",
         QStringLiteral("Pelorand: EConvertError: 'Reddish' is not a valid integer value\n")},
        {"[Config]\nAgency=Caf\xE9\n",
         QStringLiteral("Pelorand: EEncodingError: No mapping for the Unicode character exists in the target "
                        "multi-byte code page\n")},
        // Characters that would act on the terminal are shown escaped: a C0 control (ESC), a
        // C1 control (CSI, U+009B), a bidi override (U+202E) and a bidi isolate (U+2067).
        {"[Colors]\nBPlt=Red\x1B[31m\n",
         QStringLiteral("Pelorand: EConvertError: 'Red\\x1B[31m' is not a valid integer value\n")},
        {"[Colors]\nBPlt=Red\xC2\x9B" "31m\n",
         QStringLiteral("Pelorand: EConvertError: 'Red\\x9B31m' is not a valid integer value\n")},
        {"[Colors]\nBPlt=\xE2\x80\xAE" "deR\n",
         QStringLiteral("Pelorand: EConvertError: '\\u202EdeR' is not a valid integer value\n")},
        {"[Colors]\nBPlt=\xE2\x81\xA7" "Red\n",
         QStringLiteral("Pelorand: EConvertError: '\\u2067Red' is not a valid integer value\n")},
        // So are the other characters that would not show, or would reorder or break the
        // terminal's lines: format characters (marks, joiners, the byte order mark, the soft
        // hyphen, tags beyond the 16-bit range) and the line and paragraph separators.
        // Left-to-right mark U+200E, right-to-left mark U+200F, Arabic letter mark U+061C:
        {"[Colors]\nBPlt=Red\xE2\x80\x8E\xE2\x80\x8F\xD8\x9Cish\n",
         QStringLiteral("Pelorand: EConvertError: 'Red\\u200E\\u200F\\u061Cish' is not a valid integer value\n")},
        // line separator U+2028, paragraph separator U+2029:
        {"[Colors]\nBPlt=Re\xE2\x80\xA8" "d\xE2\x80\xA9ish\n",
         QStringLiteral("Pelorand: EConvertError: 'Re\\u2028d\\u2029ish' is not a valid integer value\n")},
        // zero width joiner U+200D, byte order mark U+FEFF, soft hyphen U+00AD:
        {"[Colors]\nBPlt=R\xE2\x80\x8D" "e\xEF\xBB\xBF" "d\xC2\xAD\n",
         QStringLiteral("Pelorand: EConvertError: 'R\\u200De\\uFEFFd\\xAD' is not a valid integer value\n")},
        // the language tag U+E0001 and the tag letter U+E0041:
        {"[Colors]\nBPlt=Red\xF3\xA0\x80\x81\xF3\xA0\x81\x81\n",
         QStringLiteral("Pelorand: EConvertError: 'Red\\U000E0001\\U000E0041' is not a valid integer value\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report.toStdString());
        WriteSettings(c.file);
        // Runs the built program as a separate process, so that its standard error and its exit
        // status can be checked.
        const ProgramRun run = RunProgram();
        if (!run.built) GTEST_SKIP() << "the program is not built beside the tests";
        ASSERT_TRUE(run.ended) << "the program ends by itself";
        EXPECT_TRUE(run.normalExit);
        // A start-up error ends the program normally with status 1, not through a signal.
        EXPECT_EQ(run.exitCode, 1);
        // The report is the last two lines on standard error (the platform may say more before).
        const QString& err = run.standardError;
        // The report ends with the exception's class and message, followed by a line naming the
        // settings path.
        EXPECT_TRUE(err.endsWith(c.report + QStringLiteral("Settings file: ") + SettingsPath() + QStringLiteral("\n")))
            << err.toStdString();
        // Reporting the error leaves the settings file exactly as it was written.
        EXPECT_BYTES(ReadSettingsBytes(), c.file);
    }
}

// An ordinary user who may not read the settings, under a locale whose codeset is
// not UTF-8: the report carries the system's reason in the locale's language, written in
// its codeset, as a terminal of that locale shows it.
TEST_F(SettingsTest, ProgramReportsTheSystemsReasonInTheLocalesEncoding) {
    if (!BuiltLocale::HasMessages("tr"))
        GTEST_SKIP() << "the C library's messages in Turkish are not installed (libc-l10n)";
    // The Turkish locale uses a single-byte codeset. localedef is asked to build it when the
    // system has none, and Usable is false when neither works.
    const BuiltLocale locale("tr_TR", "ISO-8859-9");
    if (!locale.Usable()) GTEST_SKIP() << "no locale " << locale.Name() << " and localedef cannot build one";
    // Kept from the ordinary user twice over: the home folder is closed to other users, and
    // the file to everyone but root.
    WriteSettings("[Config]\nRDO=A1\n");
    // Mode 0 takes every permission from the file. Root still reads it, which is why the child
    // later gives up root.
    ASSERT_EQ(::chmod(Enc(SettingsPath()).constData(), 0), 0);
    // 0700 closes the home folder to other users, so the ordinary user is kept out at the folder
    // as well as at the file.
    ASSERT_EQ(::chmod(Enc(HomeDir()).constData(), 0700), 0);
    // The lambda runs in the child before the program starts: it points the C library at the built
    // locale, sets LC_ALL, unsets LANGUAGE so that it cannot override LC_ALL for messages, and
    // drops to an ordinary user.
    const ProgramRun run = RunProgram([&locale] {
        if (!locale.LocPath().empty()) ::setenv("LOCPATH", locale.LocPath().c_str(), 1);
        ::setenv("LC_ALL", locale.Name(), 1);
        ::unsetenv("LANGUAGE");
        // 99 marks a child that could not change user; the check for exit status 1 then fails.
        if (!BecomeOrdinaryUser()) ::_exit(99);
    });
    if (!run.built) GTEST_SKIP() << "the program is not built beside the tests";
    ASSERT_TRUE(run.ended) << "the program ends by itself";
    EXPECT_EQ(run.exitCode, 1);
    // Compared as raw bytes in the locale's codeset, right after the closing quote of the path, so
    // a report in another codeset does not match.
    EXPECT_TRUE(run.standardErrorBytes.contains("Pelorand.ini\". Eri\xFEim engellendi\n"))
        << run.standardErrorBytes.toStdString();
}

// ---------------------------------------------------------------- what a rewritten file keeps

TEST_F(SettingsTest, RewrittenFileKeepsUnknownSectionsButNotCommentsEmptyOrEarlyLines) {
    WriteSettings(
        "early=line before any section\n"
        "; a comment at the top\n"
        "\n"
        "[Config]\n"
        "RDO=A4\n"
        "; a comment inside\n"
        "   \n"
        "[Station]\n"
        "Engine = 7\n"
        "\n"
        "\n"
        "[Colors]\n"
        "APlt=Green\n");
    StartForm();
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("A4"));
    EXPECT_EQ(APltColor, 0xFF008000u);
    // Lines before the first section, comments and blank lines are dropped, and 'Engine = 7' is
    // written as 'Engine=7'. The unknown [Station] section stays in its place, and each section
    // ends with one empty line.
    Save();
    // Keys missing from [Config] are added after the keys already there, and the missing colours
    // are added after APlt.
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Config]\n"
                                                   "RDO=A4\n"
                                                   "ShowPaydays=0\n"
                                                   "ShowDebit=0\n"
                                                   "\n"
                                                   "[Station]\n"
                                                   "Engine=7\n"
                                                   "\n"
                                                   "[Colors]\n"
                                                   "APlt=Green\n"
                                                   "BPlt=Blue\n"
                                                   "XPlt=Fuchsia\n"
                                                   "LdTr=Silver\n"
                                                   "BkGr=White\n"
                                                   "\n"));
}

TEST_F(SettingsTest, LowerCaseNamesAreFoundAndKeptInTheirPlace) {
    WriteSettings(
        "[config]\n"
        "rdo=a2\n"
        "agency=North Shore\n"
        "showdebit=1\n"
        "[colors]\n"
        "bkgr=navy\n"
        "aplt=lime\n");
    StartForm();
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("A2"));
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("North Shore"));
    EXPECT_TRUE(F()->swDebitDays->IsChecked());
    EXPECT_EQ(BkGrColor, 0xFF000080u);
    EXPECT_EQ(APltColor, 0xFF00FF00u);
    Save();
    // Keys and sections spelled in lower case keep their spelling and order, and only the values
    // Save writes change form: a2 becomes A2, navy becomes Navy. Keys that were not in the file
    // are added after them in their usual spelling.
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[config]\n"
                                                   "rdo=A2\n"
                                                   "agency=North Shore\n"
                                                   "showdebit=1\n"
                                                   "ShowPaydays=0\n"
                                                   "\n"
                                                   "[colors]\n"
                                                   "bkgr=Navy\n"
                                                   "aplt=Lime\n"
                                                   "BPlt=Blue\n"
                                                   "XPlt=Fuchsia\n"
                                                   "LdTr=Silver\n"
                                                   "\n"));
}

TEST_F(SettingsTest, TwoColorsSectionsAreReadAsOneAndWrittenAsOne) {
    WriteSettings(
        "[Colors]\n"
        "APlt=Green\n"
        "BPlt=Navy\n"
        "[Config]\n"
        "RDO=B1\n"
        "[COLORS]\n"
        "XPlt=Olive\n"
        "APlt=Teal\n");
    StartForm();
    EXPECT_EQ(APltColor, 0xFF008080u) << "the later line counts";
    EXPECT_EQ(BPltColor, 0xFF000080u);
    EXPECT_EQ(XPltColor, 0xFF808000u);
    Save();
    // The [COLORS] lines join the first [Colors] section and its second header disappears. Both
    // APlt lines stay, Teal stays the value of the later one, and the missing keys are appended
    // there.
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Colors]\n"
                                                   "APlt=Green\n"
                                                   "BPlt=Navy\n"
                                                   "XPlt=Olive\n"
                                                   "APlt=Teal\n"
                                                   "LdTr=Silver\n"
                                                   "BkGr=White\n"
                                                   "\n"
                                                   "[Config]\n"
                                                   "RDO=B1\n"
                                                   "ShowPaydays=0\n"
                                                   "ShowDebit=0\n"
                                                   "\n"));
}

TEST_F(SettingsTest, DuplicateKeyTheLaterCountsAndSaveChangesOnlyTheLater) {
    WriteSettings("[Config]\nRDO=A1\nShowDebit=1\nRDO=B2\n");
    StartForm();
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("B2"));
    ShowSettings();
    F()->cbPlt->SetItemIndex(F()->cbPlt->IndexOf(QStringLiteral("A5")));
    Save();
    // Both RDO lines stay. Save changes only the later one, which is the one start-up read.
    EXPECT_BYTES(ReadSettingsBytes(),
                 kBom + Bytes("[Config]\nRDO=A1\nShowDebit=1\nRDO=A5\nShowPaydays=0\n\n" + kDefaultColors));
}

TEST_F(SettingsTest, ChangesMadeByHandAfterStartAreKeptBySave) {
    WriteSettings("[Config]\nRDO=A1\n");
    StartForm();
    // The file is replaced after start with another RDO, a ShowPaydays key and a section the
    // window does not know.
    WriteSettings("[Config]\nRDO=B6\nShowPaydays=1\n[Notes]\nshift=night\n");
    ShowSettings();
    F()->swDebitDays->SetIsChecked(true);
    // Worked through: RDO goes back to A1 and ShowPaydays to 0 from the controls, even though the
    // file now holds B6 and 1, while [Notes] survives because it exists only in the file.
    Save();
    // The controls win for the keys Save writes; the rest is the file as it is now.
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Config]\nRDO=A1\nShowPaydays=0\nShowDebit=1\n\n"
                                                   "[Notes]\nshift=night\n\n" +
                                                   kDefaultColors));
}

// ---------------------------------------------------------------- encodings

TEST_F(SettingsTest, Utf16FilesAreWrittenBackInTheirOwnEncoding) {
    // Stored with CR LF line ends and a character beyond the 16-bit range, which UTF-16 holds as a
    // surrogate pair.
    const std::u16string stored =
        u"[Config]\r\nAgency=Brigada \u00D1and\u00FA \u20AC \U0001D11E\r\nRDO=a3\r\n[Colors]\r\nBkGr=ivory\r\n";
    // Save keeps UTF-16 but writes LF line ends, writes names in their listed spelling (a3 becomes
    // A3) and adds the missing keys.
    const std::u16string saved =
        u"[Config]\nAgency=Brigada \u00D1and\u00FA \u20AC \U0001D11E\nRDO=A3\nShowPaydays=0\nShowDebit=0\n\n"
        u"[Colors]\nBkGr=Ivory\nAPlt=Red\nBPlt=Blue\nXPlt=Fuchsia\nLdTr=Silver\n\n";
    const struct {
        const char* name;
        bool little;
        QByteArray bom;
    } cases[] = {{"little-endian", true, Bytes("\xFF\xFE")}, {"big-endian", false, Bytes("\xFE\xFF")}};
    StartForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Utf16 encodes in the byte order asked for, with the matching mark in front. Save must
        // put back that same mark and not the UTF-8 one.
        WriteSettings(c.bom + Utf16(stored, c.little));
        Restart();
        EXPECT_EQ(F()->edAgency->Text(),
                  QStringLiteral("Brigada \u00D1and\u00FA \u20AC ") + QString::fromUcs4(U"\U0001D11E"));
        EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("A3"));
        EXPECT_EQ(BkGrColor, 0xFFFFFFF0u);
        Save();
        EXPECT_BYTES(ReadSettingsBytes(), c.bom + Utf16(saved, c.little));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SettingsTest, Utf8FileWithoutMarkGainsOneAndLosesItsCarriageReturns) {
    // No mark, CR LF line ends and a lone CR between two lines. The lone CR still ends a line, so
    // ShowDebit=1 is read.
    WriteSettings("[Config]\r\nAgency=Caf\xC3\xA9 \xC3\x98st\r\nRDO=B7\r\rShowDebit=1\r\n");
    StartForm();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Caf\u00E9 \u00D8st"));
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("B7"));
    EXPECT_TRUE(F()->swDebitDays->IsChecked());
    Save();
    // Save adds the UTF-8 mark and writes LF line ends only.
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Config]\nAgency=Caf\xC3\xA9 \xC3\x98st\nRDO=B7\nShowDebit=1\n"
                                                   "ShowPaydays=0\n\n" +
                                                   kDefaultColors));
}

TEST_F(SettingsTest, InvalidUtf8StopsTheStartWithTheEncodingError) {
    const std::string cases[] = {
        "[Config]\nAgency=Caf\xE9\n",               // a Latin-1 byte
        "[Config]\nAgency=\xC3\x28\n",              // a lead byte without its follower
        "[Config]\nAgency=\xC0\xAF\n",              // an overlong form
        "[Config]\nAgency=\xED\xA0\x80\n",          // an encoded surrogate
        "[Config]\nAgency=end\xE2\x82",             // cut off at the end
        "[Config]\nRDO=A1\n; \xFF in a comment\n",  // also in a line that is skipped
    };
    // Every case fails the start with EEncodingError and leaves the file untouched, even when the
    // bad byte sits in a comment, so decoding covers the whole file, skipped lines included.
    for (const std::string& c : cases) {
        SCOPED_TRACE(Shown(Bytes(c)));
        WriteSettings(Bytes(c));
        const StartError e = StartFailing();
        EXPECT_TRUE(e.thrown);
        EXPECT_EQ(e.className, QStringLiteral("EEncodingError"));
        EXPECT_EQ(e.message,
                  QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page"));
        EXPECT_EQ(MainForm, nullptr);
        EXPECT_BYTES(ReadSettingsBytes(), Bytes(c));
        ResetModuleState();
    }
}

// ---------------------------------------------------------------- the folder

TEST_F(SettingsTest, FileNamedLikeTheFolderInDocumentsSendsTheSettingsToTheHomeFolder) {
    // A plain file stands where the program's folder would go in Documents.
    ASSERT_TRUE(QDir().mkpath(DocumentsDir()));
    WriteFile(DocumentsDir() + "/Pelorand", "not a folder");
    ASSERT_TRUE(QDir().mkpath(HomeDir() + "/Pelorand"));
    // The fallback folder in the home directory already holds a settings file.
    WriteFile(HomeDir() + "/Pelorand/Pelorand.ini", "[Config]\nRDO=A6\n");
    StartForm();
    // With the Documents place taken by a file, the settings path moves to the folder in the home
    // directory.
    EXPECT_EQ(IniFileName, HomeDir() + "/Pelorand/Pelorand.ini");
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("A6"));
    Save();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_BYTES(ReadFile(HomeDir() + "/Pelorand/Pelorand.ini"),
                 kBom + Bytes("[Config]\nRDO=A6\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    // The file in the way is never touched.
    EXPECT_BYTES(ReadFile(DocumentsDir() + "/Pelorand"), QByteArray("not a folder"));
}

TEST_F(SettingsTest, HomeFolderIsCreatedWhenTheDocumentsPlaceIsTaken) {
    ASSERT_TRUE(QDir().mkpath(DocumentsDir()));
    // Even an empty file blocks the Documents place. The home folder is then created, and nothing
    // is written to it until Save.
    WriteFile(DocumentsDir() + "/Pelorand", "");
    StartForm();
    EXPECT_TRUE(QFileInfo(HomeDir() + "/Pelorand").isDir());
    EXPECT_EQ(IniFileName, HomeDir() + "/Pelorand/Pelorand.ini");
    EXPECT_FALSE(QFileInfo::exists(IniFileName));
    Save();
    EXPECT_BYTES(ReadFile(HomeDir() + "/Pelorand/Pelorand.ini"), kDefaultFile);
}

TEST_F(SettingsTest, WhenNeitherFolderCanBeMadeTheHomeFolderItselfIsUsed) {
    ASSERT_TRUE(QDir().mkpath(DocumentsDir()));
    WriteFile(DocumentsDir() + "/Pelorand", "a file");
    WriteFile(HomeDir() + "/Pelorand", "another file");
    WriteFile(HomeDir() + "/Pelorand.ini", "[Config]\nRDO=b2\n");
    StartForm();
    // Both folder places are taken by files, so the settings file sits directly in the home
    // folder.
    EXPECT_EQ(IniFileName, HomeDir() + "/Pelorand.ini");
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("B2"));
    Save();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_BYTES(ReadFile(HomeDir() + "/Pelorand.ini"),
                 kBom + Bytes("[Config]\nRDO=B2\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    EXPECT_BYTES(ReadFile(DocumentsDir() + "/Pelorand"), QByteArray("a file"));
    EXPECT_BYTES(ReadFile(HomeDir() + "/Pelorand"), QByteArray("another file"));
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileReadsAsNoFileAndSaveFails) {
    // mkpath makes a folder at the settings file's own path.
    ASSERT_TRUE(QDir().mkpath(SettingsPath()));
    StartForm();
    // A folder there reads as no file: the defaults load and the start raises no error.
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(APltColor, 0xFFFF0000u);
    Save();
    // Save reports exactly one error, which begins with the create message and the path. The
    // folder stays and the page does not switch.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(SettingsPath())))
        << errors[0].toStdString();
    EXPECT_TRUE(QFileInfo(SettingsPath()).isDir());
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
}

TEST_F(SettingsTest, FileThatCannotBeOpenedStopsTheStartAndFailsSave) {
    // The user's own file of mode 000, which an ordinary user may not read (root reads any file).
    const OrdinaryUser user;
    const QByteArray path = Enc(SettingsPath());
    WriteSettings("[Config]\nRDO=A1\n");
    ASSERT_EQ(::chmod(path.constData(), 0), 0);
    ASSERT_TRUE(GiveTreeToChild(user, Enc(HomeDir())));
    // Everything inside runs as the ordinary user, for whom mode 0 really blocks reading.
    AsOrdinaryUser(user, [&] {
        const StartError e = StartFailing();
        EXPECT_TRUE(e.thrown);
        EXPECT_EQ(e.className, QStringLiteral("EFOpenError"));
        const QString prefix = QStringLiteral("Cannot open file \"%1\". ").arg(SettingsPath());
        EXPECT_TRUE(e.message.startsWith(prefix)) << e.message.toStdString();
        // The prefix is followed by the system's reason, so the message must be longer than the
        // prefix alone.
        EXPECT_GT(e.message.size(), prefix.size()) << "the system's reason follows";
        EXPECT_EQ(MainForm, nullptr);
        ResetModuleState();

        // Readable at start, unreadable at Save: Save stops and the file stays as it was.
        ASSERT_EQ(::chmod(path.constData(), 0600), 0);
        StartForm();
        ShowSettings();
        // The file is made unreadable only after start, so the failure happens inside Save.
        ASSERT_EQ(::chmod(path.constData(), 0), 0);
        // StateOf captures the file's state, so the check after the click shows that the failed
        // Save changed nothing.
        const std::string before = StateOf(SettingsPath());
        ClickAt(F()->bSave->Widget());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
        EXPECT_EQ(StateOf(SettingsPath()), before);
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
    });
}

TEST_F(SettingsTest, AgencyWithAnUnpairedSurrogateStillLeavesAFileTheNextStartReads) {
    StartForm();
    ShowSettings();
    // A high surrogate with no low surrogate after it, which on its own is not a complete
    // character.
    const QString typed = QStringLiteral("Unit ") + QChar(0xD83D) + QStringLiteral(" 4");
    F()->edAgency->SetText(typed);
    if (F()->edAgency->Text() != typed) GTEST_SKIP() << "the field does not keep an unpaired surrogate";
    Save();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Save writes the lone surrogate as the replacement character's UTF-8 bytes instead of
    // failing, so the next start can still decode the file.
    EXPECT_BYTES(ReadSettingsBytes(), kBom + Bytes("[Config]\nAgency=Unit \xEF\xBF\xBD 4\nRDO=RDO\nShowPaydays=0\n"
                                                   "ShowDebit=0\n\n" +
                                                   kDefaultColors));
    Restart();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Unit \uFFFD 4"));
}

// Sets the error the fsync wrapper reads and clears it on destruction. The destructor writes zero
// rather than the earlier value, so nested instances would end the failure early.
class FolderSyncFails {
public:
    explicit FolderSyncFails(int err) { gFolderSyncError = err; }
    ~FolderSyncFails() { gFolderSyncError = 0; }
};

// The new file has its name, then the folder's sync fails: the Save has succeeded, and the
// agency name follows what the file holds, so changing the agency back and saving again
// writes the first text again.
TEST_F(SettingsTest, SaveWhoseFolderSyncFailsAfterTheRenameHasSavedAndTheAgencyFollowsTheFile) {
    WriteSettings("[Config]\nAgency=Old Name\n");
    StartForm();
    // From here until the end of the test, every folder sync fails with EIO.
    const FolderSyncFails fails(EIO);
    ShowSettings();
    F()->edAgency->SetText(QStringLiteral("New Name"));
    ClickAt(F()->bSave->Widget());
    // The failure after the rename does not undo the Save, and no error is shown.
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(ReadSettingsBytes().contains("Agency=New Name\n"));
    EXPECT_EQ(AgencyName, QStringLiteral("New Name"));
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    // The title has no ' - ' part because the assignment is RDO.
    EXPECT_EQ(Title(), QStringLiteral("New Name"));

    ShowSettings();
    // AgencyName followed the file, so the old text now differs from the text last written and is
    // written again.
    F()->edAgency->SetText(QStringLiteral("Old Name"));
    ClickAt(F()->bSave->Widget());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(ReadSettingsBytes().contains("Agency=Old Name\n")) << Shown(ReadSettingsBytes());
    Restart();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Old Name"));
}

TEST_F(SettingsTest, FolderRemovedWhileRunningSaveFailsAndALaterSaveSucceeds) {
    StartForm();
    ShowSettings();
    F()->edAgency->SetText(QStringLiteral("Ridge Crew"));
    F()->cbPlt->SetItemIndex(3);  // A3
    // The program's folder is deleted after start, leaving Save nowhere to create its file.
    ASSERT_TRUE(QDir(DocumentsDir() + "/Pelorand").removeRecursively());

    ClickAt(F()->bSave->Widget());
    ASSERT_EQ(errors.size(), 1);
    const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(SettingsPath());
    EXPECT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
    EXPECT_GT(errors[0].size(), prefix.size()) << "the system's reason follows";
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
    EXPECT_EQ(Title(), QStringLiteral("Quillmoor Fire Dept")) << "nothing was refreshed";
    EXPECT_EQ(AgencyName, QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_FALSE(QFileInfo::exists(DocumentsDir() + "/Pelorand"));
    // The settings stay in the controls.
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Ridge Crew"));
    EXPECT_EQ(F()->cbPlt->ItemIndex(), 3);
    // The chosen path stays the same, and Save does not look for another folder.
    EXPECT_EQ(IniFileName, SettingsPath());

    ASSERT_TRUE(QDir().mkpath(DocumentsDir() + "/Pelorand"));
    ClickAt(F()->bSave->Widget());
    // errors still holds only the first failure, so the second Save added none.
    EXPECT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    EXPECT_BYTES(ReadSettingsBytes(),
                 kBom + Bytes("[Config]\nAgency=Ridge Crew\nRDO=A3\nShowPaydays=0\nShowDebit=0\n\n" + kDefaultColors));
    EXPECT_EQ(AgencyName, QStringLiteral("Ridge Crew"));
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_EQ(Title(), QStringLiteral("Ridge Crew - A3"));
}

TEST_F(SettingsTest, FailingSaveLeavesThePreviousFileByteForByte) {
    const QByteArray original = Bytes("; kept as it is\r\n[Config]\r\nAgency=Old Name\r\nRDO=B5\r\n");
    const QByteArray broken = Bytes("[Config]\nAgency=Caf\xE9\n");
    // A file of the largest size read: what Save adds (its byte-order mark, its keys, an
    // empty line after each section) would make a file that no start would read.
    QByteArray largest = original + "[Pad]\r\nText=";
    // Pads with 'x' so the file is exactly kMaxFileSize bytes; the 2 bytes left out are the
    // closing CR LF.
    largest += QByteArray(plat::TMemIniFile::kMaxFileSize - largest.size() - 2, 'x') + "\r\n";
    enum class How { BytesSpoiledByHand, WriteRefused, TooLarge };
    // Three ways for Save to fail after the same edit to the field: the file spoiled between start
    // and Save, a write cut short by the size limit, and a result over the size limit.
    for (How how : {How::BytesSpoiledByHand, How::WriteRefused, How::TooLarge}) {
        SCOPED_TRACE(how == How::WriteRefused ? "write refused"
                     : how == How::TooLarge   ? "text too large"
                                              : "bytes spoiled by hand");
        const QByteArray before = how == How::TooLarge ? largest : original;
        WriteSettings(before);
        // The first round has no window yet; later rounds restart so that the window reads the new
        // file.
        if (MainForm)
            Restart();
        else
            StartForm();
        ShowSettings();
        F()->edAgency->SetText(QStringLiteral("New Name"));
        // Cleared so that each round counts only its own failure.
        errors.clear();
        QByteArray expected = before;
        if (how == How::BytesSpoiledByHand) {
            // Invalid UTF-8 written after start makes Save's read of the file fail, so the
            // expected file is the spoiled one, not the original.
            WriteSettings(broken);
            expected = broken;
            ClickAt(F()->bSave->Widget());
        } else if (how == How::WriteRefused) {
            FileSizeLimit limit(40);  // smaller than the new file, larger than nothing
            ASSERT_TRUE(limit.Set());
            ClickAt(F()->bSave->Widget());
        } else {
            ClickAt(F()->bSave->Widget());
        }
        ASSERT_EQ(errors.size(), 1);
        if (how == How::BytesSpoiledByHand) {
            EXPECT_EQ(errors[0],
                      QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page"));
        } else if (how == How::WriteRefused) {
            EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(SettingsPath())))
                << errors[0].toStdString();
        } else {
            EXPECT_EQ(errors[0], QStringLiteral("Cannot create file \"%1\". File too large: a settings file may hold "
                                                "at most 16 MiB")
                                     .arg(SettingsPath()));
        }
        if (how == How::TooLarge) {
            // Compared raw, because escaping sixteen megabytes for a diff would flood the output.
            EXPECT_TRUE(ReadSettingsBytes() == expected) << "the file of 16 MiB changed";
        } else {
            EXPECT_BYTES(ReadSettingsBytes(), expected);
        }
        EXPECT_EQ(QDir(DocumentsDir() + "/Pelorand").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("Pelorand.ini")})
            << "no partial file is left";
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings);
        // A failed Save changes neither the agency held in memory nor the title.
        EXPECT_EQ(AgencyName, QStringLiteral("Old Name"));
        EXPECT_EQ(Title(), QStringLiteral("Old Name - B5"));
    }
}

TEST_F(SettingsTest, SaveWithNothingChangedRewritesTheFile) {
    const QByteArray handEdited = Bytes(
        "[Config]\r\nRDO=RDO\r\nShowPaydays=0\r\nShowDebit=0\r\n\r\n[Colors]\r\n"
        "APlt=Red\r\nBPlt=Blue\r\nXPlt=Fuchsia\r\nLdTr=Silver\r\nBkGr=White\r\n");
    WriteSettings(handEdited);
    StartForm();
    EXPECT_BYTES(ReadSettingsBytes(), handEdited) << "start-up writes nothing";
    ShowSettings();
    ClickAt(F()->sbBack2->Widget());
    EXPECT_BYTES(ReadSettingsBytes(), handEdited) << "Back writes nothing";
    Save();
    // Even with every value equal, the CR LF file is rewritten in Save's layout, with the mark and
    // LF line ends.
    EXPECT_BYTES(ReadSettingsBytes(), kDefaultFile);
    // And again, on a file that already is as Save writes it: it is written all the same.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile f(SettingsPath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Back-dates the file so that a rewrite shows as a newer modification time.
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(QFileInfo(SettingsPath()).lastModified().toUTC(), old);
    Save();
    EXPECT_BYTES(ReadSettingsBytes(), kDefaultFile);
    // The content is identical, but the newer time shows that Save wrote the file again.
    EXPECT_GT(QFileInfo(SettingsPath()).lastModified().toUTC(), old) << "the file was written anew";
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

}  // namespace
