/*
 * Tests the details pane by itself: a result goes in through showResult, and the outcome is read
 * back from child widgets looked up by name. Painted buttons are clicked through the message loop,
 * and the event numbers the pane broadcasts are collected. Menu choices come from a
 * ScriptedMenuRunner, whose answer has to be set before the menu is opened. Most tests share a
 * fixture that uses the built-in skin; the last one tries an empty skin and no skin at all.
 */
#include "exchange/ZibChangeDetailsComponent.h"
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
using namespace WidgetTesting;

struct ExchangeDetailsTest : public BuiltInSkinTest
{
    ZibChangeDetailsComponent pane { &skin() };

    ExchangeDetailsTest() { pane.setBounds (0, 0, 1007, 162); }

    // A name may belong to a label or to a text editor, so both types are tried. An unknown name
    // records a failure as well as returning an empty string; without that, a check for empty text
    // would pass on a misspelt name.
    juce::String textOf (const char* name) const
    {
        if (auto* label = dynamic_cast<juce::Label*> (pane.findWidget (name)))
            return label->getText();

        if (auto* editor = dynamic_cast<juce::TextEditor*> (pane.findWidget (name)))
            return editor->getText();

        ADD_FAILURE() << "no widget " << name;
        return {};
    }

    juce::String buttonLabel (const char* name) const
    {
        auto* button = dynamic_cast<QELPaintedButton*> (pane.findWidget (name));
        return button != nullptr ? button->getParamName() : juce::String();
    }

    /** Clicks a painted button of the pane and returns the events that arrived. */
    std::vector<int> click (const char* name)
    {
        std::vector<int> events;
        // The listener has to unregister in its destructor, because it dies at the end of click
        // while the pane lives on. The event number is read from the pane when the message
        // arrives, since a ChangeListener callback carries only its sender.
        struct Listener : juce::ChangeListener
        {
            ZibChangeDetailsComponent& source;
            std::vector<int>& log;
            Listener (ZibChangeDetailsComponent& s, std::vector<int>& l) : source (s), log (l) { source.addChangeListener (this); }
            ~Listener() override { source.removeChangeListener (this); }
            void changeListenerCallback (juce::ChangeBroadcaster*) override { log.push_back (source.getLastEvent()); }
        } listener (pane, events);

        if (auto* button = dynamic_cast<juce::Button*> (pane.findWidget (name)))
        {
            // triggerClick only posts the click, and the pane's change message is asynchronous
            // too, so the log stays empty until the messages are pumped.
            button->triggerClick();
            pumpMessages();
        }

        return events;
    }
};
} // namespace

TEST_F (ExchangeDetailsTest, ShowsAPresetAndACabByTheirKinds)
{
    ZibChangeResult preset;
    preset.name = "Lead";
    preset.author = "Ann";
    preset.artist = "Band";
    preset.instrument = "Guitar";
    preset.description = "Warm";
    pane.showResult (&preset, ZibChangeDetailsComponent::presetMode);

    EXPECT_EQ (textOf ("labelName"), "Lead");
    EXPECT_EQ (textOf ("labelAuthor"), "Author: Ann");
    EXPECT_EQ (textOf ("labelArtist"), "Band/Artist/Player: Band");
    EXPECT_EQ (textOf ("labelSong"), "Song: ") << "an empty song";
    EXPECT_EQ (textOf ("labelInstrument"), "Instrument: Guitar");
    EXPECT_EQ (textOf ("descriptionText"), "Description: Warm");

    // Cab mode reuses the artist, song and instrument labels for the cab's type and its two flags,
    // which are shown as Y or N.
    ZibChangeResult cab;
    cab.name = "4x12";
    cab.cabType = "4x12";
    cab.finedex = true;
    cab.live = false;
    pane.showResult (&cab, ZibChangeDetailsComponent::cabMode);

    EXPECT_EQ (textOf ("labelArtist"), "Type: 4x12");
    EXPECT_EQ (textOf ("labelSong"), "Finedex: Y");
    EXPECT_EQ (textOf ("labelInstrument"), "Sonofit of a live amp/cab: N");

    // The cab is on show here. Mode 2 is neither presets nor cabs, and the second call has no
    // result; had the first call been honoured, the name would read "Lead".
    pane.showResult (&preset, 2);
    pane.showResult (nullptr, 0);
    EXPECT_EQ (textOf ("labelName"), "4x12") << "other modes and no result change nothing";
}

TEST_F (ExchangeDetailsTest, ClearingKeepsThePositionText)
{
    ZibChangeResult preset;
    preset.name = "Lead";
    pane.showResult (&preset, 0);
    pane.setPositionText ("3 of 31");

    // The position comes from setPositionText and not from a result, so clear empties the six
    // fields below and leaves it alone.
    pane.clear();

    EXPECT_EQ (textOf ("labelSelectedItemIndex"), "3 of 31");

    for (auto* name : { "labelName", "labelAuthor", "labelArtist", "labelSong", "labelInstrument", "descriptionText" })
        EXPECT_EQ (textOf (name), "") << name;
}

TEST_F (ExchangeDetailsTest, TheScratchpadMenuChoosesTheAuditionTarget)
{
    ScriptedMenuRunner menus;
    const auto mark = juce::String::charToString ((juce::juce_wchar) 0xD6);
    EXPECT_EQ (buttonLabel ("btnAuditionTo"), "Scratchpad 1 " + mark);
    EXPECT_EQ (pane.getAuditionScratchpad(), 0);

    pane.setScratchpadCount (4);
    // Menu answers count from 1 and the stored scratchpad from 0: answer 3 picks the entry at
    // index 2, "Scratchpad 3", and getAuditionScratchpad returns 2.
    menus.answer = 3;
    EXPECT_EQ (click ("btnAuditionTo"), std::vector<int>()) << "the menu posts no event";

    ASSERT_EQ (menus.calls(), 1);
    ASSERT_EQ (menus.lastMenu().size(), 4u);
    EXPECT_EQ (menus.lastMenu()[2].text, "Scratchpad 3");
    EXPECT_EQ (menus.targets.back(), pane.findWidget ("btnAuditionTo"));
    EXPECT_EQ (buttonLabel ("btnAuditionTo"), "Scratchpad 3 " + mark);
    EXPECT_EQ (pane.getAuditionScratchpad(), 2);

    // An answer of 0 means nothing was picked; taking it as an entry number would give scratchpad
    // -1.
    menus.answer = 0;
    pane.showScratchpadMenu();
    EXPECT_EQ (pane.getAuditionScratchpad(), 2) << "a dismissed menu keeps the choice";
    EXPECT_EQ (buttonLabel ("btnAuditionTo"), "Scratchpad 3 " + mark);

    pane.setScratchpadCount (0);
    pane.showScratchpadMenu();
    EXPECT_TRUE (menus.lastMenu().empty());
}

TEST_F (ExchangeDetailsTest, ActionButtonsPostTheirEventsOnlyWhileEnabled)
{
    const std::pair<const char*, int> cases[] = {
        { "btnPreviousPreset", 1 }, { "btnNextPreset", 2 }, { "btnAudition", 3 }, { "btnSaveToDisk", 4 }, { "btnSaveToDevice", 5 },
    };

    for (const auto& [name, event] : cases)
        EXPECT_EQ (click (name), std::vector<int> { event }) << name;

    pane.setControlsEnabled (false);
    EXPECT_FALSE (pane.findWidget ("btnAudition")->isEnabled());
    EXPECT_FALSE (pane.findWidget ("autoAuditionCheckbox")->isEnabled());
    EXPECT_TRUE (pane.findWidget ("labelName")->isEnabled()) << "labels are not touched";
    EXPECT_TRUE (click ("btnAudition").empty());

    // Controls are switched back on first, so the empty result that follows can come only from the
    // disabled pane: in JUCE a child counts as disabled while its parent is.
    pane.setControlsEnabled (true);
    pane.setEnabled (false);
    EXPECT_TRUE (click ("btnAudition").empty()) << "a disabled pane posts nothing";
}

TEST_F (ExchangeDetailsTest, TheAuditionToControlsAndTheAutoBox)
{
    pane.setAuditionToVisible (false);
    EXPECT_FALSE (pane.findWidget ("labelAuditionTo")->isVisible());
    EXPECT_FALSE (pane.findWidget ("btnAuditionTo")->isVisible());

    pane.setAuditionToVisible (true);
    EXPECT_TRUE (pane.findWidget ("btnAuditionTo")->isVisible());

    EXPECT_FALSE (pane.isAutoAudition());
    // No notification is sent, so isAutoAudition has to read the box itself and cannot depend on a
    // callback.
    dynamic_cast<juce::Button*> (pane.findWidget ("autoAuditionCheckbox"))->setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pane.isAutoAudition());
}

TEST_F (ExchangeDetailsTest, PaintsTheThreeRectangles)
{
    const auto image = paintToImage (pane);
    EXPECT_TRUE (isNear (pixelAt (image, 500, 100), juce::Colour (0xff2e3034), 2)) << "the body";
    EXPECT_TRUE (isNear (pixelAt (image, 300, 31), juce::Colour (0xff5a5e64), 2)) << "the divider";
    EXPECT_TRUE (isNear (pixelAt (image, 0, 0), juce::Colour (0xff2e3034), 2)) << "the top corners are square";
}

TEST (ExchangeDetailsSkin, APaneWithoutItsWidgetsSkipsThem)
{
    SkinManager empty;
    ScriptedMenuRunner menus;
    ZibChangeDetailsComponent pane (&empty);
    ZibChangeResult result;

    // These calls have no checks of their own: one that used a widget without testing for null
    // would crash the test.
    pane.showResult (&result, 1);
    pane.clear();
    pane.setPositionText ("1 of 1");
    pane.setControlsEnabled (false);
    pane.setAuditionToVisible (true);
    pane.setAuditionTarget (2);
    pane.showScratchpadMenu();

    EXPECT_FALSE (pane.isAutoAudition());
    EXPECT_EQ (pane.getNumChildComponents(), 0);

    ZibChangeDetailsComponent noSkin (nullptr);
    EXPECT_EQ (noSkin.getNumChildComponents(), 0);
}
