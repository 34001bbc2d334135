#include "OffscreenWindow.h"

#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/ui/Form.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// The offscreen display says so at every popup it cannot raise or give the keyboard, and at
// every window it cannot pass size hints on to; the windows work all the same. Every other
// message goes on as Qt would write it.
QtMessageHandler gQtHandler = nullptr;
void DropOffscreenNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message == QLatin1String("This plugin does not support raise()") ||
        message == QLatin1String("This plugin does not support grabbing the keyboard") ||
        message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (gQtHandler) gQtHandler(type, context, message);
    else std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

OffscreenWindow::OffscreenWindow(const char* who, int& argc, char** argv) : who_(who) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toLocal8Bit());
    const QString runtime = home_.path() + QStringLiteral("/runtime");
    if (QDir().mkdir(runtime) && QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    gQtHandler = qInstallMessageHandler(DropOffscreenNotices);
    app_ = std::make_unique<QApplication>(argc, argv);
}

OffscreenWindow::~OffscreenWindow() { plat::Application().Terminate(); }

bool OffscreenWindow::Build() {
    if (!home_.isValid()) {
        std::fprintf(stderr, "%s: no temporary folder\n", who_);
        return false;
    }
    ResetModuleState();
    plat::Application().CreateForm(MainForm);
    plat::Application().CreateRecordedForm();
    QApplication::processEvents();
    if (!MainForm) {
        std::fprintf(stderr, "%s: the window was not built\n", who_);
        return false;
    }
    return true;
}
