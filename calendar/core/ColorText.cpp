#include "calendar/core/ColorText.h"

#include "platform/core/SysUtils.h"

#include <cstdint>
#include <optional>

namespace {

// The colour whose name in the table is the name, without regard to ASCII letter case.
std::optional<plat::TAlphaColor> FindExact(const QString& name) {
    for (const plat::TAlphaColorMapEntry& e : plat::AlphaColorMap) {
        if (plat::SameTextAscii(name, QLatin1StringView(e.Name))) return e.Value;
    }
    return std::nullopt;
}

// A name of the table; when none matches and the name is longer than three
// characters, the name with an "a" put after its second character.
std::optional<plat::TAlphaColor> FindName(const QString& name) {
    if (auto v = FindExact(name)) return v;
    if (name.size() > 3) return FindExact(name.left(2) + u'a' + name.mid(2));
    return std::nullopt;
}

}  // namespace

QString FormatColorText(plat::TAlphaColor c) {
    for (const plat::TAlphaColorMapEntry& e : plat::AlphaColorMap) {
        if (e.Value == c) return QString::fromLatin1(e.Name + 3);  // without "cla"
    }
    return u'#' + QStringLiteral("%1").arg(c, 8, 16, QLatin1Char('0')).toUpper();
}

plat::TAlphaColor ParseColorText(const QString& text) {
    QString l = text;
    if (!l.isEmpty() && (l[0] == u'#' || l[0] == u'x')) l[0] = u'$';

    if (auto v = FindName(QStringLiteral("cla") + l)) return *v;
    if (auto v = FindName(l)) return *v;

    int64_t number = 0;
    if (plat::TryStrToInt64(l, number)) return static_cast<plat::TAlphaColor>(static_cast<uint64_t>(number));

    throw plat::EConvertError(u'\'' + l + QStringLiteral("' is not a valid integer value"));
}
