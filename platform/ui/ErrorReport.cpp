/*
 * Runs event handlers so that an Exception or std::exception escaping them goes to a replaceable
 * reporter, a critical plain-text message box by default, and the program continues.
 */
#include "platform/ui/ErrorReport.h"

#include "platform/core/SysUtils.h"

#include <QApplication>
#include <QMessageBox>

namespace plat {

namespace {
TErrorReporter& Reporter() {
    // A function-local static, made on first use; SetErrorReporter replaces this same object.
    static TErrorReporter reporter = [](const QString& message) {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    return reporter;
}
}  // namespace

TErrorReporter SetErrorReporter(TErrorReporter reporter) {
    TErrorReporter old = Reporter();
    Reporter() = std::move(reporter);
    return old;
}

void SafeInvoke(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        Reporter()(e.Message());
    } catch (const std::exception& e) {
        Reporter()(QString::fromUtf8(e.what()));
    }
}

}  // namespace plat
