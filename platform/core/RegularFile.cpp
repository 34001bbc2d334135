#include "platform/core/RegularFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

// Nothing (or nothing that is a file) there, as an open or a stat says it.
bool Missing(int err) { return err == ENOENT || err == ENOTDIR || err == ELOOP; }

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

// The folder part of a path as the system takes it ("." for a bare name).
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// The path that a write goes to: through a link, or a chain of links, the place it leads
// to, whether or not something is there. False with err set when it cannot be followed.
bool FollowLinks(QByteArray& path, int& err) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT) return true;  // nothing there: the file is made at this path
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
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

}  // namespace

RegularFileRead ReadRegularFile(const QString& fileName, qint64 maxSize) {
    if (fileName.isEmpty()) return {};
    const QByteArray path = QFile::encodeName(fileName);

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
    QByteArray path = QFile::encodeName(fileName);
    int err = 0;
    if (!FollowLinks(path, err)) return Failure(err);

    struct stat old {};
    const bool exists = ::lstat(path.constData(), &old) == 0;
    if (!exists && errno != ENOENT) return Failure(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode)) return Failure(EISDIR);
        if (!S_ISREG(old.st_mode)) return RegularFileReplace{RegularFileReplace::NotRegular, 0};
        if (::access(path.constData(), W_OK) != 0) return Failure(errno);  // a file made read-only stays so
    }

    // A new file gets the usual mode (0666 less the umask); a replaced one its own mode,
    // set once the data is written.
    const QByteArray folder = FolderOf(path);
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + "/." + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return Failure(errno);
    }
    Descriptor file(fd);
    const auto removeTemp = [&](int e) {
        ::unlink(temp.constData());
        return Failure(e);
    };

    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.Get(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return removeTemp(errno);
        }
        done += n;
    }
    if (exists) {
        // The owner first: changing it may clear the set-id bits that the mode then restores.
        struct stat now {};
        if (::fstat(file.Get(), &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
            (void)::fchown(file.Get(), old.st_uid, old.st_gid);  // allowed to root; otherwise it stays ours
        if (::fchmod(file.Get(), old.st_mode & 07777) != 0) return removeTemp(errno);
    }
    if (::fsync(file.Get()) != 0) return removeTemp(errno);
    if (!file.Close()) return removeTemp(errno);
    if (::rename(temp.constData(), path.constData()) != 0) return removeTemp(errno);

    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) return Failure(errno);
    // A file system that cannot sync a folder says EINVAL; there the rename is as safe as it gets.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) return Failure(errno);
    return {};
}

}  // namespace plat
