/*
 * Tests the dialog that edits the layout links of one foot switch, from its geometry through to
 * the values the simulated device stores. Opening it with a layout and switch, or with layout -1
 * for a per-preset switch, binds each drop-down to a device parameter. pollParameters then asks
 * for those parameters and pollRequests takes in the replies, while a choice in a drop-down
 * travels the other way as a write. Tests that exchange values therefore open the dialog first,
 * then poll or choose, and then compare the device's message log or its stored values.
 */
#include "device/DeviceTestFixture.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "simulator/SimulatedParameters.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

#include <cstring>

namespace
{
// Gives the bit pattern of a float, the form in which the logged messages carry their values, so
// 2.0f compares as 0x40000000. Copying with memcpy avoids reading a float through an integer
// pointer, which the language does not allow.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The layout links dialog on the KR5 device manager of the fixture, talking to the simulated
    KR5 through the real engine on the manual clock, built from the built-in skin. */
class LayoutLinksTest : public KR5DeviceTest
{
protected:
    // The checks are EXPECT macros because the ASSERT ones contain a return that GoogleTest does
    // not allow in a constructor. After a failed step the rest of the setup still runs.
    LayoutLinksTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        EXPECT_TRUE (identifyKr5());

        dialog = std::make_unique<KwLayoutLinksDlg> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                     &skin);
        parent.setBounds (0, 0, 1280, 932);
        parent.addAndMakeVisible (*dialog);
        device.clearRequestLog();
    }

    /** One poll, then the replies handled. */
    bool pollOnce()
    {
        dialog->pollParameters();
        return tickUntil ([this] { dialog->pollRequests(); return dialog->getOutstandingRequests().isEmpty(); });
    }

    // Sets a value straight in the simulated device, past the dialog, so the dialog learns of it
    // by polling. It goes in as a raw integer, while deviceLink reads the same parameter back as a
    // float.
    void setDeviceLink (int block, int parameter, int value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.setRawValue (block, parameter, (juce::uint32) value); });
    }

    float deviceLink (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** Chooses the item as the popup would, then lets the dialog write it. */
    bool choose (int slot, const juce::String& name, int block, int parameter, float expected)
    {
        auto* dropDown = dialog->getSlot (slot);

        // The true reports the change as a user's pick would. A name that is not in the list
        // selects nothing, so no write follows.
        for (int i = 0; i < dropDown->getItemCount(); ++i)
            if (dropDown->getItem (i)->name == name)
                dropDown->setSelectedIndex (i, true);

        WidgetTesting::pumpMessages();
        // Waits for the stored value, not for the message. The expected value must differ from the
        // one held before, or the wait ends before the write has arrived.
        return tickUntil ([&] { dialog->pollRequests(); return deviceLink (block, parameter) == expected; });
    }

    SkinManager skin;
    juce::Component parent;
    // Declared last so that it is destroyed first, while the parent component and the skin it was
    // built with still exist.
    std::unique_ptr<KwLayoutLinksDlg> dialog;
};

/** The parameters the slots bind to for a switch, by the documented bases. */
int linkParameter (bool perPreset, int slot, int offset)
{
    // The bases follow the slot order: tap layouts, hold layouts, tap views, hold views. Four
    // links of 108 parameters fill a foot-controller group (4730 + 432 = 5162) and four links of
    // 24 a per-preset one (1093 + 96 = 1189).
    static constexpr int footController[] { 4730, 5162, 5645, 6077 }, presetSwitch[] { 1093, 1189, 1333, 1429 };
    const auto group = slot / KwLayoutLinksDlg::linksPerHalf, link = slot % KwLayoutLinksDlg::linksPerHalf;
    // A global offset is 12 * layout + switch, so layout 1 and switch 4 give 16, and the third
    // hold view is 6077 + 2 * 108 + 16 = 6309. For a per-preset switch the offset is the switch
    // index itself.
    return perPreset ? presetSwitch[group] + 24 * link + offset : footController[group] + 108 * link + offset;
}
} // namespace

TEST_F (LayoutLinksTest, TheSkinGivesThreeRowsOfEachGroupWithTheirChoices)
{
    EXPECT_EQ (dialog->getPanelBounds(), juce::Rectangle<int> (640 - 287, 466 - 207, 575, 415));
    ASSERT_NE (dialog->getCloseButton(), nullptr);
    EXPECT_EQ (dialog->getCloseButton()->getPosition(), dialog->getPanelBounds().getPosition() + juce::Point<int> (545, 6));

    for (int slot = 0; slot < KwLayoutLinksDlg::numSlots; ++slot)
    {
        SCOPED_TRACE (slot);
        auto* dropDown = dialog->getSlot (slot);
        const auto link = slot % KwLayoutLinksDlg::linksPerHalf;

        // A group has room for four links but the skin lays out three, so the fourth slot of each
        // group is null. Code that walks the slots has to test for that.
        if (link == 3)
        {
            EXPECT_EQ (dropDown, nullptr) << "the skin defines units 1-3 only";
            continue;
        }

        ASSERT_NE (dropDown, nullptr);
        // The slots below tapView1 choose a layout: "--" with id 0 and then nine layouts, ten
        // items in all. The view slots have no "--", and their ids start at 1.
        const auto layoutKind = slot < KwLayoutLinksDlg::tapView1;
        ASSERT_EQ (dropDown->getItemCount(), layoutKind ? 10 : 2);
        EXPECT_EQ (dropDown->getItem (0)->name, layoutKind ? "--" : "View 1");
        EXPECT_EQ (dropDown->getItem (0)->id, layoutKind ? 0 : 1);
        EXPECT_EQ (dropDown->getItem (0)->text, layoutKind ? "01  " : "1  ");
        EXPECT_EQ (dropDown->getItem (dropDown->getItemCount() - 1)->name, layoutKind ? "Layout 9" : "View 2");
        EXPECT_EQ (dropDown->getTooltip(), "Click to show menu.");

        if (layoutKind)
        {
            EXPECT_EQ (dropDown->getCaptionLabel()->getText(), (juce::StringArray { "KR5", "KW #1", "KW #2" })[link]);
        }
    }

    // Tab order: tap layout 1, tap view 1, tap layout 2, ... then the hold rows.
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getExplicitFocusOrder(), 1);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapView1)->getExplicitFocusOrder(), 2);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1 + 1)->getExplicitFocusOrder(), 3);
    // The six tap drop-downs take 1 to 6, so the hold rows start at 7 and the third hold view gets
    // 6 + 2 * 2 + 2 = 12.
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::holdLayout1)->getExplicitFocusOrder(), 7);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::holdView1 + 2)->getExplicitFocusOrder(), 12);
}

TEST_F (LayoutLinksTest, OpeningBindsEverySlotToItsSwitchAndNamesIt)
{
    struct Case
    {
        int layout, switchIndex;
        bool perPreset;
        int offset, object;
        const char* title;
    };

    // The offsets cover the edges: 12 * 1 + 4 = 16, the highest global one at 12 * 8 + 11 = 107,
    // and the last and first per-preset switch. Titles count from 1 where the arguments count from
    // 0.
    const Case cases[] {
        { 1, 4, false, 16, 199, "Layout Links : Layout 2 Switch 5" },
        { 8, 11, false, 107, 199, "Layout Links : Layout 9 Switch 12" },
        { -1, 23, true, 23, 200, "Layout Links : Per-Preset Switch 24" },
        { -1, 0, true, 0, 200, "Layout Links : Per-Preset Switch 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        dialog->open (SimulatedKR5::model, c.layout, c.switchIndex);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->getTitleLabel()->getText(), c.title);

        for (int slot = 0; slot < KwLayoutLinksDlg::numSlots; ++slot)
        {
            if (auto* dropDown = dialog->getSlot (slot))
            {
                EXPECT_EQ (dropDown->getEffectId(), c.object);
                EXPECT_EQ (dropDown->getParamId(), linkParameter (c.perPreset, slot, c.offset)) << slot;
                EXPECT_TRUE (dropDown->isEnabled());
            }
        }
    }

    dialog->open (SimulatedKR5::model, 1, 4);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getParamId(), 4746);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::holdView1 + 2)->getParamId(), 6309);
    EXPECT_EQ (dialog->findControlByParam (6309), dialog->getSlot (KwLayoutLinksDlg::holdView1 + 2));
    // 1116 was bound for per-preset switch 23 in the loop above, so finding it would mean that an
    // old binding is still listed.
    EXPECT_EQ (dialog->findControlByParam (1116), nullptr) << "a parameter of another binding";

    dialog->open (SimulatedKR5::model, -1, 23);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getParamId(), 1116);
}

TEST_F (LayoutLinksTest, APollShowsTheDevicesLinksAndAChoiceIsWrittenAtOnce)
{
    setDeviceLink (199, 4746, 3);
    setDeviceLink (199, 4746 + 108, 9);
    setDeviceLink (199, 5162 + 16, 0);
    setDeviceLink (199, 6309, 2);
    setDeviceLink (199, 5645 + 16, 1);

    dialog->open (SimulatedKR5::model, 1, 4);
    ASSERT_TRUE (pollOnce());

    EXPECT_EQ (received (paramKindRawValue).size(), 12u) << "one integer request per bound slot";
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getCurrentItemId(), 3);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getValueText(), "Layout 3");
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1 + 1)->getCurrentItemId(), 9);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::holdLayout1)->getValueText(), "--");
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::holdView1 + 2)->getCurrentItemId(), 2);
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapView1)->getCurrentItemId(), 1);

    ASSERT_TRUE (choose (KwLayoutLinksDlg::tapLayout1, "--", 199, 4746, 0.0f));
    ASSERT_TRUE (choose (KwLayoutLinksDlg::tapView1 + 1, "View 2", 199, 5753 + 16, 2.0f));

    const auto writes = received (paramKindSetValue);
    ASSERT_EQ (writes.size(), 2u);
    EXPECT_EQ (writes[0].b, 4746);
    EXPECT_EQ (writes[0].value, bitsOf (0.0f));
    EXPECT_EQ (writes[1].a, 199);
    EXPECT_EQ (writes[1].value, bitsOf (2.0f));

    // The next poll shows what the device now holds.
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getValueText(), "--");
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapView1 + 1)->getValueText(), "View 2");
}

TEST_F (LayoutLinksTest, APerPresetSwitchWritesIntoThePresetsObject)
{
    setDeviceLink (200, 1116, 4);
    dialog->open (SimulatedKR5::model, -1, 23);
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getCurrentItemId(), 4);

    ASSERT_TRUE (choose (KwLayoutLinksDlg::holdLayout1 + 2, "Layout 7", 200, 1237 + 23, 7.0f));
    // 5378 + 23 is the global counterpart of the parameter just written, with the same group, link
    // and offset.
    EXPECT_EQ (deviceLink (199, 5378 + 23), 0.0f) << "nothing written into the layouts' object";
}

TEST_F (LayoutLinksTest, AnUnansweredRequestIsGivenUpAfterThreeSecondsAndAskedAgain)
{
    setDeviceLink (199, 4746, 5);
    dialog->open (SimulatedKR5::model, 1, 4);
    // Only this one reply is dropped, so the other requests can complete while this one stays
    // pending. The fault has to be set before the poll that asks.
    device.dropRepliesToParameter (paramKindRawValue, 199, 4746, 0);
    dialog->pollParameters();

    const auto asked = [this] (int parameter)
    {
        int count = 0;

        for (auto& message : received (paramKindRawValue))
            count += message.b == parameter ? 1 : 0;

        return count;
    };

    ASSERT_TRUE (tickUntil ([&] { return asked (4746) == 1; }));
    EXPECT_TRUE (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->valueRequest.pending);

    clock.advance (1000);
    dialog->pollParameters();
    EXPECT_EQ (asked (4746), 1) << "still waited for";

    // Brings the wait to 3100 ms, past the three seconds. The fault is cleared before the poll so
    // that the repeated request gets its reply.
    clock.advance (2100);
    device.clearFaults();
    dialog->pollParameters();
    ASSERT_TRUE (tickUntil ([&] { dialog->pollRequests(); return asked (4746) == 2 && ! dialog->getSlot (0)->valueRequest.pending; }));
    EXPECT_EQ (dialog->getSlot (KwLayoutLinksDlg::tapLayout1)->getCurrentItemId(), 5);
}

TEST_F (LayoutLinksTest, RepliesForAnOlderBindingOrUnknownValuesChangeNothing)
{
    dialog->open (SimulatedKR5::model, 1, 4);
    auto* tap = dialog->getSlot (KwLayoutLinksDlg::tapLayout1);
    // Gives the drop-down a selection first, so that the -1 below shows the reply cleared it and
    // not that it was empty from the start.
    tap->selectItemById (2, false);

    setDeviceLink (199, 4746, 12);
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (tap->getSelectedIndex(), -1) << "a value outside the list selects nothing";

    // A reply still on the way when the dialog is rebound for another switch.
    setDeviceLink (199, 4746, 3);
    // This poll asks for 4746, and open rebinds the slot to 4730 + 12 * 2 + 0 = 4754 before the
    // reply is handled. The 3 in that reply must not replace the 6 selected here.
    dialog->pollParameters();
    dialog->open (SimulatedKR5::model, 2, 0);
    tap->selectItemById (6, false);
    ASSERT_TRUE (tickUntil ([this] { dialog->pollRequests(); return dialog->getOutstandingRequests().isEmpty(); }));
    EXPECT_EQ (tap->getCurrentItemId(), 6);
}

TEST_F (LayoutLinksTest, WithoutViewLinksTheViewDropDownsShowDashesAndAreNeitherPolledNorWritten)
{
    // The generation's device manager of the fixture has no view links.
    juce::String reason;
    ASSERT_FALSE (devices.getCapabilities().supportsLayoutViewLinks (reason));
    // The new dialog is complete before the assignment destroys the first one, which leaves the
    // parent in its destructor. The parent does not know the new one yet, so it is added below.
    dialog = std::make_unique<KwLayoutLinksDlg> (Z3ComponentComm::Services { &engine, &effects, &settings, &devices },
                                                 &skin);
    parent.addAndMakeVisible (*dialog);
    dialog->open (SimulatedKR5::model, 1, 4);

    for (int slot = KwLayoutLinksDlg::tapView1; slot < KwLayoutLinksDlg::numSlots; ++slot)
    {
        if (auto* dropDown = dialog->getSlot (slot))
        {
            EXPECT_FALSE (dropDown->isEnabled());
            EXPECT_EQ (dropDown->getParamId(), 0xFFFF);
            EXPECT_EQ (dropDown->getValueText(), "--");
        }
    }

    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (received (paramKindRawValue).size(), 6u) << "only the layout links";
}

TEST_F (LayoutLinksTest, EscapeAndAPressOutsideThePanelCloseItAndWriteNothing)
{
    using WidgetTesting::mouseEventAt;
    const auto panel = dialog->getPanelBounds();

    dialog->open (SimulatedKR5::model, 1, 4);
    dialog->mouseDown (mouseEventAt (*dialog, panel.getCentre().toFloat().withY ((float) panel.getBottom() - 8.0f)));
    EXPECT_TRUE (dialog->isVisible()) << "inside the panel, beside every control";

    // An ordinary key is reported as not handled, so that other components can still use it, while
    // Escape is consumed.
    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog->isVisible());

    dialog->open (SimulatedKR5::model, 1, 4);
    dialog->mouseDown (mouseEventAt (*dialog, { 10.0f, 10.0f }));
    EXPECT_FALSE (dialog->isVisible());

    dialog->open (SimulatedKR5::model, 1, 4);
    dialog->getCloseButton()->triggerClick();
    // triggerClick only queues the click, so the dialog stays visible until the messages are
    // pumped.
    WidgetTesting::pumpMessages();
    EXPECT_FALSE (dialog->isVisible());

    WidgetTesting::pumpMessages();
    EXPECT_TRUE (received (paramKindSetValue).empty());
}
