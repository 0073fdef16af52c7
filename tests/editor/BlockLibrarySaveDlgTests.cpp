/*
 * Checks the block library's save dialog from the outside: its title for each mode, the channel
 * choice, the name editor, the answers of buttons and keys, and what it paints. The fixture fills
 * a library with one entry and puts the dialog on the built-in skin; each test then calls open()
 * with a listener, a mode, an entry id and a name, and reads the widgets back. Answers are
 * collected as strings, so a test checks their number and order as well as their kind. The last
 * test does without the fixture and gives the dialog neither skin nor library.
 */
#include "editor/BlockLibrarySaveDlg.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "support/WidgetTesting.h"

namespace
{
/** Records what the dialog told its listener. */
struct RecordingListener final : public BlockLibrarySaveDlg::Listener
{
    void libraryDialogAccepted() override { answers.add ("accepted"); }
    void libraryDialogCancelled() override { answers.add ("cancelled"); }

    juce::StringArray answers;
};

/** The dialog on the built-in skin, over a library holding one Amplifier entry. */
class SaveDialogTest : public WidgetTesting::BuiltInSkinTest
{
protected:
    SaveDialogTest()
    {
        auto entry = std::make_unique<BlockLibraryEntry> (10);
        entry->setName ("Crunch");
        // The id has to be read before the move, since the entry belongs to the library
        // afterwards.
        storedId = entry->getId();
        library.insertEntry (std::move (entry), false, false);
    }

    // The dialog keeps company with this library by address, so the library is declared first and
    // is destroyed after it.
    KR5BlockLibraryManager library;
    BlockLibrarySaveDlg dialog { &skin(), &library };
    RecordingListener listener;
    BlockLibraryEntry::Id storedId {};
};

/** Types the text into the editor as the keyboard would, through its input filter. */
void type (juce::TextEditor& editor, const juce::String& text)
{
    // insertTextAtCaret() passes the text through the editor's input filter, which setText() does
    // not; a test of the filter has to come this way.
    editor.moveCaretToEnd();
    editor.insertTextAtCaret (text);
}
} // namespace

TEST_F (SaveDialogTest, TheTitleNamesTheMode)
{
    // Mode 7 has no title of its own: only the prefix is left, and getMode() still returns the 7.
    const std::pair<int, const char*> cases[] { { 1, "Library: Save" },
                                                { 2, "Library: Save As" },
                                                { 3, "Library: Rename" },
                                                { 7, "Library: " } };

    for (const auto& [mode, title] : cases)
    {
        // The dialog is not closed between the rounds, so each open() has to replace the title of
        // the one before.
        dialog.open (&listener, mode, {}, "x");
        EXPECT_EQ (dialog.getTitleText(), title) << mode;
        ASSERT_NE (dialog.getTitleLabel(), nullptr);
        EXPECT_EQ (dynamic_cast<juce::Label*> (dialog.getTitleLabel())->getText(), title) << mode;
        EXPECT_EQ (dialog.getTitleLabel()->getBounds(), BlockLibrarySaveDlg::outerPanel.withHeight (BlockLibrarySaveDlg::titleHeight))
            << "the title bar, whatever the skin says";
        EXPECT_EQ (dialog.getMode(), mode);
    }
}

TEST_F (SaveDialogTest, RenameHidesTheChoiceAndTheNextSaveShowsItWithTheCurrentChannelTickedAgain)
{
    const auto choice = [this]
    {
        return juce::Array<juce::Component*> { dialog.getEntireBlockBox(), dialog.getCurrentChannelBox(),
                                               dialog.getChannelIcon(), dialog.getBlockIcon() };
    };

    for (auto* widget : choice())
        ASSERT_NE (widget, nullptr);

    dialog.open (&listener, BlockLibrarySaveDlg::renameMode, storedId, {});

    for (auto* widget : choice())
        EXPECT_FALSE (widget->isVisible()) << widget->getName();

    // The box is hidden in rename mode but still reacts. Ticking it moves the choice away from its
    // default, so the checks after the next open() hold only if open() itself ticks the current
    // channel again.
    dialog.getEntireBlockBox()->setToggleState (true, juce::sendNotification);
    EXPECT_FALSE (dialog.isCurrentChannelOnly()) << "the two boxes are one radio group";

    dialog.open (&listener, BlockLibrarySaveDlg::saveMode, {}, "Lead");

    for (auto* widget : choice())
        EXPECT_TRUE (widget->isVisible()) << widget->getName();

    EXPECT_TRUE (dialog.isCurrentChannelOnly());
    EXPECT_FALSE (dialog.getEntireBlockBox()->getToggleState());
}

TEST_F (SaveDialogTest, TheNameShownIsTheGivenOneOrTheEntrysForAnIdWithoutOne)
{
    struct Case
    {
        const char* what;
        bool knownId;
        const char* given;
        const char* shown;
    };

    const Case cases[] { { "new entry, no name", false, "", "" },
                         { "new entry, a name", false, "Lead", "Lead" },
                         { "an entry, no name", true, "", "Crunch" },
                         { "an entry, a name", true, "Other", "Other" } };

    for (const auto& c : cases)
    {
        // A default Id means a new entry. A given name wins over the stored one, so "Other" is
        // shown for the stored entry, and "Crunch" only when the name is empty.
        dialog.open (&listener, BlockLibrarySaveDlg::saveAsMode, c.knownId ? storedId : BlockLibraryEntry::Id {}, c.given);
        auto* editor = dialog.getNameEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getText(), c.shown) << c.what;
        EXPECT_EQ (dialog.getName(), c.shown) << c.what;
        // The caret stands behind the last character, at 6 for "Crunch" and 0 for no name, and
        // nothing is selected, so typing adds to the name instead of replacing it.
        EXPECT_EQ (editor->getCaretPosition(), juce::String (c.shown).length()) << c.what;
        EXPECT_TRUE (editor->getHighlightedRegion().isEmpty()) << c.what;
        EXPECT_EQ (dialog.getEntryId(), c.knownId ? storedId : BlockLibraryEntry::Id {}) << c.what;
    }
}

TEST_F (SaveDialogTest, TheEditorTakesThirtyOnePrintableAsciiCharacters)
{
    dialog.open (&listener, BlockLibrarySaveDlg::saveMode, {}, {});
    auto& editor = *dialog.getNameEditor();

    type (editor, juce::String::repeatedString ("a", 31));
    type (editor, "b");
    EXPECT_EQ (editor.getText(), juce::String::repeatedString ("a", 31)) << "a 32nd character is refused";

    // Emptying the editor first rules out the length limit as the reason for a refusal. Six of the
    // seven characters arrive, so the filter drops the accented letter alone and not the whole
    // insertion.
    editor.setText ({});
    type (editor, juce::String::fromUTF8 ("Caf\xc3\xa9~ !"));
    EXPECT_EQ (editor.getText(), "Caf~ !") << "an accented letter is refused";
}

TEST_F (SaveDialogTest, ButtonsAndKeysReachTheListenerAndTheDialogStays)
{
    // Without a listener the keys are still the dialog's.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // False hands the key back, so that other components can still use it.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));

    dialog.open (&listener, BlockLibrarySaveDlg::saveMode, {}, "Lead");

    const std::pair<std::function<void()>, const char*> cases[] {
        { [this] { dialog.getSaveButton()->triggerClick(); }, "accepted" },
        { [this] { dialog.getCancelButton()->triggerClick(); }, "cancelled" },
        { [this] { dialog.getCloseButton()->triggerClick(); }, "cancelled" },
        { [this] { dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, "accepted" },
        { [this] { dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, "cancelled" },
        { [this] { dialog.getEntireBlockBox()->triggerClick(); }, nullptr },
    };

    for (const auto& [act, expected] : cases)
    {
        // Cleared for each case, so the comparison below sees one action's answers; a null
        // expectation means that there must be none.
        listener.answers.clear();
        act();
        // triggerClick() only posts a message, so the click happens while the message loop runs.
        // The key cases have already answered inside act().
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (listener.answers, expected != nullptr ? juce::StringArray { expected } : juce::StringArray())
            << (expected != nullptr ? expected : "a check box");
        EXPECT_TRUE (dialog.isVisible()) << "only the listener closes the dialog";
    }

    dialog.close();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getListener(), nullptr);
}

TEST_F (SaveDialogTest, PaintsTheVeilAndThePanelsOnlyWhileOpen)
{
    // Painted before the first open(), when not even the veil may show.
    const auto hidden = WidgetTesting::paintToImage (dialog);
    EXPECT_EQ (WidgetTesting::pixelAt (hidden, 10, 10), juce::Colours::transparentBlack);

    dialog.open (&listener, BlockLibrarySaveDlg::saveMode, {}, "Lead");
    const auto image = WidgetTesting::paintToImage (dialog);

    // The point lies in the veil, black at alpha 0x7f. The tolerance of 2 per component leaves
    // room for rounding in the blending.
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 10, 10), juce::Colour (0x7f000000), 2));
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 402 + 200, 347 + 2), juce::Colour (0xff444444), 2))
        << "the title bar";
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 403 + 2, 374 + 1), juce::Colour (0xff2d2d2d), 2))
        << "the body's squared top-left corner";
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 878 - 1, 584 - 40), juce::Colour (0xff2d2d2d), 2));
    // One pixel left of the 402 that the title bar's sample is measured from, so the panel must
    // not reach this far.
    EXPECT_TRUE (WidgetTesting::isNear (WidgetTesting::pixelAt (image, 401, 400), juce::Colour (0x7f000000), 2))
        << "outside the panel";
}

TEST (SaveDialogWithoutSkin, OpensAndAnswersWithAnEmptyNameAndNoChannelChoice)
{
    // Without a skin the name passed to open() does not come back, and the choice reads false
    // where the skinned dialog starts with true. The mode, the title and the answer to the return
    // key do not depend on the widgets.
    BlockLibrarySaveDlg dialog { nullptr, nullptr };
    RecordingListener listener;

    dialog.open (&listener, BlockLibrarySaveDlg::saveMode, {}, "Lead");
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (dialog.getName(), "");
    EXPECT_FALSE (dialog.isCurrentChannelOnly());
    EXPECT_EQ (dialog.getTitleText(), "Library: Save");

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (listener.answers, juce::StringArray { "accepted" });
}
