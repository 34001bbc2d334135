#pragma once
// An INI settings file held in memory: read whole when opened, written whole
// (atomically) when released after a change.
#include <QString>
#include <QStringList>
#include <optional>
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

    // Reads the file when a file (not a folder) exists at the path; otherwise starts empty.
    // Throws EFOpenError when it cannot be opened, EEncodingError when its bytes are invalid.
    explicit TMemIniFile(const QString& fileName);

    // Parses bytes as the file would be read (used by the reader and by tests).
    void LoadFromBytes(const QByteArray& bytes);
    // The whole file as it would be written now.
    QByteArray SaveToBytes() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // Writes the whole file now. Throws EFCreateError on failure; the previous file stays whole.
    void UpdateFile();
    // Ends this object's use: writes the file first when anything was written to it.
    void Release();

    const QString& FileName() const { return fileName_; }
    Encoding FileEncoding() const { return encoding_; }
    bool Modified() const { return modified_; }
    const std::vector<Section>& Sections() const { return sections_; }

private:
    QString fileName_;
    std::vector<Section> sections_;
    Encoding encoding_ = Encoding::None;
    bool modified_ = false;
};

}  // namespace plat
