/*
 * Implements the component base and the control: properties and events applied by name, throwing
 * on names no level knows, and a control tree with fractional geometry mapped onto widgets.
 * Setting the position or size of an unaligned control moves its own widget and lays out its
 * children. On an aligned control, the same call asks the parent, or the form when there is none,
 * for a layout pass, which reaches each child through SetLayoutRect. While the owning form loads,
 * geometry updates and layout passes are skipped. A control's destructor unlinks first, detaches
 * parent and children from each other, then frees the widget if it still exists.
 */
#include "platform/ui/Component.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/Docking.h"
#include "platform/ui/Form.h"

#include <QApplication>

#include <cmath>

namespace plat {

// ---------------------------------------------------------------- TComponent

TComponent::~TComponent() { Unlink(); }

// Only Tag is handled here; subclasses check their own names first and pass the rest down, so a
// name no level knows ends in the throw.
void TComponent::SetProperty(const QString& name, const QVariant& value) {
    if (name == QLatin1String("Tag")) {
        tag_ = value.toInt();
        return;
    }
    UnknownProperty(name);
}

// The base has no events, so every name throws.
void TComponent::BindEvent(const QString& event, const TNotifyEvent&) { UnknownEvent(event); }

void TComponent::UnknownProperty(const QString& name) const {
    // A component Button1 of class TButton asked for Foo gives: Button1 (TButton) has no property
    // "Foo".
    throw Exception(QStringLiteral("EPropertyError"),
                    QStringLiteral("%1 (%2) has no property \"%3\"").arg(name_, QLatin1String(ClassName()), name));
}

void TComponent::UnknownEvent(const QString& event) const {
    throw Exception(QStringLiteral("EPropertyError"),
                    QStringLiteral("%1 (%2) has no event \"%3\"").arg(name_, QLatin1String(ClassName()), event));
}

// ---------------------------------------------------------------- TControl

TControl::~TControl() {
    // The widget's events and signals while it is torn down find no component any more.
    Unlink();
    // Neither the parent nor a child keeps a pointer to a control that went: whichever goes
    // first, the other forgets it.
    for (TControl* c : children_) c->parent_ = nullptr;
    // Only a control with no parent control is reported to the form.
    if (parent_) std::erase(parent_->children_, this);
    else if (owner_) owner_->ControlGone(this);
    delete widget_;  // null when it went first, with its parent's widget or the window
}

void TControl::SetWidget(QWidget* w) {
    widget_ = w;
    // Every widget starts without focus; a subclass whose control takes the keyboard sets its
    // policy after this call.
    widget_->setFocusPolicy(Qt::NoFocus);
}

void TControl::SetParentControl(TControl* parent, QWidget* parentWidget) {
    parent_ = parent;
    // Registered before the widget check, so a control whose widget went still takes part in its
    // parent's layout; children are laid out in the order they were added.
    if (parent_) parent_->children_.push_back(this);
    if (!widget_) return;
    widget_->setParent(parentWidget);
    // Stored visibility is applied again, as a widget given a new parent is hidden.
    widget_->setVisible(visible_);
}

bool TControl::Loading() const { return owner_ && owner_->Loading(); }

void TControl::SetAlign(TAlignLayout a) {
    if (align_ == a) return;
    align_ = a;
    RequestParentRealign();
}

void TControl::SetMargins(const TBounds& m) {
    if (margins_ == m) return;
    margins_ = m;
    RequestParentRealign();
}

void TControl::SetPosition(float x, float y) {
    x_ = x;
    y_ = y;
    // An aligned control's rectangle comes from its parent's layout, so the new values go to that
    // pass instead of to the widget.
    if (align_ == TAlignLayout::None) {
        UpdateWidgetGeometry();
        Realign();
    } else {
        RequestParentRealign();
    }
}

void TControl::SetWidth(float w) { SetSize(w, height_); }
void TControl::SetHeight(float h) { SetSize(width_, h); }

void TControl::SetSize(float w, float h) {
    width_ = w;
    height_ = h;
    if (align_ == TAlignLayout::None) {
        UpdateWidgetGeometry();
        Realign();
    } else {
        RequestParentRealign();
    }
}

void TControl::RequestParentRealign() {
    // No pass runs during loading.
    if (Loading()) return;
    if (parent_) {
        // A control without a parent control sits in the form's client area, so the form lays it
        // out.
        parent_->Realign();
    } else if (owner_) {
        owner_->Realign();
    }
}

void TControl::SetLayoutRect(const QRectF& r) {
    x_ = static_cast<float>(r.x());
    y_ = static_cast<float>(r.y());
    width_ = static_cast<float>(r.width());
    height_ = static_cast<float>(r.height());
    // The absolute origin must be current before the widget moves and before the children compute
    // theirs from it.
    RecomputeAbsolute();
    UpdateWidgetGeometry();
    Realign();
}

void TControl::RecomputeAbsolute() {
    // Correct only while the parent's absolute origin is current, which holds because layout runs
    // from parent to children.
    absX_ = (parent_ ? parent_->absX_ : 0) + x_;
    absY_ = (parent_ ? parent_->absY_ : 0) + y_;
}

void TControl::UpdateWidgetGeometry() {
    if (Loading() || !widget_) return;
    RecomputeAbsolute();
    // Edges are rounded on the form, then made relative to the parent's rounded origin, so
    // neighbours share edges exactly: a parent at 10.4 and a child at x 5.3, width 20.4 give
    // absolute 15.7, edges 16 and round(36.1)=36, hence widget x 6, width 20.
    const double pl = parent_ ? std::round(parent_->absX_) : 0;
    const double pt = parent_ ? std::round(parent_->absY_) : 0;
    const double l = std::round(absX_), t = std::round(absY_);
    const double r = std::round(double(absX_) + std::max(0.0f, width_));
    // A negative size is treated as 0.
    const double b = std::round(double(absY_) + std::max(0.0f, height_));
    const QRect g(int(l - pl), int(t - pt), int(std::max(0.0, r - l)), int(std::max(0.0, b - t)));
    // The widget moves only on a real change, so a pass that changes nothing sends no move or
    // resize events.
    if (widget_->geometry() != g) widget_->setGeometry(g);
}

QRectF TControl::ContentRect() const { return QRectF(0, 0, width_, height_); }

void TControl::Realign() {
    // Children dock in list order into the content rectangle, which starts at (0,0) as they use
    // this control's coordinates.
    if (Loading() || children_.empty()) return;
    DockControls(children_, ContentRect());
}

void TControl::SetVisible(bool v) {
    visible_ = v;
    if (widget_) widget_->setVisible(v);
}

void TControl::SetEnabled(bool e) {
    // Disabling the control that has the focus (or holds it) leaves no control focused. The
    // window's own focus widget is asked, not the application's: while the window is
    // inactive the application has none, and Qt would pass the window's focus on to the
    // next control in the chain.
    enabled_ = e;
    if (!widget_) return;
    QWidget* window = widget_->window();
    QWidget* focus = window->focusWidget();
    if (!e && focus && (focus == widget_ || widget_->isAncestorOf(focus))) window->setFocus(Qt::OtherFocusReason);
    widget_->setEnabled(e);
}

void TControl::SetHitTest(bool h) {
    hitTest_ = h;
    // Without hit testing, mouse events pass through to what lies beneath.
    if (widget_) widget_->setAttribute(Qt::WA_TransparentForMouseEvents, !h);
}

void TControl::SetOpacity(float o) {
    opacity_ = o;
    // Only a repaint is asked for here.
    if (widget_) widget_->update();
}

bool TControl::CanFocus() const {
    // Uses the control's own visible flag, not whether the widget is shown on screen.
    return widget_ && widget_->focusPolicy() != Qt::NoFocus && widget_->isEnabled() && visible_;
}

void TControl::SetFocus() {
    if (CanFocus()) widget_->setFocus(Qt::OtherFocusReason);
}

bool TControl::IsFocused() const {
    // Unlike SetEnabled, this asks the application's focus widget, so a control in an inactive
    // window never reports focus.
    QWidget* f = QApplication::focusWidget();
    return f && widget_ && (f == widget_ || widget_->isAncestorOf(f));
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

static TAlignLayout ParseAlign(const QString& s) {
    // Names match exactly, letter case included; an unknown one throws rather than falling back to
    // None.
    static const std::pair<const char*, TAlignLayout> names[] = {
        {"None", TAlignLayout::None},     {"MostTop", TAlignLayout::MostTop}, {"Top", TAlignLayout::Top},
        {"Bottom", TAlignLayout::Bottom}, {"Left", TAlignLayout::Left},       {"Right", TAlignLayout::Right},
        {"Client", TAlignLayout::Client}, {"Center", TAlignLayout::Center}};
    for (const auto& [n, a] : names)
        if (s == QLatin1String(n)) return a;
    throw Exception(QStringLiteral("EPropertyError"), QStringLiteral("unknown alignment \"%1\"").arg(s));
}

static TBounds ParseBounds(const QString& s) {
    const QStringList p = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Four numbers split on spaces, in the order Left Top Right Bottom: "0 4 0 4" gives top and
    // bottom 4; repeated spaces are skipped.
    if (p.size() != 4) throw Exception(QStringLiteral("EPropertyError"), QStringLiteral("bad margins \"%1\"").arg(s));
    return {p[0].toFloat(), p[1].toFloat(), p[2].toFloat(), p[3].toFloat()};
}

void TControl::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Align")) {
        SetAlign(ParseAlign(v.toString()));
    } else if (name == QLatin1String("Margins")) {
        SetMargins(ParseBounds(v.toString()));
    } else if (name == QLatin1String("Position")) {
        const QPointF p = v.toPointF();
        // Both coordinates in one call, so only one layout pass runs.
        SetPosition(float(p.x()), float(p.y()));
    } else if (name == QLatin1String("Size")) {
        const QSizeF sz = v.toSizeF();
        SetSize(float(sz.width()), float(sz.height()));
    } else if (name == QLatin1String("Width")) {
        SetWidth(v.toFloat());
    } else if (name == QLatin1String("Height")) {
        SetHeight(v.toFloat());
    } else if (name == QLatin1String("Visible")) {
        SetVisible(v.toBool());
    } else if (name == QLatin1String("Enabled")) {
        SetEnabled(v.toBool());
    } else if (name == QLatin1String("HitTest")) {
        SetHitTest(v.toBool());
    } else if (name == QLatin1String("Opacity")) {
        SetOpacity(v.toFloat());
    } else if (name == QLatin1String("AccessibleName")) {
        // What a control that shows no words (an icon-only button) is called on the
        // accessibility bus; nothing on the screen changes.
        if (widget_) widget_->setAccessibleName(v.toString());
    } else {
        // The base handles Tag or throws.
        TComponent::SetProperty(name, v);
    }
}

void TControl::BindEvent(const QString& event, const TNotifyEvent& handler) {
    if (event == QLatin1String("OnClick")) {
        // Replaces any handler bound before; Click runs it.
        OnClick = handler;
    } else {
        TComponent::BindEvent(event, handler);
    }
}

}  // namespace plat
