#pragma once
// A locale whose codeset is not UTF-8, for tests: the system's own when it has it, else one
// built with localedef into a folder of its own, to be named in LOCPATH.
#include "tests/support/InChild.h"

#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <sys/stat.h>

class BuiltLocale {
public:
    BuiltLocale(const char* source, const char* charmap) : name_(std::string(source) + "." + charmap) {
        if (Exists()) {
            usable_ = true;
            return;
        }
        if (!folder_.isValid()) return;
        locPath_ = folder_.path().toStdString();
        ::chmod(locPath_.c_str(), 0755);  // open to an ordinary user that a test may run as
        const std::string command =
            "localedef -i " + std::string(source) + " -f " + charmap + " '" + locPath_ + "/" + name_ + "' >/dev/null 2>&1";
        (void)std::system(command.c_str());  // warnings give a non-zero status; whether it loads decides
        ::setenv("LOCPATH", locPath_.c_str(), 1);
        usable_ = Exists();
        ::unsetenv("LOCPATH");
    }
    const char* Name() const { return name_.c_str(); }
    // The folder to name in LOCPATH; empty when the system has the locale itself.
    const std::string& LocPath() const { return locPath_; }
    bool Usable() const { return usable_; }

    // Whether the C library's messages (strerror's reasons) are there in the language.
    static bool HasMessages(const char* language) {
        return QFileInfo::exists(QStringLiteral("/usr/share/locale/%1/LC_MESSAGES/libc.mo").arg(QLatin1String(language)));
    }

private:
    // Asked in a child: the C library keeps some memory of a locale loaded through LOCPATH
    // for good, which the leak check of the sanitizer suite would report.
    bool Exists() const {
        return RunInChild(RunAs::TestUser, [this]() -> std::string {
                   const locale_t l = ::newlocale(LC_ALL_MASK, name_.c_str(), static_cast<locale_t>(nullptr));
                   return l ? "" : "no such locale";
               }).empty();
    }

    std::string name_;
    std::string locPath_;
    QTemporaryDir folder_;
    bool usable_ = false;
};
