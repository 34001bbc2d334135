// The main window's description: every component in creation order, a parent before its
// children, with its stored properties and event bindings.
#include "calendar/form/MainForm.h"

#include <QPointF>
#include <QSizeF>

using plat::TComponentDesc;
using plat::TFormDesc;

namespace {

using Props = QList<QPair<QString, QVariant>>;
using Events = QList<QPair<QString, QString>>;

const QString kTitle = QStringLiteral("Pelorand\u00AE");

QVariant Pos(double x, double y) { return QPointF(x, y); }
QVariant Size(double w, double h) { return QSizeF(w, h); }

}  // namespace

// Tags. A component's Tag (0 unless set here) tells the code what the component is for;
// PaintCalendar walks the components in this order and reads the Tags of the rectangles and
// texts, the colour buttons' handler reads the buttons' Tags:
//   -3      a background rectangle painted white with a thin slate-grey border (Help page);
//   -2      a background rectangle in the background colour with no border (Calendar
//           title bar, month bar, the grid behind the cells, footer);
//   -1      a background rectangle in the background colour with a thin border (day-name
//           row, the Settings and About pages and their title bars);
//   n       cell n of the month grid (0..41, row by row from the top left): its rectangle
//           gRnn, filled by the date GridDates[n], and its day number gTnn; cells 40 and
//           41 show the legend letters "A" and "B" in place of a day number;
//   100 + n the day-off label gXnn of cell n, drawn on the fill of the rectangle painted
//           just before it in the walk, its own cell's;
//   1, 2, 5, 6, 7  the colour buttons and the colour slot each one edits: A platoon,
//           B platoon, regular day off (RDO), Ld / Tr, background. ccbColor takes the Tag of
//           the button that opened it, so that its choice goes to that slot.
// Every other component keeps Tag 0; the walk reads Tags of rectangles and texts only, so
// among those 0 is cell 0 alone.
TFormDesc TMainForm::Description() const {
    TFormDesc d;
    d.Name = QStringLiteral("MainForm");
    d.Properties = {{"Caption", kTitle}, {"ClientWidth", 378}, {"ClientHeight", 564}};
    d.Events = {{"OnCreate", "FormCreate"},
                {"OnKeyDown", "FormKeyDown"},
                {"OnKeyUp", "FormKeyUp"},
                {"OnResize", "FormResize"}};
    auto& c = d.Components;
    c.reserve(195);
    auto add = [&c](const char* kind, const char* name, const char* parent, Props props, Events events = {}) {
        c.push_back(TComponentDesc{QString::fromLatin1(kind), QString::fromLatin1(name), QString::fromLatin1(parent),
                                   std::move(props), std::move(events)});
    };
    const Props centred = {{"Align", "Client"}, {"HorzAlign", "Center"}, {"VertAlign", "Center"}};
    auto with = [](Props base, const Props& more) {
        base += more;
        return base;
    };

    // ---- the tab control and the Calendar page
    add("TTabControl", "tabCtrl", "", {{"Align", "Client"}, {"TabHeight", 49}, {"TabIndex", 0}},
        {{"OnChange", "tabCtrlChange"}});
    add("TTabItem", "tabCalendar", "tabCtrl", {{"Text", "Calendar"}});
    add("TToolBar", "tbCalendar", "tabCalendar", {{"Align", "MostTop"}, {"Height", 48}});
    add("TRectangle", "rectToolbar1", "tbCalendar", {{"Align", "Client"}, {"Tag", -2}});
    add("TLabel", "lblToolbar1", "rectToolbar1", centred);
    add("TLayout", "loFooter", "tabCalendar", {{"Align", "Bottom"}, {"Height", 45}});
    add("TRectangle", "rectFooter", "loFooter", {{"Align", "Client"}, {"Tag", -2}});
    add("TLabel", "lblStatus", "rectFooter", centred);
    add("TDateEdit", "DateEd", "lblStatus",
        {{"Align", "Right"}, {"Margins", "0 2 4 2"}, {"Width", 94}, {"TodayDefault", true}},
        {{"OnClosePicker", "DateEdClosePicker"}, {"OnOpenPicker", "DateEdOpenPicker"}});
    add("TButton", "bToday", "lblStatus", {{"Align", "Left"}, {"Margins", "4 2 0 2"}, {"Width", 77}, {"Text", "Today"}},
        {{"OnClick", "bTodayClick"}});
    add("TLayout", "loMonthName", "tabCalendar", {{"Align", "MostTop"}, {"Height", 48}});
    add("TRectangle", "rectMonthName", "loMonthName", {{"Align", "Client"}, {"Tag", -2}});
    add("TLabel", "lblMonthName", "rectMonthName", centred);
    add("TButton", "bPrev", "lblMonthName",
        {{"Align", "Left"}, {"Margins", "4 2 0 2"}, {"Width", 53}, {"StyleLookup", "arrowlefttoolbutton"},
         {"RepeatClick", true}, {"AccessibleName", "Previous month"}},
        {{"OnClick", "bPrevClick"}});
    add("TButton", "bNext", "lblMonthName",
        {{"Align", "Right"}, {"Margins", "0 2 4 2"}, {"Width", 54}, {"StyleLookup", "arrowrighttoolbutton"},
         {"RepeatClick", true}, {"AccessibleName", "Next month"}},
        {{"OnClick", "bNextClick"}});
    add("TLayout", "loDaysOfWeek", "tabCalendar", {{"Align", "Top"}, {"Height", 48}});
    add("TRectangle", "rectDaysOfWeek", "loDaysOfWeek", {{"Align", "Client"}, {"Tag", -1}});
    add("TGridLayout", "gloDOW", "rectDaysOfWeek",
        {{"Align", "Client"}, {"Orientation", "Horizontal"}, {"ItemWidth", 54}, {"ItemHeight", 48}, {"HitTest", false}});
    static const char* const dow[] = {"lblDOW1", "lblDOW2", "lblDOW3", "lblDOW4", "lblDOW5", "lblDOW6", "lblDOW7"};
    for (const char* name : dow) add("TLabel", name, "gloDOW", {{"HorzAlign", "Center"}, {"VertAlign", "Center"}});
    add("TLayout", "loCalendar", "tabCalendar", {{"Align", "Client"}});
    add("TRectangle", "rectGloCal", "loCalendar", {{"Align", "Client"}, {"Tag", -2}});
    add("TGridLayout", "gloCal", "rectGloCal",
        {{"Align", "Client"}, {"Orientation", "Horizontal"}, {"ItemWidth", 54}, {"ItemHeight", 54}});

    // ---- the 42 cells: rectangle, day number, day-off label
    static char names[42][3][5];
    for (int n = 0; n < 42; ++n) {
        std::snprintf(names[n][0], 5, "gR%02d", n);
        std::snprintf(names[n][1], 5, "gT%02d", n);
        std::snprintf(names[n][2], 5, "gX%02d", n);
        Events clicks;
        if (n <= 37) clicks = {{"OnClick", "gR00Click"}};
        add("TRectangle", names[n][0], "gloCal",
            {{"Tag", n}, {"Position", Pos(54 * (n % 7), 54 * (n / 7))}, {"Size", Size(54, 54)}, {"HitTest", n <= 36}},
            clicks);
        add("TText", names[n][1], names[n][0], {{"Align", "Client"}, {"Tag", n}, {"HitTest", false}});
        add("TText", names[n][2], names[n][1],
            {{"Align", "Client"}, {"Margins", "0 0 4 2"}, {"Tag", 100 + n}, {"HitTest", false},
             {"HorzAlign", "Trailing"}, {"VertAlign", "Trailing"}});
    }

    // ---- Settings
    add("TTabItem", "tabSettings", "tabCtrl", {{"Text", "Settings"}, {"StyledSettings", "Family, Size, FontColor"}});
    add("TToolBar", "tbSettings", "tabSettings", {{"Height", 48}});
    add("TRectangle", "rectToolbar2", "tbSettings", {{"Align", "Client"}, {"Tag", -1}});
    add("TLabel", "lblToolbar2", "rectToolbar2", with(centred, {{"Text", kTitle}}));
    add("TSpeedButton", "sbBack2", "lblToolbar2",
        {{"Align", "Left"}, {"Margins", "4 2 0 2"}, {"Width", 69}, {"Text", "Back"}, {"StyleLookup", "backtoolbutton"}},
        {{"OnClick", "sbBack2Click"}});
    add("TButton", "bSave", "lblToolbar2",
        {{"Align", "Right"}, {"Margins", "0 2 4 2"}, {"Width", 89}, {"Text", "Save"}, {"FontStyle", "fsBold"}},
        {{"OnClick", "bSaveClick"}});
    add("TColorComboBox", "ccbColor", "lblToolbar2",
        {{"Position", Pos(96, 8)}, {"Size", Size(193, 33)}, {"Visible", false}, {"DropDownKind", "Native"},
         {"DropDownCount", 12}, {"Color", 0}},
        {{"OnClosePopup", "ccbColorClosePopup"}});
    add("TRectangle", "rectSettings", "tabSettings", {{"Align", "Client"}, {"Tag", -1}});
    add("TLayout", "loSettings", "rectSettings", {{"Align", "Client"}});
    // A caption and the control it names (its focus control, which takes the caption's text as
    // its name on the accessibility bus).
    auto caption = [&](const char* name, double x, double y, double w, const char* text, const char* names,
                       bool visible = true) {
        add("TLabel", name, "loSettings",
            {{"Position", Pos(x, y)}, {"Size", Size(w, 25)}, {"Text", text}, {"WordWrap", false},
             {"Visible", visible}, {"FocusControl", names}});
    };
    auto colourButton = [&](const char* name, double x, double y, double w, int tag, const char* text) {
        add("TButton", name, "loSettings",
            {{"Position", Pos(x, y)}, {"Size", Size(w, 33)}, {"Tag", tag}, {"Text", text}, {"FontStyle", "fsBold"}},
            {{"OnClick", "bAPltClick"}});
    };
    caption("lblDebitDays", 8, 96, 137, "Show RDOs", "swDebitDays");
    caption("lblPlatoon", 8, 16, 137, "Assignment", "cbPlt");
    caption("lblPaydays", 8, 56, 137, "Paydays", "swPaydays");
    caption("lblMonday", 16, 176, 217, "Start Monday", "swMondays", false);
    colourButton("bAPlt", 16, 176, 57, 1, "A");
    colourButton("bBPlt", 80, 176, 57, 2, "B");
    colourButton("bLdTr", 32, 224, 65, 6, "Ld / Tr");
    colourButton("bXPlt", 144, 176, 57, 5, "RDO");
    add("TComboBox", "cbPlt", "loSettings",
        {{"Position", Pos(150, 12)},
         {"Size", Size(81, 32)},
         {"Items", QStringList{"RDO", "A1", "A2", "A3", "A4", "A5", "A6", "A7", "B1", "B2", "B3", "B4", "B5", "B6", "B7"}},
         {"ItemIndex", 0},
         {"DropDownCount", 15}},
        {{"OnClosePopup", "cbPltClosePopup"}});
    add("TSwitch", "swDebitDays", "loSettings", {{"Position", Pos(152, 96)}, {"Size", Size(41, 26)}, {"IsChecked", false}});
    add("TSwitch", "swMondays", "loSettings",
        {{"Position", Pos(224, 176)}, {"Size", Size(76, 26)}, {"IsChecked", false}, {"Visible", false}, {"Enabled", false}});
    add("TSwitch", "swPaydays", "loSettings", {{"Position", Pos(152, 56)}, {"Size", Size(41, 26)}, {"IsChecked", false}});
    colourButton("bBkGr", 120, 224, 65, 7, "BkGr");
    add("TEdit", "edAgency", "loSettings",
        {{"Position", Pos(16, 136)}, {"Size", Size(185, 33)}, {"TextPrompt", "Enter agency name"}, {"Opacity", 0.5}},
        {{"OnEnter", "edAgencyEnter"}, {"OnExit", "edAgencyExit"}});

    // ---- Help
    add("TTabItem", "tabHelp", "tabCtrl", {{"Text", "Help"}});
    add("TRectangle", "rectHelp", "tabHelp", {{"Align", "Client"}, {"Tag", -3}});
    add("TToolBar", "tbHelp", "tabHelp", {{"Height", 48}});
    add("TRectangle", "rectToolbar3", "tbHelp", {{"Align", "Client"}, {"Tag", -3}});
    add("TLabel", "lblToolbar3", "rectToolbar3", with(centred, {{"Text", kTitle}}));
    add("TSpeedButton", "sbBack3", "lblToolbar3",
        {{"Align", "Left"}, {"Margins", "4 2 0 2"}, {"Width", 69}, {"Text", "Back"}, {"StyleLookup", "backtoolbutton"}},
        {{"OnClick", "sbBack2Click"}});
    add("TImage", "imgHelp", "tabHelp",
        {{"Align", "Client"}, {"Margins", "20 20 20 20"}, {"WrapMode", "Fit"}, {"Bitmap", ":/pictures/help.png"}});

    // ---- About
    add("TTabItem", "tabAbout", "tabCtrl", {{"Text", "About"}});
    add("TToolBar", "tbAbout", "tabAbout", {{"Height", 48}});
    add("TRectangle", "rectToolbar4", "tbAbout", {{"Align", "Client"}, {"Tag", -1}});
    add("TLabel", "lblToolbar4", "rectToolbar4", with(centred, {{"Text", kTitle}}));
    add("TSpeedButton", "sbBack4", "lblToolbar4",
        {{"Align", "Left"}, {"Margins", "4 2 0 2"}, {"Width", 69}, {"Text", "Back"}, {"StyleLookup", "backtoolbutton"}},
        {{"OnClick", "sbBack2Click"}});
    add("TRectangle", "rectAbout", "tabAbout", {{"Align", "Client"}, {"Tag", -1}});
    add("TLayout", "loLinks", "rectAbout", {{"Align", "Bottom"}, {"Height", 134}});
    add("TSpeedButton", "sbHelp1", "loLinks",
        {{"Align", "Top"}, {"Margins", "16 12 16 0"}, {"Height", 41}, {"Text", "www.pelorand.example"},
         {"FontStyle", "fsUnderline"}, {"FontColor", 0xFF0000FFu}},
        {{"OnClick", "sbHelp1Click"}});
    add("TSpeedButton", "sbHelp2", "loLinks",
        {{"Align", "Bottom"}, {"Margins", "16 0 16 24"}, {"Height", 41}, {"Text", "email: support@pelorand.example"},
         {"FontStyle", "fsUnderline"}, {"FontColor", 0xFF0000FFu}},
        {{"OnClick", "sbHelp2Click"}});
    add("TLabel", "lblAbout", "rectAbout", centred);
    // The logo takes no clicks, so the links below it work everywhere on their captions.
    add("TImage", "imgVelmora", "rectAbout",
        {{"Align", "Center"}, {"Size", Size(378, 336)}, {"Opacity", 0.1}, {"HitTest", false}, {"WrapMode", "Fit"},
         {"Bitmap", ":/pictures/logo.png"}, {"Bitmap2x", ":/pictures/logo@2x.png"}, {"AccessibleName", "Pelorand logo"}});
    return d;
}
