/*
 * Creates a component from the name of its kind, as written in a window description. A static
 * table maps each class name to a lambda that returns a new, default-constructed component in a
 * unique_ptr, so the caller owns it. Names must match exactly, letter case included. An unknown
 * name gives null rather than throwing, so the calling code must test for it.
 */
#include "platform/ui/Buttons.h"
#include "platform/ui/Containers.h"
#include "platform/ui/Edits.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Shapes.h"

#include <functional>
#include <map>

namespace plat {

std::unique_ptr<TComponent> CreateComponent(const QString& kind) {
    // Built once, on the first call (C++ static initialisation is thread-safe), and then shared by
    // every later call.
    static const std::map<QString, std::function<std::unique_ptr<TComponent>()>> kinds = {
        {"TTabControl", [] { return std::make_unique<TTabControl>(); }},
        {"TTabItem", [] { return std::make_unique<TTabItem>(); }},
        {"TToolBar", [] { return std::make_unique<TToolBar>(); }},
        {"TLayout", [] { return std::make_unique<TLayout>(); }},
        {"TGridLayout", [] { return std::make_unique<TGridLayout>(); }},
        {"TRectangle", [] { return std::make_unique<TRectangle>(); }},
        {"TText", [] { return std::make_unique<TText>(); }},
        {"TLabel", [] { return std::make_unique<TLabel>(); }},
        {"TButton", [] { return std::make_unique<TButton>(); }},
        {"TSpeedButton", [] { return std::make_unique<TSpeedButton>(); }},
        {"TSwitch", [] { return std::make_unique<TSwitch>(); }},
        {"TComboBox", [] { return std::make_unique<TComboBox>(); }},
        {"TColorComboBox", [] { return std::make_unique<TColorComboBox>(); }},
        {"TEdit", [] { return std::make_unique<TEdit>(); }},
        {"TDateEdit", [] { return std::make_unique<TDateEdit>(); }},
        {"TImage", [] { return std::make_unique<TImage>(); }},
    };
    auto it = kinds.find(kind);
    // An unknown kind creates nothing and yields null.
    if (it == kinds.end()) return nullptr;
    return it->second();
}

}  // namespace plat
