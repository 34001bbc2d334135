#include "platform/ui/Controls.h"

#include "platform/core/DateUtils.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QStylePainter>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace plat {

namespace {

// A text field draws on a white surface of its own, whatever the desktop's theme, in the
// text colour it holds (black until one is set): the colour it reports is the one drawn,
// and it stays readable on that surface.
void UseOwnSurface(QWidget* w, TAlphaColor text) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, ToQColor(text));
    pal.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    w->setPalette(pal);
}
}  // namespace

// ---------------------------------------------------------------- TButton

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

class PushButtonWidget : public QPushButton {
public:
    explicit PushButtonWidget(TButton* b) : b_(b) {
        setAttribute(Qt::WA_Hover);
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [this] { b_->Click(); });
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::PaletteChange) palettes_.clear();  // the palette they build on changed
        return QPushButton::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (PlainKey(e) && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
            e->accept();
            click();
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
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        TButton::TState s = TButton::TState::Normal;
        if (isDown()) s = TButton::TState::Pressed;
        else if (underMouse()) s = TButton::TState::Hot;
        else if (hasFocus()) s = TButton::TState::Focused;
        opt.palette = PaletteFor(b_->ShownColor(s));
        p.drawControl(QStyle::CE_PushButton, opt);
        // A flat button has no frame for the look to mark the focus on.
        if (isFlat() && hasFocus()) DrawFocusRing(p, QRectF(rect()), 4);
    }

private:
    // The palette the text is drawn with in a colour: the button's own with that text colour.
    // One is made for each colour when it is first drawn and kept for the next time: the style
    // keeps what it has drawn for a palette, so a palette made anew whenever the colour changes
    // (or at every paint) would be drawn and kept again each time. The few colours drawn last
    // are kept, the least recent make room for a new one.
    QPalette PaletteFor(std::optional<TAlphaColor> c) {
        auto it = std::find_if(palettes_.begin(), palettes_.end(), [&](const auto& e) { return e.first == c; });
        if (it != palettes_.end()) {
            std::rotate(it, it + 1, palettes_.end());  // now the most recent
            return palettes_.back().second;
        }
        QPalette pal = palette();
        if (c) pal.setColor(QPalette::ButtonText, ToQColor(*c));
        if (palettes_.size() == kKeptPalettes) palettes_.erase(palettes_.begin());
        palettes_.emplace_back(c, pal);
        return pal;
    }

    static constexpr size_t kKeptPalettes = 8;
    TButton* b_;
    std::vector<std::pair<std::optional<TAlphaColor>, QPalette>> palettes_;
};

TButton::TButton() : TButton(false) {}

TButton::TButton(bool flat) {
    button_ = new PushButtonWidget(this);
    SetWidget(button_);
    button_->setFocusPolicy(flat ? Qt::TabFocus : Qt::StrongFocus);
    button_->setFlat(flat);
}

QString TButton::Text() const { return button_->text(); }
void TButton::SetText(const QString& t) { button_->setText(t); }

void TButton::SetFontColor(TAlphaColor c) {
    if (fontColor_ == c) return;
    fontColor_ = c;
    button_->update();
}

void TButton::SetFontColorForState(TState s, TAlphaColor c) {
    if (stateColors_[size_t(s)] == c) return;
    stateColors_[size_t(s)] = c;
    button_->update();
}

std::optional<TAlphaColor> TButton::ShownColor(TState s) const {
    if (stateColors_[size_t(s)]) return stateColors_[size_t(s)];
    return fontColor_;
}

void TButton::SetFontStyle(TFontStyles s) {
    if (style_ == s) return;
    style_ = s;
    button_->setFont(StyledFont(button_->font(), s));
}

bool TButton::RepeatClick() const { return button_->autoRepeat(); }
void TButton::SetRepeatClick(bool r) { button_->setAutoRepeat(r); }

// The arrow of an arrow button, drawn here: the style's standard arrows are looked up in
// the icon theme and read from pictures of several sizes, which cost start-up milliseconds.
static QIcon ArrowIcon(bool pointsLeft) {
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
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(arrow);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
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
        bool pointsLeft = true;
        if (look == QLatin1String("arrowlefttoolbutton") || look == QLatin1String("backtoolbutton")) pointsLeft = true;
        else if (look == QLatin1String("arrowrighttoolbutton")) pointsLeft = false;
        else UnknownProperty(name + QLatin1Char('=') + look);
        button_->setIcon(ArrowIcon(pointsLeft));
        button_->setIconSize(QSize(18, 18));
        if (look != QLatin1String("backtoolbutton")) button_->setText(QString());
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

bool TSwitch::IsChecked() const { return static_cast<QAbstractButton*>(widget_)->isChecked(); }
void TSwitch::SetIsChecked(bool c) { static_cast<QAbstractButton*>(widget_)->setChecked(c); }

void TSwitch::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("IsChecked")) SetIsChecked(v.toBool());
    else TControl::SetProperty(name, v);
}

// ---------------------------------------------------------------- TComboBox

// A list that drops down below its field and shows as many rows as it is told (some
// styles would open it over the field, as tall as the screen).
class DropDownListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == QStyle::SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// A combo box that reports every closing of its list, however it closed (a choice,
// Escape, a click outside), once the choice has been taken.
class ComboWidget : public QComboBox {
public:
    explicit ComboWidget(TComboBox* owner) : owner_(owner) {
        setFocusPolicy(Qt::StrongFocus);
        view()->window()->installEventFilter(this);
    }
    bool open = false;
    std::function<void()> beforeFirstShow;

    void showPopup() override {
        if (beforeFirstShow) {
            auto f = std::move(beforeFirstShow);
            beforeFirstShow = nullptr;
            f();
        }
        if (!dropDownStyle_) {
            dropDownStyle_ = new DropDownListStyle;
            dropDownStyle_->setParent(this);
            setStyle(dropDownStyle_);
        }
        open = true;
        QComboBox::showPopup();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && open) {
            open = false;
            // The list hides before the chosen item is taken; report after it.
            QTimer::singleShot(0, this, [this] {
                if (owner_->OnClosePopup) owner_->OnClosePopup(owner_);
            });
        }
        return QComboBox::eventFilter(o, e);
    }

private:
    TComboBox* owner_;
    QStyle* dropDownStyle_ = nullptr;
};

TComboBox::TComboBox() : TComboBox(nullptr) {}

TComboBox::TComboBox(ComboWidget* w) {
    combo_ = w ? w : new ComboWidget(this);
    SetWidget(combo_);
    combo_->setFocusPolicy(Qt::StrongFocus);
}

QStringList TComboBox::Items() const {
    QStringList l;
    for (int i = 0; i < combo_->count(); ++i) l << combo_->itemText(i);
    return l;
}

void TComboBox::SetItems(const QStringList& items) {
    combo_->clear();
    combo_->addItems(items);
}

int TComboBox::ItemIndex() const { return combo_->currentIndex(); }
void TComboBox::SetItemIndex(int i) { combo_->setCurrentIndex(i); }

int TComboBox::IndexOf(const QString& text) const {
    auto upper = [](const QString& s) {
        QString u = s;
        for (QChar& c : u)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
        return u;
    };
    const QString t = upper(text);
    for (int i = 0; i < combo_->count(); ++i)
        if (upper(combo_->itemText(i)) == t) return i;
    return -1;
}

std::optional<QString> TComboBox::Selected() const {
    if (combo_->currentIndex() < 0) return std::nullopt;
    return combo_->currentText();
}

void TComboBox::DropDown() { combo_->showPopup(); }
void TComboBox::CloseUp() { combo_->hidePopup(); }
bool TComboBox::IsDroppedDown() const { return combo_->open; }

void TComboBox::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Items")) SetItems(v.toStringList());
    else if (name == QLatin1String("ItemIndex")) SetItemIndex(v.toInt());
    else if (name == QLatin1String("DropDownCount")) combo_->setMaxVisibleItems(v.toInt());
    else TControl::SetProperty(name, v);
}

void TComboBox::BindEvent(const QString& event, const TNotifyEvent& handler) {
    if (event == QLatin1String("OnClosePopup")) OnClosePopup = handler;
    else TControl::BindEvent(event, handler);
}

// ---------------------------------------------------------------- TColorComboBox

static QIcon Swatch(TAlphaColor c) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (c == claColor::Null) {
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
    } else {
        p.fillRect(QRect(0, 0, 16, 16), ToQColor(c));
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.drawRect(QRectF(0.5, 0.5, 15, 15));
    }
    return QIcon(pm);
}

TColorComboBox::TColorComboBox() {
    for (const TAlphaColorMapEntry& e : AlphaColorMap)
        combo_->addItem(QString::fromLatin1(e.Name + 3), QVariant::fromValue<uint>(e.Value));
    combo_->setMaxVisibleItems(12);
    combo_->setCurrentIndex(int(AlphaColorMap.size()) - 1);
    // Swatches are painted when the list first opens, not at start.
    combo_->beforeFirstShow = [this] {
        for (int i = 0; i < combo_->count(); ++i) combo_->setItemIcon(i, Swatch(combo_->itemData(i).toUInt()));
    };
}

TAlphaColor TColorComboBox::Color() const {
    const int i = combo_->currentIndex();
    return i < 0 ? 0 : combo_->itemData(i).toUInt();
}

void TColorComboBox::SetColor(TAlphaColor c) {
    for (int i = 0; i < combo_->count(); ++i)
        if (combo_->itemData(i).toUInt() == c) {
            combo_->setCurrentIndex(i);
            return;
        }
    combo_->setCurrentIndex(-1);
}

void TColorComboBox::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Color")) SetColor(v.toUInt());
    else if (name == QLatin1String("DropDownKind")) {
    }  // the list always drops down as the desktop's own list
    else TComboBox::SetProperty(name, v);
}

// ---------------------------------------------------------------- TEdit

// The field's enter and exit events follow the focus within its own window: they run when
// the window's focus widget becomes the field and when it becomes another, and not when
// the field only lends the focus to a popup of its own (the context menu) or when the
// window is deactivated and activated again.
class LineEditWidget : public QLineEdit {
public:
    explicit LineEditWidget(TEdit* e) : e_(e) {
        // A focus change the field hears of only later (one made while its window was
        // inactive) is caught up when the application's focus moves again.
        connect(qApp, &QApplication::focusChanged, this, [this] { Follow(); });
    }
    // The form frees its components before their widgets: from then on no event is reported.
    ~LineEditWidget() override { Detach(); }
    void Detach() {
        disconnect(qApp, nullptr, this, nullptr);
        e_ = nullptr;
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
        if (!e_) return;
        QWidget* win = window();
        const bool holds = win->focusWidget() == this && (hasFocus() || !win->isActiveWindow() || Lent());
        if (holds == entered_) return;
        entered_ = holds;
        if (holds && e_->OnEnter) e_->OnEnter(e_);
        if (!holds && e_->OnExit) e_->OnExit(e_);
    }
    // The application's focus is in a popup opened over the window (a menu).
    static bool Lent() { return QApplication::activePopupWidget() != nullptr; }

    TEdit* e_;
    bool entered_ = false;
};

TEdit::TEdit() {
    edit_ = new LineEditWidget(this);
    usualMaxLength_ = edit_->maxLength();
    SetWidget(edit_);
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setGraphicsEffect(new QGraphicsOpacityEffect(edit_));
    UseOwnSurface(edit_, fontColor_);
}

TEdit::~TEdit() { edit_->Detach(); }

QString TEdit::Text() const { return edit_->text(); }

// What the user types or pastes is cut at Qt's usual maximum of 32,767 characters, as in any
// line edit: a line edit lays out and draws its whole text at every repaint, so megabytes
// pasted by mistake would keep the program busy for as long as the field shows. A text the
// program sets is never cut: it raises the maximum to its own length, so a longer text read
// from a file comes back out unchanged.
void TEdit::SetText(const QString& t) {
    edit_->setMaxLength(std::max(usualMaxLength_, int(t.size())));
    edit_->setText(t);
}
QString TEdit::TextPrompt() const { return edit_->placeholderText(); }
void TEdit::SetTextPrompt(const QString& t) { edit_->setPlaceholderText(t); }

void TEdit::SetFontStyle(TFontStyles s) {
    style_ = s;
    edit_->setFont(StyledFont(edit_->font(), s));
}

void TEdit::SetFontColor(TAlphaColor c) {
    if (fontColor_ == c) return;
    fontColor_ = c;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, ToQColor(c));
    edit_->setPalette(pal);
}

void TEdit::SetOpacity(float o) {
    TControl::SetOpacity(o);
    static_cast<QGraphicsOpacityEffect*>(edit_->graphicsEffect())->setOpacity(o);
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
        connect(this, &QDateEdit::dateChanged, this, [this] { FitFont(); });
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

    Qt::DayOfWeek firstDay = Qt::Sunday;

    // The popup is made on first use, not at start; then its openings and closings are watched.
    QWidget* Popup() {
        if (!hooked_) {
            hooked_ = true;
            QCalendarWidget* cal = calendarWidget();
            cal->setFirstDayOfWeek(firstDay);
            cal->window()->installEventFilter(this);
            // A day taken by Enter, a double click or a click is a choice; the arrows only
            // steer (the field follows them while the popup is open).
            connect(cal, &QCalendarWidget::activated, this, [this] { chosen_ = true; });
            connect(cal, &QCalendarWidget::clicked, this, [this] { chosen_ = true; });
        }
        return calendarWidget()->window();
    }
    bool open = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && !open) {
            open = true;
            openedWith_ = date();
            chosen_ = false;
            // The calendar takes the keyboard at every opening. Qt gives it the popup's focus
            // only once, when the popup is made; anything that took the focus from it since
            // (disabling the field disables its popup too, which clears the popup's focus)
            // would leave the keys with the bare popup, which ignores them.
            calendarWidget()->setFocus(Qt::PopupFocusReason);
            if (d_->OnOpenPicker) d_->OnOpenPicker(d_);
        } else if (e->type() == QEvent::Hide && open) {
            open = false;
            // A choice is taken as the popup closes; report once it has been. Closed without
            // one (Escape, a click elsewhere, another window activated), the field goes back
            // to the date it had when the popup opened.
            QTimer::singleShot(0, this, [this] {
                if (!chosen_) setDate(openedWith_);
                if (d_->OnClosePicker) d_->OnClosePicker(d_);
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
            d_->OpenPicker();  // as Alt+Down drops a list down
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
    TDateEdit* d_;
    bool hooked_ = false;
    QDate openedWith_;
    bool chosen_ = false;
};

TDateEdit::TDateEdit() {
    edit_ = new DateEditWidget(this);
    SetWidget(edit_);
    edit_->setFocusPolicy(Qt::StrongFocus);
    UseOwnSurface(edit_, fontColor_);
}

double TDateEdit::Date() const { return DateFromQDate(edit_->date()); }
void TDateEdit::SetDate(double d) { edit_->setDate(QDateFromDate(d)); }

Qt::DayOfWeek TDateEdit::FirstDayOfWeek() const { return edit_->firstDay; }

void TDateEdit::SetFirstDayOfWeek(Qt::DayOfWeek d) {
    edit_->firstDay = d;
    if (edit_->open) edit_->calendarWidget()->setFirstDayOfWeek(d);  // else set as the popup is made
}

void TDateEdit::SetFontColor(TAlphaColor c) {
    if (fontColor_ == c) return;
    fontColor_ = c;
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, ToQColor(c));
    edit_->setPalette(pal);
}

QWidget* TDateEdit::PickerWidget() const { return edit_->Popup(); }

void TDateEdit::OpenPicker() {
    QWidget* popup = edit_->Popup();
    if (QCalendarWidget* cal = edit_->calendarWidget()) {
        cal->setFirstDayOfWeek(edit_->firstDay);
        cal->setSelectedDate(edit_->date());
    }
    // Below the field, or above it where the screen ends below; within the screen's width.
    const QSize size = popup->sizeHint();
    QPoint at = edit_->mapToGlobal(QPoint(0, edit_->height()));
    if (const QScreen* screen = edit_->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + size.height() > room.bottom() + 1) at.setY(edit_->mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - size.width())));
    }
    popup->move(at);
    popup->show();
}

void TDateEdit::ClosePicker() {
    if (edit_->open) edit_->Popup()->hide();
}

bool TDateEdit::IsPickerOpen() const { return edit_->open; }

void TDateEdit::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("TodayDefault")) SetTodayDefault(v.toBool());
    else TControl::SetProperty(name, v);
}

void TDateEdit::BindEvent(const QString& event, const TNotifyEvent& handler) {
    if (event == QLatin1String("OnOpenPicker")) OnOpenPicker = handler;
    else if (event == QLatin1String("OnClosePicker")) OnClosePicker = handler;
    else TControl::BindEvent(event, handler);
}

// ---------------------------------------------------------------- TImage

class ImageWidget : public QWidget {
public:
    explicit ImageWidget(TImage* i) : i_(i) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const QRectF r = i_->PictureRect();
        if (r.isEmpty()) return;
        const QPixmap pm = i_->Bitmap(i_->SourceScale(r.size() * devicePixelRatioF()));
        if (pm.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(i_->Opacity());
        p.drawPixmap(r, pm, QRectF(pm.rect()));
    }

private:
    TImage* i_;
};

TImage::TImage() { SetWidget(new ImageWidget(this)); }

void TImage::SetBitmap(const QString& path1x, const QString& path2x) {
    path1x_ = path1x;
    path2x_ = path2x;
    pix1x_ = QPixmap();
    pix2x_ = QPixmap();
    widget_->update();
}

QPixmap TImage::Bitmap(double scale) const {
    if (scale > 1.5 && !path2x_.isEmpty()) {
        if (pix2x_.isNull()) {
            pix2x_.load(path2x_);
            pix2x_.setDevicePixelRatio(2);
        }
        if (!pix2x_.isNull()) return pix2x_;
    }
    if (pix1x_.isNull() && !path1x_.isEmpty()) pix1x_.load(path1x_);
    return pix1x_;
}

QSizeF TImage::PictureSize() const {
    QPixmap pm = Bitmap(1);
    if (pm.isNull()) pm = Bitmap(2);
    return QSizeF(pm.size()) / pm.devicePixelRatioF();
}

QRectF TImage::PictureRect() const {
    const QSizeF box = widget_->size();
    const QSizeF picture = PictureSize();
    if (picture.isEmpty() || box.isEmpty()) return QRectF();
    // Fitted: as large as the box allows with the proportions kept, enlarged as well as reduced.
    const QSizeF fitted = picture.scaled(box, Qt::KeepAspectRatio);
    return QRectF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

double TImage::SourceScale(const QSizeF& devicePixels) const {
    // The scale-1 picture serves as long as it is not enlarged; past that the scale-2
    // picture holds the detail.
    const QPixmap pm1 = Bitmap(1);
    if (path2x_.isEmpty() || pm1.isNull()) return 1;
    return devicePixels.width() > pm1.width() + 0.5 || devicePixels.height() > pm1.height() + 0.5 ? 2 : 1;
}

void TImage::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Bitmap")) SetBitmap(v.toString(), path2x_);
    else if (name == QLatin1String("Bitmap2x")) SetBitmap(path1x_, v.toString());
    else if (name == QLatin1String("WrapMode")) {
        if (v.toString() != QLatin1String("Fit")) UnknownProperty(name + QLatin1Char('=') + v.toString());
    } else TControl::SetProperty(name, v);
}

}  // namespace plat
