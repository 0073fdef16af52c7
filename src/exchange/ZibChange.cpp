#include "exchange/ZibChange.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

ZibChange::ZibChange (SkinManager* skin)
{
    resetSearch (true);
    applySkin (skin);

    setActive (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

void ZibChange::applySkin (SkinManager* skin)
{
    auto* section = skin != nullptr ? skin->getSection ("ZibChangeDlg") : nullptr;

    if (section == nullptr)
        return;

    // The attribute's spelling is the skin format's.
    const auto bounds = parseIntRectangle (section->getStringAttribute ("backgroudBounds"));
    setBounds (bounds);
    storeUnscaledBoundsIfEmpty (bounds);
}

void ZibChange::open (const DeviceVersionInfo& version, juce::uint16 presetNumberOffset)
{
    deviceVersion = version;
    presetOffset = presetNumberOffset;
}

void ZibChange::deactivate()
{
    setActive (false);
    resetSearch (false);
    search.productList.clear();
}

void ZibChange::resetSearch (bool reset)
{
    if (reset)
        search.reset();
}

void ZibChange::setActive (bool active)
{
    setEnabled (active);
    setVisible (active);
    setWantsKeyboardFocus (active);
}

void ZibChange::closeDialog()
{
    if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->closeButtonPressed();
    else
        deactivate();
}

bool ZibChange::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    closeDialog();
    return true;
}

void ZibChange::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}
