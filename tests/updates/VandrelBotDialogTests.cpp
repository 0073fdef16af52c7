/*
 * Runs the utility window against a simulated KR5, one tick at a time, and checks what the window
 * shows, asks and stores. Typically a test opens the window on the device's ports, ticks until the
 * engine's thread has carried the replies back, and then reads widgets by id, the device's request
 * log and the scripted prompts. Time comes from the fixture's manual clock, so a query times out
 * only when a test advances it. Three parts work without the device: the widget rules turn a
 * situation into widget states, a window without an engine builds the device menu, and the title
 * bar is painted into an image.
 */
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/ProtocolTestHelpers.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedKR5.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"
#include "updates/KR5Device.h"
#include "updates/UtilityWindowFixture.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"
#include "updates/VandrelBotWidgetRules.h"

#include <gtest/gtest.h>

namespace
{
/** A driver of several models: none (0), a legacy one, two current ones and the any-model entry. */
struct ListDriver final : public vbDevice
{
    // The any-model entry (255) is added before 18, so a menu that lists it last has moved it
    // there and has not merely kept the order of the list.
    ListDriver()
    {
        const std::tuple<int, const char*, bool> entries[] = { { 0, "none", false }, { 3, "Old", true }, { 16, "Three", false },
                                                               { 255, "Any", false }, { 18, "KR5", false } };

        for (const auto& [id, name, legacy] : entries)
        {
            DeviceModelEntry entry;
            // The cast keeps one byte, so the ids in the table must stay within 0 to 255; the
            // any-model entry uses the largest.
            entry.modelId = (juce::uint8) id;
            entry.displayName = name;
            entry.legacy = legacy;
            modelList.add (entry);
        }
    }
};

/** One preset header of the model, as a file. */
juce::MemoryBlock presetFileOf (juce::uint8 model)
{
    // The header alone is enough for the driver to judge a file: model 18 is kept as a preset, and
    // model 17 is refused with the KR2 named in the box.
    juce::MidiMessage header;
    buildPresetHeader (header, model, { 127, 0, 10 });
    // The block copies the bytes, so it stays valid after the local message is gone.
    return { header.getRawData(), (size_t) header.getRawDataSize() };
}

/** The ids and texts of a menu's items; a separator reads "-". */
juce::StringArray menuItems (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // An item becomes its id, a space and its text, such as "18 KR5", so one comparison of
        // arrays covers ids, names, order and separators.
        items.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + " " + item.text);
    }

    return items;
}

} // namespace

// Selecting the ports already sets the driver and the model; the identification follows with the
// ticks, through replies that cross the engine's thread. The clock stands still throughout, so a
// second query of the same kind could not be a retry after a time-out.
TEST_F (UtilityWindowTest, IdentifiesTheKR5OnItsPortsAndAsksNothingMoreOnceAnswered)
{
    auto& window = openOnTheKR5();
    EXPECT_EQ (window.getPorts().getSelectedDevice().modelId, 18);
    EXPECT_EQ (window.getPorts().getSelectedDriver(), &driver);
    EXPECT_EQ (currentSysExModel.load(), 18);

    ASSERT_TRUE (tickUntil ([&] { return window.isIdentified(); }));
    // One more tick after the condition held, so that the widgets are read after a whole tick with
    // the identification known.
    window.tick();

    // The fixture sets the firmware to 5, 1. The minor number is padded to two digits, so the
    // label reads 5.01 and not 5.1.
    EXPECT_EQ (labelText ("labelConnected"), "Connected (FW: 5.01)");

    for (auto* name : { "checkConnected", "checkInput", "checkOutput", "labelConnected" })
        EXPECT_TRUE (isShown (name)) << name;

    auto* input = dynamic_cast<RectTextButton*> (widget ("ddInput"));
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->getMasterLabel().text, SimulatedKR5::Identity().inputIdentifier);
    EXPECT_FALSE (input->isEnabled());
    EXPECT_FALSE (widget ("btnBegin")->isEnabled()) << "no file to send";
    EXPECT_FALSE (isShown ("btnCheckUpdate"));

    // The queries and the settings request went out once each. The request travels through the
    // engine's thread: wait until it arrived, then until the device has handled what followed.
    ASSERT_TRUE (tickUntil ([&] { return countRequests (SysExFunction::parameter) >= 1; }));

    // Twenty further ticks give the window the chance to ask again; the counts below show that it
    // does not.
    for (int i = 0; i < 20; ++i)
        window.tick();

    // The log is filled by the device, so whatever is still on its way must be handled first, or
    // an extra request could be missed.
    ASSERT_TRUE (device.waitUntilIdle());

    EXPECT_EQ (countRequests (SysExFunction::version), 1);
    EXPECT_EQ (countRequests (SysExFunction::systemInfo), 1);
    EXPECT_EQ (countRequests (SysExFunction::parameter), 1);
    // One version, one system info and one parameter request make 3, so a request with any other
    // function would show up here.
    EXPECT_EQ (device.getRequestLog().size(), 3);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (UtilityWindowTest, AnUnansweredVersionQueryIsAskedAgainEvery3000Milliseconds)
{
    // The first two version replies are lost and the third gets through, which is why the loop
    // below runs to 3.
    device.dropRepliesToFunction (SysExFunction::version, 2);
    auto& window = openOnTheKR5();

    for (int expected = 1; expected <= 3; ++expected)
    {
        ASSERT_TRUE (tickUntil ([&] { return countRequests (SysExFunction::version) == expected; })) << expected;

        // Without the clock moving, nothing is asked again.
        for (int i = 0; i < 30; ++i)
            window.tick();

        EXPECT_EQ (countRequests (SysExFunction::version), expected);

        // After the third query the reply may already have arrived during the ticks above, so the
        // window is expected to be unidentified only in the first two rounds.
        if (expected < 3)
        {
            EXPECT_FALSE (window.isIdentified());
        }

        // 3001 ms lies just past the limit of 3000. The clock moves nowhere else in this test, so
        // each advance releases one more query, and after the third, which is answered, none is
        // needed.
        if (expected < 3)
            clock.advance (3001);
    }

    EXPECT_TRUE (tickUntil ([&] { return window.isIdentified(); }));
    EXPECT_TRUE (prompts.shown.empty()) << "time-outs of the queries are not shown";
}

// The reply is handed to the window directly and no tick runs in this test. The version equals the
// device's own 5, 1, so only the model, 17 instead of the selected 18, can be the reason for the
// refusal.
TEST_F (UtilityWindowTest, AVersionOfAnotherModelLeavesTheDeviceUnidentified)
{
    auto& window = openOnTheKR5();
    DeviceVersionInfo kr2;
    kr2.model = 17;
    kr2.major = 5;
    kr2.minor = 1;
    window.handleVersionReply (kr2, true);

    EXPECT_FALSE (window.isIdentified());
    EXPECT_EQ (labelText ("labelConnected"), "");

    // A default version passed with false must not identify the device either.
    window.handleVersionReply (DeviceVersionInfo(), false);
    EXPECT_FALSE (window.isIdentified());
}

TEST_F (UtilityWindowTest, UnpluggingHidesTheTicksAndResetsTheIdentification)
{
    auto& window = openOnTheKR5();
    ASSERT_TRUE (tickUntil ([&] { return window.isIdentified(); }));

    device.unplug();
    engine.scanPorts(); // as the engine's own rescan does
    // tickUntil does not move the clock, so the condition advances it by 100 ms before each look.
    // Both halves must hold at once: the input's tick is hidden and the identification is dropped.
    ASSERT_TRUE (tickUntil (
        [&]
        {
            clock.advance (100);
            return ! isShown ("checkInput") && ! window.isIdentified();
        }));

    EXPECT_FALSE (isShown ("labelConnected"));
    // The label is emptied as well as hidden, so no old version text stays behind in it.
    EXPECT_EQ (labelText ("labelConnected"), "");
    EXPECT_FALSE (widget ("btnBegin")->isEnabled());
}

TEST_F (UtilityWindowTest, APortThatDoesNotOpenLeavesTheWindowNotConnectedWithoutAMessage)
{
    auto& window = open();
    // The selection is accepted although the simulated device has no ports of these names. The
    // failure shows only in what follows: no ticks, Begin disabled, nothing sent to the device and
    // no box.
    ASSERT_TRUE (window.getPorts().selectServedDevice ("absent-in", "absent-out"));

    for (int i = 0; i < 30; ++i)
        window.tick();

    EXPECT_FALSE (isShown ("checkInput"));
    EXPECT_FALSE (isShown ("checkOutput"));
    EXPECT_FALSE (widget ("btnBegin")->isEnabled());
    EXPECT_FALSE (window.isIdentified());
    EXPECT_EQ (device.getRequestLog().size(), 0);
    EXPECT_TRUE (prompts.shown.empty());
}

TEST_F (UtilityWindowTest, AFileTheDriverRefusesIsNamedInABoxAndNotKept)
{
    auto& window = openOnTheKR5();
    ASSERT_TRUE (tickUntil ([&] { return window.isIdentified(); }));

    // The first block is a proper preset header and is refused for its model alone, with both
    // models named in the text. The second is refused for its content; its length of 16 leaves out
    // the literal's terminating zero.
    const std::pair<juce::MemoryBlock, const char*> refused[] = {
        { presetFileOf (17), "The selected file is for the KR2 and is not valid for the KR5." },
        { juce::MemoryBlock ("not a sysex file", 16), "The selected file is not a SysEx file that Vandrel-Bot can send." },
    };

    for (const auto& [data, text] : refused)
    {
        // Cleared in each round, so that the size of 1 below counts this file's box alone.
        prompts.shown.clear();
        window.loadSendData (data, folder["refused.syx"].getFullPathName());
        window.tick();
        // This has to stop the test when no box came, because the next lines read the first entry.
        ASSERT_EQ (prompts.shown.size(), 1u) << text;
        EXPECT_EQ (prompts.shown[0].prompt.text, text);
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (window.getSendFile().getData().getSize(), 0u);
        EXPECT_FALSE (widget ("btnBegin")->isEnabled());
    }

    // The data is passed from memory and this file is never written to disk; here the path serves
    // to give the window a name to show.
    window.loadSendData (presetFileOf (18), folder["preset.syx"].getFullPathName());
    window.tick();
    EXPECT_EQ (window.getSendFile().getKind(), presetFile);
    EXPECT_TRUE (widget ("btnBegin")->isEnabled()) << "a file the driver keeps can be sent";

    auto* editor = dynamic_cast<juce::TextEditor*> (widget ("editorDirectory"));
    ASSERT_NE (editor, nullptr);
    // The editor shows the bare file name, without the folder that was part of the path.
    EXPECT_EQ (editor->getText(), "preset.syx");
}

TEST_F (UtilityWindowTest, LearnsTheFirstPresetNumberOnceTheKR5IsIdentified)
{
    // The value must be in place before the window opens: the settings are requested once per
    // identification, so a later change would not be asked for.
    device.changeParameters ([] (SimulatedParameters& parameters)
                             { parameters.setRawValue (KR5Device::settingsBlock, KR5Device::firstPresetParameter, 1); });
    auto& window = openOnTheKR5();
    // This waits for the whole round trip: identification, settings request, the device's reply,
    // and the driver taking the number from it.
    ASSERT_TRUE (tickUntil ([&] { return driver.getFirstPresetNumber() == 1; }));

    for (int i = 0; i < 20; ++i)
        window.tick();

    EXPECT_EQ (countRequests (SysExFunction::parameter), 1) << "asked once per identification";
}

//==============================================================================
TEST (VandrelBotWidgetRules, EnableAndShowTheWidgetsByTheWindowsState)
{
    using Situation = VandrelBotWidgetRules::Situation;
    using States = VandrelBotWidgetRules::States;

    // The starting point of each case: both ports usable, the device identified, idle in send mode
    // with no file. sendMode and hasBeginButton are left at Situation's own defaults, so changing
    // those defaults would shift the cases.
    const auto connected = []
    {
        Situation s;
        s.driverSelected = s.modelSelected = s.needsInput = s.needsOutput = true;
        s.inputUsable = s.outputUsable = s.identified = true;
        return s;
    };

    struct Case
    {
        const char* name;
        // Alters a fresh connected situation; an empty body tests the starting point itself.
        std::function<void (Situation&)> change;
        // Inspects the result. Flags joined by && in EXPECT_TRUE must all be set, and flags joined
        // by || in EXPECT_FALSE must all be clear, so a failure tells the group but not the single
        // flag.
        std::function<void (const States&)> check;
    };

    // Neighbouring cases often differ in a single input, which shows what that input decides. The
    // last ones do so for a firmware offer: both panels hide it, but only the first panel also
    // disables the Receive tab.
    const Case cases[] = {
        { "send, no file", [] (Situation&) {},
          [] (const States& st)
          {
              EXPECT_FALSE (st.beginEnabled);
              EXPECT_TRUE (st.inputTickVisible && st.outputTickVisible && st.connectedLabelVisible);
              EXPECT_TRUE (st.browseEnabled && st.tabReceiveEnabled && st.deviceEnabled);
              EXPECT_FALSE (st.cancelEnabled || st.progressEnabled || st.transmitTickVisible || st.receiveHelpVisible);
          } },
        { "send, file loaded", [] (Situation& s) { s.fileLoaded = true; },
          [] (const States& st) { EXPECT_TRUE (st.beginEnabled); } },
        { "send, busy with firmware",
          [] (Situation& s)
          {
              // Of the kinds tried while sending, firmware leaves Cancel enabled, whereas a preset
              // and a cab disable it.
              s.fileLoaded = s.busy = true;
              s.fileKind = firmwareFile;
          },
          [] (const States& st)
          {
              EXPECT_FALSE (st.beginEnabled || st.browseEnabled || st.tabSendEnabled || st.tabReceiveEnabled || st.deviceEnabled);
              EXPECT_TRUE (st.cancelEnabled && st.progressEnabled && st.transmitTickVisible && st.progressLabelVisible);
          } },
        { "send, busy with a preset",
          [] (Situation& s)
          {
              s.busy = true;
              s.fileKind = presetFile;
          },
          [] (const States& st) { EXPECT_FALSE (st.cancelEnabled); } },
        { "send, busy with a cab",
          [] (Situation& s)
          {
              s.busy = true;
              s.fileKind = cabFile;
          },
          [] (const States& st) { EXPECT_FALSE (st.cancelEnabled); } },
        { "receive, busy with kind 7 left over",
          [] (Situation& s)
          {
              // The kind is a remnant of an earlier send. In send mode it would disable Cancel, as
              // the case before shows; while receiving it must have no influence.
              s.sendMode = false;
              s.busy = true;
              s.fileKind = cabFile;
          },
          [] (const States& st)
          {
              EXPECT_TRUE (st.cancelEnabled);
              EXPECT_FALSE (st.transmitTickVisible || st.receiveHelpVisible);
          } },
        { "receive, idle", [] (Situation& s) { s.sendMode = false; },
          [] (const States& st)
          {
              // Receiving needs no file, so Begin is enabled here although the same situation in
              // send mode leaves it disabled.
              EXPECT_TRUE (st.beginEnabled && st.receiveHelpVisible && st.tabReceiveOn);
              EXPECT_FALSE (st.tabSendOn);
          } },
        { "receive, without Begin",
          [] (Situation& s)
          {
              s.sendMode = false;
              s.hasBeginButton = false;
          },
          [] (const States& st) { EXPECT_FALSE (st.receiveHelpVisible); } },
        { "receive, input gone",
          [] (Situation& s)
          {
              // Without the input nothing can be received, so Begin goes off together with the
              // input's tick and the connected label; the output's tick and Browse do not depend
              // on it.
              s.sendMode = false;
              s.inputUsable = false;
          },
          [] (const States& st)
          {
              EXPECT_FALSE (st.beginEnabled || st.inputTickVisible || st.connectedLabelVisible);
              EXPECT_TRUE (st.outputTickVisible && st.browseEnabled);
          } },
        { "output gone", [] (Situation& s) { s.outputUsable = false; s.fileLoaded = true; },
          [] (const States& st)
          {
              EXPECT_FALSE (st.browseEnabled || st.outputTickVisible);
              EXPECT_TRUE (st.beginEnabled);
          } },
        { "a driver that needs no input", [] (Situation& s) { s.needsInput = false; },
          [] (const States& st) { EXPECT_FALSE (st.inputTickVisible); EXPECT_TRUE (st.outputTickVisible); } },
        { "no device", [] (Situation& s) { s.driverSelected = s.modelSelected = false; },
          [] (const States& st) { EXPECT_FALSE (st.connectedTickVisible || st.inputTickVisible || st.outputTickVisible); } },
        { "the stream delay applies",
          [] (Situation& s) { s.usesSendDelay = true; },
          [] (const States& st) { EXPECT_TRUE (st.sendDelayVisible && st.sendDelayEnabled); } },
        { "the stream delay while busy",
          [] (Situation& s) { s.usesSendDelay = s.busy = true; },
          [] (const States& st) { EXPECT_TRUE (st.sendDelayVisible); EXPECT_FALSE (st.sendDelayEnabled); } },
        { "the stream delay in receive mode",
          [] (Situation& s)
          {
              // The delay concerns sending, so the flag alone must not make the control visible.
              s.usesSendDelay = true;
              s.sendMode = false;
          },
          [] (const States& st) { EXPECT_FALSE (st.sendDelayVisible); } },
        { "please wait", [] (Situation& s) { s.pleaseWait = true; },
          [] (const States& st) { EXPECT_TRUE (st.progressLabelVisible); EXPECT_FALSE (st.cancelEnabled); } },
        { "a firmware offered", [] (Situation& s) { s.firmwareOffered = true; },
          [] (const States& st) { EXPECT_TRUE (st.firmwareAvailableVisible); EXPECT_FALSE (st.firmwareReadyVisible); } },
        { "a firmware downloaded",
          [] (Situation& s) { s.firmwareOffered = s.fileInMemory = s.fileLoaded = true; },
          [] (const States& st) { EXPECT_FALSE (st.firmwareAvailableVisible); EXPECT_TRUE (st.firmwareReadyVisible); } },
        { "a firmware offered with its panel shown",
          [] (Situation& s) { s.firmwareOffered = s.firmwarePanelShown = true; },
          [] (const States& st) { EXPECT_FALSE (st.firmwareAvailableVisible || st.tabReceiveEnabled); } },
        { "a firmware offered with the multi-file panel shown",
          [] (Situation& s) { s.firmwareOffered = s.multiFirmwarePanelShown = true; },
          [] (const States& st) { EXPECT_FALSE (st.firmwareAvailableVisible); EXPECT_TRUE (st.tabReceiveEnabled); } },
        { "a firmware offered in receive mode",
          [] (Situation& s)
          {
              s.firmwareOffered = true;
              s.sendMode = false;
          },
          [] (const States& st) { EXPECT_FALSE (st.firmwareAvailableVisible || st.firmwareReadyVisible); } },
    };

    for (const auto& c : cases)
    {
        // The checks run inside the table's lambdas, so the trace is what names the case in a
        // failure message.
        SCOPED_TRACE (c.name);
        // Built anew for each case, so that no change carries over to the next.
        auto situation = connected();
        c.change (situation);
        c.check (VandrelBotWidgetRules::apply (situation));
    }
}

TEST_F (UtilityWindowTest, TheDeviceMenuListsTheModelsByModeAndTheHideLegacyBox)
{
    ListDriver models;
    // The window gets no engine, and open() is bypassed because it would add the KR5 driver too;
    // this way the menu holds ListDriver's models alone.
    utility = std::make_unique<VandrelBotDialog> (nullptr, skin.skin, folder.getFile());
    utility->getPorts().addDriver (models);
    auto* hideLegacy = dynamic_cast<juce::ToggleButton*> (widget ("checkHideLegacyDevices"));
    ASSERT_NE (hideLegacy, nullptr);
    auto* receiveTab = dynamic_cast<juce::Button*> (widget ("btnTabRecv"));
    ASSERT_NE (receiveTab, nullptr);

    // Of the five entries, 0 is left out and 255 moves to the end behind a separator.
    const juce::StringArray allInSendMode { "3 Old", "16 Three", "18 KR5", "-", "255 Any" };
    EXPECT_EQ (menuItems (utility->getPorts().buildDeviceMenu (utility->isSendMode())), allInSendMode);

    // The box changes without notifying anyone, so the shorter menu shows that the box's state is
    // read when the menu is built.
    hideLegacy->setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (menuItems (utility->getPorts().buildDeviceMenu (utility->isSendMode())), juce::StringArray ({ "16 Three", "18 KR5", "-", "255 Any" }));

    hideLegacy->setVisible (false);
    EXPECT_EQ (menuItems (utility->getPorts().buildDeviceMenu (utility->isSendMode())), allInSendMode) << "only a visible tick hides them";
    hideLegacy->setVisible (true);

    // Receive mode drops the any-model entry and its separator. The box is still ticked, so the
    // legacy model is missing as well until the tick is removed further down.
    utility->buttonClicked (receiveTab);
    EXPECT_FALSE (utility->isSendMode());
    EXPECT_EQ (menuItems (utility->getPorts().buildDeviceMenu (utility->isSendMode())), juce::StringArray ({ "16 Three", "18 KR5" }));

    hideLegacy->setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (menuItems (utility->getPorts().buildDeviceMenu (utility->isSendMode())), juce::StringArray ({ "3 Old", "16 Three", "18 KR5" }));

    // An id that no driver lists is refused and selects nothing.
    EXPECT_FALSE (utility->getPorts().selectDevice (99));
    EXPECT_EQ (utility->getPorts().getSelectedDriver(), nullptr);
    EXPECT_TRUE (utility->getPorts().selectDevice (16));
    EXPECT_EQ (utility->getPorts().getSelectedDriver(), &models);
    EXPECT_EQ (utility->getPorts().getSelectedDevice().displayName, "Three");
}

TEST_F (UtilityWindowTest, SettingsSurviveACloseAndMissingFoldersBecomeTheHomeFolder)
{
    const auto settingsFile = folder["Vandrel Audio/Vandrel-Bot/Vandrel-Bot.settings"];
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The file has to exist on disk, because a stored path that is gone comes back as the home
    // folder and this one is expected to survive.
    const auto dropped = folder.getFile().getChildFile ("preset.syx");
    dropped.replaceWithData (presetFileOf (18).getData(), presetFileOf (18).getSize());

    {
        // The reference is valid only up to the reset that ends this block, so everything asked of
        // the first window has to happen inside it.
        auto& window = openOnTheKR5();
        EXPECT_EQ (window.getSettings().getFile(), settingsFile);
        EXPECT_EQ (window.getSettings().getSendFolder(), home.getFullPathName());
        EXPECT_EQ (window.getSettings().getReceiveFolder(), home.getFullPathName());

        auto* hideLegacy = dynamic_cast<juce::ToggleButton*> (widget ("checkHideLegacyDevices"));
        ASSERT_NE (hideLegacy, nullptr);
        // Sent synchronously, so that listeners hear of the change before the next line, as they
        // would after a click.
        hideLegacy->setToggleState (true, juce::sendNotificationSync);

        ASSERT_TRUE (window.isInterestedInFileDrag ({ dropped.getFullPathName() }));
        window.filesDropped ({ dropped.getFullPathName() }, 10, 10);
        EXPECT_EQ (window.getSendFile().getPath(), dropped.getFullPathName());
        // This folder is never created, so the reopened window must replace it with the home
        // folder.
        window.getSettings().setReceiveFolder (folder["gone"].getFullPathName());
        // Closes the window before the settings file is examined; by the time the destructor
        // returns, the settings must be on disk.
        utility.reset();
    }

    ASSERT_TRUE (settingsFile.existsAsFile());

    auto& reopened = open();
    auto* hideLegacy = dynamic_cast<juce::ToggleButton*> (widget ("checkHideLegacyDevices"));
    ASSERT_NE (hideLegacy, nullptr);
    EXPECT_TRUE (hideLegacy->getToggleState());
    // The stored value is the full path of the dropped file and not that of its parent, in spite
    // of the getter's name.
    EXPECT_EQ (reopened.getSettings().getSendFolder(), dropped.getFullPathName());
    EXPECT_EQ (reopened.getSettings().getReceiveFolder(), home.getFullPathName()) << "a folder that is gone";
}

TEST_F (UtilityWindowTest, DragAndDropTakesOneFileInSendModeAndOneFolderInReceiveMode)
{
    auto& window = openOnTheKR5();
    ASSERT_TRUE (tickUntil ([&] { return window.isIdentified(); }));
    const auto first = folder.getFile().getChildFile ("a.syx"), second = folder.getFile().getChildFile ("b.syx");
    first.replaceWithData (presetFileOf (18).getData(), presetFileOf (18).getSize());
    second.replaceWithData (presetFileOf (18).getData(), presetFileOf (18).getSize());
    const auto sendFolder = window.getSettings().getSendFolder();

    // Both files are proper presets, so only their number can be the reason for the refusal.
    EXPECT_FALSE (window.isInterestedInFileDrag ({ first.getFullPathName(), second.getFullPathName() }));

    // The folder is dropped all the same, to show that the drop itself changes neither the file
    // nor the stored send folder, which was noted above for this comparison.
    window.fileDragEnter ({ folder.getFile().getFullPathName() }, 5, 5);
    window.filesDropped ({ folder.getFile().getFullPathName() }, 5, 5);
    EXPECT_TRUE (window.getSendFile().getPath().isEmpty()) << "a folder in send mode";
    EXPECT_EQ (window.getSettings().getSendFolder(), sendFolder);

    // From here on the same drops are judged the other way round: the file is ignored and the
    // folder becomes the receive folder.
    window.buttonClicked (dynamic_cast<juce::Button*> (widget ("btnTabRecv")));
    const auto receiveFolder = window.getSettings().getReceiveFolder();
    window.filesDropped ({ first.getFullPathName() }, 5, 5);
    EXPECT_EQ (window.getSettings().getReceiveFolder(), receiveFolder) << "a file in receive mode";
    EXPECT_TRUE (window.getSendFile().getPath().isEmpty());

    window.filesDropped ({ folder.getFile().getFullPathName() }, 5, 5);
    EXPECT_EQ (window.getSettings().getReceiveFolder(), folder.getFile().getFullPathName());

    // Back in send mode the file that was ignored before is taken, so the mode made the difference
    // and not the file.
    window.buttonClicked (dynamic_cast<juce::Button*> (widget ("btnTabSend")));
    window.filesDropped ({ first.getFullPathName() }, 5, 5);
    EXPECT_EQ (window.getSendFile().getPath(), first.getFullPathName());
    EXPECT_EQ (window.getSendFile().getKind(), presetFile);
}

//==============================================================================
TEST (VandrelBotLookAndFeel, AnInactiveTitleBarIsBrightenedAndButtonsArePlacedFromTheRightEnd)
{
    // Each channel rises from 0x20 to 0x3d, that is from 32 to 61. White has no room left to rise,
    // and its alpha of 0x80 shows that the transparency is kept.
    EXPECT_EQ (VandrelBotLookAndFeel::brightenForInactive (juce::Colour (0xff202020)), juce::Colour (0xff3d3d3d));
    EXPECT_EQ (VandrelBotLookAndFeel::brightenForInactive (juce::Colour (0x80ffffff)), juce::Colour (0x80ffffff));

    // A gradient of one colour, so that every pixel shows it.
    SkinManager plain;
    const juce::String plainSkin = R"(<?xml version="1.0"?><SKIN skin="utility.zip" skinEngineVersion="2.0">)"
                                   R"(<TitlebarSkin gradientTop="FF202020" gradientBtm="FF202020" height="28"/></SKIN>)";
    // An empty result means that the skin was loaded, and the look below depends on that.
    ASSERT_TRUE (plain.loadSkinXml (juce::MemoryBlock (plainSkin.toRawUTF8(), plainSkin.getNumBytesAsUTF8()), 2.0).isEmpty());
    VandrelBotLookAndFeel plainLook (plain);
    // The title bar's settings are taken over in this separate step, so it belongs after the
    // loading of the skin and before the first drawing.
    plainLook.loadTitlebarSkin();

    const auto paintedTop = [&plainLook] (bool active)
    {
        // The image starts out transparent, so the colour read back must have been painted by the
        // look.
        juce::Image image (juce::Image::ARGB, 200, 28, true);
        juce::Graphics g (image);
        plainLook.drawTitleBar (g, 200, 28, "Vandrel-Bot", active, nullptr);
        return image.getPixelAt (2, 1);
    };

    EXPECT_EQ (paintedTop (true), juce::Colour (0xff202020));
    EXPECT_EQ (paintedTop (false), juce::Colour (0xff3d3d3d));

    BuiltInUtilitySkin utility;
    VandrelBotLookAndFeel look (utility.skin);
    look.loadTitlebarSkin();

    // The look hands over a new button that the caller must delete, hence the unique_ptr.
    std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    std::unique_ptr<juce::Button> minimise (look.createDocumentWindowButton (juce::DocumentWindow::minimiseButton));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getName(), "Close");
    juce::DocumentWindow frame ("VANDREL-BOT", {}, 0);
    look.positionDocumentWindowButtons (frame, 0, 0, 850, 28, minimise.get(), nullptr, close.get(), false);

    const auto upSize = look.getCloseButtonImages().images[TitlebarButtonImages::up]->getImage().getBounds();
    // Buttons are placed in steps of 26 pixels from the right end: 850 - 26 puts Close at x = 824.
    // Its size is that of its image for the unpressed state.
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (850 - 26, 5, upSize.getWidth(), upSize.getHeight()));
    // No maximise button was passed and no gap is left for it, so minimise takes the second step
    // at 850 - 52 = 798.
    EXPECT_EQ (minimise->getX(), 850 - 52);
}
