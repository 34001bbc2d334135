#pragma once
// The form: a top-level window that owns its components in description order, built
// from a window description, with fields and event handlers bound by name.
#include "platform/ui/Component.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <vector>

class QKeyEvent;

namespace plat {

// One component of a window description.
struct TComponentDesc {
    QString Kind;                                   // "TRectangle", "TLabel", ...
    QString Name;
    QString Parent;                                 // empty: the form itself
    QList<QPair<QString, QVariant>> Properties;     // stored properties, applied in order
    QList<QPair<QString, QString>> Events;          // event name -> handler name
};

// The form's own stored values and its event bindings, then its components.
struct TFormDesc {
    QString Name;
    QList<QPair<QString, QVariant>> Properties;     // "Caption", "ClientWidth", "ClientHeight"
    QList<QPair<QString, QString>> Events;          // "OnCreate", "OnKeyDown", "OnKeyUp", "OnResize"
    std::vector<TComponentDesc> Components;
};

class TFormWidget;

class TForm : public TComponent {
public:
    TForm();
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    // The components the form owns, in the order they were created.
    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const { return components_[size_t(index)].get(); }
    TComponent* FindComponent(const QString& name) const;

    QWidget* Window() const;
    QString Caption() const;
    void SetCaption(const QString& caption);

    // Before the window is first shown these only record the size (no resize event).
    int ClientWidth() const;
    int ClientHeight() const;
    void SetWidth(int w);
    void SetHeight(int h);

    bool Loading() const { return loading_; }
    bool Shown() const { return shown_; }
    void Realign();

    TNotifyEvent OnCreate, OnResize;
    TKeyEvent OnKeyDown, OnKeyUp;

    // The window description this form is built from.
    virtual TFormDesc Description() const { return {}; }

    // Builds the components from the description, binds fields and events.
    // Throws when a kind, property, event, handler or field does not resolve.
    void Build(const TFormDesc& desc);

    // The window's own stored property or event.
    void SetProperty(const QString& name, const QVariant& value) override;

    // Called by the window: a size change, key presses.
    void WindowResized();
    bool KeyDown(uint16_t& key, QChar& keyChar, TShiftState shift);
    void KeyUp(uint16_t& key, QChar& keyChar, TShiftState shift);
    void Show();

protected:
    // What a form class offers the builder: its fields and its handlers, by name.
    template <class T>
    void Field(const QString& name, T*& field) {
        fieldBinders_[name] = [&field, name](TComponent* c) {
            field = dynamic_cast<T*>(c);
            if (!field) BadField(name);
        };
    }
    void Handler(const QString& name, TNotifyEvent handler) { notifyHandlers_[name] = std::move(handler); }
    void KeyHandler(const QString& name, TKeyEvent handler) { keyHandlers_[name] = std::move(handler); }
    // A form class registers its fields and handlers here.
    virtual void RegisterBindings() {}

private:
    friend class TControl;
    // A control without a parent control that goes before the form leaves the form's list.
    void ControlGone(TControl* control) { std::erase(topControls_, control); }
    [[noreturn]] static void BadField(const QString& name);
    void BindFormEvent(const QString& event, const QString& handler);

    std::vector<std::unique_ptr<TComponent>> components_;
    std::map<QString, TComponent*> byName_;  // upper-cased names: lookups ignore letter case
    std::vector<TControl*> topControls_;
    std::map<QString, std::function<void(TComponent*)>> fieldBinders_;
    std::map<QString, TNotifyEvent> notifyHandlers_;
    std::map<QString, TKeyEvent> keyHandlers_;
    TFormWidget* window_ = nullptr;
    bool loading_ = false;
    bool shown_ = false;
};

// Creates a component of a kind by its class name ("TRectangle"); null when unknown.
std::unique_ptr<TComponent> CreateComponent(const QString& kind);

// Translates Qt key codes to the virtual-key codes the handlers see (33 Page Up ...).
uint16_t VirtualKeyFromQt(int qtKey, const QString& text);
// True for a key pressed without Shift, Control, Alt or Meta. The keypad's keys (NumLock
// off: its arrows, Enter) carry the keypad modifier and count as plain all the same.
bool PlainKey(const QKeyEvent* e);

enum class TScreenOrientation { Portrait, Landscape, InvertedPortrait, InvertedLandscape };

// The application object: records the main form and runs it.
class TApplication {
public:
    void Initialize();
    struct {
        std::vector<TScreenOrientation> Orientations;  // recorded; a desktop does not turn
    } FormFactor;

    template <class T>
    void CreateForm(T*& variable) {
        factory_ = [&variable]() -> TForm* {
            auto* form = new T();
            variable = form;  // reachable before its components are built
            return form;
        };
        reset_ = [&variable]() { variable = nullptr; };
    }
    // Builds the recorded form, runs its creation and resize handlers, shows it and runs
    // the event loop. Errors before the window is shown escape from here.
    int Run();
    TForm* MainForm() const { return mainForm_.get(); }
    // Builds and shows the recorded form without running the event loop (tests).
    void CreateRecordedForm();
    void Terminate();

private:
    std::function<TForm*()> factory_;
    std::function<void()> reset_;
    std::unique_ptr<TForm> mainForm_;
};

TApplication& Application();

}  // namespace plat
