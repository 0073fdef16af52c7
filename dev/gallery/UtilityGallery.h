#pragma once

#include "GalleryEntries.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedKR5.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"

class VandrelBotLookAndFeel;

/** The firmware utility's window and its parts, drawn with the utility's own skin and look: the
    window in send and receive mode (connected to a simulated KR5 and not), the release notes,
    the device menu, the title bar, a popup menu, the menu bar and the hide-legacy check box. */
std::vector<GalleryEntry> makeUtilityEntries();

/** The utility's own skin and look, read once from its built-in archive, as the launcher reads them. */
SkinManager& getUtilityGallerySkin();
VandrelBotLookAndFeel& getUtilityGalleryLook();

/** The utility window over a simulated KR5 of firmware 5.01 and the program's MIDI engine, in the
    utility's skin and look, as the launcher shows it; an entry drives it into the state it draws. */
class SimulatedUtilityWindow : public juce::Component
{
public:
    SimulatedUtilityWindow();
    ~SimulatedUtilityWindow() override;

protected:
    /** Ticks the window once more and takes its size, to be drawn. */
    void showWindow();

    juce::TemporaryFile settingsFolder;
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5Device driver;
    std::unique_ptr<VandrelBotDialog> dialog;
};
