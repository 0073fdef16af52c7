/*
 * Drives the menus, the modifier dialog, the preset picker and the slot assignment of the block
 * editor against a simulated device, and checks both what is shown and what ends up in device
 * memory. The fixture puts blocks into the device model, fills the name and value caches, and
 * records each menu through a scripted runner that can answer with an item id. A test then adds a
 * control, sends it a change or calls the menus directly, and reads the outcome from the picker,
 * the prompts, the running device operation or the simulated memory. Writes reach the device
 * asynchronously, so a test has to run the device or settle before it reads them back. The Shift
 * state is global to the process, so the fixture resets it at both ends of a test.
 */
#include "EffectEditorEditFixture.h"
#include "controls/CabNumReadout.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ReadoutCtrl.h"
#include "device/GridBlockRecord.h"
#include "device/PresetStatus.h"
#include "editor/EffectEditorMenus.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "skin/KR5SkinManager.h"
#include "support/ScriptedMenuRunner.h"
#include "tools/ModifierDialog.h"
#include "tools/ParamBatchSetter.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELSliderComponent.h"

using namespace EditorEditTesting;

namespace
{
constexpr juce::uint16 input1 = 37, output1 = 42, compressor = 46, tenTap = 158, shunt = 1030;
// The low part of a block list item's id; the block id sits above it, shifted by 16 bits. Input 1
// thus gives (37 << 16) + 2004 = 2426836.
constexpr int selectEffect = 2004;

/** A block of the device model's grid as the test places it. */
struct PlacedBlock
{
    juce::uint16 id;
    int channels;
    const char* shortName = "";
    // Counts from 0, while the names shown count from 1: "AMP" with instance 0 is written to a
    // performance slot as "AMP 1".
    int instance = 0;
};

/** The entries of a shown menu that are items (not separators), as (id, text, enabled). */
std::vector<std::tuple<int, juce::String, bool>> itemsOf (const std::vector<ScriptedMenuRunner::Entry>& menu)
{
    // Entries with id 0 stay in, so headings such as "Set In Multiple Presets" can be checked too;
    // idsOf drops them.
    std::vector<std::tuple<int, juce::String, bool>> items;

    for (auto& entry : menu)
        if (! entry.separator)
            items.emplace_back (entry.id, entry.text, entry.enabled);

    return items;
}

// The ids of the entries in shown order, without separators and without entries of id 0, which
// cannot be told apart by number.
std::vector<int> idsOf (const std::vector<ScriptedMenuRunner::Entry>& menu)
{
    std::vector<int> ids;

    for (auto& entry : menu)
        if (! entry.separator && entry.id != 0)
            ids.push_back (entry.id);

    return ids;
}

// Both ends are included: range (2408, 2411) gives four ids, 2408 to 2411. A first above last
// gives an empty list.
std::vector<int> range (int first, int last)
{
    std::vector<int> ids;

    for (int id = first; id <= last; ++id)
        ids.push_back (id);

    return ids;
}

// Joins the parts in the order given and keeps duplicates, because the result is compared with a
// menu entry by entry.
std::vector<int> concat (std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;

    for (auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());

    return all;
}

/** The block editor's menus over the simulated KR5, with the shared picker and the modifier
    dialog in its window, Amp 1 shown and Shift up. */
class EditorMenusTest : public EditorEditTest
{
protected:
    // The host only points to the picker and the dialog, which stay owned by the fixture. A failed
    // assertion inside place() leaves place() alone, not this constructor, so the test body would
    // still run.
    EditorMenusTest()
    {
        host.picker = &picker;
        host.modifierDialog = &modifierDialog;
        modifierDialog.layoutFromSkin();
        editor.setVisible (true);
        place ({ { amp, 4, "AMP" }, { reverb, 4, "REV" } }, false);
        setShift (false);
    }

    // The picker and the dialog are members of this class and die before the base fixture. The
    // batch setter, which is built on the picker, and the host's pointers therefore have to go
    // here, while both objects still exist.
    ~EditorMenusTest() override
    {
        setShift (false);
        editor.getMenus().releaseBatchSetter();
        editor.clearControls();
        host.picker = nullptr;
        host.modifierDialog = nullptr;
    }

    // Overwrites JUCE's static modifier state, which outlives the test: a Shift left down would
    // change how right clicks behave in the tests that follow. Any other modifier held is cleared
    // as well.
    static void setShift (bool down)
    {
        juce::ModifierKeys::currentModifiers = down ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }

    /** Puts the blocks into the device model's preset, one cell each, as the grid poll leaves
        them, the preset edited or not. */
    void place (std::initializer_list<PlacedBlock> blocks, bool edited)
    {
        // The status starts as a zeroed block of the full size, so byte 4, the edited flag, is the
        // only one that can differ before the data is parsed.
        juce::MemoryBlock data (PresetStatus::size, true);
        data[4] = edited ? 1 : 0;
        PresetStatus status;
        ASSERT_TRUE (status.setFromData (data.getData(), data.getSize()));
        int cell = 0;

        // Cells are filled from 0 in list order. In the block list test the output lands in cell 0
        // and the amp in cell 5, so an expected menu order cannot come from the grid by chance.
        for (auto& block : blocks)
            status.setRoutingEntry (cell++, { block.id, 0 });

        kr5.getRecords().setPresetStatus (status);

        for (auto& block : blocks)
        {
            // The routing entry holds just the block id; channel count, short name and instance
            // reach the device model through this separate record.
            GridBlockRecord record;
            record.setBlockId (block.id);
            record.setChannelCount (block.channels);
            record.setShortName (block.shortName);
            record.setInstanceIndex (block.instance);
            kr5.getRecords().placeBlockRecord (record);
        }
    }

    /** Runs the KR5 device manager's operations until the condition holds. */
    template <typename Condition>
    bool runDevice (Condition&& condition)
    {
        // Each round delivers an event, advances the operations and lets the editor poll before
        // the condition is looked at. The result tells whether the condition was met, so callers
        // assert on it.
        return tickUntil ([&]
        {
            kr5.getEvents().dispatchPendingEvent();
            kr5.runOperations (false);
            editor.pollRequests();
            return condition();
        });
    }

    /** Fills the device model's preset-name cache with count names. */
    void seedPresetNames (int count)
    {
        // Emptying the cache first makes count the exact number of names, even if a test has
        // filled it before. A count of 300 leaves "Preset 0" to "Preset 299".
        kr5.getNames().clearPresetNames();

        for (int i = 0; i < count; ++i)
            effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i));
    }

    int expectedPresetCount()
    {
        // Asks a temporary setter for the number, so the tests use the same count by which the
        // real one judges the name list complete.
        return ParamBatchSetter (picker, &kr5, &settings).getExpectedPresetCount();
    }

    /** Caches the value of the block's parameter on channel A, as a poll reply does. */
    void cacheValue (juce::uint16 block, juce::uint16 param, float normalised, int integer)
    {
        // Both forms of the value are stored because the control's class decides which is written:
        // a knob takes the normalised one, a drop-down the integer.
        ParamInfo info;
        info.effectId = block;
        info.parameterId = param;
        info.value = normalised;
        info.intValue = integer;
        effects.storeParamInfo (0, info);
    }

    /** Chooses exactly these presets in the open picker and presses Save. */
    void choosePresets (std::initializer_list<int> presets)
    {
        auto& list = *picker.getList();
        // Starts from an empty selection. The picker is one object for the whole test, so presets
        // picked in an earlier round could otherwise be written again.
        list.getSelection().setCellSelected (-1, false, false, false);

        for (auto preset : presets)
            list.getSelection().setCellSelected (preset, true, false, false);

        // Moves the test clock one millisecond past the picker's guard time, since Save has to be
        // pressed after that time has run out.
        clock.advance (PickerWindow::choiceGuardMs + 1);
        picker.buttonClicked (dynamic_cast<juce::Button*> (picker.findWidget ("btnSave")));
        // Lets messages queued by the button press run, so that callers can look at the batch
        // operation as soon as this returns.
        WidgetTesting::pumpMessages();
    }

    void setFirmware (int major, int minor)
    {
        // Reads the present version first and changes two fields of it, so the remaining identity
        // data goes back as it was.
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        version.major = major;
        version.minor = minor;
        kr5.getIdentity().setDeviceVersion (version);
    }

    float slotValue (bool global, int parameter) const
    {
        // Reads the simulated device itself, not the editor's cache, so a value seen here has
        // really been written. Global slots live in block 1, those of the preset in block 201.
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (global ? 1 : 201, 0, parameter); });
    }

    juce::String slotText (bool global, int first) const
    {
        juce::String text;

        // A text takes 16 parameters with one character code each and ends at the first zero. "AMP
        // 1" in slot 2 fills parameters 62 to 66, and the zero in 67 stops the loop.
        for (int i = 0; i < 16; ++i)
            if (const auto c = (int) slotValue (global, first + i); c != 0)
                text << juce::String::charToString ((juce::juce_wchar) c);
            else
                break;

        return text;
    }

    // Keeps each menu shown together with its target, and returns `answer` as the chosen item. A
    // test that sets no answer sees its menu dismissed.
    ScriptedMenuRunner menus;
    // Built after the base fixture, whose settings, engine and device it and the dialog below
    // point to; those therefore outlive both.
    PickerWindow picker { 1280, 932, "PickerWindow", { KR5SkinManager::getInstanceWithoutCreating(), &settings, nullptr } };
    ModifierDialog modifierDialog { Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                    ModifierDialog::Tools { KR5SkinManager::getInstanceWithoutCreating(), nullptr, nullptr } };
};
} // namespace

//==============================================================================
TEST_F (EditorMenusTest, TheContextMenuOffersTheChannelsOfTheBlockAndTheModifierWhereOneCanBeAttached)
{
    struct Case
    {
        int channels;
        bool modifiable;
        std::vector<std::tuple<int, juce::String, bool>> items;
    };

    // A block with one channel gets a single direct item, 101. With more channels a heading of id
    // 0 comes first, then channel n with id n from 1 up, then 101 for all of them. The modifier
    // item, 100, depends on the control alone and comes last.
    const std::vector<Case> cases {
        { 1, false, { { 101, "Set In Multiple Presets...", true } } },
        { 1, true, { { 101, "Set In Multiple Presets...", true }, { 100, "Edit Modifier...", true } } },
        { 4, true, { { 0, "Set In Multiple Presets", true }, { 1, "Channel A...", true }, { 2, "Channel B...", true },
                     { 3, "Channel C...", true }, { 4, "Channel D...", true }, { 101, "All Channels...", true },
                     { 100, "Edit Modifier...", true } } },
        { 6, false, { { 0, "Set In Multiple Presets", true }, { 1, "Channel A...", true }, { 2, "Channel B...", true },
                      { 3, "Channel C...", true }, { 4, "Channel D...", true }, { 5, "Channel E...", true },
                      { 6, "Channel F...", true }, { 101, "All Channels...", true } } },
    };

    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    // Shift has to be down for the right click to open a menu; without it the click goes straight
    // to the modifier dialog.
    setShift (true);

    for (auto& c : cases)
    {
        place ({ { amp, c.channels, "AMP" } }, false);
        knob->setModifierAssignable (c.modifiable);
        change (knob, ParamChangeKind::contextMenu);

        // The case's index comes from its address, so the third case expects 3 calls in total.
        // This stops the test before lastMenu() could return the menu of the case before.
        ASSERT_EQ (menus.calls(), (int) (&c - cases.data()) + 1);
        EXPECT_EQ (itemsOf (menus.lastMenu()), c.items) << c.channels << " channels, modifiable " << c.modifiable;
        EXPECT_EQ (menus.targets.back(), knob);
    }

    // The modifier item names its key.
    const auto menu = EffectEditorMenus::buildParamContextMenu (4, true);

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().itemID == EffectEditorMenus::editModifierItem)
        {
            EXPECT_EQ (it.getItem().shortcutKeyDescription, "M");
        }
    }

    EXPECT_FALSE (modifierDialog.isVisible()) << "a dismissed menu does nothing";
    EXPECT_EQ (editor.getMenus().getBatchSetter(), nullptr);
}

TEST_F (EditorMenusTest, WithoutShiftARightClickOpensTheModifierOfAModifiableControlAndNothingElse)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    // The line break stands for a two-line caption on the panel; the title expected below has a
    // blank in its place.
    knob->setParamName ("Low\nCut");
    knob->setModifierAssignable (false);
    change (knob, ParamChangeKind::contextMenu);

    // Neither right click may bring up a menu while Shift is up. The assignable flag alone decides
    // whether the dialog opens.
    EXPECT_EQ (menus.calls(), 0);
    EXPECT_FALSE (modifierDialog.isVisible());

    knob->setModifierAssignable (true);
    change (knob, ParamChangeKind::contextMenu);

    EXPECT_EQ (menus.calls(), 0);
    ASSERT_TRUE (modifierDialog.isVisible());
    EXPECT_EQ (modifierDialog.getTitleLabel()->getText(), "Edit Modifier: Amp 1 - Low Cut") << "line breaks become blanks";
}

TEST_F (EditorMenusTest, TheModifierTitleNamesTheBlockAndTheParameter)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    knob->setModifierAssignable (true);
    knob->setParamName ("Drive");
    // Calls the editor's edit handling directly, so the title is checked without a right click or
    // a menu on the way.
    editor.getEdits().openModifierEditorFor (knob);

    ASSERT_TRUE (modifierDialog.isVisible());
    EXPECT_EQ (modifierDialog.getTitleLabel()->getText(), "Edit Modifier: Amp 1 - Drive");
}

TEST_F (EditorMenusTest, EditModifierFromTheMenuTurnsEditingBackOnFirst)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    knob->setModifierAssignable (true);
    knob->setParamName ("Drive");
    // The two ways differ from here on: the direct call respects the disabled state, while the
    // menu item switches editing on before it opens the dialog.
    knob->setEditEnabled (false);

    editor.getEdits().openModifierEditorFor (knob);
    EXPECT_FALSE (modifierDialog.isVisible()) << "a control whose editing is off opens nothing";

    setShift (true);
    menus.answer = EffectEditorMenus::editModifierItem;
    change (knob, ParamChangeKind::contextMenu);

    EXPECT_TRUE (knob->isEditEnabled());
    EXPECT_TRUE (modifierDialog.isVisible());
}

TEST_F (EditorMenusTest, WithoutAModifierDialogOrAPickerNothingHappens)
{
    // The names are complete, the value is cached and the control is modifiable, so the two null
    // pointers are the only thing that can hold the actions back.
    host.modifierDialog = nullptr;
    host.picker = nullptr;
    seedPresetNames (expectedPresetCount());
    cacheValue (amp, ampGain, 0.5f, 5);
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    knob->setModifierAssignable (true);

    change (knob, ParamChangeKind::contextMenu);
    editor.getMenus().setInMultiplePresets (knob, -1);

    EXPECT_EQ (editor.getMenus().getBatchSetter(), nullptr);
    EXPECT_FALSE (picker.isVisible());
    EXPECT_TRUE (prompts.shown.empty());
}

//==============================================================================
TEST_F (EditorMenusTest, TheMenusChannelResultsSetInMultiplePresetsForThatChannelOrAll)
{
    seedPresetNames (expectedPresetCount());
    cacheValue (amp, ampGain, 0.25f, 2);
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    setShift (true);

    // The menu's ids count channels from 1 and the operation counts from 0, so item 3, Channel C,
    // becomes channel 2. Item 101 becomes -1, which means every channel.
    for (auto [answer, channel] : { std::pair { 101, -1 }, std::pair { 3, 2 } })
    {
        menus.answer = answer;
        change (knob, ParamChangeKind::contextMenu);
        ASSERT_TRUE (picker.isVisible()) << "the names are all known: the picker opens at once";
        choosePresets ({ 3 });

        auto& batch = kr5.getOperations().batchSetParameter;
        ASSERT_TRUE (batch.isRunning()) << answer;
        EXPECT_EQ (batch.numberArg, channel);
        EXPECT_EQ (batch.extraWord.block, amp);
        EXPECT_EQ (batch.extraWord.parameter, ampGain);
        EXPECT_EQ (batch.extraWord.kind, paramKindSetNormalizedValue);
        // Both rounds share one operation object, so the first write has to finish before the next
        // answer starts it again.
        ASSERT_TRUE (runDevice ([&batch] { return ! batch.isRunning(); }));
    }
}

TEST_F (EditorMenusTest, UnsavedChangesAreAskedAboutAndCancelWritesNothing)
{
    // Same amp as in the fixture, but with the preset marked as edited; that mark is what brings
    // up the question.
    place ({ { amp, 4, "AMP" } }, true);
    seedPresetNames (expectedPresetCount());
    cacheValue (amp, ampGain, 0.5f, 5);
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);

    // Answers are button indices: 1 is Cancel and 0 is OK, in the order of the button list checked
    // below.
    prompts.queueAnswer (1);
    editor.getMenus().setInMultiplePresets (knob, -1);

    ASSERT_EQ (prompts.shown.size(), 1u);
    const auto& question = prompts.shown[0].prompt;
    EXPECT_EQ (question.icon, PromptService::Icon::info);
    EXPECT_EQ (question.title, "KR5-Edit");
    EXPECT_EQ (question.text, "Warning: If you use Set in Multiple Presets your unsaved changes will be discarded.\n"
                              "Do you wish to continue?\n\n"
                              "The current preset has unsaved changes.If you continue these will be lost.");
    EXPECT_EQ (question.buttons, (juce::StringArray { "OK", "Cancel" }));
    EXPECT_FALSE (picker.isVisible());
    // Cancel ends the action before a batch setter is even created, so nothing is left waiting.
    EXPECT_EQ (editor.getMenus().getBatchSetter(), nullptr);

    prompts.queueAnswer (0);
    editor.getMenus().setInMultiplePresets (knob, -1);
    EXPECT_TRUE (picker.isVisible()) << "OK goes on";
}

TEST_F (EditorMenusTest, TheBatchWriteTakesTheKindAndValueOfTheControlsClass)
{
    struct Case
    {
        // Widget type name handed to addControl, which picks the control class and with it the
        // row's expected result.
        const char* type;
        bool toggledOn;
        int kind;
        float value;
    };

    // The cached value: 0.75 normalised, item 3.
    const Case cases[] { { "knob", false, paramKindSetNormalizedValue, 0.75f },
                         { "slider", false, paramKindSetNormalizedValue, 0.75f },
                         { "toggle", true, paramKindSetNormalizedValue, 1.0f },
                         { "toggle", false, paramKindSetNormalizedValue, 0.0f },
                         { "dropdown1", false, paramKindSetValue, 3.0f },
                         { "readoutCabNumber", false, paramKindSetValue, 3.0f },
                         { "readoutCtrl", false, paramKindSetValue, 0.75f },
                         { "btnRectangle", false, paramKindSetValue, 0.75f } };

    // Every case gets the same cached pair, 0.75 and 3, so the result shows which one the class
    // uses. Drop-down and cab number take the 3, the readout and the rectangle button take 0.75
    // but as a plain value.
    for (auto& c : cases)
    {
        auto* control = addControl (c.type, amp, ampGain);
        ASSERT_NE (control, nullptr) << c.type;

        // A toggle writes its own state and ignores the cached 0.75: on gives 1.0 and off gives
        // 0.0.
        if (auto* toggle = dynamic_cast<Z3ToggleCtrl*> (control))
            toggle->showDeviceValue (c.toggledOn ? 1 : 0, 0, {});

        const auto edit = EffectEditorMenus::makeBatchWrite (*control, amp, 0.75f, 3);
        EXPECT_EQ (edit.effectId, amp) << c.type;
        EXPECT_EQ (edit.parameterId, ampGain) << c.type;
        EXPECT_EQ (edit.kind, c.kind) << c.type;
        EXPECT_FLOAT_EQ (edit.value, c.value) << c.type << " " << c.toggledOn;
    }
}

TEST_F (EditorMenusTest, AnIncompleteNameListIsRefreshedBeforeThePickerOpens)
{
    // Fewer names than expectedPresetCount(), so the setter has to fetch the list first and must
    // hold the picker back until then.
    seedPresetNames (300);
    cacheValue (amp, ampGain, 0.5f, 5);
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    editor.getMenus().setInMultiplePresets (knob, 0);

    auto& refresh = kr5.getOperations().refreshPresetNames;
    EXPECT_FALSE (picker.isVisible());
    ASSERT_NE (editor.getMenus().getBatchSetter(), nullptr);
    EXPECT_TRUE (editor.getMenus().getBatchSetter()->isWaitingForNames());
    ASSERT_TRUE (refresh.isRunning());

    ASSERT_TRUE (runDevice ([&] { return ! refresh.isRunning(); }));
    // One more dispatch handles an event the finished refresh may have left queued, before the
    // picker is expected to be open.
    kr5.getEvents().dispatchPendingEvent();
    EXPECT_TRUE (picker.isVisible());
    EXPECT_EQ (picker.getItemCopies().size(), expectedPresetCount());
}

TEST_F (EditorMenusTest, ChoosingTwoPresetsStoresTheValueInThemAndInNoOther)
{
    // A drop-down of the Controllers block on item 3, set in every channel of presets 3 and 5.
    constexpr juce::uint16 param = 10;
    seedPresetNames (expectedPresetCount());
    // The two forms disagree on purpose: finding 3 in memory proves that the item number was
    // written and not the normalised 0.1.
    cacheValue (controllers, param, 0.1f, 3);
    auto* dropDown = addControl<Z3DropDownCtrl> ("dropdown1", controllers, param);
    ASSERT_NE (dropDown, nullptr);

    // Copies the values of presets 0 to 7 before anything is written. The maps are keyed by block,
    // channel and parameter.
    const auto before = device.readMemory ([] (const SimulatedMemory& m)
    {
        std::vector<std::map<std::tuple<int, int, int>, juce::uint32>> values;

        for (int preset = 0; preset < 8; ++preset)
            values.push_back (m.getPreset (preset).values);

        return values;
    });

    editor.getMenus().setInMultiplePresets (dropDown, -1);
    ASSERT_TRUE (picker.isVisible());
    choosePresets ({ 3, 5 });

    auto& batch = kr5.getOperations().batchSetParameter;
    ASSERT_TRUE (batch.isRunning());
    ASSERT_TRUE (runDevice ([&batch] { return ! batch.isRunning(); }));
    // An operation also stops running when it fails, so the end state is checked separately from
    // the wait.
    ASSERT_EQ (batch.getState(), QelStateMachine::complete);

    // The device keeps raw 32-bit words, so the expected 3.0 is turned into its bits before
    // comparing.
    const auto three = ParamEdit { 0, 0, 0, 3.0f }.getValueBits();

    for (int preset = 0; preset < 8; ++preset)
    {
        const auto values = device.readMemory ([=] (const SimulatedMemory& m) { return m.getPreset (preset).values; });

        if (preset == 3 || preset == 5)
        {
            // The write was asked for with channel -1, so each of the four channels must hold the
            // value.
            for (int channel = 0; channel < 4; ++channel)
            {
                const auto found = values.find ({ controllers, channel, param });
                ASSERT_NE (found, values.end()) << preset << " " << channel;
                EXPECT_EQ (found->second, three) << preset << " " << channel;
            }
        }
        else
        {
            // Compares the whole map, so a stray write to another block, channel or parameter of
            // the preset shows up as well.
            EXPECT_EQ (values, before[(size_t) preset]) << "preset " << preset << " is left alone";
        }
    }
}

//==============================================================================
TEST_F (EditorMenusTest, TheChannelMenuFollowsTheBlocksChannelsAndNamesTheClipboard)
{
    auto* arrow = editor.getWidgets().labelChannelArrow.get();
    ASSERT_NE (arrow, nullptr);
    setFirmware (9, 1); // before the amp's soft reset

    // In both lists the groups from 2414 on start 6 apart, whatever the channel count. Four
    // channels give 4 groups of 3 ids, six channels give 6 groups of 5. The run from 2490 has one
    // id per channel, and 2408 to 2411 appear with four channels only.
    const auto fourChannels = concat ({ range (2408, 2411), { 2509, 2510 }, { 2414, 2415, 2416, 2420, 2421, 2422, 2426, 2427, 2428, 2432, 2433, 2434 },
                                        { 2511, 1214, 1215 }, range (2490, 2493), { 1208 } });
    const auto sixChannels = concat ({ { 2509, 2510 }, range (2414, 2418), range (2420, 2424), range (2426, 2430), range (2432, 2436),
                                       range (2438, 2442), range (2444, 2448), { 2511, 1214, 1215 }, range (2490, 2495), { 1208 } });

    for (auto [channels, expected] : { std::pair { 4, fourChannels }, std::pair { 6, sixChannels } })
    {
        // Placing the amp again changes the channel count in the device model, and the next click
        // must build its menu from the new count.
        place ({ { amp, channels, "AMP" } }, false);
        arrow->sendParamChange (ParamChangeKind::click, true, 0);
        EXPECT_EQ (idsOf (menus.lastMenu()), expected) << channels;
        EXPECT_EQ (menus.lastMenu().back().text, "[Clipboard empty]");
        EXPECT_EQ (menus.targets.back(), arrow);
    }

    // Builds the menu directly, since the clipboard name is a plain argument and no copy has to be
    // made first.
    const auto withClipboard = ScriptedMenuRunner::flatten (EffectEditorMenus::buildChannelMenu (4, false, "Amp 1-B", nullptr));
    EXPECT_EQ (withClipboard.back().text, "[Clipboard: Amp 1-B]");
}

TEST_F (EditorMenusTest, OnlyAnAmpOnFirmware902OrLaterOffersTheSoftReset)
{
    auto* arrow = editor.getWidgets().labelChannelArrow.get();
    ASSERT_NE (arrow, nullptr);

    struct Case
    {
        juce::uint16 block;
        int major, minor;
        bool offered;
    };

    // 10.0 shows that the major number counts first: its minor 0 is below 2 and the item is still
    // offered. The reverb on 9.2 shows that the firmware alone is not enough.
    for (auto c : { Case { amp, 9, 2, true }, Case { amp, 10, 0, true }, Case { amp, 9, 1, false }, Case { reverb, 9, 2, false } })
    {
        setFirmware (c.major, c.minor);
        editor.showBlock (c.block, false);
        editor.getMenus().showHeaderMenu (arrow);

        const auto& shown = menus.lastMenu();
        const auto softReset = std::find_if (shown.begin(), shown.end(), [] (auto& entry) { return entry.id == 2550; });
        EXPECT_EQ (softReset != shown.end(), c.offered) << c.block << " on " << c.major << "." << c.minor;

        if (softReset != shown.end())
        {
            EXPECT_EQ (softReset->text, "Soft Reset Amp Channel");
        }
    }
}

TEST_F (EditorMenusTest, TheLibraryArrowShowsTheLibraryCommands)
{
    auto* arrow = editor.getWidgets().labelBlockLibArrow.get();
    ASSERT_NE (arrow, nullptr);
    editor.getMenus().showHeaderMenu (arrow);

    // The comparison covers order as well as text, so 1705 has to come before 1704.
    EXPECT_EQ (itemsOf (menus.lastMenu()), (std::vector<std::tuple<int, juce::String, bool>> {
                                               { 1700, "Save", true }, { 1701, "Save As...", true }, { 1702, "Rename", true },
                                               { 1703, "Delete", true }, { 1705, "Refresh Library", true }, { 1704, "Show Folder", true } }));
}

TEST_F (EditorMenusTest, TheBlockListPutsInputsAndOutputsFirstThenNamesAndDisablesTheCurrentBlock)
{
    // The blocks are placed out of menu order. The shunt must not appear in the list, while
    // Controllers and Global must, although neither is placed.
    place ({ { output1, 1 }, { reverb, 4 }, { input1, 1 }, { shunt, 1 }, { compressor, 4 }, { amp, 4 } }, false);
    auto* arrow = editor.getWidgets().labelBlockArrow.get();
    ASSERT_NE (arrow, nullptr);
    editor.getMenus().showHeaderMenu (arrow);

    const auto item = [] (juce::uint16 block, const char* name, bool enabled)
    { return std::tuple<int, juce::String, bool> { (block << 16) + selectEffect, name, enabled }; };

    EXPECT_EQ (itemsOf (menus.lastMenu()),
               (std::vector<std::tuple<int, juce::String, bool>> { item (input1, "Input 1", true), item (output1, "Output 1", true),
                                                                   item (amp, "Amp 1", false), item (compressor, "Compressor 1", true),
                                                                   item (reverb, "Reverb 1", true), item (controllers, "Controllers", true),
                                                                   item (global, "Global", true) }));
    // Five grid blocks take entries 0 to 4, so the separator at 5 divides them from Controllers
    // and Global.
    EXPECT_TRUE (menus.lastMenu()[5].separator);

    editor.showBlock (global, false);
    editor.getMenus().showHeaderMenu (arrow);
    EXPECT_FALSE (std::get<2> (itemsOf (menus.lastMenu()).back())) << "Global is current";
}

//==============================================================================
TEST_F (EditorMenusTest, ControlsAreAssignedToAPerformanceSlotByTheirClass)
{
    struct Case
    {
        const char* type;
        juce::uint16 block, param;
        int kind; ///< 0: refused
    };

    // The class sets the kind: 1 for knob and slider, 2 for the drop-down, 7 for the toggle and
    // the bypass button. The last two rows are knobs and still refused, so block and parameter
    // count too.
    const Case cases[] { { "knob", amp, ampGain, 1 },
                         { "slider", amp, ampBass, 1 },
                         { "dropdown1", reverb, reverbType, 2 },
                         { "toggle", amp, 20, 7 },
                         { "btnBypass", amp, 21, 7 },
                         { "readoutCtrl", amp, 22, 0 },
                         { "knob", tenTap, 46, 0 },
                         { "knob", amp, 0xFFF0, 0 } };

    for (auto& c : cases)
    {
        // Leaves one control on the page, so a case cannot find the control of an earlier one.
        editor.clearControls();
        addControl (c.type, c.block, c.param);
        // Cleared after the control is added, so writes() reports what the assignment itself
        // sends.
        device.clearRequestLog();

        const auto assigned = editor.getMenus().assignPerformControl (4, false, 0, c.block, c.param);
        settle();

        EXPECT_EQ (assigned, c.kind != 0) << c.type << " " << c.param;

        if (c.kind == 0)
        {
            EXPECT_TRUE (writes().empty()) << c.type << ": a refused assignment writes nothing";
        }
        else
        {
            // Parameter 4 holds the kind of slot 4; the kinds of the slots come first in the
            // block.
            EXPECT_EQ ((int) slotValue (false, 4), c.kind) << c.type;
        }
    }
}

TEST_F (EditorMenusTest, ASlotWriteIsReadBackFromThePresetsAndTheGlobalPerformanceBlock)
{
    auto* knob = addControl<QELRotaryKnob> ("knob", amp, ampGain);
    knob->setParamName ("Very Long\nParameter Name");

    ASSERT_TRUE (editor.getMenus().assignPerformControl (2, false, 0, amp, ampGain));
    settle();

    // With slot s the kind is at s, the block at 10 + s, the parameter at 20 + s, the block name
    // at 30 + 16 * s and the parameter name at 190 + 16 * s. For slot 2 the names start at 62 and
    // 222.
    EXPECT_EQ ((int) slotValue (false, 2), 1);
    EXPECT_EQ ((int) slotValue (false, 12), amp);
    EXPECT_EQ ((int) slotValue (false, 22), ampGain);
    EXPECT_EQ (slotText (false, 30 + 2 * 16), "AMP 1");
    EXPECT_EQ (slotText (false, 190 + 2 * 16), "Very Long Param") << "a blank for the line break, 15 characters";

    // The control touched last, in a global slot.
    auto* input = addControl<QELRotaryKnob> ("knob", input1, 1);
    input->setParamName ("Level");
    // The click makes this the control touched last, which is the one that block and parameter -1
    // stand for in the call below.
    change (input, ParamChangeKind::click);
    device.clearRequestLog();

    ASSERT_TRUE (editor.getMenus().assignPerformControl (7, true, 0, -1, -1));
    settle();

    // The global slots use the same layout moved up by 8309: 8309 + 30 = 8339 for block names and
    // 8309 + 190 = 8499 for parameter names. Slot 7 has its names at 8451 and 8611.
    EXPECT_EQ ((int) slotValue (true, 8309 + 7), 1);
    EXPECT_EQ ((int) slotValue (true, 8319 + 7), input1);
    EXPECT_EQ ((int) slotValue (true, 8329 + 7), 1);
    EXPECT_EQ (slotText (true, 8339 + 7 * 16), "Input 1");
    EXPECT_EQ (slotText (true, 8499 + 7 * 16), "Level");
}

TEST_F (EditorMenusTest, NoControlOrAHiddenPanelAssignsNothing)
{
    addControl<QELRotaryKnob> ("knob", amp, ampGain);
    device.clearRequestLog();

    // Adding a control does not count as touching it, so -1 finds nothing to assign.
    EXPECT_FALSE (editor.getMenus().assignPerformControl (0, false, 0, -1, -1)) << "nothing touched yet";
    EXPECT_FALSE (editor.getMenus().assignPerformControl (0, false, 0, amp, ampBass)) << "not on the page";
    // Slots run from 0 to 9, as the spacing of 10 between the kind, block and parameter fields
    // requires; slot 10 would fall onto the block of slot 0.
    EXPECT_FALSE (editor.getMenus().assignPerformControl (10, false, 0, amp, ampGain)) << "no such slot";

    // The same call with a valid slot and a control on the page, so the hidden editor is the only
    // reason left to refuse.
    editor.setVisible (false);
    EXPECT_FALSE (editor.getMenus().assignPerformControl (0, false, 0, amp, ampGain));
    // Gives a wrongly queued write time to reach the device, so the empty log covers all four
    // refusals.
    settle();
    EXPECT_TRUE (writes().empty());
}
