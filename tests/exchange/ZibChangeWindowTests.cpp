/*
 * Checks the exchange window without a display peer or a service: how it is built, what closing it
 * stores and resets, and what a reset of the search state leaves behind. The fixture loads the
 * skin first, since the dialog takes its size from it, and shares one settings object between the
 * windows of a test, so a second window can read what the first one stored on closing. The last
 * test needs no window and works on the plain search state.
 */
#include "exchange/ZibChangeWindow.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

namespace
{
struct ExchangeWindowTest : public ::testing::Test
{
    ExchangeWindowTest()
    {
        auto archive = BuiltInResources::openArchive();
        skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
    }

    SkinManager skin;
    // A new fixture is made for each test, so a window state stored by one test does not reach the
    // next.
    KR5GlobalConfiguration settings{ SettingsStorage{} };
};
} // namespace

TEST_F (ExchangeWindowTest, IsBuiltHiddenAtTheDialogsFixedSize)
{
    ZibChangeWindow window (&skin, &settings, nullptr);
    auto& dialog = window.getDialog();

    EXPECT_EQ (window.getName(), "Zib-Change");
    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (window.isOnDesktop()) << "a hidden window holds no native window";
    EXPECT_FALSE (window.isResizable());
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getContentComponent(), &dialog);
    EXPECT_EQ (dialog.getLocalBounds(), juce::Rectangle<int> (1024, 646)) << "from the skin";
    // The content's bounds widened by the border must give the window's whole area, with no gap or
    // overlap.
    EXPECT_EQ (window.getContentComponentBorder().addedTo (dialog.getBounds()), window.getLocalBounds());
    EXPECT_FALSE (dialog.isEnabled());
    EXPECT_FALSE (window.isOpenForDevice());

    // Moved to the origin so that only width and height are compared. The request below is 100
    // wider and 100 lower, and neither change may take effect.
    const auto size = window.getBounds().withZeroOrigin();
    window.setBoundsConstrained (window.getBounds().withSize (size.getWidth() + 100, size.getHeight() - 100));
    EXPECT_EQ (window.getBounds().withZeroOrigin(), size) << "the size cannot change";
}

TEST_F (ExchangeWindowTest, ClosingStoresTheWindowStateDeactivatesTheDialogAndHides)
{
    ZibChangeWindow window (&skin, &settings, nullptr);
    auto& dialog = window.getDialog();
    // A position chosen by the test, so that the reopened window can match it only by reading the
    // stored state.
    window.setTopLeftPosition (120, 80);
    window.setVisible (true);
    dialog.setActive (true);
    dialog.setProductList ({ 16, 17, 18 });
    // Taken while the window is still shown; closing must store this same string, not the state
    // after hiding.
    const auto shownState = window.getWindowStateAsString();

    window.closeButtonPressed();

    EXPECT_FALSE (window.isVisible());
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_FALSE (dialog.isEnabled());
    EXPECT_FALSE (dialog.getWantsKeyboardFocus());
    EXPECT_TRUE (dialog.getSearchState().productList.isEmpty());
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_EQ (settings.get (Setting::exchangeWindowState), shownState);
    EXPECT_TRUE (settings.get (Setting::exchangeWindowState).isNotEmpty());

    // Gets the same settings object and must restore the bounds during construction, before
    // anything shows it.
    ZibChangeWindow reopened (&skin, &settings, nullptr);
    EXPECT_EQ (reopened.getBounds(), window.getBounds()) << "the next run opens it where it was";
}

TEST_F (ExchangeWindowTest, EscapeInTheDialogClosesTheWindow)
{
    ZibChangeWindow window (&skin, &settings, nullptr);
    window.setVisible (true);
    window.getDialog().setActive (true);

    // An ordinary key is reported as not used and leaves the window open; Escape is reported as
    // used.
    EXPECT_FALSE (window.getDialog().keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (window.isVisible());

    EXPECT_TRUE (window.getDialog().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (window.isVisible());
    // Escape has to store the window state as well, just as the close button does.
    EXPECT_TRUE (settings.get (Setting::exchangeWindowState).isNotEmpty());
}

// With null settings there is nowhere to store the window state, and closing must still go on to
// hide the window.
TEST_F (ExchangeWindowTest, WithoutSettingsOrSkinClosingStillHides)
{
    ZibChangeWindow window (nullptr, nullptr, nullptr);
    window.setVisible (true);

    window.closeButtonPressed();

    EXPECT_FALSE (window.isVisible());
}

// The two queries must keep their own search types after a reset, since that is what tells a
// preset search from a cab search.
TEST_F (ExchangeWindowTest, ResettingForgetsTheSearchButKeepsTheProducts)
{
    ZibChangeWindow window (&skin, &settings, nullptr);
    window.getDialog().setProductList ({ 18 });
    window.resetDialog();

    const auto& state = window.getDialog().getSearchState();
    EXPECT_EQ (state.productList, juce::Array<int>{ 18 });
    EXPECT_EQ (state.presetQuery.searchType, "preset");
    EXPECT_EQ (state.cabQuery.searchType, "cab");
}

// Before the reset the inputs get values that differ from their unsearched ones, so a field that
// reset() forgets shows up here. The search types are the exception: they already hold their final
// values.
TEST (ZibChangeSearchState, ResetReturnsEveryInputToTheUnsearchedState)
{
    ZibChangeSearchState state;
    state.currentTab = ZibChangeSearchState::cabsTab;
    state.product = 18;
    state.fieldFilter = 4;
    state.setupFilter = 7;
    state.productList = { 16, 17, 18 };
    state.searchText = "crunch";
    state.presetQuery = { "preset", 50, 3, "downloads", true, "lead" };
    state.cabQuery = { "cab", 1, 2, "name", true, "4x12" };
    state.sortColumn = "date";
    state.sortForwards = true;
    state.presetTotal = 420;
    state.cabTotal = 17;
    state.previousFilterText = "lead";
    state.searchedOnce = true;
    state.skipAudition = true;

    state.reset();

    EXPECT_EQ (state.currentTab, ZibChangeSearchState::presetsTab);
    EXPECT_EQ (state.product, 0);
    // The two filters go back to 1, whereas the product goes back to 0.
    EXPECT_EQ (state.fieldFilter, 1);
    EXPECT_EQ (state.setupFilter, 1);
    EXPECT_EQ (state.productList, juce::Array<int> ({ 16, 17, 18 })) << "the opener's list stays";
    EXPECT_TRUE (state.searchText.isEmpty());
    EXPECT_TRUE (state.sortColumn.isEmpty());
    EXPECT_FALSE (state.sortForwards);
    EXPECT_EQ (state.presetTotal, 0);
    EXPECT_EQ (state.cabTotal, 0);
    EXPECT_TRUE (state.previousFilterText.isEmpty());
    EXPECT_FALSE (state.searchedOnce);
    EXPECT_FALSE (state.skipAudition);

    for (const auto& [query, type] : { std::pair{ state.presetQuery, "preset" }, std::pair{ state.cabQuery, "cab" } })
    {
        EXPECT_EQ (query.searchType, type);
        EXPECT_EQ (query.itemsPerPage, 15) << type;
        // Page 0 stands for no search yet; the pages of a real search count from 1.
        EXPECT_EQ (query.page, 0) << type;
        EXPECT_TRUE (query.sortBy.isEmpty()) << type;
        EXPECT_FALSE (query.sortForwards) << type;
        EXPECT_TRUE (query.filterText.isEmpty()) << type;
    }
}
