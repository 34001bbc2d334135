// The settings file: where it lives, reading it at start-up, and Save.
#include "calendar/core/ColorText.h"
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/IniFile.h"
#include "platform/core/Paths.h"

using namespace plat;

const QString DefaultAgency = QStringLiteral("Quillmoor Fire Dept");

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kColors = QStringLiteral("Colors");

struct ColorKey {
    const char* key;
    const char* def;
    TAlphaColor* slot;
};
const ColorKey kColorKeys[] = {{"APlt", "Red", &APltColor},
                               {"BPlt", "Blue", &BPltColor},
                               {"XPlt", "Fuchsia", &XPltColor},
                               {"LdTr", "Silver", &LdTrColor},
                               {"BkGr", "White", &BkGrColor}};

// "Pelorand" in the documents folder, else in the home folder, else the home folder itself.
QString SettingsFolder() {
    for (const QString& base : {GetDocumentsPath(), GetHomePath()}) {
        if (base.isEmpty()) continue;
        const QString d = CombinePath(base, QStringLiteral("Pelorand"));
        if (DirectoryExists(d) || ForceDirectories(d)) return d;
    }
    return GetHomePath();
}

}  // namespace

void ReadSettings() {
    IniFileName = CombinePath(SettingsFolder(), QStringLiteral("Pelorand.ini"));
    TMemIniFile ini(IniFileName);  // nothing is written: releasing it leaves the file alone
    AgencyName = ini.ReadString(kConfig, QStringLiteral("Agency"), DefaultAgency);
    StoredAssignment = ini.ReadString(kConfig, QStringLiteral("RDO"), QStringLiteral("RDO"));
    MainForm->swPaydays->SetIsChecked(ini.ReadBool(kConfig, QStringLiteral("ShowPaydays"), false));
    MainForm->swDebitDays->SetIsChecked(ini.ReadBool(kConfig, QStringLiteral("ShowDebit"), false));
    for (const ColorKey& c : kColorKeys)
        *c.slot = ParseColorText(ini.ReadString(kColors, QLatin1String(c.key), QLatin1String(c.def)));
    if (AgencyName.isEmpty()) AgencyName = DefaultAgency;
    MainForm->edAgency->SetText(AgencyName);
}

void SelectStoredAssignment() {
    const int i = MainForm->cbPlt->IndexOf(StoredAssignment);
    MainForm->cbPlt->SetItemIndex(i >= 0 ? i : 0);
    StoredAssignment.clear();
}

void ColorColorButtons() {
    TMainForm* f = MainForm;
    f->bAPlt->SetFontColor(APltColor);
    f->bBPlt->SetFontColor(BPltColor);
    f->bXPlt->SetFontColor(XPltColor);
    f->bLdTr->SetFontColor(LdTrColor);
    f->bBkGr->SetFontColor(BkGrColor);
}

void TMainForm::bSaveClick(TObject*) {
    TMemIniFile ini(IniFileName);  // the file as it is now, changes made by hand included
    const QString agency = edAgency->Text();
    const bool writeAgency = agency != AgencyName;
    QString writtenAgency;  // the text the file holds, line breaks and lone surrogates replaced
    try {
        if (writeAgency) writtenAgency = ini.WriteString(kConfig, QStringLiteral("Agency"), agency);
        ini.WriteString(kConfig, QStringLiteral("RDO"), cbPlt->Selected().value_or(QStringLiteral("RDO")));
        ini.WriteBool(kConfig, QStringLiteral("ShowPaydays"), swPaydays->IsChecked());
        ini.WriteBool(kConfig, QStringLiteral("ShowDebit"), swDebitDays->IsChecked());
        for (const ColorKey& c : kColorKeys) ini.WriteString(kColors, QLatin1String(c.key), FormatColorText(*c.slot));
    } catch (...) {
        ini.Release();
        throw;
    }
    ini.Release();  // writes the whole file; a failure leaves the previous file whole
    if (writeAgency) AgencyName = writtenAgency;
    FillGridDates(CurDate);
    RefreshCalendar(CurDate);
    tabCtrl->SetActiveTab(tabCalendar);
}
