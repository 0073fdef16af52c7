#pragma once

#include <juce_core/juce_core.h>

/**
    The help texts of the IR capture dialog, one per topic, and which topic each of its help
    buttons shows.
*/
namespace IrCaptureHelp
{
    /** The topics. */
    enum class Topic
    {
        processing,
        irType,
        delayCompensation,
        deconvolution,
        captureMethod,
        test,
        irName,
        saveToDevice,
        capture,
        micPlusDi,
        micOnly,
        timePlot,
        frequencyPlot,
        saveToComputer
    };

    /** The title of every help box. */
    constexpr const char* title = "IR Capture Help";

    /** The text of a topic. */
    juce::String getText (Topic topic);

    /** The topic of a help button by its skin name; the diagram's help tells of the method shown
        (micOnlyShown: the mic-only picture). False for a name that is no help button. */
    bool findTopic (const juce::String& buttonName, bool micOnlyShown, Topic& topic);

    /** The skin names of the help buttons. */
    const juce::StringArray& getButtonNames();
} // namespace IrCaptureHelp
