#pragma once
// The accessible interface of an image: a graphic named and described by the texts its
// picture holds.
#include "platform/ui/Component.h"

class QAccessibleInterface;

namespace plat {

class TImage;

QAccessibleInterface* NewGraphicAccessible(QWidget* widget, const TComponentLink<TImage>& image);

}  // namespace plat
