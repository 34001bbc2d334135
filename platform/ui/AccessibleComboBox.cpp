/*
 * Gives a QComboBox an accessible interface, made by NewComboBoxAccessible. Each method looks up
 * the combo box again through Combo(), so an interface whose widget is gone or is no combo box
 * answers with empty text, no child and no action. The list that drops down (the combo's view) is
 * its only child, and its visibility drives both the expanded state and the actions.
 */
#include "platform/ui/AccessibleComboBox.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace plat {

namespace {

// As Qt's interface of a combo box that takes no typing: one child, the list that drops
// down; expandable; pressed or asked for its menu, it opens or closes the list.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        const QComboBox* c = Combo();
        if (!c) return QString();
        if (t == QAccessible::Value) return c->currentText();
        const QString s = QAccessibleWidget::text(t);
        // Without a name of its own, a box showing "Red" is named "Red", and its value is "Red" as
        // well.
        return s.isEmpty() && t == QAccessible::Name ? c->currentText() : s;
    }

    int childCount() const override { return Combo() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        const QComboBox* c = Combo();
        return c && index == 0 ? QAccessible::queryAccessibleInterface(c->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QComboBox* c = Combo();
        return c && child && child->object() == c->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QComboBox* c = Combo();
        s.expandable = true;
        // Follows the drop-down view's visibility; with no combo box it is false.
        s.expanded = c && c->view()->isVisible();
        s.hasPopup = true;
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        QComboBox* c = Combo();
        if (!c || (action != showMenuAction() && action != pressAction())) return;
        // Both actions toggle the list: a shown list closes and a hidden one opens.
        if (c->view()->isVisible()) c->hidePopup();
        else c->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Null when the object is gone or is no QComboBox; every caller checks for that.
    QComboBox* Combo() const { return qobject_cast<QComboBox*>(object()); }
};

}  // namespace

QAccessibleInterface* NewComboBoxAccessible(QComboBox* combo) { return new ComboBoxAccessible(combo); }

}  // namespace plat
