#include "platform/ui/Lists.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/AccessibleComboBox.h"
#include "platform/ui/AccessibleFactory.h"
#include "platform/ui/PopupFocusConnectionLeak.h"
#include "platform/ui/QtColor.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QTimer>

namespace plat {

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

// The little picture of a colour in the list of colours.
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

// A combo box that reports every closing of its list, however it closed (a choice,
// Escape, a click outside), once the choice has been taken. Named on the accessibility bus
// by its caption.
class ComboWidget : public QComboBox, public TAccessibleSource {
public:
    explicit ComboWidget(TComboBox* owner) : owner_(owner) {
        setFocusPolicy(Qt::StrongFocus);
        view()->window()->installEventFilter(this);
        view()->installEventFilter(this);  // before the list's own handling of its keys
    }
    QAccessibleInterface* CreateAccessible() override { return NewComboBoxAccessible(this); }
    bool open = false;
    // The items' data are colours, whose swatches are painted when the list first opens, not
    // at start.
    bool swatchesToPaint = false;

    void showPopup() override {
        if (swatchesToPaint) {
            swatchesToPaint = false;
            for (int i = 0; i < count(); ++i) setItemIcon(i, Swatch(itemData(i).toUInt()));
        }
        if (!dropDownStyle_) {
            dropDownStyle_ = new DropDownListStyle;
            dropDownStyle_->setParent(this);
            setStyle(dropDownStyle_);
        }
        open = true;
        ForgetStaleFocusConnections(view()->window());
        QComboBox::showPopup();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide && open && o != view()) {
            open = false;
            // The list hides before the chosen item is taken; report after it.
            QTimer::singleShot(0, this, [this] {
                TComboBox* owner = owner_.get();
                if (owner && owner->OnClosePopup) owner->OnClosePopup(owner);
            });
        }
        // The repeats of a key held since before the list opened (the Return that opened it)
        // do not choose: a choice takes a key press of its own. Qt offers a key to the list as a
        // shortcut override before the press itself, and the list chooses on either.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) && o == view()) {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (k->isAutoRepeat() &&
                (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space)) {
                e->accept();
                return true;
            }
        }
        return QComboBox::eventFilter(o, e);
    }

private:
    TComponentLink<TComboBox> owner_;
    QStyle* dropDownStyle_ = nullptr;
};

TComboBox::TComboBox() {
    SetWidget(new ComboWidget(this));
    widget_->setFocusPolicy(Qt::StrongFocus);
}

ComboWidget* TComboBox::Combo() const { return static_cast<ComboWidget*>(widget_.data()); }

QStringList TComboBox::Items() const {
    QStringList l;
    if (const ComboWidget* combo = Combo())
        for (int i = 0; i < combo->count(); ++i) l << combo->itemText(i);
    return l;
}

void TComboBox::SetItems(const QStringList& items) {
    if (ComboWidget* combo = Combo()) {
        combo->clear();
        combo->addItems(items);
    }
}

int TComboBox::ItemIndex() const {
    const ComboWidget* combo = Combo();
    return combo ? combo->currentIndex() : -1;
}

void TComboBox::SetItemIndex(int i) {
    if (ComboWidget* combo = Combo()) combo->setCurrentIndex(i);
}

int TComboBox::IndexOf(const QString& text) const {
    if (const ComboWidget* combo = Combo())
        for (int i = 0; i < combo->count(); ++i)
            if (SameTextAscii(combo->itemText(i), text)) return i;
    return -1;
}

std::optional<QString> TComboBox::Selected() const {
    const ComboWidget* combo = Combo();
    if (!combo || combo->currentIndex() < 0) return std::nullopt;
    return combo->currentText();
}

void TComboBox::DropDown() {
    if (ComboWidget* combo = Combo()) combo->showPopup();
}

void TComboBox::CloseUp() {
    if (ComboWidget* combo = Combo()) combo->hidePopup();
}

bool TComboBox::IsDroppedDown() const {
    const ComboWidget* combo = Combo();
    return combo && combo->open;
}

void TComboBox::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Items")) SetItems(v.toStringList());
    else if (name == QLatin1String("ItemIndex")) SetItemIndex(v.toInt());
    else if (name == QLatin1String("DropDownCount")) {
        if (ComboWidget* combo = Combo()) combo->setMaxVisibleItems(v.toInt());
    }
    else TControl::SetProperty(name, v);
}

void TComboBox::BindEvent(const QString& event, const TNotifyEvent& handler) {
    if (event == QLatin1String("OnClosePopup")) OnClosePopup = handler;
    else TControl::BindEvent(event, handler);
}

// ---------------------------------------------------------------- TColorComboBox

TColorComboBox::TColorComboBox() {
    ComboWidget* combo = Combo();
    for (const TAlphaColorMapEntry& e : AlphaColorMap)
        combo->addItem(QString::fromLatin1(e.Name + 3), QVariant::fromValue<uint>(e.Value));
    combo->setMaxVisibleItems(12);
    combo->setCurrentIndex(int(AlphaColorMap.size()) - 1);
    combo->swatchesToPaint = true;
}

TAlphaColor TColorComboBox::Color() const {
    const ComboWidget* combo = Combo();
    const int i = combo ? combo->currentIndex() : -1;
    return i < 0 ? 0 : combo->itemData(i).toUInt();
}

void TColorComboBox::SetColor(TAlphaColor c) {
    ComboWidget* combo = Combo();
    if (!combo) return;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toUInt() == c) {
            combo->setCurrentIndex(i);
            return;
        }
    combo->setCurrentIndex(-1);
}

void TColorComboBox::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Color")) SetColor(v.toUInt());
    else if (name == QLatin1String("DropDownKind")) {
    }  // the list always drops down as the desktop's own list
    else TComboBox::SetProperty(name, v);
}

}  // namespace plat
