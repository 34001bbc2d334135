// Moving through the calendar: month buttons, Today, the date picker, day clicks,
// page changes and keys.
#include "calendar/core/GridDates.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

using namespace plat;

namespace {

void ShowSelectedMonth() {
    FillGridDates(CurDate);
    RefreshCalendar(CurDate);
}

TDate MonthStep(TDate d, int months) { return Trunc(IncMonth(d, months)); }

}  // namespace

void TMainForm::bPrevClick(TObject*) {
    CurDate = MonthStep(CurDate, -1);
    ShowSelectedMonth();
}

void TMainForm::bNextClick(TObject*) {
    CurDate = MonthStep(CurDate, 1);
    ShowSelectedMonth();
}

void TMainForm::bTodayClick(TObject*) {
    CurDate = Today();
    ShowSelectedMonth();
}

void TMainForm::DateEdClosePicker(TObject*) {
    if (DateEd->Date() < MinDate) DateEd->SetDate(MinDate);
    if (DateEd->Date() > MaxDate) DateEd->SetDate(MaxDate);
    CurDate = DateEd->Date();
    LastDate = CurDate;
    // Switching the field off and on takes the focus from it, so the keys that follow
    // move the selected date instead of editing the field.
    DateEd->SetEnabled(false);
    DateEd->SetEnabled(true);
    ShowSelectedMonth();
}

void TMainForm::DateEdOpenPicker(TObject*) {}

void TMainForm::gR00Click(TObject* Sender) {
    auto* cell = dynamic_cast<TRectangle*>(Sender);
    if (!cell) return;
    const int n = cell->Tag();
    if (MonthOf(GridDates[size_t(n)]) != MonthOf(CurDate)) return;  // a day of another month
    cell->SetFocus();  // a cell cannot take the focus: it stays where it was
    CurDate = GridDates[size_t(n)];
    RefreshCalendar(CurDate);
}

void TMainForm::tabCtrlChange(TObject*) { ShowSelectedMonth(); }

void TMainForm::FormKeyDown(TObject*, uint16_t& Key, QChar&, TShiftState) {
    switch (Key) {
    case 33:  // Page Up
        CurDate = MonthStep(CurDate, -1);
        LastDate = CurDate;
        break;
    case 34:  // Page Down
        CurDate = MonthStep(CurDate, 1);
        LastDate = CurDate;
        break;
    case 35:  // End
        CurDate = LastDate;
        break;
    case 36:  // Home
        CurDate = Today();
        break;
    case 37:  // Left
        CurDate = CurDate - 1;
        LastDate = CurDate;
        break;
    case 38:  // Up
        CurDate = CurDate - 7;
        LastDate = CurDate;
        break;
    case 39:  // Right
        CurDate = CurDate + 1;
        LastDate = CurDate;
        break;
    case 40:  // Down
        CurDate = CurDate + 7;
        LastDate = CurDate;
        break;
    default:
        break;
    }
    Key = 0;
    ShowSelectedMonth();
}
