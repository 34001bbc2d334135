#include "platform/ui/Buttons.h"

#include "platform/ui/Form.h"
#include "platform/ui/QtColor.h"
#include "platform/ui/Shapes.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace plat {

// Shows that a control without a frame of its own has the keyboard focus: a dark ring inside
// a thin light one, so one of the two stands out on any colour behind the control.
static void DrawFocusRing(QPainter& p, const QRectF& r, double radius) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.setPen(QPen(QColor(0x20, 0x20, 0x20), 2));
    const double inner = std::max(0.0, radius - 1.5);
    p.drawRoundedRect(r.adjusted(2, 2, -2, -2), inner, inner);
    p.restore();
}

// The arrow of an arrow button, drawn here: the style's standard arrows are looked up in
// the icon theme and read from pictures of several sizes, which cost start-up milliseconds.
static QIcon ArrowIcon(bool pointsLeft, const QColor& colour) {
    QIcon icon;
    for (const qreal ratio : {1.0, 2.0}) {
        QPixmap pm(QSize(18, 18) * ratio);
        pm.setDevicePixelRatio(ratio);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal tip = pointsLeft ? 3 : 15, tail = pointsLeft ? 15 : 3, barb = 9;
        QPainterPath arrow;
        arrow.moveTo(tail, 9);
        arrow.lineTo(tip, 9);
        arrow.moveTo(barb, 3);
        arrow.lineTo(tip, 9);
        arrow.lineTo(barb, 15);
        p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(arrow);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// An arrow takes its caption's colour, a fifth of the way towards the button's face, as the
// caption's colour itself would stand out too hard beside a text in the same colour: on the
// default light look that is the #303030 of black on its #EFEFEF face; on a dark look it is the
// light text colour of that look, so the arrow shows on either.
static QColor ArrowColour(const QColor& caption, const QColor& face) {
    auto mix = [](int a, int b) { return (4 * a + b + 2) / 5; };
    return QColor(mix(caption.red(), face.red()), mix(caption.green(), face.green()), mix(caption.blue(), face.blue()));
}

class PushButtonWidget : public QPushButton {
public:
    explicit PushButtonWidget(TButton* b) : b_(b) {
        setAttribute(Qt::WA_Hover);
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [this] {
            if (TButton* b = b_.get()) b->Click();
        });
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (PlainKey(e) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            e->accept();
            // A held key clicks once, as Space does (Qt's own handling, below), unless the
            // button repeats while held down.
            if (!e->isAutoRepeat() || autoRepeat()) click();
        } else if (PlainKey(e) && e->key() == Qt::Key_Space) {
            QPushButton::keyPressEvent(e);
        } else {
            e->ignore();  // left to the form
        }
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space) QPushButton::keyReleaseEvent(e);
        else e->ignore();
    }
    void paintEvent(QPaintEvent*) override {
        const TButton* b = b_.get();
        if (!b) return;
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        TButton::TState s = TButton::TState::Normal;
        if (isDown()) s = TButton::TState::Pressed;
        else if (underMouse()) s = TButton::TState::Hot;
        else if (hasFocus()) s = TButton::TState::Focused;
        // Drawn as the style draws a push button, in its three steps, so that only the caption
        // takes the text colour: the style keeps the frames it draws for each palette it meets,
        // and a frame drawn with a palette made for each caption colour would be drawn and kept
        // again for every colour the caption ever shows.
        p.drawControl(QStyle::CE_PushButtonBevel, opt);
        QStyleOptionButton label = opt;
        label.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
        if (const std::optional<TAlphaColor> c = b->ShownColor(s))
            label.palette.setColor(QPalette::ButtonText, ToQColor(*c));
        if (arrow_ != Arrow::None)
            label.icon = ArrowIn(ArrowColour(label.palette.color(QPalette::ButtonText), palette().color(QPalette::Button)));
        p.drawControl(QStyle::CE_PushButtonLabel, label);
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect ring;
            ring.QStyleOption::operator=(opt);
            ring.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
            p.drawPrimitive(QStyle::PE_FrameFocusRect, ring);
        }
        // A flat button has no frame for the look to mark the focus on.
        if (isFlat() && hasFocus()) DrawFocusRing(p, QRectF(rect()), 4);
    }

public:
    enum class Arrow { None, Left, Right };
    // Shows an arrow before the caption, in the caption's colour (see ArrowColour).
    void SetArrow(Arrow a) {
        arrow_ = a;
        arrowIcon_ = QIcon();
        setIconSize(QSize(18, 18));
        setIcon(ArrowIn(ArrowColour(palette().color(QPalette::ButtonText), palette().color(QPalette::Button))));
    }

private:
    // The arrow in a colour, drawn again only when the colour changes (rarely: a new look, or
    // another caption colour), so that painting makes no new pictures for the style to keep.
    const QIcon& ArrowIn(const QColor& colour) {
        if (arrowIcon_.isNull() || colour != arrowColour_) {
            arrowColour_ = colour;
            arrowIcon_ = ArrowIcon(arrow_ == Arrow::Left, colour);
        }
        return arrowIcon_;
    }

    TComponentLink<TButton> b_;
    Arrow arrow_ = Arrow::None;
    QColor arrowColour_;
    QIcon arrowIcon_;
};

TButton::TButton() : TButton(false) {}

TButton::TButton(bool flat) {
    auto* button = new PushButtonWidget(this);
    SetWidget(button);
    button->setFocusPolicy(flat ? Qt::TabFocus : Qt::StrongFocus);
    button->setFlat(flat);
}

PushButtonWidget* TButton::Button() const { return static_cast<PushButtonWidget*>(widget_.data()); }

void TButton::SetText(const QString& t) {
    text_ = t;
    if (PushButtonWidget* b = Button()) b->setText(t);
}

void TButton::SetFontColor(TAlphaColor c) {
    if (fontColor_ == c) return;
    fontColor_ = c;
    if (widget_) widget_->update();
}

void TButton::SetFontColorForState(TState s, TAlphaColor c) {
    if (stateColors_[size_t(s)] == c) return;
    stateColors_[size_t(s)] = c;
    if (widget_) widget_->update();
}

std::optional<TAlphaColor> TButton::ShownColor(TState s) const {
    if (stateColors_[size_t(s)]) return stateColors_[size_t(s)];
    return fontColor_;
}

void TButton::SetFontStyle(TFontStyles s) {
    if (style_ == s) return;
    style_ = s;
    if (widget_) widget_->setFont(StyledFont(widget_->font(), s));
}

void TButton::SetRepeatClick(bool r) {
    repeatClick_ = r;
    if (PushButtonWidget* b = Button()) b->setAutoRepeat(r);
}

void TButton::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Text")) {
        SetText(v.toString());
    } else if (name == QLatin1String("FontStyle")) {
        SetFontStyle(ParseFontStyles(v.toString()));
    } else if (name == QLatin1String("FontColor")) {
        SetFontColor(v.toUInt());
    } else if (name == QLatin1String("RepeatClick")) {
        SetRepeatClick(v.toBool());
    } else if (name == QLatin1String("StyleLookup")) {
        const QString look = v.toString();
        using Arrow = PushButtonWidget::Arrow;
        Arrow arrow = Arrow::Left;
        if (look == QLatin1String("arrowlefttoolbutton") || look == QLatin1String("backtoolbutton")) arrow = Arrow::Left;
        else if (look == QLatin1String("arrowrighttoolbutton")) arrow = Arrow::Right;
        else UnknownProperty(name + QLatin1Char('=') + look);
        if (PushButtonWidget* b = Button()) b->SetArrow(arrow);
        if (look != QLatin1String("backtoolbutton")) SetText(QString());
    } else {
        TControl::SetProperty(name, v);
    }
}

TSpeedButton::TSpeedButton() : TButton(true) {}

// ---------------------------------------------------------------- TSwitch

class SwitchWidget : public QAbstractButton {
public:
    SwitchWidget() {
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const double rad = r.height() / 2;
        const QPalette& pal = palette();
        p.setPen(QPen(pal.color(QPalette::Mid), 1));
        p.setBrush(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
        if (!isEnabled()) p.setOpacity(0.4);
        p.drawRoundedRect(r, rad, rad);
        const double d = r.height() - 4;
        const double x = isChecked() ? r.right() - 2 - d : r.left() + 2;
        p.setBrush(pal.color(QPalette::Base));
        p.drawEllipse(QRectF(x, r.top() + 2, d, d));
        if (hasFocus()) DrawFocusRing(p, QRectF(rect()), rad + 1);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (PlainKey(e) && e->key() == Qt::Key_Space) QAbstractButton::keyPressEvent(e);
        else e->ignore();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Space) QAbstractButton::keyReleaseEvent(e);
        else e->ignore();
    }
};

TSwitch::TSwitch() {
    SetWidget(new SwitchWidget);
    widget_->setFocusPolicy(Qt::StrongFocus);
}

bool TSwitch::IsChecked() const {
    const auto* w = static_cast<const QAbstractButton*>(widget_.data());
    return w && w->isChecked();
}

void TSwitch::SetIsChecked(bool c) {
    if (auto* w = static_cast<QAbstractButton*>(widget_.data())) w->setChecked(c);
}

void TSwitch::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("IsChecked")) SetIsChecked(v.toBool());
    else TControl::SetProperty(name, v);
}

}  // namespace plat
