/*
 * Invokes the set list command and checks that it either hands the device's model and firmware
 * version to the window content or shows a prompt. The target works on the fixture's device
 * manager, which has to identify the simulated device before the command can find one. Without an
 * identified device both recordings stay empty.
 */
#include "commands/Ded3CommandTarget.h"
#include "device/DeviceTestFixture.h"
#include "support/RecordingCommandContent.h"
#include "support/ScriptedPromptService.h"

namespace
{
/** "KW Sets/Songs" of a command target over a KR5 device manager identified against the
    simulated KR5, with a window content that records what it is asked. */
class SetListCommandTest : public KR5DeviceTest
{
protected:
    SetListCommandTest()
    {
        target.setDeviceManager (&kr5);
        target.setContent (&content);
    }

    ScriptedPromptService prompts;
    RecordingCommandContent content;
    Ded3CommandTarget target;
};
} // namespace

TEST_F (SetListCommandTest, SetListsOpenForFirmwareAbove202AndOtherwiseTellWhy)
{
    struct Row
    {
        int major, minor;
        bool shown;
    };

    // 2.2 is still refused and 2.3 is accepted. 12.0 passes although its minor number is 0, so the
    // minor number must not be compared on its own.
    for (const auto& row : { Row { 2, 2, false }, Row { 2, 3, true }, Row { 12, 0, true } })
    {
        SCOPED_TRACE (juce::String (row.major) + "." + juce::String (row.minor));
        // The version is set before identifying, so that the manager meets the device with the
        // version of this row.
        device.setFirmwareVersion (row.major, row.minor);
        ASSERT_TRUE (identifyKr5());
        // The recordings belong to the fixture and would otherwise carry over from the row before.
        content.setListsShown.clear();
        prompts.shown.clear();

        target.invokeCommand (CommandTables::kwSetsSongs);

        ASSERT_EQ (content.setListsShown.size(), row.shown ? 1u : 0u);

        if (row.shown)
        {
            EXPECT_EQ (content.setListsShown[0].first, SimulatedKR5::model);
            EXPECT_EQ (content.setListsShown[0].second.major, row.major);
            EXPECT_EQ (content.setListsShown[0].second.minor, row.minor);
            EXPECT_TRUE (prompts.shown.empty());
        }
        else
        {
            ASSERT_EQ (prompts.shown.size(), 1u);
            EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
            EXPECT_EQ (prompts.shown[0].prompt.text, "Please install KR5 firmware 3.00 or greater for Setlists/Songs support.");
            EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::info);
        }
    }
}

TEST_F (SetListCommandTest, WithoutADeviceNothingOpensAndNothingIsSaid)
{
    // This manager shares the fixture's services but never identifies anything, so the target has
    // a manager and still no device.
    KR5DeviceManager unidentified { &settings, &engine, &effects };
    target.setDeviceManager (&unidentified);

    target.invokeCommand (CommandTables::kwSetsSongs);
    EXPECT_TRUE (content.setListsShown.empty());
    EXPECT_TRUE (prompts.shown.empty());
}
