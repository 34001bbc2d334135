#pragma once
// Reading and replacing a regular file, careful about whatever else may sit at its path: a
// FIFO, a socket or a device is never read or written (nor opened for writing), a read
// never blocks and stops at a size limit, and a replace is atomic and durable.
#include <QByteArray>
#include <QString>

namespace plat {

struct RegularFileRead {
    enum Status {
        Read,        // bytes holds the whole file
        Absent,      // nothing to read: no file, a link to nothing, or a folder
        NotRegular,  // a FIFO, a socket, a device (or a link to one)
        TooLarge,    // larger than the limit; not read
        Failed,      // error holds the system's errno
    };
    Status status = Absent;
    QByteArray bytes;
    int error = 0;
};

// Reads the file at the path (through links) whole, when it is a regular file of at most
// maxSize bytes.
RegularFileRead ReadRegularFile(const QString& path, qint64 maxSize);

struct RegularFileReplace {
    enum Status {
        Done,
        NotRegular,  // what the path leads to exists and is no regular file: nothing written
        Failed,      // error holds the system's errno; the previous file is whole
    };
    Status status = Done;
    int error = 0;
};

// Replaces the regular file at the path by one holding the bytes, or makes it. Through a
// link (or a chain of as many links as an open follows) the file it leads to is replaced
// and the link stays; a link to nothing has its target made. A new file is written beside
// the old one, synced and renamed over it, then the folder is synced where it can be, so
// that a replace reported as done survives a power cut and one that fails leaves the old
// file whole; once the rename is done, the replace has succeeded. The file keeps its
// permission bits and its access ACL (or its lack of one), its owner where the system
// allows and else its group where the user may set it; where neither can be kept, the new
// file grants its group nothing. A new file gets 0666 less the umask. A replace that ends
// without finishing (a killed program) leaves at most its temporary file, which a later
// replace of the same file removes. A new file past the process's file-size limit fails
// with EFBIG like any failed write, without the program ending of SIGXFSZ; the process's
// signal dispositions and the thread's signal mask are left as they were (a handler of the
// program's own for SIGXFSZ is run, as for any write past the limit).
RegularFileReplace ReplaceRegularFile(const QString& path, const QByteArray& bytes);

}  // namespace plat
