#pragma once
// The accessible interface of a strip of page tabs we draw: a page tab list whose page tabs
// are named as shown, the shown page's tab selected, and pressed through the bus to show
// their page as a click on them does.
#include "platform/ui/AccessibleFactory.h"

#include <QRect>
#include <QString>

namespace plat {

// Mixed into the strip's widget class: what its interface reads and does. The interface asks
// the widget each time, so nothing of the strip is kept that could outlive it.
class TAccessibleTabStrip : public TAccessibleSource {
public:
    virtual int PageTabCount() const = 0;              // 0 once the strip's tab control went
    virtual QString PageTabText(int index) const = 0;
    virtual int ShownPageTab() const = 0;              // -1 when none
    virtual QRect PageTabRect(int index) const = 0;    // in the strip's coordinates
    // Shows the page of that tab, as a click on the tab does.
    virtual void ChoosePageTab(int index) = 0;
    QAccessibleInterface* CreateAccessible() override;
};

// Tells a listening client that the strip shows another page: that tab is selected now (and
// has the focus, while the strip has the keyboard).
void NotifyPageTabChosen(QWidget* strip, int index);

}  // namespace plat
