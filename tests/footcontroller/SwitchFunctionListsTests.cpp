/*
 * Checks how SwitchFunctionLists fills the function, display and value drop-downs of one half from
 * a category, a function and slot values. The fixture wires the drop-downs, the tracked values, an
 * inert picker and a bank size into one lists object, on a device manager identified first and
 * then set to firmware 8.2. Most tests put a device state in place with report(), call a rebuild
 * or refresh of the lists, and read the drop-downs back. Several plant a marker item with id 99,
 * or clear a list, beforehand, so that an untouched list can be told from a refilled one.
 */
#include "controls/DropDownCtrl.h"
#include "device/DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"
#include "footcontroller/KwBlockList.h"
#include "footcontroller/SwitchFunctionLists.h"
#include "widgets/picker/ListPicker.h"

namespace
{
/** A picker that only has to be there: the preset lists attach it. */
struct IdlePicker final : public ListPicker
{
    void showPicker (juce::ChangeListener*, const juce::Array<PickerItem*>&, const juce::Array<PickerBank>*, int, bool,
                     const juce::String&) override {}
    void hidePicker() override {}
    int getSelection (int& firstValue) const override { firstValue = 0; return 0; }
    void setManageVisible (bool) override {}
    void setRefreshVisible (bool) override {}
    void setSaveCancelVisible (bool) override {}
    void setSortButtonVisible (bool, bool) override {}
    bool isSortAlphabetical() const override { return false; }
    void setControlsEnabled (bool) override {}
    void setMarkMode (int, int) override {}
    bool isPinned() const noexcept override { return false; }
    void setTitle (bool, const juce::String&) override {}
    void setJumpButtonsVisible (bool) override {}
    juce::ChangeBroadcaster& getAnswerBroadcaster() noexcept override { return answers; }

    // The interface hands out a reference, so the picker has to own a broadcaster that lives as
    // long as it does.
    juce::ChangeBroadcaster answers;
};

// The ids in item order, so one comparison checks the count, the order and any gaps together.
juce::Array<int> idsOf (const Z3DropDownCtrl& dropDown)
{
    juce::Array<int> ids;

    for (int i = 0; i < dropDown.getItemCount(); ++i)
        ids.add (dropDown.getItem (i)->id);

    return ids;
}

// Both ends are included: range (1, 3) gives 1, 2, 3. A last below first gives an empty array.
juce::Array<int> range (int first, int last)
{
    juce::Array<int> ids;

    for (int id = first; id <= last; ++id)
        ids.add (id);

    return ids;
}

/** One half's lists on the KR5 device manager of the fixture, identified against the simulated
    KR5 (firmware then set by the test), with the device's preset names and a bank size. */
class SwitchListsTest : public KR5DeviceTest
{
protected:
    SwitchListsTest()
    {
        // Has to come before setFirmware(), which reads the identified version back and replaces
        // just its major and minor numbers.
        EXPECT_TRUE (identifyKr5());
        setFirmware (8, 2);

        for (auto* name : { "Clean", "Crunch", "Lead", "Ambient" })
            EXPECT_TRUE (effects.addParamValueName (1, 0xFFFF, name));

        // The refresh test reads the text of each value drop-down's caption label, so all of them
        // get a caption style here.
        LabelStyle caption;
        caption.valid = true;
        caption.width = 120;
        caption.height = 16;

        for (auto& dropDown : valueDropDowns)
            dropDown.setCaptionLabelProps (caption);
    }

    // The version is held in two places, the manager's identity and the lists object, and both
    // must change together. Reading the stored version first keeps its other fields as
    // identification left them.
    void setFirmware (int major, int minor)
    {
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        version.major = major;
        version.minor = minor;
        kr5.getIdentity().setDeviceVersion (version);
        lists.setDeviceVersion (18, major, minor);
    }

    /** The half's category, function and values as the device last reported them. */
    void report (int category, int functionValue, std::initializer_list<int> slotValues = {})
    {
        // Slots beyond the given values keep what an earlier report left in them, so a test that
        // depends on a slot must pass it. The slot index is not checked: pass at most numValues
        // values.
        values.category.reset (category);
        values.function.reset (functionValue);
        int slot = 0;

        for (auto value : slotValues)
            values.values[(size_t) slot++].reset (value);
    }

    Z3DropDownCtrl function, display;
    std::array<Z3DropDownCtrl, SwitchFunctionValues::numValues> valueDropDowns;
    // Declaration order matters from here: the pointers are taken from the drop-downs declared
    // above, and lists, declared last, is built from all of these members and destroyed before
    // them. It therefore already exists when the constructor body calls setFirmware().
    SwitchFunctionLists::DropDowns dropDowns = [this]
    {
        // The first entry stays null, so the lists work here without that drop-down.
        SwitchFunctionLists::DropDowns all { nullptr, &function, &display, {} };

        for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
            all.values[(size_t) i] = &valueDropDowns[(size_t) i];

        return all;
    }();
    SwitchFunctionValues values;
    TrackedValue bankSize;
    IdlePicker picker;
    SwitchFunctionLists lists { dropDowns, values, { &kr5, nullptr, &settings, &picker, &bankSize },
                                SwitchFunctionLists::Selection::byPosition };
};
} // namespace

// An item's id is the first id plus its position among all names, whereas its text numbers the
// kept items from 1. The two drift apart once an empty name is dropped.
TEST_F (SwitchListsTest, AChoiceListKeepsTheNamedItemsNumberedInTurn)
{
    struct Case
    {
        const char* what;
        juce::StringArray names;
        int count, firstId, value;
        juce::Array<int> ids;
        juce::StringArray texts;
        int selected;
    };

    // In the first case position 3 is empty, so the ids run 0, 1, 2, 4 while the texts still run 1
    // to 4. In the second, value 1 selects index 1, which has id 2: the value is a position, not
    // an id. Position 7 of a two-item list falls back to index 0, but -1 leaves nothing selected.
    // A count of 9 over three names yields three items.
    const Case cases[] {
        { "an empty name at position 3", { "A", "B", "C", "", "E" }, 5, 0, 2, { 0, 1, 2, 4 }, { "1  ", "2  ", "3  ", "4  " }, 2 },
        { "ids from the first id", { "1", "2", "3" }, 3, 1, 1, { 1, 2, 3 }, { "1  ", "2  ", "3  " }, 1 },
        { "a count above the names", { "A", "B", "C" }, 9, 0, 0, { 0, 1, 2 }, { "1  ", "2  ", "3  " }, 0 },
        { "a count below the names", { "A", "B", "C", "D" }, 2, 0, 1, { 0, 1 }, { "1  ", "2  " }, 1 },
        { "a position outside the list", { "A", "B" }, 2, 0, 7, { 0, 1 }, { "1  ", "2  " }, 0 },
        { "no position", { "A", "B" }, 2, 0, -1, { 0, 1 }, { "1  ", "2  " }, -1 },
        { "ten kept items pad to two digits", { "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" }, 10, 0, 0,
          range (0, 9), { "01  ", "02  ", "03  ", "04  ", "05  ", "06  ", "07  ", "08  ", "09  ", "10  " }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        lists.fillChoiceList (function, c.names, c.count, c.firstId, c.value);
        EXPECT_EQ (idsOf (function), c.ids);
        EXPECT_FALSE (function.isFreeValueMode());
        EXPECT_EQ (function.getSelectedIndex(), c.selected);
        EXPECT_EQ (function.getTooltip(), "Click to show menu.");
        EXPECT_EQ (function.getPicker(), nullptr);

        for (int i = 0; i < c.texts.size(); ++i)
            EXPECT_EQ (function.getItem (i)->text, c.texts[i]);
    }

    // Without names, or with nothing to count, the drop-down takes a typed number.
    for (const auto& [names, count] : { std::pair { juce::StringArray(), 512 }, { juce::StringArray { "A" }, 0 } })
    {
        // The value is kept as it is, even when the count is 0: 37 comes back in both cases.
        lists.fillChoiceList (display, names, count, 0, 37);
        EXPECT_TRUE (display.isFreeValueMode());
        EXPECT_EQ (display.getItemCount(), 0);
        EXPECT_EQ (display.getFreeValue(), 37);
        EXPECT_EQ (display.getTooltip(), "Double-click to enter value.");
    }
}

// Shares the drop-downs and values with the fixture's lists object and differs in the selection
// mode alone. With ids 1 to 4, value 3 selects id 3 at index 2; by position it would select index
// 3, which has id 4.
TEST_F (SwitchListsTest, TheEditorOfTheLayoutsSelectsByIdInstead)
{
    SwitchFunctionLists byId { dropDowns, values, { &kr5, nullptr, &settings, &picker, &bankSize },
                               SwitchFunctionLists::Selection::byId };

    byId.fillChoiceList (function, { "1", "2", "3", "4" }, 4, 1, 3);
    EXPECT_EQ (function.getCurrentItemId(), 3);

    byId.fillChoiceList (function, { "A", "", "C" }, 3, 0, 1);
    EXPECT_EQ (function.getSelectedIndex(), -1) << "no item has id 1";
}

TEST_F (SwitchListsTest, PresetFunctionsListTheDevicesPresetsOrTheBankSize)
{
    bankSize.reset (7);

    struct Case
    {
        int function;
        std::array<char, 4> slots; ///< p: preset list, b: ids 1 to the bank size, d: the default fill
    };

    // The letters stand for values 1 to 4 in order; '-' leaves a slot unchecked. Function 4 shows
    // that the preset lists are not tied to the first slots.
    const Case cases[] {
        { 0, { 'p', 'd', '-', '-' } },
        { 1, { 'b', 'd', '-', '-' } },
        { 2, { 'p', 'p', '-', '-' } },
        { 3, { 'b', 'b', '-', '-' } },
        { 4, { 'd', 'd', 'p', 'p' } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.function);
        // Every slot reports 1, which is why each preset list is expected to have index 1
        // selected.
        report (2, c.function, { 1, 1, 1, 1 });
        lists.rebuildFunctionLists();

        const auto* table = kr5.getCapabilities().getSwitchFunctionTable (2);
        ASSERT_NE (table, nullptr);
        EXPECT_EQ (function.getItemCount(), table->functionCount);
        const auto& descriptor = table->functions[(size_t) c.function];

        for (int slot = 0; slot < 4; ++slot)
        {
            SCOPED_TRACE (slot);
            auto& dropDown = valueDropDowns[(size_t) slot];

            switch (c.slots[(size_t) slot])
            {
                case 'p':
                    EXPECT_EQ (dropDown.getPicker(), &picker);
                    EXPECT_EQ (dropDown.getPickerThreshold(), 0) << "a click opens the picker";
                    ASSERT_EQ (dropDown.getItemCount(), 4);
                    EXPECT_EQ (dropDown.getItem (2)->name, "Lead");
                    // Preset texts count from 0 like their ids, so the third item reads 2, where a
                    // choice list would number it 3.
                    EXPECT_EQ (dropDown.getItem (2)->text, "2  ");
                    EXPECT_EQ (idsOf (dropDown), range (0, 3));
                    EXPECT_EQ (dropDown.getSelectedIndex(), 1);
                    break;

                case 'b':
                    EXPECT_EQ (dropDown.getPicker(), nullptr);
                    EXPECT_EQ (idsOf (dropDown), range (1, 7));
                    break;

                case 'd':
                {
                    EXPECT_EQ (dropDown.getPicker(), nullptr);
                    const auto& param = descriptor.params[(size_t) slot];

                    // The default fill follows the capability table: a parameter without value
                    // names becomes a typed number, otherwise its names become the items.
                    if (param.valueNames.isEmpty())
                        EXPECT_TRUE (dropDown.isFreeValueMode());
                    else
                        EXPECT_EQ (dropDown.getItem (0)->name, param.valueNames[0]);

                    break;
                }

                default:
                    break;
            }
        }

        for (auto& dropDown : valueDropDowns)
        {
            // Empties the lists and detaches the picker, so that the next case is judged by its
            // own rebuild and not by what this one left behind.
            dropDown.clearItems();
            dropDown.attachPicker (nullptr, {}, -1);
        }
    }

    // A bank of more presets than the names (twelve) offers only the twelve.
    bankSize.reset (20);
    report (2, 1, { 1 });
    lists.rebuildFunctionLists();
    // The smaller of the two limits wins: a bank size of 20 against twelve names gives ids 1 to
    // 12.
    EXPECT_EQ (idsOf (valueDropDowns[0]), range (1, 12));
}

TEST_F (SwitchListsTest, AFunctionReplyRebuildsOnAChangeAndShowsTheSlotsThatHaveCaptions)
{
    report (3, 0, { 2, 0 });
    // Stands for the reply that makes refreshFunction() run. Nothing has been built for this
    // function yet, so the first refresh fills the lists.
    values.function.takeValue (0);
    lists.refreshFunction();

    for (int slot = 0; slot < SwitchFunctionValues::numValues; ++slot)
    {
        juce::String expected;
        ASSERT_TRUE (kr5.getCapabilities().getSwitchParamText (3, 0, slot, expected));
        // A slot is shown exactly when its caption for category 3, function 0 is not empty.
        EXPECT_EQ (valueDropDowns[(size_t) slot].isVisible(), expected.isNotEmpty()) << slot;
        EXPECT_EQ (valueDropDowns[(size_t) slot].getCaptionLabel()->getText(), expected) << slot;
    }

    EXPECT_EQ (valueDropDowns[0].getCaptionLabel()->getText(), "Scene") << "the label table's caption of Select";

    EXPECT_EQ (function.getCurrentItemId(), 0);
    EXPECT_GT (valueDropDowns[0].getItemCount(), 0);

    // The same function again, with the same bank size, rebuilds nothing.
    valueDropDowns[0].clearItems();
    values.function.takeValue (0);
    lists.refreshFunction();
    // The list was emptied by hand, so a count of 0 proves that the refresh did not fill it again.
    EXPECT_EQ (valueDropDowns[0].getItemCount(), 0);

    // A new bank size does.
    bankSize.reset (5);
    // The function is still 0 of category 3, so the new bank size alone has to trigger the
    // rebuild.
    lists.refreshFunction();
    EXPECT_GT (valueDropDowns[0].getItemCount(), 0);
}

TEST_F (SwitchListsTest, AFunctionWithoutValuesShowsNoValueDropDowns)
{
    // The looper's Record has no values; the device labels its six slots "?".
    juce::String caption;
    ASSERT_TRUE (kr5.getCapabilities().getSwitchParamText (8, 0, 0, caption));
    // A "?" is not an empty caption, so the rule that hides slots without captions would still
    // show these. Hiding them has to come from the function having no values.
    ASSERT_EQ (caption, "?");

    // Slots a scene function showed before are hidden again.
    report (3, 0, { 2, 0 });
    lists.refreshFunction();
    // Without this the final checks could pass on slots that had never been shown.
    ASSERT_TRUE (valueDropDowns[0].isVisible());

    report (8, 0);
    values.function.takeValue (0);
    lists.refreshFunction();

    for (int slot = 0; slot < SwitchFunctionValues::numValues; ++slot)
        EXPECT_FALSE (valueDropDowns[(size_t) slot].isVisible()) << slot;
}

// Value 1 holds a position in the block list, not a block id, so the test searches the list for a
// suitable position. The list is asked for with the same 18, 8 and 2 that setFirmware() passes on,
// so that both sides count positions alike.
TEST_F (SwitchListsTest, EffectChannelListsFollowTheChannelsOfTheBlockInValue1)
{
    // A position of the block list whose block has four channels.
    const auto blocks = KwBlockList::get (18, 8, 2, false);
    int fourChannels = -1;

    for (int i = 0; i < blocks.size() && fourChannels < 0; ++i)
        if (getChannelCount (getEffectType ((juce::uint16) blocks[i])) == 4)
            fourChannels = i;

    // Stops here if no block has four channels, since -1 would otherwise be reported as a
    // position.
    ASSERT_GE (fourChannels, 0);

    struct Case
    {
        int function;
        std::array<int, 4> counts; ///< items of values 2-5; -1 untouched
    };

    // For function 2 the block's four channels fill values 2 and 3 with four items each, while
    // values 4 and 5 keep the marker. Function 3 fills value 4 with four items and value 5 with
    // three.
    const Case cases[] {
        { 1, { 4, -1, -1, -1 } },
        { 2, { 4, 4, -1, -1 } },
        { 3, { -1, -1, 4, 3 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.function);

        for (auto& dropDown : valueDropDowns)
            dropDown.setItemList ({}, { "untouched" }, { 99 }, {}, 0);

        report (4, c.function, { fourChannels, 0, 0, 0, 1 });
        // The argument is the index of the value that changed; 0 is value 1, the block.
        lists.refreshCategory4Lists (0);

        for (int slot = 1; slot <= 4; ++slot)
        {
            const auto expected = c.counts[(size_t) slot - 1];
            const auto& dropDown = valueDropDowns[(size_t) slot];

            if (expected < 0)
                EXPECT_EQ (idsOf (dropDown), juce::Array<int> { 99 }) << slot;
            else
                EXPECT_EQ (dropDown.getItemCount(), expected) << slot;
        }
    }

    // Value 5 of "Chan Inc / Dec" starts at B.
    EXPECT_EQ (idsOf (valueDropDowns[4]), range (1, 3));
    EXPECT_EQ (valueDropDowns[4].getItem (0)->name, "B");

    // Other value indexes and other categories leave the lists alone.
    valueDropDowns[1].setItemList ({}, { "untouched" }, { 99 }, {}, 0);
    report (4, 1, { fourChannels });
    // Each call breaks one condition: first the value index is 1 in category 4, then the index is
    // 0 in category 3. The marker is checked after both, so a refill by either would show.
    lists.refreshCategory4Lists (1);
    report (3, 1, { fourChannels });
    lists.refreshCategory4Lists (0);
    EXPECT_EQ (idsOf (valueDropDowns[1]), juce::Array<int> { 99 });
}

// The same position is refreshed under 8.1 and 8.2. Under 8.1 it gives no block, so the marker
// stays; under 8.2 the channel list replaces it.
TEST_F (SwitchListsTest, Position83IsABlockFrom802OnOnly)
{
    for (const auto& [minor, fills] : { std::pair { 1, false }, { 2, true } })
    {
        SCOPED_TRACE (minor);
        setFirmware (8, minor);
        valueDropDowns[1].setItemList ({}, { "untouched" }, { 99 }, {}, 0);
        report (4, 1, { 83, 0 });
        lists.refreshCategory4Lists (0);
        EXPECT_EQ (idsOf (valueDropDowns[1]) != juce::Array<int> { 99 }, fills);
    }
}

// Both cases expect the old items to stay, rather than an emptied list or a switch to a typed
// number.
TEST_F (SwitchListsTest, WhatTheDeviceCannotGiveLeavesTheListsAsTheyAre)
{
    function.setItemList ({}, { "untouched" }, { 99 }, {}, 0);

    report (14, 0);
    lists.rebuildFunctionLists();
    EXPECT_EQ (idsOf (function), juce::Array<int> { 99 }) << "a category above 13";

    // The lists object still has 8.2 from setFirmware(); only the manager's identity forgets its
    // version. Category 2 is otherwise a valid one, so the unknown version is what stops the
    // rebuild.
    kr5.getIdentity().forgetDeviceVersion();
    report (2, 0);
    lists.rebuildFunctionLists();
    EXPECT_EQ (idsOf (function), juce::Array<int> { 99 }) << "no firmware version known";
}
