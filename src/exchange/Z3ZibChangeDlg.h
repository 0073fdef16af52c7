#pragma once

#include "exchange/ZibChange.h"

/**
    The exchange dialog of the KR5's exchange window: the dialog that hands downloads to the
    device.

    The hand-off to the device is not built yet: hasDeviceHandOff() answers false, so the dialog
    keeps AUDITION, SAVE TO DEVICE, the Auto box and the double-click audition disabled, and the
    two hand-off operations do nothing.
*/
class Z3ZibChangeDlg : public ZibChange
{
public:
    Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot);

    void sendPreset (const juce::MemoryBlock& data, bool audition) override;
    void sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Z3ZibChangeDlg)
};
