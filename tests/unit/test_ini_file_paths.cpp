// The settings object against whatever sits at its path: FIFOs, sockets, devices, links,
// folders and files far too large. Reading never blocks and never reads without bound;
// writing replaces only a regular file and leaves anything else exactly as it was.
// Each case runs in a child process under a watchdog, so that a hang fails the case.
#include "tests/support/InChild.h"
#include "tests/support/PathThings.h"
#include "tests/support/TestBytes.h"
#include "platform/core/IniFile.h"
#include "platform/core/SysUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cctype>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using plat::TMemIniFile;

std::string Text(const QString& s) { return s.toStdString(); }

// Runs f in a child process and gives what it returned; nullopt when the child did not
// answer within the time (it is then killed) or died. The time is a watchdog against a
// hang, far above what any case needs.
std::optional<std::string> InChild(const std::function<std::string()>& f, int seconds = 30) {
    const ChildEnd end = RunForked(
        [&](int fd) {
            try {
                WriteAll(fd, f());
            } catch (const plat::Exception& e) {
                WriteAll(fd, Text(e.ClassName() + QStringLiteral(": ") + e.Message()));
            }
            return 0;
        },
        seconds);
    if (!end.ExitedWith(0)) return std::nullopt;
    return end.output;
}

const std::string kOpenPrefix = "EFOpenError: Cannot open file \"";
const std::string kCreatePrefix = "EFCreateError: Cannot create file \"";
const std::string kNotRegular = "Not a regular file";
const std::string kTooLarge = "File too large: a settings file may hold at most 16 MiB";

struct OddThing {
    const char* name;
    bool needsRoot;
    // Puts the thing at the path (the folder is the test's own); false when it cannot be made.
    std::function<bool(const QString& dir, const QString& path)> make;
    // Reading it: "" for an empty object, "read" for content read, else the reason of EFOpenError.
    std::string whenRead;
    // Writing over it: "" when the file is written, else the reason of EFCreateError.
    std::string whenWritten;
    // The regular file that a write goes to, relative to the folder ("" when nothing is written).
    const char* writtenFile;
};

void PrintTo(const OddThing& c, std::ostream* os) { *os << c.name; }

const QByteArray kContent = Bytes("[Config]\nRDO=B2\n");

bool WriteContent(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(kContent) == kContent.size();
}

// A file name of 250 bytes: a temporary name that adds to it would pass the limit of 255.
const std::string kLongName(250, 'y');

// A chain of the given number of links at the path, the last one leading to real.ini; true
// when it is made and the system opens the file through it exactly when it has at most 40
// links (and else refuses it with ELOOP).
bool MakeChain(const QString& d, const QString& p, int links) {
    if (!WriteContent(d + "/real.ini")) return false;
    for (int i = 1; i <= links; ++i) {
        const QString at = i == 1 ? p : d + "/link" + QString::number(i);
        const QString to = i == links ? QStringLiteral("real.ini") : QStringLiteral("link") + QString::number(i + 1);
        if (!QFile::link(to, at)) return false;
    }
    const int fd = ::open(Enc(p).constData(), O_RDONLY);
    if (fd >= 0) ::close(fd);
    return links <= 40 ? fd >= 0 : fd < 0 && errno == ELOOP;
}

std::vector<OddThing> OddThings() {
    const auto link = [](const QString& target, const QString& path) { return QFile::link(target, path); };
    return {
        {"fifo", false, [](const QString&, const QString& p) { return ::mkfifo(Enc(p).constData(), 0644) == 0; },
         kNotRegular, kNotRegular, ""},
        {"link to a fifo", false,
         [=](const QString& d, const QString& p) {
             return ::mkfifo(Enc(d + "/fifo").constData(), 0644) == 0 && link(d + "/fifo", p);
         },
         kNotRegular, kNotRegular, ""},
        {"socket", false, [](const QString&, const QString&) { return true; }, kNotRegular, kNotRegular, ""},
        {"link to a character device made here", true,
         [=](const QString& d, const QString& p) {
             // The numbers of /dev/null: a node that stands in for it.
             return ::mknod(Enc(d + "/null").constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 && link(d + "/null", p);
         },
         kNotRegular, kNotRegular, ""},
        {"link to /dev/zero", false, [=](const QString&, const QString& p) { return link("/dev/zero", p); },
         kNotRegular, kNotRegular, ""},
        {"link to /dev/urandom", false, [=](const QString&, const QString& p) { return link("/dev/urandom", p); },
         kNotRegular, kNotRegular, ""},
        {"file one byte over 16 MiB", false,
         [](const QString&, const QString& p) { return MakeSparseFile(p, TMemIniFile::kMaxFileSize + 1); }, kTooLarge,
         "", "Pelorand.ini"},
        {"link to a file one byte over 16 MiB", false,
         [=](const QString& d, const QString& p) {
             return MakeSparseFile(d + "/big", TMemIniFile::kMaxFileSize + 1) && link(d + "/big", p);
         },
         kTooLarge, "", "big"},
        {"file of exactly 16 MiB", false,
         [](const QString&, const QString& p) { return MakeSparseFile(p, TMemIniFile::kMaxFileSize); }, "", "",
         "Pelorand.ini"},
        {"folder", false, [](const QString&, const QString& p) { return QDir().mkdir(p); }, "",
         std::strerror(EISDIR), ""},
        {"link to a folder", false,
         [=](const QString& d, const QString& p) { return QDir().mkdir(d + "/sub") && link(d + "/sub", p); }, "",
         std::strerror(EISDIR), ""},
        {"dangling link", false, [=](const QString& d, const QString& p) { return link(d + "/target.ini", p); }, "",
         "", "target.ini"},
        {"link to a link to a regular file", false,
         [=](const QString& d, const QString& p) {
             QFile f(d + "/real.ini");
             return f.open(QIODevice::WriteOnly) && f.write(kContent) == kContent.size() &&
                    link(QStringLiteral("real.ini"), d + "/middle") && link(QStringLiteral("middle"), p);
         },
         "read", "", "real.ini"},
        {"link to a file whose name is 250 bytes", false,
         [=](const QString& d, const QString& p) {
             const QString name = QString::fromStdString(kLongName);
             return WriteContent(d + "/" + name) && link(name, p);
         },
         "read", "", kLongName.c_str()},
        {"chain of 40 links", false, [](const QString& d, const QString& p) { return MakeChain(d, p, 40); }, "read",
         "", "real.ini"},
        {"chain of 41 links", false, [](const QString& d, const QString& p) { return MakeChain(d, p, 41); }, "",
         std::strerror(ELOOP), ""},
        {"links in a loop", false,
         [=](const QString& d, const QString& p) { return link(d + "/other", p) && link(p, d + "/other"); }, "",
         std::strerror(ELOOP), ""},
    };
}

class OddThingAtThePath : public ::testing::TestWithParam<OddThing> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        if (GetParam().needsRoot && ::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
        path_ = dir_.filePath(QStringLiteral("Pelorand.ini"));
    }
    void MakeTheThing() {
        if (std::string(GetParam().name) == "socket") {
            socket_ = std::make_unique<BoundSocket>(path_);
            ASSERT_TRUE(socket_->Ok()) << std::strerror(errno);
        } else {
            ASSERT_TRUE(GetParam().make(dir_.path(), path_)) << std::strerror(errno);
        }
    }
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<BoundSocket> socket_;
};

TEST_P(OddThingAtThePath, ReadingNeverBlocksAndGivesNothingOrTheOpenError) {
    const OddThing& c = GetParam();
    MakeTheThing();
    const std::string before = StateOf(path_);
    const auto got = InChild([&] {
        TMemIniFile ini(path_);
        return ini.Sections().empty() ? std::string() : std::string("read");
    });
    ASSERT_TRUE(got.has_value()) << "reading hung or crashed";
    if (c.whenRead.empty() || c.whenRead == "read") {
        EXPECT_EQ(*got, c.whenRead);
    } else {
        EXPECT_EQ(*got, kOpenPrefix + Text(path_) + "\". " + c.whenRead);
    }
    EXPECT_EQ(StateOf(path_), before) << "reading changed what is at the path";
}

TEST_P(OddThingAtThePath, WritingReplacesOnlyARegularFileAndLeavesAnythingElseAlone) {
    const OddThing& c = GetParam();
    // The object was read while nothing was at the path; the thing appears before the write.
    TMemIniFile ini(path_);
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("A4"));
    MakeTheThing();
    const std::string before = StateOf(path_);
    const auto got = InChild([&] {
        ini.Release();
        return std::string();
    });
    ASSERT_TRUE(got.has_value()) << "writing hung or crashed";
    if (c.whenWritten.empty()) {
        EXPECT_EQ(*got, "");
        const QString written = dir_.filePath(QString::fromLatin1(c.writtenFile));
        EXPECT_TRUE(QFileInfo(written).isFile() && !QFileInfo(written).isSymLink());
        QFile f(written);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), Bytes("\xEF\xBB\xBF[Config]\nRDO=A4\n\n"));
        if (written != path_) {
            EXPECT_TRUE(QFileInfo(path_).isSymLink()) << "the link stays a link";
        }
    } else {
        EXPECT_EQ(*got, kCreatePrefix + Text(path_) + "\". " + c.whenWritten);
        EXPECT_EQ(StateOf(path_), before) << "the failed write changed what is at the path";
    }
    // No temporary file is left beside it.
    for (const QString& name : QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_FALSE(name.startsWith(u'.')) << Text(name);
}

INSTANTIATE_TEST_SUITE_P(Cases, OddThingAtThePath, ::testing::ValuesIn(OddThings()),
                         [](const ::testing::TestParamInfo<OddThing>& i) {
                             std::string n;
                             for (const char* p = i.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

}  // namespace
