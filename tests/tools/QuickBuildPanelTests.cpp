/*
 * Checks how a quick-build palette takes its blocks from the device's records. A test marks block
 * ids as available through the fixture, has the panel rebuild its list or fill its buttons, then
 * reads the list and the buttons back. Filling goes through the sorted list: entry i lands on
 * button i, and the preset status decides whether that button can be used. The records belong to a
 * device manager reached through PanelServices, so availability has to be set before the panel is
 * asked to read it.
 */
#include "support/PanelServices.h"
#include "tools/QuickBuildPanel.h"
#include "widgets/QELLabelComponent.h"

namespace
{
// GoogleTest takes ownership of the environment. The pointer exists so that its initialiser
// registers the environment before the tests are run.
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

/** A quick-build panel over a device that offers the given blocks. */
struct QuickBuildTest : public ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the model stands before the
    // panel is built and outlives it.
    PanelServices::EmptyDeviceModel emptyModel;

    KR5DeviceManager& devices = PanelServices::getDevices();
    QuickBuildPanel panel;

    void offer (std::initializer_list<int> blockIds)
    {
        for (auto id : blockIds)
            devices.getRecords().setBlockAvailable (id, true);
    }

    void withdraw (std::initializer_list<int> blockIds)
    {
        for (auto id : blockIds)
            devices.getRecords().setBlockAvailable (id, false);
    }
};
} // namespace

TEST_F (QuickBuildTest, LaysOutSixRowsOfEighteenButtonsFromTheSkin)
{
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 522, 1280, 410));
    EXPECT_FALSE (panel.isVisible());

    juce::Rectangle<int> first, next;
    // Arguments are row, then column: cell (1, 2) lies two column steps of 70 and one row step of
    // 53 from the first, at x 160 and y 123.
    ASSERT_TRUE (panel.getCellBounds (0, 0, first));
    ASSERT_TRUE (panel.getCellBounds (1, 2, next));
    EXPECT_EQ (first, juce::Rectangle<int> (20, 70, 55, 41));
    EXPECT_EQ (next, juce::Rectangle<int> (20 + 2 * 70, 70 + 53, 55, 41));
    EXPECT_FALSE (panel.getCellBounds (6, 0, next));
    EXPECT_FALSE (panel.getCellBounds (0, 18, next));

    for (int index = 0; index < QuickBuildPanel::numButtons; ++index)
    {
        const auto* button = panel.getBlockButton (index);
        ASSERT_NE (button, nullptr);
        EXPECT_TRUE (panel.getLocalBounds().contains (button->getBounds()));
        EXPECT_EQ (button->getDisplayMode(), 1);
        EXPECT_EQ (button->getDragDescription(), "Quick Block");
        EXPECT_FALSE (button->getClickingTogglesState());
        EXPECT_FALSE (button->isPopupMenuEnabled()) << "a palette block has none of the grid cell's menu";
    }

    // Index 18 is 1 * 18 + 0, the first cell of the second row; index 108 is 6 * 18, one past the
    // last.
    EXPECT_EQ (panel.getBlockButton (18)->getBounds(), juce::Rectangle<int> (20, 70 + 53, 55, 41)) << "row by row";
    EXPECT_EQ (panel.getBlockButton (-1), nullptr);
    EXPECT_EQ (panel.getBlockButton (108), nullptr);
}

TEST_F (QuickBuildTest, ListsInputsAndOutputsByIdFirstThenTheOtherBlocksByName)
{
    offer ({ 70, 45, 58, 37, 62, 42, 46, 59, 41 });
    devices.getRecords().setBlockAvailable (1024, true); // not a pool id: never offered
    panel.rebuildBlockList();

    // 46 comes after 62 although its id is lower: behind the inputs and outputs the name decides,
    // not the id.
    const juce::uint16 expected[] = { 37, 41, 42, 45, 58, 59, 62, 46, 70 };
    const auto& list = panel.getBlockList();
    ASSERT_EQ (list.size(), (int) std::size (expected));

    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ (list[i].id, expected[i]) << i;

    EXPECT_EQ (list[4].name, "Amp 1");
}

TEST_F (QuickBuildTest, FillsTheButtonsInListOrderAndEnablesOnlyBlocksNotOnTheGrid)
{
    offer ({ 37, 58, 59, 70 });
    PresetStatus status;
    // Block 58 now sits in grid cell 8, so its palette button has to come out unavailable and
    // disabled below.
    status.setRoutingEntry (8, { 58, 0 });
    devices.getRecords().setPresetStatus (status);

    panel.populateBlocks();
    EXPECT_TRUE (panel.isVisible());

    struct Expected
    {
        juce::uint16 id;
        int instance;
        bool available;
    };

    const Expected expected[] = { { 37, 0, true }, { 58, 0, false }, { 59, 1, true }, { 70, 0, true } };

    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto* button = panel.getBlockButton (i);
        EXPECT_EQ (button->getBlockId(), expected[i].id) << i;
        EXPECT_EQ (button->getBlockRecord().getInstanceIndex(), expected[i].instance) << i;
        EXPECT_EQ (button->getBlockRecord().getGlobalNumber(), -1) << i;
        EXPECT_EQ (button->isAvailable(), expected[i].available) << i;
        EXPECT_EQ (button->isEnabled(), expected[i].available) << i;
        // Engaged holds for 58 as well: standing on the grid changes availability, not this state.
        EXPECT_TRUE (button->isEngaged()) << i;
    }

    EXPECT_EQ (panel.getBlockButton (4)->getBlockId(), 0);
    EXPECT_FALSE (panel.getBlockButton (4)->isEnabled());
}

TEST_F (QuickBuildTest, ShowingAgainOffersWhatTheDeviceOffersNow)
{
    offer ({ 58, 62, 70 });
    panel.populateBlocks();
    EXPECT_EQ (panel.getBlockButton (2)->getBlockId(), 70);

    withdraw ({ 62, 70 });
    offer ({ 37 });
    // Set beforehand so that the check after the refill proves the flag was cleared by it; button
    // 0 changes from 58 to 37 on the way.
    panel.getBlockButton (0)->setRefreshForced (true);
    panel.populateBlocks();

    EXPECT_EQ (panel.getBlockButton (0)->getBlockId(), 37);
    EXPECT_EQ (panel.getBlockButton (1)->getBlockId(), 58);
    EXPECT_FALSE (panel.getBlockButton (0)->isRefreshForced());

    // A block the device no longer offers is not left behind on a button.
    EXPECT_EQ (panel.getBlockButton (2)->getBlockId(), 0);
    EXPECT_FALSE (panel.getBlockButton (2)->isEnabled());
    EXPECT_FALSE (panel.getBlockButton (2)->isAvailable());

    panel.hidePanel();
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (QuickBuildTest, TheTitleAndDescriptionStandAtTheSkinsPlacesAsWideAsTheirTexts)
{
    struct Expected
    {
        QELLabelComponent* label;
        const char* text;
        juce::Point<int> position;
    };

    for (const auto& expected : { Expected { panel.getTitleLabel(), "Quick Build", { 20, 16 } },
                                  Expected { panel.getDescriptionLabel(),
                                             "Drag and drop blocks from below to the grid above to design presets.",
                                             { 20, 40 } } })
    {
        ASSERT_NE (expected.label, nullptr) << expected.text;
        EXPECT_EQ (expected.label->getText(), expected.text);
        EXPECT_EQ (expected.label->getPosition(), expected.position) << expected.text;
        EXPECT_EQ (expected.label->getParentComponent(), &panel);

        // The width allows for three trailing spaces; one pixel of tolerance covers rounding the
        // float width to whole pixels.
        const auto textWidth = expected.label->getFont().getStringWidthFloat (juce::String (expected.text) + "   ");
        EXPECT_NEAR ((float) expected.label->getWidth(), textWidth, 1.0f) << expected.text;
    }

    EXPECT_LT (panel.getTitleLabel()->getRight(), panel.getDescriptionLabel()->getRight());
}

TEST_F (QuickBuildTest, WithFortyBlocksOfferedTheFirstFortyButtonsCarryThemAndShowInstanceNumbers)
{
    std::vector<int> offered;

    for (int id = 37; id < 37 + 40; ++id)
        offered.push_back (id);

    // offer() takes an initializer_list, which cannot be made from a vector filled at run time,
    // hence the loop.
    for (auto id : offered)
        devices.getRecords().setBlockAvailable (id, true);

    panel.getBlockButton (3)->setDisplayMode (0);
    panel.populateBlocks();

    // The comparison works both ways: indices 0 to 39 need an id and those from 40 on must have
    // none.
    for (int index = 0; index < QuickBuildPanel::numButtons; ++index)
        EXPECT_EQ (panel.getBlockButton (index)->getBlockId() != 0, index < 40) << index;

    EXPECT_EQ (panel.getBlockButton (3)->getDisplayMode(), 1) << "the palette's display is set again on every filling";
}
