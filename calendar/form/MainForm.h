/*
 * Declares the main window class: one pointer field per component, each null until
 * RegisterBindings binds it by name, and the handler methods that event strings are bound to.
 * PELORAND_CELLS is an X-macro that applies the macro it is given to each two-digit number 00 to
 * 41, one per grid cell. Field declarations and bindings use it, so both always cover the same 42
 * cells. Cell names carry the leading zero, matching the "gR%02d" pattern the description builds.
 */
#pragma once
// The main window: its components as fields and its 20 event handlers.
#include "platform/ui/Buttons.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Shapes.h"

// The 42 cells of the month grid, by two-digit number.
#define PELORAND_CELLS(X)                                                                                  \
    X(00) X(01) X(02) X(03) X(04) X(05) X(06) X(07) X(08) X(09) X(10) X(11) X(12) X(13) X(14) X(15) X(16) \
    X(17) X(18) X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) \
    X(34) X(35) X(36) X(37) X(38) X(39) X(40) X(41)

// Routines outside the class reach these public fields through the MainForm pointer.
class TMainForm : public plat::TForm {
public:
    using TObject = plat::TObject;

    TMainForm();
    const char* ClassName() const override { return "TMainForm"; }
    plat::TFormDesc Description() const override;

    // ---- components
    plat::TTabControl* tabCtrl = nullptr;
    plat::TTabItem* tabCalendar = nullptr;
    plat::TToolBar* tbCalendar = nullptr;
    plat::TRectangle* rectToolbar1 = nullptr;
    plat::TLabel* lblToolbar1 = nullptr;
    plat::TLayout* loFooter = nullptr;
    plat::TRectangle* rectFooter = nullptr;
    plat::TLabel* lblStatus = nullptr;
    // The date picker is placed inside the footer's status label, to its right.
    plat::TDateEdit* DateEd = nullptr;
    plat::TButton* bToday = nullptr;
    plat::TLayout* loMonthName = nullptr;
    plat::TRectangle* rectMonthName = nullptr;
    plat::TLabel* lblMonthName = nullptr;
    plat::TButton* bPrev = nullptr;
    plat::TButton* bNext = nullptr;
    plat::TLayout* loDaysOfWeek = nullptr;
    plat::TRectangle* rectDaysOfWeek = nullptr;
    plat::TGridLayout* gloDOW = nullptr;
    plat::TLabel *lblDOW1 = nullptr, *lblDOW2 = nullptr, *lblDOW3 = nullptr, *lblDOW4 = nullptr,
                 *lblDOW5 = nullptr, *lblDOW6 = nullptr, *lblDOW7 = nullptr;
    plat::TLayout* loCalendar = nullptr;
    plat::TRectangle* rectGloCal = nullptr;
    plat::TGridLayout* gloCal = nullptr;
// Token pasting turns each number into three fields, for example gR07, gT07 and gX07: the cell's
// rectangle, its day-number text and its day-off text.
#define PELORAND_CELL_FIELDS(n) plat::TRectangle* gR##n = nullptr; plat::TText* gT##n = nullptr; plat::TText* gX##n = nullptr;
    PELORAND_CELLS(PELORAND_CELL_FIELDS)
#undef PELORAND_CELL_FIELDS
    plat::TTabItem* tabSettings = nullptr;
    plat::TToolBar* tbSettings = nullptr;
    plat::TRectangle* rectToolbar2 = nullptr;
    plat::TLabel* lblToolbar2 = nullptr;
    plat::TSpeedButton* sbBack2 = nullptr;
    plat::TButton* bSave = nullptr;
    // The colour combo box is hidden by default. Its Tag is set to the Tag of the colour button
    // that opened it, which picks the colour slot its choice goes to.
    plat::TColorComboBox* ccbColor = nullptr;
    plat::TRectangle* rectSettings = nullptr;
    plat::TLayout* loSettings = nullptr;
    plat::TLabel* lblDebitDays = nullptr;
    plat::TLabel* lblPlatoon = nullptr;
    plat::TLabel* lblPaydays = nullptr;
    plat::TButton* bAPlt = nullptr;
    plat::TButton* bBPlt = nullptr;
    plat::TButton* bLdTr = nullptr;
    plat::TButton* bXPlt = nullptr;
    // Items are "RDO" and then A1 to B7, with index 0 as the default.
    plat::TComboBox* cbPlt = nullptr;
    plat::TSwitch* swDebitDays = nullptr;
    plat::TSwitch* swPaydays = nullptr;
    plat::TButton* bBkGr = nullptr;
    plat::TEdit* edAgency = nullptr;
    plat::TRectangle* rectHelp = nullptr;
    plat::TToolBar* tbHelp = nullptr;
    plat::TRectangle* rectToolbar3 = nullptr;
    plat::TLabel* lblToolbar3 = nullptr;
    plat::TSpeedButton* sbBack3 = nullptr;
    plat::TImage* imgHelp = nullptr;
    plat::TTabItem* tabAbout = nullptr;
    plat::TToolBar* tbAbout = nullptr;
    plat::TRectangle* rectToolbar4 = nullptr;
    plat::TLabel* lblToolbar4 = nullptr;
    plat::TSpeedButton* sbBack4 = nullptr;
    plat::TRectangle* rectAbout = nullptr;
    plat::TLayout* loLinks = nullptr;
    plat::TSpeedButton* sbHelp1 = nullptr;
    plat::TSpeedButton* sbHelp2 = nullptr;
    plat::TLabel* lblAbout = nullptr;
    plat::TImage* imgVelmora = nullptr;

    // ---- event handlers
    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, uint16_t& Key, QChar& KeyChar, plat::TShiftState Shift);
    void FormKeyUp(TObject* Sender, uint16_t& Key, QChar& KeyChar, plat::TShiftState Shift);
    void FormResize(TObject* Sender);
    void tabCtrlChange(TObject* Sender);
    void DateEdClosePicker(TObject* Sender);
    void DateEdOpenPicker(TObject* Sender);
    void bTodayClick(TObject* Sender);
    void bPrevClick(TObject* Sender);
    void bNextClick(TObject* Sender);
    // Bound to the OnClick of rectangles gR00 to gR37, so the handler must tell the cell apart by
    // Sender.
    void gR00Click(TObject* Sender);
    // Shared by all three Back buttons, sbBack2, sbBack3 and sbBack4.
    void sbBack2Click(TObject* Sender);
    void bSaveClick(TObject* Sender);
    void ccbColorClosePopup(TObject* Sender);
    // Shared by the five colour buttons. Each button's Tag (1, 2, 5, 6 or 7) names the colour slot
    // it edits.
    void bAPltClick(TObject* Sender);
    void cbPltClosePopup(TObject* Sender);
    void edAgencyEnter(TObject* Sender);
    void edAgencyExit(TObject* Sender);
    void sbHelp1Click(TObject* Sender);
    void sbHelp2Click(TObject* Sender);

protected:
    // Links each field to its component by name, and each handler name to its method.
    void RegisterBindings() override;
};
