#pragma once
// Our colour values (32-bit ARGB, alpha in the top byte) and Qt's colours.
#include "platform/core/AlphaColors.h"

#include <QColor>

namespace plat {

// Converts between Qt colours and 32-bit ARGB values.
inline QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(c); }
inline TAlphaColor FromQColor(const QColor& c) { return c.rgba(); }

}  // namespace plat
