// The refresh cycle of the real window, on the form built offscreen as the program builds it,
// in an empty home folder of its own. What a user waits for is a refresh that changes what the
// window shows: a month step, as the month buttons and Page Up / Page Down make it (the date a
// month on, the grid dates of its month, the refresh of every control), alone and with the
// paint of the window that follows. The refresh of the month already on show, where no
// property changes, is timed too, for orientation.
#include "OffscreenWindow.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/DateUtils.h"

#include <QApplication>
#include <QDate>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// The steps start from the same day in every run, so that each run goes through the same
// months; the 15th keeps the day through every month.
plat::TDate Start() { return plat::DateFromQDate(QDate(2025, 1, 15)); }

// One month step, as a click on a month button makes it: twelve months on, then twelve back,
// so that each step shows a month other than the one before it.
void StepMonth(int& step) {
    if (step++ % 24 < 12) MainForm->bNextClick(MainForm->bNext);
    else MainForm->bPrevClick(MainForm->bPrev);
}

void ShowStart() {
    FillGridDates(Start());
    RefreshCalendar(CurDate);
}

// Whether a step shows another month: the date a month on and the grid of that month.
bool StepShowsAnotherMonth() {
    ShowStart();
    const plat::TDate firstCell = GridDates[0];
    int step = 0;
    StepMonth(step);
    const bool moved = CurDate == plat::IncMonth(Start(), 1) && GridDates[0] != firstCell;
    ShowStart();
    return moved;
}

// A month step: the date and grid of the next (or previous) month, and the setting of every
// control's properties; no paint.
void BM_MonthStep(benchmark::State& state) {
    if (!StepShowsAnotherMonth()) {
        state.SkipWithError("a month step did not show the next month");
        return;
    }
    ShowStart();
    int step = 0;
    for (auto _ : state) StepMonth(step);
    ShowStart();
}
BENCHMARK(BM_MonthStep)->Unit(benchmark::kMicrosecond);

// A month step and the paint of the window: repaint() of the top-level window paints its
// whole area into the backing store at once, every widget in it, and hands it to the display.
// The widgets one such paint reaches are counted once, outside the timing.
void BM_MonthStepAndPaint(benchmark::State& state) {
    if (!StepShowsAnotherMonth()) {
        state.SkipWithError("a month step did not show the next month");
        return;
    }
    QWidget* window = MainForm->Window();
    ShowStart();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    window->repaint();
    qApp->removeEventFilter(&counter);
    state.counters["widgets_painted"] = static_cast<double>(counter.paints);
    int step = 0;
    for (auto _ : state) {
        StepMonth(step);
        window->repaint();
    }
    ShowStart();
}
BENCHMARK(BM_MonthStepAndPaint)->Unit(benchmark::kMicrosecond);

// For orientation: the refresh of the month on show, where nothing changes, alone and with the
// paint of the whole window.
void BM_RefreshUnchanged(benchmark::State& state) {
    ShowStart();
    for (auto _ : state) RefreshCalendar(CurDate);
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMicrosecond);

void BM_RefreshUnchangedAndPaint(benchmark::State& state) {
    QWidget* window = MainForm->Window();
    ShowStart();
    for (auto _ : state) {
        RefreshCalendar(CurDate);
        window->repaint();
    }
}
BENCHMARK(BM_RefreshUnchangedAndPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    OffscreenWindow window("bench_refresh", argc, argv);
    if (!window.Build()) return 1;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
