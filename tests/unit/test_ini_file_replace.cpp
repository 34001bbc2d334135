// How the settings object replaces its file: the file keeps its permission bits and its
// owner, a new file gets the usual mode, and the data and then the folder are synced, so
// that a write reported as done survives a power cut.
#include "tests/support/TestBytes.h"
#include "tests/support/InChild.h"
#include "platform/core/IniFile.h"
#include "platform/core/RegularFile.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Every fsync of this program passes here first: what was synced, and what the settings
// file held at that moment. It can also fail the folder's sync, and act at the sync of a
// file's data (the Save is then part-way, its temporary file written and locked).
namespace {
struct SyncSeen {
    bool folder;
    std::string path;         // what the descriptor names
    QByteArray targetAtSync;  // the settings file's bytes when the sync was made
};
std::vector<SyncSeen> gSyncs;
QString gWatched;
int gFolderSyncError = 0;               // when set, a folder's sync fails with it
std::function<void()> gAtNextDataSync;  // run (once) at the next sync of a file's data
}  // namespace

extern "C" int fsync(int fd) {
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (!gWatched.isEmpty()) {
        char link[4096] = {};
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
        QFile f(gWatched);
        const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
        gSyncs.push_back({folder, n > 0 ? std::string(link, n) : "?", now});
    }
    if (folder && gFolderSyncError != 0) {
        errno = gFolderSyncError;
        return -1;
    }
    if (!folder && gAtNextDataSync) std::exchange(gAtNextDataSync, nullptr)();
    return real(fd);
}

// Every write of this program passes here too: while watched, the writes to a replace's
// temporary file are counted, and it can act just before the first of them (the replace has
// then made its checks and starts to write).
namespace {
bool gWatchTempWrites = false;
int gTempWrites = 0;
std::function<void()> gAtFirstTempWrite;  // run (once) before that write
}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    using Fn = ssize_t (*)(int, const void*, size_t);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "write"));
    if (gWatchTempWrites) {
        char link[4096] = {};
        const std::string proc = "/proc/self/fd/" + std::to_string(fd);
        if (::readlink(proc.c_str(), link, sizeof link - 1) > 0 && std::strstr(link, "/.Pelorand.ini.tmp.")) {
            ++gTempWrites;
            if (gAtFirstTempWrite) std::exchange(gAtFirstTempWrite, nullptr)();
        }
    }
    return real(fd, data, size);
}

namespace {

using plat::TMemIniFile;

mode_t ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// An ACL as the system keeps it in an extended attribute: a header (version 2), then for
// each entry its tag, its permissions and its id, in the order of tag and id.
struct AclEntry {
    quint16 tag;  // 0x01 the owner, 0x02 a user, 0x04 the group, 0x08 a group, 0x10 the mask, 0x20 others
    quint16 perm;
    quint32 id = 0xFFFFFFFF;  // of a user or a group entry
};
QByteArray Acl(std::initializer_list<AclEntry> entries) {
    QByteArray out;
    const auto put = [&out](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return out;
}
constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr char kDefaultAcl[] = "system.posix_acl_default";

// The access ACL of a file; "<none>" when it has none.
QByteArray AccessAclOf(const QString& path) {
    char buf[1024];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), kAccessAcl, buf, sizeof buf);
    return n < 0 ? QByteArray(errno == ENODATA ? "<none>" : std::strerror(errno)) : QByteArray(buf, n);
}

class IniReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Pelorand.ini"));
    }
    void TearDown() override {
        gWatched.clear();
        gFolderSyncError = 0;
        gAtNextDataSync = nullptr;
        gWatchTempWrites = false;
        gTempWrites = 0;
        gAtFirstTempWrite = nullptr;
    }
    // A fresh file of the mode (one made read-only before is not written through).
    void WriteOld(mode_t mode) {
        QFile::remove(path_);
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
    // What is in the folder besides the settings file (a temporary file left behind).
    QStringList Others() const {
        QStringList names = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("Pelorand.ini"));
        return names;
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
    // The user's own file, in the user's own folder, made read-only.
    const OrdinaryUser user;
    WriteOld(0400);
    ASSERT_TRUE(GiveToChild(user, QFile::encodeName(dir_.path())));
    ASSERT_TRUE(GiveToChild(user, QFile::encodeName(path_)));
    AsOrdinaryUser(user, [&] {
        TMemIniFile ini(path_);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("B3"));
        EXPECT_THROW(ini.Release(), plat::EFCreateError);
    });
    EXPECT_EQ(ModeOf(path_), 0400u);
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kOld);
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

// Once the new file has its name, the Save has succeeded, whatever the folder's sync then
// gives: a disk that fails it, or a folder that its user may write to but not read.
TEST_F(IniReplaceTest, SaveHasSucceededOnceTheFileIsRenamedThoughTheFolderCannotBeSynced) {
    enum class How { SyncFails, FolderCannotBeOpened };
    for (How how : {How::SyncFails, How::FolderCannotBeOpened}) {
        SCOPED_TRACE(how == How::SyncFails ? "the folder's sync fails" : "a folder of mode 0333");
        WriteOld(0644);
        if (how == How::SyncFails) {
            gFolderSyncError = EIO;
            EXPECT_NO_THROW(Save());
            gFolderSyncError = 0;
        } else {
            const OrdinaryUser user;
            const QByteArray folder = QFile::encodeName(dir_.path());
            ASSERT_TRUE(GiveTreeToChild(user, folder));
            ASSERT_EQ(::chmod(folder.constData(), 0333), 0);
            AsOrdinaryUser(user, [&] { EXPECT_NO_THROW(Save()); });
            ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
        }
        EXPECT_EQ(ReadBytes(path_), kNew);
        EXPECT_EQ(Others(), QStringList());
    }
}

// A folder whose default ACL grants user 5000 reading and writing: the saved file grants
// what the old one did, its own ACL or none, not what a new file in the folder would get.
TEST_F(IniReplaceTest, SavedFileKeepsTheOldFilesAccessAclOrItsLackOfOne) {
    const QByteArray folder = QFile::encodeName(dir_.path());
    const QByteArray byDefault = Acl({{0x01, 7}, {0x02, 6, 5000}, {0x04, 5}, {0x10, 7}, {0x20, 0}});
    if (::setxattr(folder.constData(), kDefaultAcl, byDefault.constData(), byDefault.size(), 0) != 0) {
        if (errno == ENOTSUP) GTEST_SKIP() << "the file system of the temporary folder keeps no ACLs";
        FAIL() << std::strerror(errno);
    }
    struct Case {
        const char* name;
        QByteArray acl;  // set on the old file; empty: none
    };
    const Case cases[] = {
        {"old file without an ACL", {}},
        {"old file with an ACL of its own", Acl({{0x01, 6}, {0x02, 4, 5001}, {0x04, 4}, {0x10, 4}, {0x20, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOld(0640);  // made in the folder: it takes the default ACL
        const QByteArray p = QFile::encodeName(path_);
        if (c.acl.isEmpty()) {
            ASSERT_EQ(::removexattr(p.constData(), kAccessAcl), 0) << std::strerror(errno);
        } else {
            ASSERT_EQ(::setxattr(p.constData(), kAccessAcl, c.acl.constData(), c.acl.size(), 0), 0) << std::strerror(errno);
        }
        const QByteArray before = AccessAclOf(path_);
        ASSERT_EQ(before == "<none>", c.acl.isEmpty());
        Save();
        EXPECT_EQ(ReadBytes(path_), kNew);
        EXPECT_EQ(AccessAclOf(path_), before);
        EXPECT_EQ(ModeOf(path_), 0640u);
    }
}

// An ordinary user saves a file of another owner: the owner cannot be kept; the group is
// kept where the user is in it, and else the file's group gets nothing (with an ACL too).
TEST_F(IniReplaceTest, WhereTheOwnerCannotBeKeptTheGroupIsKeptOrGetsNothing) {
    if (!RunningAsRoot()) GTEST_SKIP() << "giving a file to another owner needs root";
    struct Case {
        const char* name;
        std::vector<gid_t> groups;  // of the user 4242, besides its own 4242
        mode_t mode;
        QByteArray acl;  // of the old file; empty: none
        gid_t gid;       // the saved file's group
        mode_t after;
    };
    const Case cases[] = {
        {"user in the file's group", {6000}, 0660, {}, 6000, 0660},
        {"user not in the file's group", {}, 0666, {}, 4242, 0606},
        {"user not in the file's group, which an ACL widens", {}, 0666,
         Acl({{0x01, 6}, {0x04, 6}, {0x08, 6, 6001}, {0x10, 6}, {0x20, 6}}), 4242, 0606},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOld(c.mode);
        const QByteArray p = QFile::encodeName(path_);
        if (!c.acl.isEmpty() && ::setxattr(p.constData(), kAccessAcl, c.acl.constData(), c.acl.size(), 0) != 0) {
            ASSERT_EQ(errno, ENOTSUP) << std::strerror(errno);
            continue;  // no ACLs on this file system
        }
        ASSERT_EQ(::chown(p.constData(), 5000, 6000), 0);
        ASSERT_EQ(::chown(QFile::encodeName(dir_.path()).constData(), 4242, 4242), 0);  // the user may write the folder
        AsOrdinaryUser({4242, 4242, c.groups}, [&] { EXPECT_NO_THROW(Save()); });
        struct stat st {};
        ASSERT_EQ(::stat(p.constData(), &st), 0);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_EQ(ReadBytes(path_), kNew);
    }
}

// Saves killed at random moments: the file is always whole, each leaves at most its one
// temporary file, and the next Save removes it.
TEST_F(IniReplaceTest, SavesKilledPartWayLeaveAtMostTheirTemporaryFileWhichTheNextSaveRemoves) {
    const QString agency(200000, u'x');  // a file large enough that a kill often falls in its writing
    const auto save = [&] {
        TMemIniFile ini(path_);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"), agency);
        ini.Release();
    };
    save();
    const QByteArray whole = ReadBytes(path_);
    std::mt19937 random(20260115);
    std::uniform_int_distribution<int> microseconds(0, 2000);
    for (int kill = 0; kill < 300; ++kill) {
        int started[2];
        ASSERT_EQ(::pipe(started), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(started[0]);
            try {
                save();
                (void)!::write(started[1], "s", 1);  // Saving from now on, one Save after another
                for (;;) save();
            } catch (...) {
            }
            ::_exit(1);  // a Save failed
        }
        ::close(started[1]);
        pollfd ready{started[0], POLLIN, 0};
        const int r = ::poll(&ready, 1, 60000);  // a watchdog against a child that hangs
        ::close(started[0]);
        if (r > 0) ::usleep(static_cast<useconds_t>(microseconds(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "a Save failed in the child";
        ASSERT_EQ(ReadBytes(path_), whole) << "after kill " << kill;
        ASSERT_LE(Others().size(), 1) << "after kill " << kill << ": " << Others().join(' ').toStdString();
    }
    save();
    EXPECT_EQ(Others(), QStringList());
    EXPECT_EQ(ReadBytes(path_), whole);
}

// A Save that starts while another is part-way (at the sync of its data) removes the
// temporary file of a killed Save, but not that of the one still running, which then ends well.
TEST_F(IniReplaceTest, SaveRemovesTheTemporaryFileOfAKilledSaveButNotThatOfOneStillRunning) {
    WriteOld(0644);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        gAtNextDataSync = [] { ::raise(SIGKILL); };
        Save();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList killed = Others();
    ASSERT_EQ(killed.size(), 1) << "the killed Save left its temporary file";

    QStringList whileRunning;
    gAtNextDataSync = [&] {
        TMemIniFile ini(path_);
        ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("B4"));
        EXPECT_NO_THROW(ini.Release());
        whileRunning = Others();
    };
    EXPECT_NO_THROW(Save());
    ASSERT_EQ(whileRunning.size(), 1) << whileRunning.join(' ').toStdString();
    EXPECT_NE(whileRunning[0], killed[0]) << "the killed Save's file stayed";
    EXPECT_EQ(ReadBytes(path_), kNew) << "the Save that was running ended well";
    EXPECT_EQ(Others(), QStringList());
}

// A file-size limit (RLIMIT_FSIZE) and the writer itself: a new file that just fits is
// written; one that does not fit fails with EFBIG, rather than the program ending of
// SIGXFSZ, whether the limit cuts its write short or lets no byte through, and the old file
// stays whole with no temporary file left. Each row runs in a child that starts with the
// signal's default action, as the program has it, or with a handler of the program's own,
// which the writer keeps and which hears of the write past the limit.
int gFileSizeSignals = 0;
void CountFileSizeSignal(int) { ++gFileSizeSignals; }

TEST_F(IniReplaceTest, UnderAFileSizeLimitAFileThatDoesNotFitFailsWithEfbig) {
    enum class Limit { FileSize, OneByteLess, Nothing };
    const struct {
        const char* name;
        Limit limit;
        bool ownHandler;  // the program has a handler of its own for SIGXFSZ
    } cases[] = {
        {"the new file just fits", Limit::FileSize, false},
        {"one byte less: a short write, then EFBIG; the program's own handler", Limit::OneByteLess, true},
        {"no byte fits", Limit::Nothing, false},
    };
    const QByteArray bytes = "[Config]\nAgency=" + QByteArray(4000, 'a') + "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOld(0644);
        const rlim_t limit = c.limit == Limit::FileSize      ? rlim_t(bytes.size())
                             : c.limit == Limit::OneByteLess ? rlim_t(bytes.size() - 1)
                                                             : 0;
        const bool fits = c.limit == Limit::FileSize;
        AsTestUser(
            [&] {
                const sighandler_t handler = c.ownHandler ? CountFileSizeSignal : SIG_DFL;
                std::signal(SIGXFSZ, handler);
                struct rlimit saved {};
                ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
                ASSERT_GT(saved.rlim_max, rlim_t(bytes.size()));
                struct rlimit low = saved;
                low.rlim_cur = limit;
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &low), 0);
                const plat::RegularFileReplace r = plat::ReplaceRegularFile(path_, bytes);
                ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);  // before anything is printed

                EXPECT_EQ(r.status, fits ? plat::RegularFileReplace::Done : plat::RegularFileReplace::Failed);
                EXPECT_EQ(r.error, fits ? 0 : EFBIG) << std::strerror(r.error);
                EXPECT_EQ(ReadBytes(path_), fits ? bytes : kOld);
                EXPECT_EQ(Others(), QStringList()) << "a temporary file was left";
                if (c.ownHandler) {
                    struct sigaction now {};
                    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &now), 0);
                    EXPECT_EQ(now.sa_handler, handler) << "the program's handler was replaced";
                    EXPECT_GT(gFileSizeSignals, 0) << "the program's handler was not run";
                }
            },
            60);
    }
}

// The signal state of this process as a replace could touch it, a line each: every signal's
// disposition (handler, flags and mask), the calling thread's signal mask and the signals
// pending for it.
std::vector<std::string> SignalState() {
    const auto members = [](const sigset_t& set) {
        std::string text;
        for (int sig = 1; sig < NSIG; ++sig)
            if (sigismember(&set, sig) == 1) text += ' ' + std::to_string(sig);
        return text;
    };
    std::vector<std::string> lines;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        std::ostringstream line;
        line << "signal " << sig << " (" << ::strsignal(sig) << "): ";
        if (::sigaction(sig, nullptr, &now) != 0) {
            line << "no disposition to read: " << std::strerror(errno);
        } else {
            line << "handler " << reinterpret_cast<void*>(now.sa_handler) << ", flags " << std::hex << now.sa_flags
                 << std::dec << ", mask" << members(now.sa_mask);
        }
        lines.push_back(line.str());
    }
    sigset_t set;
    lines.push_back(::pthread_sigmask(SIG_BLOCK, nullptr, &set) == 0 ? "thread's mask:" + members(set) : "no mask");
    lines.push_back(::sigpending(&set) == 0 ? "pending:" + members(set) : "no pending set");
    return lines;
}

// The lines of two signal states that differ, as "was ... / now ..."; empty when none does.
std::string SignalStateChanges(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::string changes;
    for (size_t i = 0; i < std::max(before.size(), after.size()); ++i) {
        const std::string was = i < before.size() ? before[i] : "(none)";
        const std::string now = i < after.size() ? after[i] : "(none)";
        if (was != now) changes += "was " + was + "\n now " + now + "\n";
    }
    return changes;
}

// A replace leaves the signal state of the process as it found it: the dispositions of all
// signals, the thread's mask and what is pending, whether the replace succeeds or fails under
// a file-size limit; the programs this one starts inherit that state. The limit may be below
// the new file's size from the start, or be lowered (as `prlimit --pid` does from outside)
// once the replace has begun to write, so that the write itself meets it: a short write and
// then EFBIG, or EFBIG at once. The program's SIGXFSZ may be at its default action (which
// would end it), held blocked, ignored, or handled by a handler of its own, which then hears
// of the write past the limit; without such a handler, a new file that the limit cannot hold
// is refused before a byte of it is written. Each row runs in a child, as the state belongs
// to the process.
TEST_F(IniReplaceTest, AReplaceLeavesTheSignalStateAsItFoundIt) {
    enum class Limit { None, BelowTheSize, LoweredAtTheWrite, LoweredToNothingAtTheWrite };
    enum class Program { Default, Blocked, Ignored, OwnHandler };
    const struct {
        const char* name;
        Limit limit;
    } limits[] = {
        {"no limit", Limit::None},
        {"a limit below the new file's size", Limit::BelowTheSize},
        {"the limit lowered to 100 bytes at the first write", Limit::LoweredAtTheWrite},
        {"the limit lowered to nothing at the first write", Limit::LoweredToNothingAtTheWrite},
    };
    const struct {
        const char* name;
        Program program;
    } programs[] = {
        {"SIGXFSZ at its default action", Program::Default},
        {"SIGXFSZ blocked in the thread", Program::Blocked},
        {"SIGXFSZ ignored", Program::Ignored},
        {"a handler of the program's own", Program::OwnHandler},
    };
    const QByteArray bytes = "[Config]\nAgency=" + QByteArray(4000, 'a') + "\n";
    for (const auto& l : limits) {
        for (const auto& p : programs) {
            SCOPED_TRACE(std::string(l.name) + ", " + p.name);
            WriteOld(0644);
            const bool fits = l.limit == Limit::None;
            AsTestUser(
                [&] {
                    gFileSizeSignals = 0;
                    if (p.program == Program::Blocked) {
                        sigset_t set;
                        sigemptyset(&set);
                        sigaddset(&set, SIGXFSZ);
                        sigaddset(&set, SIGUSR1);
                        ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &set, nullptr), 0);
                    }
                    std::signal(SIGXFSZ, p.program == Program::Ignored      ? SIG_IGN
                                         : p.program == Program::OwnHandler ? CountFileSizeSignal
                                                                            : SIG_DFL);
                    struct rlimit saved {};
                    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
                    ASSERT_GT(saved.rlim_max, rlim_t(bytes.size()));
                    const auto lowerTo = [&](rlim_t size) {
                        struct rlimit low = saved;
                        low.rlim_cur = size;
                        return ::prlimit(::getpid(), RLIMIT_FSIZE, &low, nullptr) == 0;
                    };
                    bool lowered = false;
                    if (l.limit == Limit::BelowTheSize) lowered = lowerTo(rlim_t(bytes.size() - 1));
                    if (l.limit == Limit::LoweredAtTheWrite) gAtFirstTempWrite = [&] { lowered = lowerTo(100); };
                    if (l.limit == Limit::LoweredToNothingAtTheWrite) gAtFirstTempWrite = [&] { lowered = lowerTo(0); };
                    gWatchTempWrites = true;
                    const std::vector<std::string> before = SignalState();

                    const plat::RegularFileReplace r = plat::ReplaceRegularFile(path_, bytes);
                    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);  // before anything is printed

                    EXPECT_EQ(SignalStateChanges(before, SignalState()), "");
                    EXPECT_EQ(lowered, !fits) << "the limit was not set";
                    EXPECT_EQ(r.status, fits ? plat::RegularFileReplace::Done : plat::RegularFileReplace::Failed);
                    EXPECT_EQ(r.error, fits ? 0 : EFBIG) << std::strerror(r.error);
                    EXPECT_EQ(ReadBytes(path_), fits ? bytes : kOld);
                    EXPECT_EQ(Others(), QStringList()) << "a temporary file was left";
                    if (p.program == Program::OwnHandler) {
                        if (fits) EXPECT_EQ(gFileSizeSignals, 0);
                        else EXPECT_GT(gFileSizeSignals, 0) << "the program's handler was not run";
                    } else if (l.limit == Limit::BelowTheSize) {
                        EXPECT_EQ(gTempWrites, 0) << "a file that the limit cannot hold was written";
                    }
                    EXPECT_TRUE(fits || l.limit == Limit::BelowTheSize || gTempWrites > 0) << "no write met the limit";
                },
                60);
        }
    }
}

}  // namespace
