#pragma once
// The colour text of the settings file: a colour value as a name or "#AARRGGBB", and back.
#include "platform/core/AlphaColors.h"
#include <QString>

// The first table name of the value without "cla" ("Red", "Aqua", "Null"), else "#" + 8 hex digits.
QString FormatColorText(plat::TAlphaColor c);
// A name (also with "cla"/"cl"), "#"/"x"/"$" hex, or a decimal number; throws plat::EConvertError.
plat::TAlphaColor ParseColorText(const QString& text);
