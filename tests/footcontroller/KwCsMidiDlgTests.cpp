/*
 * Drives the CS MIDI dialog against the simulated KR5 in both directions: what a poll brings into
 * the table, and what an edit or a reset sends out. The table shows the four commands of one
 * control switch at a time, so its cells take other parameter ids when the device reports a new
 * value of 6999, the selected switch. A test that sets device values has to poll before it looks
 * at the cells, and writes are counted from the last clearing of the request log.
 */
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDialogTestFixture.h"
#include "support/ScriptedPromptService.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr int global = KwCsMidiDlg::globalObject;

/** The CS MIDI dialog, opened over the fixture's parent with the option lists known. */
class CsMidiTest : public KwDialogTest
{
protected:
    CsMidiTest()
    {
        EXPECT_TRUE (connectAt (12, 0));
        // The range holds six enables at 6993 to 6998, the selected switch at 6999, and five
        // columns of 24 values (6 switches by 4 rows) from 7000 to 7119.
        learnDefinitions (global, 6993, 7119);
        parent.addAndMakeVisible (dialog);
        dialog.open (SimulatedKR5::model);
        // Tests count requests from here, so those sent while opening must not stay in the log.
        device.clearRequestLog();
    }

    /** One poll of the dialog, every reply handled. */
    bool pollOnce()
    {
        // The poll asks for the values; settle then runs until no request is outstanding, so the
        // cells are up to date on return.
        dialog.pollParameters();
        return settle (dialog);
    }

    juce::String shownText (Z3DropDownCtrl& dropDown) const
    {
        return dropDown.getValueLabel() != nullptr ? dropDown.getValueLabel()->getText() : juce::String();
    }

    // As a member of the derived class it is destroyed before the skin and controls it points to
    // and the parent that shows it.
    KwCsMidiDlg dialog { services, &skin, &controls };
};
} // namespace

TEST_F (CsMidiTest, TheSkinBuildsTheTableAndItsEntryModes)
{
    ASSERT_NE (dialog.getSwitchDropDown(), nullptr);
    ASSERT_NE (dialog.getEnableDropDown(), nullptr);
    ASSERT_NE (dialog.getResetButton(), nullptr);
    // Centred in the 1280 by 932 parent: (1280 - 550) / 2 is 365 and (932 - 300) / 2 is 316.
    EXPECT_EQ (dialog.getFrame().getPanel(), juce::Rectangle<int> (365, 316, 550, 300));
    EXPECT_EQ (dialog.getFrame().getInner(), juce::Rectangle<int> (366, 343, 548, 272));
    EXPECT_EQ (dialog.getFrame().getTitleLabel()->getText(), "KW Edit: CS MIDI");
    EXPECT_EQ (dialog.getFrame().getTitleLabel()->getBounds(), juce::Rectangle<int> (365, 316, 550, 28));
    EXPECT_EQ (dialog.getSwitchDropDown()->getItemCount(), 6);

    const char* tooltips[] { "Click to show menu.", "Click to show menu.", "Click to enter value.",
                             "Click to enter a value of 0-127 or \"--\" for OFF.",
                             "Click to enter a value of 0-127 or \"--\" for OFF." };

    for (int row = 0; row < KwCsMidiDlg::numRows; ++row)
    {
        for (int column = 0; column < KwCsMidiDlg::numColumns; ++column)
        {
            auto* cell = dialog.getCell (row, column);
            ASSERT_NE (cell, nullptr);
            EXPECT_EQ (cell->getTooltip(), tooltips[column]) << row << "/" << column;
            EXPECT_EQ (cell->isFreeValueMode(), column >= KwCsMidiDlg::numberColumn);
            EXPECT_EQ ((int) cell->getParamId(), KwCsMidiDlg::columnBases[column] + row) << "control switch 1";
            EXPECT_TRUE (dialog.getFrame().getInner().contains (cell->getBounds()));
        }
    }

    EXPECT_EQ (dialog.getSwitchDropDown()->getExplicitFocusOrder(), 1);
    // Cells count row by row from 3, after the two drop-downs: 3 + 3 * 5 + 4 is 22.
    EXPECT_EQ (dialog.getCell (3, 4)->getExplicitFocusOrder(), 22);
    EXPECT_EQ (dialog.getResetButton()->getExplicitFocusOrder(), 23);
}

TEST_F (CsMidiTest, AnotherControlSwitchRebindsTheTableWhenTheDeviceReportsIt)
{
    ASSERT_TRUE (pollOnce());
    device.clearRequestLog();

    // The third entry: CS3.
    dialog.getSwitchDropDown()->setSelectedIndex (2, true);
    ASSERT_TRUE (waitForWrites (dialog, 1));
    EXPECT_EQ (writes(), (std::vector<std::tuple<int, int, float>> { { global, 6999, 2.0f } }));
    EXPECT_EQ (stored (global, 6999), 2.0f);
    EXPECT_EQ ((int) dialog.getEnableDropDown()->getParamId(), 6993) << "not before the device reports it";

    // This poll reads 6999 back as 2, which moves the enable drop-down to 6993 + 2.
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ ((int) dialog.getEnableDropDown()->getParamId(), 6995);

    // A switch owns four consecutive ids in each column, so row 1 of CS3 is the column base + 2 *
    // 4 + 1.
    for (int column = 0; column < KwCsMidiDlg::numColumns; ++column)
        EXPECT_EQ ((int) dialog.getCell (1, column)->getParamId(), KwCsMidiDlg::columnBases[column] + 8 + 1);

    // A choice in the rebound table lands on CS3's command 2.
    device.clearRequestLog();
    dialog.getCell (1, KwCsMidiDlg::typeColumn)->selectItemById (1, true);
    ASSERT_TRUE (waitForWrites (dialog, 1));
    EXPECT_EQ (stored (global, 7000 + 9), 1.0f);
}

TEST_F (CsMidiTest, TheTypeDisablesTheCellsItHasNoUseFor)
{
    struct Case
    {
        int type;
        bool channel, number, on, off;
    };

    // Type 0 uses no other cell, type 2 has no number, and type 1 uses all four.
    const Case cases[] { { 0, false, false, false, false }, { 2, true, false, true, true }, { 1, true, true, true, true } };

    for (int row = 0; row < 3; ++row)
        write (global, 7000 + row, (float) cases[row].type);

    ASSERT_TRUE (pollOnce());

    for (int row = 0; row < 3; ++row)
    {
        const auto& expected = cases[row];
        SCOPED_TRACE (expected.type);
        EXPECT_TRUE (dialog.getCell (row, KwCsMidiDlg::typeColumn)->isEnabled());
        EXPECT_EQ (dialog.getCell (row, KwCsMidiDlg::channelColumn)->isEnabled(), expected.channel);
        EXPECT_EQ (dialog.getCell (row, KwCsMidiDlg::numberColumn)->isEnabled(), expected.number);
        EXPECT_EQ (dialog.getCell (row, KwCsMidiDlg::onColumn)->isEnabled(), expected.on);
        EXPECT_EQ (dialog.getCell (row, KwCsMidiDlg::offColumn)->isEnabled(), expected.off);
    }

    EXPECT_EQ (shownText (*dialog.getCell (0, KwCsMidiDlg::numberColumn)), "--") << "a disabled cell shows \"--\"";
}

TEST_F (CsMidiTest, OffIsWrittenAsMinusOneAndShownAsTwoDashes)
{
    // Type 1 enables the whole row; a disabled cell would show "--" whatever its value, and the
    // checks below would prove nothing.
    write (global, 7000, 1.0f);
    ASSERT_TRUE (pollOnce());

    auto* on = dialog.getCell (0, KwCsMidiDlg::onColumn);
    on->setFreeText ("--", true);
    ASSERT_TRUE (waitForWrites (dialog, 1));
    // The dialog sends -1 for off while the device keeps 128, so a read-back never equals the
    // value written.
    EXPECT_EQ (writes(), (std::vector<std::tuple<int, int, float>> { { global, 7072, -1.0f } }));
    EXPECT_EQ (stored (global, 7072), 128.0f) << "the device's off";

    // The device's 128 shows as "--"; a number again as itself.
    write (global, 7096, 128.0f);
    write (global, 7072, 100.0f);
    ASSERT_TRUE (pollOnce());
    EXPECT_EQ (shownText (*dialog.getCell (0, KwCsMidiDlg::offColumn)), "--");
    EXPECT_EQ (shownText (*on), "100");

    // A number typed into NUMBER is written as typed; its field takes three characters.
    device.clearRequestLog();
    auto* number = dialog.getCell (0, KwCsMidiDlg::numberColumn);
    auto* label = number->getValueLabel();
    ASSERT_NE (label, nullptr);
    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ({}, false);
    // insertTextAtCaret applies the editor's input limits as typing does, which setText would
    // bypass, so the fourth digit is dropped.
    editor->insertTextAtCaret ("1234");
    EXPECT_EQ (editor->getText(), "123");
    // False keeps the typed text, so closing the editor commits it.
    label->hideEditor (false);
    ASSERT_TRUE (waitForWrites (dialog, 1));
    EXPECT_EQ (writes(), (std::vector<std::tuple<int, int, float>> { { global, 7048, 123.0f } }));
}

TEST_F (CsMidiTest, ResetAsksForTheSwitchAndResetsItsEnableAndCommands)
{
    // Value 5 selects the sixth switch: its enable is 6993 + 5 and its rows start at 7000 + 5 * 4.
    write (global, 6999, 5.0f);
    ASSERT_TRUE (pollOnce());
    ASSERT_EQ ((int) dialog.getEnableDropDown()->getParamId(), 6998);

    for (int row = 0; row < KwCsMidiDlg::numRows; ++row)
        write (global, 7000 + 20 + row, 2.0f);

    // The enable and the types are set to something other than 0, so that a reset to 0 can be
    // seen.
    write (global, 6998, 1.0f);
    device.clearRequestLog();

    ScriptedPromptService prompts;
    // The answer has to be queued before the prompt appears; 1 stands for Cancel and 0 confirms.
    prompts.queueAnswer (1);
    dialog.getResetButton()->triggerClick();
    // triggerClick posts the click as a message, so no prompt exists until messages are pumped.
    WidgetTesting::pumpMessages();
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Reset all the commands for CS6 External MIDI?");
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    ASSERT_TRUE (settle (dialog));
    EXPECT_TRUE (received (paramKindResetValue).empty()) << "Cancel";

    prompts.queueAnswer (0);
    dialog.getResetButton()->triggerClick();
    WidgetTesting::pumpMessages();
    // One reset for the enable plus 4 rows of 5 cells makes 21.
    ASSERT_TRUE (waitForWrites (dialog, 21, paramKindResetValue));
    const auto resets = writes (paramKindResetValue);
    ASSERT_EQ (resets.size(), 21u);
    EXPECT_EQ (resets.front(), std::make_tuple (global, 6998, 0.0f));
    EXPECT_EQ (std::get<1> (resets[1]), 7020) << "row by row from TYPE";
    // The next cell of the same row is the channel, at 7024 + 20.
    EXPECT_EQ (std::get<1> (resets[2]), 7044);
    EXPECT_EQ (stored (global, 6998), 0.0f);

    for (int row = 0; row < KwCsMidiDlg::numRows; ++row)
        EXPECT_EQ (stored (global, 7020 + row), 0.0f);
}

TEST_F (CsMidiTest, ClosesOnPressesOutsideTheFrameButNotWhileATextEntryIsOpen)
{
    const auto pressAt = [this] (juce::Point<float> position)
    { dialog.mouseDown (WidgetTesting::mouseEventAt (dialog, position)); };

    // The panel spans x 365 to 915 and y 316 to 616, so this point lies on it and the later 10, 10
    // does not.
    pressAt ({ 600.0f, 400.0f });
    EXPECT_TRUE (dialog.isVisible()) << "inside the panel";

    auto* label = dialog.getCell (0, KwCsMidiDlg::numberColumn)->getValueLabel();
    label->showEditor();
    pressAt ({ 10.0f, 10.0f });
    EXPECT_TRUE (dialog.isVisible()) << "an entry is open";

    // True discards the entry; with the editor gone, the same outside press closes the dialog.
    label->hideEditor (true);
    pressAt ({ 10.0f, 10.0f });
    EXPECT_FALSE (dialog.isVisible());
}
