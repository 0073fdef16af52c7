#pragma once

// What the main window's shot programs share: starting the program on the simulated KR5, running
// the message loop until it shows what is to be drawn, and writing a component's picture at one
// and two times its size.

#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>

namespace ShotWriting
{
/** The folder the pictures go to: the first argument, taken from the working folder, else the
    build's gallery folder; created. */
inline juce::File outputFolder (int argc, char* argv[])
{
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (KR5_SHOTS_DEFAULT_FOLDER));
    folder.createDirectory();
    return folder;
}

/** The program connected to the simulated KR5 and started from the resources, as a user starts
    it; nullptr when start-up fails. The archive must outlive the program. */
inline std::unique_ptr<ZibEditApplication> startOnSimulator (ResourceArchive& archive)
{
    auto app = std::make_unique<ZibEditApplication>();
    app->connectSimulatedDevice();
    return app->startUp (archive) ? std::move (app) : nullptr;
}

/** Runs the message loop until the condition holds; false when it does not within the time. */
inline bool runUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUp)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

/** Writes NAME.png at the window's scale and NAME-2x.png at twice that. */
inline bool writeSnapshots (juce::Component& component, const juce::File& folder, const juce::String& name)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
        const auto file = folder.getChildFile (name + (scale > 1.0f ? "-2x.png" : ".png"));
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        std::cout << "wrote " << file.getFullPathName() << "\n";
    }

    return true;
}
} // namespace ShotWriting
