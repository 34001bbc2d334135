#pragma once
// The accessible interface of a text shape or a label: a static text named by the text it
// shows, as it is now; a label with a focus control says whom it names.
#include "platform/ui/Component.h"

class QAccessibleInterface;

namespace plat {

class TTextControl;

QAccessibleInterface* NewTextAccessible(QWidget* widget, const TComponentLink<TTextControl>& text);

}  // namespace plat
