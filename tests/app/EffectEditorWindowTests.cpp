/*
 * Tests the block editor below the grid inside the whole window: the preset overview, a block's
 * header, its channel and global-block link, its pages, the cab picker and the loss of the device.
 * Most steps follow one loop: a click or key goes in, the simulated device's parameters change,
 * and a later poll or status read brings the new value back to the editor's widgets.
 * EditorWindowTest starts connected with no block selected. EditorPageWindowTest also reads the
 * parameter definitions first, since the pages on offer depend on them. Tests wait for each stage
 * with tickUntil, and many end by checking that no prompt was shown.
 */
#include "SimulatedWindowTest.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/CabNameLabel.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3BlockComponent.h"
#include "controls/Z3MeterCtrl.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorDispatch.h"
#include "editor/EffectEditorPages.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "effects/EffectPage.h"
#include "platform/MillisecondClock.h"
#include "protocol/ParamMessage.h"
#include "simulator/SimulatedKR5.h"
#include "simulator/SimulatedParameters.h"
#include "skin/BlockImages.h"
#include "skin/KR5ImageDepot.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "tools/PickerWindow.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
using WidgetTesting::click;
using WidgetTesting::mouseEventAt;
using WidgetTesting::mouseEventIn;

// Row and column count from zero and are passed to the grid's getBlock in that order; this is
// where the starting preset has Amp 1.
constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

/** The whole window against the simulated KR5, on a clock the test moves, connected and
    initialised, with the block editor below the grid. */
struct EditorWindowTest : public SimulatedWindowTest
{
    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleReadyToEdit());
    }

    /** Clicks Amp 1 on the grid and waits until the editor shows its header. */
    void clickAmp1()
    {
        ASSERT_TRUE (clickGridBlock (chainRow, ampColumn, amp1));
    }

    // True only when the preset's name and number and every scene's name and number are visible.
    // The instructions label is left out.
    bool overviewShown() const
    {
        auto shown = editor->getWidgets().labelPresetName->isVisible() && editor->getWidgets().labelPresetNumber->isVisible();

        for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
            shown = shown && editor->getWidgets().labelSceneName[(size_t) i]->isVisible() && editor->getWidgets().labelSceneNumber[(size_t) i]->isVisible();

        return shown;
    }

    // The check for a hidden overview. Negating overviewShown() would not do, as that is already
    // false when a single label is hidden; here one visible label is enough to give true, the
    // instructions included.
    bool anyOverviewLabelShown() const
    {
        auto shown = editor->getWidgets().labelPresetName->isVisible() || editor->getWidgets().labelPresetNumber->isVisible()
                     || editor->getWidgets().labelInstructions->isVisible();

        for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
            shown = shown || editor->getWidgets().labelSceneName[(size_t) i]->isVisible() || editor->getWidgets().labelSceneNumber[(size_t) i]->isVisible();

        return shown;
    }
};
} // namespace

TEST_F (EditorWindowTest, TheOverviewShowsThePresetAndADoubleClickRenamesAScene)
{
    // Block 0 means that none is selected, the state in which the overview shows.
    ASSERT_EQ (editor->getCurrentBlock(), 0);
    EXPECT_TRUE (overviewShown());
    EXPECT_FALSE (editor->getWidgets().blockName->isVisible());

    // Scenes count from zero, so index 2 is the third. The device's text is trimmed before it is
    // compared with the label.
    const auto sceneThree = readDevice ([] (const SimulatedParameters& p) { return p.getSceneName (2); }).trim();
    ASSERT_TRUE (sceneThree.isNotEmpty());
    ASSERT_TRUE (tickUntil ([&] { return editor->getWidgets().labelSceneName[2]->getText() == sceneThree; }));
    EXPECT_TRUE (editor->getWidgets().labelPresetNumber->getText().startsWith ("Preset "));

    // A single click does not edit; a double click does, and Return sends the new name.
    auto& label = *editor->getWidgets().labelSceneName[2].get();
    auto& mouseTarget = static_cast<juce::Component&> (label); // the framework's way in
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // The last argument is the click count: 1 here must leave the label alone, 2 below opens its
    // text editor.
    mouseTarget.mouseUp (mouseEventAt (label, label.getLocalBounds().getCentre().toFloat(), left, 1));
    EXPECT_EQ (label.getCurrentTextEditor(), nullptr);

    mouseTarget.mouseDoubleClick (mouseEventAt (label, label.getLocalBounds().getCentre().toFloat(), left, 2));
    // The text editor exists only while the label is being edited. Return ends the edit, so the
    // wait below asks the label again instead of using this pointer.
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText ("Bridge");
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (tickUntil ([&label] { return label.getCurrentTextEditor() == nullptr; }));

    // The rename is followed in three stages: the name reaches the device, the running operations
    // end, and a status read puts the name in the label.
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getSceneName (2); }).trim() == "Bridge"; }));
    ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));
    EXPECT_TRUE (tickUntil ([&label] { return label.getText() == "Bridge"; })) << "the next status read shows it";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorWindowTest, ClickingAmp1ShowsItsHeaderAndTellsTheDevice)
{
    // Empties the log so that the single block-shown request counted below can only come from this
    // click.
    device->clearRequestLog();
    clickAmp1();

    juce::String ampName;
    ASSERT_TRUE (getEffectName (amp1, ampName));
    EXPECT_EQ (editor->getWidgets().blockName->getText(), ampName);
    EXPECT_TRUE (editor->getWidgets().blockName->isVisible());
    EXPECT_TRUE (editor->getWidgets().blockIcon->isVisible());
    EXPECT_TRUE (editor->getWidgets().labelChannel->isVisible());
    EXPECT_TRUE (editor->getWidgets().dropdownType->isVisible());
    EXPECT_EQ (editor->getWidgets().dropdownType->getEffectId(), amp1);
    // Header and overview take turns: once a block is selected, not one overview label may remain.
    EXPECT_FALSE (anyOverviewLabelShown());

    ASSERT_TRUE (tickUntil ([this] { return ! requestsOfKind (paramKindBlockShown).empty(); }));
    const auto shown = requestsOfKind (paramKindBlockShown);
    EXPECT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].a, amp1);

    // The poll shows the four channels, A current, and the global-block link.
    ASSERT_TRUE (tickUntil ([this] { return editor->getWidgets().btnChannel[3]->isVisible(); }));

    // There are more button slots than this block has channels: indices 0 to 3, A to D, show and
    // the rest stay hidden.
    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
        EXPECT_EQ (editor->getWidgets().btnChannel[(size_t) i]->isVisible(), i < 4) << i;

    EXPECT_TRUE (editor->getWidgets().btnChannel[0]->getToggleState());
    ASSERT_TRUE (tickUntil ([this] { return editor->getWidgets().dropdownGlobalBlock->isVisible(); }));
    EXPECT_EQ (editor->getWidgets().dropdownGlobalBlock->getValueLabel()->getText(), "Linked to: G5");
}

TEST_F (EditorWindowTest, ChannelButtonBSetsTheDevicesChannel)
{
    clickAmp1();
    ASSERT_TRUE (tickUntil ([this] { return editor->getWidgets().btnChannel[1]->isVisible(); }));
    // The starting value is pinned to channel A (0), so that reading 1 later can only be the
    // button's doing.
    ASSERT_EQ (readDevice ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); }), 0);

    click (*editor->getWidgets().btnChannel[1].get());

    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); }) == 1; }));
    EXPECT_TRUE (tickUntil ([this] { return editor->getCurrentChannel() == 1; })) << "the poll reads it back";
    EXPECT_TRUE (editor->getWidgets().btnChannel[1]->getToggleState());
    EXPECT_FALSE (editor->getWidgets().btnChannel[0]->getToggleState());
    // The second argument is a scene index. Scene index 3 keeps channel A, which shows that the
    // button did not write to every scene.
    EXPECT_EQ (readDevice ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1, 3); }), 0)
        << "only the current scene";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorWindowTest, TheLinkMenuUnlinksAndLinksToGlobalBlock5)
{
    clickAmp1();
    auto* link = editor->getWidgets().dropdownGlobalBlock.get();
    // The preset starts out linked to global block 5. The number arrives with a poll, and the
    // unlink item below needs it.
    ASSERT_TRUE (tickUntil ([link] { return link->isVisible() && link->getGlobalNumber() == 5; }));

    ScriptedMenuRunner menus;
    // Opens the link menu with the answer already in place: the press is aimed at the value label
    // but handed to the control itself, which opens the menu from it.
    const auto choose = [&] (int item)
    {
        menus.answer = item;
        auto& value = *link->getValueLabel();
        link->mouseDown (mouseEventIn (value, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    };

    // A menu item holds a number above bit 16 and the action below it. Unlink carries 5, the
    // global block linked at the moment.
    choose ((5 << 16) | GlobalBlockCtrl::unlink);
    ASSERT_EQ (menus.calls(), 1);
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getGlobalNumber (amp1); }) == 0; }));
    EXPECT_TRUE (tickUntil ([link] { return link->getValueLabel()->getText() == "(Unlinked)"; }));

    // Drops the unlink's requests from the log, so that exactly one block command is expected
    // afterwards.
    device->clearRequestLog();
    // For a link the upper part counts from zero: 4 << 16 is 262144 and stands for global block 5,
    // the number the device reports next and the value found in the request.
    choose ((4 << 16) | GlobalBlockCtrl::link);
    EXPECT_TRUE (tickUntil ([this] { return readDevice ([] (const SimulatedParameters& p) { return p.getGlobalNumber (amp1); }) == 5; }));
    EXPECT_TRUE (tickUntil ([link] { return link->getValueLabel()->getText() == "Linked to: G5"; }));

    const auto commands = requestsOfKind (paramKindBlockCommand);
    ASSERT_EQ (commands.size(), 1u);
    // In the request, a is the block, value the global block's number counted from one, and b is 0
    // for a link alone.
    EXPECT_EQ (commands[0].a, amp1);
    EXPECT_EQ (commands[0].value, 5u);
    EXPECT_EQ (commands[0].b, 0) << "link only";
}

TEST_F (EditorWindowTest, UnpluggingHidesTheHeaderAndTheOverviewAndClearsTheControls)
{
    clickAmp1();
    // The header has to be fully shown first, or finding it hidden after the unplug would prove
    // nothing.
    ASSERT_TRUE (tickUntil ([this] { return editor->getWidgets().btnChannel[0]->isVisible() && editor->getWidgets().dropdownGlobalBlock->isVisible(); }));
    // Adds a control by hand so that there is a known one to watch. release() gives it up to the
    // page controls, which own it from then on and delete it.
    auto* meter = editor->getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
    // A SafePointer turns null when its component is deleted, so it can still be asked after the
    // page has been cleared.
    const juce::Component::SafePointer<juce::Component> control (KR5ControlManager::asComponent (meter));
    ASSERT_NE (control.getComponent(), nullptr);

    device->unplug();
    // Only the loss of the connection is waited for. The checks below follow without another tick,
    // so the editor has to be cleared by the time the link counts as lost.
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));

    EXPECT_FALSE (editor->isConnected());
    EXPECT_EQ (editor->getCurrentBlock(), 0);
    EXPECT_FALSE (editor->areControlsEnabled());
    EXPECT_TRUE (editor->getPageControls().isEmpty());
    EXPECT_EQ (control.getComponent(), nullptr) << "the page's controls are deleted";

    // The widgets have different types; the casts give the list one element type, as a braced list
    // needs.
    for (auto* widget : { static_cast<juce::Component*> (editor->getWidgets().blockName.get()),
                          static_cast<juce::Component*> (editor->getWidgets().blockIcon.get()),
                          static_cast<juce::Component*> (editor->getWidgets().labelChannel.get()),
                          static_cast<juce::Component*> (editor->getWidgets().labelBlockArrow.get()),
                          static_cast<juce::Component*> (editor->getWidgets().dropdownType.get()),
                          static_cast<juce::Component*> (editor->getWidgets().dropdownGlobalBlock.get()) })
        EXPECT_FALSE (widget->isVisible()) << widget->getName();

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
        EXPECT_FALSE (editor->getWidgets().btnChannel[(size_t) i]->isVisible()) << i;

    // Block 0 alone would bring the overview back. Without a device it stays hidden as well, and
    // the old preset's name must be gone from its label.
    EXPECT_FALSE (anyOverviewLabelShown()) << "no overview without a device";
    EXPECT_TRUE (editor->getWidgets().labelPresetName->getText().isEmpty());
}

//==============================================================================
namespace
{
// A block type as getEffectType returns it, not a block id such as amp1: several blocks can share
// one type.
constexpr int cabinetType = 11;
constexpr juce::uint16 ampTypeParam = 10;
// A value of ampTypeParam that gives the amp more than one page, which the page tests need.
constexpr int tweedLowType = 4;

/** The block editor's pages under real mouse clicks and the page keys. */
struct EditorPageWindowTest : public EditorWindowTest
{
    /** The pages a block offers depend on its definitions: they are read first, as after new
        firmware. */
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        ASSERT_FALSE (HasFatalFailure());
        // Reading every definition takes many exchanges; with no reply delay they finish well
        // inside the 20000 limit below.
        device->setReplyLatencyMs (0);
        ASSERT_TRUE (devices->getNames().startQueryAllParamDefinitions());
        ASSERT_TRUE (tickUntil ([this] { return ! devices->getOperations().queryAllParamDefinitions.isRunning(); }, 20000));
        // The definitions query ending does not mean that all is quiet: other operations may still
        // run and are waited out before a test clicks anything.
        ASSERT_TRUE (tickUntil ([this] { return devices->getRunningOperations().isEmpty(); }));
    }

    /** Selects the block of the grid cell with a real click and waits for its page buttons. */
    void pressCell (int row, int column)
    {
        // The id is taken before the press, so that the wait below compares with the block that
        // was clicked.
        auto* cell = content->getGridPanel()->getBlock (row, column);
        const auto blockId = cell->getBlockId();
        pressOn (*cell);
        ASSERT_TRUE (tickUntil ([this, blockId] { return editor->getCurrentBlock() == blockId; }));
        // The page buttons are filled after the block has become current, so this is a wait of its
        // own.
        ASSERT_TRUE (tickUntil ([this] { return ! filledSlots().isEmpty(); }));

        // The Cab's name refresh disables the panel while it runs.
        ASSERT_TRUE (tickUntil ([this] { return editor->areControlsEnabled() && devices->getRunningOperations().isEmpty(); }));
    }

    /** Selects Amp 1 with a real click and gives it a type whose layout has an EQ page (the
        simulated KR5's first type, "Studio Clean", has the Preamp page only). */
    void pressAmp1WithAnEqPage()
    {
        pressCell (chainRow, ampColumn);
        ASSERT_EQ (editor->getCurrentBlock(), amp1);
        // Writes the type as any other parameter of the block: block, parameter, kind, value. The
        // pages are rebuilt for the new type later, hence the wait for more than one filled slot.
        editor->setParameter ({ amp1, ampTypeParam, paramKindSetValue, (float) tweedLowType }, false, nullptr);
        ASSERT_TRUE (tickUntil ([this] { return filledSlots().size() > 1; })) << "the type's pages";
    }

    /** The cell of the first block of the type on the grid; false when there is none. */
    bool findCellOfType (int blockType, int& row, int& column) const
    {
        // Searches column by column, top to bottom, so the leftmost match wins. Cells with id 0
        // are empty and skipped. The position comes back through row and column, which are already
        // past the grid's end when the result is false and must not be used then.
        auto* grid = content->getGridPanel();

        for (column = 0; column < GridUnitContent::numColumns; ++column)
            for (row = 0; row < GridUnitContent::numRows; ++row)
                if (auto id = grid->getBlock (row, column)->getBlockId(); id != 0 && getEffectType (id) == blockType)
                    return true;

        return false;
    }

    /** The slots whose page button shows. */
    juce::Array<int> filledSlots() const
    {
        // The slots come in ascending order. Callers step through this list rather than counting
        // slot numbers, so a gap between filled slots does no harm.
        juce::Array<int> slots;

        for (int i = 0; i < EffectEditorPages::numPageButtons; ++i)
            if (auto* button = editor->getPages().getPageButton (i); button != nullptr && button->isVisible())
                slots.add (i);

        return slots;
    }

    /** Whether the page of the slot is the one built, its button selected and its controls shown. */
    bool showsSlot (int slot) const
    {
        // Checks that the built page, the selected button and the page remembered for the block's
        // type all agree on the slot, and that the page has controls. The test for a null current
        // page matters: an empty slot's null page would otherwise equal it and pass.
        auto& pages = editor->getPages();
        auto* button = pages.getPageButton (slot);

        return button != nullptr && pages.getCurrentPage() != nullptr && pages.getCurrentPage() == pages.getPageOfSlot (slot)
               && button->isSelected() && pages.getRememberedPage (editor->getCurrentBlockType()) == slot
               && ! editor->getPageControls().isEmpty();
    }

    /** Clicks every filled page button, each click showing its page. */
    void pressEveryPageButton()
    {
        // Needs at least two filled slots, since the second is clicked again at the end; the
        // callers wait for more than one.
        const auto slots = filledSlots();
        ASSERT_TRUE (showsSlot (slots.getFirst())) << "the first page shows at first";

        // Last to first, then the second again: every click changes the page.
        juce::Array<int> order;

        // Starting from the last page makes the very first click a change, as the first page is
        // already showing. Slots 0, 1, 2 are pressed as 2, 1, 0, 1.
        for (int i = slots.size() - 1; i >= 0; --i)
            order.add (slots[i]);

        order.add (slots[1]);

        for (auto slot : order)
        {
            auto* button = editor->getPages().getPageButton (slot);
            pressOn (*button);

            EXPECT_TRUE (showsSlot (slot)) << button->getText().toStdString();
            // The title is looked up from the page now built, so a button that opens its
            // neighbour's page is caught even where the slot looks right.
            EXPECT_EQ (editor->getPageTitle (editor->getPages().getCurrentPage()), button->getText());
        }
    }
};
} // namespace

TEST_F (EditorPageWindowTest, RealClicksOnThePageButtonsOfAmp1AndTheCabShowThosePages)
{
    pressAmp1WithAnEqPage();
    EXPECT_EQ (editor->getPages().getPageButton (1)->getText(), "EQ");
    pressEveryPageButton();

    int row = 0, column = 0;
    ASSERT_TRUE (findCellOfType (cabinetType, row, column));
    pressCell (row, column);
    // pressCell is content with one filled slot. The name check and the clicks below need the
    // second.
    ASSERT_TRUE (tickUntil ([this] { return filledSlots().size() > 1; }));
    EXPECT_EQ (editor->getPages().getPageButton (1)->getText(), "Dynamic");
    pressEveryPageButton();
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorPageWindowTest, PageDownAndPageUpStepThroughTheFilledPagesAndWrap)
{
    pressAmp1WithAnEqPage();
    const auto slots = filledSlots();
    ASSERT_TRUE (showsSlot (slots.getFirst()));

    // One press for each page, so the last one wraps: with two pages, step 1 shows slots[1] and
    // step 2 is 2 % 2 = 0, the first again.
    for (int step = 1; step <= slots.size(); ++step)
    {
        pressKey (juce::KeyPress (juce::KeyPress::pageDownKey));
        EXPECT_TRUE (showsSlot (slots[step % slots.size()])) << "PgDn " << step;
    }

    // Begins on the first page, where the loop above ended, so the first press wraps backwards.
    // With three pages the indices run (3 - 1) % 3 = 2, then 1, then 0.
    for (int step = 1; step <= slots.size(); ++step)
    {
        pressKey (juce::KeyPress (juce::KeyPress::pageUpKey));
        EXPECT_TRUE (showsSlot (slots[(slots.size() - step) % slots.size()])) << "PgUp " << step;
    }

    EXPECT_TRUE (prompts.shown.empty()) << "no longer coming soon: " << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorWindowTest, TheHeadersBypassStateFollowsSpace)
{
    auto* cell = content->getGridPanel()->getBlock (chainRow, ampColumn);
    ASSERT_TRUE (tickUntil ([cell] { return cell->getBlockId() == amp1; }));
    // Selects Amp 1 on the grid; Space names no block and acts on the selected one.
    pressOn (*cell);
    ASSERT_TRUE (tickUntil ([this] { return editor->getCurrentBlock() == amp1; }));

    const auto* images = KR5ImageDepot::getInstance()->findEffectImage (amp1);
    ASSERT_NE (images, nullptr);
    // Two invalid images would compare equal, so the image comparison below means something only
    // if the depot really has this one.
    ASSERT_TRUE (images->bgBypassed.isValid());
    auto& icon = *editor->getWidgets().blockIcon;
    const auto bypassedOnDevice = [this] { return readDevice ([] (const SimulatedParameters& p) { return p.getBlockBypassed (amp1); }); };
    ASSERT_EQ (bypassedOnDevice(), 0);
    EXPECT_EQ (icon.getTitle(), "Engaged");
    // Comparing two juce::Image objects compares the pixel data they share, not the pixels, so
    // this holds only for the depot's own image.
    EXPECT_TRUE (icon.getImage() == images->bgNormal);

    pressKey (juce::KeyPress (juce::KeyPress::spaceKey));
    // Waits for the device and for the grid's record of the block; the header is checked after
    // that, since it takes its state from the grid.
    ASSERT_TRUE (tickUntil ([&] { return bypassedOnDevice() == 1 && cell->getBlockRecord().isBypassed(); }));
    EXPECT_TRUE (tickUntil ([&] { return icon.getTitle() == "Bypassed"; })) << "the header follows the grid";
    EXPECT_TRUE (icon.getImage() == images->bgBypassed);
    EXPECT_TRUE (icon.isVisible());

    // The second press waits until commands are accepted again and the first toggle's operations
    // have ended, so that it counts as a toggle of its own.
    ASSERT_TRUE (tickUntil ([this] { return app->getCommandTarget()->isReady() && devices->getRunningOperations().isEmpty(); }));
    pressKey (juce::KeyPress (juce::KeyPress::spaceKey));
    ASSERT_TRUE (tickUntil ([&] { return bypassedOnDevice() == 0 && ! cell->getBlockRecord().isBypassed(); }));
    EXPECT_TRUE (tickUntil ([&] { return icon.getTitle() == "Engaged"; }));
    EXPECT_TRUE (icon.getImage() == images->bgNormal);
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}

TEST_F (EditorPageWindowTest, TheCabPickerChoosesAUserCabForCab1AndSoloingCab1DimsCab2)
{
    int row = 0, column = 0;
    ASSERT_TRUE (findCellOfType (cabinetType, row, column));
    pressCell (row, column);
    const auto cab = editor->getCurrentBlock();

    // Finds the page's button for a parameter id. The cast to Button passes over other kinds of
    // control with the same id, and nullptr is returned when there is none.
    const auto pageControl = [this] (juce::uint16 param) -> QELEffectParam*
    {
        for (auto* control : editor->getPageControls())
            if (control->getParamId() == param && dynamic_cast<juce::Button*> (control) != nullptr)
                return control;

        return nullptr;
    };

    auto* pickerButton = KR5ControlManager::asComponent (pageControl (0xFF00));
    auto* solo1 = KR5ControlManager::asComponent (pageControl (0xFF10));
    ASSERT_NE (pickerButton, nullptr) << "cab 1's picker button";
    ASSERT_NE (solo1, nullptr) << "cab 1's solo button";

    // The picker opens on the five banks; the User bank's third cab is chosen.
    pressOn (*pickerButton);
    auto* picker = content->getPanels().getPickerWindow();
    ASSERT_TRUE (tickUntil ([picker] { return picker->isVisible(); }));
    ASSERT_EQ (picker->getBanks().size(), 5);
    EXPECT_EQ (picker->getBanks()[2].name, "User 1");

    ASSERT_NE (picker->getBankDropDown(), nullptr);
    // Index 2 is the bank named "User 1" above. The filter is applied directly so that the cell
    // fetched next belongs to that bank.
    picker->getBankDropDown()->setSelectedIndex (2);
    picker->applyFilter();
    auto* third = picker->getList()->getCell (2);
    ASSERT_NE (third, nullptr);
    // A cab's slot value is bank * 1024 + number: the third cab of bank 2 is 2 * 1024 + 2 = 2050.
    ASSERT_EQ (third->getSlot().getValue(), 2 * 1024 + 2);
    // Moves the test's clock one millisecond past the picker's guard time before the press that is
    // to choose.
    clock.advance (PickerWindow::choiceGuardMs + 1);
    // The list hears the press before the release, as between the two events of a real click;
    // the press chooses and closes the picker, its cell with it.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    juce::Component::SafePointer<juce::Component> cell (third);
    third->mouseDown (mouseEventIn (*third, left));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // The press may have deleted the cell, so from here on only the safe pointer may be used and
    // not third.
    if (cell != nullptr)
        cell->mouseUp (mouseEventIn (*cell, left));

    const auto deviceValue = [this, cab] (int parameter)
    {
        return device->readParameters ([=] (const SimulatedParameters& p) { return p.getValue (cab, 0, parameter); });
    };

    // The chosen 2050 is split again for the device: 2050 / 1024 = 2 goes to parameter 0 as the
    // bank, and the remainder 2 to parameter 4 as the number.
    ASSERT_TRUE (tickUntil ([&] { return deviceValue (0) == 2.0f && deviceValue (4) == 2.0f; })) << "bank 2, slot 2 for cab 1";

    CabNameLabel* name = nullptr;

    for (auto* control : editor->getPageControls())
        if (auto* label = dynamic_cast<CabNameLabel*> (control); label != nullptr && control->getParamId() == 0xFF04)
            name = label;

    ASSERT_NE (name, nullptr);
    juce::String cabName;
    int kind = 0;
    // The expected name is read from the cabinet list for the same bank and number, so the test
    // does not depend on what the simulated device calls it.
    ASSERT_TRUE (devices->getCabinets().getCabName (2, 2, cabName, kind));
    EXPECT_TRUE (tickUntil ([&] { return name->getText() == cabName; })) << name->getText() << " / " << cabName;

    // Soloing cab 1 dims cab 2.
    picker->hidePicker();
    pressOn (*solo1);
    ASSERT_TRUE (tickUntil ([&] { return deviceValue (24) == 2.0f; }));

    auto* cab2Name = editor->getDispatch().findControl (cab, 0xFF05);
    // Half opacity cannot be held exactly: 0.5 * 255 is 127.5, and both 127 / 255 = 0.498 and 128
    // / 255 = 0.502 lie within the 0.01 allowed below.
    ASSERT_NE (cab2Name, nullptr);
    // The component keeps its alpha in 8 bits.
    EXPECT_TRUE (tickUntil ([&] { return std::abs (KR5ControlManager::asComponent (cab2Name)->getAlpha() - 0.5f) < 0.01f; }));
    // Full opacity is 255 / 255, exactly 1, so cab 1 can be compared without a tolerance. It has
    // to stay bright while cab 2 is dimmed.
    EXPECT_EQ (KR5ControlManager::asComponent (editor->getDispatch().findControl (cab, 0xFF04))->getAlpha(), 1.0f);
    EXPECT_TRUE (solo1->getAlpha() == 1.0f && dynamic_cast<juce::Button*> (solo1)->getToggleState()) << "cab 1's solo shows on";
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("\n");
}
