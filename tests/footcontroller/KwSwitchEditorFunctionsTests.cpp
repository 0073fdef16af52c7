/*
 * Tests the part of the switch editor that sets a switch's ring colour, copies, pastes and resets
 * its tap and hold functions, and chooses its per-preset override. Values written straight into
 * the simulated KR5 reach the widgets by polling, and a click travels back as messages that are
 * compared parameter by parameter. A test of one switch writes the device state it needs, calls
 * openOn to select the switch with an empty log, then acts and waits for the result. Layouts and
 * switches count from 0 in the code and from 1 in the texts on screen.
 */
#include "footcontroller/KwFunctionClipboard.h"
#include "footcontroller/KwLayoutLinksDlg.h"
#include "footcontroller/KwSwitchEditorTestFixture.h"
#include "footcontroller/PPSwitchEditor.h"
#include "widgets/QELPaintedButton.h"

using namespace KwSwitchEditorTesting;

namespace
{
/** The parameters of switch S of layout L that the FUNCTIONS group writes. */
int ringColourOf (int layout, int s) { return 4618 + 12 * layout + s; }
// Lies in the per-preset object, not in the foot controller's. Nine layouts of 12 switches fill
// 960 to 1067, and the value is the zero-based per-preset switch, or -1 for none.
int overrideOf (int layout, int s) { return 960 + 12 * layout + s; }
// Six values for a switch and 72 for a layout: value 0 of switch 3 in layout 2 is 324 + 144 + 18 =
// 486. Nine layouts end at 971, just before the hold categories at 972.
int tapValueOf (int layout, int s, int i) { return 324 + 72 * layout + 6 * s + i; }
int holdValueOf (int layout, int s, int i) { return 1296 + 72 * layout + 6 * s + i; }
// A label is 11 character codes, so a layout takes 12 * 11 = 132. Nine layouts take 1188, which is
// the distance to the hold labels: 2241 + 1188 = 3429.
int tapLabelOf (int layout, int s) { return 2241 + 132 * layout + 11 * s; }
int holdLabelOf (int layout, int s) { return 3429 + 132 * layout + 11 * s; }

// The colour brings its own dash, so "-red" gives svg/footswitch/led-ring-red.svg.
juce::String ringImage (const char* colour)
{
    return juce::String ("svg/footswitch/led-ring") + colour + ".svg";
}

/** The switch editor's FUNCTIONS group, in the VO-12 arrangement (grid position = switch). */
class KwSwitchFunctionsTest : public KwSwitchEditorTest
{
protected:
    // Puts the editor on one switch of one layout and leaves the log empty. Device values that a
    // test needs from the start are written before this call, since its two polls bring them in. A
    // failed ASSERT in here returns from this helper, not from the calling test.
    void openOn (int layout, int s)
    {
        openEditor();
        editor->setShowAs (KwSwitchEditor::vo12);

        // Chosen as the user does: the KR5 the editor follows is told, so it stays there.
        settings.set (Setting::promptKwMlm, false);
        editor->chooseLayout (layout);
        click (*controlShowing (s));
        ASSERT_EQ (editor->getCurrentSwitch(), s);
        ASSERT_TRUE (pollOnce());
        ASSERT_TRUE (pollOnce());
        // Checked after the polls, because following the KR5 could have moved the editor off the
        // chosen layout.
        ASSERT_EQ (editor->getCurrentLayout(), layout);
        device.clearRequestLog();
    }

    // triggerClick queues the click, which takes effect while the messages are pumped. A write it
    // causes may still be on its way when this returns, so callers wait or poll before they look
    // at the device.
    void click (juce::Button& target)
    {
        target.triggerClick();
        WidgetTesting::pumpMessages();
    }

    // Gives null for a name the group does not have, which the check for "color12" relies on.
    juce::Component* widget (const juce::String& name) const { return editor->findWidget ("Functions", name); }

    juce::Button* functionButton (const juce::String& name) const { return dynamic_cast<juce::Button*> (widget (name)); }

    // A missing label yields "(absent)", so the comparison fails with a readable text and no null
    // pointer is used.
    juce::String labelText (const juce::String& name) const
    {
        auto* label = dynamic_cast<QELLabelComponent*> (widget (name));
        return label != nullptr ? label->getText() : juce::String ("(absent)");
    }

    Z3DropDownCtrl* overrideDropDown() const { return dynamic_cast<Z3DropDownCtrl*> (widget ("ddOverride")); }

    /** Two polls: the first reads the objects' change counters after a write, the second asks
        what changed. */
    bool pollTwice() { return pollOnce() && pollOnce(); }

    bool overlayShows() const { return widget ("labelPPOverlay")->isVisible() && widget ("btnPPOverlayDismiss")->isVisible(); }

    /** Writes the simulated KR5 a text of 11 characters at the parameter. */
    void writeText (int parameter, const juce::String& text)
    {
        // Writes all 11 places, with 0 after a shorter text, so nothing of an earlier label is
        // left behind. A text of exactly 11 characters has no 0 at its end.
        for (int c = 0; c < 11; ++c)
            write (kw, parameter + c, c < text.length() ? (float) text[c] : 0.0f);
    }
};

/** A window that opens the real layout links dialog. */
struct LinksHost final : public FootControllerHost
{
    juce::Component* getVisiblePanel() const override { return nullptr; }
    // Uses dialog without a check, so the pointer has to be set before the links button is
    // clicked.
    void openLayoutLinks (int model, int layout, int switchIndex) override { dialog->open (model, layout, switchIndex); }
    void showDialog (Dialog, int) override {}

    // Not owned; the test keeps the dialog alive for as long as the editor uses this host.
    KwLayoutLinksDlg* dialog = nullptr;
};
} // namespace

//==============================================================================
TEST_F (KwSwitchFunctionsTest, TheGroupShowsItsTextsSwatchesAndOverrideChoices)
{
    openEditor();

    for (auto [name, text] : { std::pair { "labelTitle", "FUNCTIONS" }, { "labelColor", "COLOR" }, { "labelTap", "TAP" },
                               { "labelHold", "HOLD" }, { "labelLayoutLinks", "LAYOUT LINKS" },
                               { "labelOverride", "PER-PRESET OVERRIDE" } })
        EXPECT_EQ (labelText (name), text) << name;

    for (auto [name, text] : { std::pair { "btnTapCopy", "Copy" }, { "btnTapPaste", "Paste" }, { "btnTapClear", "Reset" },
                               { "btnHoldCopy", "Copy" }, { "btnHoldPaste", "Paste" }, { "btnHoldClear", "Reset" },
                               { "btnTapPPEdit", "Edit" }, { "btnHoldPPEdit", "Edit" }, { "btnLayoutLinks", "Edit Links" },
                               { "btnOverrideEdit", "Edit" }, { "btnOverrideClear", "Reset" },
                               { "btnPPOverlayDismiss", "Edit the Global Switch" }, { "btnColorOff", "Off" },
                               { "btnColorDefault", "Default" } })
    {
        ASSERT_NE (functionButton (name), nullptr) << name;
        EXPECT_EQ (functionButton (name)->getButtonText(), text) << name;
    }

    EXPECT_TRUE (labelText ("labelLayoutLinksHelp").startsWith ("With Layout Links, the Tap or Hold function of any switch"));
    EXPECT_TRUE (labelText ("labelOverrideHelp").startsWith ("Select a Per-Preset Switch # above"));
    EXPECT_EQ (labelText ("labelPPOverlay"), "This global switch is currently controlled by a per-preset override (shown at right).");

    // Eleven swatches numbered in the skin's order, with their names as tooltips and their fills.
    const std::pair<const char*, juce::uint32> swatches[] { { "Red", 0xffCC0000 },    { "Orange", 0xffFF9933 }, { "Yellow", 0xffFFFF00 },
                                                            { "Green", 0xff66CC33 },  { "Blue", 0xff0055FF },   { "Cyan", 0xff00CCFF },
                                                            { "Purple", 0xff6633CC }, { "White", 0xffFFFFFF },  { "Pink", 0xffFF99CC },
                                                            { "Teal", 0xff009999 },   { "Yellow-Green", 0xffCCFF33 } };

    // Ring colours count from 1, so colour 1 is entry 0 of the table. Default (0) and Off (12)
    // have buttons with names of their own, which is why "color12" is not found below.
    for (int value = 1; value <= 11; ++value)
    {
        auto* swatch = dynamic_cast<QELPaintedButton*> (widget ("color" + juce::String (value)));
        ASSERT_NE (swatch, nullptr) << value;
        EXPECT_EQ (swatch->getTooltip(), swatches[value - 1].first);
        const auto image = WidgetTesting::paintToImage (*swatch);
        // Samples the painted fill in the middle of the width, 4 pixels above the lower edge.
        EXPECT_EQ (image.getPixelAt (swatch->getWidth() / 2, swatch->getHeight() - 4).getARGB(), swatches[value - 1].second)
            << swatches[value - 1].first;
    }

    EXPECT_EQ (widget ("color12"), nullptr);

    // "None" (-1) and the 24 per-preset switches (0-23), "None" shown.
    auto* override = overrideDropDown();
    ASSERT_NE (override, nullptr);
    ASSERT_EQ (override->getItemCount(), 25);
    EXPECT_EQ (override->getItem (0)->name, "None");
    EXPECT_EQ (override->getItem (0)->id, -1);
    // An id is one less than the index, because "None" takes index 0 with id -1. "PP# 3" is
    // therefore index 3 with id 2.
    EXPECT_EQ (override->getItem (3)->name, "PP# 3");
    EXPECT_EQ (override->getItem (3)->id, 2);
    EXPECT_EQ (override->getItem (24)->id, 23);
    EXPECT_EQ (override->getCurrentItemId(), -1);
    EXPECT_EQ (override->getEffectId(), perPreset);

    // At first: no per-preset "Edit" buttons, no overlay, the override buttons disabled.
    EXPECT_FALSE (widget ("btnTapPPEdit")->isVisible());
    EXPECT_FALSE (widget ("btnHoldPPEdit")->isVisible());
    EXPECT_FALSE (overlayShows());
    EXPECT_FALSE (widget ("btnOverrideEdit")->isEnabled());
}

TEST_F (KwSwitchFunctionsTest, TheFocusRunsThroughTheGroupAfterTheSwitches)
{
    openEditor();

    std::vector<juce::Component*> order;

    for (int value = 1; value <= 11; ++value)
        order.push_back (widget ("color" + juce::String (value)));

    for (auto* name : { "btnColorOff", "btnColorDefault", "btnTapCopy", "btnTapPaste", "btnTapClear" })
        order.push_back (widget (name));

    for (auto tap : { true, false })
    {
        // The tap half's three buttons are already in the list after the colours, so only the hold
        // half adds its own here.
        if (! tap)
            for (auto* name : { "btnHoldCopy", "btnHoldPaste", "btnHoldClear" })
                order.push_back (widget (name));

        // The display and custom slots are missing from this list because the focus reaches them
        // after the "Edit" button, where they are added.
        for (auto slot : { 0, 1, 4, 5, 6, 7, 8, 9 })
            order.push_back (functionDropDown (tap, slot));

        order.push_back (widget (tap ? "btnTapPPEdit" : "btnHoldPPEdit"));
        order.push_back (functionDropDown (tap, SwitchEditorSupport::displaySlot));
        order.push_back (functionDropDown (tap, SwitchEditorSupport::customSlot));
    }

    for (auto* name : { "btnLayoutLinks", "ddOverride", "btnOverrideEdit", "btnOverrideClear" })
        order.push_back (widget (name));

    // Numbered on from the last switch of the grid (position 5), one after another.
    auto expected = editor->getSwitchControl (5)->getExplicitFocusOrder();

    // The list holds 16 widgets up to the tap buttons, 11 more for tap, 14 for hold and 4 at the
    // end, so the last one is numbered 45 above the last switch. A widget that is skipped or
    // numbered twice shifts the ones after it and fails the check.
    for (size_t i = 0; i < order.size(); ++i)
    {
        ASSERT_NE (order[i], nullptr) << i;
        EXPECT_EQ (order[i]->getExplicitFocusOrder(), ++expected) << i << " " << order[i]->getName();
    }
}

TEST_F (KwSwitchFunctionsTest, NoTwoControlsOfTheGroupOverlap)
{
    openEditor();

    // Everything the group can show at once, the value drop-downs and "Edit" buttons included.
    std::vector<juce::Component*> parts;

    for (auto tap : { true, false })
        for (int slot = 0; slot < SwitchEditorSupport::slotsPerHalf; ++slot)
            parts.push_back (functionDropDown (tap, slot));

    for (int value = 1; value <= 11; ++value)
        parts.push_back (widget ("color" + juce::String (value)));

    for (auto* name : { "btnColorOff", "btnColorDefault", "btnTapCopy", "btnTapPaste", "btnTapClear", "btnHoldCopy", "btnHoldPaste",
                        "btnHoldClear", "btnTapPPEdit", "btnHoldPPEdit", "btnLayoutLinks", "ddOverride", "btnOverrideEdit",
                        "btnOverrideClear", "labelLayoutLinksHelp", "labelOverrideHelp", "labelTap", "labelHold", "labelColor",
                        "labelLayoutLinks", "labelOverride" })
        parts.push_back (widget (name));

    for (size_t i = 0; i < parts.size(); ++i)
    {
        ASSERT_NE (parts[i], nullptr) << i;
        EXPECT_TRUE (editor->getLocalBounds().contains (parts[i]->getBounds())) << parts[i]->getName();

        // Starting at i + 1 compares each pair once and no widget with itself.
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE (parts[i]->getBounds().intersects (parts[j]->getBounds())) << parts[i]->getName() << " / " << parts[j]->getName();
    }

    // The overlay covers both halves, with its button on top.
    const auto overlay = widget ("labelPPOverlay")->getBounds();

    for (auto tap : { true, false })
        for (int slot = 0; slot < SwitchEditorSupport::slotsPerHalf; ++slot)
            EXPECT_TRUE (overlay.contains (functionDropDown (tap, slot)->getBounds())) << tap << slot;

    EXPECT_TRUE (overlay.contains (widget ("btnPPOverlayDismiss")->getBounds()));
    // A child with a higher index lies in front and gets the mouse first. The button has to be
    // above the overlay to be clickable, and the overlay above the drop-downs it covers.
    EXPECT_GT (editor->getIndexOfChildComponent (widget ("btnPPOverlayDismiss")), editor->getIndexOfChildComponent (widget ("labelPPOverlay")));
    EXPECT_GT (editor->getIndexOfChildComponent (widget ("labelPPOverlay")),
               editor->getIndexOfChildComponent (functionDropDown (false, SwitchEditorSupport::customSlot)));
}

//==============================================================================
TEST_F (KwSwitchFunctionsTest, EachSwitchShowsTheRingOfItsColourOverrideOrFunction)
{
    struct Case
    {
        // The two ways to name a per-preset switch count differently. As tapValue1 under category
        // 9, 3 means "PP# 3" (index 2); as override, 3 means "PP# 4" (index 3).
        int s, own, tapCategory, tapFunction, tapValue1, override;
        const char* ring;
    };

    // Layout 2. Per-preset switch 3 (index 2) is Blue, 4 (index 3) Teal, 6 (index 5) Default with
    // a looper function 0 (Red); the global Bank colour (6119) is Purple.
    const Case cases[] {
        { 0, 0, 8, 2, 0, -1, "-orange" },      // Default: the looper function's own colour
        { 1, 0, 9, 0, 30, -1, "" },            // a per-preset function outside 1-24: the Default ring
        { 2, 0, 9, 0, 3, -1, "-blue" },        // "PP# 3"'s colour
        { 3, 4, 1, 0, 0, -1, "-green" },       // its own colour
        { 4, 0, 1, 0, 0, -1, "-purple" },      // the category's default colour
        { 5, 0, 0, 0, 0, -1, "-off" },         // no function, no colour: Off
        { 6, 2, 1, 0, 0, 3, "-teal" },         // overridden by "PP# 4": its colour
        { 7, 2, 1, 0, 0, 5, "-red" },          // overridden by "PP# 6": Default, so its function's
    };

    // From 1069 on come the colours of the per-preset switches by index: 5 is Blue, 10 is Teal and
    // 0 is Default. Parameters 5 and 24 + 5 are the category and function of index 5, from which
    // its Default ring takes the red.
    write (perPreset, 1069 + 2, 5.0f);
    write (perPreset, 1069 + 3, 10.0f);
    write (perPreset, 1069 + 5, 0.0f);
    write (perPreset, 5, 8.0f);
    write (perPreset, 24 + 5, 0.0f);
    write (1, 6119, 7.0f);

    for (const auto& c : cases)
    {
        write (kw, ringColourOf (1, c.s), (float) c.own);
        write (kw, tapCategoryOf (1, c.s), (float) c.tapCategory);
        write (kw, tapFunctionOf (1, c.s), (float) c.tapFunction);
        write (kw, tapValueOf (1, c.s, 0), (float) c.tapValue1);
        write (perPreset, overrideOf (1, c.s), (float) c.override);
    }

    openOn (1, 3);

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (pollOnce());

    // An override wins over the switch's own colour, which is 2 (Orange) in the last two cases and
    // must not show. Without an override an own colour other than 0 decides, as in the "-green"
    // case, and with 0 the ring follows the function.
    for (const auto& c : cases)
        EXPECT_EQ (controlShowing (c.s)->getRingImageName(), ringImage (c.ring)) << "switch " << c.s;

    // The current switch's own colour is the swatch toggled on, with the selection image.
    for (int value = 0; value <= 12; ++value)
    {
        // Values 0 and 12 map to the two buttons with names of their own. Only 4 may be on, the
        // own colour of switch index 3, which openOn left selected.
        auto* swatch = functionButton (value == 0 ? "btnColorDefault" : value == 12 ? "btnColorOff" : "color" + juce::String (value));
        ASSERT_NE (swatch, nullptr);
        EXPECT_EQ (swatch->getToggleState(), value == 4) << value;
    }
}

TEST_F (KwSwitchFunctionsTest, ASwatchClickWritesTheSwitchsRingColour)
{
    // The ring colour of switch 7 in layout 2 is 4618 + 24 + 7 = 4649, and each click below must
    // write that one parameter and nothing else.
    openOn (2, 7);

    struct Case
    {
        const char* button;
        float value;
    };

    for (const auto c : { Case { "color5", 5.0f }, Case { "color11", 11.0f }, Case { "btnColorOff", 12.0f },
                          Case { "btnColorDefault", 0.0f }, Case { "color1", 1.0f } })
    {
        SCOPED_TRACE (c.button);
        // Cleared in each round because writes() is compared with a list of exactly one entry.
        device.clearRequestLog();
        click (*functionButton (c.button));
        ASSERT_TRUE (waitForWrites (1));
        EXPECT_EQ (writes(), (std::vector<std::pair<int, float>> { { ringColourOf (2, 7), c.value } }));
        // Waiting for the stored value keeps the next round from starting while this write is
        // still under way.
        ASSERT_TRUE (waitForStored (ringColourOf (2, 7), c.value));
    }

    // The polls after it show it.
    ASSERT_TRUE (pollTwice());
    EXPECT_TRUE (functionButton ("color1")->getToggleState());
    EXPECT_FALSE (functionButton ("color5")->getToggleState());
    EXPECT_EQ (controlShowing (7)->getRingImageName(), ringImage ("-red"));
}

//==============================================================================
TEST_F (KwSwitchFunctionsTest, AnOverrideShowsTheOverlayUntilDismissedOrAnotherSwitch)
{
    openOn (1, 4);
    EXPECT_FALSE (overlayShows());
    EXPECT_FALSE (widget ("btnOverrideEdit")->isEnabled());
    EXPECT_FALSE (widget ("btnOverrideClear")->isEnabled());

    // "PP# 3" chosen: written as 2, and once read back the section is active.
    auto* override = overrideDropDown();
    // Index 3 is the item with id 2, so the 2 goes to 960 + 12 + 4 = 976 in the per-preset object.
    override->setSelectedIndex (3, true);
    WidgetTesting::pumpMessages();
    ASSERT_TRUE (waitForWrites (1));
    EXPECT_EQ (requested (paramKindSetValue), (std::vector<std::pair<int, int>> { { perPreset, overrideOf (1, 4) } }));
    ASSERT_TRUE (tickUntil ([&] { tickKr5(); editor->pollRequests(); return stored (overrideOf (1, 4), perPreset) == 2.0f; }));
    ASSERT_TRUE (pollTwice());

    EXPECT_TRUE (overlayShows());
    EXPECT_TRUE (widget ("btnOverrideEdit")->isEnabled());
    EXPECT_TRUE (widget ("btnOverrideClear")->isEnabled());
    EXPECT_EQ (labelText ("labelOverrideHelp"), "Don't forget to save the preset after making any changes!");
    EXPECT_TRUE (dynamic_cast<QELLabelComponent*> (widget ("labelOverride"))->isSelected());
    EXPECT_EQ (override->getCurrentItemId(), 2);
    EXPECT_EQ (controlShowing (4)->getLabel (FootswitchCtrl::Label::switchOverride)->getText(), "Override: PP# 3");

    // Dismissed, it stays away while the override stays.
    click (*functionButton ("btnPPOverlayDismiss"));
    EXPECT_FALSE (overlayShows());
    // 1069 is the colour of per-preset switch index 0 and unrelated to the selected switch.
    // Changing it gives the polls something new to read in the same object, and the unchanged
    // override must not bring the dismissed overlay back.
    write (perPreset, 1069, 3.0f);
    ASSERT_TRUE (pollTwice());
    EXPECT_FALSE (overlayShows());

    // Another switch and back: it shows again.
    click (*controlShowing (5));
    ASSERT_TRUE (pollOnce());
    EXPECT_FALSE (overlayShows()) << "switch 6 has no override";
    click (*controlShowing (4));
    ASSERT_TRUE (pollOnce());
    EXPECT_TRUE (overlayShows());

    // Reset writes -1: no override, the overlay gone, the buttons disabled.
    device.clearRequestLog();
    click (*functionButton ("btnOverrideClear"));
    ASSERT_TRUE (tickUntil ([&] { tickKr5(); editor->pollRequests(); return stored (overrideOf (1, 4), perPreset) == -1.0f; }));
    ASSERT_TRUE (pollTwice());
    EXPECT_FALSE (overlayShows());
    EXPECT_FALSE (widget ("btnOverrideEdit")->isEnabled());
    EXPECT_TRUE (labelText ("labelOverrideHelp").startsWith ("Select a Per-Preset Switch # above"));
    EXPECT_EQ (override->getCurrentItemId(), -1);
}

TEST_F (KwSwitchFunctionsTest, TheOverrideClipboardCopiesNoOverrideAsAClear)
{
    // Switch index 2 gets an override while index 1, on which the editor opens, has none and so
    // serves as the source of a copied "no override".
    write (perPreset, overrideOf (0, 2), 5.0f);
    openOn (0, 1);
    auto& clipboard = editor->getFunctionClipboard();

    // Nothing copied yet: a paste only tells so.
    ScriptedPromptService prompts;
    // False here, but true after a copy of -1 below: an empty clipboard and a copied "no override"
    // are different states, and the prompt belongs to the empty one.
    EXPECT_FALSE (clipboard.hasOverride());
    clipboard.pasteOverride();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Per-Preset Override clipboard has no data.");
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    // Lets everything under way finish before the log is checked, so that a late write would be
    // seen.
    ASSERT_TRUE (settle());
    EXPECT_TRUE (received (paramKindSetValue).empty());

    // Switch 2 has none: copied, and pasted on switch 3, it clears switch 3's.
    clipboard.copyOverride();
    EXPECT_TRUE (clipboard.hasOverride());
    EXPECT_EQ (clipboard.getCopiedOverride(), -1);

    click (*controlShowing (2));
    ASSERT_TRUE (pollOnce());
    // Shows that this switch has its override before the paste, so the -1 read afterwards is the
    // paste's work.
    ASSERT_TRUE (overlayShows());
    clipboard.pasteOverride();
    ASSERT_TRUE (tickUntil ([&] { tickKr5(); editor->pollRequests(); return stored (overrideOf (0, 2), perPreset) == -1.0f; }));
    EXPECT_EQ (prompts.shown.size(), 1u);

    // Copied from a switch with one, it is pasted as that one.
    write (perPreset, overrideOf (0, 2), 7.0f);
    // The 7 was written directly into the device, so the editor has to poll it in before the copy
    // can take it.
    ASSERT_TRUE (pollTwice());
    clipboard.copyOverride();
    click (*controlShowing (0));
    ASSERT_TRUE (pollOnce());
    clipboard.pasteOverride();
    ASSERT_TRUE (tickUntil ([&] { tickKr5(); editor->pollRequests(); return stored (overrideOf (0, 0), perPreset) == 7.0f; }));
}

//==============================================================================
TEST_F (KwSwitchFunctionsTest, AFunctionPastesTrimmedWithItsValuesAndForcesAFullPoll)
{
    // Switch 4 of layout 3: an effect function whose label has spaces around ten characters.
    write (kw, tapCategoryOf (2, 3), 4.0f);
    write (kw, tapFunctionOf (2, 3), 1.0f);
    // The display function of switch 3 in layout 2, at 216 + 24 + 3 = 243.
    write (kw, 216 + 24 + 3, 4.0f);

    // The six values become 2, 3, 4, 0, 0, 0. The first three differ, so a paste that mixed up
    // their order would be noticed.
    for (int i = 0; i < 6; ++i)
        write (kw, tapValueOf (2, 3, i), (float) (i < 3 ? i + 2 : 0));

    writeText (tapLabelOf (2, 3), " Lead Boost");
    openOn (2, 3);
    ASSERT_TRUE (pollOnce());

    // Nothing copied: a paste tells so and writes nothing.
    ScriptedPromptService prompts;
    click (*functionButton ("btnHoldPaste"));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Function clipboard has no data.");
    ASSERT_TRUE (settle());
    EXPECT_TRUE (received (paramKindSetValue).empty());

    // Copied from a tap half and pasted into a hold half below, so the clipboard is not tied to
    // the half it was filled from.
    click (*functionButton ("btnTapCopy"));
    ASSERT_TRUE (editor->getFunctionClipboard().hasFunction());
    EXPECT_EQ (editor->getHalfValues (true).customLabel.text.trim(), "Lead Boost");

    // Pasted into switch 9's hold half: category, function, display, ten codes and a 0, values.
    click (*controlShowing (8));
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();
    click (*functionButton ("btnHoldPaste"));
    // 3 settings, 11 label codes and 6 values make 20 writes.
    ASSERT_TRUE (waitForWrites (20));

    // The hold bases 972, 1080 and 1188 lie 108 apart, one place for each of the 9 * 12 switches.
    // Switch 8 of layout 2 adds 24 + 8, which puts the category at 1004.
    std::vector<std::pair<int, float>> expected { { 972 + 24 + 8, 4.0f }, { 1080 + 24 + 8, 1.0f }, { 1188 + 24 + 8, 4.0f } };
    const juce::String label ("Lead Boost");

    // With its leading space the source label filled all 11 places. Trimmed it has ten codes, and
    // the eleventh place must be written as 0, or the target would keep an old character there.
    for (int c = 0; c < 11; ++c)
        expected.push_back ({ holdLabelOf (2, 8) + c, c < label.length() ? (float) label[c] : 0.0f });

    for (int i = 0; i < 6; ++i)
        expected.push_back ({ holdValueOf (2, 8, i), (float) (i < 3 ? i + 2 : 0) });

    // The comparison covers the order as well: category, function and display first, then the
    // label, then the values.
    EXPECT_EQ (writes(), expected);
    ASSERT_TRUE (waitForStored (holdValueOf (2, 8, 5), 0.0f));

    for (auto [parameter, value] : expected)
        EXPECT_EQ (stored (parameter), value) << parameter;

    // The echo of the last write makes the next poll ask everything again: the layout names too.
    ASSERT_TRUE (settle());
    device.clearRequestLog();
    ASSERT_TRUE (pollOnce());
    const auto asked = requested (paramKindValueWithText);
    // 1944 is the first parameter after the hold values (1296 + 9 * 72) and belongs to the layout
    // names. The paste did not write it, so a request for it shows that the poll asks for more
    // than what changed.
    EXPECT_NE (std::find (asked.begin(), asked.end(), std::pair { kw, 1944 }), asked.end());

    // Once settled, a poll asks nothing forced.
    ASSERT_TRUE (pollOnce());
    // Drops whatever the poll before still asked for, so that the last poll is judged by its own
    // requests.
    device.clearRequestLog();
    ASSERT_TRUE (pollOnce());
    EXPECT_TRUE (requested (paramKindValueWithText).empty());
}

TEST_F (KwSwitchFunctionsTest, ResetAsksAndResetsTheNineDropDownsButNotTheLabel)
{
    writeText (tapLabelOf (0, 6), "Keep");
    write (kw, tapCategoryOf (0, 6), 5.0f);
    openOn (0, 6);
    // Answers are queued before the click that asks the question: 1 stands for Cancel and 0 for
    // OK.
    ScriptedPromptService prompts;

    // Cancel writes nothing.
    prompts.queueAnswer (1);
    click (*functionButton ("btnTapClear"));
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Reset tap function for switch 7?");
    ASSERT_TRUE (settle());
    EXPECT_TRUE (received (paramKindResetValue).empty());

    // OK: kind 15 to category, function, display and values 1-6, in that order.
    prompts.queueAnswer (0);
    click (*functionButton ("btnTapClear"));
    // The cancelled try logged no reset, so these nine all come from the second click.
    ASSERT_TRUE (waitForWrites (9, paramKindResetValue));
    // For switch index 6 of layout 0 these are category 6, function 114, display 222 and values
    // 360 to 365. Resetting has a message kind of its own that names the parameter and leaves the
    // default to the device, so no set value is sent.
    EXPECT_EQ (requested (paramKindResetValue),
               (std::vector<std::pair<int, int>> { { kw, 6 }, { kw, 108 + 6 }, { kw, 216 + 6 }, { kw, tapValueOf (0, 6, 0) },
                                                   { kw, tapValueOf (0, 6, 1) }, { kw, tapValueOf (0, 6, 2) }, { kw, tapValueOf (0, 6, 3) },
                                                   { kw, tapValueOf (0, 6, 4) }, { kw, tapValueOf (0, 6, 5) } }));
    ASSERT_TRUE (waitForStored (tapCategoryOf (0, 6), 0.0f));
    EXPECT_EQ (stored (tapLabelOf (0, 6)), (float) 'K') << "the label stays";
    EXPECT_TRUE (received (paramKindSetValue).empty());

    // The hold half asks its own question.
    prompts.queueAnswer (1);
    click (*functionButton ("btnHoldClear"));
    EXPECT_EQ (prompts.shown.back().prompt.text, "Reset hold function for switch 7?");
}

//==============================================================================
TEST_F (KwSwitchFunctionsTest, EditOpensThePerPresetEditorOnTheDefinition)
{
    PPSwitchEditor perPresetEditor (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 }, &skin, &controls, nullptr);
    parent.addChildComponent (perPresetEditor);
    // Starts on the other view, so that the change to definitionsView below comes from the click.
    perPresetEditor.selectView (PPSwitchEditor::overridesView);

    // Switch 2 taps per-preset switch 5; switch 3 is overridden by "PP# 3".
    write (kw, tapCategoryOf (0, 1), 9.0f);
    // A per-preset function counts its switch from 1, so 5 has to open index 4. The override on
    // the next switch is zero-based already, and its 2 opens index 2.
    write (kw, tapValueOf (0, 1, 0), 5.0f);
    write (perPreset, overrideOf (0, 2), 2.0f);
    openOn (0, 1);
    editor->setPerPresetEditor (&perPresetEditor, nullptr);

    // The tap half has category 9, the per-preset one, and the hold half does not, so just one of
    // the two buttons shows.
    EXPECT_TRUE (widget ("btnTapPPEdit")->isVisible());
    EXPECT_FALSE (widget ("btnHoldPPEdit")->isVisible());
    click (*functionButton ("btnTapPPEdit"));
    EXPECT_EQ (perPresetEditor.getView(), PPSwitchEditor::definitionsView);
    EXPECT_EQ (perPresetEditor.getCurrentSwitch(), 4);

    click (*controlShowing (2));
    ASSERT_TRUE (pollOnce());
    EXPECT_FALSE (widget ("btnTapPPEdit")->isVisible());
    // Put back to the overrides view, or the check after the next click would pass even if the
    // click did nothing.
    perPresetEditor.selectView (PPSwitchEditor::overridesView);
    click (*functionButton ("btnOverrideEdit"));
    EXPECT_EQ (perPresetEditor.getView(), PPSwitchEditor::definitionsView);
    EXPECT_EQ (perPresetEditor.getCurrentSwitch(), 2);
}

TEST_F (KwSwitchFunctionsTest, EditLinksOpensTheDialogForTheLayoutAndSwitch)
{
    KwLayoutLinksDlg dialog (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 }, &skin);
    parent.addChildComponent (dialog);
    LinksHost links;
    links.dialog = &dialog;
    // Layout 4 and switch 10 count from 0 and appear in the title as Layout 5 Switch 11.
    openOn (4, 10);
    editor->setHost (&links);

    click (*functionButton ("btnLayoutLinks"));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getTitleLabel()->getText(), "Layout Links : Layout 5 Switch 11");
    dialog.setVisible (false);
    // links is a local of this test, so the editor gets the fixture's host back before links goes
    // out of scope.
    editor->setHost (&host);
}
