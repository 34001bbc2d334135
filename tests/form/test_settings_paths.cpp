// Odd things at the settings path, each tried at start and at Save: the start never hangs
// and ends with the open error (or goes on with the defaults where nothing can be read),
// and Save shows the error in the dialog, stays on the Settings page and leaves the thing
// exactly as it was (or, through a link to nothing, makes the link's target).
#include "support/FormFixture.h"

#include "platform/core/IniFile.h"
#include "platform/core/PathBytes.h"
#include "tests/support/InChild.h"
#include "tests/support/PathThings.h"
#include "tests/support/Watchdog.h"
#include "platform/ui/Form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace {

enum class AtStart { OpenError, Defaults };
enum class AtSave { OpenError, CreateError, CreatesLinkTarget };

struct OddThing {
    const char* name;
    bool needsRoot;
    AtStart atStart;
    AtSave atSave;
    const char* reason;  // the reason after "Cannot open file "<path>". " ("" for the others)
};

const OddThing kOddThings[] = {
    {"fifo", false, AtStart::OpenError, AtSave::OpenError, "Not a regular file"},
    {"link to a fifo", false, AtStart::OpenError, AtSave::OpenError, "Not a regular file"},
    {"link to a device node made here", true, AtStart::OpenError, AtSave::OpenError, "Not a regular file"},
    {"link to /dev/zero", false, AtStart::OpenError, AtSave::OpenError, "Not a regular file"},
    {"socket", false, AtStart::OpenError, AtSave::OpenError, "Not a regular file"},
    {"file over 16 MiB", false, AtStart::OpenError, AtSave::OpenError,
     "File too large: a settings file may hold at most 16 MiB"},
    {"folder", false, AtStart::Defaults, AtSave::CreateError, ""},
    {"dangling link", false, AtStart::Defaults, AtSave::CreatesLinkTarget, ""},
};

void PrintTo(const OddThing& c, std::ostream* os) { *os << c.name; }

class OddThingAtTheSettingsPath : public FormTest, public ::testing::WithParamInterface<OddThing> {
protected:
    void SetUp() override {
        FormTest::SetUp();
        if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
        ASSERT_TRUE(QDir().mkpath(DocumentsDir() + "/Pelorand"));
    }
    QString Folder() const { return DocumentsDir() + "/Pelorand"; }
    QString LinkTarget() const { return Folder() + "/kept/Pelorand.ini"; }

    // Puts the thing at the settings path.
    void MakeTheThing() {
        const QString p = SettingsPath();
        const QString name = QString::fromLatin1(GetParam().name);
        bool ok = false;
        if (name == "fifo") {
            ok = ::mkfifo(Enc(p).constData(), 0644) == 0;
        } else if (name == "link to a fifo") {
            ok = ::mkfifo(Enc(Folder() + "/fifo").constData(), 0644) == 0 && QFile::link(Folder() + "/fifo", p);
        } else if (name == "link to a device node made here") {
            // The numbers of /dev/null: a node that stands in for it.
            ok = ::mknod(Enc(Folder() + "/null").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                 QFile::link(Folder() + "/null", p);
        } else if (name == "link to /dev/zero") {
            ok = QFile::link(QStringLiteral("/dev/zero"), p);
        } else if (name == "socket") {
            socket_ = std::make_unique<BoundSocket>(p);
            ok = socket_->Ok();
        } else if (name == "file over 16 MiB") {
            ok = MakeSparseFile(p, plat::TMemIniFile::kMaxFileSize + 1);
        } else if (name == "folder") {
            ok = QDir().mkdir(p);
        } else if (name == "dangling link") {
            ok = QDir().mkdir(Folder() + "/kept") && QFile::link(LinkTarget(), p);
        }
        ASSERT_TRUE(ok) << "could not make a " << GetParam().name << ": " << std::strerror(errno);
    }

    QString OpenError() const {
        return QStringLiteral("Cannot open file \"%1\". %2").arg(SettingsPath(), QString::fromLatin1(GetParam().reason));
    }

    std::unique_ptr<BoundSocket> socket_;
};

TEST_P(OddThingAtTheSettingsPath, AtStart) {
    const OddThing& c = GetParam();
    MakeTheThing();
    const std::string before = StateOf(SettingsPath());
    if (c.atStart == AtStart::Defaults) {
        {
            Watchdog w(std::string("the start with a ") + c.name);
            StartForm();
        }
        EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
        EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("RDO"));
        EXPECT_EQ(APltColor, 0xFFFF0000u);
        EXPECT_EQ(StateOf(SettingsPath()), before);
        return;
    }
    // The real program: it must end by itself with the report and status 1.
    const ProgramRun run = RunProgram();
    if (!run.built) GTEST_SKIP() << "the program is not built beside the tests";
    // A watchdog, not a speed goal: a start that blocks on the path fails here.
    ASSERT_TRUE(run.ended) << "the start hung on a " << c.name;
    EXPECT_TRUE(run.normalExit);
    EXPECT_EQ(run.exitCode, 1);
    const QString& err = run.standardError;
    EXPECT_TRUE(err.endsWith(QStringLiteral("Pelorand: EFOpenError: ") + OpenError() + QStringLiteral("\nSettings file: ") +
                             SettingsPath() + QStringLiteral("\n")))
        << err.toStdString();
    EXPECT_EQ(StateOf(SettingsPath()), before);
}

TEST_P(OddThingAtTheSettingsPath, AtSave) {
    const OddThing& c = GetParam();
    StartForm();  // nothing at the path yet
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    F()->edAgency->SetText(QStringLiteral("Harbor Rescue"));
    Drain();
    MakeTheThing();
    const std::string before = StateOf(SettingsPath());
    {
        Watchdog w(std::string("Save with a ") + c.name);
        ClickAt(F()->bSave->Widget());
    }
    if (c.atSave == AtSave::CreatesLinkTarget) {
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(QFileInfo(SettingsPath()).isSymLink());
        QFile f(LinkTarget());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("Agency=Harbor Rescue\n"));
        EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
        EXPECT_EQ(AgencyName, QStringLiteral("Harbor Rescue"));
        return;
    }
    ASSERT_EQ(errors.size(), 1);
    if (c.atSave == AtSave::OpenError) {
        EXPECT_EQ(errors[0], OpenError());
    } else {
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Cannot create file \"%1\". ").arg(SettingsPath())))
            << errors[0].toStdString();
    }
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings) << "the Settings page stays";
    EXPECT_EQ(AgencyName, QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(StateOf(SettingsPath()), before) << "Save changed what is at the path";
    for (const QString& name : QDir(Folder()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(u'.')) << "a temporary file was left: " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, OddThingAtTheSettingsPath, ::testing::ValuesIn(kOddThings),
                         [](const ::testing::TestParamInfo<OddThing>& i) {
                             std::string n;
                             for (const char* p = i.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// ---------------------------------------------------------------- the agency and the file's mode

// An agency typed with line breaks and a lone surrogate: the file holds spaces and U+FFFD,
// and the agency name that the next Save compares the field with is that text too, as
// after the next start. So a field that holds the text of the file writes no agency.
TEST_F(FormTest, AgencyNameAfterSaveIsTheTextTheFileHolds) {
    const QString written = QStringLiteral("Harbor  Rescue \uFFFD");
    StartForm();
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    F()->edAgency->SetText(QStringLiteral("Harbor\r\nRescue\n") + QChar(0xD800));
    Drain();
    ClickAt(F()->bSave->Widget());
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(ReadSettingsBytes().contains("Agency=Harbor  Rescue \xEF\xBF\xBD\n"));
    EXPECT_EQ(AgencyName, written);

    // The field now holds the file's text; the agency line was changed by hand meanwhile.
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    F()->edAgency->SetText(written);
    Drain();
    QByteArray handEdited = ReadSettingsBytes().replace("Agency=Harbor  Rescue \xEF\xBF\xBD", "Agency=By Hand");
    WriteSettings(handEdited);
    ClickAt(F()->bSave->Widget());
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(ReadSettingsBytes().contains("Agency=By Hand\n")) << "the agency was written again";

    plat::Application().Terminate();
    ResetModuleState();
    WriteSettings(handEdited.replace("Agency=By Hand", "Agency=Harbor  Rescue \xEF\xBF\xBD"));
    StartForm();
    EXPECT_EQ(AgencyName, written);
}

TEST_F(FormTest, SaveKeepsTheFilesPermissionBits) {
    WriteSettings("[Config]\nRDO=A2\n");
    ASSERT_EQ(::chmod(Enc(SettingsPath()).constData(), ::geteuid() == 0 ? 0400 : 0640), 0);
    const mode_t mode = ::geteuid() == 0 ? 0400 : 0640;
    StartForm();
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    Drain();
    ClickAt(F()->bSave->Widget());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(Enc(SettingsPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_TRUE(ReadSettingsBytes().contains("RDO=A2\nShowPaydays=0\n"));
}

// ---------------------------------------------------------------- a file-size limit

// Whether SIGXFSZ has its default action (a write past the limit would end the program).
bool FileSizeSignalAtItsDefault() {
    struct sigaction now {};
    return ::sigaction(SIGXFSZ, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_DFL;
}

// A file-size limit (`ulimit -f`, prlimit --fsize) below the size of the new file: Save fails
// as any failed write does, with the system's reason in the dialog, instead of the program
// ending of SIGXFSZ. The Settings page stays with the changes in it, the old file is whole and
// no temporary file is left; once the limit is raised, Save writes the file. In a child, as the
// limit and the signal's disposition belong to the whole process; the child starts with the
// signal's default action (ending the program), as the program has it, and a Save, failed or
// done, leaves it so (the programs that the About page starts inherit it).
TEST_F(FormTest, SaveUnderAFileSizeLimitFailsAndTheProgramGoesOn) {
    constexpr rlim_t kLimit = 1024;
    const QByteArray old = "[Config]\nAgency=Old Name\nRDO=B5\n[Notes]\nText=" + QByteArray(2000, 'n') + "\n";
    ASSERT_GT(old.size(), qsizetype(kLimit));
    WriteSettings(old);
    StartForm();
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    F()->edAgency->SetText(QStringLiteral("Harbor Rescue"));
    Drain();
    const QString title = F()->lblToolbar1->Text();
    const QString folder = DocumentsDir() + QStringLiteral("/Pelorand");
    const auto folderEntries = [&] {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };

    AsTestUser(
        [&] {
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit saved {};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
            ASSERT_GT(saved.rlim_max, kLimit);
            struct rlimit low = saved;
            low.rlim_cur = kLimit;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
            ClickAt(F()->bSave->Widget());
            // Raised at once: the test's own output may go to a file.
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);

            EXPECT_EQ(errors, QStringList{QStringLiteral("Cannot create file \"%1\". File too large").arg(SettingsPath())});
            EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings) << "the Settings page stays";
            EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Harbor Rescue")) << "the change is kept";
            EXPECT_EQ(AgencyName, QStringLiteral("Old Name"));
            EXPECT_EQ(F()->lblToolbar1->Text(), title);
            EXPECT_TRUE(ReadSettingsBytes() == old) << "the old file changed";
            EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Pelorand.ini")}) << "a temporary file was left";
            EXPECT_TRUE(FileSizeSignalAtItsDefault()) << "the failed Save changed the disposition of SIGXFSZ";

            // The limit raised, the same Save writes the file.
            errors.clear();
            ClickAt(F()->bSave->Widget());
            EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
            EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
            EXPECT_EQ(AgencyName, QStringLiteral("Harbor Rescue"));
            const QByteArray saved2 = ReadSettingsBytes();
            EXPECT_TRUE(saved2.contains("Agency=Harbor Rescue\n")) << saved2.toStdString();
            EXPECT_TRUE(saved2.contains("[Notes]\nText=" + QByteArray(2000, 'n') + "\n"));
            EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Pelorand.ini")});
            EXPECT_TRUE(FileSizeSignalAtItsDefault()) << "the Save changed the disposition of SIGXFSZ";
        },
        60);
}

// ---------------------------------------------------------------- the home folder's name and length

// The names in a folder as the system holds them.
std::vector<QByteArray> Entries(const QByteArray& folder) {
    std::vector<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// A home folder named in Latin-1 ("caf" and the byte E9): its settings are read and Save
// writes into it; no folder of another name is made beside it, and the report of a failed
// start shows the name readably.
TEST_F(FormTest, HomeWhoseNameIsNotUtf8IsTheHomeUsed) {
    const QByteArray base = Enc(HomeDir());
    const RemovedTree removed(base + "/caf\xE9");
    const QByteArray home = base + "/caf\xE9";
    const QByteArray folder = home + "/Documents/Pelorand";
    const QByteArray file = folder + "/Pelorand.ini";
    for (const QByteArray& p : {home, home + "/Documents", folder}) ASSERT_EQ(::mkdir(p.constData(), 0755), 0);
    const auto write = [&](const QByteArray& bytes) {
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())), bytes.size());
        ::close(fd);
    };
    const auto read = [&] {
        QByteArray bytes(4096, '\0');
        const int fd = ::open(file.constData(), O_RDONLY);
        const ssize_t n = fd < 0 ? 0 : ::read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
        if (fd >= 0) ::close(fd);
        bytes.truncate(std::max<ssize_t>(n, 0));
        return bytes;
    };
    write("[Config]\nAgency=North Shore\nRDO=A2\n");
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");

    StartForm();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("North Shore"));
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("A2"));
    EXPECT_EQ(plat::PathToBytes(IniFileName), file);
    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    SelectAssignment(QStringLiteral("B5"));
    Drain();
    ClickAt(F()->bSave->Widget());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(read().contains("\nRDO=B5\n")) << read().toStdString();
    EXPECT_EQ(Entries(base), std::vector<QByteArray>{"caf\xE9"}) << "a folder was made beside the home";

    write("[Colors]\nBPlt=Reddish\n");
    const ProgramRun run = RunProgram([&home] {
        ::setenv("HOME", home.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    });
    if (!run.built) GTEST_SKIP() << "the program is not built beside the tests";
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardError.endsWith(QStringLiteral("Pelorand: EConvertError: 'Reddish' is not a valid integer value\n"
                                                          "Settings file: %1/caf\\xE9/Documents/Pelorand/Pelorand.ini\n")
                                               .arg(HomeDir())))
        << run.standardError.toStdString();
    EXPECT_EQ(Entries(base), std::vector<QByteArray>{"caf\xE9"});
}

// A home path so long (about 4,070 bytes) that the settings file's path passes the system's
// limit on a path (PATH_MAX, 4,096 bytes with its end) while its folders stay within it:
// no settings file can be there, so the start goes on with the defaults, and Save shows
// the system's error and stays on the Settings page.
TEST_F(FormTest, HomeSoLongThatNoSettingsFileFitsStartsWithTheDefaults) {
    QByteArray home = Enc(HomeDir());
    while (home.size() < 3800) home += '/' + QByteArray(200, 'h');
    home += '/' + QByteArray(4070 - home.size() - 1, 'h');
    ASSERT_EQ(home.size(), 4070);
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(home)));
    // The fonts are set up first, with the ordinary home: the font library looks for its
    // cache under HOME and loses memory on a path this long, which the sanitizer suite's
    // leak check would report against this test.
    (void)QFontDatabase::families();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    const QString path = QString::fromUtf8(home) + QStringLiteral("/Documents/Pelorand/Pelorand.ini");
    ASSERT_GE(path.size(), PATH_MAX);

    StartForm();
    ASSERT_NE(F(), nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(F()->cbPlt->Selected().value_or("<none>"), QStringLiteral("RDO"));
    EXPECT_EQ(IniFileName, path);
    EXPECT_TRUE(QFileInfo(QString::fromUtf8(home) + "/Documents/Pelorand").isDir());

    F()->tabCtrl->SetActiveTab(F()->tabSettings);
    F()->edAgency->SetText(QStringLiteral("Harbor Rescue"));
    Drain();
    ClickAt(F()->bSave->Widget());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("Cannot create file \"%1\". File name too long").arg(path));
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabSettings) << "the Settings page stays";
    EXPECT_EQ(AgencyName, QStringLiteral("Quillmoor Fire Dept"));
}

}  // namespace
