// A paste of 10 MiB into the agency field of the real window (built offscreen, as the program
// builds it, in an empty home folder of its own): the CPU time of the paste itself, the CPU
// time of the seconds after it (the field focused, its cursor blinking, the event loop
// running), and a Save then. Prints one line:
//   length=N paste_cpu_s=S after_cpu_s=S after_s=N save_ms=M
// Usage: bench_paste [SECONDS]   (the seconds watched after the paste; 5 by default)
#include "OffscreenWindow.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The processor time the program has used so far (all its threads).
double CpuSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

void Click(QWidget* w) {
    const QPointF c = QRectF(w->rect()).center();
    const QPointF g = w->mapToGlobal(c);
    QMouseEvent press(QEvent::MouseButtonPress, c, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void RunEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: bench_paste [SECONDS]\n");
        return 2;
    }
    OffscreenWindow window("bench_paste", argc, argv);
    if (!window.Build()) return 1;
    QApplication::setActiveWindow(MainForm->Window());
    MainForm->tabCtrl->SetActiveTab(MainForm->tabSettings);
    MainForm->edAgency->SetFocus();
    RunEventLoopFor(300);

    QString text;
    text.reserve(10 * 1024 * 1024 + 32);
    while (text.size() < 10 * 1024 * 1024) text += QStringLiteral("Engine 12 Ladder 7 Station 4 ");
    text.truncate(10 * 1024 * 1024);
    QApplication::clipboard()->setText(text);
    text.clear();

    QWidget* field = MainForm->edAgency->Widget();
    const double before = CpuSeconds();
    Key(field, Qt::Key_A, Qt::ControlModifier);
    Key(field, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();  // the field's repaint
    const double pasted = CpuSeconds();
    RunEventLoopFor(seconds * 1000);
    const double after = CpuSeconds();

    QElapsedTimer save;
    save.start();
    Click(MainForm->bSave->Widget());
    QApplication::processEvents();
    const double saveMs = double(save.nsecsElapsed()) / 1e6;

    std::printf("length=%lld paste_cpu_s=%.3f after_cpu_s=%.3f after_s=%d save_ms=%.1f\n",
                static_cast<long long>(MainForm->edAgency->Text().size()), pasted - before, after - pasted, seconds,
                saveMs);
    return 0;
}
