#include "CabNameLabel.h"

#include "device/Ded3DeviceManager.h"

std::unique_ptr<CabNameLabel> CabNameLabel::create (const LabelStyle& style)
{
    if (! style.valid)
        return nullptr;

    auto label = std::make_unique<CabNameLabel>();
    QELLabelComponent::applyProps (*label, style);
    label->clickNotify = true;
    return label;
}

void CabNameLabel::setBank (int newBank)
{
    bank = newBank;
    updateCabName();
}

void CabNameLabel::setSlot (int newSlot)
{
    slot = newSlot;
    updateCabName();
}

void CabNameLabel::updateCabName()
{
    juce::String name;
    int kind = 255;

    if (deviceManager == nullptr || ! deviceManager->getCabName (bank, slot, name, kind))
        return;

    setText (name.trim(), juce::dontSendNotification);
    setNormalTextColour (juce::Colour (colourByKind ? (kind == 0 ? standardColour : highResolutionColour) : plainColour));
    setTooltip (kind == 1 ? "Finedex (tm)" : (kind == 2 ? "Plenex (tm)" : ""));
}

void CabNameLabel::mouseDown (const juce::MouseEvent& event)
{
    QELLabelComponent::mouseDown (event);

    if (clickNotify && ! event.mods.isPopupMenu())
        sendParamChange (ParamChangeKind::click, false, 0);
}
