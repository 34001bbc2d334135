#include "platform/core/IniFile.h"

#include "platform/core/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

const QString kNoMapping =
    QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page");

// Blanks are every character from U+0000 to U+0020, as for the trimming of lines.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

QStringView TrimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.sliced(begin, end - begin);
}

QStringView TrimLeftBlanks(QStringView s) {
    qsizetype begin = 0;
    while (begin < s.size() && IsBlank(s[begin])) ++begin;
    return s.sliced(begin);
}

QStringView TrimRightBlanks(QStringView s) {
    qsizetype end = s.size();
    while (end > 0 && IsBlank(s[end - 1])) --end;
    return s.first(end);
}

// True when every surrogate code unit of the text is part of a proper pair.
bool SurrogatesPaired(const QString& s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate()) return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// A lone surrogate in a text to be written becomes U+FFFD, so that every file this
// object writes can be read back by it (the reader rejects lone surrogates).
QString ReplaceLoneSurrogates(const QString& s) {
    if (SurrogatesPaired(s)) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[i + 1];
            ++i;
        } else if (c.isSurrogate()) {
            out += QChar(QChar::ReplacementCharacter);
        } else {
            out += c;
        }
    }
    return out;
}

// CR, LF and NUL would end a line (or the text) when the file is read back; a written
// name or value must stay on its own line, so each of them becomes a space.
QString OneLine(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c == u'\r' || c == u'\n' || c == u'\0') c = u' ';
    }
    return out;
}

QString FullPath(const QString& fileName) { return QFileInfo(fileName).absoluteFilePath(); }

QString SystemReason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

const QString kNotRegular = QStringLiteral("Not a regular file");

[[noreturn]] void ThrowOpenError(const QString& fileName, const QString& reason) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FullPath(fileName), reason));
}

[[noreturn]] void ThrowCreateError(const QString& fileName, const QString& reason) {
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FullPath(fileName), reason));
}

QString TooLarge() {
    return QStringLiteral("File too large: a settings file may hold at most %1 MiB")
        .arg(TMemIniFile::kMaxFileSize / (1024 * 1024));
}

// A file descriptor that is closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int Get() const { return fd_; }
    // Closes now and tells whether the close succeeded.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads the whole of a regular file, at most limit bytes; a longer one sets tooLarge.
// Reads on even when the size the file showed was wrong (a file that grew, a file of
// the kernel that shows 0).
bool ReadAtMost(int fd, qint64 sizeShown, qint64 limit, QByteArray& bytes, bool& tooLarge, int& err) {
    tooLarge = false;
    qsizetype used = 0;
    bytes.resize(static_cast<qsizetype>(std::min(std::max<qint64>(sizeShown, 0), limit) + 1));
    for (;;) {
        if (used == bytes.size()) {
            if (used > limit) {
                tooLarge = true;
                return false;
            }
            bytes.resize(static_cast<qsizetype>(std::min<qint64>(qint64(used) * 2, limit + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, static_cast<size_t>(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) break;
        used += n;
    }
    if (used > limit) {
        tooLarge = true;
        return false;
    }
    bytes.truncate(used);
    return true;
}

// The place stored under a key, stored first when the key is new (then `added` is true).
template <typename Key>
size_t FindOrAdd(QHash<Key, size_t>& hash, Key key, size_t fresh, bool& added) {
    const auto it = hash.constFind(key);
    added = it == hash.cend();
    if (!added) return *it;
    hash.insert(std::move(key), fresh);
    return fresh;
}

// The folder part of a path as the system takes it ("." for a bare name).
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// The path that a write goes to: through a link, or a chain of links, the place it leads
// to, whether or not something is there. False with err set when it cannot be followed.
bool FollowLinks(QByteArray& path, int& err) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            if (errno == ENOENT) return true;  // nothing there: the file is made at this path
            err = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        QByteArray target(std::max<qsizetype>(static_cast<qsizetype>(st.st_size), 255) + 1, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), static_cast<size_t>(target.size()));
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n >= target.size()) continue;  // the link changed while read: look again
        target.truncate(n);
        path = target.startsWith('/') ? target : FolderOf(path) + '/' + target;
    }
    err = ELOOP;
    return false;
}

// Replaces the regular file at the path (after links) by one holding the bytes, or makes
// it: a hidden file beside it is written, synced and renamed over it, and the folder is
// synced, so that a replace reported as done survives a power cut and one that fails
// leaves the old file whole. The file keeps its permission bits (and its owner where the
// system allows). QSaveFile follows links too, but sets the file's permissions from Qt's
// reduced view of them (mode 0400 became 0600), replaces whatever is at the path (a
// device included) and does not sync the folder, hence this writer of our own.
void ReplaceFile(const QString& fileName, const QByteArray& bytes) {
    const auto fail = [&](int err) { ThrowCreateError(fileName, SystemReason(err)); };

    QByteArray path = QFile::encodeName(fileName);
    int err = 0;
    if (!FollowLinks(path, err)) fail(err);

    struct stat old {};
    const bool exists = ::lstat(path.constData(), &old) == 0;
    if (!exists && errno != ENOENT) fail(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode)) fail(EISDIR);
        if (!S_ISREG(old.st_mode)) ThrowCreateError(fileName, kNotRegular);
        if (::access(path.constData(), W_OK) != 0) fail(errno);  // a file made read-only stays so
    }

    // A new file gets the usual mode (0666 less the umask); a replaced one its own mode,
    // set once the data is written.
    const QByteArray folder = FolderOf(path);
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + "/." + base + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, exists ? 0600 : 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) fail(errno);
    }
    Descriptor file(fd);
    const auto failAndRemove = [&](int e) {
        ::unlink(temp.constData());
        fail(e);
    };

    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(file.Get(), bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            failAndRemove(errno);
        }
        done += n;
    }
    if (exists) {
        // The owner first: changing it may clear the set-id bits that the mode then restores.
        struct stat now {};
        if (::fstat(file.Get(), &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid))
            (void)::fchown(file.Get(), old.st_uid, old.st_gid);  // allowed to root; otherwise it stays ours
        if (::fchmod(file.Get(), old.st_mode & 07777) != 0) failAndRemove(errno);
    }
    if (::fsync(file.Get()) != 0) failAndRemove(errno);
    if (!file.Close()) failAndRemove(errno);
    if (::rename(temp.constData(), path.constData()) != 0) failAndRemove(errno);

    Descriptor dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) fail(errno);
    // A file system that cannot sync a folder says EINVAL; there the rename is as safe as it gets.
    if (::fsync(dir.Get()) != 0 && errno != EINVAL) fail(errno);
}

QStringConverter::Encoding ConverterOf(TMemIniFile::Encoding e) {
    switch (e) {
    case TMemIniFile::Encoding::Utf16LE: return QStringConverter::Utf16LE;
    case TMemIniFile::Encoding::Utf16BE: return QStringConverter::Utf16BE;
    case TMemIniFile::Encoding::None:
    case TMemIniFile::Encoding::Utf8: break;
    }
    return QStringConverter::Utf8;
}

QByteArray BomOf(TMemIniFile::Encoding e) {
    switch (e) {
    case TMemIniFile::Encoding::Utf16LE: return QByteArray("\xFF\xFE", 2);
    case TMemIniFile::Encoding::Utf16BE: return QByteArray("\xFE\xFF", 2);
    case TMemIniFile::Encoding::None:
    case TMemIniFile::Encoding::Utf8: break;
    }
    return QByteArray("\xEF\xBB\xBF", 3);
}

}  // namespace

TMemIniFile::TMemIniFile(const QString& fileName) : fileName_(fileName) {
    if (fileName_.isEmpty()) return;
    const QByteArray path = QFile::encodeName(fileName_);

    // A first look, so that a device or a FIFO at the path is not even opened (opening a
    // device runs its driver). What the opened descriptor shows is what decides.
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return;  // no file (a link to nothing)
        ThrowOpenError(fileName_, SystemReason(errno));
    }
    if (S_ISDIR(st.st_mode)) return;  // a folder counts as no file
    if (!S_ISREG(st.st_mode)) ThrowOpenError(fileName_, kNotRegular);

    // Without O_NONBLOCK, a FIFO put in place since the look above would block the open.
    Descriptor file(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return;  // removed meanwhile
        ThrowOpenError(fileName_, errno == ENXIO ? kNotRegular : SystemReason(errno));  // ENXIO: a socket
    }
    if (::fstat(file.Get(), &st) != 0) ThrowOpenError(fileName_, SystemReason(errno));
    if (S_ISDIR(st.st_mode)) return;
    if (!S_ISREG(st.st_mode)) ThrowOpenError(fileName_, kNotRegular);
    if (st.st_size > kMaxFileSize) ThrowOpenError(fileName_, TooLarge());

    QByteArray bytes;
    bool tooLarge = false;
    int err = 0;
    if (!ReadAtMost(file.Get(), st.st_size, kMaxFileSize, bytes, tooLarge, err))
        ThrowOpenError(fileName_, tooLarge ? TooLarge() : SystemReason(err));
    file.Close();
    LoadFromBytes(bytes);
}

void TMemIniFile::LoadFromBytes(const QByteArray& bytes) {
    // The byte-order mark names the encoding; without one the text is UTF-8.
    Encoding encoding = Encoding::Utf8;
    qsizetype bomSize = 0;
    if (bytes.startsWith(QByteArray("\xEF\xBB\xBF", 3))) {
        bomSize = 3;
    } else if (bytes.startsWith(QByteArray("\xFF\xFE", 2))) {
        encoding = Encoding::Utf16LE;
        bomSize = 2;
    } else if (bytes.startsWith(QByteArray("\xFE\xFF", 2))) {
        encoding = Encoding::Utf16BE;
        bomSize = 2;
    }
    const QByteArrayView body = QByteArrayView(bytes).sliced(bomSize);

    // The mark has been taken off; a second one is text (ConvertInitialBom keeps it).
    QStringDecoder decoder(ConverterOf(encoding),
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(body);
    bool valid = !decoder.hasError();
    if (encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE) {
        // The UTF-16 decoder lets lone surrogates and an odd last byte through.
        valid = valid && body.size() % 2 == 0 && SurrogatesPaired(text);
    }
    if (!valid) throw EEncodingError(kNoMapping);

    // A NUL character ends the text.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0) text.truncate(nul);

    std::vector<Section> sections;
    Index index;
    size_t current = 0;
    bool inSection = false;
    const QStringView all(text);
    qsizetype pos = 0;
    const qsizetype n = all.size();
    while (pos < n) {
        // Lines end at CR, LF or CR LF.
        qsizetype end = pos;
        while (end < n && all[end] != u'\r' && all[end] != u'\n') ++end;
        const QStringView line = TrimBlanks(all.sliced(pos, end - pos));
        pos = end;
        if (pos < n && all[pos] == u'\r') ++pos;  // CR, or the CR of CR LF
        if (pos < n && all[pos] == u'\n') ++pos;  // LF, or the LF of CR LF

        if (line.isEmpty() || line.startsWith(u';')) continue;

        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = TrimBlanks(line.sliced(1, line.size() - 2)).toString();
            // A section seen before goes on where it ended.
            bool added = false;
            current = FindOrAdd(index.sections, name.toUpper(), sections.size(), added);
            if (added) sections.push_back(Section{name, {}});
            inSection = true;
            continue;
        }

        if (!inSection) continue;  // lines before the first section are dropped

        std::vector<KeyLine>& keys = sections[current].keys;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            keys.push_back(KeyLine{line.toString(), std::nullopt});
        } else {
            keys.push_back(KeyLine{TrimRightBlanks(line.first(eq)).toString(), TrimLeftBlanks(line.sliced(eq + 1)).toString()});
        }
    }
    index.lastKeyLines.resize(sections.size());
    index.keysIndexed.assign(sections.size(), false);

    sections_ = std::move(sections);
    index_ = std::move(index);
    encoding_ = encoding;
}

QByteArray TMemIniFile::SaveToBytes() const {
    // Each name and value is encoded straight into the bytes, which are sized once for the
    // longest encoding of the whole text: a large file is built without a copy of its text.
    qsizetype chars = 0;
    for (const Section& s : sections_) {
        chars += s.name.size() + 4;  // "[", "]", and two line ends
        for (const KeyLine& k : s.keys) chars += k.name.size() + (k.value ? k.value->size() + 1 : 0) + 1;
    }
    QStringEncoder encoder(ConverterOf(encoding_), QStringConverter::Flag::Stateless);
    const QByteArray bom = BomOf(encoding_);
    QByteArray bytes(bom.size() + encoder.requiredSpace(chars), Qt::Uninitialized);
    std::memcpy(bytes.data(), bom.constData(), static_cast<size_t>(bom.size()));
    char* out = bytes.data() + bom.size();
    // A name or value never splits a surrogate pair, so each encodes as in the whole text.
    const auto put = [&](QStringView text) { out = encoder.appendToBuffer(out, text); };
    const auto putText = [&](const QString& text) { put(ReplaceLoneSurrogates(text)); };
    for (const Section& s : sections_) {
        put(u"[");
        putText(s.name);
        put(u"]\n");
        for (const KeyLine& k : s.keys) {
            putText(k.name);
            if (k.value) {
                put(u"=");
                putText(*k.value);
            }
            put(u"\n");
        }
        put(u"\n");
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QHash<QString, size_t>& TMemIniFile::KeyIndex(size_t section) const {
    QHash<QString, size_t>& keys = index_.lastKeyLines[section];
    if (!index_.keysIndexed[section]) {
        const std::vector<KeyLine>& lines = sections_[section].keys;
        for (size_t i = 0; i < lines.size(); ++i) keys.insert(lines[i].name.toUpper(), i);  // the last one stays
        index_.keysIndexed[section] = true;
    }
    return keys;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto s = index_.sections.constFind(section.toUpper());
    if (s == index_.sections.cend()) return def;
    // The last line of the key counts.
    const QHash<QString, size_t>& keys = KeyIndex(*s);
    const auto k = keys.constFind(key.toUpper());
    if (k == keys.cend()) return def;
    const KeyLine& line = sections_[*s].keys[*k];
    return line.value ? *line.value : def;
}

int32_t TMemIniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
    QString text = ReadString(section, key, QString());
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        text.replace(0, 2, QStringLiteral("$"));
    }
    int32_t value = 0;
    return TryStrToInt(text, value) ? value : def;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QString TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // What is stored is what the file will hold, so that the object reads as the file will.
    const QString sectionName = ReplaceLoneSurrogates(OneLine(section));
    const QString keyName = ReplaceLoneSurrogates(OneLine(key));
    const QString text = ReplaceLoneSurrogates(OneLine(value));

    bool added = false;
    const size_t s = FindOrAdd(index_.sections, sectionName.toUpper(), sections_.size(), added);
    if (added) {
        sections_.push_back(Section{sectionName, {}});
        index_.lastKeyLines.emplace_back();
        index_.keysIndexed.push_back(true);
    }
    std::vector<KeyLine>& keys = sections_[s].keys;

    const size_t k = FindOrAdd(KeyIndex(s), keyName.toUpper(), keys.size(), added);
    if (added) {
        keys.push_back(KeyLine{keyName, text});
    } else {
        keys[k].value = text;  // in place: the line keeps its position and spelling
    }
    modified_ = true;
    return text;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::UpdateFile() {
    ReplaceFile(fileName_, SaveToBytes());
    modified_ = false;
}

void TMemIniFile::Release() {
    if (modified_) UpdateFile();
}

}  // namespace plat
