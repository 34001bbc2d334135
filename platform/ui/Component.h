#pragma once
// The component model: named, tagged components owned by a form, and controls with a parent,
// an alignment, margins and a fractional position and size. Each control shows itself through a
// QWidget.
#include <QChar>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace plat {

class TForm;
class TComponent;
using TObject = TComponent;

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TShiftFlag : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = unsigned;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, QChar& KeyChar, TShiftState Shift)>;

enum class TAlignLayout { None, MostTop, Top, Bottom, Left, Right, Client, Center };
enum class TTextAlign { Center, Leading, Trailing };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

struct TBounds {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TBounds&) const = default;
};

// Every component: a name, a Tag, a kind, and the form that owns it. A component is one
// thing on the screen and in the form's list: it is never copied.
class TComponent {
public:
    TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent();
    virtual const char* ClassName() const = 0;

    const QString& Name() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    TForm* Owner() const { return owner_; }

    // Applies one stored property of the window description; throws on an unknown name.
    virtual void SetProperty(const QString& name, const QVariant& value);
    // Binds an event to a handler; throws on an unknown event or a handler of the wrong type.
    virtual void BindEvent(const QString& event, const TNotifyEvent& handler);
    // Called by the builder once every component of the description exists: a component finds
    // here the others it names (a label its focus control); throws when one is not there.
    virtual void Loaded() {}

protected:
    friend class TForm;
    template <class T>
    friend class TComponentLink;
    [[noreturn]] void UnknownProperty(const QString& name) const;
    [[noreturn]] void UnknownEvent(const QString& event) const;
    // From here on every link to this component reads null. A component whose destruction can
    // reach its widgets' code calls it first; ~TComponent calls it in any case.
    void Unlink() { alive_.reset(); }
    TForm* owner_ = nullptr;

private:
    QString name_;
    int tag_ = 0;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// A widget's way back to its component. Either of the two may go first: the form frees its
// components before the window that holds their widgets, a component frees its widget, and a
// widget freed with its parent's widget goes before its own component. Once the component is
// gone (or going), the link reads null, so a widget's late event or signal reaches nothing.
template <class T>
class TComponentLink {
public:
    explicit TComponentLink(T* component) : component_(component), alive_(component->alive_) {}
    T* get() const { return alive_.expired() ? nullptr : component_; }

private:
    T* component_;
    std::weak_ptr<const bool> alive_;
};

// A visual component: a parent, children, an alignment in the parent, margins, a
// fractional position and size, and the QWidget that shows it. The control owns its widget:
// it frees it when it goes, unless the widget went first with its parent's. Once the widget
// went, the control keeps its own values and shows them nowhere; the control reaches its
// widget only through the guarded pointer (Widget() reads null then), never a raw one.
class TControl : public TComponent {
public:
    ~TControl() override;

    QWidget* Widget() const { return widget_; }
    TControl* ParentControl() const { return parent_; }
    const std::vector<TControl*>& Controls() const { return children_; }
    // Called once by the builder: makes this control a child of parent (null: the form's client).
    virtual void SetParentControl(TControl* parent, QWidget* parentWidget);

    TAlignLayout Align() const { return align_; }
    void SetAlign(TAlignLayout a);
    const TBounds& Margins() const { return margins_; }
    void SetMargins(const TBounds& m);
    float X() const { return x_; }
    float Y() const { return y_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetPosition(float x, float y);
    void SetWidth(float w);
    void SetHeight(float h);
    void SetSize(float w, float h);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool v);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool e);
    bool HitTest() const { return hitTest_; }
    void SetHitTest(bool h);
    float Opacity() const { return opacity_; }
    virtual void SetOpacity(float o);

    // Takes the keyboard focus when it can; otherwise the focus stays where it is.
    void SetFocus();
    bool CanFocus() const;
    bool IsFocused() const;

    TNotifyEvent OnClick;
    void Click();  // runs OnClick as a user's click would

    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

    // Lays the children out from this control's size, then their children.
    virtual void Realign();
    // Used by layout routines: sets the laid-out rectangle (parent's coordinates) and
    // lays out the children, without asking the parent for another pass.
    void SetLayoutRect(const QRectF& r);

protected:
    // Creates the widget (called once by the subclass's constructor).
    void SetWidget(QWidget* w);
    // The area children dock into, in this control's coordinates.
    virtual QRectF ContentRect() const;
    // Moves and sizes the widget from the fractional rectangle, edges rounded on the form.
    void UpdateWidgetGeometry();
    void RequestParentRealign();
    bool Loading() const;
    // Asks the widget, if it is still there, to paint again.
    void Repaint() const {
        if (widget_) widget_->update();
    }

    QPointer<QWidget> widget_;
    TControl* parent_ = nullptr;
    std::vector<TControl*> children_;

private:
    void RecomputeAbsolute();

    TAlignLayout align_ = TAlignLayout::None;
    TBounds margins_;
    float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    float absX_ = 0, absY_ = 0;
    bool visible_ = true, enabled_ = true, hitTest_ = true;
    float opacity_ = 1;
};


}  // namespace plat
