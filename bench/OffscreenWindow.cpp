#include "OffscreenWindow.h"

#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/ui/Form.h"

#include <cstdio>

OffscreenWindow::OffscreenWindow(const char* who, int& argc, char** argv) : who_(who) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_FONT_DPI", "96");
    qputenv("HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home_.path() + "/.config").toLocal8Bit());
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
