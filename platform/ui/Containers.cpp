/*
 * Builds the container controls: a plain layout, a top-aligned tool bar, a grid layout that flows
 * its visible children into fixed-size cells, and a tab control whose children are its pages. A
 * TTabItem tells its parent TTabControl when it is attached (PageAdded) and asks the strip to
 * repaint when its caption or style changes. TTabControl keeps the active index, hides every other
 * page, shows the active one, and lays every page below a strip TabHeight tall. The private
 * TabStrip widget paints the tabs and turns clicks, Left/Right keys and accessibility requests
 * into SetTabIndex. It reads the control through a link it checks for null before each use.
 */
#include "platform/ui/Containers.h"

#include "platform/ui/AccessibleTabList.h"
#include "platform/ui/ErrorReport.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

namespace plat {

TLayout::TLayout() { SetWidget(new QWidget); }

TToolBar::TToolBar() {
    SetWidget(new QWidget);
    SetAlign(TAlignLayout::Top);
}

// ---------------------------------------------------------------- TGridLayout

TGridLayout::TGridLayout() { SetWidget(new QWidget); }

void TGridLayout::SetItemWidth(float w) {
    itemWidth_ = w;
    Realign();
}

void TGridLayout::SetItemHeight(float h) {
    itemHeight_ = h;
    Realign();
}

// Cells flow left to right and wrap when the next one would pass the right edge. With width 200
// and ItemWidth 64, cells start at x 0, 64 and 128; the fourth would end at 256, so it wraps to
// the next row. A wrap needs at least one cell in the row, so a cell wider than the control still
// sits at x 0. Hidden children take no cell and keep their old rect.
void TGridLayout::Realign() {
    if (Loading()) return;
    const double iw = itemWidth_, ih = itemHeight_, w = Width();
    double x = 0, y = 0;
    bool rowStarted = false;
    for (TControl* c : children_) {
        if (!c->Visible()) continue;
        // A row may end exactly at the edge; a tiny tolerance absorbs float rounding.
        if (rowStarted && x + iw > w + 1e-4) {
            x = 0;
            y += ih;
        }
        const TBounds& m = c->Margins();
        // Margins inset the child within its cell; the cell pitch stays ItemWidth x ItemHeight.
        c->SetLayoutRect(QRectF(x + m.Left, y + m.Top, iw - m.Left - m.Right, ih - m.Top - m.Bottom));
        x += iw;
        rowStarted = true;
    }
}

void TGridLayout::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("ItemWidth")) SetItemWidth(v.toFloat());
    else if (name == QLatin1String("ItemHeight")) SetItemHeight(v.toFloat());
    else if (name == QLatin1String("Orientation")) {
        // Only horizontal flow exists: "Horizontal" is accepted and changes nothing, and any other
        // value is reported.
        if (v.toString() != QLatin1String("Horizontal")) UnknownProperty(name + QLatin1Char('=') + v.toString());
    } else TControl::SetProperty(name, v);
}

// ---------------------------------------------------------------- tab strip

// The strip of tabs: equal shares of the full width; Left and Right switch pages while
// it has the focus; every other key is left to the form.
class TabStrip : public QWidget, public TAccessibleTabStrip {
public:
    // TabFocus lets Tab reach the strip but a click does not focus it.
    explicit TabStrip(TTabControl* tc) : tc_(tc) { setFocusPolicy(Qt::TabFocus); }

    // What the accessibility bus reads of the strip, and how it presses a tab.
    int PageTabCount() const override {
        const TTabControl* tc = tc_.get();
        return tc ? tc->TabCount() : 0;
    }
    QString PageTabText(int i) const override {
        const TTabControl* tc = tc_.get();
        const TTabItem* tab = tc ? tc->Tabs(i) : nullptr;
        return tab ? tab->Text() : QString();
    }
    int ShownPageTab() const override {
        const TTabControl* tc = tc_.get();
        return tc ? tc->TabIndex() : -1;
    }
    QRect PageTabRect(int i) const override {
        const int n = PageTabCount();
        // An index out of range gives an empty rect, which also keeps TabRect from dividing by a
        // zero count.
        return i >= 0 && i < n ? TabRect(i, n).toRect() : QRect();
    }
    // A click, a key or the accessibility bus shows a page this one way.
    void ChoosePageTab(int i) override {
        // Clicks, keys and the accessibility bus all end in SetTabIndex, which ignores an index
        // out of range or already shown.
        if (TTabControl* tc = tc_.get()) SafeInvoke([&] { tc->SetTabIndex(i); });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const TTabControl* tc = tc_.get();
        if (!tc) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        p.fillRect(rect(), pal.color(QPalette::Window));
        const int n = tc->TabCount();
        // With no tabs only the background is painted, since TabRect would divide by zero.
        if (n == 0) return;
        for (int i = 0; i < n; ++i) {
            const QRectF r = TabRect(i, n);
            const bool active = i == tc->TabIndex();
            if (active) {
                p.fillRect(r, pal.color(QPalette::Base));
                // A 3-pixel highlight bar along the bottom of the active tab.
                p.fillRect(QRectF(r.left(), r.bottom() - 3, r.width(), 3), pal.color(QPalette::Highlight));
            }
            p.setFont(StyledFont(font(), tc->Tabs(i)->ShownStyle(active)));
            p.setPen(pal.color(active ? QPalette::WindowText : QPalette::PlaceholderText));
            p.drawText(r, Qt::AlignCenter, tc->Tabs(i)->Text());
            if (active && hasFocus()) {
                QStyleOptionFocusRect o;
                o.initFrom(this);
                // Inset 5 pixels at the bottom so the focus frame clears the 3-pixel bar.
                o.rect = r.toRect().adjusted(3, 3, -3, -5);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
            }
        }
        p.setPen(pal.color(QPalette::Mid));
        // The half-pixel offset lays the 1-pixel separator on the last pixel row instead of
        // blurring it across two.
        p.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }
    void mousePressEvent(QMouseEvent* e) override {
        TTabControl* tc = tc_.get();
        if (!tc) return;
        const int n = tc->TabCount();
        if (n == 0 || e->button() != Qt::LeftButton) return;
        // The x position maps proportionally to a tab: width 300, 3 tabs, x 150 gives 150*3/300 =
        // 1.5, so tab 1. The clamp covers x at or past either edge, and max(1, width) avoids
        // dividing by zero.
        ChoosePageTab(std::clamp(int(e->position().x() * n / std::max(1, width())), 0, n - 1));
    }
    void keyPressEvent(QKeyEvent* e) override {
        TTabControl* tc = tc_.get();
        if (!tc) return e->ignore();
        const int n = tc->TabCount();
        if (PlainKey(e) && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            const int i = tc->TabIndex() + (e->key() == Qt::Key_Left ? -1 : 1);
            // At the first or last tab nothing changes, but the key is still accepted so the form
            // does not act on it.
            if (i >= 0 && i < n) ChoosePageTab(i);
            e->accept();
            return;
        }
        e->ignore();
    }

private:
    QRectF TabRect(int i, int n) const {
        const double w = double(width()) / n;
        // Both edges are rounded, so neighbouring tabs share an edge without gaps and the last
        // ends at the width. Width 100 with 3 tabs gives 0–33, 33–67 and 67–100.
        return QRectF(std::round(i * w), 0, std::round((i + 1) * w) - std::round(i * w), height());
    }
    TComponentLink<TTabControl> tc_;
};

// ---------------------------------------------------------------- TTabItem

TTabItem::TTabItem() { SetWidget(new QWidget); }

void TTabItem::SetText(const QString& t) {
    text_ = t;
    Changed();
}

void TTabItem::SetFontStyle(TFontStyles s) {
    style_ = s;
    Changed();
}

TFontStyles TTabItem::ShownStyle(bool active) const {
    // Taken from the look, only bold on the active tab or regular shows, and the tab's own style_
    // is ignored.
    if (styleFromLook_) return active ? TFontStyles(fsBold) : TFontStyles(0);
    return style_;
}

void TTabItem::Changed() {
    // Only repaints when the parent is a tab control whose strip still exists.
    auto* tc = dynamic_cast<TTabControl*>(parent_);
    if (QWidget* strip = tc ? tc->TabStripWidget() : nullptr) strip->update();
}

void TTabItem::SetParentControl(TControl* parent, QWidget* parentWidget) {
    TControl::SetParentControl(parent, parentWidget);
    // Attaching to a tab control registers the page, which PageAdded hides unless it becomes the
    // active one.
    if (auto* tc = dynamic_cast<TTabControl*>(parent)) tc->PageAdded(this);
}

void TTabItem::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Text")) {
        SetText(v.toString());
    } else if (name == QLatin1String("StyledSettings")) {
        // The text attributes taken from the look: any of Family, Size, Style, FontColor, Other.
        bool style = false;
        // Only "Style" changes anything. The other known names are accepted, unknown ones are
        // reported, and an empty list turns styleFromLook_ off.
        for (const QString& part : v.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString a = part.trimmed();
            if (a == QLatin1String("Style")) style = true;
            else if (a != QLatin1String("Family") && a != QLatin1String("Size") && a != QLatin1String("FontColor") &&
                     a != QLatin1String("Other"))
                UnknownProperty(name + QLatin1Char('=') + a);
        }
        styleFromLook_ = style;
        Changed();
    } else if (name == QLatin1String("FontStyle")) {
        SetFontStyle(ParseFontStyles(v.toString()));
    } else {
        TControl::SetProperty(name, v);
    }
}

// ---------------------------------------------------------------- TTabControl

TTabControl::TTabControl() {
    SetWidget(new QWidget);
    strip_ = new TabStrip(this);
    // The strip is parented to the control's widget, so it is destroyed with it.
    strip_->setParent(widget_);
}

QWidget* TTabControl::TabStripWidget() const { return strip_; }

int TTabControl::TabCount() const { return int(children_.size()); }

TTabItem* TTabControl::Tabs(int index) const {
    if (index < 0 || index >= TabCount()) return nullptr;
    // Assumes every child of a tab control is a TTabItem.
    return static_cast<TTabItem*>(children_[size_t(index)]);
}

TTabItem* TTabControl::ActiveTab() const { return Tabs(index_); }

void TTabControl::SetActiveTab(TTabItem* tab) {
    // A tab that is not a child does nothing.
    for (int i = 0; i < TabCount(); ++i)
        if (Tabs(i) == tab) SetTabIndex(i);
}

void TTabControl::SetTabIndex(int index) {
    // This early return makes OnChange fire only on a real change of page.
    if (index < 0 || index >= TabCount() || index == index_) return;
    index_ = index;
    ShowActivePage();
    NotifyPageTabChosen(strip_, index_);
    if (!Loading() && OnChange) OnChange(this);
}

void TTabControl::PageAdded(TTabItem* page) {
    if (QWidget* w = page->Widget()) w->setVisible(false);
    // Pages start hidden; the first page added becomes active, and later ones stay hidden until
    // chosen.
    if (index_ < 0) {
        index_ = 0;
    }
    ShowActivePage();
}

void TTabControl::ShowActivePage() {
    // Hide the old page before showing the new one, so the focus can leave it cleanly.
    for (int i = 0; i < TabCount(); ++i) {
        if (i == index_) continue;
        QWidget* page = Tabs(i)->Widget();
        if (!page) continue;
        // A control on a page that goes away keeps no focus; the form takes it back (also
        // while the window is inactive, when only the window knows its focus widget).
        if (page->isAncestorOf(page->window()->focusWidget())) page->window()->setFocus(Qt::OtherFocusReason);
        page->setVisible(false);
    }
    if (QWidget* shown = ActiveTab() ? ActiveTab()->Widget() : nullptr) shown->setVisible(true);
    if (strip_) strip_->update();
}

void TTabControl::Realign() {
    if (Loading()) return;
    // The strip spans the full width, tabHeight_ tall, rounded to whole pixels.
    if (strip_) strip_->setGeometry(0, 0, int(std::round(Width())), int(std::round(tabHeight_)));
    const QRectF page(0, tabHeight_, Width(), Height() - tabHeight_);
    // Every page gets the same rect; visibility alone decides which one shows.
    for (TControl* c : children_) c->SetLayoutRect(page);
}

void TTabControl::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("TabHeight")) {
        tabHeight_ = v.toFloat();
        // A new TabHeight takes effect at once through Realign.
        Realign();
    } else if (name == QLatin1String("TabIndex")) {
        SetTabIndex(v.toInt());
    } else {
        TControl::SetProperty(name, v);
    }
}

void TTabControl::BindEvent(const QString& event, const TNotifyEvent& handler) {
    // Only OnChange is handled here; other events go to TControl.
    if (event == QLatin1String("OnChange")) OnChange = handler;
    else TControl::BindEvent(event, handler);
}

}  // namespace plat
