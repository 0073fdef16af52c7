/*
 * Keeps the dialog's widgets in a map that owns them, so a widget lives until its name is reused
 * or the map goes.
 */
#include "exchange/ZibChangeWidgets.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELWindowSplitter.h"

ZibChangeWidgets::ZibChangeWidgets() = default;
ZibChangeWidgets::~ZibChangeWidgets() = default;

juce::Component* ZibChangeWidgets::add (const juce::String& name, std::unique_ptr<juce::Component> widget)
{
    if (widget == nullptr)
        return nullptr;

    widget->setName (name);

    auto* added = widget.get();
    // Assigning over an existing name destroys the old widget, so pointers handed out for it
    // earlier must no longer be used.
    byName[name] = std::move (widget);
    return added;
}

juce::Component* ZibChangeWidgets::find (const juce::String& name) const
{
    const auto found = byName.find (name);
    return found != byName.end() ? found->second.get() : nullptr;
}

void ZibChangeWidgets::setVisible (const juce::String& name, bool visible) const
{
    if (auto* widget = find (name))
        widget->setVisible (visible);
}
