#pragma once
// Buttons: the push button, the flat speed button (tool bars, links) and the on/off switch.
#include "platform/ui/Component.h"
#include "platform/core/AlphaColors.h"

#include <array>
#include <optional>

namespace plat {

class PushButtonWidget;

// A push button. A focused button takes only Enter and Space; every other key goes on to the
// form. A key press clicks it once, however long the key is held, unless the button repeats
// its click while held down (RepeatClick), as it does under the mouse. Per-state text colours.
class TButton : public TControl {
public:
    enum class TState { Normal = 0, Hot = 1, Pressed = 2, Focused = 3 };
    TButton();
    const char* ClassName() const override { return "TButton"; }
    const QString& Text() const { return text_; }
    void SetText(const QString& t);
    std::optional<TAlphaColor> FontColor() const { return fontColor_; }
    void SetFontColor(TAlphaColor c);
    std::optional<TAlphaColor> FontColorForState(TState s) const { return stateColors_[size_t(s)]; }
    void SetFontColorForState(TState s, TAlphaColor c);
    TFontStyles FontStyle() const { return style_; }
    void SetFontStyle(TFontStyles s);
    bool RepeatClick() const { return repeatClick_; }
    void SetRepeatClick(bool r);
    // The colour the text shows in a state.
    std::optional<TAlphaColor> ShownColor(TState s) const;
    void SetProperty(const QString& name, const QVariant& value) override;

protected:
    explicit TButton(bool flat);

private:
    PushButtonWidget* Button() const;  // null once the widget went
    QString text_;
    bool repeatClick_ = false;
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

}  // namespace plat
