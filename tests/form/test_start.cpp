// Start-up: the window's size and page, today's month, the settings' defaults, no focus.
#include "support/FormFixture.h"

#include <QApplication>
#include <QFileInfo>

TEST_F(FormTest, OpensOnTodaysMonthWithDefaults) {
    StartForm();
    EXPECT_EQ(F()->ClientWidth(), 350);
    EXPECT_EQ(F()->ClientHeight(), 640);
    EXPECT_EQ(F()->Caption(), QStringLiteral("Pelorand\u00AE"));
    EXPECT_EQ(F()->tabCtrl->ActiveTab(), F()->tabCalendar);
    EXPECT_EQ(CurDate, plat::Today());
    EXPECT_EQ(LastDate, 0);
    EXPECT_EQ(F()->edAgency->Text(), QStringLiteral("Quillmoor Fire Dept"));
    EXPECT_EQ(F()->cbPlt->ItemIndex(), 0);
    EXPECT_FALSE(F()->swPaydays->IsChecked());
    EXPECT_FALSE(F()->swDebitDays->IsChecked());
    EXPECT_EQ(APltColor, 0xFFFF0000u);
    EXPECT_EQ(BPltColor, 0xFF0000FFu);
    EXPECT_EQ(XPltColor, 0xFFFF00FFu);
    EXPECT_EQ(LdTrColor, 0xFFC0C0C0u);
    EXPECT_EQ(BkGrColor, 0xFFFFFFFFu);
    EXPECT_GT(DayFontSize, 1.0f);
    // No control has the focus: the keys reach the form.
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus == nullptr || focus == F()->Window()) << (focus ? focus->metaObject()->className() : "");
    // The folder exists; the file does not until Save.
    EXPECT_TRUE(QFileInfo(DocumentsDir() + "/Pelorand").isDir());
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
