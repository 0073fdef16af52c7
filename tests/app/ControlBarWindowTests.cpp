#include "SimulatedWindowTest.h"
#include "commands/Ded3CommandTarget.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitEntries.h"
#include "simulator/SimulatedParameters.h"

namespace
{
/** The control bar of the whole program against the simulated KR5, driven by presses and keys
    through the window's peer. */
struct ControlBarWindowTest : public SimulatedWindowTest
{
    ControlUnitContent& bar() const { return *content->getControlBar(); }
    const ControlUnitWidgets& widgets() const { return bar().getWidgets(); }

    /** Connects and waits until the bar shows the preset with its controls enabled. */
    bool connectAndShowThePreset()
    {
        return settleAfterConnecting()
               && tickUntil ([this] { return bar().areControlsEnabled() && bar().getDisplay().getPresetNumberText().isNotEmpty(); });
    }
};
} // namespace

TEST_F (ControlBarWindowTest, ASceneButtonATypedNameAndTwoTapsReachTheKR5)
{
    ASSERT_TRUE (connectAndShowThePreset());

    // Scene button 3 changes the KR5 to scene 3.
    pressOn (*widgets().btnScene[2]);
    EXPECT_TRUE (tickUntil ([this] { return device->readParameters ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }) == 2
                                        && bar().areControlsEnabled(); }))
        << "the simulated KR5's scene";

    // A click opens the preset name's editor; the typed name goes to the device with Enter.
    pressOn (*widgets().editPresetName);
    ASSERT_TRUE (bar().getTextEntries().isEditingPresetName());

    pressKey (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));

    for (auto character : juce::String ("Stage Lead"))
        pressKey (juce::KeyPress ((int) character, {}, character));

    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (bar().getTextEntries().isEditingPresetName());
    EXPECT_TRUE (tickUntil ([this]
                            {
                                return device->readMemory ([] (const SimulatedMemory& m) { return m.getEditBuffer().getName(); })
                                           .trimEnd()
                                       == "Stage Lead";
                            }));
    EXPECT_TRUE (tickUntil ([this] { return bar().getDisplay().getPresetNameText().trimEnd() == "Stage Lead"; })) << bar().getDisplay().getPresetNameText();

    // Two taps 500 ms apart set 120 beats per minute.
    pressOn (*widgets().btnTap);
    clock.advance (500);
    pressOn (*widgets().btnTap);
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getValue (2, 0, 32); }) == 120.0f; }));
    EXPECT_TRUE (tickUntil ([this] { return bar().getDisplay().getTempoText() == "120 BPM"; }));
}
