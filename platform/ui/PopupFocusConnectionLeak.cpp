#include "platform/ui/PopupFocusConnectionLeak.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QWidget>
#include <QWindow>

namespace plat {

void ForgetStaleFocusConnections(QWidget* popup) {
    QWindow* w = popup ? popup->windowHandle() : nullptr;
    if (!w || !qApp || QGuiApplication::focusWindow() == w) return;
    // Looked up by name, so that a Qt without this slot (the leak mended another way) is left
    // as it is, with no warning of a missing slot.
    const QMetaObject* app = qApp->metaObject();
    const int slot = app->indexOfSlot("_q_updateFocusObject(QObject*)");
    const int signal = w->metaObject()->indexOfSignal("focusObjectChanged(QObject*)");
    if (slot < 0 || signal < 0) return;
    QObject::disconnect(w, w->metaObject()->method(signal), qApp, app->method(slot));
}

}  // namespace plat
