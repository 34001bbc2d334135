// The refresh cycle of the real window: RefreshCalendar(CurDate) on the form built
// offscreen as the program builds it, in an empty home folder of its own; once the setting of
// the controls' properties alone, once with the paint of the window that follows.
#include "OffscreenWindow.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/DateUtils.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

// One refresh of the month on show, as every navigation step and Save end with.
void BM_RefreshCalendar(benchmark::State& state) {
    for (auto _ : state) RefreshCalendar(CurDate);
}
BENCHMARK(BM_RefreshCalendar)->Unit(benchmark::kMicrosecond);

// A month step: the grid dates of the next month, then the refresh (Page Down).
void BM_MonthStep(benchmark::State& state) {
    const plat::TDate start = CurDate;
    int step = 0;
    for (auto _ : state) {
        const plat::TDate d = plat::IncMonth(start, (step++ % 2) ? 0 : 1);
        FillGridDates(d);
        RefreshCalendar(CurDate);
    }
    FillGridDates(start);
    RefreshCalendar(CurDate);
}
BENCHMARK(BM_MonthStep)->Unit(benchmark::kMicrosecond);

// The refresh and the paint of the window: repaint() of the top-level window paints its whole
// area into the backing store at once, every widget in it whether the refresh changed it or
// not, and hands it to the display. The widgets one such paint reaches are counted once,
// outside the timing.
void BM_RefreshAndPaint(benchmark::State& state) {
    QWidget* window = MainForm->Window();
    PaintCounter counter;
    qApp->installEventFilter(&counter);
    RefreshCalendar(CurDate);
    window->repaint();
    qApp->removeEventFilter(&counter);
    state.counters["widgets_painted"] = static_cast<double>(counter.paints);
    for (auto _ : state) {
        RefreshCalendar(CurDate);
        window->repaint();
    }
}
BENCHMARK(BM_RefreshAndPaint)->Unit(benchmark::kMicrosecond);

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
