/*
 * Drives the scene manager panel and its scene rows by writing a preset status and block records
 * straight into the device model. The status says which blocks the grid holds and which scene is
 * current; refreshColumnBlocks() turns it into column lists and a block per column, and poll()
 * brings scene, names and grid selection into the rows. Results are read back from the panel and
 * from the rows' column keys. The grid has to be set before the refresh, and a column's earlier
 * block influences the next choice, so steps within one test build on each other.
 */
#include "device/DeviceManagerThread.h"
#include "effects/EffectCatalogue.h"
#include "support/PanelServices.h"
#include "support/ScriptedPromptService.h"
#include "tools/SceneManagerHost.h"
#include "tools/SceneManagerPanel.h"

namespace
{
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

// amp1, cab1, drive1 and delay1 are the defaults of columns 0 to 3, as the routing test below
// shows. shunt is an entry that may stand on the grid but must not be listed.
constexpr juce::uint16 input1 = 37, output1 = 42, compressor1 = 46, amp1 = 58, cab1 = 62, delay1 = 70, drive1 = 118,
                       mixer1 = 126, shunt = 1024;

/** The window side of the panel: a grid selection the test sets, and the modifier editors asked for. */
struct FakeHost final : public SceneManagerHost
{
    // The panel asks for this during poll(), so a test changes selected first and polls
    // afterwards.
    int getSelectedGridBlockId() const override { return selected; }

    void openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title) override
    {
        opened.push_back ({ model, blockId, parameterId, title });
    }

    struct Opened
    {
        int model;
        juce::uint16 blockId, parameterId;
        juce::String title;
    };

    int selected = 0;
    std::vector<Opened> opened;
};

/** A device manager of the generic model, which offers neither the scene manager nor swaps. */
struct GenericDevices final : public Ded3DeviceManager
{
    GenericDevices() : Ded3DeviceManager (nullptr, nullptr, nullptr) {}

protected:
    // An empty pointer means this device manager gets no worker thread.
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return {}; }
};

/** The panel over the program's device model, whose preset status and block records the test
    fills; no MIDI engine, so nothing goes out. */
struct SceneManagerPanelTest : public ::testing::Test
{
    PanelServices::EmptyDeviceModel emptyModel;
    KR5DeviceManager& devices = PanelServices::getDevices();
    FakeHost host;
    // The panel keeps the addresses of host and devices, so both are declared before it and are
    // still there while it is destroyed.
    SceneManagerPanel panel { &host, { nullptr, nullptr, nullptr, &devices } };

    /** A preset status whose grid holds the blocks, one per cell in row 0, with the current scene. */
    void setGrid (std::initializer_list<juce::uint16> blocks, int scene = 0)
    {
        juce::MemoryBlock data (PresetStatus::size, true);
        // The current scene is the third 32-bit integer of the status data, at byte 8. The other
        // bytes stay zero.
        static_cast<juce::int32*> (data.getData())[2] = scene;
        PresetStatus status;
        status.setFromData (data.getData(), data.getSize());
        int cell = 0;

        for (auto id : blocks)
        {
            // Entries are written after setFromData(), on top of the loaded data, so that the load
            // cannot replace them.
            status.setRoutingEntry (cell, { id, 0 });
            // Cells count down the six rows of a grid column first, so a step of 6 stays in row 0:
            // three blocks go to cells 0, 6 and 12.
            cell += 6;
        }

        devices.getRecords().setPresetStatus (status);
    }

    void setRecord (juce::uint16 blockId, int channels)
    {
        GridBlockRecord record;
        record.setBlockId (blockId);
        record.setChannelCount (channels);
        // A record the model turns down fails here, not later as a puzzling empty channel list.
        EXPECT_TRUE (devices.getRecords().placeBlockRecord (record));
    }

    std::vector<int> columns() const
    {
        std::vector<int> blocks;

        // Read in column order; a column without a block gives 0.
        for (int column = 0; column < SceneManagerPanel::numColumns; ++column)
            blocks.push_back (panel.getColumnBlock (column));

        return blocks;
    }

    static std::vector<std::pair<juce::String, bool>> entries (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<juce::String, bool>> found;

        // The iterator descends into submenus. Separators and submenu headings are skipped, so
        // positions in the result count the remaining items in menu order across all levels.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (! it.getItem().isSeparator && it.getItem().subMenu == nullptr)
                found.push_back ({ it.getItem().text, it.getItem().isEnabled });

        return found;
    }

    static bool isEnabled (const juce::PopupMenu& menu, int itemId)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID == itemId)
                return it.getItem().isEnabled;

        // A missing item is a failure of its own; without it, EXPECT_FALSE (isEnabled (...)) would
        // pass for an item the menu does not have.
        ADD_FAILURE() << "no item " << itemId;
        return false;
    }
};
} // namespace

TEST_F (SceneManagerPanelTest, IsBuiltHiddenFromTheSkinWithEightNumberedRowsAndTrackingOn)
{
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 522, 1280, 410));
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (panel.isTracking());
    ASSERT_NE (panel.getTrackingButton(), nullptr);
    EXPECT_TRUE (panel.getTrackingButton()->getToggleState());
    ASSERT_NE (panel.getCloseButton(), nullptr);
    ASSERT_NE (panel.getResetButton(), nullptr);

    for (int column = 0; column < SceneManagerPanel::numColumns; ++column)
        ASSERT_NE (panel.getColumnDropDown (column), nullptr) << column;

    for (int index = 0; index < SceneManagerPanel::numRows; ++index)
    {
        auto& row = *panel.getRow (index);
        EXPECT_EQ (row.getSceneIndex(), index);
        // The scene index counts from 0 and the button's name from 1, so index 7 reads "8".
        EXPECT_EQ (row.getSceneButton()->getParamName(), juce::String (index + 1));
        EXPECT_TRUE (panel.getLocalBounds().contains (row.getBounds())) << index;
        // Rows are 42 pixels apart: the last one, index 7, starts 294 below the first.
        EXPECT_EQ (row.getY() - panel.getRow (0)->getY(), index * 42);
        EXPECT_EQ (row.getNameLabel()->getEmptyText(), "(No Scene Name)");

        for (int column = 0; column < SceneControl::numColumns; ++column)
        {
            ASSERT_NE (row.getBypassButton (column), nullptr);
            ASSERT_NE (row.getChannelDropDown (column), nullptr);
            EXPECT_FALSE (row.getBypassButton (column)->isEnabled()) << "no block yet";
        }
    }
}

TEST_F (SceneManagerPanelTest, ListsTheGridsBlocksAndControllersInputsAndOutputsByIdTheOthersByName)
{
    setGrid ({ output1, delay1, amp1, input1, shunt, cab1 });
    panel.refreshColumnBlocks();

    auto& dropDown = *panel.getColumnDropDown (0);
    std::vector<std::pair<int, juce::String>> listed;

    for (int i = 0; i < dropDown.getItemCount(); ++i)
        listed.push_back ({ dropDown.getItem (i)->id, dropDown.getItem (i)->name });

    juce::String amp, cab, delay;
    getEffectName (amp1, amp);
    getEffectName (cab1, cab);
    getEffectName (delay1, delay);
    // The expected names come from the effect catalogue and are sorted here, so the test depends
    // on the order by name and not on the wording of the names. Controllers, id 2, is listed
    // although the grid does not hold it.
    std::vector<std::pair<juce::String, int>> others { { amp, amp1 }, { cab, cab1 }, { "Controllers", 2 }, { delay, delay1 } };
    std::sort (others.begin(), others.end());

    ASSERT_EQ (listed.size(), 6u) << "no shunt";
    EXPECT_EQ (listed[0].first, input1);
    EXPECT_EQ (listed[1].first, output1);

    for (size_t i = 0; i < others.size(); ++i)
    {
        // The input and the output fill positions 0 and 1, so the blocks sorted by name start at
        // 2.
        EXPECT_EQ (listed[i + 2].first, others[i].second) << i;
        EXPECT_EQ (listed[i + 2].second, others[i].first) << i;
    }

    EXPECT_EQ (dropDown.getItem (0)->text, "1");
    // drive1, the default of column 2, is not on this grid. The column takes the first listed
    // block no other column shows, which is input1; delay1 is passed over because column 3 has it
    // by default.
    EXPECT_EQ (columns(), (std::vector<int> { amp1, cab1, input1, delay1 }));
}

TEST_F (SceneManagerPanelTest, AfterARoutingChangeAColumnKeepsItsBlockElseTakesItsDefaultElseTheFirstFreeElseNone)
{
    // The steps run on one panel, each starting from the columns the last one left. In step 2
    // drive1 is gone, and Compressor follows Amp and Cab in the list, so column 2 takes
    // compressor1. In step 3 drive1 is back but column 2 keeps compressor1. Step 4 leaves only
    // amp1 and Controllers for four columns, hence two zeros. In step 5 column 1 stays on
    // Controllers, still listed, while columns 2 and 3 return to their defaults.
    const struct
    {
        std::initializer_list<juce::uint16> grid;
        std::vector<int> expected;
        const char* what;
    } steps[] {
        { { amp1, cab1, drive1, delay1 }, { amp1, cab1, drive1, delay1 }, "the defaults" },
        { { amp1, cab1, compressor1, delay1 }, { amp1, cab1, compressor1, delay1 }, "the first block no other column shows" },
        { { amp1, cab1, compressor1, delay1, drive1 }, { amp1, cab1, compressor1, delay1 }, "each keeps its block" },
        { { amp1 }, { amp1, 2, 0, 0 }, "Controllers is free, then nothing is" },
        { { amp1, cab1, drive1, delay1 }, { amp1, 2, drive1, delay1 }, "a kept block, then the free defaults" },
    };

    for (const auto& step : steps)
    {
        setGrid (step.grid);
        panel.refreshColumnBlocks();
        EXPECT_EQ (columns(), step.expected) << step.what;

        // The rows must follow the panel's columns; row 6 is looked at as a sample.
        for (int column = 0; column < SceneManagerPanel::numColumns; ++column)
            EXPECT_EQ (panel.getRow (6)->getColumnKey (column).blockId, step.expected[(size_t) column]) << step.what;
    }

    // Reset: the defaults where the preset has them.
    panel.resetColumns();
    // The grid is still that of the last step, so only the reset can move column 1 from
    // Controllers back to cab1.
    EXPECT_EQ (columns(), (std::vector<int> { amp1, cab1, drive1, delay1 }));

    // A column shows a block another shows only by keeping it.
    panel.getColumnDropDown (1)->selectItemById (amp1, true);
    EXPECT_EQ (panel.getRow (0)->getColumnKey (1).blockId, amp1);
    // cab1 leaves and compressor1 arrives. Column 1 still holds amp1, which is listed, so it keeps
    // it although column 0 shows the same block and compressor1 would be free.
    setGrid ({ amp1, drive1, delay1, compressor1 });
    panel.refreshColumnBlocks();
    EXPECT_EQ (columns(), (std::vector<int> { amp1, amp1, drive1, delay1 }));
}

TEST_F (SceneManagerPanelTest, ColumnMenusAreDisabledForAnEmptyColumnAndTheirBypassForABlockThatCannotBeBypassed)
{
    setGrid ({ amp1, mixer1 });
    panel.refreshColumnBlocks();
    panel.setModel (18);
    // With only Amp, Controllers and Mixer in the list, the three columns without a default on the
    // grid share two blocks, and column 3 ends up empty.
    ASSERT_EQ (columns(), (std::vector<int> { amp1, 2, mixer1, 0 }));

    auto ampMenu = panel.buildColumnMenu (0);
    EXPECT_EQ (entries (ampMenu),
               (std::vector<std::pair<juce::String, bool>> { { "Bypass in All Scenes", true },
                                                             { "Engage in All Scenes", true },
                                                             { "Channel A in All Scenes", true },
                                                             { "Channel B in All Scenes", true },
                                                             { "Channel C in All Scenes", true },
                                                             { "Channel D in All Scenes", true },
                                                             { "A-B-C-D-A-B-C-D", true },
                                                             { "A-A-B-B-C-C-D-D", true } }));

    auto mixerMenu = panel.buildColumnMenu (2);
    // A mixer cannot be bypassed, but its channels can still be set, so just the two bypass items
    // are greyed.
    EXPECT_FALSE (isEnabled (mixerMenu, SceneManagerPanel::bypassAllScenesItem));
    EXPECT_FALSE (isEnabled (mixerMenu, SceneManagerPanel::engageAllScenesItem));
    EXPECT_TRUE (isEnabled (mixerMenu, SceneManagerPanel::firstChannelAllScenesItem));
    // Performing checks the item again and returns false, so a greyed item has no effect even when
    // its id arrives by another way than the menu.
    EXPECT_FALSE (panel.performColumnMenuItem (2, SceneManagerPanel::bypassAllScenesItem));

    auto emptyMenu = panel.buildColumnMenu (3);

    // The loop relies on the column menu's item ids being consecutive from the first bypass item
    // to the paired channels.
    for (int item = SceneManagerPanel::bypassAllScenesItem; item <= SceneManagerPanel::pairedChannelsItem; ++item)
    {
        EXPECT_FALSE (isEnabled (emptyMenu, item)) << item;
        EXPECT_FALSE (panel.performColumnMenuItem (3, item)) << item;
    }
}

TEST_F (SceneManagerPanelTest, TheSceneMenuOffersCopiesToOtherScenesSwapsOnlyWhereSupportedAndTheAllBlocksItems)
{
    auto& last = *panel.getRow (7);
    auto lastMenu = last.buildSceneMenu();
    EXPECT_FALSE (isEnabled (lastMenu, SceneControl::copyToEndItem)) << "nothing after scene 8";
    // Copy and swap ids are the first id plus the target scene's index, so + 7 on row 7 means the
    // scene itself, which is disabled.
    EXPECT_FALSE (isEnabled (lastMenu, SceneControl::firstCopyItem + 7));
    EXPECT_TRUE (isEnabled (lastMenu, SceneControl::firstCopyItem));
    EXPECT_TRUE (isEnabled (lastMenu, SceneControl::copyToAllItem));
    EXPECT_FALSE (isEnabled (lastMenu, SceneControl::firstSwapItem + 7));
    EXPECT_FALSE (last.performSceneMenuItem (SceneControl::copyToEndItem));

    auto seventhMenu = panel.getRow (6)->buildSceneMenu();
    // Scene 7 still has scene 8 behind it, so copying to the end has a target.
    EXPECT_TRUE (isEnabled (seventhMenu, SceneControl::copyToEndItem));

    // Positions: 0 to 7 copy to scenes 1 to 8, 8 copies to all, 10 to 17 swap with scenes 1 to 8,
    // then bypass, engage and channels A to D at 20 to 23.
    const auto texts = entries (seventhMenu);
    EXPECT_EQ (texts.front().first, "Copy to Scene 1");
    EXPECT_EQ (texts[8].first, "Copy to ALL");
    EXPECT_EQ (texts[10].first, "Swap with Scene 1");
    EXPECT_EQ (texts[18].first, "Bypass");
    EXPECT_EQ (texts[19].first, "Engage");
    EXPECT_EQ (texts[20].first, "Set to Ch. A");
    EXPECT_EQ (texts.back().first, "Set to Ch. D");

    // The generic model offers no swap: the menu has no "Swap".
    GenericDevices generic;
    // A row standing alone, with neither panel nor skin behind it: what its menu offers depends on
    // the device manager it is given.
    SceneControl row ({ nullptr, nullptr, nullptr, &generic }, nullptr, nullptr);
    row.setSceneIndex (2);

    const auto genericMenu = row.buildSceneMenu();

    for (juce::PopupMenu::MenuItemIterator it (genericMenu, true); it.next();)
        EXPECT_FALSE (it.getItem().text.startsWith ("Swap")) << it.getItem().text;

    // Leaving the items out of the menu is not enough; the action is refused as well.
    EXPECT_FALSE (row.performSceneMenuItem (SceneControl::firstSwapItem));
}

TEST_F (SceneManagerPanelTest, TrackingFollowsTheGridsSelectionToListedBlocksOnlyWhileShown)
{
    setGrid ({ amp1, cab1, delay1, shunt });
    panel.refreshColumnBlocks();

    // isShowing() needs a visible parent chain that ends in a desktop window, and tracking works
    // only while the panel is showing, so a bare panel would ignore the selection.
    juce::Component window;
    window.setSize (1280, 932);
    // The window does not own the panel. It is destroyed at the end of the test body, before the
    // fixture's panel, and lets go of its child then.
    window.addAndMakeVisible (panel);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (panel.isShowing());

    // Run in order on one panel. cab1 moves column 0 from amp1, even though column 1 shows cab1
    // already. The shunt, 0 and 999 are not listed and change nothing. delay1 is ignored with
    // tracking off and taken once it is on.
    const struct
    {
        int selected;
        bool trackingOn;
        int expected;
    } cases[] { { cab1, true, cab1 }, { shunt, true, cab1 }, { 0, true, cab1 }, { 999, true, cab1 }, { delay1, false, cab1 },
                { delay1, true, delay1 } };

    for (const auto& c : cases)
    {
        host.selected = c.selected;
        // Tracking is set before the poll, since the poll is where the selection is read.
        panel.setTracking (c.trackingOn);
        panel.poll();
        EXPECT_EQ (panel.getColumnBlock (0), c.expected) << c.selected;
        EXPECT_EQ (panel.getRow (3)->getColumnKey (0).blockId, c.expected) << c.selected;
    }

    window.removeFromDesktop();
}

TEST_F (SceneManagerPanelTest, ShowsTheCurrentSceneAndTheNamesWithANonPrintableNameEmpty)
{
    juce::Component window;
    window.setSize (1280, 932);
    window.addAndMakeVisible (panel);
    window.addToDesktop (0);
    window.setVisible (true);

    juce::MemoryBlock data (PresetStatus::size, true);
    auto* bytes = static_cast<juce::uint8*> (data.getData());
    static_cast<juce::int32*> (data.getData())[2] = 5;
    // Scene names start at byte 48, eight of 32 characters padded with spaces. Name 1 therefore
    // begins at byte 80 and name 2 at byte 112.
    std::memset (bytes + 48, ' ', 8 * 32);
    std::memcpy (bytes + 48 + 32, "Lead", 4);
    // One control character at the front is enough to make the whole name read as empty, although
    // "Hidden" follows it.
    bytes[48 + 2 * 32] = 0x05;
    std::memcpy (bytes + 48 + 2 * 32 + 1, "Hidden", 6);
    PresetStatus status;
    ASSERT_TRUE (status.setFromData (data.getData(), data.getSize()));
    devices.getRecords().setPresetStatus (status);

    panel.poll();
    EXPECT_TRUE (panel.isStatusValid());
    EXPECT_EQ (panel.getRow (1)->getNameLabel()->getText(), "Lead");
    EXPECT_EQ (panel.getRow (2)->getNameLabel()->getText(), "") << "a name of non-printable bytes reads as empty";
    EXPECT_EQ (panel.getRow (0)->getNameLabel()->getText(), "");

    for (int index = 0; index < SceneManagerPanel::numRows; ++index)
    {
        EXPECT_EQ (panel.getRow (index)->isCurrent(), index == 5) << index;
        EXPECT_EQ (panel.getRow (index)->getSceneButton()->getToggleState(), index == 5) << index;
    }

    // A lost status leaves the rows as they were.
    devices.getRecords().invalidateStatus (true);
    panel.poll();
    EXPECT_FALSE (panel.isStatusValid());
    // The columns are marked for a refresh, because the grid may differ once a status arrives
    // again.
    EXPECT_TRUE (panel.needsColumnRefresh());
    EXPECT_EQ (panel.getRow (1)->getNameLabel()->getText(), "Lead");

    panel.setNameCharMask (true);
    EXPECT_TRUE (panel.getRow (4)->getNameLabel()->isCharMaskEnabled());
    panel.setNameCharMask (false);
    EXPECT_FALSE (panel.getRow (4)->getNameLabel()->isCharMaskEnabled());

    window.removeFromDesktop();
}

TEST_F (SceneManagerPanelTest, AModelWithoutTheSceneManagerGetsTheReasonInABoxAndThePanelStaysHidden)
{
    // The prompt service is not passed to the panel but has to exist before showPanel(), so that
    // the box lands in its list of shown prompts.
    ScriptedPromptService prompts;
    GenericDevices generic;
    SceneManagerPanel refused (&host, { nullptr, nullptr, nullptr, &generic });

    EXPECT_FALSE (refused.showPanel());
    EXPECT_FALSE (refused.isVisible());
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Scene Manager");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Scene Manager is not supported.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);

    // The fixture's panel, over the KR5 device model, is the counterpart: it opens and reports
    // true.
    EXPECT_TRUE (panel.showPanel());
    EXPECT_TRUE (panel.isVisible());
    panel.hidePanel();
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (SceneManagerPanelTest, AColumnsChannelListComesFromItsBlocksRecord)
{
    // The shunt is on the grid and delay1 gets no record, which gives the third column below a
    // block with an unknown channel count.
    setGrid ({ input1, amp1, cab1, delay1, shunt });
    setRecord (amp1, 4);
    setRecord (cab1, 2);

    auto& row = *panel.getRow (1);
    // Setting the column on the row directly leaves out the panel, so neither a column refresh nor
    // a poll fills anything in between.
    row.setColumnBlock (0, amp1);
    row.setColumnBlock (1, cab1);
    row.setColumnBlock (2, delay1);
    EXPECT_EQ (row.getChannelDropDown (0)->getItemCount(), 0) << "filled by the poll";
    row.fillChannelLists();

    ASSERT_EQ (row.getChannelDropDown (0)->getItemCount(), 4);
    // A channel item has a letter as its name, a number from 1 as its text and an index from 0 as
    // its id: the fourth is "D", "4" and 3.
    EXPECT_EQ (row.getChannelDropDown (0)->getItem (3)->name, "D");
    EXPECT_EQ (row.getChannelDropDown (0)->getItem (3)->text, "4");
    EXPECT_EQ (row.getChannelDropDown (0)->getItem (3)->id, 3);
    EXPECT_EQ (row.getChannelDropDown (1)->getItemCount(), 2) << "a block of two channels offers A and B";
    EXPECT_EQ (row.getColumnKey (1).channelCount, 2);
    EXPECT_EQ (row.getChannelDropDown (2)->getItemCount(), 0) << "no record, no list";
    EXPECT_EQ (row.getColumnKey (2).channelCount, 0);

    EXPECT_TRUE (row.getBypassButton (0)->isEnabled());
    // The bypass parameter is known as soon as the block is set; unlike the channel list it does
    // not wait for a record.
    EXPECT_EQ (row.getColumnKey (0).bypassParamId, getQuickParamId (amp1));

    // A new block empties the list until the poll reads the new block's record.
    row.setColumnBlock (0, cab1);
    EXPECT_EQ (row.getChannelDropDown (0)->getItemCount(), 0);
    // Block 0 empties the column: its button is disabled and its key falls back to the marker for
    // no bypass parameter.
    row.setColumnBlock (0, 0);
    EXPECT_FALSE (row.getBypassButton (0)->isEnabled());
    EXPECT_EQ (row.getColumnKey (0).bypassParamId, SceneControl::noBypassParameter);
}
