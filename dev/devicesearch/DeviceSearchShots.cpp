// Renders the device search dialog of the built-in skin to PNG files, for looking at it:
//   kr5_device_search_shots [FOLDER]
// writes device-search-empty.png, device-search-searching.png and device-search-rows.png to the
// folder ("gallery" in the build folder by default). Two simulated KR5s answer the search, so a
// pass takes about two seconds: the pairs that mix their ports stay silent until their probe
// times out. Needs a display (run it under xvfb-run on a headless machine).

#include "BuiltInSkin.h"
#include "devicelink/Ded3DeviceEnumerator.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedPortPairs.h"
#include "skin/SkinManager.h"
#include "widgets/QELProgressBar.h"

#include <iostream>

namespace
{
bool writeShot (juce::Component& component, const juce::File& file)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff26282b));
        component.paintEntireComponent (g, false);
    }

    file.deleteFile();
    juce::FileOutputStream out (file);
    const auto written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
    return written;
}

/** Runs the message loop until the condition holds or ten seconds have passed. */
bool runUntil (const std::function<bool()>& condition)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

    while (! condition() && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

SimulatedKR5::Identity identity (const juce::String& ports, const std::string& name)
{
    SimulatedKR5::Identity result;
    result.inputName = ports + " In";
    result.outputName = ports + " Out";
    result.inputIdentifier = ports + "-in";
    result.outputIdentifier = ports + "-out";
    result.deviceName = name;
    return result;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : juce::File (KR5_SHOTS_DEFAULT_FOLDER);
    folder.createDirectory();

    SkinManager skin;

    if (! loadBuiltInSkin (skin))
        return 1;

    SimulatedKR5 studio (identity ("KR5 Studio", "My KR5")), stage (identity ("KR5 Stage", ""));
    SimulatedPortPairs pairs;
    pairs.addDevice (studio);
    pairs.addDevice (stage);

    bool written = true;

    {
        MidiProcessing midi;
        midi.getPortManager().addPortProvider (pairs);
        midi.scanPorts();

        Ded3DeviceEnumerator dialog (&skin, &midi);
        dialog.setVisible (true);
        written &= writeShot (dialog, folder.getChildFile ("device-search-empty.png"));

        dialog.showAndDisconnect ({}, {});

        // The second pair mixes the devices' ports and stays silent for a second: time for the
        // bar to catch up with its value and for the Scan button to come up again.
        if (runUntil ([&dialog] { return dialog.getProgressBar().getProgress() > 0.3; }))
        {
            const auto settled = juce::Time::getMillisecondCounter() + 400;
            runUntil ([settled] { return juce::Time::getMillisecondCounter() >= settled; });
            written &= writeShot (dialog, folder.getChildFile ("device-search-searching.png"));
        }

        if (runUntil ([&dialog] { return dialog.getThread() == nullptr && dialog.getNumRows() > 0; }))
            written &= writeShot (dialog, folder.getChildFile ("device-search-rows.png"));
        else
            written = false;

        midi.closePorts();
        midi.getPortManager().removePortProvider (pairs);
    }

    return written ? 0 : 1;
}
