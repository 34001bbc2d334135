#pragma once
// Edits: the one-line text field and the date field with its calendar popup.
#include "platform/ui/Component.h"
#include "platform/core/AlphaColors.h"

namespace plat {

// What the text and date fields share: they draw on a white surface of their own, whatever
// the desktop's theme, in the text colour they hold (black until one is set), so the colour
// they report is the one drawn and stays readable on that surface.
class TTextField : public TControl {
public:
    TAlphaColor FontColor() const { return fontColor_; }
    void SetFontColor(TAlphaColor c);

protected:
    // Called once by the subclass's constructor, in place of SetWidget.
    void SetFieldWidget(QWidget* w);

private:
    TAlphaColor fontColor_ = 0xFF000000;
};

class LineEditWidget;

// A one-line text field with a prompt, an opacity and enter/exit events. It takes up to Qt's
// usual 32,767 characters from the keyboard and the clipboard, or the length of the text last
// set by the program when that is longer.
class TEdit : public TTextField {
public:
    TEdit();
    const char* ClassName() const override { return "TEdit"; }
    QString Text() const;
    void SetText(const QString& t);
    const QString& TextPrompt() const { return prompt_; }
    void SetTextPrompt(const QString& t);
    TFontStyles FontStyle() const { return style_; }
    void SetFontStyle(TFontStyles s);
    void SetOpacity(float o) override;
    TNotifyEvent OnEnter, OnExit;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

private:
    LineEditWidget* Edit() const;  // null once the widget went
    QString prompt_;
    int usualMaxLength_ = 0;
    TFontStyles style_ = 0;
};

class DateEditWidget;

// A date field with a calendar popup. OnOpenPicker and OnClosePicker run at every opening
// and closing of the popup, with or without a choice. It takes Enter, the arrows and digits;
// Alt+Down opens the popup. Every opening gives the popup's calendar the keyboard.
class TDateEdit : public TTextField {
public:
    TDateEdit();
    const char* ClassName() const override { return "TDateEdit"; }
    double Date() const;
    void SetDate(double d);
    // The first day of the popup calendar's week, whether the popup is made yet or not.
    Qt::DayOfWeek FirstDayOfWeek() const { return firstDay_; }
    void SetFirstDayOfWeek(Qt::DayOfWeek d);
    void OpenPicker();
    void ClosePicker();
    bool IsPickerOpen() const;
    QWidget* PickerWidget() const;
    TNotifyEvent OnOpenPicker, OnClosePicker;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

private:
    DateEditWidget* Edit() const;  // null once the widget went
    Qt::DayOfWeek firstDay_ = Qt::Sunday;
};

}  // namespace plat
