/*
 * Runs the firmware utility in stages: a request stores the file and triggers an async update, the
 * message loop then builds skin, look and dialog and stays in runModal(), and afterwards the
 * dialog is deleted and the state of the send stream noted. A non-null firmwareUtility is what
 * marks the utility as running, for new requests, for ending it and for the destructor alike.
 */
#include "FirmwareUtilityRunner.h"

#include "Ded3Application.h"
#include "MainContentComponent.h"
#include "ResourceArchive.h"
#include "settings/KR5GlobalConfiguration.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExMultiMsgTimer.h"
#include "skin/SkinManager.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"

#include <utility>

namespace
{
constexpr auto utilitySkinFileName = "__components.xml";
constexpr double utilitySkinEngineVersion = 2.0;
constexpr auto utilityTitle = "Vandrel-Bot";
constexpr juce::uint32 utilityBackgroundColour = 0xffd3d3d3;
constexpr auto releaseNotesEntry = "Vandrel-Bot-Release-Notes.txt";

/** The per-user application-data folder the editor keeps its settings under (the maker's and
    the program's folders taken off), where the utility keeps its own; the system's by default. */
juce::File utilitySettingsRoot()
{
    auto* app = Ded3Application::getApp();
    auto* configuration = app != nullptr ? app->getConfiguration() : nullptr;

    // The result is an empty File when there is no application, no configuration or no folder.
    // Otherwise two levels come off: root/maker/program gives root.
    if (configuration == nullptr || configuration->getStorage().applicationDataFolder == juce::File())
        return {};

    return configuration->getStorage().applicationDataFolder.getParentDirectory().getParentDirectory();
}
} // namespace

FirmwareUtilityRunner::FirmwareUtilityRunner (MainContentComponent& contentToServe)
    : content (contentToServe),
      utilityArchiveSource ([] { return ResourceArchive::openBuiltInUtility(); })
{
}

FirmwareUtilityRunner::~FirmwareUtilityRunner()
{
    // A request still queued must not reach handleAsyncUpdate() once this object is going.
    cancelPendingUpdate();

    // A utility still running is ended and deleted.
    if (endFirmwareUtility())
        firmwareUtility.reset();
}

void FirmwareUtilityRunner::openFirmwareUtility (const juce::String& filePath)
{
    if (firmwareUtility != nullptr)
        return;

    pendingUtilityFile = filePath;
    triggerAsyncUpdate();
}

bool FirmwareUtilityRunner::endFirmwareUtility()
{
    if (firmwareUtility == nullptr)
        return false;

    // This ends the modal run but deletes nothing. The utility is deleted by handleAsyncUpdate()
    // after runModal() returns, or by the destructor.
    if (auto* dialog = firmwareUtility->findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (0);

    return true;
}

bool FirmwareUtilityRunner::isHoldingDeviceWork()
{
    if (isFirmwareUtilityRunning())
        return true;

    auto* midi = MidiProcessing::getInstanceWithoutCreating();

    // While the flag is clear, the stream's state is neither looked at nor reset here.
    if (! streamOutlivedUtility || midi == nullptr)
        return false;

    auto& stream = midi->getMultiMessageSender();
    const auto state = stream.getState();

    if (state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::paused)
        return true;

    // The stream has ended: with the flag cleared, later calls return at the check above and leave
    // the state alone.
    stream.resetState();
    streamOutlivedUtility = false;
    return false;
}

void FirmwareUtilityRunner::handleAsyncUpdate()
{
    // The driver, the skin and the look are locals that outlast the dialog on both ways out: it is
    // deleted further down, or by the runner's destructor while runModal() is still on the stack.
    KR5Device driver;
    SkinManager utilitySkin;

    // The utility reopens the editor's ports by their identifiers.
    juce::String inputIdentifier, outputIdentifier;

    // Without a MIDI instance both identifiers stay empty.
    if (auto* midi = MidiProcessing::getInstanceWithoutCreating())
    {
        midi->getPortManager().getCurrentIdentifier (true, inputIdentifier);
        midi->getPortManager().getCurrentIdentifier (false, outputIdentifier);
    }

    // The source can be replaced by an empty function, and calling an empty std::function would
    // throw.
    auto archive = utilityArchiveSource != nullptr ? utilityArchiveSource() : nullptr;

    if (archive == nullptr || archive->getZipFile().getNumEntries() == 0)
        return; // not a valid skin: the utility is skipped without a word

    // The resources are loaded only when the skin XML was accepted. An error from either step
    // leaves firmwareUtility null, so the request then counts as over.
    auto error = utilitySkin.loadSkinXml (archive->readEntry (utilitySkinFileName), utilitySkinEngineVersion);

    if (error.isEmpty())
        error = utilitySkin.loadResources (archive->getZipFile());

    if (error.isNotEmpty())
        return;

    auto utilityLook = std::make_unique<VandrelBotLookAndFeel> (utilitySkin);
    utilityLook->loadPopupMenuSkin();
    utilityLook->loadMenuBarSkin();
    utilityLook->loadAlertWindowSkin();
    utilityLook->loadTitlebarSkin();

    driver.loadSkin (utilitySkin);
    firmwareUtility = std::make_unique<VandrelBotDialog> (MidiProcessing::getInstanceWithoutCreating(), utilitySkin,
                                                          utilitySettingsRoot());
    const auto notes = archive->readEntry (releaseNotesEntry);
    firmwareUtility->getReleaseNotes().setText (notes.toString());

    firmwareUtility->setLookAndFeel (utilityLook.get());
    firmwareUtility->getPorts().addDriver (driver);
    firmwareUtility->getPorts().disablePortSelection();
    firmwareUtility->initVersionText();
    firmwareUtility->getPorts().selectServedDevice (inputIdentifier, outputIdentifier);

    // std::exchange hands the path over and empties the member, so a file serves one run only.
    if (pendingUtilityFile.isNotEmpty())
        firmwareUtility->loadSendFile (std::exchange (pendingUtilityFile, {}));

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = utilityTitle;
    options.dialogBackgroundColour = juce::Colour (utilityBackgroundColour);
    // The dialog window must not delete the content, because firmwareUtility owns it.
    options.content.setNonOwned (firmwareUtility.get());
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;

    // The message loop, timers included, keeps running while the utility shows. The content may
    // be deleted meanwhile (the program quits): it deletes this runner, whose destructor then
    // deletes the utility.
    juce::Component::SafePointer<MainContentComponent> self (&content);
    options.runModal();

    // A null pointer means that this runner has gone with the content, so no member may be touched
    // from here on.
    if (self == nullptr)
        return;

    // JUCE wants no component to be using a look when it is destroyed, and utilityLook goes at the
    // end of this method.
    firmwareUtility->setLookAndFeel (nullptr);
    firmwareUtility.reset();

    // A send still streaming finishes on its own; the editor waits for it (isHoldingDeviceWork).
    if (auto* midi = MidiProcessing::getInstanceWithoutCreating())
    {
        const auto state = midi->getMultiMessageSender().getState();
        streamOutlivedUtility = state == SysExMultiMsgTimer::running || state == SysExMultiMsgTimer::paused;
    }
}
