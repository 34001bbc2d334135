// The text around the month grid: title bars, month name, day names and the footer.
#include "calendar/core/ColorRules.h"
#include "calendar/core/Rotation.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

using namespace plat;

// Labels 1, 2 and 4 take a colour that contrasts with the background colour, since their
// rectangles are filled with it. The Help title bar's rectangle is painted white instead, so label
// 3 contrasts with that rectangle's own fill.
void StyleToolbars() {
    TMainForm* f = MainForm;
    for (TLabel* l : {f->lblToolbar1, f->lblToolbar2, f->lblToolbar3, f->lblToolbar4}) l->SetFontSize(ToolbarFontSize);
    const TAlphaColor k = ContrastColor(BkGrColor);
    f->lblToolbar1->SetFontColor(k);
    f->lblToolbar2->SetFontColor(k);
    f->lblToolbar3->SetFontColor(ContrastColor(f->rectToolbar3->FillColor()));
    f->lblToolbar4->SetFontColor(k);
    for (TSpeedButton* b : {f->sbBack2, f->sbBack3, f->sbBack4}) b->SetFontColor(claColor::Black);
    // The title is the agency text, plus " - " and the chosen item when cbPlt is past index 0. For
    // example, an agency of "Dept" with A3 chosen gives "Dept - A3". At index 0 the title is the
    // agency text alone.
    QString title = f->edAgency->Text();
    if (f->cbPlt->ItemIndex() > 0) title += QStringLiteral(" - ") + f->cbPlt->Selected().value_or(QString());
    f->lblToolbar1->SetText(title);
}

void ShowMonthName(TDate d) {
    TLabel* l = MainForm->lblMonthName;
    l->SetFontSize(MonthFontSize);
    l->SetFontColor(ContrastColor(MainForm->rectMonthName->FillColor()));
    const int m = MonthOf(d), y = YearOf(d);
    // Months of the current year show the long name alone. Months of any other year show the short
    // name, a space and the year, so the year is always visible.
    if (y == CurrentYear())
        l->SetText(FmtSettings.LongMonthNames[size_t(m)]);
    else
        l->SetText(FmtSettings.ShortMonthNames[size_t(m)] + QLatin1Char(' ') + QString::number(y));
}

void ShowDayNames() {
    TMainForm* f = MainForm;
    const TAlphaColor k = ContrastColor(f->rectDaysOfWeek->FillColor());
    TLabel* const labels[] = {f->lblDOW1, f->lblDOW2, f->lblDOW3, f->lblDOW4, f->lblDOW5, f->lblDOW6, f->lblDOW7};
    for (TLabel* l : labels) {
        l->SetFontSize(DOWFontSize);
        l->SetFontColor(k);
    }
    // ShortDayNames is read from index 1 to 7, with label 1 taking index 1.
    for (size_t i = 1; i <= 7; ++i) labels[i - 1]->SetText(FmtSettings.ShortDayNames[i]);  // Sunday first
}

void UpdateFooter() {
    TMainForm* f = MainForm;
    f->DateEd->SetFontColor(claColor::Black);
    const TAlphaColor s = ContrastColor(f->rectFooter->FillColor());
    using St = TButton::TState;
    const bool todaySelected = CurDate == Today();
    // When the current date is already today, the Today button is dimmed and loses bold. On any
    // other day it is black and bold. Pressed is blue in both cases.
    const TAlphaColor idle = todaySelected ? claColor::Dimgray : claColor::Black;
    f->bToday->SetFontColorForState(St::Focused, idle);
    f->bToday->SetFontColorForState(St::Hot, idle);
    f->bToday->SetFontColorForState(St::Normal, idle);
    f->bToday->SetFontColorForState(St::Pressed, claColor::Blue);
    f->bToday->SetFontStyle(todaySelected ? (f->bToday->FontStyle() & ~fsBold) : (f->bToday->FontStyle() | fsBold));
    f->lblStatus->SetFontSize(StatusFontSize);
    f->lblStatus->SetFontColor(s);
    const QChar code = DayCode(CurDate);
    QString status;
    // Dates before the rotation (code 'Z') leave the status empty. Other dates show the short
    // date, then the day-off assignment on the line after it. A 'X' day, the chosen assignment's
    // own day off, also gets " RDO" appended.
    if (code != QLatin1Char('Z')) {
        status = FormatDateTime(FmtSettings.ShortDateFormat, CurDate, FmtSettings) + QChar(0x000D) +
                 RDOAssignment(CurDate);
        if (code == QLatin1Char('X')) status += QStringLiteral(" RDO");
    }
    f->lblStatus->SetText(status);
}
