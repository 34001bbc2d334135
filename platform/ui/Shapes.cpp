/*
 * Paints rectangles and plain text for the components declared alongside, and turns description
 * strings into alignments and font styles. Each constructor hands a Qt widget to SetWidget. The
 * widget reaches its component only through a TComponentLink and paints nothing once that link is
 * empty. Setters store values through Assign and repaint only on a real change. Text is drawn by
 * DrawPlainText, whose font LayoutFont sizes in layout units. A label also copies its text into
 * the accessible name of its focus control, which is looked up by name in Loaded.
 */
#include "platform/ui/Shapes.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/AccessibleFactory.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/FontSize.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtColor.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace plat {

QFont StyledFont(const QFont& base, TFontStyles style) {
    // Each flag sets or clears its attribute, so a style without fsBold also takes bold off a bold
    // base font.
    QFont f(base);
    f.setBold(style & fsBold);
    f.setItalic(style & fsItalic);
    f.setUnderline(style & fsUnderline);
    f.setStrikeOut(style & fsStrikeOut);
    return f;
}

QFont LayoutFont(const QFont& base, float size, TFontStyles style, int dpi) {
    QFont f = StyledFont(base, style);
    f.setPixelSize(1);  // clears any point size
    // A size in points keeps its fraction (a pixel size is whole): a point is 1/72 inch and
    // the device draws dpi layout units to the inch, so the font comes out size units high.
    f.setPointSizeF(ClampFontSize(size) * 72.0 / dpi);
    return f;
}

// Stores a new value; true when it differs from the old one (and the widget must repaint).
template <class T>
static bool Assign(T& field, const T& value) {
    // A value equal to the stored one leaves the field untouched and reports no change.
    if (field == value) return false;
    field = value;
    return true;
}

static Qt::Alignment ToQt(TTextAlign h, TTextAlign v) {
    Qt::Alignment a;
    // Any value other than Center or Leading counts as Trailing, which is right for horizontal and
    // bottom for vertical.
    a |= h == TTextAlign::Center ? Qt::AlignHCenter : h == TTextAlign::Leading ? Qt::AlignLeft : Qt::AlignRight;
    a |= v == TTextAlign::Center ? Qt::AlignVCenter : v == TTextAlign::Leading ? Qt::AlignTop : Qt::AlignBottom;
    return a;
}

QString ShownLines(const QString& text) {
    QString shown = text;
    // Pairs are replaced first, so "a\r\nb" becomes "a\nb" with one break, not two. Lone carriage
    // returns are changed after that.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

void DrawPlainText(QPainter& p, const QRectF& r, const QString& text, const TTextSettings& ts, const QFont& base) {
    // When there is no text or no room, the painter's font and pen are left unchanged.
    if (text.isEmpty() || r.width() <= 0 || r.height() <= 0) return;
    const QString shown = ShownLines(text);
    // Sized by the dpi of the device actually painted on, so the text has the same height in
    // layout units on screens of different logical dpi.
    p.setFont(LayoutFont(base, ts.FontSize, ts.FontStyle, p.device()->logicalDpiY()));
    p.setPen(ToQColor(ts.FontColor));
    QTextOption opt(ToQt(ts.HorzAlign, ts.VertAlign));
    opt.setWrapMode(ts.WordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    p.drawText(r, shown, opt);
}

TTextAlign ParseTextAlign(const QString& s) {
    // Only these exact names are accepted, letter case included. Anything else throws rather than
    // falling back to a default.
    if (s == QLatin1String("Center")) return TTextAlign::Center;
    if (s == QLatin1String("Leading")) return TTextAlign::Leading;
    if (s == QLatin1String("Trailing")) return TTextAlign::Trailing;
    throw Exception(QStringLiteral("EPropertyError"), QStringLiteral("unknown text alignment \"%1\"").arg(s));
}

TFontStyles ParseFontStyles(const QString& s) {
    TFontStyles st = 0;
    // Example: " fsBold, fsItalic" gives fsBold|fsItalic. An empty string gives no style, and a
    // repeated flag changes nothing.
    for (const QString& part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = part.trimmed();
        if (t == QLatin1String("fsBold")) st |= fsBold;
        else if (t == QLatin1String("fsItalic")) st |= fsItalic;
        else if (t == QLatin1String("fsUnderline")) st |= fsUnderline;
        else if (t == QLatin1String("fsStrikeOut")) st |= fsStrikeOut;
        else throw Exception(QStringLiteral("EPropertyError"), QStringLiteral("unknown font style \"%1\"").arg(t));
    }
    return st;
}

// ---------------------------------------------------------------- TRectangle

class RectangleWidget : public QWidget {
public:
    explicit RectangleWidget(TRectangle* r) : r_(r) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const TRectangle* r = r_.get();
        // The component may already be gone while Qt still paints its widget; then nothing is
        // drawn.
        if (!r) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF all(0, 0, width(), height());
        p.fillRect(all, ToQColor(r->fill_));
        // A thickness of zero or less draws no border.
        if (r->thickness_ > 0) {
            const double t = r->thickness_;
            QPen pen(ToQColor(r->stroke_), t);
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // The pen is centred on the path, so insetting by half the thickness keeps the whole
            // border inside. Example: thickness 4 on a widget 100 wide strokes at x = 2 and x =
            // 98, covering 0 to 100.
            p.drawRect(all.adjusted(t / 2, t / 2, -t / 2, -t / 2));
        }
    }
    // The press is accepted so that the matching release comes to this widget.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // Only a left-button release inside the widget clicks, so moving off the widget before
        // releasing cancels the click.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint())) return;
        if (TRectangle* r = r_.get()) r->Click();
    }

private:
    TComponentLink<TRectangle> r_;
};

TRectangle::TRectangle() { SetWidget(new RectangleWidget(this)); }

void TRectangle::SetFillColor(TAlphaColor c) {
    if (Assign(fill_, c)) Repaint();
}

void TRectangle::SetStrokeColor(TAlphaColor c) {
    if (Assign(stroke_, c)) Repaint();
}

void TRectangle::SetStrokeThickness(float t) {
    if (Assign(thickness_, t)) Repaint();
}

void TRectangle::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("FillColor")) SetFillColor(v.toUInt());
    else if (name == QLatin1String("StrokeColor")) SetStrokeColor(v.toUInt());
    else if (name == QLatin1String("StrokeThickness")) SetStrokeThickness(v.toFloat());
    else TControl::SetProperty(name, v);
}

// ---------------------------------------------------------------- text shapes and labels

class TextWidget : public QWidget, public TAccessibleSource {
public:
    explicit TextWidget(TTextControl* t) : t_(t) {}
    QAccessibleInterface* CreateAccessible() override { return NewTextAccessible(this, t_); }

protected:
    void paintEvent(QPaintEvent*) override {
        const TTextControl* t = t_.get();
        if (!t) return;
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The family comes from the widget's own font; size, style, colour and placement come from
        // the settings.
        DrawPlainText(p, QRectF(0, 0, width(), height()), t->text_, t->ts_, font());
    }

private:
    TComponentLink<TTextControl> t_;
};

TTextControl::TTextControl() { SetWidget(new TextWidget(this)); }

void TTextControl::SetText(const QString& t) {
    // Text that has not changed causes no repaint and no accessibility notice.
    if (!Assign(text_, t)) return;
    Repaint();
    TextChanged();
}

void TTextControl::TextChanged() { NotifyAccessibleNameChanged(widget_); }

void TTextControl::SetTextColor(TAlphaColor c) {
    if (Assign(ts_.FontColor, c)) Repaint();
}

void TTextControl::SetFontSize(float s) {
    // The stored size is clamped, and LayoutFont clamps it again when drawing.
    if (!FontSizeChanged(ts_.FontSize, s)) return;
    ts_.FontSize = ClampFontSize(s);
    Repaint();
}

void TTextControl::SetFontStyle(TFontStyles s) {
    if (Assign(ts_.FontStyle, s)) Repaint();
}

void TTextControl::SetHorzAlign(TTextAlign a) {
    if (Assign(ts_.HorzAlign, a)) Repaint();
}

void TTextControl::SetVertAlign(TTextAlign a) {
    if (Assign(ts_.VertAlign, a)) Repaint();
}

void TTextControl::SetWordWrap(bool w) {
    if (Assign(ts_.WordWrap, w)) Repaint();
}

void TTextControl::SetProperty(const QString& name, const QVariant& v) {
    // An alignment or style string is parsed before anything is set, so a bad string throws with
    // the setting left unchanged.
    if (name == QLatin1String("Text")) SetText(v.toString());
    else if (name == QLatin1String("HorzAlign")) SetHorzAlign(ParseTextAlign(v.toString()));
    else if (name == QLatin1String("VertAlign")) SetVertAlign(ParseTextAlign(v.toString()));
    else if (name == QLatin1String("WordWrap")) SetWordWrap(v.toBool());
    else if (name == QLatin1String("FontStyle")) SetFontStyle(ParseFontStyles(v.toString()));
    else TControl::SetProperty(name, v);
}

TText::TText() { SetHitTest(false); }

TLabel::TLabel() {
    // The look's own size, in layout units at the font resolution of the screen.
    ts_.FontSize = float(QFont().pointSizeF() * widget_->logicalDpiY() / 72.0);
    ts_.WordWrap = true;
    ts_.HorzAlign = TTextAlign::Leading;
}

void TLabel::SetFocusControl(TControl* control) {
    // Clearing the name keeps a later Loaded from looking up a control by name and overriding this
    // choice.
    focusControlName_.clear();
    if (control) focusControl_.emplace(control);
    else focusControl_.reset();
    // The control is named with the current text at once, not only on the next change of text.
    NameFocusControl();
}

void TLabel::SetProperty(const QString& name, const QVariant& v) {
    // Only the name is kept here, because the control may not exist yet while the description is
    // read.
    if (name == QLatin1String("FocusControl")) focusControlName_ = v.toString();  // found in Loaded
    else TTextControl::SetProperty(name, v);
}

void TLabel::Loaded() {
    TTextControl::Loaded();
    if (focusControlName_.isEmpty()) return;
    // Looked up among the owner's components. A name that is missing, or that belongs to something
    // other than a control, throws.
    auto* control = Owner() ? dynamic_cast<TControl*>(Owner()->FindComponent(focusControlName_)) : nullptr;
    if (!control)
        throw Exception(QStringLiteral("EComponentError"),
                        QStringLiteral("focus control \"%1\" of \"%2\" not found").arg(focusControlName_, Name()));
    SetFocusControl(control);
}

void TLabel::TextChanged() {
    // The base runs first and sends the label's own name change; after that, the text is copied to
    // the control.
    TTextControl::TextChanged();
    NameFocusControl();
}

void TLabel::NameFocusControl() const {
    // When there is no control, or the control has no widget, nothing happens; otherwise a
    // multi-line caption keeps its line feeds in the name.
    if (const TControl* c = FocusControl())
        if (QWidget* w = c->Widget()) w->setAccessibleName(ShownLines(Text()));
}

}  // namespace plat
