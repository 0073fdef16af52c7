/*
 * Runs the driver's system, bank and cab send dialogs and checks what they return: 1 for Send, 0
 * for Cancel, and the chosen bank index or cab destination through an output argument. The show
 * call blocks until the dialog closes, so a test sets its script first; the fixture posts that
 * script to the message loop and then opens the window, and the script runs inside the modal loop.
 * Warnings and menus go to scripted services, which record what was shown and give prepared
 * answers. The cab tests also rely on the driver keeping its dialogs, with their last choice,
 * between runs.
 */
#include "BuiltInUtilitySkin.h"
#include "support/PeerInput.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "updates/KR5Device.h"

#include <gtest/gtest.h>

namespace
{
/**
    The send dialogs of a KR5 driver in real modal dialog windows on the display: each run opens
    the window, the test's script then clicks and types into it through its peer, as the user
    would, and the run ends when the dialog closes itself.
*/
class SendDialogWindowTest : public ::testing::Test
{
protected:
    SendDialogWindowTest()
    {
        driver.loadSkin (skin.skin);
        prompts.dialogHandler = [this] (const PromptService::DialogRequest& request)
        {
            requests.push_back (request);
            // Has to be posted before runDialog(), which does not return until the dialog closes.
            // The content pointer is copied into the callback, so it does not depend on the
            // request still existing.
            juce::MessageManager::callAsync ([this, content = request.content] { runScript (*content); });
            // The qualified name bypasses virtual dispatch, so the base class opens a real window
            // instead of any override in the scripted service.
            return prompts.PromptService::runDialog (request);
        };
    }

    SendFileDialogs& dialogs() { return driver.getSendDialogs(); }

    /** Presses the button or field like the mouse. */
    void click (juce::Component* component)
    {
        // A failed assertion leaves only this helper, not the script that called it. The peer is
        // set by runScript(), so this works only from within a script.
        ASSERT_NE (component, nullptr);
        ASSERT_NE (peer, nullptr);
        PeerInput::pressOn (*peer, *component);
    }

    /** Types the text and Return into what has the keyboard focus. */
    void type (const juce::String& text)
    {
        // Keys go to the component in focus, so the field has to be clicked first. In the system
        // dialog, for instance, Return without a field being edited presses Send.
        for (auto character : text)
            peer->handleKeyPress (juce::KeyPress (character, {}, character));

        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Whether the dialog is still open and modal. */
    bool isOpen (juce::Component& dialog) const
    {
        // A dialog that has been closed may have no window around it any more, so a missing parent
        // counts as closed.
        auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>();
        return window != nullptr && window->isShowing() && window->isCurrentlyModal();
    }

    // Stays set between runs: a loop over cases can reuse it, and a test that needs other steps
    // must replace it before the next show call.
    std::function<void (SendFileDialog&)> script;
    std::vector<PromptService::DialogRequest> requests;
    BuiltInUtilitySkin skin;
    // Members are destroyed in reverse order, so the scripted prompts and menus outlive the driver
    // declared after them.
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;
    KR5Device driver;
    juce::ComponentPeer* peer = nullptr;

private:
    // Finds the window of this run, since each run has a peer of its own, then plays the script.
    // The content may still be used after the window has closed, because the driver keeps its
    // dialogs.
    void runScript (juce::Component& content)
    {
        auto* window = content.findParentComponentOfClass<juce::DialogWindow>();
        ASSERT_NE (window, nullptr);
        peer = window->getPeer();
        ASSERT_NE (peer, nullptr);

        if (script != nullptr)
            script (*dynamic_cast<SendFileDialog*> (&content));

        // A script that leaves the dialog open would hang the test: close it as Cancel.
        if (isOpen (content))
        {
            ADD_FAILURE() << "the dialog stayed open";
            window->exitModalState (0);
        }
    }
};
} // namespace

// Escape and Return are sent to the window's peer with no field clicked, so the results 0 and 1
// show which button the dialog ties to each key.
TEST_F (SendDialogWindowTest, TheDialogsRunAsFixedModalWindowsWhereEscapeCancelsAndReturnSends)
{
    script = [this] (SendFileDialog& dialog)
    {
        auto* window = dialog.findParentComponentOfClass<juce::DialogWindow>();
        EXPECT_FALSE (window->isResizable());
        EXPECT_FALSE (window->isUsingNativeTitleBar());
        EXPECT_EQ (dialog.getWidth(), 375);
        EXPECT_EQ (dialog.getHeight(), 285);
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        // Gives the dialog time to close; otherwise runScript() would find it open and report a
        // failure.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    };

    EXPECT_EQ (dialogs().showSystemSendDialog (18, "backup.syx", "Info"), 0) << "Escape pressed Cancel";
    ASSERT_EQ (requests.size(), 1u);
    EXPECT_EQ (requests[0].title, "Transmit System File");
    EXPECT_EQ (requests[0].background, juce::Colour (0xFFD3D3D3));
    EXPECT_FALSE (requests[0].escapeKeyCloses) << "only Cancel ends it, not the window's own Escape";
    EXPECT_FALSE (requests[0].useNativeTitleBar);
    EXPECT_EQ (requests[0].centreAround, nullptr);

    script = [this] (SendFileDialog&)
    {
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    };

    EXPECT_EQ (dialogs().showSystemSendDialog (18, "backup.syx", "Info"), 1) << "Return pressed Send";
    EXPECT_EQ (dialogs().getSystemDialog().labelFileName->getText(), "backup.syx");
}

// Tries Send twice in one run: without a choice it must warn and keep the dialog open, and with
// one it must close it and report the bank.
TEST_F (SendDialogWindowTest, ABankSendWithoutAChoiceWarnsAndStaysOpenUntilADestinationIsChosen)
{
    const juce::StringArray banks { "Bank A (Presets 000 - 127)", "Bank B (Presets 128 - 255)", "Bank C (Presets 256 - 383)" };
    script = [this] (SendFileDialog& dialog)
    {
        EXPECT_TRUE (dialog.btnBank->isVisible());
        EXPECT_EQ (dialog.btnBank->getCaptionLabel()->getText(), "Please select a destination.");
        click (dialog.btnSend.get());
        EXPECT_EQ (prompts.texts(), juce::StringArray { "Please select a destination." });
        EXPECT_EQ (prompts.shown.back().prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown.back().prompt.icon, PromptService::Icon::warning);
        EXPECT_TRUE (isOpen (dialog));

        // The answer must be ready before the button is clicked, because the scripted menu uses it
        // when it is shown.
        menus.answer = 2;
        click (dialog.btnBank.get());
        ASSERT_EQ (menus.shownMenus.size(), 1u);
        const auto& menu = menus.shownMenus[0];
        ASSERT_EQ (menu.size(), 3u);

        for (int i = 0; i < 3; ++i)
        {
            // Ids start at 1, since 0 means "nothing chosen" in a JUCE menu. Answer 2 is therefore
            // Bank B, which is reported as index 1.
            EXPECT_EQ (menu[(size_t) i].id, i + 1);
            EXPECT_TRUE (menu[(size_t) i].enabled);
            EXPECT_FALSE (menu[(size_t) i].ticked);
        }

        EXPECT_EQ (menus.targets[0], dialog.btnBank.get());
        EXPECT_EQ (dialog.btnBank->getCaptionLabel()->getText(), "Bank B (Presets 128 - 255)");
        click (dialog.btnSend.get());
    };

    // Not a valid index, so the 1 found afterwards was written by the dialog.
    int chosen = -7;
    EXPECT_EQ (dialogs().setupBankSendDialog (18, presetBankFile, "bank.syx", "Warning!", banks, chosen), 1);
    EXPECT_EQ (chosen, 1);
    EXPECT_EQ (requests.back().title, "Transmit Bank File");
    EXPECT_EQ (dialogs().getBankDialog().labelFileType->getText(), "KR5 Bank file");
}

TEST_F (SendDialogWindowTest, BankDialogsWithoutAChoiceHideTheButtonAndSendIndexZero)
{
    // The button is hidden for a preset bank with a single destination and for the other kinds
    // whatever the length of their list: none, one or two entries. The last kind is not a bank
    // file and gets the fallback text.
    const std::tuple<int, juce::StringArray, const char*, const char*> cases[] = {
        { presetBankFile, { "Bank A" }, "Transmit Bank File", "KR5 Bank file" },
        { allPresetBanksFile, {}, "Transmit All Banks File", "KR5 'All Preset Banks' file" },
        { factoryBanksFile, { "One", "Two" }, "Transmit Factory Banks File", "KR5 'Factory Preset Banks' file" },
        { cabBankFile, { "User Bank (1-1024)" }, "Transmit Cab Bank File", "KR5 Cab Bank file" },
        { allCabBanksFile, { "One", "Two" }, "Transmit All Cab Banks File", "KR5 'All Cab Banks' file" },
        { presetFile, { "One", "Two" }, "Transmit Bank File", "KR5 unknown bank file type" },
    };

    script = [this] (SendFileDialog& dialog)
    {
        EXPECT_FALSE (dialog.btnBank->isVisible());
        click (dialog.btnSend.get());
    };

    for (const auto& [kind, list, title, kindText] : cases)
    {
        SCOPED_TRACE (title);
        // Reset for each case, so the 0 below is written by that run and not left from the one
        // before.
        int chosen = -7;
        EXPECT_EQ (dialogs().setupBankSendDialog (18, kind, "bank.syx", "Warning!", list, chosen), 1);
        EXPECT_EQ (chosen, 0);
        EXPECT_EQ (requests.back().title, title);
        EXPECT_EQ (dialogs().getBankDialog().labelFileType->getText(), kindText);
    }

    EXPECT_TRUE (prompts.texts().isEmpty());
}

// Tries the values just outside the range, 0 and 1025, and then the upper limit 1024, which must
// be accepted.
TEST_F (SendDialogWindowTest, ACabSlotOutsideOneTo1024IsRefusedAndTheDialogStaysOpen)
{
    script = [this] (SendFileDialog& dialog)
    {
        EXPECT_TRUE (dialog.checkUser->getToggleState());
        EXPECT_EQ (dialog.ddSlot->getValueLabel()->getText(), "1");

        for (const auto* slot : { "0", "1025" })
        {
            // Puts the keyboard focus into the field, which type() needs.
            click (dialog.ddSlot.get());
            type (slot);
            click (dialog.btnSend.get());
            EXPECT_EQ (prompts.texts().joinIntoString ("|"), "Please enter a slot between 1 and 1024.") << slot;
            EXPECT_TRUE (dialog.ddSlot->hasKeyboardFocus (true));
            EXPECT_TRUE (isOpen (dialog));
            // Emptied so that the next slot is checked against its own warning; two joined texts
            // would not match.
            prompts.shown.clear();
        }

        click (dialog.ddSlot.get());
        type ("1024");
        EXPECT_EQ (dialog.ddSlot->getValueLabel()->getText(), "1024");
        click (dialog.btnSend.get());
    };

    CabDestination destination;
    EXPECT_EQ (dialogs().showCabSendDialog (18, "cab.syx", { "User" }, destination), 1);
    EXPECT_TRUE (destination.isUser);
    // The bank is an index from 0, while a user slot comes back as the number typed, here 1024.
    EXPECT_EQ (destination.bank, 0);
    EXPECT_EQ (destination.slot, 1024);
    EXPECT_EQ (requests.back().title, "Transmit One Cab");
    EXPECT_EQ (dialogs().getCabDialog().labelFileType->getText(), "KR5 Cab File");

    // The slot comes back on the next run.
    script = [this] (SendFileDialog& dialog)
    {
        EXPECT_EQ (dialog.ddSlot->getValueLabel()->getText(), "1024");
        click (dialog.btnCancel.get());
    };

    EXPECT_EQ (dialogs().showCabSendDialog (18, "cab.syx", { "User" }, destination), 0);
    EXPECT_EQ (destination.slot, 1024);
}

// The two destinations exclude each other, and each keeps its own number. The first run picks a
// scratchpad, and the second opens on it and switches back to the user bank.
TEST_F (SendDialogWindowTest, TheScratchpadChoiceReturnsItsIndexDisablesTheUserFieldsAndComesBack)
{
    script = [this] (SendFileDialog& dialog)
    {
        EXPECT_TRUE (dialog.labelWarning->isVisible());
        EXPECT_TRUE (dialog.ddBank->isEnabled());
        EXPECT_TRUE (dialog.ddSlot->isEnabled());
        EXPECT_FALSE (dialog.ddScratchpad->isEnabled());

        click (dialog.checkScratchpad.get());
        EXPECT_FALSE (dialog.checkUser->getToggleState());
        EXPECT_FALSE (dialog.labelWarning->isVisible());
        EXPECT_FALSE (dialog.ddBank->isEnabled());
        EXPECT_FALSE (dialog.ddSlot->isEnabled());
        EXPECT_TRUE (dialog.ddScratchpad->isEnabled());

        menus.answer = 10; // the item with id 9: scratchpad "10"
        click (dialog.ddScratchpad.get());
        // Lets the menu choice reach the label before it is read.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (dialog.ddScratchpad->getValueLabel()->getText(), "10");
        click (dialog.btnSend.get());
    };

    CabDestination destination;
    EXPECT_EQ (dialogs().showCabSendDialog (18, "cab.syx", { "User" }, destination), 1);
    EXPECT_FALSE (destination.isUser);
    EXPECT_EQ (destination.bank, 0);
    // The item labelled "10" comes back as 9, because scratchpads are reported by index from 0,
    // unlike user slots.
    EXPECT_EQ (destination.slot, 9);

    script = [this] (SendFileDialog& dialog)
    {
        EXPECT_TRUE (dialog.checkScratchpad->getToggleState());
        EXPECT_EQ (dialog.ddScratchpad->getValueLabel()->getText(), "10");
        EXPECT_FALSE (dialog.labelWarning->isVisible());

        click (dialog.checkUser.get());
        EXPECT_TRUE (dialog.labelWarning->isVisible());
        click (dialog.btnSend.get());
    };

    EXPECT_EQ (dialogs().showCabSendDialog (18, "cab.syx", { "User" }, destination), 1);
    EXPECT_TRUE (destination.isUser);
    // The user slot was not touched in either run, so its initial 1 replaces the 9 that
    // destination held from the scratchpad.
    EXPECT_EQ (destination.slot, 1);
}
