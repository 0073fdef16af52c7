/*
 * Drives an effect editor panel without a window or a device, and checks what its widgets,
 * operations and requests become. Each test builds a fresh panel on a fake host, a manual clock
 * and a device model shared by the program; it then changes the model or the clock, calls the
 * panel's router, header or poll by hand, and reads the widgets back. The singletons that the
 * panel needs come from global test environments, which must be registered before the tests run.
 * Because the device model and the command target outlive a single test, the fixture and the tests
 * have to restore what they attach to them.
 */
#include "commands/CommandContent.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "editor/EffectEditorDeviceEvents.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/EffectEditorPoll.h"
#include "editor/KR5EffectEditorContent.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "editor/EffectEditorHeader.h"
#include "effects/KR5EffectLayoutManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "support/FakeEffectEditorHost.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
// GoogleTest takes ownership of an environment, sets environments up in the order of registration
// and tears them down in reverse. This one is registered first, so it is ready before the one
// below and is taken down after it.
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

/** The factory, the layout model and the command target that the panel takes at construction. */
struct EditorServices final : public ::testing::Environment
{
    void SetUp() override
    {
        // The skin manager is only looked up here, not created, so it has to exist before this
        // environment is set up.
        KR5ControlManager::getInstance()->loadControlStyles (KR5SkinManager::getInstanceWithoutCreating());
        ASSERT_NE (KR5EffectLayoutManager::getInstance(), nullptr);
        ASSERT_NE (Ded3CommandTarget::getInstance(), nullptr);
    }

    void TearDown() override
    {
        // The reverse of the order in SetUp: the command target goes first and the control manager
        // last.
        Ded3CommandTarget::deleteInstance();
        KR5EffectLayoutManager::deleteInstance();
        KR5ControlManager::deleteInstance();
    }
};

const auto* const editorServices = ::testing::AddGlobalTestEnvironment (new EditorServices());

/** The first effect id of a block type. */
juce::uint16 firstIdOfType (int type)
{
    // Tries the ids 2 to 1023 in ascending order, so the lowest match wins. The shunt ids used
    // below, such as 1024 and 1087, lie outside this range.
    for (int id = 2; id < 1024; ++id)
        if (getEffectType ((juce::uint16) id) == type)
            return (juce::uint16) id;

    // Zero doubles as "no such type" here and as "no block" in the panel, so a failed search would
    // quietly test the empty panel unless the caller checks for it.
    return 0;
}

constexpr int amplifierType = 10, cabinetType = 11, multiDelayType = 14, plexDelayType = 15, megatapType = 33;

// The members are constructed in the order of declaration and destroyed in reverse. The editor
// comes last, so the clock override, the settings and the host exist before it and are still alive
// while it is destroyed. A new member that the editor uses belongs above it.
struct EditorTest : public ::testing::Test
{
    EditorTest()
    {
        // The editor gets the address of the fixture's own settings, so a test can change a
        // setting later and the panel sees it at its next read.
        editor.setConfiguration (&settings);
        // Another test of the program may have pointed the command target at a device of its own.
        Ded3CommandTarget::getInstanceWithoutCreating()->setDeviceManager (&devices);
    }

    PanelServices::EmptyDeviceModel emptyModel;
    ManualClock clock;
    // Refers to the clock above, which therefore has to be declared first and outlive it.
    MillisecondClock::ScopedOverride useClock { clock };
    ScriptedPromptService prompts;
    KR5DeviceManager& devices = PanelServices::getDevices();
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    FakeEffectEditorHost host;
    KR5EffectEditorContent editor { &host };

    // Call this before showBlock when a test depends on the version, since the block switch
    // chooses its parameters from it.
    void setVersion (int major, int minor, int model)
    {
        DeviceVersionInfo version;
        version.major = major;
        version.minor = minor;
        version.model = (juce::uint8) model;
        devices.getIdentity().setDeviceVersion (version);
    }

    /** Places the block at cell 0 with the channel count and current channel. */
    void placeBlock (juce::uint16 blockId, int channels, int channel)
    {
        PresetStatus status;
        // The routing entry and the record name the same block id: the status says which block is
        // in the cell, and the record carries its channel data.
        status.setRoutingEntry (0, { blockId, 0 });
        devices.getRecords().setPresetStatus (status);
        GridBlockRecord record;
        record.setBlockId (blockId);
        record.setChannelCount (channels);
        record.setChannel (channel);
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with a failure recorded.
        ASSERT_TRUE (devices.getRecords().placeBlockRecord (record));
    }

    void postDeviceEvent (int code)
    {
        // The router listens only for the length of this call. The event is posted and then
        // dispatched by hand, so its effect on the widgets can be checked as soon as the helper
        // returns.
        devices.addChangeListener (&editor.getRouter());
        devices.getEvents().postEvent (code, 1, 0);
        devices.getEvents().dispatchPendingEvent();
        devices.removeChangeListener (&editor.getRouter());
    }
};
} // namespace

//==============================================================================
TEST_F (EditorTest, TheSkinBuildsTheHeaderAndTheOverview)
{
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 518, 1280, 414));

    // Checked for null here so that a label missing from the skin is reported as a failure.
    for (auto* label : { editor.getWidgets().blockName.get(), editor.getWidgets().labelChannel.get(), editor.getWidgets().labelInstructions.get(),
                         editor.getWidgets().labelPresetNumber.get(), editor.getWidgets().labelPresetName.get(), editor.getWidgets().labelBlockArrow.get(),
                         editor.getWidgets().labelChannelArrow.get(), editor.getWidgets().labelBlockLibArrow.get(), editor.getWidgets().labelPerformWarning.get() })
        ASSERT_NE (label, nullptr);

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        ASSERT_NE (editor.getWidgets().labelSceneNumber[(size_t) i].get(), nullptr);
        ASSERT_NE (editor.getWidgets().labelSceneName[(size_t) i].get(), nullptr);
        // The scene labels stand side by side without gaps. With a first label at x 20 and a width
        // of 100, label 3 is expected at 320.
        EXPECT_EQ (editor.getWidgets().labelSceneNumber[(size_t) i]->getX(),
                   editor.getWidgets().labelSceneNumber[0]->getX() + i * editor.getWidgets().labelSceneNumber[0]->getWidth());
        EXPECT_EQ (editor.getWidgets().labelSceneName[(size_t) i]->getX(),
                   editor.getWidgets().labelSceneName[0]->getX() + i * editor.getWidgets().labelSceneName[0]->getWidth());
    }

    ASSERT_NE (editor.getWidgets().dropdownType.get(), nullptr);
    EXPECT_EQ (editor.getWidgets().dropdownType->getPickerThreshold(), 25);
    EXPECT_EQ (editor.getWidgets().dropdownType->getName(), "Block type");

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        ASSERT_NE (editor.getWidgets().btnChannel[(size_t) i].get(), nullptr);
        // The index gives the letter: button 2 is "C", and its accessibility label is "Channel C".
        EXPECT_EQ (editor.getWidgets().btnChannel[(size_t) i]->getParamName(), juce::String::charToString ((juce::juce_wchar) ('A' + i)));
        EXPECT_EQ (editor.getWidgets().btnChannel[(size_t) i]->getAccessibilityLabel(), "Channel " + editor.getWidgets().btnChannel[(size_t) i]->getParamName());
    }
}

TEST_F (EditorTest, TheNameLabelsAreEditedByADoubleClickWithinTheirLimits)
{
    // The preset name and the scene names share the same editing rules, so they are checked in one
    // loop.
    std::vector<QELLabelComponent*> labels { editor.getWidgets().labelPresetName.get() };

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
        labels.push_back (editor.getWidgets().labelSceneName[(size_t) i].get());

    for (auto* label : labels)
    {
        ASSERT_NE (label, nullptr);
        EXPECT_TRUE (label->isEditableOnDoubleClick());
        EXPECT_FALSE (label->isEditableOnSingleClick());
        EXPECT_FALSE (label->isColourSpecified (juce::Label::backgroundWhenEditingColourId))
            << "the field takes the look-and-feel's palette";
        EXPECT_FALSE (label->isColourSpecified (juce::Label::textWhenEditingColourId));
    }

    auto& label = *editor.getWidgets().labelPresetName.get();
    // The label starts hidden because no device is connected, so it is shown before its editor is
    // opened.
    label.setVisible (true);
    label.showEditor();
    auto* textEditor = label.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    // Inserted text passes the editor's input filter as typed text does, which is what makes the
    // limits observable.
    textEditor->insertTextAtCaret (juce::String::repeatedString ("a", 32));
    EXPECT_EQ (textEditor->getText().length(), 31) << "a 32nd character is refused";
    // The field is full at 31 characters. Without emptying it, the next insertion would be refused
    // for its length and say nothing about the character set.
    textEditor->setText ({});
    // The literal is split because a hex escape takes every hex digit that follows: "\xa9ad" would
    // be read as one escape, since a and d are hex digits. The two bytes form one accented letter,
    // and only that letter is dropped from the text.
    textEditor->insertTextAtCaret (juce::CharPointer_UTF8 ("L\xc3\xa9" "ad"));
    EXPECT_EQ (textEditor->getText(), "Lad") << "a character outside the set is refused";
    // Passing true discards the typed text, so the label keeps its old text.
    label.hideEditor (true);
}

TEST_F (EditorTest, PageLayoutsAreReadByNameAndKeptOncePerId)
{
    struct Case
    {
        const char* name;
        int id;
    };

    // The layout's name decides its id. An unknown or empty name gives id 0, but the layout is
    // still returned with its positions filled in.
    for (const auto& c : { Case { "LAYOUT_MIXER1", 2 }, Case { "LAYOUT_MIXER0", 1 }, Case { "SEQUENCER_DIALOG", 14 },
                           Case { "LAYOUT_UNKNOWN", 0 }, Case { "", 0 } })
    {
        juce::XmlElement element ("PageLayout");
        element.setAttribute ("name", c.name);
        element.setAttribute ("btnBypassPosition", "1188, 360");
        element.setAttribute ("mixerX", 908);
        auto layout = editor.readPageLayout (&element);
        ASSERT_NE (layout, nullptr);
        EXPECT_EQ (layout->id, c.id) << c.name;
        EXPECT_EQ (layout->bypassButtonPosition.x, 1188);
        EXPECT_EQ (layout->bypassButtonPosition.y, 360);
        EXPECT_EQ (layout->mixerX, 908);
        // The element has no such attribute, and a missing position reads as 0.
        EXPECT_EQ (layout->parametersX, 0);
    }

    EXPECT_EQ (editor.readPageLayout (nullptr), nullptr);

    // The built-in skin's fourteen layouts reached the layout model once each, although a second
    // panel read them again.
    KR5EffectEditorContent second { &host };
    auto& layouts = *KR5EffectLayoutManager::getInstanceWithoutCreating();

    // Id 0 is left out because it is what unknown names receive, not a layout of the skin.
    for (int id = 1; id <= 14; ++id)
        EXPECT_NE (layouts.findPageLayout (id), nullptr) << id;

    ASSERT_NE (layouts.findPageLayout (2), nullptr);
    EXPECT_EQ (layouts.findPageLayout (2)->mixerX, 908);
}

//==============================================================================
TEST_F (EditorTest, TheHeaderNamesTheBlock)
{
    juce::String ampName;
    getEffectName (firstIdOfType (amplifierType), ampName);

    struct Case
    {
        juce::uint16 id;
        juce::String name;
        bool visible;
    };

    // Visibility follows the id, not the name: 900 has an empty name and still shows the label,
    // while 0 hides it.
    for (const auto& c : { Case { 1024, "Shunt", true }, Case { 1087, "Shunt", true },
                           Case { firstIdOfType (amplifierType), ampName, true }, Case { 900, "", true },
                           Case { 0, "", false } })
    {
        editor.getHeader().setCurrentBlock (c.id);
        EXPECT_EQ (editor.getWidgets().blockName->getText(), c.name) << c.id;
        EXPECT_EQ (editor.getWidgets().blockName->isVisible(), c.visible) << c.id;
    }

    // The loop ended on block 0, so 900 is set again; otherwise the hidden icon could be due to
    // there being no block at all.
    editor.getHeader().setCurrentBlock (900);
    EXPECT_FALSE (editor.getWidgets().blockIcon->isVisible()) << "no image for the id";
}

TEST_F (EditorTest, TheOverviewShowsAtBlockZeroWhileConnected)
{
    // True only if all the overview's labels are visible. False therefore means that at least one
    // is hidden, which is why the test also looks at single labels after a block is chosen.
    const auto overviewShown = [this]
    {
        auto shown = editor.getWidgets().labelPresetName->isVisible() && editor.getWidgets().labelPresetNumber->isVisible()
                     && editor.getWidgets().labelInstructions->isVisible();

        for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
            shown = shown && editor.getWidgets().labelSceneName[(size_t) i]->isVisible() && editor.getWidgets().labelSceneNumber[(size_t) i]->isVisible();

        return shown;
    };

    EXPECT_FALSE (overviewShown());
    EXPECT_FALSE (editor.getWidgets().labelBlockArrow->isVisible());

    editor.getRouter().getDeviceEvents().setConnected (true);
    EXPECT_TRUE (overviewShown());
    EXPECT_TRUE (editor.getWidgets().labelBlockArrow->isVisible());

    // Choosing a block hides the overview although the device is still connected.
    editor.showBlock (firstIdOfType (amplifierType), false);
    EXPECT_FALSE (editor.getWidgets().labelPresetName->isVisible());
    EXPECT_FALSE (editor.getWidgets().labelSceneName[3]->isVisible());

    // Losing the connection also takes the panel back to block 0. The overview stays hidden there,
    // because it needs both block 0 and a connection.
    editor.getRouter().getDeviceEvents().setConnected (false);
    EXPECT_EQ (editor.getCurrentBlock(), 0);
    EXPECT_FALSE (overviewShown());
    EXPECT_FALSE (editor.getWidgets().labelBlockArrow->isVisible());
    EXPECT_FALSE (editor.getWidgets().dropdownType->isEnabled());
}

TEST_F (EditorTest, TheBlockSwitchChoosesTheTypeDropDownsParameterByModelAndFirmware)
{
    struct Case
    {
        int type, major, minor, model;
        int selector; // -1: the type's own selector
        // Uses -1 in the same way as the selector. It is 0 in the cases where the selector is a
        // fixed number, 114 or 90.
        int variant;
    };

    constexpr int own = -1, none = 0xFFFF;

    // Each row pins one side of a rule. The cabinet has a selector at 5.0 on model 18, but not at
    // 4.9 or on model 17. The multi-delay moves from its own parameter to 114 between 1.0 and 1.1,
    // and the megatap gains its own at 1.1. Major 0x41 acts like 1: 0x41.0 still has no selector,
    // although 65 is greater than 1 as a plain number.
    for (const auto& c : { Case { cabinetType, 5, 0, 17, none, own }, Case { cabinetType, 4, 9, 18, none, own },
                           Case { cabinetType, 5, 0, 18, own, own }, Case { multiDelayType, 1, 1, 18, 114, 0 },
                           Case { multiDelayType, 1, 0, 18, own, own }, Case { plexDelayType, 1, 1, 18, 90, 0 },
                           Case { megatapType, 1, 0, 18, none, own }, Case { megatapType, 1, 1, 18, own, own },
                           Case { megatapType, 0x41, 0, 18, none, own }, Case { megatapType, 0x41, 1, 18, own, own } })
    {
        // Several rows in succession use the same block id with another version. Going back to
        // block 0 makes each row a real switch to the block, made after the new version is in
        // place.
        editor.showBlock (0, false);
        setVersion (c.major, c.minor, c.model);
        const auto id = firstIdOfType (c.type);
        ASSERT_NE (id, 0);
        const auto s = getTypeParamId (id);
        // The rows marked as "own" compare against this value, so it has to be a real parameter id
        // and not the marker for a type without one.
        ASSERT_NE (s, -1) << c.type;

        editor.showBlock (id, false);

        const auto scope = juce::String::formatted ("type %d at %d.%d on model %d", c.type, c.major, c.minor, c.model);
        EXPECT_EQ (editor.getTypeSelectorParamId(), c.selector == own ? s : c.selector) << scope;
        EXPECT_EQ (editor.getTypeVariantParamId(), c.variant == own ? s : c.variant) << scope;
        // The drop-down is hidden exactly when there is no selector, but the checks below show
        // that it still receives the block's id and the 0xFFFF parameter.
        EXPECT_EQ (editor.getWidgets().dropdownType->isVisible(), editor.getTypeSelectorParamId() != 0xFFFF) << scope;
        EXPECT_EQ (editor.getWidgets().dropdownType->getEffectId(), id);
        EXPECT_EQ (editor.getWidgets().dropdownType->getParamId(), editor.getTypeSelectorParamId());
    }

    editor.showBlock (1030, false);
    EXPECT_EQ (editor.getTypeSelectorParamId(), 0xFFFF) << "a shunt has no type selector";
}

TEST_F (EditorTest, TheChannelButtonsAreCentredInTheirField)
{
    const auto amp = firstIdOfType (amplifierType);
    const auto& field = editor.getWidgets().fieldChannels.bounds;
    const auto w = editor.getWidgets().btnChannel[0]->getWidth();

    for (const auto n : { 1, 4, 6 })
    {
        // The remainder keeps the current channel in range: 0 of 1 channel, 2 of 4 and 2 of 6.
        placeBlock (amp, n, 2 % n);
        editor.showBlock (amp, false);
        editor.getHeader().updateChannelButtons();

        // Half the field minus half the row of buttons. For a field at x 100 that is 400 wide,
        // with four buttons of 40, the offset is 200 - 80 = 120 and the first button stands at
        // 220. The two parts are truncated separately, so 10.6 and 5.6 give 15, not 16.
        const auto x0 = (int) field.getX() + (int) (field.getWidth() * 0.5 - w * n * 0.5);

        for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
        {
            auto* button = editor.getWidgets().btnChannel[(size_t) i].get();
            // A block with a single channel shows no buttons, as there is nothing to choose.
            EXPECT_EQ (button->isVisible(), i < n && n != 1) << n << " channels, button " << i;
            // The toggle state is kept on hidden buttons too: with one channel, button 0 is on
            // although it cannot be seen.
            EXPECT_EQ (button->getToggleState(), i == 2 % n) << n << " channels, button " << i;

            if (i < n && n != 1)
            {
                EXPECT_EQ (button->getX(), x0 + i * w);
            }
        }
    }

    // No record was placed for the cabinet, so its channel count is unknown to the header.
    editor.showBlock (firstIdOfType (cabinetType), false);
    editor.getHeader().updateChannelButtons();

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
        EXPECT_FALSE (editor.getWidgets().btnChannel[(size_t) i]->isVisible()) << "a block not on the grid";
}

namespace
{
/** The window as the command target sees it, reduced to the panel's block. It counts the times
    the target asks for the block in focus, which a channel command does first. */
struct EditorOnlyContent final : public CommandContent,
                                 public CommandPanelContent,
                                 public CommandGridContent,
                                 public CommandLibraryContent
{
    // Keeps a reference, so the editor has to outlive this object.
    explicit EditorOnlyContent (const EffectEditorContent& editorToUse) : editor (editorToUse) {}

    // One object plays all the parts: the target asks for the panel, grid or library content and
    // gets the same instance back.
    CommandPanelContent& getPanelContent() override { return *this; }
    CommandGridContent& getGridContent() override { return *this; }
    CommandLibraryContent& getLibraryContent() override { return *this; }

    // The answers from here on describe a window with nothing open, selected or focused, which
    // leaves the editor's block as the only real information.
    bool isToolPanelVisible() const override { return false; }
    bool isManagerVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    bool getSelectedCell (int&, int&) const override { return false; }
    bool hasLibraryEntrySelected() const override { return false; }
    BrowserState getBrowserState() const override { return {}; }
    UndoManagerClient* getFocusedUndoClient() const override { return nullptr; }
    bool closePanels (bool, bool) override { return true; }
    bool insertBlockAtSelection (int) override { return false; }
    PreferencesDialog* getPreferencesDialog() const override { return nullptr; }
    DeviceSearchControls* getDeviceSearch() const override { return nullptr; }

    int getEditorBlockId() const override
    {
        ++focusQueries;
        return editor.getCurrentBlock();
    }

    const EffectEditorContent& editor;
    // Mutable because the query that is counted is a const method.
    mutable int focusQueries = 0;
};
} // namespace

TEST_F (EditorTest, AChannelClickInvokesItsCommandOnlyWithAValidStatus)
{
    auto& target = *Ded3CommandTarget::getInstanceWithoutCreating();
    EditorOnlyContent window { editor };
    // The command target is shared by the whole program while this window is a local object, so
    // the pointer has to be cleared before the test returns. The checks in between are EXPECTs,
    // which do not leave the test early.
    target.setContent (&window);
    auto& buttonC = *editor.getWidgets().btnChannel[2].get();

    buttonC.sendParamChange (ParamChangeKind::discreteChange, true, 1);
    EXPECT_EQ (window.focusQueries, 0) << "no status yet";

    // A default status is enough to let the command through; no block has to be on the grid. The
    // click itself is the same as before.
    devices.getRecords().setPresetStatus (PresetStatus());
    buttonC.sendParamChange (ParamChangeKind::discreteChange, true, 1);
    EXPECT_EQ (window.focusQueries, 1) << "the channel command asked for the block in focus";
    EXPECT_TRUE (prompts.shown.empty()) << "a built command";
    target.setContent (nullptr);
}

TEST_F (EditorTest, NameEditsStartTheirOperationsTrimmed)
{
    auto& ops = devices.getOperations();

    // The label is changed silently and the router is then called by hand, so the edit is handled
    // once and at a known point.
    editor.getWidgets().labelPresetName->setText ("  Lead  ", juce::dontSendNotification);
    editor.getRouter().labelTextChanged (editor.getWidgets().labelPresetName.get());
    EXPECT_TRUE (ops.setPresetName.isRunning());
    EXPECT_EQ (ops.setPresetName.textArg, "Lead");

    // The first operation has not been run to its end, so a second edit must not replace its
    // argument.
    editor.getWidgets().labelPresetName->setText ("Other", juce::dontSendNotification);
    editor.getRouter().labelTextChanged (editor.getWidgets().labelPresetName.get());
    EXPECT_EQ (ops.setPresetName.textArg, "Lead") << "dropped while it runs";

    editor.getWidgets().labelSceneName[2]->setText (" Verse ", juce::dontSendNotification);
    editor.getRouter().labelTextChanged (editor.getWidgets().labelSceneName[2].get());
    EXPECT_TRUE (ops.setSceneName.isRunning());
    // The scene is passed as a zero-based index: the third label gives 2.
    EXPECT_EQ (ops.setSceneName.numberArg, 2);
    EXPECT_EQ (ops.setSceneName.textArg, "Verse");
}

TEST_F (EditorTest, WidgetChangesReachTheirCommands)
{
    auto& changeScene = devices.getOperations().changeScene;
    editor.getWidgets().labelSceneNumber[2]->sendParamChange (ParamChangeKind::click, true, 0);
    EXPECT_TRUE (changeScene.isRunning()) << "command 1111 reached the command target";
    EXPECT_EQ (changeScene.numberArg, 2);
    EXPECT_TRUE (prompts.shown.empty());
    // Completes the scene change, so that no operation is still running when the controls are
    // checked below.
    devices.runOperations (true);
    ASSERT_FALSE (changeScene.isRunning());

    // The window's pause flag enables the controls again while the link is not paused.
    editor.setControlsEnabled (false);
    host.commStateFlag = true;
    // Delivered at once, but nobody listens yet. This shows that setting the flag alone does not
    // enable the controls and that the router does it on the message.
    host.sendSynchronousChangeMessage();
    EXPECT_FALSE (editor.getWidgets().dropdownType->isEnabled()) << "not registered yet";
    host.addChangeListener (&editor.getRouter());
    host.sendSynchronousChangeMessage();
    host.removeChangeListener (&editor.getRouter());
    EXPECT_TRUE (editor.getWidgets().dropdownType->isEnabled());
}

//==============================================================================
TEST_F (EditorTest, DeviceEventsDisableAndEnableTheControls)
{
    namespace Event = DeviceEvent;

    // The loop relies on each operation's closing event having the code that follows its starting
    // event.
    for (const auto start : { Event::changeSceneStarted, Event::setChannelStarted, Event::changePresetStarted,
                              Event::batchSetParameterStarted, Event::refreshCabinetNamesStarted })
    {
        // Enabled anew for each pair, so that a disabled control can only come from the event just
        // posted.
        editor.setControlsEnabled (true);
        postDeviceEvent (start);
        EXPECT_FALSE (editor.getWidgets().dropdownType->isEnabled()) << start;
        postDeviceEvent (start + 1);
        EXPECT_TRUE (editor.getWidgets().dropdownType->isEnabled()) << start + 1;
    }

    // Besides disabling the controls, this event makes the host show a message for 10000 ms. Its
    // closing event is not posted, so the controls remain disabled at the end.
    postDeviceEvent (Event::queryAllParamDefinitionsStarted);
    EXPECT_FALSE (editor.getWidgets().dropdownType->isEnabled());
    EXPECT_EQ (host.bubbleText, "Reading Block Definitions.\n\nThis occurs when saved definitions do not match those "
                                "in the connected device.\n");
    EXPECT_EQ (host.bubbleMilliseconds, 10000);
}

//==============================================================================
TEST_F (EditorTest, TheOverviewLabelsFollowThePresetStatus)
{
    editor.getRouter().getDeviceEvents().setConnected (true);
    // With an offset of 1, preset 5 is shown as 006, padded to three digits, and 999 as 1000,
    // which is wider than the padding and must not be cut.
    settings.setPresetNumberOffset (1);

    struct Case
    {
        int preset;
        const char* number;
    };

    for (const auto& c : { Case { 5, "Preset 006:" }, Case { 999, "Preset 1000:" } })
    {
        PresetStatus status;
        auto bytes = status.getBytes();
        // The preset number is stored low byte first: 999 is 0x3E7, so the bytes are 0xE7 and
        // 0x03.
        bytes[0] = (juce::uint8) (c.preset & 0xff);
        bytes[1] = (juce::uint8) (c.preset >> 8);
        const char name[] = " Lead ";
        // The size includes the terminating zero, so the name ends after its trailing space. The
        // label shows it trimmed.
        std::memcpy (bytes.data() + 16, name, sizeof (name));
        bytes[48] = 0x01; // scene 1: an unprintable first byte
        // Scene names start at byte 48 and are 32 bytes apart, which puts the second one at byte
        // 80.
        std::memcpy (bytes.data() + 48 + 32, "Chorus", 6);
        ASSERT_TRUE (status.setFromData (bytes.data(), bytes.size()));
        devices.getRecords().setPresetStatus (status);

        // The labels take up the new status when the panel polls.
        editor.getPoll().pollDevice();
        EXPECT_EQ (editor.getWidgets().labelPresetNumber->getText(), c.number);
        EXPECT_EQ (editor.getWidgets().labelPresetName->getText(), "Lead");
        EXPECT_EQ (editor.getWidgets().labelSceneName[0]->getText(), "");
        EXPECT_EQ (editor.getWidgets().labelSceneName[1]->getText(), "Chorus");
        EXPECT_EQ (editor.getWidgets().labelSceneNumber[7]->getText(), "Scene 8:");
    }

    PanelServices::resetDeviceModel();
    editor.getPoll().pollDevice();
    EXPECT_EQ (editor.getWidgets().labelPresetNumber->getText(), "");
    EXPECT_EQ (editor.getWidgets().labelPresetName->getText(), "");
    // Without a status, a scene name becomes a single space, unlike the preset labels, which
    // become empty, and unlike the unprintable name above.
    EXPECT_EQ (editor.getWidgets().labelSceneName[4]->getText(), " ");
}

TEST_F (EditorTest, ThePollAsksForStatesAndMetersAtTheirIntervals)
{
    settings.set (Setting::globalRefreshRate, 1);
    const auto amp = firstIdOfType (amplifierType);
    placeBlock (amp, 4, 0);
    editor.showBlock (amp, false);

    // The page controls take over the released pointer and delete the control together with the
    // panel, so it must not be deleted here.
    auto* meter = editor.getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
    auto* modifiable = editor.getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
    modifiable->setModifierAssignable (true);

    clock.set (10000);
    editor.getPoll().pollDevice();
    // The pending flag is how a request becomes visible to the test. The poll only sets it; the
    // test clears it by hand, in place of an answer.
    EXPECT_TRUE (meter->valueRequest.pending);
    EXPECT_TRUE (modifiable->stateRequest.pending);
    EXPECT_FALSE (meter->stateRequest.pending) << "kind 57 only to modifiable controls";

    // Within the state interval nothing is asked again; the meters ask every 33 ms once answered.
    meter->valueRequest.pending = false;
    modifiable->stateRequest.pending = false;
    // One millisecond past the meters' interval, but still within that of the states.
    clock.advance (34);
    editor.getPoll().pollDevice();
    EXPECT_TRUE (meter->valueRequest.pending);
    EXPECT_FALSE (modifiable->stateRequest.pending);

    // A tool panel in front stops the poll.
    juce::Component panel;
    host.visiblePanel = &panel;
    meter->valueRequest.pending = false;
    // Long enough for both requests to fall due, so only the visible panel can be holding them
    // back.
    clock.advance (1000);
    editor.getPoll().pollDevice();
    EXPECT_FALSE (meter->valueRequest.pending);
    EXPECT_FALSE (modifiable->stateRequest.pending);

    host.visiblePanel = nullptr;
    // The clock has not moved since the blocked poll. Both requests go out now, which shows that
    // the blocked poll did not use up their intervals.
    editor.getPoll().pollDevice();
    EXPECT_TRUE (meter->valueRequest.pending);
    EXPECT_TRUE (modifiable->stateRequest.pending);
}

TEST_F (EditorTest, ThePerformancePanelLooksAreFollowedByThePoll)
{
    const auto amp = firstIdOfType (amplifierType);
    editor.showBlock (amp, false);
    auto* control = editor.getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());

    // Only the host's flag changes and no event is sent; the panel learns of it by polling, and
    // restores both looks in the same way.
    host.performOpen = true;
    editor.getPoll().pollDevice();
    EXPECT_TRUE (editor.getWidgets().labelPerformWarning->isVisible());
    EXPECT_FALSE (control->isEditEnabled());

    host.performOpen = false;
    editor.getPoll().pollDevice();
    EXPECT_FALSE (editor.getWidgets().labelPerformWarning->isVisible());
    EXPECT_TRUE (control->isEditEnabled());
}

//==============================================================================
namespace
{
/** A library that notes whether a control was still alive when its entries were written. */
struct WatchingLibrary final : public BlockLibraryManager
{
    bool saveModifiedEntries() override
    {
        ++saves;
        // A SafePointer turns null once its component is deleted, so it tells whether the save
        // came before or after the deletion.
        controlAliveAtSave = watched != nullptr;
        return BlockLibraryManager::saveModifiedEntries();
    }

    juce::Component::SafePointer<juce::Component> watched;
    int saves = 0;
    bool controlAliveAtSave = false;
};

/** A panel on the given library, without a block switch of its own. */
struct PanelOnLibrary final : public EffectEditorContent
{
    PanelOnLibrary (EffectEditorHost* window, BlockLibraryManager& library) : EffectEditorContent (window)
    {
        // Stored as a plain pointer and used again in the panel's destruction, so the library has
        // to outlive the panel.
        blockLibrary = &library;
    }

    void showBlock (juce::uint16, bool) override {}
    void showCabPicker (juce::uint16) override {}
    void buildCabBankList (bool, bool, bool, bool, int) override {}
};
} // namespace

TEST_F (EditorTest, DestructionWritesTheLibrarysModifiedEntriesBeforeDeletingTheControls)
{
    // Declared before the panel, so that it would still be alive if the test ended early and the
    // panel were destroyed on the way out.
    WatchingLibrary library;
    auto panel = std::make_unique<PanelOnLibrary> (&host, library);
    auto* control = panel->getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
    library.watched = KR5ControlManager::asComponent (control);
    // Without this check, a control that is not a component would leave the pointer null from the
    // start, and the last expectation would prove nothing.
    ASSERT_NE (library.watched.getComponent(), nullptr);

    panel.reset();

    EXPECT_EQ (library.saves, 1);
    EXPECT_TRUE (library.controlAliveAtSave) << "written while the page's controls were still there";
    EXPECT_EQ (library.watched.getComponent(), nullptr) << "then the controls were deleted";
}
