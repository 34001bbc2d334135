#pragma once
// The user's folders, and joining, testing and creating folders.
#include <QString>

namespace plat {

// The user's documents folder (created when missing); empty when there is none.
QString GetDocumentsPath();
// HOME, else the home directory of the user's account entry.
QString GetHomePath();
// first + "/" + second; no second "/" when first already ends with one.
QString CombinePath(const QString& first, const QString& second);
// True for an existing folder, a link to a folder included.
bool DirectoryExists(const QString& path);
// Creates the folder with every missing parent; true when it exists afterwards.
bool ForceDirectories(const QString& path);

}  // namespace plat
