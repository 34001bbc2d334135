/*
 * Finds the user's documents and home folders, and joins, tests and creates folder paths.
 * GetDocumentsPath creates its folder through ForceDirectories, which judges success by
 * DirectoryExists.
 */
#include "platform/ui/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace plat {

QString GetDocumentsPath() {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!d.isEmpty()) ForceDirectories(d);
    return d;
}

QString GetHomePath() {
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty()) return home;
    // Used only when HOME is unset or empty.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return QString::fromLocal8Bit(pw->pw_dir);
    return QString();
}

QString CombinePath(const QString& first, const QString& second) {
    // Example: "a/" + "b" and "a" + "b" both give "a/b"; "" + "b" gives "b".
    if (first.isEmpty() || first.endsWith(QLatin1Char('/'))) return first + second;
    return first + QLatin1Char('/') + second;
}

bool DirectoryExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool ForceDirectories(const QString& path) {
    if (path.isEmpty()) return false;
    // The result of mkpath is not used: success means a folder is there afterwards, so an already
    // existing folder also counts.
    QDir().mkpath(path);
    return DirectoryExists(path);
}

}  // namespace plat
