#include "exchange/Z3ZibChangeDlg.h"

Z3ZibChangeDlg::Z3ZibChangeDlg (SkinManager* skinToUse, GlobalConfiguration* settingsToUse, ImageDepot* imageDepot)
    : ZibChange (skinToUse, settingsToUse, imageDepot)
{
}

void Z3ZibChangeDlg::sendPreset (const juce::MemoryBlock&, bool)
{
    // Never reached: the controls that hand a preset over stay disabled.
}

void Z3ZibChangeDlg::sendCab (const juce::MemoryBlock&, bool, juce::uint16)
{
    // Never reached: the controls that hand a cab over stay disabled.
}
