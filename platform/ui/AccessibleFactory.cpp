#include "platform/ui/AccessibleFactory.h"

#include <QWidget>

namespace plat {

namespace {

// Asked by Qt for each class of an object's Qt ancestry, most derived first, before Qt's own
// factory of widget interfaces (a factory installed later is asked earlier).
QAccessibleInterface* DrawnWidgetFactory(const QString&, QObject* object) {
    auto* source = dynamic_cast<TAccessibleSource*>(object);
    return source ? source->CreateAccessible() : nullptr;
}

}  // namespace

TAccessibleSource::TAccessibleSource() {
    // Our widgets are made after the application object, so after Qt installed its own factory.
    static const bool installed = [] {
        QAccessible::installFactory(&DrawnWidgetFactory);
        return true;
    }();
    (void)installed;
}

void NotifyAccessibleNameChanged(QObject* object) {
    if (!object || !QAccessible::isActive()) return;
    QAccessibleEvent event(object, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void NameByDefault(QWidget* widget, const QString& previous, const QString& now) {
    if (widget && (widget->accessibleName().isEmpty() || widget->accessibleName() == previous))
        widget->setAccessibleName(now);
}

}  // namespace plat
