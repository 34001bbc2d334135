#pragma once
// How a widget we draw ourselves tells the accessibility bus what it is. Qt describes its own
// widgets to screen readers and other clients (role, name, states, actions); a widget we draw
// would show there as a nameless filler. Such a widget class mixes in TAccessibleSource and
// makes an interface of its own, only when a client first asks for it.
#include <QAccessible>

class QWidget;

namespace plat {

// Mixed into a widget class of ours (after its Qt base) whose accessible interface Qt cannot
// make. Our widget classes declare no meta-object of their own, so Qt knows them only by the
// name of the Qt class they derive from; the factory finds them by this base instead.
class TAccessibleSource {
public:
    TAccessibleSource();  // installs the factory, once
    virtual ~TAccessibleSource() = default;
    // A new interface for this widget, asked for once: Qt keeps it and deletes it with the widget.
    virtual QAccessibleInterface* CreateAccessible() = 0;
};

// Tells a listening client that an object's accessible name changed (the text of a text shape
// or a label). Costs nothing while no client listens.
void NotifyAccessibleNameChanged(QObject* object);

// Names a widget by a default of its own (a field by its prompt, a date field by its date)
// unless it has another name, given by its caption or its description: the name is replaced
// only while it is empty or still the previous default.
void NameByDefault(QWidget* widget, const QString& previous, const QString& now);

}  // namespace plat
