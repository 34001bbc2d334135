// Program entry: the application object, the main window, the event loop. An error
// that escapes start-up is reported on standard error and ends the program with status 1.
#include "app/PlatformStart.h"
#include "app/ReportText.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/PathBytes.h"
#include "platform/core/SysUtils.h"

#include <QApplication>

#include <optional>

namespace {

void Report(const QString& className, const QString& message) {
    QString text = QStringLiteral("Pelorand: %1: %2\n").arg(className, Shown(message));
    if (!IniFileName.isEmpty())
        text += QStringLiteral("Settings file: %1\n").arg(Escaped(plat::PathDisplay(IniFileName)));
    ReportText(text);
}

}  // namespace

int main(int argc, char* argv[]) {
    std::optional<QApplication> qapp;
    HoldQtMessages();
    qapp.emplace(argc, argv);
    PassOnHeldMessages();
    QApplication::setApplicationName(QStringLiteral("Pelorand"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pelorand\u00AE"));
    // Ties the window to its desktop entry where the window system asks for an application id.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.pelorand.Pelorand"));
    try {
        plat::TApplication& app = plat::Application();
        app.Initialize();
        app.FormFactor.Orientations = {plat::TScreenOrientation::Portrait,
                                       plat::TScreenOrientation::InvertedPortrait};
        app.CreateForm(MainForm);
        return app.Run();
    } catch (const plat::Exception& e) {
        Report(e.ClassName(), e.Message());
    } catch (const std::exception& e) {
        Report(QStringLiteral("Exception"), QString::fromUtf8(e.what()));
    }
    return 1;
}
