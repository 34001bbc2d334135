// Module state, the grid dates and the refresh cycle.
#include "calendar/core/Rotation.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

using namespace plat;

TMainForm* MainForm = nullptr;
CalDatesArray GridDates{};
TFormatSettings FmtSettings;
QString IniFileName;
TDate CurDate = 0;
TDate LastDate = 0;
TAlphaColor APltColor = 0, BPltColor = 0, XPltColor = 0, LdTrColor = 0, BkGrColor = 0;
float ToolbarFontSize = 0, MonthFontSize = 0, DOWFontSize = 0, DayFontSize = 0, DayFontSizeRDO = 0,
      StatusFontSize = 0, RDOFontSize = 0;
QString AgencyName;
QString StoredAssignment;

// Puts every module variable back to its starting value, the form pointer included, so nothing may
// paint or refresh until MainForm is set again.
void ResetModuleState() {
    MainForm = nullptr;
    GridDates = {};
    FmtSettings = TFormatSettings{};
    IniFileName.clear();
    CurDate = LastDate = 0;
    APltColor = BPltColor = XPltColor = LdTrColor = BkGrColor = 0;
    ToolbarFontSize = MonthFontSize = DOWFontSize = DayFontSize = DayFontSizeRDO = StatusFontSize = RDOFontSize = 0;
    AgencyName.clear();
    StoredAssignment.clear();
}

void FillGridDates(TDate ADate) {
    // ClampDate's result both builds the grid and becomes CurDate, so the selected day always
    // belongs to the grid that was built.
    const TDate d = ClampDate(ADate);
    GridDates = GridDatesFor(d);
    CurDate = d;
}

void RefreshCalendar(TDate ADate) {
    // PaintCalendar reads GridDates and CurDate, so FillGridDates must run first whenever the
    // month changes.
    PaintCalendar();
    StyleToolbars();
    ShowMonthName(ADate);
    ShowDayNames();
    UpdateFooter();
    StyleSettingsTab();
    StyleHelpTab();
    StyleAboutTab();
    MainForm->gloCal->SetFocus();  // the grid cannot take the focus: it stays where it was
}

QString ChosenAssignment() {
    const auto selected = MainForm->cbPlt->Selected();
    // With nothing selected, the assignment reads as "RDO", the same default that Save writes.
    return selected ? *selected : QStringLiteral("RDO");
}

QChar DayCode(TDate d) { return DayCode(d, ChosenAssignment()); }

TColorSlots ColorSlots() { return {APltColor, BPltColor, XPltColor, LdTrColor, BkGrColor}; }

// The fill depends on CurDate as well as d, so selecting another day recolours the grid on the
// next paint.
TAlphaColor CellFillColor(TDate d) { return CellFillColor(d, CurDate, DayCode(d), ColorSlots()); }

TAlphaColor CellTextColor(TDate d) { return CellTextColor(d, CurDate, DayCode(d), ColorSlots()); }
