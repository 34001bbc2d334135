#pragma once
// The main form module: its state and its plain routines. The routines reach the
// controls through MainForm.
#include "calendar/core/ColorRules.h"
#include "calendar/core/GridDates.h"
#include "platform/core/AlphaColors.h"
#include "platform/core/DateUtils.h"
#include "platform/core/FormatSettings.h"

#include <QChar>
#include <QString>

class TMainForm;

// ---- module state (zero at program start)
extern TMainForm* MainForm;
extern CalDatesArray GridDates;
extern plat::TFormatSettings FmtSettings;
extern QString IniFileName;
extern plat::TDate CurDate;
extern plat::TDate LastDate;
extern plat::TAlphaColor APltColor, BPltColor, XPltColor, LdTrColor, BkGrColor;
extern float ToolbarFontSize, MonthFontSize, DOWFontSize, DayFontSize, DayFontSizeRDO, StatusFontSize, RDOFontSize;
extern QString AgencyName;

// Puts every module variable back to its start value (for tests that build several windows).
void ResetModuleState();

// ---- grid dates and the refresh cycle
void FillGridDates(plat::TDate ADate);
void RefreshCalendar(plat::TDate ADate);

// ---- rotation and colours against the live state
QString ChosenAssignment();                // the selected item of cbPlt, "RDO" when none
QChar DayCode(plat::TDate d);
TColorSlots ColorSlots();
plat::TAlphaColor CellFillColor(plat::TDate d);
plat::TAlphaColor CellTextColor(plat::TDate d);

// ---- painting and styling steps of the refresh cycle
void PaintCalendar();
void StyleToolbars();
void ShowMonthName(plat::TDate d);
void ShowDayNames();
void UpdateFooter();
void StyleSettingsTab();
void StyleHelpTab();
void StyleAboutTab();

// ---- layout
void ComputeFontSizes();

// ---- settings steps at start-up
void ReadSettings();
void SelectStoredAssignment();
void ColorColorButtons();
void SetAboutText();

// The stored assignment read by ReadSettings, kept for SelectStoredAssignment.
extern QString StoredAssignment;

// ---- fixed texts and link targets
extern const QString DefaultAgency;      // "Quillmoor Fire Dept"
extern const QString WebLinkUrl;
extern const QString MailLinkUrl;
