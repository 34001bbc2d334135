/*
 * Exposes a strip of drawn page tabs to Qt accessibility as a page tab list whose children are tab
 * interfaces with no object of their own. TabListAccessible comes from the strip's
 * CreateAccessible. It makes the PageTabAccessible for an index the first time a client asks for
 * that child, registers it with QAccessible, keeps its id and deletes every one it made in its
 * destructor. A tab interface holds only a guarded pointer to the strip widget and its index, and
 * asks the strip through TAccessibleTabStrip for the count, text, rectangle and shown tab on each
 * call. NotifyPageTabChosen names the chosen tab as the child of focus and selection events.
 */
#include "platform/ui/AccessibleTabList.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace plat {

namespace {

// Null when w is null or its class does not mix in TAccessibleTabStrip, so a strip widget that
// went reads as no strip at all.
TAccessibleTabStrip* StripOf(QWidget* w) { return dynamic_cast<TAccessibleTabStrip*>(w); }

// One page tab: not a widget of its own but a part of the strip, so an interface without an
// object, made and kept by the strip's interface.
class PageTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(QWidget* strip, int index) : strip_(strip), index_(index) {}

    bool isValid() const override {
        const TAccessibleTabStrip* s = Strip();
        // A tab made for index 3 turns invalid once the count drops to 3 or below, and valid again
        // if the count grows back.
        return s && index_ < s->PageTabCount();
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QAccessibleInterface* p = parent();
        return p ? p->window() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        // Looked up on each call rather than stored, so it follows the strip's interface as Qt
        // holds it; null once the strip widget is gone.
        return strip_ ? QAccessible::queryAccessibleInterface(strip_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid()) return QString();
        return Strip()->PageTabText(index_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRect r = Strip()->PageTabRect(index_);
        // The accessibility rectangle is on the screen: a tab at (10,0) in a strip whose origin is
        // at (200,100) on the screen gives (210,100) with the same size.
        return QRect(strip_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A tab has no widget, so it takes visibility and enablement from the strip.
        if (QAccessibleInterface* p = parent()) {
            const QAccessible::State ps = p->state();
            s.invisible = ps.invisible;
            s.offscreen = ps.offscreen;
            s.disabled = ps.disabled;
        }
        // ShownPageTab gives -1 when no page is shown, so then no tab is selected.
        const bool shown = index_ == Strip()->ShownPageTab();
        s.selectable = true;
        s.selected = shown;
        s.focusable = strip_->focusPolicy() != Qt::NoFocus;
        // Only the shown tab reports focus, matching the list's focusChild.
        s.focused = shown && strip_->hasFocus();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Pressing a tab shows its page.
    QStringList actionNames() const override { return {pressAction()}; }
    QString localizedActionDescription(const QString& action) const override {
        return action == pressAction() ? QStringLiteral("Shows this page") : QString();
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) Strip()->ChoosePageTab(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TAccessibleTabStrip* Strip() const { return StripOf(strip_.data()); }
    QPointer<QWidget> strip_;
    int index_;
};

class TabListAccessible : public QAccessibleWidget {
public:
    explicit TabListAccessible(QWidget* strip) : QAccessibleWidget(strip, QAccessible::PageTabList) {}

    // The tabs go with the strip's interface, which Qt deletes when the strip goes.
    ~TabListAccessible() override {
        for (const QAccessible::Id id : tabs_) QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override {
        const TAccessibleTabStrip* s = StripOf(widget());
        return s ? s->PageTabCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Interfaces are made in index order, so asking for child 4 first makes 0 through 4; when
        // the count later shrinks, the extra ones stay and read invalid.
        while (int(tabs_.size()) <= index)
            tabs_.push_back(QAccessible::registerAccessibleInterface(new PageTabAccessible(widget(), int(tabs_.size()))));
        return QAccessible::accessibleInterface(tabs_[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < tabs_.size(); ++i)
            if (QAccessible::accessibleInterface(tabs_[i]) == child) return int(i) < childCount() ? int(i) : -1;
        return -1;
    }
    // The keyboard is on the shown page's tab while the strip has it.
    QAccessibleInterface* focusChild() const override {
        const TAccessibleTabStrip* s = StripOf(widget());
        // A ShownPageTab of -1 reaches child(), which returns null for a negative index.
        return s && widget()->hasFocus() ? child(s->ShownPageTab()) : nullptr;
    }

private:
    mutable std::vector<QAccessible::Id> tabs_;  // by index, made when first asked for
};

}  // namespace

QAccessibleInterface* TAccessibleTabStrip::CreateAccessible() {
    // The strip's class mixes in TAccessibleTabStrip beside QWidget, so the widget is reached by a
    // cross-cast.
    return new TabListAccessible(dynamic_cast<QWidget*>(this));
}

void NotifyPageTabChosen(QWidget* strip, int index) {
    // No event is built while no client listens.
    if (!strip || !QAccessible::isActive()) return;
    // The focus event is sent only while the strip has the keyboard, and before the selection
    // event.
    if (strip->hasFocus()) {
        QAccessibleEvent focus(strip, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessibleEvent selection(strip, QAccessible::Selection);
    selection.setChild(index);
    QAccessible::updateAccessibility(&selection);
}

}  // namespace plat
