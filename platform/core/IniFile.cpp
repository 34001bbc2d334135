#include "platform/core/IniFile.h"

#include "platform/core/SysUtils.h"

#include "platform/core/PathBytes.h"
#include "platform/core/Paths.h"
#include "platform/core/RegularFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <QVarLengthArray>

#include <cstring>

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

// The file's full path as a message shows it (bytes that are not UTF-8 as \xHH).
QString FullPath(const QString& fileName) {
    const QString absolute = AbsolutePath(fileName);
    return PathDisplay(absolute.isEmpty() ? fileName : absolute);
}

QString SystemReason(int err) { return SystemErrorMessage(err); }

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


bool IsAscii(QStringView s) {
    for (const QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

// Names match when their upper-case forms (QString::toUpper) are equal. Names are nearly
// always ASCII, where that is a letter-by-letter comparison that needs no new string.
size_t qHash(const TMemIniFile::Name& name, size_t seed) {
    if (IsAscii(name.text)) {
        QVarLengthArray<char16_t, 64> upper(name.text.size());
        for (qsizetype i = 0; i < name.text.size(); ++i) upper[i] = AsciiUpper(name.text[i].unicode());
        return qHash(QStringView(upper.constData(), upper.size()), seed);
    }
    const QString upper = name.text.toString().toUpper();
    return qHash(QStringView(upper), seed);
}

bool operator==(const TMemIniFile::Name& a, const TMemIniFile::Name& b) {
    if (IsAscii(a.text) && IsAscii(b.text)) return SameTextAscii(a.text, b.text);
    return a.text.toString().toUpper() == b.text.toString().toUpper();
}

TMemIniFile::TMemIniFile(const QString& fileName) : fileName_(fileName) {
    const RegularFileRead r = ReadRegularFile(fileName_, kMaxFileSize);
    switch (r.status) {
    case RegularFileRead::Absent: return;  // no file yet (or a folder): an empty object
    case RegularFileRead::NotRegular: ThrowOpenError(fileName_, kNotRegular);
    case RegularFileRead::TooLarge: ThrowOpenError(fileName_, TooLarge());
    case RegularFileRead::Failed: ThrowOpenError(fileName_, SystemReason(r.error));
    case RegularFileRead::Read: break;
    }
    LoadFromBytes(r.bytes);
}

void TMemIniFile::LoadFromBytes(const QByteArray& bytes) {
    // Bytes handed in are held to the same limit as a file read (and so fit the pieces).
    if (bytes.size() > kMaxFileSize) ThrowOpenError(fileName_, TooLarge());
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

    text_ = std::move(text);
    encoding_ = encoding;
    own_.clear();
    lines_.clear();
    sections_.clear();
    sectionIndex_.clear();
    keyIndex_.clear();
    keysIndexed_.clear();

    const QStringView all(text_);
    const auto pieceOf = [&](QStringView v) {
        return Piece{static_cast<qint32>(v.data() - all.data()), static_cast<qint32>(v.size()), -1};
    };
    qint32 current = -1;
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
            const QStringView name = TrimBlanks(line.sliced(1, line.size() - 2));
            // A section seen before goes on where it ended.
            const auto it = sectionIndex_.constFind(Name{name});
            if (it != sectionIndex_.cend()) {
                current = *it;
            } else {
                current = static_cast<qint32>(sections_.size());
                sections_.push_back(Sec{pieceOf(name)});
                sectionIndex_.insert(Name{name}, current);
            }
            continue;
        }

        if (current < 0) continue;  // lines before the first section are dropped

        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            Append(current, Line{pieceOf(line), {}, false});
        } else {
            Append(current, Line{pieceOf(TrimRightBlanks(line.first(eq))), pieceOf(TrimLeftBlanks(line.sliced(eq + 1))), true});
        }
    }
    keyIndex_.resize(sections_.size());
    keysIndexed_.assign(sections_.size(), false);
}

QStringView TMemIniFile::View(const Piece& p) const {
    if (p.own >= 0) return own_[static_cast<size_t>(p.own)];
    return QStringView(text_).sliced(p.pos, p.size);
}

TMemIniFile::Piece TMemIniFile::Own(QString text) {
    own_.push_back(std::move(text));  // its characters stay where they are when own_ grows
    return Piece{0, 0, static_cast<qint32>(own_.size() - 1)};
}

void TMemIniFile::Append(qint32 section, const Line& line) {
    const auto l = static_cast<qint32>(lines_.size());
    lines_.push_back(line);
    Sec& s = sections_[static_cast<size_t>(section)];
    if (s.last >= 0) lines_[static_cast<size_t>(s.last)].next = l;
    else s.first = l;
    s.last = l;
}

std::vector<TMemIniFile::Section> TMemIniFile::Sections() const {
    std::vector<Section> out;
    out.reserve(sections_.size());
    for (const Sec& s : sections_) {
        Section section{View(s.name).toString(), {}};
        for (qint32 l = s.first; l >= 0; l = lines_[static_cast<size_t>(l)].next) {
            const Line& line = lines_[static_cast<size_t>(l)];
            KeyLine k{View(line.name).toString(), std::nullopt};
            if (line.hasValue) k.value = View(line.value).toString();
            section.keys.push_back(std::move(k));
        }
        out.push_back(std::move(section));
    }
    return out;
}

QByteArray TMemIniFile::SaveToBytes() const {
    // Every text held is whole (the reader refuses a lone surrogate and WriteString replaces
    // it), so the pieces encode one by one as the whole text would; they are encoded
    // straight into bytes sized once for the longest encoding.
    qsizetype chars = 0;
    for (const Sec& s : sections_) {
        chars += View(s.name).size() + 4;  // "[", "]", and two line ends
        for (qint32 l = s.first; l >= 0; l = lines_[static_cast<size_t>(l)].next) {
            const Line& line = lines_[static_cast<size_t>(l)];
            chars += View(line.name).size() + (line.hasValue ? View(line.value).size() + 1 : 0) + 1;
        }
    }
    QStringEncoder encoder(ConverterOf(encoding_), QStringConverter::Flag::Stateless);
    const QByteArray bom = BomOf(encoding_);
    QByteArray bytes(bom.size() + encoder.requiredSpace(chars), Qt::Uninitialized);
    std::memcpy(bytes.data(), bom.constData(), static_cast<size_t>(bom.size()));
    char* out = bytes.data() + bom.size();
    const auto put = [&](QStringView text) { out = encoder.appendToBuffer(out, text); };
    for (const Sec& s : sections_) {
        put(u"[");
        put(View(s.name));
        put(u"]\n");
        for (qint32 l = s.first; l >= 0; l = lines_[static_cast<size_t>(l)].next) {
            const Line& line = lines_[static_cast<size_t>(l)];
            put(View(line.name));
            if (line.hasValue) {
                put(u"=");
                put(View(line.value));
            }
            put(u"\n");
        }
        put(u"\n");
    }
    bytes.truncate(out - bytes.constData());
    return bytes;
}

QHash<TMemIniFile::Name, qint32>& TMemIniFile::KeyIndex(qint32 section) const {
    const auto i = static_cast<size_t>(section);
    QHash<Name, qint32>& keys = keyIndex_[i];
    if (!keysIndexed_[i]) {
        for (qint32 l = sections_[i].first; l >= 0; l = lines_[static_cast<size_t>(l)].next)
            keys.insert(Name{View(lines_[static_cast<size_t>(l)].name)}, l);  // the last one stays
        keysIndexed_[i] = true;
    }
    return keys;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto s = sectionIndex_.constFind(Name{section});
    if (s == sectionIndex_.cend()) return def;
    // The last line of the key counts.
    const QHash<Name, qint32>& keys = KeyIndex(*s);
    const auto k = keys.constFind(Name{key});
    if (k == keys.cend()) return def;
    const Line& line = lines_[static_cast<size_t>(*k)];
    return line.hasValue ? View(line.value).toString() : def;
}

int32_t TMemIniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
    int32_t value = 0;
    return TryStrToInt(ReadString(section, key, QString()), value) ? value : def;
}

bool TMemIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QString TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // What is stored is what the file will hold, so that the object reads as the file will.
    const QString sectionName = ReplaceLoneSurrogates(OneLine(section));
    const QString keyName = ReplaceLoneSurrogates(OneLine(key));
    const QString text = ReplaceLoneSurrogates(OneLine(value));

    qint32 s;
    if (const auto it = sectionIndex_.constFind(Name{sectionName}); it != sectionIndex_.cend()) {
        s = *it;
    } else {
        s = static_cast<qint32>(sections_.size());
        sections_.push_back(Sec{Own(sectionName)});
        sectionIndex_.insert(Name{View(sections_.back().name)}, s);
        keyIndex_.emplace_back();
        keysIndexed_.push_back(true);
    }
    QHash<Name, qint32>& keys = KeyIndex(s);
    if (const auto k = keys.constFind(Name{keyName}); k != keys.cend()) {
        Line& line = lines_[static_cast<size_t>(*k)];
        line.value = Own(text);  // in place: the line keeps its position and spelling
        line.hasValue = true;
    } else {
        const auto l = static_cast<qint32>(lines_.size());
        Append(s, Line{Own(keyName), Own(text), true});
        keys.insert(Name{View(lines_[static_cast<size_t>(l)].name)}, l);
    }
    modified_ = true;
    return text;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::UpdateFile() {
    // A file that the reader would refuse is never written.
    const QByteArray bytes = SaveToBytes();
    if (bytes.size() > kMaxFileSize) ThrowCreateError(fileName_, TooLarge());
    const RegularFileReplace r = ReplaceRegularFile(fileName_, bytes);
    if (r.status == RegularFileReplace::NotRegular) ThrowCreateError(fileName_, kNotRegular);
    if (r.status == RegularFileReplace::Failed) ThrowCreateError(fileName_, SystemReason(r.error));
    modified_ = false;
}

void TMemIniFile::Release() {
    if (modified_) UpdateFile();
}

}  // namespace plat
