#pragma once
// Interactive controls: buttons, switch, lists, line edit, date edit, image.
#include "platform/ui/Component.h"

#include <QPixmap>
#include <QStringList>

#include <array>
#include <optional>

namespace plat {

class PushButtonWidget;

// A push button. A focused button takes only Enter and Space; every other key goes on
// to the form. Per-state text colours; optional repeat while held down.
class TButton : public TControl {
public:
    enum class TState { Normal = 0, Hot = 1, Pressed = 2, Focused = 3 };
    TButton();
    const char* ClassName() const override { return "TButton"; }
    QString Text() const;
    void SetText(const QString& t);
    std::optional<TAlphaColor> FontColor() const { return fontColor_; }
    void SetFontColor(TAlphaColor c);
    std::optional<TAlphaColor> FontColorForState(TState s) const { return stateColors_[size_t(s)]; }
    void SetFontColorForState(TState s, TAlphaColor c);
    TFontStyles FontStyle() const { return style_; }
    void SetFontStyle(TFontStyles s);
    bool RepeatClick() const;
    void SetRepeatClick(bool r);
    // The colour the text shows in a state.
    std::optional<TAlphaColor> ShownColor(TState s) const;
    void SetProperty(const QString& name, const QVariant& value) override;

protected:
    explicit TButton(bool flat);

private:
    friend class PushButtonWidget;
    PushButtonWidget* button_;
    std::optional<TAlphaColor> fontColor_;
    std::array<std::optional<TAlphaColor>, 4> stateColors_;
    TFontStyles style_ = 0;
};

// A flat button as used on tool bars and for links.
class TSpeedButton : public TButton {
public:
    TSpeedButton();
    const char* ClassName() const override { return "TSpeedButton"; }
};

// An on/off switch.
class TSwitch : public TControl {
public:
    TSwitch();
    const char* ClassName() const override { return "TSwitch"; }
    bool IsChecked() const;
    void SetIsChecked(bool c);
    void SetProperty(const QString& name, const QVariant& value) override;
};

class ComboWidget;

// A drop-down list of texts. OnClosePopup runs at every closing of its list.
class TComboBox : public TControl {
public:
    TComboBox();
    const char* ClassName() const override { return "TComboBox"; }
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int i);
    // Index of the first item equal to text, ASCII letter case ignored; -1 when none.
    int IndexOf(const QString& text) const;
    // The selected item's text; empty when none is selected.
    std::optional<QString> Selected() const;
    void DropDown();
    void CloseUp();
    bool IsDroppedDown() const;
    TNotifyEvent OnClosePopup;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

protected:
    explicit TComboBox(ComboWidget* w);
    ComboWidget* combo_;
};

// The list of named colours (with swatches) and the null colour last.
class TColorComboBox : public TComboBox {
public:
    TColorComboBox();
    const char* ClassName() const override { return "TColorComboBox"; }
    // The selected entry's value; 0 when none is selected.
    TAlphaColor Color() const;
    // Selects the first entry of that value (all 32 bits); when none has it, no entry is selected.
    void SetColor(TAlphaColor c);
    void SetProperty(const QString& name, const QVariant& value) override;
};

class LineEditWidget;

// A one-line text field with a prompt, an opacity and enter/exit events. It takes up to Qt's
// usual 32,767 characters from the keyboard and the clipboard, or the length of the text last
// set by the program when that is longer.
class TEdit : public TControl {
public:
    TEdit();
    ~TEdit() override;
    const char* ClassName() const override { return "TEdit"; }
    QString Text() const;
    void SetText(const QString& t);
    QString TextPrompt() const;
    void SetTextPrompt(const QString& t);
    TFontStyles FontStyle() const { return style_; }
    void SetFontStyle(TFontStyles s);
    TAlphaColor FontColor() const { return fontColor_; }
    void SetFontColor(TAlphaColor c);
    void SetOpacity(float o) override;
    TNotifyEvent OnEnter, OnExit;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

private:
    LineEditWidget* edit_;
    int usualMaxLength_ = 0;
    TFontStyles style_ = 0;
    TAlphaColor fontColor_ = 0xFF000000;
};

class DateEditWidget;

// A date field with a calendar popup. OnOpenPicker and OnClosePicker run at every opening
// and closing of the popup, with or without a choice. It takes Enter, the arrows and digits;
// Alt+Down opens the popup. Every opening gives the popup's calendar the keyboard.
class TDateEdit : public TControl {
public:
    TDateEdit();
    const char* ClassName() const override { return "TDateEdit"; }
    double Date() const;
    void SetDate(double d);
    bool TodayDefault() const { return todayDefault_; }
    void SetTodayDefault(bool t) { todayDefault_ = t; }
    Qt::DayOfWeek FirstDayOfWeek() const;
    void SetFirstDayOfWeek(Qt::DayOfWeek d);
    TAlphaColor FontColor() const { return fontColor_; }
    void SetFontColor(TAlphaColor c);
    void OpenPicker();
    void ClosePicker();
    bool IsPickerOpen() const;
    QWidget* PickerWidget() const;
    TNotifyEvent OnOpenPicker, OnClosePicker;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

private:
    friend class DateEditWidget;
    DateEditWidget* edit_;
    bool todayDefault_ = false;
    TAlphaColor fontColor_ = 0xFF000000;
};

// A picture fitted into its box with its proportions kept (enlarged or reduced), at a given
// opacity; the scale-2 picture is drawn wherever the scale-1 picture would be enlarged in
// device pixels (a 2x screen, or a box larger than the picture). Loaded when first drawn.
class TImage : public TControl {
public:
    TImage();
    const char* ClassName() const override { return "TImage"; }
    void SetBitmap(const QString& path1x, const QString& path2x = QString());
    // The picture for a screen scale (1 or 2), loaded on demand.
    QPixmap Bitmap(double scale) const;
    // The scale-1 picture's size in layout units.
    QSizeF PictureSize() const;
    // Where the picture is drawn in the box: fitted, centred; empty without a picture.
    QRectF PictureRect() const;
    // The picture (1 or 2) that serves a drawing of that many device pixels.
    double SourceScale(const QSizeF& devicePixels) const;
    void SetProperty(const QString& name, const QVariant& value) override;

private:
    QString path1x_, path2x_;
    mutable QPixmap pix1x_, pix2x_;
};

}  // namespace plat
