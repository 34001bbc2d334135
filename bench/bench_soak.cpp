// A long run of the real window, built offscreen in an empty home folder of its own: key
// presses that move the date and clicks on days, buttons, tabs and a Back button, each
// followed by the paints it leads to. After a warm-up it prints how much the heap in use
// and the resident set grew over the run (a window used for weeks must not grow).
//
// Keys go to the focused control first, as the keyboard delivers them; clicks enter through
// the window system's queue, so the controls see the mouse come, press, release and leave.
#include "OffscreenWindow.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Bytes of the heap in use: the allocator's arenas and its own mappings.
long long HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

long long ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

void Settle() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

void Press(int key, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = MainForm->Window();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// The widget of the window's control of that name.
QWidget* Control(const char* name) {
    return static_cast<plat::TControl*>(MainForm->FindComponent(QString::fromLatin1(name)))->Widget();
}

// A click at the centre of a widget, through the window's event queue.
void Click(QWidget* w) {
    QWidget* window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(window, w->rect().center()));
}

// The mouse leaves for a corner of the window where nothing takes it.
void MoveAway() {
    QWidget* window = MainForm->Window();
    QTest::mouseMove(window->windowHandle(), QPoint(window->width() - 2, window->height() - 2));
}

// One step of the run: sixteen kinds of input in turn. The date moves back and forth, so the
// run stays in the same few months however long it is.
void Step(long i) {
    TMainForm* f = MainForm;
    switch (i % 16) {
    case 0: Press(Qt::Key_Right); break;
    case 1: Press(Qt::Key_Down); break;
    case 2: Press(Qt::Key_PageDown); break;
    case 3: Click(f->bToday->Widget()); break;
    case 4: Press(Qt::Key_Left); break;
    case 5: Press(Qt::Key_Up); break;
    case 6: Press(Qt::Key_PageUp); break;
    case 7: Click(Control("gR17")); break;
    case 8: Click(f->bNext->Widget()); break;
    case 9: Click(f->bPrev->Widget()); break;
    case 10: Press(Qt::Key_End); break;
    case 11: Press(Qt::Key_Home); break;
    case 12: Click(Control("gR10")); break;
    case 13: {  // to the About page by its tab, and back by its Back button
        QWidget* strip = f->tabCtrl->TabStripWidget();
        const QPoint about(strip->width() * 7 / 8, strip->height() / 2);
        QTest::mouseClick(strip->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          strip->mapTo(strip->window(), about));
        break;
    }
    case 14: Click(f->sbBack4->Widget()); break;
    case 15: MoveAway(); break;
    }
    Settle();
}

long Argument(int argc, char** argv, const char* name, long fallback) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atol(argv[i] + n + 1);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const long warmup = Argument(argc, argv, "--warmup", 5000);
    const long steps = Argument(argc, argv, "--steps", 50000);

    OffscreenWindow window("bench_soak", argc, argv);
    if (!window.Build()) return 1;
    QApplication::setActiveWindow(MainForm->Window());
    Settle();

    PaintCounter counter;
    for (const char* name : {"bToday", "gR17", "sbBack4"}) Control(name)->installEventFilter(&counter);

    for (long i = 0; i < warmup; ++i) Step(i);
    malloc_trim(0);
    const long long heap0 = HeapInUse(), rss0 = ResidentBytes();
    const long paints0 = counter.paints;
    for (long i = 0; i < steps; ++i) Step(warmup + i);
    malloc_trim(0);
    const long long heap1 = HeapInUse(), rss1 = ResidentBytes();

    std::printf("steps=%ld warmup=%ld paints=%ld heap_growth_kib=%.1f rss_growth_kib=%.1f\n", steps, warmup,
                counter.paints - paints0, double(heap1 - heap0) / 1024, double(rss1 - rss0) / 1024);
    plat::Application().Terminate();
    return 0;
}
