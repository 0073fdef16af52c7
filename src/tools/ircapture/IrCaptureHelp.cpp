/*
 * Keeps the help as fixed texts and one table that ties each help button's skin name to a topic.
 * Help is found in two steps: findTopic() turns a button name and the method picture shown into a
 * topic, and getText() turns that topic into its text. getButtonNames() is filled from the same
 * table, so the list of names and the lookup cannot drift apart.
 */
#include "tools/ircapture/IrCaptureHelp.h"

namespace IrCaptureHelp
{
// Picks the text with a switch that names each enumerator and has no default, so a compiler that
// warns about unhandled enumerators will point here when a topic is added without a text.
juce::String getText (Topic topic)
{
    switch (topic)
    {
        case Topic::processing:
            return "IR Processing decides what the KR5 does to the measured response before it becomes a cab.\n\n"
                   "None keeps the response exactly as measured. Auto-Trim removes the silence before the first "
                   "sound and fades out the tail. Minimum Phase moves the energy of the response to its start, "
                   "which keeps the tone and removes the delay of the microphone's distance.";
        case Topic::irType:
            return "IR Type sets the resolution of the capture. A standard capture fits every user cab slot; a "
                   "full-resolution capture keeps the whole length of the response and can only be stored in "
                   "slots made for it.";
        case Topic::delayCompensation:
            return "The sound takes time to travel from the speaker to the microphone. The KR5 measures that "
                   "time and removes it from the start of the response, so that the cab does not add a delay "
                   "to your tone.";
        case Topic::deconvolution:
            return "The KR5 plays a sweep through your speaker and records what comes back. Deconvolution "
                   "divides the recording by the sweep, which leaves only the response of the speaker, the "
                   "cabinet, the microphone and the room.";
        case Topic::captureMethod:
            return "The capture method says what the KR5 records. Mic + DI compares the microphone with the "
                   "signal going into the power amplifier, which removes the amplifier's own colour. Mic Only "
                   "records the microphone alone and compares it with the sweep.";
        case Topic::test:
            return "Test plays a short sweep so that you can set the levels before the capture. Watch the "
                   "input meters of the KR5: the loudest part should come close to the top without clipping.";
        // The limit told here has to agree with maxNameLength in IrCaptureSaveTarget.h, to which
        // nameToSave() cuts a longer name.
        case Topic::irName:
            return "The name is stored with the cab and shown in the cab lists. It can be up to 31 characters "
                   "long; type a name before you run a test or a capture.";
        case Topic::saveToDevice:
            return "Save stores the captured cab in a user cab slot of the KR5. Pick the slot in the list that "
                   "opens; a cab already in that slot is replaced.";
        case Topic::capture:
            return "Capture plays the full sweep and measures the response. Keep the room quiet while it runs. "
                   "When it ends, the time and frequency plots show the result.";
        case Topic::micPlusDi:
            return "Mic + DI: connect the amplifier's speaker output to the cabinet, place the microphone and "
                   "connect it to input 1 of the KR5, and feed the signal going into the power amplifier to "
                   "input 2. The KR5 sends the sweep to the amplifier from output 1.";
        // No button is tied to this topic in the table; findTopic() gives it in place of micPlusDi
        // while the mic-only picture shows.
        case Topic::micOnly:
            return "Mic Only: send the sweep from output 1 of the KR5 through a power amplifier into the "
                   "cabinet, place the microphone and connect it to input 1 of the KR5.";
        case Topic::timePlot:
            return "The time plot shows the response as it rises and dies away. A clean capture starts with a "
                   "sharp peak and decays smoothly to silence.";
        case Topic::frequencyPlot:
            return "The frequency plot shows the level of the response from 20 Hz to 20 kHz. Deep notches or a "
                   "steep fall at the top can mean the microphone is badly placed.";
        case Topic::saveToComputer:
            return "Export writes the captured cab to a .syx file on your computer, and the raw measured "
                   "response to an .ir file of the same name beside it. Both can be imported again later.";
    }

    // Reached only by a value that is none of the enumerators, which gets an empty text.
    return {};
}

namespace
{
struct ButtonTopic
{
    const char* name;
    Topic topic;
};

// One row per help button. IrCaptureWidgets::build() makes a help button of a skin widget whose
// name starts with "btnHelp", so a new row needs that prefix and the exact skin name to be found.
constexpr ButtonTopic buttonTopics[] = {
    { "btnHelpMethod", Topic::captureMethod },   { "btnHelpProcessing", Topic::processing },
    { "btnHelpType", Topic::irType },            { "btnHelpName", Topic::irName },
    { "btnHelpPlotTime", Topic::timePlot },      { "btnHelpPlotFreq", Topic::frequencyPlot },
    { "btnHelpCapture", Topic::capture },        { "btnHelpTest", Topic::test },
    { "btnHelpDelay", Topic::delayCompensation }, { "btnHelpDeconv", Topic::deconvolution },
    { "btnHelpDiagram", Topic::micPlusDi },      { "btnHelpExport", Topic::saveToComputer },
    { "btnHelpSave", Topic::saveToDevice },
};
} // namespace

// Walks the table and compares whole names, case included. On false the topic is left as the
// caller had it, so the result must be checked before the topic is used.
bool findTopic (const juce::String& buttonName, bool micOnlyShown, Topic& topic)
{
    for (const auto& entry : buttonTopics)
    {
        if (buttonName != entry.name)
            continue;

        // Only the diagram's row depends on the picture: with micOnlyShown true, "btnHelpDiagram"
        // gives micOnly, while "btnHelpTest" still gives test.
        topic = entry.topic == Topic::micPlusDi && micOnlyShown ? Topic::micOnly : entry.topic;
        return true;
    }

    return false;
}

const juce::StringArray& getButtonNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing. The names stand in table order.
    static const juce::StringArray names = []
    {
        juce::StringArray out;

        for (const auto& entry : buttonTopics)
            out.add (entry.name);

        return out;
    }();

    return names;
}
} // namespace IrCaptureHelp
