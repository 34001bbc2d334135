#include "platform/ui/Edits.h"

#include "platform/core/DateUtils.h"
#include "platform/ui/AccessibleFactory.h"
#include "platform/ui/PopupFocusConnectionLeak.h"
#include "platform/ui/QtColor.h"
#include "platform/ui/Shapes.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>

#include <algorithm>

namespace plat {

void TTextField::SetFieldWidget(QWidget* w) {
    SetWidget(w);
    w->setFocusPolicy(Qt::StrongFocus);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, ToQColor(fontColor_));
    pal.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    w->setPalette(pal);
}

void TTextField::SetFontColor(TAlphaColor c) {
    if (fontColor_ == c) return;
    fontColor_ = c;
    if (!widget_) return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Text, ToQColor(c));
    widget_->setPalette(pal);
}

// The field's enter and exit events follow the focus within its own window: they run when
// the window's focus widget becomes the field and when it becomes another, and not when
// the field only lends the focus to a popup of its own (the context menu) or when the
// window is deactivated and activated again.
class LineEditWidget : public QLineEdit {
public:
    explicit LineEditWidget(TEdit* e) : e_(e) {
        // A focus change the field hears of only later (one made while its window was
        // inactive) is caught up when the application's focus moves again.
        connect(qApp, &QApplication::focusChanged, &appListener_, [this] { Follow(); });
    }

protected:
    void focusInEvent(QFocusEvent* ev) override {
        QLineEdit::focusInEvent(ev);
        Follow();
    }
    void focusOutEvent(QFocusEvent* ev) override {
        QLineEdit::focusOutEvent(ev);
        Follow();
    }

private:
    void Follow() {
        TEdit* e = e_.get();
        if (!e) return;
        QWidget* win = window();
        const bool holds = win->focusWidget() == this && (hasFocus() || !win->isActiveWindow() || Lent());
        if (holds == entered_) return;
        entered_ = holds;
        if (holds && e->OnEnter) e->OnEnter(e);
        if (!holds && e->OnExit) e->OnExit(e);
    }
    // The application's focus is in a popup opened over the window (a menu).
    static bool Lent() { return QApplication::activePopupWidget() != nullptr; }

    TComponentLink<TEdit> e_;
    bool entered_ = false;
    // The context of the connections to the application's signals, declared last so that it
    // goes first: Qt ends a connection with its context object, and the widget itself as the
    // context would end it only after its QWidget part is torn down, which can emit such a
    // signal (a widget that has the focus gives it up) into a half-destroyed field.
    QObject appListener_;
};

TEdit::TEdit() {
    auto* edit = new LineEditWidget(this);
    usualMaxLength_ = edit->maxLength();
    SetFieldWidget(edit);
    edit->setGraphicsEffect(new QGraphicsOpacityEffect(edit));
}

LineEditWidget* TEdit::Edit() const { return static_cast<LineEditWidget*>(widget_.data()); }

QString TEdit::Text() const {
    const LineEditWidget* e = Edit();
    return e ? e->text() : QString();
}

// What the user types or pastes is cut at Qt's usual maximum of 32,767 characters, as in any
// line edit: a line edit lays out and draws its whole text at every repaint, so megabytes
// pasted by mistake would keep the program busy for as long as the field shows. A text the
// program sets is never cut: it raises the maximum to its own length, so a longer text read
// from a file comes back out unchanged.
void TEdit::SetText(const QString& t) {
    LineEditWidget* e = Edit();
    if (!e) return;
    e->setMaxLength(std::max(usualMaxLength_, int(t.size())));
    e->setText(t);
}

void TEdit::SetTextPrompt(const QString& t) {
    const QString previous = prompt_;
    prompt_ = t;
    if (LineEditWidget* e = Edit()) {
        e->setPlaceholderText(t);
        NameByDefault(e, previous, t);  // a field without a caption is called by its prompt
    }
}

void TEdit::SetFontStyle(TFontStyles s) {
    style_ = s;
    if (widget_) widget_->setFont(StyledFont(widget_->font(), s));
}

void TEdit::SetOpacity(float o) {
    TControl::SetOpacity(o);
    if (LineEditWidget* e = Edit()) static_cast<QGraphicsOpacityEffect*>(e->graphicsEffect())->setOpacity(o);
}

void TEdit::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Text")) SetText(v.toString());
    else if (name == QLatin1String("TextPrompt")) SetTextPrompt(v.toString());
    else if (name == QLatin1String("FontStyle")) SetFontStyle(ParseFontStyles(v.toString()));
    else TControl::SetProperty(name, v);
}

void TEdit::BindEvent(const QString& event, const TNotifyEvent& handler) {
    if (event == QLatin1String("OnEnter")) OnEnter = handler;
    else if (event == QLatin1String("OnExit")) OnExit = handler;
    else TControl::BindEvent(event, handler);
}

// ---------------------------------------------------------------- TDateEdit

class DateEditWidget : public QDateEdit {
public:
    explicit DateEditWidget(TDateEdit* d) : d_(d) {
        setCalendarPopup(true);
        setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QDateEdit::dateChanged, this, [this] {
            FitFont();
            NameByDate();
        });
        NameByDate();
    }

    // The field is called by the date it shows, unless a caption names it.
    void NameByDate() {
        const QString shown = text();
        NameByDefault(this, namedAs_, shown);
        namedAs_ = shown;
    }

    // A narrow field shows its whole date in a smaller font rather than cutting it off.
    void FitFont() {
        QFont f = QApplication::font(this);
        QStyleOptionSpinBox opt;
        initStyleOption(&opt);
        const QRect field = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, this);
        const int room = field.width() - 4;
        const QString text = this->text();
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(text) > room) f.setPointSizeF(f.pointSizeF() - 0.5);
        if (f != font()) setFont(f);
    }

    // The popup is made on first use, not at start; then its openings and closings are watched.
    QWidget* Popup() {
        if (!hooked_) {
            hooked_ = true;
            QCalendarWidget* cal = calendarWidget();
            if (const TDateEdit* d = d_.get()) cal->setFirstDayOfWeek(d->FirstDayOfWeek());
            cal->window()->installEventFilter(this);
            // A day taken by Enter, a double click or a click is a choice; the arrows only
            // steer (the field follows them while the popup is open).
            connect(cal, &QCalendarWidget::activated, this, [this] { chosen_ = true; });
            connect(cal, &QCalendarWidget::clicked, this, [this] { chosen_ = true; });
        }
        return calendarWidget()->window();
    }
    bool HasPopup() const { return hooked_; }
    bool open = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !open) {
            open = true;
            ForgetStaleFocusConnections(calendarWidget()->window());
            openedWith_ = date();
            chosen_ = false;
            // The calendar takes the keyboard at every opening. Qt gives it the popup's focus
            // only once, when the popup is made; anything that took the focus from it since
            // (disabling the field disables its popup too, which clears the popup's focus)
            // would leave the keys with the bare popup, which ignores them.
            calendarWidget()->setFocus(Qt::PopupFocusReason);
            TDateEdit* d = d_.get();
            if (d && d->OnOpenPicker) d->OnOpenPicker(d);
        } else if (e->type() == QEvent::Hide && open) {
            open = false;
            // A choice is taken as the popup closes; report once it has been. Closed without
            // one (Escape, a click elsewhere, another window activated), the field goes back
            // to the date it had when the popup opened.
            QTimer::singleShot(0, this, [this] {
                if (!chosen_) setDate(openedWith_);
                TDateEdit* d = d_.get();
                if (d && d->OnClosePicker) d->OnClosePicker(d);
            });
        }
        return QDateEdit::eventFilter(o, e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        Popup();
        QDateEdit::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int k = e->key();
        if (k == Qt::Key_Down && (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            e->accept();
            if (TDateEdit* d = d_.get()) d->OpenPicker();  // as Alt+Down drops a list down
            return;
        }
        const bool taken = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Left || k == Qt::Key_Right ||
                           k == Qt::Key_Up || k == Qt::Key_Down || (k >= Qt::Key_0 && k <= Qt::Key_9);
        if (taken) {
            Popup();
            QDateEdit::keyPressEvent(e);
            // The field takes these keys whole: Enter, which the spin box leaves unaccepted
            // for a dialog's default button, goes no further either.
            e->accept();
        } else {
            e->ignore();  // left to the form
        }
    }
    // Tab leaves the field instead of stepping through its sections.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void resizeEvent(QResizeEvent* e) override {
        QDateEdit::resizeEvent(e);
        FitFont();
    }

private:
    TComponentLink<TDateEdit> d_;
    bool hooked_ = false;
    QDate openedWith_;
    bool chosen_ = false;
    QString namedAs_;  // the date the field was last called by
};

TDateEdit::TDateEdit() {
    SetFieldWidget(new DateEditWidget(this));
}

DateEditWidget* TDateEdit::Edit() const { return static_cast<DateEditWidget*>(widget_.data()); }

double TDateEdit::Date() const {
    const DateEditWidget* e = Edit();
    return e ? DateFromQDate(e->date()) : 0;
}

void TDateEdit::SetDate(double d) {
    if (DateEditWidget* e = Edit()) e->setDate(QDateFromDate(d));
}

void TDateEdit::SetFirstDayOfWeek(Qt::DayOfWeek d) {
    firstDay_ = d;
    DateEditWidget* e = Edit();
    if (!e) return;
    if (e->HasPopup()) e->calendarWidget()->setFirstDayOfWeek(d);  // else set as the popup is made
}

QWidget* TDateEdit::PickerWidget() const {
    DateEditWidget* e = Edit();
    return e ? e->Popup() : nullptr;
}

void TDateEdit::OpenPicker() {
    DateEditWidget* edit = Edit();
    if (!edit) return;
    QWidget* popup = edit->Popup();
    edit->calendarWidget()->setSelectedDate(edit->date());
    // Below the field, or above it where the screen ends below; within the screen's width.
    const QSize size = popup->sizeHint();
    QPoint at = edit->mapToGlobal(QPoint(0, edit->height()));
    if (const QScreen* screen = edit->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + size.height() > room.bottom() + 1) at.setY(edit->mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
    }
    popup->move(at);
    popup->show();
}

void TDateEdit::ClosePicker() {
    DateEditWidget* e = Edit();
    if (e && e->open) e->Popup()->hide();
}

bool TDateEdit::IsPickerOpen() const {
    const DateEditWidget* e = Edit();
    return e && e->open;
}

void TDateEdit::SetProperty(const QString& name, const QVariant& v) {
    // The field shows the date it is given and keeps no default of its own to show instead.
    if (name == QLatin1String("TodayDefault")) {
    } else TControl::SetProperty(name, v);
}

void TDateEdit::BindEvent(const QString& event, const TNotifyEvent& handler) {
    if (event == QLatin1String("OnOpenPicker")) OnOpenPicker = handler;
    else if (event == QLatin1String("OnClosePicker")) OnClosePicker = handler;
    else TControl::BindEvent(event, handler);
}

}  // namespace plat
