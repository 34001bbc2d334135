#pragma once
// Lists: the drop-down list of texts and the list of named colours.
#include "platform/ui/Component.h"
#include "platform/core/AlphaColors.h"

#include <QStringList>

#include <optional>

namespace plat {

class ComboWidget;

// A drop-down list of texts. OnClosePopup runs at every closing of its list. A key press
// opens or chooses once, however long the key is held.
class TComboBox : public TControl {
public:
    TComboBox();
    const char* ClassName() const override { return "TComboBox"; }
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int i);
    // Index of the first item equal to text, ASCII letter case ignored; -1 when none.
    int IndexOf(const QString& text) const;
    // The selected item's text; empty when none is selected.
    std::optional<QString> Selected() const;
    void DropDown();
    void CloseUp();
    bool IsDroppedDown() const;
    TNotifyEvent OnClosePopup;
    void SetProperty(const QString& name, const QVariant& value) override;
    void BindEvent(const QString& event, const TNotifyEvent& handler) override;

protected:
    ComboWidget* Combo() const;  // null once the widget went
};

// The list of named colours (with swatches) and the null colour last.
class TColorComboBox : public TComboBox {
public:
    TColorComboBox();
    const char* ClassName() const override { return "TColorComboBox"; }
    // The selected entry's value; 0 when none is selected.
    TAlphaColor Color() const;
    // Selects the first entry of that value (all 32 bits); when none has it, no entry is selected.
    void SetColor(TAlphaColor c);
    void SetProperty(const QString& name, const QVariant& value) override;
};

}  // namespace plat
