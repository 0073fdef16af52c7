/*
 * Runs the manager window of the program on the simulated KR5 and checks what it shows and what
 * reaches the device. The fixture connects and settles first; each test then opens the window with
 * a shortcut and waits until it is visible before touching cells. Reading and saving presets run
 * as jobs, so a test ticks until the job's worker is gone before it looks at item data, the
 * clipboard, number colours or device memory. Searches are checked against the names the list
 * itself displays.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "device/DeviceWorkers.h"
#include "settings/KR5GlobalConfiguration.h"
#include "manager/ManageSearch.h"
#include "manager/ZibManageDialog.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The running program on the simulated KR5, settled after connecting, with its manager window. */
struct ManagerWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be picked up here before app is used.
        ASSERT_FALSE (HasFatalFailure());
        app->getConfiguration()->set (Setting::promptManagerLoad, false);
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
    }

    ZibManageDialog& manager() const { return *content->getPanels().getManageDialog(); }
    QelScrollableListCtrl& slots() const { return *manager().getSlotList(); }

    // Takes the text from the list's cell, not from the device, and drops the number part, so
    // comparisons do not depend on how presets are numbered.
    juce::String nameAt (int slot) const
    {
        juce::String number, name;
        slots().getCell (slot)->getSlot().getTexts (number, name);
        return name;
    }

    // A missing widget and one that is not a label both give an empty string, so a wrong name
    // fails the caller's comparison instead of crashing.
    juce::String labelText (const char* name) const
    {
        auto* label = dynamic_cast<QELLabelComponent*> (manager().findWidget (name));
        return label != nullptr ? label->getText() : juce::String();
    }

    // The command modifier is Ctrl on Windows and Linux and Cmd on macOS. The text character is 0,
    // as a shortcut types nothing; command ('M', true) gives Ctrl+Shift+M.
    static juce::KeyPress command (int key, bool shift = false)
    {
        auto modifiers = juce::ModifierKeys::commandModifier | (shift ? juce::ModifierKeys::shiftModifier : 0);
        return juce::KeyPress (key, juce::ModifierKeys (modifiers), 0);
    }
};
} // namespace

TEST_F (ManagerWindowTest, CtrlMListsThePresetsAndClosingLetsPollingRunAgain)
{
    int current = -1;
    ASSERT_TRUE (devices->getRecords().getPresetNumber (current));

    pressKey (command ('M'));
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));
    EXPECT_EQ (manager().getWindowTitle(), "Manage Presets");
    ASSERT_EQ (slots().getNumNonEmptyCells(), 512);

    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);

    // Samples both ends of the 512 slots, 0 and 511, and two between. Only the expected name is
    // trimmed, so a cell has to hold its name without padding.
    for (int slot : { 0, 1, 100, 511 })
        EXPECT_EQ (nameAt (slot), names[slot].trim()) << slot;

    EXPECT_EQ (slots().getCellIndex (slots().getSelection().getFirstSelectedCell()), current);
    EXPECT_FALSE (devices->getWorkers().isStatusPollingEnabled());
    EXPECT_FALSE (devices->getWorkers().isGridPollingEnabled());

    // Other names may contain this text too, so the checks ask only that slot 5 is among the
    // matches, and "matching item" fits both singular and plural.
    manager().getSearch().setSearchText (names[5].trim());
    EXPECT_TRUE (labelText ("labelSearchStatus").contains ("matching item"));
    EXPECT_TRUE (manager().getSearch().getSearchMatches().contains (5));

    pressOn (*manager().findWidget ("btnCancel"));
    EXPECT_FALSE (manager().isVisible());
    EXPECT_TRUE (devices->getWorkers().isStatusPollingEnabled());
    EXPECT_TRUE (devices->getWorkers().isGridPollingEnabled());
}

TEST_F (ManagerWindowTest, CtrlShiftMShowsTheUserCabsAndARenamedPresetIsSaved)
{
    pressKey (command ('M', true));
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));
    EXPECT_EQ (manager().getWindowTitle(), "Manage Cabs");
    ASSERT_EQ (slots().getNumNonEmptyCells(), 1024);

    // Back to the presets: rename one through the model, save, answer OK.
    pressOn (*manager().findWidget ("tabPresets"));
    ASSERT_EQ (manager().getTab(), ZibManageDialog::presetsTab);
    auto& pane = manager().getPane (0);
    // The operation is filled in by hand for slot 9 alone. All its fields must be set before
    // preparePendingOperation, which takes them up and starts the job.
    pane.opPending = true;
    pane.opCode = 0;
    pane.opSlots = { 9 };
    pane.opTarget = -1;
    manager().getJobs().preparePendingOperation();
    // The timer callback is called by hand before each look at the worker, so the job's end does
    // not depend on the timer alone.
    ASSERT_TRUE (tickUntil ([this] { manager().getJobs().timerCallback(); return manager().getJobs().getWorker() == nullptr; }, 2000));
    ASSERT_TRUE (pane.items.getItem (9)->data.getSize() > 0) << "the slot's preset was read";

    // The edit lives in three places that must agree: the pane's item, the cell's texts (the
    // number becomes "009 ") and the slot's modified mark.
    pane.items.setName (9, "Saved Name", true);
    slots().getCell (9)->setTexts (juce::String::formatted ("%03d ", 9), "Saved Name");
    manager().getSlotView().showSlotModified (9);

    pressOn (*manager().findWidget ("btnSave"));
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_TRUE (prompts.shown.back().prompt.text.startsWith ("Are you sure you want to save the changes?"));
    ASSERT_TRUE (tickUntil ([this] { manager().getJobs().timerCallback(); return manager().getJobs().getWorker() == nullptr; }, 3000));

    EXPECT_EQ (slots().getCell (9)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::committedNumberColour));
    EXPECT_EQ (pane.items.getFlags (9), 0);

    // The new name is checked twice: in the program's own list of names, and decoded from the
    // preset's words in the simulated device.
    juce::String stored;
    ASSERT_TRUE (devices->getNames().getPresetNameAt (9, stored));
    EXPECT_EQ (stored.trim(), "Saved Name");
    SimulatedPreset onDevice;
    onDevice.words = device->getPreset (9);
    EXPECT_EQ (onDevice.getName().trim(), "Saved Name");

    pressOn (*manager().findWidget ("btnCancel"));
    EXPECT_FALSE (manager().isVisible());
}

TEST_F (ManagerWindowTest, ACopiedPresetPastedOnAnotherSlotIsSavedThere)
{
    pressKey (command ('M'));
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));

    slots().getSelection().setCellSelected (5, true, true, true);
    pressKey (command ('C'));
    // Copying has to read the preset first, so the clipboard is filled only once the job has
    // ended; pasting earlier would find nothing of preset 5.
    ASSERT_TRUE (tickUntil ([this] { manager().getJobs().timerCallback(); return manager().getJobs().getWorker() == nullptr; }, 2000));
    ASSERT_EQ (manager().getPane (0).clipboard.size(), 1u) << "preset 5 was read and copied";

    slots().getSelection().setCellSelected (10, true, true, true);
    pressKey (command ('V'));
    EXPECT_EQ (nameAt (10), nameAt (5));
    EXPECT_EQ (slots().getCell (10)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::modifiedNumberColour));

    pressKey (command ('S'));
    ASSERT_FALSE (prompts.shown.empty());
    EXPECT_TRUE (prompts.shown.back().prompt.text.startsWith ("Are you sure you want to save the changes?"));
    ASSERT_TRUE (tickUntil ([this] { manager().getJobs().timerCallback(); return manager().getJobs().getWorker() == nullptr; }, 3000));

    EXPECT_EQ (slots().getCell (10)->getPainter().getNumberColour(), juce::Colour (ZibManageDialog::committedNumberColour));
    // Compares the whole presets and not just their names, so nothing stored in them may depend on
    // the slot number.
    EXPECT_EQ (device->getPreset (10), device->getPreset (5));
    SimulatedPreset onDevice;
    onDevice.words = device->getPreset (10);
    EXPECT_EQ (onDevice.getName().trim(), nameAt (5));

    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (manager().isVisible());
}

TEST_F (ManagerWindowTest, ATypedSearchShowsInTheFieldAndMarksAndFindsTheMatches)
{
    pressKey (command ('M'));
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));
    // Starts from the far end of the list, so that seeing the first match in view at the end
    // proves the search scrolled to it.
    slots().scrollToCell (slots().getCell (511));
    tick();
    // Taken before the search, as the baseline for both marked and unmarked cells. Slot 1 must not
    // match the typed text.
    const auto plainColour = slots().getCell (1)->getPainter().getTextColour();

    auto& field = dynamic_cast<ZibFxReadout&> (*manager().findWidget ("editSearch"));
    pressOn (field);
    ASSERT_TRUE (field.isEditing());

    for (auto character : juce::String ("Preset 4"))
        pressKey (juce::KeyPress ((int) character, {}, character));

    // The typed text shows in the skin's text colour on the skin's white field.
    auto* editor = field.getEditorLabel().getCurrentTextEditor();
    // A label has a text editor only while it is being edited, so null here means one of the typed
    // keys ended the editing.
    ASSERT_NE (editor, nullptr) << "the field keeps the keys while the user types";
    EXPECT_EQ (editor->getText(), "Preset 4");
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colour (0xFF202020));
    // The snapshot is taken from the manager, so it includes whatever is painted behind or over
    // the field. The sampled pixel lies near the right edge, clear of the short text.
    const auto fieldArea = manager().getLocalArea (&field, field.getLocalBounds());
    const auto drawn = manager().createComponentSnapshot (fieldArea);
    EXPECT_GT (drawn.getPixelAt (drawn.getWidth() - 4, drawn.getHeight() / 2).getBrightness(), 0.9f)
        << "no dark box over the white field";

    pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (field.isEditing());
    EXPECT_EQ (field.getValueText(), "Preset 4");

    juce::Array<int> expected;

    // Builds the expected matches in ascending slot order, which the search must keep too. "Preset
    // 4" also matches a name such as "Preset 42".
    for (int slot = 0; slot < slots().getNumCells(); ++slot)
        if (nameAt (slot).containsIgnoreCase ("Preset 4"))
            expected.add (slot);

    ASSERT_FALSE (expected.isEmpty());
    EXPECT_EQ (manager().getSearch().getSearchMatches(), expected);
    EXPECT_EQ (labelText ("labelSearchStatus"), juce::String (expected.size()) + " matching items");
    EXPECT_TRUE (manager().findWidget ("btnSearchNext")->isVisible());

    // Checking the first and last match shows that marking does not stop partway through the list.
    for (int slot : { expected.getFirst(), expected.getLast() })
        EXPECT_NE (slots().getCell (slot)->getPainter().getTextColour(), plainColour) << slot << " is marked";

    EXPECT_EQ (slots().getCell (1)->getPainter().getTextColour(), plainColour) << "not a match";

    // The list has come back to the first match.
    auto* first = slots().getCell (expected.getFirst());
    const auto shownArea = slots().getViewport().getViewArea();
    EXPECT_TRUE (shownArea.contains (first->getBounds())) << first->getBounds().toString() << " in " << shownArea.toString();
}

TEST_F (ManagerWindowTest, TheTabsThatAreNotCurrentHideWhatLiesBehindThem)
{
    pressKey (command ('M'));
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));
    auto& inactive = *manager().findWidget ("tabCabs");
    // With the presets open the cabs tab is not current; a toggled tab would make the comparison
    // below test the wrong state.
    ASSERT_FALSE (dynamic_cast<juce::Button&> (inactive).getToggleState());

    // The tab's plain face above its label, drawn alone on nothing and as the window shows it
    // over the control bar: where the tab is opaque, the two are the same.
    const auto face = juce::Rectangle<int> (10, 4, inactive.getWidth() / 2, 10);
    // Both snapshots cover the same area at scale 1, so pixel (x, y) is the same spot in each.
    const auto alone = inactive.createComponentSnapshot (face, true, 1.0f);
    const auto shown = window->createComponentSnapshot (window->getLocalArea (&inactive, face), true, 1.0f);
    int differing = 0;

    // Leaves out the top and bottom rows of the 10-pixel strip, so y runs from 1 to 8.
    for (int y = 1; y < face.getHeight() - 1; ++y)
    {
        for (int x = 0; x < face.getWidth(); ++x)
        {
            const auto own = alone.getPixelAt (x, y);
            ASSERT_EQ (own.getAlpha(), 255) << "the tab draws its face at " << x << ", " << y;

            // Brightness runs from 0 to 1, so the tolerance allows 5 of 255 levels (0.0196) and
            // counts 6 (0.0235) as a difference.
            if (std::abs (shown.getPixelAt (x, y).getBrightness() - own.getBrightness()) > 0.02f)
                ++differing;
        }
    }

    EXPECT_EQ (differing, 0) << "what lies behind the tab shows through it";
}

TEST_F (ManagerWindowTest, EmptyUserCabSlotsCarryNoChangedMarkWhenTheCabsOpen)
{
    pressKey (command ('M', true));
    ASSERT_TRUE (tickUntil ([this] { return manager().isVisible(); }, 200));
    ASSERT_EQ (manager().getTab(), ZibManageDialog::cabsTab);
    ASSERT_EQ (slots().getNumNonEmptyCells(), 1024);

    int empty = 0, marked = 0;

    for (int slot = 0; slot < 1024; ++slot)
    {
        // Both spellings count as empty. The comparison is exact, so any other text makes the slot
        // a used one and skips it.
        if (const auto name = nameAt (slot); name != "<EMPTY>" && name != "EMPTY")
            continue;

        ++empty;

        if (slots().getCell (slot)->getSlot().getItem().hasIcon)
            ++marked;
    }

    // Without an empty slot the next check would pass with nothing tested.
    ASSERT_GT (empty, 0) << "the simulated KR5 has empty user cab slots";
    EXPECT_EQ (marked, 0) << "of " << empty << " empty slots";
}
