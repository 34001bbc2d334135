#pragma once
// Painted components: rectangles, text shapes and labels.
#include "platform/ui/Component.h"
#include "platform/core/AlphaColors.h"

#include <optional>

namespace plat {

// Text attributes shared by text shapes and labels. Sizes are layout units.
struct TTextSettings {
    float FontSize = 12;
    TFontStyles FontStyle = 0;
    TAlphaColor FontColor = 0xFF000000;
    TTextAlign HorzAlign = TTextAlign::Center;
    TTextAlign VertAlign = TTextAlign::Center;
    bool WordWrap = false;
};

// The text as it is shown: each carriage return (alone or before a line feed) a line feed.
QString ShownLines(const QString& text);
// Draws plain text (a carriage return breaks the line) into a rectangle.
void DrawPlainText(QPainter& p, const QRectF& r, const QString& text, const TTextSettings& ts, const QFont& base);
// The font with the style's weight, slant, underline and strike-out.
QFont StyledFont(const QFont& base, TFontStyles style);
// A font of the given family with a size in layout units (device-independent pixels), for a
// device of that logical resolution (dots per inch), which turns points into layout units.
QFont LayoutFont(const QFont& base, float size, TFontStyles style, int dpi);

class TRectangle : public TControl {
public:
    TRectangle();
    const char* ClassName() const override { return "TRectangle"; }
    TAlphaColor FillColor() const { return fill_; }
    void SetFillColor(TAlphaColor c);
    TAlphaColor StrokeColor() const { return stroke_; }
    void SetStrokeColor(TAlphaColor c);
    float StrokeThickness() const { return thickness_; }
    void SetStrokeThickness(float t);
    void SetProperty(const QString& name, const QVariant& value) override;

private:
    friend class RectangleWidget;
    TAlphaColor fill_ = 0xFFE0E0E0, stroke_ = 0xFF000000;
    float thickness_ = 1;
};

// Drawn plain text with its settings. A text shape and a label differ only in their defaults
// and in the name of their colour; a label is not a text shape.
class TTextControl : public TControl {
public:
    const QString& Text() const { return text_; }
    void SetText(const QString& t);
    float FontSize() const { return ts_.FontSize; }
    void SetFontSize(float s);
    TFontStyles FontStyle() const { return ts_.FontStyle; }
    void SetFontStyle(TFontStyles s);
    TTextAlign HorzAlign() const { return ts_.HorzAlign; }
    TTextAlign VertAlign() const { return ts_.VertAlign; }
    void SetHorzAlign(TTextAlign a);
    void SetVertAlign(TTextAlign a);
    bool WordWrap() const { return ts_.WordWrap; }
    void SetWordWrap(bool w);
    void SetProperty(const QString& name, const QVariant& value) override;

protected:
    TTextControl();
    TAlphaColor TextColor() const { return ts_.FontColor; }
    void SetTextColor(TAlphaColor c);
    // Runs when the text changed: a listening accessibility client hears of the new name.
    virtual void TextChanged();
    TTextSettings ts_;

private:
    friend class TextWidget;
    QString text_;
};

// Text with its own colour, size, style and placement; clicks pass through it.
class TText : public TTextControl {
public:
    TText();
    const char* ClassName() const override { return "TText"; }
    TAlphaColor Color() const { return TextColor(); }
    void SetColor(TAlphaColor c) { SetTextColor(c); }
};

// A label: plain text in its own colour and size over the family of the look, wrapped and
// leading unless told otherwise. A label may be the caption of a control (FocusControl, named
// in the window description and found once every component exists): that control takes the
// label's current text as its accessible name.
class TLabel : public TTextControl {
public:
    TLabel();
    const char* ClassName() const override { return "TLabel"; }
    TAlphaColor FontColor() const { return TextColor(); }
    void SetFontColor(TAlphaColor c) { SetTextColor(c); }
    // The control this label is the caption of; null when none, or once that control went.
    TControl* FocusControl() const { return focusControl_ ? focusControl_->get() : nullptr; }
    void SetFocusControl(TControl* control);
    void SetProperty(const QString& name, const QVariant& value) override;
    void Loaded() override;

protected:
    void TextChanged() override;

private:
    void NameFocusControl() const;
    QString focusControlName_;  // from the description, until Loaded finds it
    std::optional<TComponentLink<TControl>> focusControl_;
};

TTextAlign ParseTextAlign(const QString& s);
TFontStyles ParseFontStyles(const QString& s);

}  // namespace plat
