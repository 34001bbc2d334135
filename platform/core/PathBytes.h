#pragma once
// Paths as the system holds them: bytes, which need not be valid UTF-8 (a folder named in a
// legacy encoding). A path is carried as a QString that keeps its bytes: valid UTF-8 is
// decoded, and each byte of an invalid sequence becomes the lone surrogate U+DC80 + byte,
// which turns back into that byte. Joining such texts joins their bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace plat {

// The path's bytes as a text that keeps them all.
QString PathFromBytes(QByteArrayView bytes);
// The bytes of a path made by PathFromBytes (or of any text: other text goes as UTF-8, a
// lone surrogate that stands for no byte as U+FFFD).
QByteArray PathToBytes(QStringView path);
// The path to show a person: each byte that is not valid UTF-8 as \xHH ("caf\xE9").
QString PathDisplay(QStringView path);
// The folder part of a path's bytes, as the system takes it: what comes before the last "/";
// "/" for a name at the top ("/" itself included), "." for a bare name.
QByteArray FolderOf(const QByteArray& path);

}  // namespace plat
