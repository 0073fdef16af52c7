#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "device/DeviceWorkers.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitEntries.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "tools/PickerWindow.h"
#include "widgets/ZibFxReadout.h"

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

    /** True while the bar shows the scene 0-7 as its text and its lit button. */
    bool showsScene (int scene) const
    {
        return bar().getDisplay().getSceneText() == juce::String::formatted ("S%02d", scene + 1)
               && widgets().btnScene[(size_t) scene]->getToggleState();
    }

    /** The number the bar shows for the preset. */
    int shownPresetNumber() const { return bar().getDisplay().getPresetNumberText().getIntValue(); }

    int deviceScene() const { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentScene(); }); }
    int devicePreset() const { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }); }

    /** Ticks until the bar's command has ended and its controls are enabled again. */
    bool commandEnds()
    {
        return tickUntil ([this] { return bar().areControlsEnabled() && devices->getRunningOperations().isEmpty(); });
    }
};

/** Ticks the bar may take to show a change from when the KR5 made it: its answer leaves with the
    next move of the clock, and the tick that hands it on shows it. */
constexpr int ticksToShowAnAnswer = 2;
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

TEST_F (ControlBarWindowTest, EachToolButtonIsLitExactlyWhileItsPanelShows)
{
    ASSERT_TRUE (connectAndShowThePreset());
    auto& w = widgets();
    const auto lit = [] (const std::unique_ptr<QELPaintedButton>& button) { return button->getToggleState(); };
    const auto refresh = [this] { tickUntil ([] { return false; }, 3); };

    pressOn (*w.btnBlockInfo);
    refresh();
    ASSERT_TRUE (lit (w.btnBlockInfo)) << "the grid shows block information";

    pressOn (*w.btnPerform);
    refresh();
    ASSERT_TRUE (lit (w.btnPerform));

    // The foot-controller editor covers the performance controls and the grid.
    pressOn (*w.btnFootControl);
    refresh();
    EXPECT_TRUE (lit (w.btnFootControl));
    EXPECT_FALSE (lit (w.btnPerform));
    EXPECT_FALSE (lit (w.btnBlockInfo)) << "the grid is covered";

    pressOn (*w.btnFootControl);
    refresh();
    EXPECT_FALSE (lit (w.btnFootControl));
}

TEST_F (ControlBarWindowTest, ALitSceneButtonUnderThePointerKeepsItsLitFill)
{
    ASSERT_TRUE (connectAndShowThePreset());
    auto& button = *widgets().btnScene[1];
    pressOn (button);
    ASSERT_TRUE (tickUntil ([&button] { return button.getToggleState(); }));

    // The pointer comes back over the lit button. The button is drawn before any message is
    // handled: the framework's own check of the display's pointer, a timer, would move the mouse
    // back to where the display's pointer really is.
    auto& peer = *window->getPeer();
    const auto over = peer.globalToLocal (button.localPointToGlobal (button.getLocalBounds().getCentre()).toFloat());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, over, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
    ASSERT_TRUE (button.isOver());

    const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
    const auto inside = image.getPixelAt (3, image.getHeight() / 2);
    EXPECT_TRUE (WidgetTesting::isNear (inside, juce::Colour (0xffe0a030))) << inside.toDisplayString (true) << ": the lit fill";
}

TEST_F (ControlBarWindowTest, ThePresetPickersSearchFieldKeepsTheFocusWhileTheListFilters)
{
    ASSERT_TRUE (connectAndShowThePreset());
    auto& picker = *content->getPanels().getPickerWindow();
    pressOn (*widgets().btnPresetPicker);
    ASSERT_TRUE (tickUntil ([&] { return picker.isVisible() && picker.getItemCopies().size() == 512 && isIdle(); }, 5000));

    auto& search = *picker.getSearchField();
    pressOn (search);
    ASSERT_TRUE (search.isEditing());

    // Typed as the user types: the window goes on ticking between the keys.
    for (auto character : juce::String ("Preset 12"))
    {
        pressKey (juce::KeyPress ((int) character, {}, character));
        tick();
        ASSERT_TRUE (search.isEditing()) << "after '" << juce::String::charToString (character) << "'";
    }

    EXPECT_EQ (search.getEditingText(), "Preset 12");
    EXPECT_EQ (picker.getSearchText(), "Preset 12");

    // The list holds the matches only: Preset 12 and Preset 120 to 129.
    juce::StringArray shown;
    auto* list = picker.getList();

    for (int i = 0; i < list->getNumCells(); ++i)
    {
        if (auto* cell = list->getCell (i); cell->getSlot().isNonEmpty())
        {
            shown.add (cell->getSlot().getItem().nameText.trim());
        }
    }

    EXPECT_EQ (shown.size(), 11) << shown.joinIntoString (", ");

    for (const auto& name : shown)
        EXPECT_TRUE (name.startsWith ("Preset 12")) << name;
}

TEST_F (ControlBarWindowTest, AClickedSceneAndPresetShowWithTheKR5sAnswerBeforeAnyStatusPoll)
{
    ASSERT_TRUE (connectAndShowThePreset());
    ASSERT_TRUE (waitUntilIdle());

    // With the status poll held, only the answers to the bar's own commands can show a change.
    devices->getWorkers().setStatusPollingEnabled (false);

    // The request waits behind those the program sent before it, one answer per tick.
    pressOn (*widgets().btnScene[5]);
    ASSERT_TRUE (tickUntil ([this] { return deviceScene() == 5; }));
    EXPECT_TRUE (tickUntil ([this] { return showsScene (5); }, ticksToShowAnAnswer)) << bar().getDisplay().getSceneText();
    ASSERT_TRUE (commandEnds());

    // The next preset shows with its name as the KR5's preset names have it.
    const auto nextPreset = devicePreset() + 1;
    const auto nextShown = shownPresetNumber() + 1;
    const auto nextName = device->readMemory ([nextPreset] (const SimulatedMemory& m) { return m.getPreset (nextPreset).getName(); });
    pressOn (*widgets().btnPresetUp);
    ASSERT_TRUE (tickUntil ([&] { return devicePreset() == nextPreset; }));
    EXPECT_TRUE (tickUntil ([&] { return shownPresetNumber() == nextShown; }, ticksToShowAnAnswer)) << bar().getDisplay().getPresetNumberText();
    EXPECT_EQ (bar().getDisplay().getPresetNameText().trimEnd(), nextName.trimEnd());
    ASSERT_TRUE (commandEnds());

    // Polled again, the status the KR5 reports holds the same.
    devices->getWorkers().setStatusPollingEnabled (true);
    const auto polledScene = deviceScene();
    clock.advance (1000);

    for (int i = 0; i < 40; ++i)
    {
        tick();
        ASSERT_TRUE (showsScene (polledScene) && shownPresetNumber() == nextShown)
            << "tick " << i << ": " << bar().getDisplay().getSceneText() << " " << bar().getDisplay().getPresetNumberText();
    }

    EXPECT_EQ (bar().getDisplay().getPresetNameText().trimEnd(), nextName.trimEnd());
}

TEST_F (ControlBarWindowTest, ASceneOrPresetTheKR5RefusesNeverShows)
{
    ASSERT_TRUE (connectAndShowThePreset());
    ASSERT_TRUE (waitUntilIdle());
    const auto scene = deviceScene();
    const auto preset = devicePreset();
    const auto shownPreset = shownPresetNumber();
    ASSERT_TRUE (showsScene (scene));

    struct Case
    {
        const char* name;
        int kind;
        juce::uint32 value;
        juce::Component* button;
    };

    const auto otherScene = (scene + 3) % 8;

    for (const auto& c : { Case { "scene", paramKindChangeScene, (juce::uint32) otherScene, widgets().btnScene[(size_t) otherScene].get() },
                           Case { "preset", paramKindChangePreset, (juce::uint32) preset + 1, widgets().btnPresetUp.get() } })
    {
        SCOPED_TRACE (c.name);
        device->changeParameters ([&c] (SimulatedParameters& p) { p.refuseRequest (c.kind, c.value); });
        pressOn (*c.button);
        ASSERT_TRUE (tickUntil ([&]
                                {
                                    EXPECT_TRUE (showsScene (scene) && shownPresetNumber() == shownPreset)
                                        << bar().getDisplay().getSceneText() << " " << bar().getDisplay().getPresetNumberText();
                                    return ! devices->isOperationActive() && devices->getRunningOperations().isEmpty();
                                }));
        EXPECT_TRUE (showsScene (scene) && shownPresetNumber() == shownPreset);
        EXPECT_EQ (deviceScene(), scene);
        EXPECT_EQ (devicePreset(), preset);
        device->changeParameters ([] (SimulatedParameters& p) { p.clearFaults(); });
    }
}
