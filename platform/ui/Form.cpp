#include "platform/ui/Form.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/Docking.h"
#include "platform/ui/ErrorReport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QWidget>

namespace plat {

// The top-level window of a form: it reports size changes and the keys that the
// focused control leaves to the form.
class TFormWidget : public QWidget {
public:
    explicit TFormWidget(TForm* form) : form_(form) {
        setAttribute(Qt::WA_DeleteOnClose, false);
        // The form itself holds the focus while no control has it, so that the window's
        // activation does not hand the focus to the first control.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (TForm* form = form_.get()) form->WindowResized();
    }
    void keyPressEvent(QKeyEvent* e) override {
        TForm* form = form_.get();
        // Tab only ever moves the focus.
        if (!form || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            e->ignore();
            return;
        }
        uint16_t key = VirtualKeyFromQt(e->key(), e->text());
        QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
        if (key == 0 && ch.isNull()) {
            e->ignore();
            return;
        }
        TShiftState shift = 0;
        if (e->modifiers() & Qt::ShiftModifier) shift |= ssShift;
        if (e->modifiers() & Qt::AltModifier) shift |= ssAlt;
        if (e->modifiers() & Qt::ControlModifier) shift |= ssCtrl;
        if (form->KeyDown(key, ch, shift))
            e->accept();
        else
            e->ignore();
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        e->ignore();
        TForm* form = form_.get();
        if (!form) return;
        uint16_t key = VirtualKeyFromQt(e->key(), e->text());
        QChar ch = e->text().isEmpty() ? QChar() : e->text().at(0);
        form->KeyUp(key, ch, 0);
    }

private:
    TComponentLink<TForm> form_;
};

bool PlainKey(const QKeyEvent* e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

uint16_t VirtualKeyFromQt(int k, const QString& text) {
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: break;
    }
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return uint16_t(k);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        // Letters arrive as characters; the key code stays for the letter keys alone.
        return text.isEmpty() ? uint16_t(k) : 0;
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return uint16_t(112 + (k - Qt::Key_F1));
    return 0;
}

// ---------------------------------------------------------------- TForm

TForm::TForm() : window_(new TFormWidget(this)) { owner_ = this; }

TForm::~TForm() {
    // From here on, what the widgets do while they go (a focused field gives up the focus, a
    // popup hides) reaches neither the form nor a component, nor so a handler of the form
    // class, which is gone already. Each component frees its widget; the window goes last.
    Unlink();
    for (const std::unique_ptr<TComponent>& c : components_) c->Unlink();
    byName_.clear();
    components_.clear();
    delete window_;
}

QWidget* TForm::Window() const { return window_; }
QString TForm::Caption() const { return window_->windowTitle(); }
void TForm::SetCaption(const QString& caption) { window_->setWindowTitle(caption); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

void TForm::SetWidth(int w) {
    window_->resize(w, window_->height());
    if (!shown_) Realign();
}

void TForm::SetHeight(int h) {
    window_->resize(window_->width(), h);
    if (!shown_) Realign();
}

TComponent* TForm::FindComponent(const QString& name) const {
    const auto it = byName_.find(name.toUpper());
    return it == byName_.end() ? nullptr : it->second;
}

void TForm::Realign() {
    if (loading_) return;
    DockControls(topControls_, QRectF(0, 0, window_->width(), window_->height()));
}

void TForm::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Caption")) {
        SetCaption(v.toString());
    } else if (name == QLatin1String("ClientWidth")) {
        window_->resize(v.toInt(), window_->height());
    } else if (name == QLatin1String("ClientHeight")) {
        window_->resize(window_->width(), v.toInt());
    } else {
        TComponent::SetProperty(name, v);
    }
}

void TForm::BadField(const QString& name) {
    throw Exception(QStringLiteral("EComponentError"),
                    QStringLiteral("field \"%1\" does not match its component's kind").arg(name));
}

void TForm::BindFormEvent(const QString& event, const QString& handler) {
    auto missing = [&] {
        throw Exception(QStringLiteral("EComponentError"),
                        QStringLiteral("handler \"%1\" for %2 not found").arg(handler, event));
    };
    if (event == QLatin1String("OnKeyDown") || event == QLatin1String("OnKeyUp")) {
        auto it = keyHandlers_.find(handler);
        if (it == keyHandlers_.end()) missing();
        (event == QLatin1String("OnKeyDown") ? OnKeyDown : OnKeyUp) = it->second;
        return;
    }
    auto it = notifyHandlers_.find(handler);
    if (it == notifyHandlers_.end()) missing();
    if (event == QLatin1String("OnCreate")) {
        OnCreate = it->second;
    } else if (event == QLatin1String("OnResize")) {
        OnResize = it->second;
    } else {
        UnknownEvent(event);
    }
}

void TForm::Build(const TFormDesc& desc) {
    loading_ = true;
    SetName(desc.Name);
    RegisterBindings();
    for (const auto& [name, value] : desc.Properties) SetProperty(name, value);
    for (const auto& [event, handler] : desc.Events) BindFormEvent(event, handler);

    for (const TComponentDesc& d : desc.Components) {
        std::unique_ptr<TComponent> c = CreateComponent(d.Kind);
        if (!c)
            throw Exception(QStringLiteral("EClassNotFound"),
                            QStringLiteral("class %1 of component \"%2\" not found").arg(d.Kind, d.Name));
        if (FindComponent(d.Name))
            throw Exception(QStringLiteral("EComponentError"),
                            QStringLiteral("a component named \"%1\" already exists").arg(d.Name));
        c->SetName(d.Name);
        c->owner_ = this;
        auto* control = dynamic_cast<TControl*>(c.get());
        if (control) {
            if (d.Parent.isEmpty()) {
                control->SetParentControl(nullptr, window_);
                topControls_.push_back(control);
            } else {
                auto* parent = dynamic_cast<TControl*>(FindComponent(d.Parent));
                if (!parent)
                    throw Exception(QStringLiteral("EComponentError"),
                                    QStringLiteral("parent \"%1\" of \"%2\" not found").arg(d.Parent, d.Name));
                control->SetParentControl(parent, parent->Widget());
            }
        }
        for (const auto& [name, value] : d.Properties) c->SetProperty(name, value);
        for (const auto& [event, handler] : d.Events) {
            auto it = notifyHandlers_.find(handler);
            if (it == notifyHandlers_.end())
                throw Exception(QStringLiteral("EComponentError"),
                                QStringLiteral("handler \"%1\" for %2.%3 not found").arg(handler, d.Name, event));
            const TNotifyEvent h = it->second;
            c->BindEvent(event, [h](TObject* sender) { SafeInvoke([&] { h(sender); }); });
        }
        byName_[c->Name().toUpper()] = c.get();
        components_.push_back(std::move(c));
    }
    // References by name between components resolve once all of them exist.
    for (const std::unique_ptr<TComponent>& c : components_) c->Loaded();

    for (const auto& [name, bind] : fieldBinders_) {
        TComponent* c = FindComponent(name);
        if (!c)
            throw Exception(QStringLiteral("EComponentError"),
                            QStringLiteral("no component for field \"%1\"").arg(name));
        bind(c);
    }
    loading_ = false;
    Realign();
}

void TForm::WindowResized() {
    Realign();
    if (shown_ && OnResize) SafeInvoke([&] { OnResize(this); });
}

bool TForm::KeyDown(uint16_t& key, QChar& keyChar, TShiftState shift) {
    if (!OnKeyDown || (key == 0 && keyChar.isNull())) return false;
    SafeInvoke([&] { OnKeyDown(this, key, keyChar, shift); });
    return key == 0;
}

void TForm::KeyUp(uint16_t& key, QChar& keyChar, TShiftState shift) {
    if (OnKeyUp) SafeInvoke([&] { OnKeyUp(this, key, keyChar, shift); });
}

void TForm::Show() {
    shown_ = true;  // the resize event of the first showing reaches the handler
    window_->setFocus(Qt::OtherFocusReason);
    window_->show();
}

// ---------------------------------------------------------------- TApplication

// The application object is made once and never destroyed: it holds the main window, and no
// widget may be torn down by the exit handlers, after Qt's own globals are gone. Qt's X11
// plugin ends the program with exit() from inside the event loop when the connection to the
// display breaks (the X server ended, the window killed by xkill); Run() frees the window
// while Qt stands on every other way out, and on that one the system takes it back.
TApplication& Application() {
    static TApplication* const app = new TApplication;
    return *app;
}

void TApplication::Initialize() {}

void TApplication::CreateRecordedForm() {
    TForm* form = factory_();
    mainForm_.reset(form);
    try {
        form->Build(form->Description());
        if (form->OnCreate) form->OnCreate(form);
        form->Realign();
        if (form->OnResize) form->OnResize(form);
    } catch (...) {
        mainForm_.reset();
        reset_();
        throw;
    }
    form->Show();
}

int TApplication::Run() {
    CreateRecordedForm();
    const int rc = QApplication::exec();
    mainForm_.reset();
    reset_();
    return rc;
}

void TApplication::Terminate() {
    mainForm_.reset();
    if (reset_) reset_();
}

}  // namespace plat
