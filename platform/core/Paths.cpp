#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace plat {

namespace {

QString AccountHome() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return QString::fromLocal8Bit(pw->pw_dir);
    return QString();
}

}  // namespace

QString GetDocumentsPath() {
    QString d;
    if (!qEnvironmentVariable("HOME").isEmpty()) {
        d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    } else if (const QString home = AccountHome(); !home.isEmpty()) {
        // Qt takes the documents folder from HOME alone and, without it, from the root
        // ("//Documents"); the account's home is the home the program uses instead.
        d = CombinePath(home, QStringLiteral("Documents"));
    }
    if (!d.isEmpty()) ForceDirectories(d);
    return d;
}

QString GetHomePath() {
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) return home;
    return AccountHome();
}

QString CombinePath(const QString& first, const QString& second) {
    if (first.isEmpty() || first.endsWith(QLatin1Char('/'))) return first + second;
    return first + QLatin1Char('/') + second;
}

bool DirectoryExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool ForceDirectories(const QString& path) {
    if (path.isEmpty()) return false;
    if (DirectoryExists(path)) return true;
    // The outermost missing folder: when it would sit at the top of the file system,
    // nothing is made.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString missing = absolute;
    for (QString parent = QFileInfo(missing).path(); parent != missing && !QFileInfo::exists(parent);
         parent = QFileInfo(missing).path()) {
        missing = parent;
    }
    if (QFileInfo(missing).path() == QLatin1String("/")) return false;
    QDir().mkpath(absolute);
    return DirectoryExists(path);
}

}  // namespace plat
