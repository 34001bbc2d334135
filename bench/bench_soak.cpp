// Long runs of the real window, built offscreen in an empty home folder of its own: each kind
// of action a user repeats, run on its own many times, each action followed by the paints it
// leads to. After a warm-up of the same actions it prints, for each kind, how much the heap in
// use and the resident set grew over the run (a window used for weeks must not grow):
//
//   dates        key presses that move the date, clicks on days, Today, the month arrows,
//                the About tab and its Back button (sixteen inputs in turn)
//   colours      a colour button on the Settings page clicked, which opens the colour list;
//                Down to the next colour (Home after the last); Return. The five buttons in
//                turn, so each caption walks through every colour of the list
//   assignments  the assignment list clicked open; Down (Home at the foot); Return; then Back
//                to the calendar, which shows the new assignment, and the Settings tab again
//   picker       the date field's calendar opened by a click on its arrow or by a click into
//                the field and Alt+Down; Left or Right; closed by Return (a choice) or Escape.
//                The popup gets a new native window at each of these openings, and the
//                offscreen display's backing store keeps a record of every native window it
//                has drawn: about 60 to 70 bytes an opening (0.6 MiB over this run) are the
//                bench display's, not the program's (an X display keeps no such record)
//   pages        the Settings, Help, About and Calendar tabs and the three Back buttons
//   resizes      the window dragged larger and smaller again through six fixed sizes
//   saves        the Settings tab, a click on the Paydays switch, a click on Save (the file
//                in the temporary home folder is written and synced; the calendar shows)
//
// Keys go to the focused control first, as the keyboard delivers them, and into an open popup
// (a list, the date field's calendar) while one is open; clicks enter through the window
// system's queue, so the controls see the mouse come, press, release and leave. Each action is
// checked to have done what it should (the list closed with its choice, the page changed, the
// file was written): a run whose actions did nothing fails instead of reporting flat memory.
//
//   bench_soak [--kind=NAME|all] [--steps=N] [--warmup=N] [--profile]
//
// prints one line per kind, "kind=NAME steps=N warmup=N paints=N seconds=S heap_growth_kib=G
// rss_growth_kib=G"; --profile adds the time so far, the heap and the resident set at each
// tenth of the run on standard error. --steps and --warmup replace each chosen kind's own counts.
#include "OffscreenWindow.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/AlphaColors.h"
#include "platform/core/DateUtils.h"

#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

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

// An action that did not do what it should: the run stops with this message.
[[noreturn]] void Fail(const char* kind, long step, const std::string& what) {
    std::fprintf(stderr, "bench_soak: %s, step %ld: %s\n", kind, step, what.c_str());
    std::exit(1);
}

void Settle() {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// A key press and release as the keyboard gives them: to the focused control (the window when
// none is), or while a popup is open to the control focused in it.
void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString()) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = MainForm->Window();
    if (QWidget* popup = QApplication::activePopupWidget()) target = popup->focusWidget() ? popup->focusWidget() : popup;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &release);
    Settle();
}

void PressReturn() { Press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }
void PressEscape() { Press(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")); }

// The widget of the window's control of that name.
QWidget* Control(const char* name) {
    return static_cast<plat::TControl*>(MainForm->FindComponent(QString::fromLatin1(name)))->Widget();
}

// A click at a point of a widget (its centre by default), through the window's event queue.
void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0) at = w->rect().center();
    QWidget* window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(window, at));
    Settle();
}

// The mouse leaves for a corner of the window where nothing takes it.
void MoveAway() {
    QWidget* window = MainForm->Window();
    QTest::mouseMove(window->windowHandle(), QPoint(window->width() - 2, window->height() - 2));
    Settle();
}

// A click on tab `index` of the four (Calendar, Settings, Help, About), which share the strip.
void ClickTab(int index) {
    QWidget* strip = MainForm->tabCtrl->TabStripWidget();
    const int n = MainForm->tabCtrl->TabCount();
    Click(strip, QPoint(strip->width() * (2 * index + 1) / (2 * n), strip->height() / 2));
}

enum Page { kCalendar = 0, kSettings = 1, kHelp = 2, kAbout = 3 };

void ExpectPage(const char* kind, long step, int page, const char* after) {
    const int now = MainForm->tabCtrl->TabIndex();
    if (now != page) Fail(kind, step, "page " + std::to_string(now) + " after " + after + ", not " + std::to_string(page));
}

// ---- dates: keys and clicks that move the date back and forth, so the run stays in the same
// few months however long it is.
void DatesStep(long i) {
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
    case 13: ClickTab(kAbout); ExpectPage("dates", i, kAbout, "the About tab"); break;
    case 14: Click(f->sbBack4->Widget()); ExpectPage("dates", i, kCalendar, "Back"); break;
    case 15: MoveAway(); break;
    }
}

// ---- colours: the five colour buttons in turn; each choice takes the next entry of the list
// below the button's colour that has another colour (some colours have two names), and after
// the last colour the first again (the entry last in the list is "no colour", which changes
// nothing).
void ColoursStart() {
    ClickTab(kSettings);
    ExpectPage("colours", -1, kSettings, "the Settings tab");
}

void ColoursStep(long i) {
    TMainForm* f = MainForm;
    plat::TButton* const buttons[] = {f->bAPlt, f->bBPlt, f->bXPlt, f->bLdTr, f->bBkGr};
    plat::TButton* b = buttons[i % 5];
    const std::optional<plat::TAlphaColor> before = b->FontColor();
    Click(b->Widget());
    if (!f->ccbColor->IsDroppedDown()) Fail("colours", i, "the colour list did not open");
    const int colours = int(plat::AlphaColorMap.size()) - 1;  // the entries before "no colour"
    const int at = f->ccbColor->ItemIndex();
    int to = at + 1;
    while (to < colours && plat::AlphaColorMap[size_t(to)].Value == plat::AlphaColorMap[size_t(at)].Value) ++to;
    if (at < 0 || to >= colours) {
        Press(Qt::Key_Home);
        to = 0;
    } else {
        for (int k = at; k < to; ++k) Press(Qt::Key_Down);
    }
    PressReturn();
    if (f->ccbColor->IsDroppedDown() || f->ccbColor->Visible()) Fail("colours", i, "the colour list stayed open");
    if (b->FontColor() != plat::AlphaColorMap[size_t(to)].Value || b->FontColor() == before)
        Fail("colours", i, "the caption did not take the colour chosen");
}

// ---- assignments: the list of assignments, one entry further each time, then the calendar.
void AssignmentsStart() {
    ClickTab(kSettings);
    ExpectPage("assignments", -1, kSettings, "the Settings tab");
}

void AssignmentsStep(long i) {
    TMainForm* f = MainForm;
    const int before = f->cbPlt->ItemIndex();
    Click(f->cbPlt->Widget());
    if (!f->cbPlt->IsDroppedDown()) Fail("assignments", i, "the list did not open");
    if (before < f->cbPlt->Items().size() - 1) Press(Qt::Key_Down);
    else Press(Qt::Key_Home);
    PressReturn();
    if (f->cbPlt->IsDroppedDown()) Fail("assignments", i, "the list stayed open");
    if (f->cbPlt->ItemIndex() == before) Fail("assignments", i, "the assignment did not change");
    Click(f->sbBack2->Widget());
    ExpectPage("assignments", i, kCalendar, "Back");
    ClickTab(kSettings);
    ExpectPage("assignments", i, kSettings, "the Settings tab");
}

// ---- picker: four ways in turn, so the date ends where it started every four steps:
// a click on the arrow, Right, Return (a day later); a click into the field and Alt+Down,
// Left, Return (back); a click on the arrow, Left, Escape; Alt+Down, Right, Escape (no change).
void PickerStep(long i) {
    TMainForm* f = MainForm;
    QWidget* field = f->DateEd->Widget();
    // The picker keeps a date of its own, which every closing makes the selected date.
    const plat::TDate before = f->DateEd->Date();
    const bool byKey = i % 2 == 1;
    if (byKey) {
        Click(field, QPoint(8, field->height() / 2));  // into the text: the field takes the focus
        if (!f->DateEd->IsFocused()) Fail("picker", i, "a click into the field left it without the focus");
        Press(Qt::Key_Down, Qt::AltModifier);
    } else {
        Click(field, QPoint(field->width() - 6, field->height() / 2));  // the arrow
    }
    if (!f->DateEd->IsPickerOpen()) Fail("picker", i, byKey ? "Alt+Down did not open the picker" : "a click on the arrow did not open the picker");
    const int phase = int(i % 4);
    const bool right = phase == 0 || phase == 3;
    Press(right ? Qt::Key_Right : Qt::Key_Left);
    const bool choose = phase < 2;
    if (choose) PressReturn();
    else PressEscape();
    if (f->DateEd->IsPickerOpen()) Fail("picker", i, "the picker stayed open");
    const plat::TDate expected = choose ? before + (right ? 1 : -1) : before;
    if (CurDate != expected) Fail("picker", i, "the selected date is not the one chosen");
}

// ---- pages: every tab and every Back button, in a round of ten page changes.
void PagesStep(long i) {
    TMainForm* f = MainForm;
    struct Move {
        int tab;                // a tab to click, or -1
        plat::TButton* back;    // else this Back button
        int page;               // the page shown then
    };
    const Move round[] = {{kSettings, nullptr, kSettings}, {-1, f->sbBack2, kCalendar}, {kHelp, nullptr, kHelp},
                          {-1, f->sbBack3, kCalendar},     {kAbout, nullptr, kAbout},   {-1, f->sbBack4, kCalendar},
                          {kSettings, nullptr, kSettings}, {kHelp, nullptr, kHelp},     {kAbout, nullptr, kAbout},
                          {kCalendar, nullptr, kCalendar}};
    const Move& m = round[i % 10];
    if (m.back) Click(m.back->Widget());
    else ClickTab(m.tab);
    ExpectPage("pages", i, m.page, m.back ? "a Back button" : "a tab");
}

// ---- resizes: larger through six sizes, then smaller through them again, as an edge
// dragged back and forth; the form lays its page out anew at each.
void ResizesStep(long i) {
    static const QSize sizes[] = {{378, 564}, {396, 590}, {414, 616}, {432, 642}, {450, 668}, {468, 694}};
    const int n = 6, k = int(i % (2 * n - 2));
    const QSize want = sizes[k < n ? k : 2 * n - 2 - k];
    QWidget* window = MainForm->Window();
    window->resize(want);
    Settle();
    if (window->size() != want) Fail("resizes", i, "the window did not take its new size");
}

// ---- saves: the Paydays switch turned over and the settings saved, from the Settings page.
void SavesStep(long i) {
    TMainForm* f = MainForm;
    ClickTab(kSettings);
    ExpectPage("saves", i, kSettings, "the Settings tab");
    const bool paydays = !f->swPaydays->IsChecked();
    Click(f->swPaydays->Widget());
    if (f->swPaydays->IsChecked() != paydays) Fail("saves", i, "a click did not turn the switch over");
    Click(f->bSave->Widget());
    ExpectPage("saves", i, kCalendar, "Save");
    QFile file(IniFileName);
    if (!file.open(QIODevice::ReadOnly)) Fail("saves", i, "no settings file after Save");
    const QByteArray want = paydays ? "ShowPaydays=1" : "ShowPaydays=0";
    if (!file.readAll().contains(want)) Fail("saves", i, "the file does not hold the switch's state");
}

struct Kind {
    const char* name;
    long steps, warmup;
    void (*start)();  // before the warm-up, or null
    void (*step)(long);
    const char* paintsOf[4];  // the controls whose paints are counted
};

const Kind kKinds[] = {
    {"dates", 50000, 5000, nullptr, DatesStep, {"bToday", "gR17", "sbBack4", nullptr}},
    {"colours", 20000, 1500, ColoursStart, ColoursStep, {"bAPlt", "bBkGr", nullptr, nullptr}},
    {"assignments", 4000, 300, AssignmentsStart, AssignmentsStep, {"cbPlt", "gR17", nullptr, nullptr}},
    {"picker", 10000, 400, nullptr, PickerStep, {"DateEd", "gR17", nullptr, nullptr}},
    {"pages", 10000, 1000, nullptr, PagesStep, {"sbBack2", "sbBack4", "gR17", nullptr}},
    {"resizes", 2000, 100, nullptr, ResizesStep, {"bToday", "gR17", nullptr, nullptr}},
    {"saves", 1000, 100, nullptr, SavesStep, {"bSave", "gR17", nullptr, nullptr}},
};

struct Sample {
    long long heap, rss;
};

Sample Measure() {
    malloc_trim(0);
    return {HeapInUse(), ResidentBytes()};
}

void RunKind(const Kind& k, long steps, long warmup, bool profile) {
    PaintCounter counter;
    for (const char* name : k.paintsOf)
        if (name) Control(name)->installEventFilter(&counter);
    if (k.start) k.start();
    for (long i = 0; i < warmup; ++i) k.step(i);
    const Sample s0 = Measure();
    const long paints0 = counter.paints;
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
        k.step(warmup + i);
        if (profile && steps >= 10 && (i + 1) % (steps / 10) == 0) {
            const Sample s = Measure();
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            std::fprintf(stderr, "kind=%s step=%ld seconds=%.1f heap_growth_kib=%.1f rss_growth_kib=%.1f\n", k.name, i + 1,
                         t, double(s.heap - s0.heap) / 1024, double(s.rss - s0.rss) / 1024);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Sample s1 = Measure();
    std::printf("kind=%s steps=%ld warmup=%ld paints=%ld seconds=%.1f heap_growth_kib=%.1f rss_growth_kib=%.1f\n", k.name,
                steps, warmup, counter.paints - paints0, seconds, double(s1.heap - s0.heap) / 1024,
                double(s1.rss - s0.rss) / 1024);
    std::fflush(stdout);
    for (const char* name : k.paintsOf)
        if (name) Control(name)->removeEventFilter(&counter);
    // The next kind starts on the Calendar page.
    if (MainForm->tabCtrl->TabIndex() != kCalendar) ClickTab(kCalendar);
}

const char* Option(int argc, char** argv, const char* name) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
    return nullptr;
}

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* kindArg = Option(argc, argv, "--kind");
    const std::string wanted = kindArg ? kindArg : "all";
    const char* stepsArg = Option(argc, argv, "--steps");
    const char* warmupArg = Option(argc, argv, "--warmup");
    const bool profile = Flag(argc, argv, "--profile");
    std::vector<const Kind*> chosen;
    for (const Kind& k : kKinds)
        if (wanted == "all" || wanted == k.name) chosen.push_back(&k);
    if (chosen.empty()) {
        std::fprintf(stderr, "bench_soak: no kind named %s (dates, colours, assignments, picker, pages, resizes, saves, all)\n",
                     wanted.c_str());
        return 2;
    }

    OffscreenWindow window("bench_soak", argc, argv);
    if (!window.Build()) return 1;
    QApplication::setActiveWindow(MainForm->Window());
    Settle();

    for (const Kind* k : chosen)
        RunKind(*k, stepsArg ? std::atol(stepsArg) : k->steps, warmupArg ? std::atol(warmupArg) : k->warmup, profile);
    return 0;
}
