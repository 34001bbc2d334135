// The user's folders: the documents folder and the home folder come from the same home,
// HOME when it is set, the account's home otherwise; no folder is made at the top of the
// file system.
#include "platform/core/Paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

using namespace plat;

// Sets HOME (or unsets it, for nullopt) while it lives.
class HomeVariable {
public:
    explicit HomeVariable(const std::optional<QByteArray>& value) : had_(qEnvironmentVariableIsSet("HOME")) {
        saved_ = qgetenv("HOME");
        if (value)
            qputenv("HOME", *value);
        else
            qunsetenv("HOME");
    }
    ~HomeVariable() {
        if (had_)
            qputenv("HOME", saved_);
        else
            qunsetenv("HOME");
    }

private:
    bool had_;
    QByteArray saved_;
};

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
