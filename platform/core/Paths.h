#pragma once
// The user's folders, and joining, testing and creating folders.
#include <QString>

namespace plat {

// The user's documents folder (created when missing); empty when there is none.
// With HOME set, the desktop's own choice (the XDG user folders, else HOME/Documents);
// with HOME unset or empty, "Documents" in the account's home folder, the same home
// that GetHomePath gives.
QString GetDocumentsPath();
// HOME, else the home directory of the user's account entry; empty when neither names one.
QString GetHomePath();
// first + "/" + second; no second "/" when first already ends with one.
QString CombinePath(const QString& first, const QString& second);
// True for an existing folder, a link to a folder included.
bool DirectoryExists(const QString& path);
// Creates the folder with every missing parent; true when it exists afterwards.
// A folder is never made at the top of the file system: when that would be needed
// (a home such as "/nonexistent", or a home that is "/" itself), nothing is created.
bool ForceDirectories(const QString& path);

}  // namespace plat
