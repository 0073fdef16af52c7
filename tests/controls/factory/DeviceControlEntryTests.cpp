/*
 * Checks, through the text editor of a created readout control, that the readout's style limits
 * how many characters can be entered.
 */
#include "FactoryTestFixture.h"

#include "controls/Z3ReadoutCtrl.h"

namespace
{
using DeviceControlEntryTest = FactoryTest;

TEST_F (DeviceControlEntryTest, ReadoutStylesLimitHowMuchCanBeTyped)
{
    struct Case { const char* type; juce::String typed; int kept; };

    const auto printable = Ded3ControlManager::getNameCharacters();

    for (auto c : { Case { "readoutNameLong", printable, 31 }, Case { "readoutNameShort", printable, 31 },
                    Case { "readoutLeftLabel", "-1234567", 3 }, Case { "readoutCtrl8", "1234567890.5", 8 } })
    {
        auto control = create (reverb, item (c.type, 1, "Name"));
        auto* readout = as<Z3ReadoutCtrl> (control)->getReadout();
        readout->showTextEditor();
        auto* editor = readout->getEditorLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << c.type;
        editor->setText ({});
        // JUCE applies an editor's input filter to text inserted at the caret but not to setText,
        // so the limit shows only this way.
        editor->insertTextAtCaret (c.typed);
        // The minus sign counts: "-1234567" with 3 kept leaves "-12".
        EXPECT_EQ (editor->getText(), c.typed.substring (0, c.kept)) << c.type;
        readout->hideTextEditor();
    }
}
} // namespace
