// How the settings object replaces its file: the file keeps its permission bits and its
// owner, a new file gets the usual mode, and the data and then the folder are synced, so
// that a write reported as done survives a power cut.
#include "tests/support/TestBytes.h"
#include "platform/core/IniFile.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// Every fsync of this program passes here first: what was synced, and what the settings
// file held at that moment.
namespace {
struct SyncSeen {
    bool folder;
    std::string path;         // what the descriptor names
    QByteArray targetAtSync;  // the settings file's bytes when the sync was made
};
std::vector<SyncSeen> gSyncs;
QString gWatched;
}  // namespace

extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    if (!gWatched.isEmpty()) {
        struct stat st {};
        char link[4096] = {};
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
        QFile f(gWatched);
        const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        gSyncs.push_back({::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode), n > 0 ? std::string(link, n) : "?", now});
    }
    return real(fd);
}

namespace {

using plat::TMemIniFile;

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class IniReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Pelorand.ini"));
    }
    void TearDown() override { gWatched.clear(); }
    void WriteOld(mode_t mode) {
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(kOld), kOld.size());
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), mode), 0);
    }
    void Save() {
        TMemIniFile ini(path_);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("B3"));
        ini.Release();
    }
    const QByteArray kOld = Bytes("[Config]\nRDO=A1\n");
    const QByteArray kNew = Bytes("\xEF\xBB\xBF[Config]\nRDO=B3\n\n");
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(IniReplaceTest, ReplacedFileKeepsItsPermissionBits) {
    // 0400 is read-only: only root may replace it, and then it stays read-only.
    const mode_t modes[] = {0400, 0600, 0640, 0604, 0664, 0644, 0660, 0755, 02750, 0444};
    for (mode_t mode : modes) {
        SCOPED_TRACE(std::to_string(mode));
        WriteOld(mode);
        if ((mode & 0200) == 0 && ::geteuid() != 0) continue;  // a read-only file refuses others
        Save();
        EXPECT_EQ(ModeOf(path_), mode);
        QFile f(path_);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kNew);
    }
}

TEST_F(IniReplaceTest, ReadOnlyFileIsRefusedToAUserWhoMayNotWriteIt) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    WriteOld(0400);
    TMemIniFile ini(path_);
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("B3"));
    EXPECT_THROW(ini.Release(), plat::EFCreateError);
    EXPECT_EQ(ModeOf(path_), 0400u);
}

TEST_F(IniReplaceTest, NewFileGetsTheUsualModeLessTheUmask) {
    for (mode_t mask : {022, 077, 002}) {
        SCOPED_TRACE(std::to_string(mask));
        QFile::remove(path_);
        const mode_t old = ::umask(mask);
        Save();
        ::umask(old);
        EXPECT_EQ(ModeOf(path_), 0666 & ~mask);
    }
}

TEST_F(IniReplaceTest, ReplacedFileKeepsItsOwnerWhenRootSaves) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
    WriteOld(0640);
    ASSERT_EQ(::chown(QFile::encodeName(path_).constData(), 4321, 4322), 0);
    Save();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniReplaceTest, DataIsSyncedBeforeTheRenameAndTheFolderAfterIt) {
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "replacing a file" : "making a new file");
        QFile::remove(path_);
        if (existing) WriteOld(0644);
        gSyncs.clear();
        gWatched = path_;
        Save();
        gWatched.clear();
        const QByteArray before = existing ? kOld : QByteArray("<none>");
        ASSERT_EQ(gSyncs.size(), 2u);
        // First the new data, under its temporary name, while the old file is still in place.
        EXPECT_FALSE(gSyncs[0].folder);
        EXPECT_NE(gSyncs[0].path, QFile::encodeName(path_).toStdString());
        EXPECT_EQ(gSyncs[0].targetAtSync, before);
        // Then the folder, once the new file has its name.
        EXPECT_TRUE(gSyncs[1].folder);
        EXPECT_EQ(gSyncs[1].path, QFile::encodeName(dir_.path()).toStdString());
        EXPECT_EQ(gSyncs[1].targetAtSync, kNew);
    }
}

TEST_F(IniReplaceTest, ThroughALinkTheLinkedFileIsReplacedAndItsFolderSynced) {
    const QString elsewhere = dir_.filePath(QStringLiteral("synced"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    const QString real = elsewhere + QStringLiteral("/Pelorand.ini");
    ASSERT_TRUE(QFile::link(real, path_));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    gSyncs.clear();
    gWatched = real;
    Save();
    gWatched.clear();
    EXPECT_EQ(QFileInfo(path_).symLinkTarget(), real);
    EXPECT_EQ(ModeOf(real), 0600u);
    ASSERT_EQ(gSyncs.size(), 2u);
    EXPECT_TRUE(gSyncs[1].folder);
    EXPECT_EQ(gSyncs[1].path, QFile::encodeName(elsewhere).toStdString());
    EXPECT_EQ(gSyncs[1].targetAtSync, kNew);
}

}  // namespace
