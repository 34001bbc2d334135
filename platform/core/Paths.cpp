#include "platform/core/Paths.h"

#include "platform/core/PathBytes.h"
#include "platform/core/RegularFile.h"

#include <QByteArrayList>

#include <cerrno>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QString AccountHome() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return PathFromBytes(pw->pw_dir);
    return QString();
}

// The folder of the user's configuration files: XDG_CONFIG_HOME when it is an absolute path
// (a relative one is ignored, as the XDG rules say), else ".config" in the home folder.
QString ConfigFolder(const QString& home) {
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    if (config.startsWith('/')) return PathFromBytes(config);
    return CombinePath(home, QStringLiteral(".config"));
}

// A user-dirs file is a few lines; anything larger is no such file.
constexpr qint64 kMaxUserDirsSize = 64 * 1024;

// The value of one line `XDG_DOCUMENTS_DIR="..."` of a user-dirs file: "$HOME", or "$HOME/"
// and a path below the home folder, or an absolute path, within double quotes, a backslash
// taking the next byte as it is. Nothing for a line that is none of these (another folder,
// a relative or empty path, "${HOME}"): such a value would be taken against whatever folder
// the program was started in.
std::optional<QString> DocumentsDirOfLine(QByteArrayView line, const QString& home) {
    const auto skipBlanks = [&] {
        while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t')) line = line.sliced(1);
    };
    const auto take = [&](QByteArrayView word) {
        if (!line.startsWith(word)) return false;
        line = line.sliced(word.size());
        return true;
    };
    skipBlanks();
    if (!take("XDG_DOCUMENTS_DIR")) return std::nullopt;
    skipBlanks();
    if (!take("=")) return std::nullopt;
    skipBlanks();
    if (!take("\"")) return std::nullopt;
    bool belowHome = false;
    if (take("$HOME")) {
        if (!take("/") && !line.startsWith('"')) return std::nullopt;  // "$HOMEx" names no folder
        belowHome = true;
    } else if (!line.startsWith('/')) {
        return std::nullopt;
    }
    QByteArray value;
    for (qsizetype i = 0;; ++i) {
        if (i == line.size() || line[i] == '\0') return std::nullopt;  // no closing quote, or a NUL
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size()) ++i;
        value += line[i];
    }
    if (!belowHome) return PathFromBytes(value);
    return value.isEmpty() ? home : CombinePath(home, PathFromBytes(value));
}

// The documents folder named in the user-dirs file, or nothing.
//
// Not QStandardPaths: it opens the file without O_NONBLOCK, so a FIFO there blocks the start
// for ever, and it takes a relative value against the current folder. The file is read here
// as any file from outside is: through the careful regular-file reader, with a small limit.
// As when the file is sourced by a shell, the last valid line counts.
std::optional<QString> UserDirsDocuments(const QString& home) {
    const RegularFileRead r =
        ReadRegularFile(CombinePath(ConfigFolder(home), QStringLiteral("user-dirs.dirs")), kMaxUserDirsSize);
    if (r.status != RegularFileRead::Read) return std::nullopt;  // missing, not a regular file, too large
    std::optional<QString> documents;
    for (const QByteArray& line : r.bytes.split('\n'))
        if (auto d = DocumentsDirOfLine(line, home)) documents = std::move(d);
    return documents;
}

// Something is at the path (or the system cannot tell that nothing is).
bool Exists(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 || errno != ENOENT;
}

// The path made absolute, with "." and ".." resolved by name and doubled slashes removed.
// Empty when the current folder cannot be found.
QByteArray CleanAbsolute(const QString& path) {
    const QString absolute = AbsolutePath(path);
    if (absolute.isEmpty()) return QByteArray();
    QByteArrayList parts;
    for (const QByteArray& part : PathToBytes(absolute).split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();
        } else {
            parts.append(part);
        }
    }
    return '/' + parts.join('/');
}

}  // namespace

QString GetDocumentsPath() {
    const QString home = GetHomePath();
    if (home.isEmpty()) return QString();
    const QString d = UserDirsDocuments(home).value_or(CombinePath(home, QStringLiteral("Documents")));
    ForceDirectories(d);
    return d;
}

QString GetHomePath() {
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty()) return PathFromBytes(home);
    return AccountHome();
}

QString CombinePath(const QString& first, const QString& second) {
    if (first.isEmpty() || first.endsWith(QLatin1Char('/'))) return first + second;
    return first + QLatin1Char('/') + second;
}

QString AbsolutePath(const QString& path) {
    if (path.startsWith(QLatin1Char('/'))) return path;
    QByteArray cwd(4096, '\0');
    while (::getcwd(cwd.data(), static_cast<size_t>(cwd.size())) == nullptr) {
        if (errno != ERANGE) return QString();
        cwd.resize(cwd.size() * 2);
    }
    return CombinePath(PathFromBytes(cwd.constData()), path);
}

bool DirectoryExists(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(PathToBytes(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const QString& path) {
    if (path.isEmpty()) return false;
    if (DirectoryExists(path)) return true;
    const QByteArray absolute = CleanAbsolute(path);
    if (absolute.isEmpty()) return false;
    // The outermost missing folder: when it would sit at the top of the file system,
    // nothing is made.
    QByteArray missing = absolute;
    for (QByteArray parent = FolderOf(missing); parent != missing && !Exists(parent); parent = FolderOf(missing))
        missing = parent;
    if (FolderOf(missing) == "/") return false;
    // Each missing folder from the outermost down, with 0777 less the umask.
    for (qsizetype end = missing.size();;) {
        if (::mkdir(absolute.left(end).constData(), 0777) != 0 && errno != EEXIST) break;
        if (end == absolute.size()) break;
        end = absolute.indexOf('/', end + 1);
        if (end < 0) end = absolute.size();
    }
    return DirectoryExists(path);
}

}  // namespace plat
