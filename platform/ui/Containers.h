#pragma once
// Containers: layouts, tool bars, grid layouts and the tab control with its pages.
#include "platform/ui/Component.h"

namespace plat {

// An invisible container.
class TLayout : public TControl {
public:
    TLayout();
    const char* ClassName() const override { return "TLayout"; }
};

// A bar at the top of a page (top-aligned unless told otherwise).
class TToolBar : public TControl {
public:
    TToolBar();
    const char* ClassName() const override { return "TToolBar"; }
};

// Places its children in cells of ItemWidth x ItemHeight, left to right, a new row
// whenever the next cell would end beyond the right edge.
class TGridLayout : public TControl {
public:
    TGridLayout();
    const char* ClassName() const override { return "TGridLayout"; }
    float ItemWidth() const { return itemWidth_; }
    float ItemHeight() const { return itemHeight_; }
    void SetItemWidth(float w);
    void SetItemHeight(float h);
    void Realign() override;
    void SetProperty(const QString& name, const QVariant& value) override;

private:
    float itemWidth_ = 64, itemHeight_ = 64;
};

class TTabControl;

// A page of a tab control; its caption shows on the tab strip. The caption's style comes
// from the look (the active tab's caption bold) unless StyledSettings leaves "Style" out;
// then the tab's own style holds, regular unless set.
class TTabItem : public TControl {
public:
    TTabItem();
    const char* ClassName() const override { return "TTabItem"; }
    const QString& Text() const { return text_; }
    void SetText(const QString& t);
    bool StyleFromLook() const { return styleFromLook_; }
    TFontStyles FontStyle() const { return style_; }
    void SetFontStyle(TFontStyles s);
    // The caption's style as the strip draws it, active or not.
    TFontStyles ShownStyle(bool active) const;
    void SetParentControl(TControl* parent, QWidget* parentWidget) override;
    void SetProperty(const QString& name, const QVariant& value) override;

private:
    void Changed();
    QString text_;
    bool styleFromLook_ = true;
    TFontStyles style_ = 0;
};

class TabStrip;

// Pages with a strip of tabs sharing the full width at the top. OnChange runs when the
// active page changes (a tab click or code), never while the window is being built.
class TTabControl : public TControl {
public:
    TTabControl();
    const char* ClassName() const override { return "TTabControl"; }
    TTabItem* ActiveTab() const;
    void SetActiveTab(TTabItem* tab);
    int TabIndex() const { return index_; }
    void SetTabIndex(int index);
    int TabCount() const;
    TTabItem* Tabs(int index) const;
    float TabHeight() const { return tabHeight_; }
    QWidget* TabStripWidget() const;  // null once the control's widget went

    TNotifyEvent OnChange;

    void Realign() override;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;
    void PageAdded(TTabItem* page);

private:
    void ShowActivePage();
    QPointer<QWidget> strip_;  // a child of the control's widget: null once that went
    float tabHeight_ = 49;
    int index_ = -1;
};

}  // namespace plat
