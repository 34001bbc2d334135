#include "platform/ui/AccessibleText.h"

#include "platform/ui/Shapes.h"

#include <QAccessibleWidget>

namespace plat {

namespace {

class TextAccessible : public QAccessibleWidget {
public:
    TextAccessible(QWidget* widget, const TComponentLink<TTextControl>& text)
        : QAccessibleWidget(widget, QAccessible::StaticText), text_(text) {}

    // The name is the text, line breaks as shown; a name given in the description comes first.
    // Read when asked, so it is always the current one.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        const TTextControl* c = text_.get();
        return c ? ShownLines(c->Text()) : QString();
    }

    // A label is the label for its focus control.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto rels = QAccessibleWidget::relations(match);
        if (!(match & QAccessible::Labelled)) return rels;
        const auto* label = dynamic_cast<const TLabel*>(text_.get());
        const TControl* named = label ? label->FocusControl() : nullptr;
        if (QWidget* w = named ? named->Widget() : nullptr)
            if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w))
                rels.append({iface, QAccessible::Labelled});
        return rels;
    }

private:
    TComponentLink<TTextControl> text_;
};

}  // namespace

QAccessibleInterface* NewTextAccessible(QWidget* widget, const TComponentLink<TTextControl>& text) {
    return new TextAccessible(widget, text);
}

}  // namespace plat
