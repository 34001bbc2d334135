#pragma once
// Odd things to put at a path in tests (a listening socket, a large file that takes no room),
// and a description of what lies there, fine enough to show any change to it.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <string>
#include <utility>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

inline QByteArray Enc(const QString& path) { return QFile::encodeName(path); }

// What lies at a path, link not followed, and what the link leads to: enough to see any change.
inline std::string StateOf(const QString& path) {
    std::string out;
    QByteArray p = Enc(path);
    for (int hop = 0; hop < 4; ++hop) {
        struct stat st {};
        if (::lstat(p.constData(), &st) != 0) return out + "nothing";
        out += "mode=" + std::to_string(st.st_mode) + " size=" + std::to_string(st.st_size) +
               " ino=" + std::to_string(st.st_ino) + " rdev=" + std::to_string(st.st_rdev) +
               " mtime=" + std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (!S_ISLNK(st.st_mode)) break;
        char target[4096];
        const ssize_t n = ::readlink(p.constData(), target, sizeof target - 1);
        if (n < 0) break;
        target[n] = '\0';
        out += std::string(" -> ") + target + " | ";
        p = target[0] == '/' ? QByteArray(target) : Enc(QFileInfo(QFile::decodeName(p)).path()) + '/' + target;
    }
    return out;
}

// A listening socket bound at the path; closed with the object.
class BoundSocket {
public:
    explicit BoundSocket(const QString& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray p = Enc(path);
        if (fd_ < 0 || p.size() >= static_cast<qsizetype>(sizeof addr.sun_path)) return;
        std::memcpy(addr.sun_path, p.constData(), static_cast<size_t>(p.size()));
        ok_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 1) == 0;
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool Ok() const { return ok_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

// A regular file of the given size that takes no room on the disk.
inline bool MakeSparseFile(const QString& path, off_t size) {
    const int fd = ::open(Enc(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok;
}

// Removes a folder and all it holds by the names' own bytes, which need not be UTF-8 (Qt's
// removal takes them through UTF-8 and leaves such names behind); a link is removed, not
// followed. Used when a test's folder holds such names; removed when it goes out of scope.
class RemovedTree {
public:
    explicit RemovedTree(QByteArray path) : path_(std::move(path)) {}
    RemovedTree(const RemovedTree&) = delete;
    RemovedTree& operator=(const RemovedTree&) = delete;
    ~RemovedTree() {
        ::nftw(
            path_.constData(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p), 0; }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

private:
    QByteArray path_;
};
