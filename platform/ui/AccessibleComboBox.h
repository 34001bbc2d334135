#pragma once
// The accessible interface of a drop-down list. Qt's own names a list on Linux by its
// selected item and leaves the caption to a label of Qt's; ours is named by its caption (the
// accessible name its label or the window description gives it) and, without one, by its
// selected item, as Qt's. The selected item is its value in either case.
class QAccessibleInterface;
class QComboBox;

namespace plat {

QAccessibleInterface* NewComboBoxAccessible(QComboBox* combo);

}  // namespace plat
