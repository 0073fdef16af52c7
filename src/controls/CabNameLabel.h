#pragma once

#include "widgets/QELLabelComponent.h"

class Ded3DeviceManager;

/**
    The name of one user cab slot of the device, coloured by the cab's resolution: green for a
    standard cab, violet for the others (white when the colouring is off), with the resolution's
    name as tooltip.
*/
class CabNameLabel : public QELLabelComponent
{
public:
    /** The name colours: standard resolution, higher resolutions, no colouring. */
    static constexpr juce::uint32 standardColour = 0xff008000, highResolutionColour = 0xff9361e6,
                                  plainColour = 0xffffffff;

    CabNameLabel() = default;

    /** A label of the style, or none when the style was never read. It reports clicks. */
    static std::unique_ptr<CabNameLabel> create (const LabelStyle& style);

    /** Where the names come from; none leaves the label as it is. */
    void setDeviceManager (Ded3DeviceManager* manager) noexcept { deviceManager = manager; }

    void setColourByKind (bool shouldColour) noexcept { colourByKind = shouldColour; }
    bool isColourByKind() const noexcept { return colourByKind; }

    void setBank (int newBank);
    void setSlot (int newSlot);
    int getBank() const noexcept { return bank; }
    int getSlot() const noexcept { return slot; }

    /** Shows the device manager's name of the bank's slot, coloured by its kind. */
    void updateCabName();

    void mouseDown (const juce::MouseEvent& event) override;

private:
    Ded3DeviceManager* deviceManager = nullptr;
    bool colourByKind = true;
    int bank = -1, slot = -1;
    bool clickNotify = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabNameLabel)
};
