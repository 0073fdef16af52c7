/*
 * Keeps the skin's generic control styles and looks them up by widget name, giving nullptr until a
 * load has succeeded.
 */
#include "ControlManager.h"

#include "skin/SkinManager.h"

bool Ded3ControlManager::loadControlStyles (const SkinManager* skin)
{
    auto* section = skin != nullptr ? skin->getSection ("GenericControls") : nullptr;

    if (section == nullptr)
        return false;

    // A deep copy, independent of the skin's own element.
    genericControls = std::make_unique<juce::XmlElement> (*section);
    return true;
}

const juce::XmlElement* Ded3ControlManager::findControlStyle (const juce::String& widgetName) const
{
    return genericControls != nullptr ? SkinManager::findWidget (*genericControls, widgetName) : nullptr;
}
