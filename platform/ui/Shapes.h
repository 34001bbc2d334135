#pragma once
// Painted components: rectangles, text shapes and labels.
#include "platform/ui/Component.h"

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

// Text with its own colour, size, style and placement; clicks pass through it.
class TText : public TControl {
public:
    TText();
    const char* ClassName() const override { return "TText"; }
    const QString& Text() const { return text_; }
    void SetText(const QString& t);
    TAlphaColor Color() const { return ts_.FontColor; }
    void SetColor(TAlphaColor c);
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

private:
    friend class TextWidget;
    QString text_;
    TTextSettings ts_;
};

// A label: plain text in its own colour and size over the family of the look.
class TLabel : public TControl {
public:
    TLabel();
    const char* ClassName() const override { return "TLabel"; }
    const QString& Text() const { return text_; }
    void SetText(const QString& t);
    TAlphaColor FontColor() const { return ts_.FontColor; }
    void SetFontColor(TAlphaColor c);
    float FontSize() const { return ts_.FontSize; }
    void SetFontSize(float s);
    TFontStyles FontStyle() const { return ts_.FontStyle; }
    void SetFontStyle(TFontStyles s);
    bool WordWrap() const { return ts_.WordWrap; }
    void SetProperty(const QString& name, const QVariant& value) override;

private:
    friend class LabelWidget;
    QString text_;
    TTextSettings ts_;
};

TTextAlign ParseTextAlign(const QString& s);
TFontStyles ParseFontStyles(const QString& s);

}  // namespace plat
