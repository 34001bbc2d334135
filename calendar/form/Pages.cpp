// The Settings, Help and About pages: colour list, assignment list, agency field,
// Back buttons, links, the About text and the pages' text colours.
#include "calendar/core/ColorRules.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/ui/Links.h"
#include "platform/ui/QtColor.h"

using namespace plat;

// sbHelp1Click opens this through OpenURL.
const QString WebLinkUrl = QStringLiteral("https://pelorand.example/osx-issues.htm");
const QString MailLinkUrl = QStringLiteral("mailto:support@pelorand.example?subject=Support%20Request");

namespace {

// The colour slot a colour button's Tag names, and that button; none for other Tags.
struct Slot {
    TAlphaColor* color;
    TButton* button;
};
// Tags 3 and 4, like any unlisted value, give two null pointers, so each caller tests color before
// writing through either one; MainForm must already be set, because it is read on every call.
Slot SlotForTag(int tag) {
    TMainForm* f = MainForm;
    switch (tag) {
    case 1: return {&APltColor, f->bAPlt};
    case 2: return {&BPltColor, f->bBPlt};
    case 5: return {&XPltColor, f->bXPlt};
    case 6: return {&LdTrColor, f->bLdTr};
    case 7: return {&BkGrColor, f->bBkGr};
    default: return {nullptr, nullptr};
    }
}

}  // namespace

void SetAboutText() {
    // The lines are joined with a lone carriage return, and the empty second entry leaves a blank
    // line under the version.
    const QChar cr(0x000D);
    const QStringList lines = {
        QStringLiteral("Pelorand Linux v" PELORAND_VERSION),
        QString(),
        QStringLiteral("The duty calendar of the A and B platoons"),
        QStringLiteral("and their fourteen sub-assignments,"),
        QStringLiteral("with regular days off and paydays."),
        QStringLiteral("www.pelorand.example"),
    };
    MainForm->lblAbout->SetText(lines.join(cr));
}

void TMainForm::cbPltClosePopup(TObject*) {
    // When the popup closes with nothing chosen, the first entry is selected.
    if (cbPlt->ItemIndex() == -1) cbPlt->SetItemIndex(0);
}

void TMainForm::bAPltClick(TObject* Sender) {
    // The sender's Tag is stored on the shared colour box, and ccbColorClosePopup reads it back to
    // find which slot the pick belongs to.
    ccbColor->SetTag(static_cast<TComponent*>(Sender)->Tag());
    // For a Tag with no slot, the box keeps whatever colour it showed last.
    if (const Slot s = SlotForTag(ccbColor->Tag()); s.color) ccbColor->SetColor(*s.color);
    ccbColor->SetVisible(true);
    ccbColor->DropDown();
}

void TMainForm::ccbColorClosePopup(TObject*) {
    const TAlphaColor c = ccbColor->Color();
    // A Null pick leaves the slot and the button text as they were; the box is hidden in either
    // case.
    if (c != claColor::Null) {
        if (const Slot s = SlotForTag(ccbColor->Tag()); s.color) {
            *s.color = c;
            // Only the button shows the new colour here; the grid takes it at the next refresh.
            s.button->SetFontColor(c);
        }
    }
    ccbColor->SetVisible(false);
}

void TMainForm::sbBack2Click(TObject*) { tabCtrl->SetActiveTab(tabCalendar); }

void TMainForm::sbHelp1Click(TObject*) { OpenURL(WebLinkUrl); }

void TMainForm::sbHelp2Click(TObject*) { OpenURL(MailLinkUrl); }

void TMainForm::edAgencyEnter(TObject*) {
    // While the field is being edited, it is fully opaque and bold.
    edAgency->SetOpacity(1.0f);
    edAgency->SetFontStyle(fsBold);
}

void TMainForm::edAgencyExit(TObject*) {
    // Style 0 clears every font style, and the field goes back to half opacity.
    edAgency->SetFontStyle(0);
    edAgency->SetOpacity(0.5f);
}

void StyleSettingsTab() {
    TMainForm* f = MainForm;
    // One contrast colour, taken from the settings page fill, is used for all three labels.
    const TAlphaColor c = ContrastColor(f->rectSettings->FillColor());
    for (TLabel* l : {f->lblPlatoon, f->lblPaydays, f->lblDebitDays}) l->SetFontColor(c);
    // The field's text stands on the field's own surface, not on the page.
    f->edAgency->SetFontColor(ContrastColor(FromQColor(f->edAgency->Widget()->palette().color(QPalette::Base))));
    // Save is navy where the labels are black, and blue otherwise.
    f->bSave->SetFontColor(c == claColor::Black ? claColor::Navy : claColor::Blue);
}

void StyleHelpTab() {}

void StyleAboutTab() {
    TMainForm* f = MainForm;
    f->lblAbout->SetFontColor(ContrastColor(f->rectAbout->FillColor()));
    // Both link buttons stay blue whatever the About page fill is.
    f->sbHelp1->SetFontColor(claColor::Blue);
    f->sbHelp2->SetFontColor(claColor::Blue);
}
