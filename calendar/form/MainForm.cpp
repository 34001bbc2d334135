// The main form: binding of fields and handlers, and the creation handler.
#include "calendar/form/MainForm.h"

#include "calendar/form/Main.h"

using namespace plat;

// The pictures of the Help and About pages live in a static library, whose compiled-in
// resources are registered only by this call (at file scope: the macro needs it).
static void InitPictures() { Q_INIT_RESOURCE(pelorand); }

TMainForm::TMainForm() { InitPictures(); }

void TMainForm::RegisterBindings() {
    Field("tabCtrl", tabCtrl);
    Field("tabCalendar", tabCalendar);
    Field("tbCalendar", tbCalendar);
    Field("rectToolbar1", rectToolbar1);
    Field("lblToolbar1", lblToolbar1);
    Field("loFooter", loFooter);
    Field("rectFooter", rectFooter);
    Field("lblStatus", lblStatus);
    Field("DateEd", DateEd);
    Field("bToday", bToday);
    Field("loMonthName", loMonthName);
    Field("rectMonthName", rectMonthName);
    Field("lblMonthName", lblMonthName);
    Field("bPrev", bPrev);
    Field("bNext", bNext);
    Field("loDaysOfWeek", loDaysOfWeek);
    Field("rectDaysOfWeek", rectDaysOfWeek);
    Field("gloDOW", gloDOW);
    Field("lblDOW1", lblDOW1);
    Field("lblDOW2", lblDOW2);
    Field("lblDOW3", lblDOW3);
    Field("lblDOW4", lblDOW4);
    Field("lblDOW5", lblDOW5);
    Field("lblDOW6", lblDOW6);
    Field("lblDOW7", lblDOW7);
    Field("loCalendar", loCalendar);
    Field("rectGloCal", rectGloCal);
    Field("gloCal", gloCal);
#define PELORAND_BIND_CELL(n) \
    Field("gR" #n, gR##n);    \
    Field("gT" #n, gT##n);    \
    Field("gX" #n, gX##n);
    PELORAND_CELLS(PELORAND_BIND_CELL)
#undef PELORAND_BIND_CELL
    Field("tabSettings", tabSettings);
    Field("tbSettings", tbSettings);
    Field("rectToolbar2", rectToolbar2);
    Field("lblToolbar2", lblToolbar2);
    Field("sbBack2", sbBack2);
    Field("bSave", bSave);
    Field("ccbColor", ccbColor);
    Field("rectSettings", rectSettings);
    Field("loSettings", loSettings);
    Field("lblDebitDays", lblDebitDays);
    Field("lblPlatoon", lblPlatoon);
    Field("lblPaydays", lblPaydays);
    Field("bAPlt", bAPlt);
    Field("bBPlt", bBPlt);
    Field("bLdTr", bLdTr);
    Field("bXPlt", bXPlt);
    Field("cbPlt", cbPlt);
    Field("swDebitDays", swDebitDays);
    Field("swPaydays", swPaydays);
    Field("bBkGr", bBkGr);
    Field("edAgency", edAgency);
    Field("rectHelp", rectHelp);
    Field("tbHelp", tbHelp);
    Field("rectToolbar3", rectToolbar3);
    Field("lblToolbar3", lblToolbar3);
    Field("sbBack3", sbBack3);
    Field("imgHelp", imgHelp);
    Field("tabAbout", tabAbout);
    Field("tbAbout", tbAbout);
    Field("rectToolbar4", rectToolbar4);
    Field("lblToolbar4", lblToolbar4);
    Field("sbBack4", sbBack4);
    Field("rectAbout", rectAbout);
    Field("loLinks", loLinks);
    Field("sbHelp1", sbHelp1);
    Field("sbHelp2", sbHelp2);
    Field("lblAbout", lblAbout);
    Field("imgVelmora", imgVelmora);

    auto notify = [this](const char* name, void (TMainForm::*m)(TObject*)) {
        Handler(QString::fromLatin1(name), [this, m](TObject* s) { (this->*m)(s); });
    };
    notify("FormCreate", &TMainForm::FormCreate);
    notify("FormResize", &TMainForm::FormResize);
    notify("tabCtrlChange", &TMainForm::tabCtrlChange);
    notify("DateEdClosePicker", &TMainForm::DateEdClosePicker);
    notify("DateEdOpenPicker", &TMainForm::DateEdOpenPicker);
    notify("bTodayClick", &TMainForm::bTodayClick);
    notify("bPrevClick", &TMainForm::bPrevClick);
    notify("bNextClick", &TMainForm::bNextClick);
    notify("gR00Click", &TMainForm::gR00Click);
    notify("sbBack2Click", &TMainForm::sbBack2Click);
    notify("bSaveClick", &TMainForm::bSaveClick);
    notify("ccbColorClosePopup", &TMainForm::ccbColorClosePopup);
    notify("bAPltClick", &TMainForm::bAPltClick);
    notify("cbPltClosePopup", &TMainForm::cbPltClosePopup);
    notify("edAgencyEnter", &TMainForm::edAgencyEnter);
    notify("edAgencyExit", &TMainForm::edAgencyExit);
    notify("sbHelp1Click", &TMainForm::sbHelp1Click);
    notify("sbHelp2Click", &TMainForm::sbHelp2Click);
    KeyHandler("FormKeyDown", [this](TObject* s, uint16_t& k, QChar& c, TShiftState sh) { FormKeyDown(s, k, c, sh); });
    KeyHandler("FormKeyUp", [this](TObject* s, uint16_t& k, QChar& c, TShiftState sh) { FormKeyUp(s, k, c, sh); });
}

void TMainForm::FormCreate(TObject*) {
    // 1. The locale's formats, once.
    FmtSettings = TFormatSettings::Create();
    // 2. The settings file, applied to the switches, the colour slots and the agency field.
    ReadSettings();
    // 3. The date picker shows today (it has no default of its own to show instead), its week
    //    starting on Sunday; the month buttons repeat.
    DateEd->SetDate(Today());
    DateEd->SetFirstDayOfWeek(Qt::Sunday);
    bPrev->SetRepeatClick(true);
    bNext->SetRepeatClick(true);
    // 4. and 5. The stored assignment, and the colour buttons' captions.
    SelectStoredAssignment();
    ColorColorButtons();
    // 6. The About text.
    SetAboutText();
    // 7. The window's size (recorded: the window is not shown yet).
    SetHeight(640);
    SetWidth(350);
    // 8. The Calendar page (already active: no page change).
    tabCtrl->SetActiveTab(tabCalendar);
    // 9. Today, its month's grid, and a refresh.
    CurDate = Today();
    FillGridDates(CurDate);
    RefreshCalendar(CurDate);
}

void TMainForm::FormKeyUp(TObject*, uint16_t&, QChar&, TShiftState) {}
