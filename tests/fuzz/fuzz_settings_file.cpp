// Arbitrary bytes read as the settings file: they are read, or rejected with one of the
// program's own errors; never a crash. A file that reads is written back, read again and
// gives the same sections, keys and values; writing it once more gives the same bytes.
//
// The same bytes are then taken as a list of writes (WriteString and WriteBool of fuzzed
// section, key and value texts) made to a real file: the file that read is put at a path,
// opened there, written to, saved and opened again, and every value reads back as it was
// written, with CR, LF and NUL turned to spaces and lone surrogates to U+FFFD.
#include "FuzzCheck.h"

#include "platform/core/IniFile.h"
#include "platform/core/SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <unistd.h>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using plat::TMemIniFile;

QString Describe(const TMemIniFile::Section& s, const TMemIniFile::KeyLine* k = nullptr) {
    QString d = QStringLiteral("section [%1]").arg(s.name);
    if (k) d += QStringLiteral(" key \"%1\" = %2").arg(k->name, k->value ? '"' + *k->value + '"' : QStringLiteral("(none)"));
    return d;
}

void CheckSameContent(const TMemIniFile& a, const TMemIniFile& b) {
    FUZZ_CHECK(a.FileEncoding() == b.FileEncoding(), QStringLiteral("the encoding changed on writing"));
    const auto& sa = a.Sections();
    const auto& sb = b.Sections();
    FUZZ_CHECK(sa.size() == sb.size(),
               QStringLiteral("%1 sections read, %2 after writing").arg(sa.size()).arg(sb.size()));
    for (size_t i = 0; i < sa.size(); ++i) {
        FUZZ_CHECK(sa[i].name == sb[i].name, Describe(sa[i]) + QStringLiteral(" came back as ") + Describe(sb[i]));
        FUZZ_CHECK(sa[i].keys.size() == sb[i].keys.size(), Describe(sa[i]) + QStringLiteral(": key lines differ in number"));
        for (size_t j = 0; j < sa[i].keys.size(); ++j) {
            const auto& ka = sa[i].keys[j];
            const auto& kb = sb[i].keys[j];
            FUZZ_CHECK(ka.name == kb.name && ka.value == kb.value,
                       Describe(sa[i], &ka) + QStringLiteral(" came back as ") + Describe(sb[i], &kb));
            // What the program reads through the object follows the same lines.
            FUZZ_CHECK(a.ReadString(sa[i].name, ka.name, QStringLiteral("?")) ==
                           b.ReadString(sb[i].name, kb.name, QStringLiteral("?")),
                       Describe(sa[i], &ka) + QStringLiteral(": reads differently after writing"));
        }
    }
}

// ---------------------------------------------------------------- the written values

// The text a write stores, worked out here on its own: CR, LF and NUL become spaces, then
// each surrogate that is not part of a pair becomes U+FFFD.
QString Stored(const QString& s) {
    QString t = s;
    for (QChar& c : t)
        if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            out += t[i];
            out += t[++i];
        } else {
            out += t[i].isSurrogate() ? QChar(QChar::ReplacementCharacter) : t[i];
        }
    }
    return out;
}

bool Blank(QChar c) { return c.unicode() <= 0x20; }

QString Trimmed(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && Blank(s[b])) ++b;
    while (e > b && Blank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// Names that a line of the file can hold as they are: no blanks at their ends (the reader
// trims them), and a key that neither holds "=" nor starts like a comment or a section.
bool SectionNameKept(const QString& s) { return Trimmed(s) == s; }
bool KeyNameKept(const QString& k) {
    return Trimmed(k) == k && !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'[');
}

// Takes the input apart into writes: an operation byte, then three texts, each a length
// byte and that many UTF-16 code units (little-endian), cut short at the end of the input.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ >= size_; }
    uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    QString Text() {
        const size_t units = Byte();
        QString t;
        for (size_t i = 0; i < units && pos_ + 1 < size_; ++i, pos_ += 2)
            t += QChar(static_cast<char16_t>(data_[pos_] | (data_[pos_ + 1] << 8)));
        return t;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A folder for the file, in memory where the system has one, so that syncs cost nothing.
// It is named by the process id: libFuzzer may end without running exit handlers, so the
// folders of processes that have ended are removed when the next run starts.
QString FilePath() {
    static QString path;
    if (path.isEmpty()) {
        const QString shm = QStringLiteral("/dev/shm");
        const QString base = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
        const QString prefix = QStringLiteral("pelorand-fuzz-settings-");
        for (const QString& name : QDir(base).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 pid = name.mid(prefix.size()).toLongLong(&ok);
            if (ok && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) QDir(base + u'/' + name).removeRecursively();
        }
        const QString dir = base + u'/' + prefix + QString::number(::getpid());
        if (!QDir().mkpath(dir)) FuzzFail("no temporary folder for the settings file");
        static const QString removeAtExit = dir;
        std::atexit([] { QDir(removeAtExit).removeRecursively(); });
        path = dir + QStringLiteral("/Pelorand.ini");
    }
    return path;
}

struct Written {
    QString section, key, value;  // as stored
};

void CheckWrittenValues(const TMemIniFile& ini, const QHash<std::pair<QString, QString>, Written>& written,
                        const char* when) {
    for (const Written& w : written) {
        const QString got = ini.ReadString(w.section, w.key, QStringLiteral("<missing>"));
        FUZZ_CHECK(got == Trimmed(w.value),
                   QStringLiteral("%1: [%2] %3 wrote \"%4\", reads \"%5\"").arg(QString::fromLatin1(when), w.section,
                                                                             w.key, w.value, got));
    }
}

void WriteThroughAFile(const uint8_t* data, size_t size, const TMemIniFile* read) {
    const QString path = FilePath();
    QFile::remove(path);
    if (read) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            FuzzFail("cannot put the file in place");
    }

    auto ini = std::make_unique<TMemIniFile>(path);
    if (read) CheckSameContent(*read, *ini);  // the constructor reads as the parser does

    QHash<std::pair<QString, QString>, Written> written;  // by upper-case names
    Reader in(data, size);
    int reopened = 0;
    while (!in.AtEnd()) {
        const uint8_t op = in.Byte();
        const QString section = in.Text();
        const QString key = in.Text();
        const QString value = in.Text();
        if ((op & 3) == 3 && reopened < 4) {
            // Save now and go on with the file as read back.
            ++reopened;
            ini->UpdateFile();
            ini = std::make_unique<TMemIniFile>(path);
            CheckWrittenValues(*ini, written, "after a save in between");
            continue;
        }
        const QString s = Stored(section);
        const QString k = Stored(key);
        if (!SectionNameKept(s) || !KeyNameKept(k)) continue;
        QString stored;
        if ((op & 3) == 2) {
            const bool on = (op & 4) != 0;
            ini->WriteBool(section, key, on);
            stored = on ? QStringLiteral("1") : QStringLiteral("0");
        } else {
            stored = ini->WriteString(section, key, value);
            FUZZ_CHECK(stored == Stored(value), QStringLiteral("WriteString stored \"%1\" for \"%2\"").arg(stored, value));
        }
        FUZZ_CHECK(ini->Modified(), QStringLiteral("a write left the object unmodified"));
        FUZZ_CHECK(ini->ReadString(s, k, QStringLiteral("<missing>")) == stored,
                   QStringLiteral("[%1] %2 reads otherwise right after the write").arg(s, k));
        written.insert({s.toUpper(), k.toUpper()}, Written{s, k, stored});
    }
    ini->UpdateFile();
    FUZZ_CHECK(!ini->Modified(), QStringLiteral("saved, yet still modified"));
    const TMemIniFile back(path);
    // An object that read no file writes UTF-8 with its mark.
    const TMemIniFile::Encoding expected =
        ini->FileEncoding() == TMemIniFile::Encoding::None ? TMemIniFile::Encoding::Utf8 : ini->FileEncoding();
    FUZZ_CHECK(back.FileEncoding() == expected, QStringLiteral("the encoding changed on saving"));
    CheckWrittenValues(back, written, "after the save");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    TMemIniFile first{QString()};
    bool read = true;
    try {
        first.LoadFromBytes(bytes);
    } catch (const plat::Exception&) {
        read = false;  // rejected with the program's own error: fine
    }

    if (read) {
        const QByteArray written = first.SaveToBytes();
        TMemIniFile second{QString()};
        try {
            second.LoadFromBytes(written);
        } catch (const plat::Exception& e) {
            FuzzFail("a file written by the object cannot be read back", e.ClassName() + ": " + e.Message());
        }
        CheckSameContent(first, second);

        const QByteArray rewritten = second.SaveToBytes();
        FUZZ_CHECK(rewritten == written, QStringLiteral("writing twice gives different bytes: %1 vs %2")
                                             .arg(QString::fromLatin1(written.toHex()), QString::fromLatin1(rewritten.toHex())));
    }

    try {
        WriteThroughAFile(data, size, read ? &first : nullptr);
    } catch (const plat::Exception& e) {
        FuzzFail("writing the values through a file failed", e.ClassName() + ": " + e.Message());
    }
    return 0;
}
