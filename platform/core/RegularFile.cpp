#include "platform/core/RegularFile.h"

#include "platform/core/PathBytes.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace plat {

namespace {

// A file descriptor that is closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now and tells whether the close succeeded.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Nothing (or nothing that is a file) there, as an open or a stat says it; a path too long
// for the system names nothing that could exist.
bool Missing(int err) { return err == ENOENT || err == ENOTDIR || err == ELOOP || err == ENAMETOOLONG; }

// Reads the whole of an open regular file, at most limit bytes; a longer one gives
// TooLarge. Reads on even when the size the file showed was wrong (a file that grew, a
// file of the kernel that shows 0).
RegularFileRead ReadAtMost(int fd, qint64 sizeShown, qint64 limit) {
    RegularFileRead r;
    QByteArray& bytes = r.bytes;
    qsizetype used = 0;
    bytes.resize(static_cast<qsizetype>(std::min(std::max<qint64>(sizeShown, 0), limit) + 1));
    for (;;) {
        if (used == bytes.size()) {
            if (used > limit) break;
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(qint64(used) * 2, limit + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            return RegularFileRead{RegularFileRead::Failed, {}, errno};
        }
        if (n == 0) break;
        used += n;
    }
    if (used > limit) return RegularFileRead{RegularFileRead::TooLarge, {}, 0};
    bytes.truncate(used);
    r.status = RegularFileRead::Read;
    return r;
}

// As many links as the system follows when it opens a path (Linux's limit); one more
// is ELOOP, as for an open.
constexpr int kMaxLinks = 40;

// The path that a write goes to: through a link, or a chain of links, the place it leads
// to, whether or not something is there. False with err set when it cannot be followed.
bool FollowLinks(QByteArray& path, int& err) {
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT) return true;  // nothing there: the file is made at this path
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        if (links == kMaxLinks) break;
        QByteArray target(std::max<qsizetype>(static_cast<qsizetype>(st.st_size), 255) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n >= target.size()) continue;  // the link changed while read: look again
        target.truncate(n);
        path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
    }
    err = ELOOP;
    return false;
}

RegularFileReplace Failure(int err) { return RegularFileReplace{RegularFileReplace::Failed, err}; }

// A write past the process's file-size limit (RLIMIT_FSIZE: `ulimit -f`, prlimit --fsize)
// fails with EFBIG and raises SIGXFSZ at the writing thread, whose default action ends the
// program: a Save would take the unsaved changes with it and leave its temporary file. The
// writer keeps the program's signal state as it is (dispositions and mask belong to the
// program, and the programs it starts inherit them, so ignoring the signal for good would
// not do):
// - A new file larger than the limit is refused with EFBIG before a byte is written; the
//   temporary file is written from its start, so this check alone knows whether it fits.
// - The limit can still be lowered from outside meanwhile (prlimit --pid). So the writes are
//   made with SIGXFSZ blocked in this thread alone (the process's other threads and its
//   dispositions are untouched), and when one fails with EFBIG the signal it raised, pending
//   for this thread, is taken before the thread's mask is put back. One already pending
//   before, the program's own (it keeps the signal blocked), is left alone.
// - A handler of the program's own is the program's choice: with one, the writer checks
//   nothing and blocks nothing, the handler hears of a write past the limit as of any write
//   of the program, and the write fails with EFBIG all the same.
class FileSizeSignalHeld {
public:
    FileSizeSignalHeld() {
        struct sigaction now {};
        const bool toHandler = ::sigaction(SIGXFSZ, nullptr, &now) == 0 &&
                               ((now.sa_flags & SA_SIGINFO) || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN));
        if (toHandler) return;
        const sigset_t xfsz = FileSizeSignal();
        held_ = ::pthread_sigmask(SIG_BLOCK, &xfsz, &mask_) == 0;
        sigset_t pending;
        pendingBefore_ = held_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ) == 1;
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;
    ~FileSizeSignalHeld() {
        if (held_) (void)::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    // Whether bytes written from the start of a file stay within the limit; with a handler
    // of the program's own, the write finds out.
    bool Fits(qsizetype size) const {
        struct rlimit limit {};
        return !held_ || ::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
               static_cast<rlim_t>(size) <= limit.rlim_cur;
    }
    // After a write failed with EFBIG: takes the signal it raised, if it did (EFBIG for a
    // file past the file system's own limit comes without one).
    void TakeSignal() const {
        if (!held_ || pendingBefore_) return;
        const sigset_t xfsz = FileSizeSignal();
        const struct timespec now {};
        while (::sigtimedwait(&xfsz, nullptr, &now) < 0 && errno == EINTR) {
        }
    }

private:
    static sigset_t FileSizeSignal() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGXFSZ);
        return set;
    }
    bool held_ = false;  // SIGXFSZ blocked here; mask_ is the thread's mask before
    bool pendingBefore_ = false;
    sigset_t mask_ {};
};

// A replace writes the new file under a temporary name beside the old one: "." (hidden),
// the file's name (its start, where the whole would not fit the file system's name limit),
// kTempTag and kTempRandom characters of [0-9a-z]. The writing Save holds an exclusive
// flock on it until the rename, so a temporary file that can be locked is one left by a
// Save that ended without finishing, and the next Save removes it.
constexpr char kTempTag[] = ".tmp.";
constexpr qsizetype kTempTagSize = sizeof kTempTag - 1;
constexpr qsizetype kTempRandom = 8;

// The longest name the folder's file system takes.
qsizetype NameMax(const QByteArray& folder) {
    const long max = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return max > 0 ? max : NAME_MAX;
}

// The temporary names of a file are this prefix and kTempRandom characters.
QByteArray TempPrefix(const QByteArray& base, qsizetype nameMax) {
    qsizetype keep = std::clamp<qsizetype>(nameMax - 1 - kTempTagSize - kTempRandom, 0, base.size());
    // Cut at the start of a UTF-8 character, not inside one.
    while (keep > 0 && keep < base.size() && (static_cast<uchar>(base[keep]) & 0xC0) == 0x80) --keep;
    return '.' + base.left(keep) + kTempTag;
}

QByteArray TempName(const QByteArray& prefix) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QByteArray name = prefix;
    quint64 r = QRandomGenerator::system()->generate64();  // differs in a forked process too
    for (qsizetype i = 0; i < kTempRandom; ++i, r /= 36) name += kDigits[r % 36];
    return name;
}

bool IsTempName(const char* name, const QByteArray& prefix) {
    const QByteArrayView n(name);
    if (n.size() != prefix.size() + kTempRandom || !n.startsWith(prefix)) return false;
    for (const char c : n.sliced(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// Locks a temporary file just made; false when a Save that clears leftovers took it for
// one meanwhile (it holds the lock, or has removed the name). Where the file system has no
// locks, no Save can lock a leftover either, and none is removed.
bool HoldAsOwn(int fd, const QByteArray& temp) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(temp.constData(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// Removes the temporary files of the file that Saves ended without finishing left in the
// folder: regular files under such a name whose lock can be taken, and that still carry
// the name once locked. Nothing is removed where the folder cannot be listed.
void RemoveLeftovers(const QByteArray& folder, const QByteArray& prefix) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempName(entry->d_name, prefix)) continue;
        const QByteArray temp = folder + '/' + entry->d_name;
        struct stat named {};
        if (::lstat(temp.constData(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
        // Its mode may be the replaced file's, which need not allow reading.
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        int fd = ::open(temp.constData(), O_RDONLY | flags);
        if (fd < 0 && errno == EACCES) fd = ::open(temp.constData(), O_WRONLY | flags);
        const Descriptor file(fd);
        if (file.Get() < 0 || ::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // a Save still writes it
        struct stat held {};
        if (::fstat(file.Get(), &held) != 0 || !S_ISREG(held.st_mode) || ::lstat(temp.constData(), &named) != 0 ||
            held.st_dev != named.st_dev || held.st_ino != named.st_ino)
            continue;
        ::unlink(temp.constData());
    }
    ::closedir(dir);
}

// The access ACL of a file: its extended attribute, copied as the bytes it is.
constexpr char kAccessAcl[] = "system.posix_acl_access";

// Reads the access ACL of the file at the path: 0 with acl empty when it has none (or its
// file system keeps none), else an errno when it cannot be read.
int ReadAccessAcl(const QByteArray& path, QByteArray& acl) {
    for (;;) {
        acl.clear();
        const ssize_t size = ::lgetxattr(path.constData(), kAccessAcl, nullptr, 0);
        if (size < 0) return errno == ENODATA || errno == ENOTSUP ? 0 : errno;
        acl.resize(size);
        const ssize_t n = ::lgetxattr(path.constData(), kAccessAcl, acl.data(), static_cast<size_t>(acl.size()));
        if (n >= 0) {
            acl.truncate(n);
            return 0;
        }
        if (errno != ERANGE) return errno;  // ERANGE: it grew meanwhile; look again
    }
}

}  // namespace

RegularFileRead ReadRegularFile(const QString& fileName, qint64 maxSize) {
    if (fileName.isEmpty()) return {};
    const QByteArray path = PathToBytes(fileName);

    // A first look, so that a device or a FIFO at the path is not even opened (opening a
    // device runs its driver). What the opened descriptor shows is what decides.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (Missing(errno)) return {};
        return RegularFileRead{RegularFileRead::Failed, {}, errno};
    }
    if (S_ISDIR(st.st_mode)) return {};
    if (!S_ISREG(st.st_mode)) return RegularFileRead{RegularFileRead::NotRegular, {}, 0};

    // Without O_NONBLOCK, a FIFO put in place since the look above would block the open.
    Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        if (Missing(errno)) return {};                                              // removed meanwhile
        if (errno == ENXIO) return RegularFileRead{RegularFileRead::NotRegular, {}, 0};  // a socket
        return RegularFileRead{RegularFileRead::Failed, {}, errno};
    }
    if (::fstat(file.Get(), &st) != 0) return RegularFileRead{RegularFileRead::Failed, {}, errno};
    if (S_ISDIR(st.st_mode)) return {};
    if (!S_ISREG(st.st_mode)) return RegularFileRead{RegularFileRead::NotRegular, {}, 0};
    if (st.st_size > maxSize) return RegularFileRead{RegularFileRead::TooLarge, {}, 0};
    return ReadAtMost(file.Get(), st.st_size, maxSize);
}

// QSaveFile follows links too, but sets the file's permissions from Qt's reduced view of
// them (mode 0400 became 0600), replaces whatever is at the path (a device included) and
// does not sync the folder, hence this writer of our own.
RegularFileReplace ReplaceRegularFile(const QString& fileName, const QByteArray& bytes) {
    QByteArray path = PathToBytes(fileName);
    int err = 0;
    if (!FollowLinks(path, err)) return Failure(err);

    struct stat old {};
    const bool exists = ::lstat(path.constData(), &old) == 0;
    if (!exists && errno != ENOENT) return Failure(errno);
    QByteArray acl;  // the old file's access ACL; empty: none
    if (exists) {
        if (S_ISDIR(old.st_mode)) return Failure(EISDIR);
        if (!S_ISREG(old.st_mode)) return RegularFileReplace{RegularFileReplace::NotRegular, 0};
        if (::access(path.constData(), W_OK) != 0) return Failure(errno);  // a file made read-only stays so
        if (const int e = ReadAccessAcl(path, acl)) return Failure(e);
    }

    const QByteArray folder = FolderOf(path);
    const QByteArray prefix = TempPrefix(path.mid(path.lastIndexOf('/') + 1), NameMax(folder));
    RemoveLeftovers(folder, prefix);

    // A new file gets the usual mode (0666 less the umask); a replaced one its own mode,
    // set once the data is written. The lock stays held past the rename through a second
    // descriptor, lock: the file's own is closed before the rename, to see the close's error.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + '/' + TempName(prefix);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return Failure(errno);
        if (fd >= 0 && !HoldAsOwn(fd, temp)) {
            ::close(fd);  // taken for a leftover by another Save: try another name
            fd = -1;
            if (attempt == 100) return Failure(EEXIST);
        }
    }
    Descriptor file(fd);
    const auto removeTemp = [&](int e) {
        ::unlink(temp.constData());
        return Failure(e);
    };
    const Descriptor lock(::fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
    if (lock.Get() < 0) return removeTemp(errno);

    // Past a file-size limit a write is short (what fits), and the next fails with EFBIG.
    {
        const FileSizeSignalHeld held;
        if (!held.Fits(bytes.size())) return removeTemp(EFBIG);
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(file.Get(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
            if (n < 0) {
                if (errno == EINTR) continue;
                const int e = errno;
                if (e == EFBIG) held.TakeSignal();
                return removeTemp(e);
            }
            done += n;
        }
    }
    if (exists) {
        // The owner first: changing it may clear the set-id bits that the mode then restores.
        // Where the owner cannot be kept (only root may give a file away), the group is kept
        // when the user may set it; where neither can, the new file's group is one that the
        // old file did not grant anything, so the group bits go.
        mode_t mode = old.st_mode & 07777;
        struct stat now {};
        if (::fstat(file.Get(), &now) != 0) return removeTemp(errno);
        if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
            const bool groupKept = ::fchown(file.Get(), old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid ||
                                   ::fchown(file.Get(), static_cast<uid_t>(-1), old.st_gid) == 0;
            if (!groupKept) mode &= ~mode_t(070);
        }
        // The access ACL of the old file, or none: the folder's default ACL, which a file
        // made in it takes, must not widen what the old file allowed. The mode comes after,
        // since it sets the ACL's mask (and the old file's mode and ACL agree).
        if (!acl.isEmpty()) {
            if (::fsetxattr(file.Get(), kAccessAcl, acl.constData(), static_cast<size_t>(acl.size()), 0) != 0)
                return removeTemp(errno);
        } else if (::fremovexattr(file.Get(), kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP) {
            return removeTemp(errno);
        }
        if (::fchmod(file.Get(), mode) != 0) return removeTemp(errno);
    }
    if (::fsync(file.Get()) != 0) return removeTemp(errno);
    if (!file.Close()) return removeTemp(errno);
    if (::rename(temp.constData(), path.constData()) != 0) return removeTemp(errno);

    // The new file is in place: the replace has succeeded. Syncing the folder makes the
    // rename durable where the system can; a folder that cannot be opened (mode 0333) or
    // synced (EINVAL where a file system cannot, EIO) changes nothing of that.
    const Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() >= 0) (void)::fsync(dir.Get());
    return {};
}

}  // namespace plat
