// The user's folders: the documents folder and the home folder come from the same home,
// HOME when it is set, the account's home otherwise; the documents folder named in the
// user-dirs file counts only when it is a real place, and that file is read with care; no
// folder is made at the top of the file system or in the current folder; a home whose name
// is not UTF-8 is that very folder.
#include "platform/core/PathBytes.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"
#include "platform/core/SysUtils.h"
#include "tests/support/InChild.h"
#include "tests/support/PathThings.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace plat;

// Sets an environment variable (or unsets it, for nullopt) while it lives.
class Variable {
public:
    Variable(const char* name, const std::optional<QByteArray>& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    ~Variable() {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

struct HomeVariable : Variable {
    explicit HomeVariable(const std::optional<QByteArray>& value) : Variable("HOME", value) {}
};

// Runs in another current folder while it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const QByteArray& path) {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer)) saved_ = buffer;
        ok_ = ::chdir(path.constData()) == 0;
    }
    ~CurrentFolder() { (void)::chdir(saved_.constData()); }
    bool Ok() const { return ok_; }

private:
    QByteArray saved_;
    bool ok_ = false;
};

// A file's bytes written and read by the system's calls on the path's own bytes (QFile would
// take the path through UTF-8).
bool WriteBytes(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

QByteArray ReadBytes(const QByteArray& path) {
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "<cannot open>";
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// The names in a folder, as the system holds them.
QList<QByteArray> Entries(const QByteArray& folder) {
    QList<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names << e->d_name;
        ::closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

QString AccountHome() {
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? QString::fromLocal8Bit(pw->pw_dir) : QString();
}

TEST(Paths, WithHomeSetBothFoldersComeFromIt) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    HomeVariable h(home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());  // no user-dirs file there
    EXPECT_EQ(GetHomePath(), home.path());
    EXPECT_EQ(GetDocumentsPath(), home.path() + "/Documents");
    EXPECT_TRUE(QFileInfo(home.path() + "/Documents").isDir()) << "made when missing";
    qunsetenv("XDG_CONFIG_HOME");
}

// Without HOME, Qt's documents folder is "//Documents" (from the root); the program takes
// the account's home for both. The account's Documents folder is made when missing, and
// removed again by the test when it made it.
TEST(Paths, WithHomeUnsetOrEmptyBothFoldersComeFromTheAccountsHome) {
    const QString account = AccountHome();
    if (account.isEmpty() || account == QLatin1String("/") || !QFileInfo(account).isDir())
        GTEST_SKIP() << "the account has no home folder of its own";
    const QString documents = CombinePath(account, QStringLiteral("Documents"));
    const bool hadDocuments = QFileInfo::exists(documents);
    const bool hadRootDocuments = QFileInfo::exists(QStringLiteral("/Documents"));
    for (const std::optional<QByteArray>& value : {std::optional<QByteArray>(), std::optional<QByteArray>("")}) {
        SCOPED_TRACE(value ? "HOME empty" : "HOME unset");
        HomeVariable h(value);
        EXPECT_EQ(GetHomePath(), account);
        EXPECT_EQ(GetDocumentsPath(), documents);
        EXPECT_TRUE(QFileInfo(documents).isDir());
    }
    if (!hadDocuments) QDir().rmdir(documents);
    EXPECT_EQ(QFileInfo::exists(QStringLiteral("/Documents")), hadRootDocuments) << "nothing made at the root";
}

// What the user-dirs file may say. "~" stands for the home folder and "@" for a folder
// elsewhere; the file is read from the configuration folder, the program runs in an empty
// current folder, in which nothing may be made.
TEST(Paths, DocumentsFolderFromTheUserDirsFile) {
    enum Kind { NoFile, Text, Fifo };
    const struct {
        const char* name;
        Kind kind;
        QByteArray text;
        const char* documents;
    } cases[] = {
        {"no file", NoFile, "", "~/Documents"},
        {"below the home", Text, "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "~/Papers"},
        {"the home itself", Text, "XDG_DOCUMENTS_DIR=\"$HOME\"\n", "~"},
        {"absolute", Text, "XDG_DOCUMENTS_DIR=\"@/Docs\"\n", "@/Docs"},
        {"shell escapes undone", Text, "XDG_DOCUMENTS_DIR=\"$HOME/My\\ \\\"Own\\\" \\\\Docs\"\n", "~/My \"Own\" \\Docs"},
        {"comments, blanks, other folders; the last line counts", Text,
         "# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
         "\tXDG_DOCUMENTS_DIR = \"$HOME/First\"\nXDG_DOCUMENTS_DIR=\"$HOME/Last\"\n",
         "~/Last"},
        {"relative", Text, "XDG_DOCUMENTS_DIR=\"Docs\"\n", "~/Documents"},
        {"braced HOME", Text, "XDG_DOCUMENTS_DIR=\"${HOME}/Docs\"\n", "~/Documents"},
        {"empty", Text, "XDG_DOCUMENTS_DIR=\"\"\n", "~/Documents"},
        {"relative with ..", Text, "XDG_DOCUMENTS_DIR=\"Docs/../x\"\n", "~/Documents"},
        {"HOME run into a name", Text, "XDG_DOCUMENTS_DIR=\"$HOMEDocs\"\n", "~/Documents"},
        {"no closing quote", Text, "XDG_DOCUMENTS_DIR=\"$HOME/Open\n", "~/Documents"},
        {"a NUL inside", Text, QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/A\0B\"\n", sizeof "XDG_DOCUMENTS_DIR=\"$HOME/A\0B\"\n" - 1), "~/Documents"},
        {"larger than a user-dirs file can be", Text,
         "XDG_DOCUMENTS_DIR=\"$HOME/Big\"\n" + QByteArray(70000, '#') + "\n", "~/Documents"},
        {"a FIFO", Fifo, "", "~/Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home, elsewhere, current;
        ASSERT_TRUE(home.isValid() && elsewhere.isValid() && current.isValid());
        const QByteArray h = QFile::encodeName(home.path());
        HomeVariable hv(h);
        Variable config("XDG_CONFIG_HOME", h + "/.config");
        ASSERT_EQ(::mkdir((h + "/.config").constData(), 0755), 0);
        const QByteArray file = h + "/.config/user-dirs.dirs";
        QByteArray text = c.text;
        text.replace('@', QFile::encodeName(elsewhere.path()));
        if (c.kind == Text) {
            ASSERT_TRUE(WriteBytes(file, text));
        } else if (c.kind == Fifo) {
            ASSERT_EQ(::mkfifo(file.constData(), 0644), 0);
        }
        CurrentFolder cwd(QFile::encodeName(current.path()));
        ASSERT_TRUE(cwd.Ok());

        QString documents;
        {
            Watchdog w(std::string("the documents folder with ") + c.name);
            documents = GetDocumentsPath();
        }
        const QString expected = QString::fromUtf8(c.documents)
                                     .replace(u'@', elsewhere.path())
                                     .replace(u'~', home.path());
        EXPECT_EQ(documents, expected);
        EXPECT_TRUE(QFileInfo(expected).isDir()) << "made when missing";
        EXPECT_EQ(Entries(QFile::encodeName(current.path())), QList<QByteArray>()) << "made in the current folder";
    }
}

// XDG_CONFIG_HOME counts only when it is an absolute path; a relative one would depend on
// the folder the program was started in.
TEST(Paths, RelativeConfigFolderIsIgnored) {
    QTemporaryDir home, current;
    ASSERT_TRUE(home.isValid() && current.isValid());
    const QByteArray h = QFile::encodeName(home.path());
    const QByteArray c = QFile::encodeName(current.path());
    HomeVariable hv(h);
    Variable config("XDG_CONFIG_HOME", QByteArray("cfg"));
    ASSERT_EQ(::mkdir((h + "/.config").constData(), 0755), 0);
    ASSERT_TRUE(WriteBytes(h + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/FromHome\"\n"));
    ASSERT_EQ(::mkdir((c + "/cfg").constData(), 0755), 0);
    ASSERT_TRUE(WriteBytes(c + "/cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/FromCurrent\"\n"));
    CurrentFolder cwd(c);
    ASSERT_TRUE(cwd.Ok());
    EXPECT_EQ(GetDocumentsPath(), home.path() + "/FromHome");
}

// Path bytes carried in a text: valid UTF-8 decoded, every byte of an invalid sequence kept
// as itself, and shown as \xHH.
TEST(Paths, PathBytesSurviveTheTextAndShowReadably) {
    const struct {
        QByteArray bytes;
        const char* shown;  // UTF-8
    } cases[] = {
        {"/home/caf\xE9", "/home/caf\\xE9"},
        {"/home/caf\xC3\xA9", "/home/caf\xC3\xA9"},
        {"/x/\xF0\x9F\x9A\x92", "/x/\xF0\x9F\x9A\x92"},                  // four bytes: a pair in the text
        {"/x/\xC0\xAF", "/x/\\xC0\\xAF"},                                // an overlong slash
        {"/x/\xED\xB2\x80", "/x/\\xED\\xB2\\x80"},                       // an encoded surrogate
        {"/x/\xF4\x90\x80\x80", "/x/\\xF4\\x90\\x80\\x80"},              // past U+10FFFF
        {"/x/\xE2\x82", "/x/\\xE2\\x82"},                                // cut short
        {"/x/\xE9\xE9/y", "/x/\\xE9\\xE9/y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const QString path = PathFromBytes(c.bytes);
        EXPECT_EQ(PathToBytes(path), c.bytes);
        EXPECT_EQ(PathDisplay(path), QString::fromUtf8(c.shown));
        EXPECT_EQ(PathToBytes(CombinePath(path, QStringLiteral("Pelorand"))), c.bytes + "/Pelorand");
    }
}

// A home folder named in Latin-1 ("caf" and the byte E9): the settings are read from it
// and written into it, and no folder of another name (the UTF-8 replacement character's
// bytes) is made beside it. As root, who could make that other folder, and as an ordinary
// user, who could not and found nothing to read or write.
TEST(Paths, HomeWhoseNameIsNotUtf8IsThatFolder) {
    for (const RunAs as : {RunAs::TestUser, RunAs::OrdinaryUser}) {
        SCOPED_TRACE(as == RunAs::TestUser ? "as the test's user" : "as an ordinary user");
        QTemporaryDir base;
        ASSERT_TRUE(base.isValid());
        const QByteArray b = QFile::encodeName(base.path());
        const RemovedTree removed(b);
        ASSERT_EQ(::chmod(b.constData(), 0755), 0);  // open to the ordinary user, who may not write in it
        const QByteArray home = b + "/caf\xE9";
        const QByteArray file = home + "/Documents/Pelorand/Pelorand.ini";
        for (const QByteArray& p : {home, home + "/Documents", home + "/Documents/Pelorand"})
            ASSERT_EQ(::mkdir(p.constData(), 0755), 0);
        ASSERT_TRUE(WriteBytes(file, "[Config]\nAgency=North Shore\n"));
        if (::geteuid() == 0) {
            for (const QByteArray& p : {home, home + "/Documents", home + "/Documents/Pelorand", file})
                ASSERT_EQ(::chown(p.constData(), kOrdinaryUser, kOrdinaryGroup), 0);
        }
        const std::string failures = RunInChild(as, [&]() -> std::string {
            std::string f;
            ::setenv("HOME", home.constData(), 1);
            ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
            if (PathToBytes(GetHomePath()) != home) f += "the home folder is another; ";
            const QString documents = GetDocumentsPath();
            if (PathToBytes(documents) != home + "/Documents") f += "the documents folder is another; ";
            const QString folder = CombinePath(documents, QStringLiteral("Pelorand"));
            if (!DirectoryExists(folder) || !ForceDirectories(folder)) f += "the settings folder is not found; ";
            try {
                TMemIniFile ini(CombinePath(folder, QStringLiteral("Pelorand.ini")));
                if (ini.ReadString("Config", "Agency", "-") != "North Shore") f += "the settings were not read; ";
                ini.WriteString("Config", "RDO", "A3");
                ini.Release();
            } catch (const plat::Exception& e) {
                f += e.Message().toStdString();
            }
            return f;
        });
        EXPECT_EQ(failures, "");
        EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBF[Config]\nAgency=North Shore\nRDO=A3\n\n");
        EXPECT_EQ(Entries(b), QList<QByteArray>{"caf\xE9"}) << "a folder was made beside the home";
    }
}

TEST(Paths, ForceDirectoriesMakesEveryMissingParentButNothingAtTheTop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString nested = dir.path() + "/a/b/c";
    EXPECT_TRUE(ForceDirectories(nested));
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(ForceDirectories(nested)) << "an existing folder";

    // A home such as /nonexistent, or the root itself as the home: the folders below it
    // would start with a new folder at the top of the file system. None is made, whoever runs.
    const QString top = QStringLiteral("/pelorand-test-%1").arg(QRandomGenerator::global()->generate(), 0, 36);
    ASSERT_FALSE(QFileInfo::exists(top));
    for (const QString& path : {top, top + "/Documents", top + "/Documents/Pelorand"}) {
        EXPECT_FALSE(ForceDirectories(path)) << path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(top)) << path.toStdString();
    }
    // A file where a folder should be.
    QFile file(dir.path() + "/plain");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(ForceDirectories(dir.path() + "/plain"));
    EXPECT_FALSE(ForceDirectories(dir.path() + "/plain/below"));
    EXPECT_FALSE(ForceDirectories(QString()));
}

// The folder that a file is made in, and that ForceDirectories climbs through: "/" at the
// top (where the climb ends), "." for a bare name.
TEST(Paths, FolderOfIsWhatComesBeforeTheLastSlash) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {{"/", "/"},       {"/a", "/"},     {"/a/b", "/a"},  {"/a/b/c.ini", "/a/b"},
                 {"a", "."},       {"a/b", "a"},    {"a/b/", "a/b"}, {"./a", "."},
                 {"caf\xE9/x", "caf\xE9"}};
    for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), QByteArray(c.folder)) << c.path;
}

TEST(Paths, CombinePathJoinsWithOneSlash) {
    const struct {
        const char* first;
        const char* second;
        const char* joined;
    } cases[] = {{"/home/u", "Pelorand", "/home/u/Pelorand"},
                 {"/home/u/", "Pelorand", "/home/u/Pelorand"},
                 {"/", "Pelorand.ini", "/Pelorand.ini"},
                 {"", "Pelorand.ini", "Pelorand.ini"}};
    for (const auto& c : cases)
        EXPECT_EQ(CombinePath(QString::fromLatin1(c.first), QString::fromLatin1(c.second)), QString::fromLatin1(c.joined));
}

}  // namespace
