#include "manager/PresetCabBundleImport.h"

PresetCabBundleImport::PresetCabBundleImport()
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    setVisible (false);

    addAndMakeVisible (selectionLabel);
    addAndMakeVisible (actionButton);
    actionButton.setEnabled (false);
}
