// The Calendar page follows the window's size: bar heights, grid items, font sizes.
#include "calendar/core/LayoutMath.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

// Bar heights come from the client height first, and the grid items are then cut from the sizes
// those bars leave behind. The day-name grid has one row, so its item height is the whole row; the
// month grid has 6 rows of 7. Font sizes read these new heights, and the refresh repaints with the
// new sizes, so both steps must come last.
void TMainForm::FormResize(TObject*) {
    const TBarHeights bars = BarHeights(ClientHeight());
    tbCalendar->SetHeight(bars.Toolbar);
    loMonthName->SetHeight(bars.MonthName);
    loDaysOfWeek->SetHeight(bars.DaysOfWeek);
    loFooter->SetHeight(bars.Footer);
    gloDOW->SetItemHeight(GridItemSize(gloDOW->Height(), 1));
    gloDOW->SetItemWidth(GridItemSize(gloDOW->Width(), 7));
    gloCal->SetItemHeight(GridItemSize(loCalendar->Height(), 6));
    gloCal->SetItemWidth(GridItemSize(gloCal->Width(), 7));
    ComputeFontSizes();
    RefreshCalendar(CurDate);
}

// Copies the sizes into the module's font-size variables, which the styling and painting routines
// read on each refresh.
void ComputeFontSizes() {
    const TFontSizes f = FontSizes(MainForm->tbCalendar->Height(), MainForm->loMonthName->Height(),
                                   MainForm->gloDOW->ItemHeight(), MainForm->gloCal->ItemHeight(),
                                   MainForm->loFooter->Height());
    ToolbarFontSize = f.Toolbar;
    MonthFontSize = f.Month;
    DOWFontSize = f.DOW;
    DayFontSize = f.Day;
    DayFontSizeRDO = f.DayRDO;
    RDOFontSize = f.RDO;
    StatusFontSize = f.Status;
}
