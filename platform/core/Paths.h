#pragma once
// The user's folders, and joining, testing and creating folders. Paths keep the bytes the
// system gave (PathBytes.h): a home folder whose name is not UTF-8 is that folder.
#include <QString>

namespace plat {

// The user's documents folder (created when missing); empty when there is no home folder.
// XDG_DOCUMENTS_DIR of the user-dirs file in the configuration folder, when it names the
// home folder, a folder below it or an absolute path; else "Documents" in the home folder
// that GetHomePath gives.
QString GetDocumentsPath();
// HOME, else the home directory of the user's account entry; empty when neither names one.
QString GetHomePath();
// first + "/" + second; no second "/" when first already ends with one.
QString CombinePath(const QString& first, const QString& second);
// The path, when relative, joined to the current folder; empty when that cannot be found.
QString AbsolutePath(const QString& path);
// True for an existing folder, a link to a folder included.
bool DirectoryExists(const QString& path);
// Creates the folder with every missing parent; true when it exists afterwards.
// A folder is never made at the top of the file system: when that would be needed
// (a home such as "/nonexistent", or a home that is "/" itself), nothing is created.
bool ForceDirectories(const QString& path);

}  // namespace plat
