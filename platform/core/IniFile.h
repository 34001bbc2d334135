#pragma once
// An INI settings file held in memory: read whole when opened, written whole
// (atomically) when released after a change.
//
// Not QSettings: it picks no encoding by byte-order mark, lets bad bytes through, and rewrites
// names, order and unknown sections its own way; this object keeps them and writes byte-exact.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace plat {

class TMemIniFile {
public:
    enum class Encoding { None, Utf8, Utf16LE, Utf16BE };

    struct KeyLine {
        QString name;
        std::optional<QString> value;  // no value: the line was read without "="
    };
    struct Section {
        QString name;
        std::vector<KeyLine> keys;
    };

    // The largest file read, 16 MiB: far above any real settings file. A larger one is
    // refused without being read.
    static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

    // Reads the file when one exists at the path; a missing file, a link to nothing, or a
    // folder at the path gives an empty object. Never blocks on the path. Throws
    // EFOpenError when the file cannot be opened, when it is no regular file (a FIFO, a
    // socket, a device) or when it is larger than kMaxFileSize; EEncodingError when its
    // bytes are invalid.
    explicit TMemIniFile(const QString& fileName);

    // Parses bytes as the file would be read (used by the reader and by tests).
    void LoadFromBytes(const QByteArray& bytes);
    // The whole file as it would be written now.
    QByteArray SaveToBytes() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Stores the value and gives the text stored, which is the text the file will hold:
    // CR, LF and NUL become spaces (in the names too) and a lone surrogate becomes U+FFFD.
    QString WriteString(const QString& section, const QString& key, const QString& value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the whole file now. Throws EFCreateError on failure; the previous file stays
    // whole. Through a link, the file the link leads to is written and the link stays;
    // when that is something other than a regular file, nothing is written.
    void UpdateFile();
    // Ends this object's use: writes the file first when anything was written to it.
    void Release();

    const QString& FileName() const { return fileName_; }
    Encoding FileEncoding() const { return encoding_; }
    bool Modified() const { return modified_; }
    const std::vector<Section>& Sections() const { return sections_; }

private:
    // Names are looked up by their upper-case form; the lists keep the order. The keys of a
    // section are indexed when first looked up, so that reading a file of many sections
    // indexes only the sections the program asks for.
    struct Index {
        QHash<QString, size_t> sections;                   // name -> place in sections_
        std::vector<QHash<QString, size_t>> lastKeyLines;  // per section: name -> its last line
        std::vector<bool> keysIndexed;                     // per section
    };
    // The last lines of the section's keys by name, indexed now when they were not yet.
    QHash<QString, size_t>& KeyIndex(size_t section) const;

    QString fileName_;
    std::vector<Section> sections_;
    mutable Index index_;
    Encoding encoding_ = Encoding::None;
    bool modified_ = false;
};

}  // namespace plat
