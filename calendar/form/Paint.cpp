// Painting the month grid and the page backgrounds: one walk over the form's components.
#include "calendar/core/ColorRules.h"
#include "calendar/core/Rotation.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"

using namespace plat;

namespace {

// A half-unit border: black on the two greys, slate grey on everything else.
TAlphaColor BorderFor(TAlphaColor fill) {
    // For example, a white or silver fill gets a slate grey border.
    return (fill == claColor::Slategray || fill == claColor::Darkgray) ? claColor::Black : claColor::Slategray;
}

// The stroke colour changes only when border is true, but the thickness is always set, so a
// borderless rectangle gets thickness 0 and keeps its old stroke colour.
void PaintRectangle(TRectangle* r, TAlphaColor fill, float thickness, bool border) {
    r->SetFillColor(fill);
    if (border) r->SetStrokeColor(BorderFor(fill));
    r->SetStrokeThickness(thickness);
}

// Sets or clears one style flag and keeps the others. Underline is turned off for a day that is
// not a payday, so a reused cell loses a stale underline.
TFontStyles With(TFontStyles s, TFontStyle member, bool on) { return on ? (s | member) : (s & ~member); }

void PaintDayNumber(TText* t, bool showRDOs, bool showPaydays) {
    // The Tag indexes GridDates directly, so PaintCalendar passes only texts whose tags are 0..39.
    const TDate d = GridDates[size_t(t->Tag())];
    t->SetColor(CellTextColor(d));
    TFontStyles style = With(t->FontStyle(), fsUnderline, showPaydays && IsPayday(d));
    // Bold is added on every paint and is never removed.
    style |= fsBold;
    t->SetFontStyle(style);
    // With labels shown, the number moves to the top-left corner at DayFontSizeRDO; otherwise it
    // is centred at DayFontSize. Both branches set both margins, so switching modes leaves no
    // stale offset.
    if (showRDOs) {
        t->SetHorzAlign(TTextAlign::Leading);
        t->SetVertAlign(TTextAlign::Leading);
        TBounds m = t->Margins();
        m.Left = 4;
        m.Top = -2;
        t->SetMargins(m);
        t->SetFontSize(DayFontSizeRDO);
    } else {
        t->SetHorzAlign(TTextAlign::Center);
        t->SetVertAlign(TTextAlign::Center);
        TBounds m = t->Margins();
        m.Left = 0;
        m.Top = 0;
        t->SetMargins(m);
        t->SetFontSize(DayFontSize);
    }
    t->SetWordWrap(false);
    t->SetText(QString::number(DayOf(d)));
}

void PaintDayOffLabel(TText* t, bool showRDOs, TAlphaColor cellFill) {
    // Clearing the text keeps an earlier label from staying visible while labels are off.
    if (!showRDOs) {
        t->SetText(QString());
        return;
    }
    t->SetColor(ContrastColor(cellFill));
    t->SetFontSize(RDOFontSize);
    t->SetWordWrap(false);
    // A label's tag is 100 above its cell's tag, so tag 105 reads the date of cell 5.
    t->SetText(RDOAssignment(GridDates[size_t(t->Tag() - 100)]));
}

void PaintLegend(TText* t, const QString& letter, TAlphaColor color) {
    t->SetText(letter);
    t->SetColor(color);
    t->SetFontSize(DayFontSize);
    t->SetFontStyle(t->FontStyle() | fsBold);
}

}  // namespace

void PaintCalendar() {
    const bool showRDOs = MainForm->swDebitDays->IsChecked();
    const bool showPaydays = MainForm->swPaydays->IsChecked();
    // A day-off label follows its own cell's rectangle in the walk, so the fill painted
    // last is the fill of the label's cell.
    TAlphaColor lastFill = BkGrColor;
    const int count = MainForm->ComponentCount();
    for (int i = 0; i < count; ++i) {
        TComponent* c = MainForm->Components(i);
        const int tag = c->Tag();
        // Tag -3 is white with a border, -2 is background without a border, -1 is background with
        // a border, and 0..41 take their date's fill. lastFill is updated for every rectangle,
        // including ones whose tag matches none of these.
        if (auto* r = dynamic_cast<TRectangle*>(c)) {
            if (tag == -3) {
                PaintRectangle(r, claColor::White, 0.5f, true);
            } else if (tag == -2) {
                PaintRectangle(r, BkGrColor, 0, false);
            } else if (tag == -1) {
                PaintRectangle(r, BkGrColor, 0.5f, true);
            } else if (tag >= 0 && tag <= 41) {
                PaintRectangle(r, CellFillColor(GridDates[size_t(tag)]), 0.5f, true);
            }
            lastFill = r->FillColor();
        }
        // Text tags 0..39 are day numbers and 100..139 are their labels. Any other tag of 40 or
        // above is blanked, but only while labels are hidden.
        if (auto* t = dynamic_cast<TText*>(c)) {
            if (tag >= 0 && tag <= 39) {
                PaintDayNumber(t, showRDOs, showPaydays);
            } else if (tag >= 100 && tag <= 139) {
                PaintDayOffLabel(t, showRDOs, lastFill);
            } else if (tag >= 40 && !showRDOs) {
                t->SetText(QString());  // legend letters and the legend cells' labels
            }
        }
    }
    // The legend is painted after the walk, so these texts end up with their letter whatever the
    // walk set on them.
    PaintLegend(MainForm->gT40, QStringLiteral("A"), APltColor);
    PaintLegend(MainForm->gT41, QStringLiteral("B"), BPltColor);
}
