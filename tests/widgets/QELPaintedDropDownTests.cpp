/*
 * Checks a skinned drop-down through its list, its popup menu, its keys and mouse buttons, its
 * free number entry and its painting. Two positions run through the tests: the shown item, which
 * follows device values, and the chosen item, which a user picks. Picking reports a change but
 * leaves the shown item alone until showDeviceValue brings the answer. The fixture makes reports
 * synchronous, so tests can read the recorder right after an input; actions that are still posted
 * need the message queue pumped. A scripted runner stands in for the real menu and returns a
 * prepared answer.
 */
#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"
#include "widgets/QELPaintedDropDown.h"

using namespace WidgetTesting;

namespace
{
constexpr int choice = 4; // how the drop-down reports a choice (ParamChangeKind::continuousChange)

// Builds items with consecutive ids and a position text counted from 1. "Lead", at index 2 of the
// five names, gets the text "3" and the id 12. Index, text and id all differ, so a test notices
// when one is used for another.
juce::Array<DropDownItem> makeItems (const juce::StringArray& names, int firstId = 10)
{
    juce::Array<DropDownItem> items;

    for (int i = 0; i < names.size(); ++i)
    {
        DropDownItem item;
        item.name = names[i];
        item.text = juce::String (i + 1);
        item.id = firstId + i;
        items.add (item);
    }

    return items;
}

const juce::StringArray fiveNames { "Clean", "Crunch", "Lead", "Bass", "Acoustic" };

// Holds one drop-down that starts with "Crunch" shown (index 1, id 11) and a recorder that listens
// to it. Tests count on this starting point without setting it again.
class QELPaintedDropDownTest : public BuiltInSkinTest
{
protected:
    /** A drop-down of the built-in "dropdown1" style with the five items (ids 10 to 14) and the
        item at the index shown, reporting synchronously, watched by the recorder. */
    void SetUp() override
    {
        LabeledFieldSkin record;
        readLabeledFieldSkin (&skin(), findWidget ("GenericControls", "dropdown1"), record);
        dropDown = QELPaintedDropDown::createFromProps (record);
        dropDown->setVisible (true);
        dropDown->setSynchronousNotification (true);
        dropDown->setItemRecords (makeItems (fiveNames), 1);
        // The recorder is attached last, so its count starts at 0 after the setup is done.
        recorder = std::make_unique<ChangeRecorder<QELPaintedDropDown>> (*dropDown);
    }

    void TearDown() override
    {
        // The recorder refers to the drop-down, so it goes first. A test that deletes the
        // drop-down early has to call forget() on the recorder before that.
        recorder.reset();
        dropDown.reset();
    }

    juce::String shownText() const { return dropDown->getValueLabel()->getText(); }

    bool press (int keyCode) { return dropDown->keyPressed (juce::KeyPress (keyCode)); }

    // Hands the press straight to the drop-down's mouseDown. The event carries the component that
    // was hit, and from that the drop-down tells its caption, its value label and its own field
    // apart. No release is sent.
    void click (juce::Component& on, juce::ModifierKeys buttons, int clicks = 1)
    {
        dropDown->mouseDown (mouseEventAt (on, on.getLocalBounds().getCentre().toFloat(), buttons, clicks));
    }

    std::unique_ptr<QELPaintedDropDown> dropDown;
    std::unique_ptr<ChangeRecorder<QELPaintedDropDown>> recorder;
};
} // namespace

//==============================================================================
TEST_F (QELPaintedDropDownTest, ReadsItsSkinRecord)
{
    // The children are found by their name attribute. The last one repeats the name "field" under
    // a different tag and with another colour; if it were read, it would replace the colour of the
    // real field.
    const auto element = juce::parseXML (juce::String ("<Widget name=\"dd\" bounds=\"4,8,100,40\" toolTip=\"Pick one\""
                                                       " accessibilityLabel=\"Amp type\">"
                                                       "<Widget name=\"label\" bounds=\"0,0,100,16\" text=\"Type\"/>"
                                                       "<Widget name=\"labelValue\" bounds=\"0,18,100,22\"/>"
                                                       "<Widget name=\"field\" bounds=\"0,18,100,22\" fillColor=\"FF010203\"/>"
                                                       "<Widget name=\"fieldDisabled\" bounds=\"0,18,100,22\" fillColor=\"FF040506\"/>"
                                                       "<Widget name=\"modifier\" bounds=\"1,1,1,1\"/>"
                                                       "<Other name=\"field\" fillColor=\"FFFFFFFF\"/>"
                                                       "</Widget>"));
    LabeledFieldSkin record;
    readLabeledFieldSkin (&skin(), element.get(), record);

    EXPECT_EQ (record.bounds, juce::Rectangle<int> (4, 8, 100, 40));
    EXPECT_EQ (record.toolTip, "Pick one");
    EXPECT_EQ (record.accessibilityLabel, "Amp type");
    EXPECT_EQ (record.label.text, "Type");
    EXPECT_EQ (record.labelValue.y, 18);
    EXPECT_EQ (record.field.fillColor, juce::Colour (0xff010203)) << "only \"Widget\" children count";
    EXPECT_EQ (record.fieldDisabled.fillColor, juce::Colour (0xff040506));

    auto built = QELPaintedDropDown::createFromProps (record);
    EXPECT_EQ (built->getBounds(), juce::Rectangle<int> (4, 8, 100, 40));
    EXPECT_EQ (built->getTooltip(), "Pick one");
    EXPECT_EQ (built->getValueLabel()->getTooltip(), "Pick one") << "the value label shares the tooltip";
    EXPECT_EQ (built->getAccessibilityLabel(), "Amp type");
    EXPECT_EQ (built->getCaptionLabel()->getText(), "Type");
    EXPECT_EQ (built->getCaptionComponent(), built->getCaptionLabel());
    EXPECT_EQ (built->getValueLabel()->getBounds(), juce::Rectangle<int> (0, 18, 100, 22));
    EXPECT_EQ (built->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::comboBox);

    // The record is reset before the arguments are checked, so a record used again never keeps old
    // values, even when the skin or the element is missing.
    LabeledFieldSkin untouched;
    untouched.toolTip = "old";
    readLabeledFieldSkin (nullptr, element.get(), untouched);
    EXPECT_TRUE (untouched.toolTip.isEmpty()) << "without a skin only the reset happens";
    readLabeledFieldSkin (&skin(), nullptr, untouched);
    EXPECT_TRUE (untouched.bounds.isEmpty());
}

TEST_F (QELPaintedDropDownTest, TheValueLabelEditsInTheLookAndFeelsTextEditorColours)
{
    auto& lookAndFeel = dropDown->getLookAndFeel();
    auto* label = dropDown->getValueLabel();

    // JUCE uses these label colours while the label's own editor is open. The outline comes from
    // the text editor's highlight colour, not from its outline colour.
    EXPECT_EQ (label->findColour (juce::Label::backgroundWhenEditingColourId),
               lookAndFeel.findColour (juce::TextEditor::backgroundColourId));
    EXPECT_EQ (label->findColour (juce::Label::textWhenEditingColourId),
               lookAndFeel.findColour (juce::TextEditor::textColourId));
    EXPECT_EQ (label->findColour (juce::Label::outlineWhenEditingColourId),
               lookAndFeel.findColour (juce::TextEditor::highlightColourId));
}

//==============================================================================
TEST_F (QELPaintedDropDownTest, ItemRecordsSelectWithinTheList)
{
    // An index of -1 means no item. Other indexes outside the list, such as 7 or -4 with five
    // items, select the first one, and an empty list has no selection whatever index is asked for.
    struct Case
    {
        int count, index, selected;
    };

    for (auto [count, index, selected] : { Case { 5, 7, 0 }, Case { 5, -1, -1 }, Case { 5, 3, 3 }, Case { 5, -4, 0 },
                                           Case { 0, 2, -1 } })
    {
        juce::StringArray names = fiveNames;
        // Removes up to 5 names starting at the count: nothing for a count of 5, all of them for
        // 0. JUCE limits the range to the array.
        names.removeRange (count, 5);
        dropDown->setItemRecords (makeItems (names), index);

        EXPECT_EQ (dropDown->getItemCount(), count);
        EXPECT_EQ (dropDown->getSelectedIndex(), selected) << count << " items, index " << index;
        EXPECT_EQ (shownText(), selected >= 0 ? fiveNames[selected] : juce::String()) << index;
    }

    EXPECT_EQ (recorder->calls, 0) << "filling the list reports nothing";
}

TEST_F (QELPaintedDropDownTest, ItemListsOfDifferentLengths)
{
    // Three names but two ids: the call fails, and the five items from the setup are gone as well.
    // Callers cannot count on the old list after a failure.
    EXPECT_FALSE (dropDown->setItemList ({ "1", "2" }, { "A", "B", "C" }, { 1, 2 }, {}, 0));
    EXPECT_EQ (dropDown->getItemCount(), 0) << "names and ids that differ in count leave an empty list";
    EXPECT_EQ (shownText(), "");

    // Names and ids have to match in number, but texts and flags may be shorter. Index 2 is
    // selected, which is the id 7.
    ASSERT_TRUE (dropDown->setItemList ({ "1" }, { "A", "B", "C" }, { 5, 6, 7 }, { 9 }, 2));
    EXPECT_EQ (dropDown->getItem (0)->text, "1");
    EXPECT_EQ (dropDown->getItem (0)->flags, 9);
    EXPECT_EQ (dropDown->getItem (2)->text, "") << "texts and flags only where their lists reach";
    EXPECT_EQ (dropDown->getItem (2)->flags, 0);
    EXPECT_EQ (dropDown->getCurrentItemId(), 7);

    // The id is written only when the index exists. Index 3 is past the end, so the 6 from the
    // call before is still there.
    int id = -1;
    EXPECT_TRUE (dropDown->getItemId (1, id));
    EXPECT_EQ (id, 6);
    EXPECT_FALSE (dropDown->getItemId (3, id));
    EXPECT_EQ (id, 6);
}

// An item is refused if its id, its name or its text is already in the list. Empty texts are the
// exception and may repeat, as "Lead" and "Bass" show.
TEST_F (QELPaintedDropDownTest, AddItemRefusesRepeats)
{
    dropDown->clearItems();
    EXPECT_TRUE (dropDown->addItem ("1", "Clean", 10));

    struct Case
    {
        const char* text;
        const char* name;
        int id;
        bool added;
    };

    for (auto [text, name, id, added] : { Case { "2", "Crunch", 10, false }, Case { "2", "Clean", 11, false },
                                          Case { "1", "Crunch", 11, false }, Case { "2", "Crunch", 11, true },
                                          Case { "", "Lead", 12, true }, Case { "", "Bass", 13, true } })
        EXPECT_EQ (dropDown->addItem (text, name, id), added) << text << " " << name << " " << id;

    // "Clean" and the three accepted items make 4, so the refused ones left nothing behind.
    EXPECT_EQ (dropDown->getItemCount(), 4);
}

TEST_F (QELPaintedDropDownTest, NumberedItemsShowTheirTrimmedNumberAndName)
{
    // Ten names need two digits, hence "01" to "10". The texts count from 1 but the ids from 0, so
    // the tenth item has the text "10" and the id 9.
    dropDown->setNumberedItems ({ "Clean", "Crunch", "Lead", "Bass", "Acoustic", "Fuzz", "Octave", "Vox", "Twin", "Plexi" });
    EXPECT_EQ (dropDown->getSelectedIndex(), 0);
    EXPECT_EQ (dropDown->getItem (0)->text, "01") << "numbered from 1, as wide as the count";
    EXPECT_EQ (dropDown->getItem (9)->text, "10");
    EXPECT_EQ (dropDown->getItem (9)->id, 9);
    EXPECT_EQ (shownText(), "Clean") << "the number shows only when the drop-down is numbered";

    auto items = makeItems ({ "Drive" });
    // getReference() is needed to change an item in place, because the index operator of
    // juce::Array returns a copy.
    items.getReference (0).text = "  3 ";
    dropDown->setNumbered (true);
    dropDown->setItemRecords (items, 0);
    EXPECT_EQ (shownText(), "3: Drive");
    EXPECT_EQ (dropDown->getValueText(), "3: Drive");
}

TEST_F (QELPaintedDropDownTest, TooltipFromNameShowsTheTextAndTipsTheName)
{
    auto items = makeItems ({ " Long name of the slot " });
    items.getReference (0).text = "A1";
    // The item's short text goes into the field and its full name into the tooltip, with the
    // spaces around it trimmed.
    dropDown->setTooltipFromName (true);
    dropDown->setItemRecords (items, 0);

    EXPECT_EQ (shownText(), "A1");
    EXPECT_EQ (dropDown->getTooltip(), "Long name of the slot");
    EXPECT_EQ (dropDown->getValueLabel()->getTooltip(), "Long name of the slot");
}

//==============================================================================
TEST_F (QELPaintedDropDownTest, ArrowKeysChooseWithoutChangingTheShownItem)
{
    struct Case
    {
        int shown, key, chosen;
    };

    const auto up = juce::KeyPress::upKey, down = juce::KeyPress::downKey;

    for (auto [shown, key, chosen] : { Case { 0, up, 4 }, Case { 4, down, 0 }, Case { -1, down, 0 }, Case { -1, up, 4 },
                                       Case { 2, up, 1 }, Case { 2, down, 3 } })
    {
        dropDown->setSelectedIndex (shown);
        const auto before = shownText();
        // The count is taken after the shown item is set, so the check below measures the key
        // press alone.
        const auto calls = recorder->calls;

        EXPECT_TRUE (press (key)) << "consumed";
        EXPECT_EQ (recorder->calls, calls + 1);
        EXPECT_EQ (recorder->kinds.back(), choice);
        EXPECT_EQ (dropDown->getChosenIndex(), chosen) << "shown " << shown << ", key " << key;
        EXPECT_EQ (dropDown->getSelectedIndex(), shown) << "the shown item waits for the device";
        EXPECT_EQ (shownText(), before);
        // The getters differ on purpose here. With index 2 shown and down pressed, getSelectedId()
        // gives the chosen 13 while getValue() still gives the shown 12, or 0 when nothing is
        // shown.
        EXPECT_EQ (dropDown->getSelectedId(), 10 + chosen);
        EXPECT_EQ (dropDown->getFloatValue(), (float) (10 + chosen));
        EXPECT_EQ (dropDown->getValue(), shown >= 0 ? 10 + shown : 0);
    }

    dropDown->clearItems();
    const auto calls = recorder->calls;
    // The key is consumed even though there is nothing to choose.
    EXPECT_TRUE (press (down));
    EXPECT_EQ (recorder->calls, calls) << "an empty list has nothing to choose";
    EXPECT_EQ (dropDown->getSelectedId(), 0);
}

TEST_F (QELPaintedDropDownTest, AChoiceFromThePopupWaitsForTheDevice)
{
    ScriptedMenuRunner runner;
    // Menu ids are the index plus 1, since JUCE's menus return 0 when they are dismissed. The
    // answer 3 therefore means index 2, "Lead", with the item id 12.
    runner.answer = 3;
    dropDown->showPopup();

    ASSERT_EQ (runner.calls(), 1);
    const auto& menu = runner.lastMenu();
    ASSERT_EQ (menu.size(), 5u);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (menu[(size_t) i].id, i + 1);
        EXPECT_EQ (menu[(size_t) i].text, fiveNames[i]);
        EXPECT_TRUE (menu[(size_t) i].enabled);
        EXPECT_EQ (menu[(size_t) i].ticked, i == 1) << "the shown item is ticked";
    }

    EXPECT_EQ (runner.targets.back(), dropDown->getValueLabel()) << "attached to the value label";
    // This is a menu id too: the shown index 1 appears as 2, so the menu opens with that item in
    // view.
    EXPECT_EQ (runner.itemsThatMustBeVisible.back(), 2);

    ASSERT_EQ (recorder->kinds, std::vector<int> { choice });
    EXPECT_EQ (dropDown->getChosenIndex(), 2);
    EXPECT_EQ (dropDown->getSelectedId(), 12);
    EXPECT_EQ (dropDown->getSelectedIndex(), 1);
    EXPECT_EQ (shownText(), "Crunch") << "the value label still shows the old item";

    // The device value is an item id, not an index or a menu id. Only now does the label change
    // from "Crunch" to "Lead".
    dropDown->showDeviceValue (12, 0, {});
    EXPECT_EQ (shownText(), "Lead") << "until the device's answer comes";
    EXPECT_EQ (recorder->calls, 1) << "which reports nothing";

    juce::String text;
    dropDown->getSelectedItemText (text);
    EXPECT_EQ (text, "Lead");
}

TEST_F (QELPaintedDropDownTest, DismissedOrEmptyPopupsChangeNothing)
{
    ScriptedMenuRunner runner;

    // 0 is a dismissed menu, 6 lies one past the five items and -1 is below the range. None of
    // them may become a choice, so the chosen index keeps its initial -1.
    for (auto answer : { 0, 6, -1 })
    {
        runner.answer = answer;
        dropDown->showPopup();
    }

    EXPECT_EQ (recorder->calls, 0) << "no choice, or one that is not an item";
    EXPECT_EQ (dropDown->getChosenIndex(), -1);

    dropDown->clearItems();
    runner.answer = 0;
    dropDown->showPopup();
    EXPECT_TRUE (runner.lastMenu().empty());
    EXPECT_EQ (recorder->calls, 0);
}

TEST_F (QELPaintedDropDownTest, ThePopupShowsItemImages)
{
    auto items = makeItems ({ "With", "Without" });
    // One item gets an image and the other does not, so the test sees that icons are set item by
    // item.
    items.getReference (0).image = skin().getDrawable ("svg/dropdown/arrow.svg", false);
    ASSERT_NE (items[0].image, nullptr);
    dropDown->setItemRecords (items, -1);

    ScriptedMenuRunner runner;
    dropDown->showPopup();
    EXPECT_TRUE (runner.lastMenu()[0].hasIcon);
    EXPECT_FALSE (runner.lastMenu()[1].hasIcon);
    EXPECT_EQ (runner.itemsThatMustBeVisible.back(), 0) << "no item shown";
}

// The drop-down is destroyed while its own showPopup() is still running. The answer 3 would be a
// valid choice, so after the menu returns the function has to notice the deletion and touch no
// member.
TEST_F (QELPaintedDropDownTest, ADropDownDeletedWhileItsPopupIsOpenIsLeftAlone)
{
    ScriptedMenuRunner runner;
    runner.answer = 3;
    runner.whileOpen = [this]
    {
        // A device event rebuilds the page while the menu runs its nested loop.
        recorder->forget();
        dropDown.reset();
    };

    // The member pointer becomes null during the call, so the object to open is fetched
    // beforehand.
    auto* openedOn = dropDown.get();
    openedOn->showPopup();

    EXPECT_EQ (dropDown, nullptr);
    EXPECT_EQ (recorder->calls, 0) << "nothing is reported from a deleted drop-down";
}

TEST_F (QELPaintedDropDownTest, ListChangedWhileThePopupIsOpen)
{
    ScriptedMenuRunner runner;
    // 5 was the last item when the menu opened, but the list has a single item by the time the
    // answer arrives. The answer has to be checked against the present list, not the one the menu
    // was built from.
    runner.answer = 5;
    runner.whileOpen = [this] { dropDown->setItemRecords (makeItems ({ "Only" }), 0); };

    dropDown->showPopup();
    EXPECT_EQ (recorder->calls, 0) << "the answer names an item the list no longer has";
}

//==============================================================================
TEST_F (QELPaintedDropDownTest, DeviceValuesSelectByIdWithoutNotification)
{
    EXPECT_EQ (shownText(), "Crunch");
    // The item is found by the number, 14, which is index 4. The text passed along has no effect
    // on what is shown.
    dropDown->showDeviceValue (14, 0, "ignored");
    EXPECT_EQ (dropDown->getSelectedIndex(), 4);
    EXPECT_EQ (shownText(), "Acoustic");
    EXPECT_EQ (dropDown->getValue(), 14);
    EXPECT_EQ (dropDown->getValueText(), "Acoustic");
    EXPECT_TRUE (dropDown->getTitle().contains ("Acoustic")) << "the accessible title follows";

    dropDown->showDeviceValue (99, 0, {});
    EXPECT_EQ (dropDown->getSelectedIndex(), -1) << "an id that no item has shows nothing";
    EXPECT_EQ (shownText(), "");
    EXPECT_EQ (dropDown->getValue(), 0);

    juce::String text = "kept";
    dropDown->getSelectedItemText (text);
    EXPECT_EQ (text, "kept") << "no item shown: the text is left as it was";

    EXPECT_TRUE (dropDown->selectItemByName ("Lead"));
    EXPECT_EQ (dropDown->getSelectedIndex(), 2);
    // Names are compared with their case. A failed search also clears the selection, so the "Lead"
    // found just before is no longer shown.
    EXPECT_FALSE (dropDown->selectItemByName ("lead"));
    EXPECT_EQ (dropDown->getSelectedIndex(), -1);

    EXPECT_EQ (recorder->calls, 0);

    // The notifying form counts as a choice and sets the chosen index, here 3 for the id 13.
    EXPECT_TRUE (dropDown->selectItemById (13, true));
    EXPECT_EQ (recorder->kinds, std::vector<int> { choice }) << "unless asked to notify";
    EXPECT_EQ (dropDown->getChosenIndex(), 3);
}

// In this mode the field holds a number or text of its own, and no item has to match: 42 is no id
// in the list and is accepted. The number is read from the start of the text, so "17 ms" gives 17.
TEST_F (QELPaintedDropDownTest, FreeValueModeHoldsANumber)
{
    dropDown->setFreeValueMode (1);
    EXPECT_TRUE (dropDown->selectItemById (42));
    EXPECT_EQ (shownText(), "42");
    EXPECT_EQ (dropDown->getSelectedId(), 42);
    EXPECT_EQ (dropDown->getFreeText(), "42");
    EXPECT_EQ (dropDown->getFloatValue(), 42.0f);
    EXPECT_EQ (recorder->calls, 0);

    EXPECT_TRUE (dropDown->selectItemByName ("17 ms"));
    EXPECT_EQ (shownText(), "17 ms");
    EXPECT_EQ (dropDown->getSelectedId(), 17);

    // An edit of the value label, committed with Return.
    auto* label = dropDown->getValueLabel();
    // In free value mode the chooser is the label's editor, not the popup.
    dropDown->openChooser();
    ASSERT_TRUE (label->isBeingEdited());
    label->getCurrentTextEditor()->setText ("96", false);
    // False means that the editor's content is kept, so this commits the edit as Return would.
    label->hideEditor (false);

    EXPECT_EQ (recorder->kinds, std::vector<int> { choice });
    EXPECT_EQ (dropDown->getSelectedId(), 96);
    EXPECT_EQ (dropDown->getFreeText(), "96");

    dropDown->openChooser();
    // A text without a number is still taken and reported. The text stays "fast", and the id reads
    // as 0.
    label->getCurrentTextEditor()->setText ("fast", false);
    label->hideEditor (false);
    EXPECT_EQ (recorder->kinds.size(), 2u);
    EXPECT_EQ (dropDown->getSelectedId(), 0) << "a text that is no number gives 0";
    EXPECT_EQ (dropDown->getFreeText(), "fast");
}

TEST_F (QELPaintedDropDownTest, LeavingFreeValueModeDropsAnOpenEdit)
{
    dropDown->setFreeValueMode (1);
    dropDown->selectItemById (5);
    auto* label = dropDown->getValueLabel();
    dropDown->openChooser();
    label->getCurrentTextEditor()->setText ("77", false);

    // Leaving the mode closes the editor and throws its "77" away. Nothing is reported, and the
    // label goes on showing the earlier 5.
    dropDown->setFreeValueMode (0);
    EXPECT_FALSE (label->isBeingEdited());
    EXPECT_EQ (recorder->calls, 0) << "the edit is not applied";
    EXPECT_EQ (shownText(), "5");
}

// The arrows do not walk through the list here. They send the step kinds 5 for up and 7 for down
// instead of a choice.
TEST_F (QELPaintedDropDownTest, FreeValueModeStepsWithTheArrowKeys)
{
    dropDown->setFreeValueMode (1);
    dropDown->setWheelStepMode (1);

    EXPECT_TRUE (press (juce::KeyPress::upKey));
    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_EQ (recorder->kinds, (std::vector<int> { 5, 7 })) << "coarse steps up and down";
}

TEST_F (QELPaintedDropDownTest, DirectEntryChoosesTheItemOfATypedIdAndNothingElse)
{
    auto* label = dropDown->getValueLabel();
    // Types as a user would: the first key has to open the editor through keyPressed, and the
    // others go in at the caret, where the length and character limits apply. The text is read
    // before the editor closes, because closing deletes it. The return type is spelled out since
    // the lambda returns both literals and strings.
    const auto type = [&] (const juce::String& keys) -> juce::String
    {
        if (! dropDown->keyPressed (juce::KeyPress (keys[0], {}, keys[0])))
            return "<not opened>";

        auto* editor = label->getCurrentTextEditor();

        if (editor == nullptr)
            return "<no editor>";

        editor->insertTextAtCaret (keys.substring (1));
        const auto kept = editor->getText();
        label->hideEditor (false);
        return kept;
    };

    EXPECT_EQ (type ("12"), "<not opened>") << "off by default";
    EXPECT_FALSE (label->isBeingEdited());

    // Allows two characters out of the given set, and that set also decides which first key opens
    // the editor.
    dropDown->setDirectEntry (2, "0123456789");
    EXPECT_TRUE (dropDown->acceptsDirectEntry());

    EXPECT_EQ (type ("12"), "12");
    EXPECT_EQ (recorder->kinds, std::vector<int> { choice });
    EXPECT_EQ (dropDown->getSelectedId(), 12);
    EXPECT_EQ (shownText(), "Crunch") << "the shown item waits for the device";

    struct Case
    {
        const char* keys;
        const char* kept;
    };

    // "999" is cut to "99", and "1x" loses its "x" and leaves "1". Neither these nor "7" is an id
    // in the list (10 to 14), so the number of reports stays at 1.
    for (auto c : { Case { "999", "99" }, Case { "1x", "1" }, Case { "7", "7" } })
    {
        EXPECT_EQ (type (c.keys), c.kept) << c.keys;
        EXPECT_EQ (recorder->kinds.size(), 1u) << c.keys << ": no item of that id, nothing chosen";
        EXPECT_EQ (shownText(), "Crunch") << c.keys;
    }

    EXPECT_EQ (type ("a"), "<not opened>") << "a key outside the set";
    EXPECT_EQ (type ("14"), "14");
    EXPECT_EQ (recorder->kinds.size(), 2u);
    EXPECT_EQ (dropDown->getSelectedId(), 14);

    dropDown->setDirectEntry (0, {});
    EXPECT_EQ (type ("13"), "<not opened>");
}

TEST_F (QELPaintedDropDownTest, ADisabledTextReplacesTheItemWhileDisabled)
{
    juce::Component parent;
    // The parent does not own the drop-down. It is destroyed first, at the end of the test, and
    // JUCE then detaches its children without deleting them.
    parent.addAndMakeVisible (*dropDown);
    dropDown->setDisabledText ("(off)");

    parent.setEnabled (false);
    EXPECT_EQ (shownText(), "(off)") << "disabled through a parent";
    EXPECT_EQ (dropDown->getValueText(), "(off)");

    // The value is stored although the label does not show it, which is why "Bass" (id 13) appears
    // once the parent is enabled again.
    dropDown->showDeviceValue (13, 0, {});
    EXPECT_EQ (shownText(), "(off)") << "a device value while disabled";

    parent.setEnabled (true);
    EXPECT_EQ (shownText(), "Bass") << "enabled again: the item";

    dropDown->setDisabledText ({});
    dropDown->setEnabled (false);
    EXPECT_EQ (shownText(), "Bass") << "no disabled text: the item stays";

    // The same must hold in free value mode, where there is no item to fall back on and the text
    // "7" has to be restored.
    dropDown->setEnabled (true);
    dropDown->setFreeValueMode (1);
    dropDown->selectItemById (7);
    dropDown->setDisabledText ("n/a");
    dropDown->setEnabled (false);
    EXPECT_EQ (shownText(), "n/a");
    dropDown->setEnabled (true);
    EXPECT_EQ (shownText(), "7") << "the free text comes back";
}

// A reason text is what turns an empty list into the "no values" state: a dash, the disabled look
// and the reason as tooltip. The state ends when the list gets an item or the free value mode
// starts, and the component itself stays enabled throughout.
TEST_F (QELPaintedDropDownTest, AListWithoutValuesSaysSoInsteadOfLookingAlive)
{
    ScriptedMenuRunner runner;
    FieldProperties field, disabled;
    field.bounds = disabled.bounds = { 0.0f, 20.0f, 120.0f, 24.0f };
    field.fillColor = juce::Colours::red;
    disabled.fillColor = juce::Colours::blue;
    dropDown->setFieldLook (field, true);
    dropDown->setFieldLook (disabled, false);
    dropDown->setTooltip ("Amp voicing");
    // Samples near the left edge at mid-height of the field, which spans y 20 to 44. Red or blue
    // there tells which of the two looks was painted.
    const auto inField = [this] { return paintToImage (*dropDown).getPixelAt (2, 32); };

    dropDown->clearItems();
    EXPECT_EQ (shownText(), "") << "no reason given: an empty list stays as it was";
    EXPECT_FALSE (dropDown->isShowingNoValues());

    const juce::String reason ("Nothing to choose: no values named");
    dropDown->setNoValuesReason (reason);
    EXPECT_TRUE (dropDown->isShowingNoValues());
    EXPECT_EQ (shownText(), "-");
    EXPECT_EQ (inField(), juce::Colours::blue) << "the disabled look";
    EXPECT_EQ (dropDown->getTooltip(), reason);
    EXPECT_EQ (dropDown->getValueLabel()->getTooltip(), reason) << "where the mouse points";
    EXPECT_TRUE (dropDown->isEnabled()) << "the page still decides whether it is enabled";

    click (*dropDown->getValueLabel(), juce::ModifierKeys::leftButtonModifier);
    // A press on the value label opens the popup later, through the message queue. Without
    // pumping, the check that nothing opened would pass too early.
    pumpMessages();
    EXPECT_FALSE (press (juce::KeyPress::returnKey));
    pumpMessages();
    EXPECT_EQ (runner.calls(), 0) << "a click or Return opens nothing";

    // A tooltip set during this state is remembered but held back, and it appears when the items
    // return.
    dropDown->setTooltip ("Amp voicing, kept");
    EXPECT_EQ (dropDown->getTooltip(), reason) << "a new tooltip waits for the values";

    dropDown->setItemRecords (makeItems (fiveNames), 2);
    EXPECT_FALSE (dropDown->isShowingNoValues());
    EXPECT_EQ (shownText(), "Lead");
    EXPECT_EQ (inField(), juce::Colours::red);
    EXPECT_EQ (dropDown->getTooltip(), "Amp voicing, kept");
    EXPECT_EQ (dropDown->getValueLabel()->getTooltip(), "Amp voicing, kept");

    // The reason outlives the list that replaced it, so emptying the list a second time shows the
    // dash again.
    dropDown->clearItems();
    EXPECT_EQ (shownText(), "-");
    EXPECT_TRUE (dropDown->addItem ("1", "Clean", 3));
    EXPECT_FALSE (dropDown->isShowingNoValues()) << "an added item is a value";
    // Adding an item ends the state without selecting the item, so the label is empty, not
    // "Clean".
    EXPECT_EQ (shownText(), "");

    dropDown->clearItems();
    dropDown->setFreeValueMode (1);
    EXPECT_FALSE (dropDown->isShowingNoValues()) << "a free number needs no list";
}

// After hideValueText() the drop-down no longer writes to its value label, but it still follows
// device values: 14 selects index 4 as usual.
TEST_F (QELPaintedDropDownTest, HiddenValueTextsLeaveTheLabelToTheOwner)
{
    dropDown->hideValueText();
    dropDown->setValueLabelText ("Owner's text");
    dropDown->showDeviceValue (14, 0, {});

    EXPECT_EQ (shownText(), "Owner's text");
    EXPECT_EQ (dropDown->getSelectedIndex(), 4);
    EXPECT_EQ (recorder->calls, 0);
}

//==============================================================================
TEST_F (QELPaintedDropDownTest, APressOnTheValueLabelOpensAfterItHasBeenHandled)
{
    ScriptedMenuRunner runner;
    click (*dropDown->getValueLabel(), juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (runner.calls(), 0) << "not inside the press";

    ASSERT_TRUE (pumpUntil ([&] { return runner.calls() == 1; }));
    // Pumping once more after the first opening would bring out a second one, if the press had
    // asked for two.
    pumpMessages();
    EXPECT_EQ (runner.calls(), 1) << "once";
}

TEST_F (QELPaintedDropDownTest, MouseButtonsReportTheirKinds)
{
    ScriptedMenuRunner runner;
    auto& caption = *dropDown->getCaptionLabel();
    const auto left = juce::ModifierKeys::leftButtonModifier, right = juce::ModifierKeys::rightButtonModifier;

    // The seven presses and their kinds, in order: left on the caption 1, a double click there 9,
    // right on the field 13, right on the value label 13, right while a modifier can be assigned
    // 3, right after disableRightClickModifier() 13, and left on the field none.
    click (caption, left);
    click (caption, left, 2);
    click (*dropDown, right);
    click (*dropDown->getValueLabel(), right);
    dropDown->setModifierAssignable (true);
    click (caption, right);
    dropDown->disableRightClickModifier();
    click (caption, right);
    click (*dropDown, left);

    EXPECT_EQ (recorder->kinds, (std::vector<int> { 1, 9, 13, 13, 3, 13 })) << "a press on the field itself does nothing";

    dropDown->setEnabled (false);
    click (caption, left);
    click (*dropDown, right);
    click (*dropDown->getValueLabel(), left);
    EXPECT_EQ (recorder->kinds.size(), 6u) << "nothing while disabled";
    // An opening could still be waiting in the queue after the press on the value label, so the
    // queue is emptied before the runner is asked.
    pumpMessages();
    EXPECT_EQ (runner.calls(), 0);
}

// The popup opens within the key press, not later as with the mouse, yet the key is returned as
// unused. JUCE then offers it to the parent components, so they may see a Return that has already
// opened the list.
TEST_F (QELPaintedDropDownTest, ReturnOpensWithoutConsumingTheKey)
{
    ScriptedMenuRunner runner;
    runner.answer = 1;

    EXPECT_FALSE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (runner.calls(), 1);
    EXPECT_EQ (dropDown->getChosenIndex(), 0);

    dropDown->setEditEnabled (false);
    EXPECT_FALSE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (runner.calls(), 1) << "not while editing is off";

    dropDown->setEditEnabled (true);
    dropDown->setEnabled (false);
    EXPECT_FALSE (press (juce::KeyPress::returnKey));
    EXPECT_FALSE (press (juce::KeyPress::downKey));
    EXPECT_EQ (runner.calls(), 1) << "nor while disabled";
}

TEST_F (QELPaintedDropDownTest, TheModifierKeyAndFocusReportTheirKinds)
{
    // The letter works in either case and needs an assignable modifier. With Ctrl held the key is
    // refused, so shortcuts built on it remain free.
    EXPECT_FALSE (press ('m')) << "not while the parameter cannot carry a modifier";
    dropDown->setModifierAssignable (true);
    EXPECT_TRUE (press ('M'));
    EXPECT_FALSE (dropDown->keyPressed (juce::KeyPress ('m', juce::ModifierKeys::ctrlModifier, 0)));

    dropDown->focusGained (juce::Component::focusChangedByMouseClick);
    dropDown->focusGained (juce::Component::focusChangedByTabKey);
    dropDown->focusGained (juce::Component::focusChangedDirectly);

    // The 3 comes from the M key. Focus by Tab and direct focus add a 1 each, and focus by mouse
    // click adds nothing, so five calls after the setting leave three entries.
    EXPECT_EQ (recorder->kinds, (std::vector<int> { 3, 1, 1 }));
}

TEST_F (QELPaintedDropDownTest, SynchronousReportsRunTheListenerInsideTheCall)
{
    press (juce::KeyPress::downKey);
    EXPECT_EQ (recorder->calls, 1) << "synchronous: heard before the call returns";

    // The count stays at 1 after the second key, because that report is now waiting in the message
    // queue. Pumping delivers it and makes it 2.
    dropDown->setSynchronousNotification (false);
    press (juce::KeyPress::downKey);
    EXPECT_EQ (recorder->calls, 1) << "asynchronous: not yet";
    pumpMessages();
    EXPECT_EQ (recorder->calls, 2);
    EXPECT_EQ (recorder->kinds.back(), choice);
}

//==============================================================================
TEST_F (QELPaintedDropDownTest, PaintsTheFieldOfItsState)
{
    const auto inField = [this] { return paintToImage (*dropDown).getPixelAt (2, 32); };
    FieldProperties field;
    field.bounds = { 0.0f, 20.0f, 120.0f, 24.0f };
    field.fillColor = juce::Colours::red;
    dropDown->setFieldLook (field, true);
    EXPECT_EQ (inField(), juce::Colours::red);

    dropDown->setEnabled (false);
    FieldProperties disabled = field;
    disabled.fillColor = juce::Colours::blue;
    // A look without a width counts as not given. The disabled drop-down then paints the enabled
    // look, red, until the blue one gets its 120 pixels.
    disabled.bounds.setWidth (0.0f);
    dropDown->setFieldLook (disabled, false);
    EXPECT_EQ (inField(), juce::Colours::red) << "a disabled look without a width is not used";

    disabled.bounds.setWidth (120.0f);
    dropDown->setFieldLook (disabled, false);
    EXPECT_EQ (inField(), juce::Colours::blue);

    dropDown->setEnabled (true);
    EXPECT_EQ (inField(), juce::Colours::red);
}

TEST_F (QELPaintedDropDownTest, TheCaptionShowsTheParameterName)
{
    dropDown->setParamName ("Amp Type");
    EXPECT_EQ (dropDown->getCaptionLabel()->getText(), "Amp Type");
    EXPECT_EQ (recorder->calls, 0);
}

TEST_F (QELPaintedDropDownTest, ScalePassesToBothLabels)
{
    dropDown->setScale (2.0, false);
    EXPECT_EQ (dropDown->getCaptionLabel()->getScale(), 2.0);
    EXPECT_EQ (dropDown->getValueLabel()->getScale(), 2.0);
    // The unscaled bounds keep the layout of the style at any scale: the value label starts at y
    // 20 and is 24 high, which adds up to the total height of 44.
    EXPECT_EQ (dropDown->getUnscaledBounds(), juce::Rectangle<int> (0, 0, 120, 44));
    EXPECT_EQ (dropDown->getValueLabel()->getUnscaledBounds(), juce::Rectangle<int> (0, 20, 120, 24));
}

TEST_F (QELPaintedDropDownTest, BuiltInStylesBuildUsableDropDowns)
{
    for (auto* name : { "dropdown1", "dropdown1p5", "dropdownNoLabel", "dropdownCompact", "dropdownLeftLabel" })
    {
        LabeledFieldSkin record;
        auto* element = findWidget ("GenericControls", name);
        // The element is used without a check below, so a missing style stops the test here and is
        // named in the message.
        ASSERT_NE (element, nullptr) << name;
        readLabeledFieldSkin (&skin(), element, record);
        auto built = QELPaintedDropDown::createFromProps (record);
        built->setItemRecords (makeItems ({ "Crunch" }), 0);

        const auto valueBounds = built->getValueLabel()->getBounds();
        EXPECT_FALSE (valueBounds.isEmpty()) << name;
        EXPECT_TRUE (built->getLocalBounds().contains (valueBounds)) << name;
        // The field has fractional bounds and the label whole ones. The field is rounded outwards
        // for the comparison, so the label has to cover it completely.
        EXPECT_EQ (record.field.bounds.getSmallestIntegerContainer(), valueBounds) << name << ": the label covers the field";
        EXPECT_GT (record.fieldDisabled.bounds.getWidth(), 0.0f) << name;

        const auto font = built->getValueLabel()->getFont();
        // Painting over an opaque dark background gives the blended edges of the light text a
        // known base. The tolerance of 40 then accepts strokes that are slightly darker than the
        // text colour.
        const auto image = paintToImage (*built, juce::Colour (0xff2e3034));
        EXPECT_GT (countPixelsNear (image, valueBounds, juce::Colour (0xffe0e3e6), 40), 0) << name << ": the value shows";
        // The label has to be at least as high as its font, or the text would be cut off at the
        // top or bottom.
        EXPECT_GE (valueBounds.getHeight(), roundHalfUp (font.getHeight())) << name;
    }
}
