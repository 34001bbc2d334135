#include "platform/core/IniFile.h"

#include "platform/core/SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

const QString kNoMapping =
    QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page");

// Blanks are every character from U+0000 to U+0020, as for the trimming of lines.
bool IsBlank(QChar c) { return c.unicode() <= 0x20; }

QString TrimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.mid(begin, end - begin);
}

QString TrimLeftBlanks(const QString& s) {
    qsizetype begin = 0;
    while (begin < s.size() && IsBlank(s[begin])) ++begin;
    return s.mid(begin);
}

QString TrimRightBlanks(const QString& s) {
    qsizetype end = s.size();
    while (end > 0 && IsBlank(s[end - 1])) --end;
    return s.left(end);
}

// Names of sections and keys match without regard to letter case.
bool SameName(const QString& a, const QString& b) { return a.toUpper() == b.toUpper(); }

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
    const QFileInfo info(fileName_);
    if (!info.exists() || info.isDir()) return;  // no file yet: an empty object

    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly)) {
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FullPath(fileName_), file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FullPath(fileName_), file.errorString()));
    }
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
    Section* current = nullptr;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        // Lines end at CR, LF or CR LF.
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QString line = TrimBlanks(text.mid(pos, end - pos));
        pos = end;
        if (pos < n && text[pos] == u'\r') ++pos;  // CR, or the CR of CR LF
        if (pos < n && text[pos] == u'\n') ++pos;  // LF, or the LF of CR LF

        if (line.isEmpty() || line.startsWith(u';')) continue;

        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = TrimBlanks(line.mid(1, line.size() - 2));
            current = nullptr;
            for (Section& s : sections) {
                if (SameName(s.name, name)) {
                    current = &s;  // a section seen before goes on where it ended
                    break;
                }
            }
            if (current == nullptr) {
                sections.push_back(Section{name, {}});
                current = &sections.back();
            }
            continue;
        }

        if (current == nullptr) continue;  // lines before the first section are dropped

        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            current->keys.push_back(KeyLine{line, std::nullopt});
        } else {
            current->keys.push_back(KeyLine{TrimRightBlanks(line.left(eq)), TrimLeftBlanks(line.mid(eq + 1))});
        }
    }

    sections_ = std::move(sections);
    encoding_ = encoding;
}

QByteArray TMemIniFile::SaveToBytes() const {
    QString text;
    for (const Section& s : sections_) {
        text += u'[';
        text += s.name;
        text += u"]\n";
        for (const KeyLine& k : s.keys) {
            text += k.name;
            if (k.value) {
                text += u'=';
                text += *k.value;
            }
            text += u'\n';
        }
        text += u'\n';
    }
    QStringEncoder encoder(ConverterOf(encoding_), QStringConverter::Flag::Stateless);
    QByteArray bytes = BomOf(encoding_);
    bytes += encoder.encode(ReplaceLoneSurrogates(text));
    return bytes;
}

QString TMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const QString sectionKey = section.toUpper();
    const QString keyKey = key.toUpper();
    for (const Section& s : sections_) {
        if (s.name.toUpper() != sectionKey) continue;
        // The last line of the key counts.
        for (auto it = s.keys.rbegin(); it != s.keys.rend(); ++it) {
            if (it->name.toUpper() == keyKey) return it->value ? *it->value : def;
        }
        return def;
    }
    return def;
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

void TMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = OneLine(section);
    const QString keyName = OneLine(key);
    const QString text = OneLine(value);

    Section* target = nullptr;
    for (Section& s : sections_) {
        if (SameName(s.name, sectionName)) {
            target = &s;
            break;
        }
    }
    if (target == nullptr) {
        sections_.push_back(Section{sectionName, {}});
        target = &sections_.back();
    }

    KeyLine* line = nullptr;
    for (auto it = target->keys.rbegin(); it != target->keys.rend(); ++it) {
        if (SameName(it->name, keyName)) {
            line = &*it;
            break;
        }
    }
    if (line != nullptr) {
        line->value = text;  // in place: the line keeps its position and spelling
    } else {
        target->keys.push_back(KeyLine{keyName, text});
    }
    modified_ = true;
}

void TMemIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TMemIniFile::UpdateFile() {
    const QByteArray bytes = SaveToBytes();
    // QSaveFile writes a temporary file beside the target and renames it over the
    // target only at commit: a failure before that leaves the old file whole.
    // Unbuffered, so that a short write (disk full, file-size limit) shows in the count
    // returned here: a buffered QSaveFile flushes at commit and may take a short write
    // that set no error for success, putting a cut-off file in place of the old one.
    QSaveFile file(fileName_);
    const auto fail = [&](const QString& fallbackReason) {
        QString reason = file.errorString();
        if (file.error() == QFileDevice::NoError || reason.isEmpty()) reason = fallbackReason;
        file.cancelWriting();
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FullPath(fileName_), reason));
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(QStringLiteral("Unknown error"));
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) fail(QString::fromLocal8Bit(std::strerror(errno)));
        done += n;
    }
    if (!file.commit()) fail(QStringLiteral("Unknown error"));
    modified_ = false;
}

void TMemIniFile::Release() {
    if (modified_) UpdateFile();
}

}  // namespace plat
