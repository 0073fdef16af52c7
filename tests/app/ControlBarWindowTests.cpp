#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitEntries.h"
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

    // The pointer comes back over the lit button.
    auto& peer = *window->getPeer();
    const auto over = peer.globalToLocal (button.localPointToGlobal (button.getLocalBounds().getCentre()).toFloat());
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, over, juce::ModifierKeys(),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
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
        if (auto* cell = list->getCell (i); cell->isNonEmpty())
        {
            PickerItem item;
            cell->getItem (item);
            shown.add (item.nameText.trim());
        }
    }

    EXPECT_EQ (shown.size(), 11) << shown.joinIntoString (", ");

    for (const auto& name : shown)
        EXPECT_TRUE (name.startsWith ("Preset 12")) << name;
}
