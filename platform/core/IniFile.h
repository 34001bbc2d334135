#pragma once
// An INI settings file held in memory: read whole when opened, written whole
// (atomically) when released after a change.
//
// Not QSettings: it picks no encoding by byte-order mark, lets bad bytes through, and rewrites
// names, order and unknown sections its own way; this object keeps them and writes byte-exact.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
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

    // Parses bytes as the file would be read (used by the reader and by tests); more than
    // kMaxFileSize bytes are refused as a file that large would be.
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

    // Writes the whole file now. Throws EFCreateError on failure, also when the text would
    // be larger than kMaxFileSize (a file that would then not be read); the previous file
    // stays whole. Through a link, the file the link leads to is written and the link stays;
    // when that is something other than a regular file, nothing is written.
    void UpdateFile();
    // Ends this object's use: writes the file first when anything was written to it.
    void Release();

    const QString& FileName() const { return fileName_; }
    Encoding FileEncoding() const { return encoding_; }
    bool Modified() const { return modified_; }
    // The sections and their key lines as they stand, in order (a copy, for inspection).
    std::vector<Section> Sections() const;

    // A section or key name as it is looked up: equal to another when their upper-case
    // forms are equal.
    struct Name {
        QStringView text;
    };

private:
    // The names and values read are pieces of the text read, kept whole in text_, so that
    // reading a file makes no string of each line; a name or value written since is a text
    // of its own, in own_.
    struct Piece {
        qint32 pos = 0;   // where it stands in text_, and its length; a text
        qint32 size = 0;  // read is at most kMaxFileSize characters long
        qint32 own = -1;  // its place in own_ (the whole text), or -1: a piece of text_
    };
    struct Line {
        Piece name;
        Piece value;
        bool hasValue = false;  // false: the line was read without "="
        qint32 next = -1;       // the section's next key line
    };
    struct Sec {
        Piece name;
        qint32 first = -1, last = -1;  // its key lines
    };

    QStringView View(const Piece& p) const;
    Piece Own(QString text);
    void Append(qint32 section, const Line& line);
    // The last line of each key of the section, by name; indexed when first asked for, so
    // that reading a file of many sections indexes only the sections the program reads.
    QHash<Name, qint32>& KeyIndex(qint32 section) const;

    QString fileName_;
    QString text_;
    std::vector<QString> own_;
    std::vector<Line> lines_;
    std::vector<Sec> sections_;  // in the order of the file
    QHash<Name, qint32> sectionIndex_;
    mutable std::vector<QHash<Name, qint32>> keyIndex_;
    mutable std::vector<bool> keysIndexed_;
    Encoding encoding_ = Encoding::None;
    bool modified_ = false;
};

size_t qHash(const TMemIniFile::Name& name, size_t seed = 0);
bool operator==(const TMemIniFile::Name& a, const TMemIniFile::Name& b);

}  // namespace plat
