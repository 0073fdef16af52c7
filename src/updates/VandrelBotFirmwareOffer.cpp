/*
 * Finds out whether newer firmware exists for the selected device, offers it, downloads it and
 * hands it on for sending. checkFirmwareUpdate() fills release and the offered version, on which
 * the panel, the skip list and the download then rely. Accepting the panel starts the download,
 * whose end arrives through changeListenerCallback(). A zip archive goes to the driver's
 * multi-firmware panel, and other data to the window as a file held in memory. While dialogOpen is
 * set, neither the update component nor its release may be replaced.
 */
#include "updates/VandrelBotFirmwareOffer.h"

#include "platform/IntegerText.h"
#include "platform/SafeFileWriter.h"
#include "desktop/PromptService.h"
#include "updates/QELFirmwareUpdate.h"
#include "updates/VandrelBotDialog.h"
#include "updates/vbDevice.h"
#include "updates/vbFirmwarePanel.h"
#include "updates/vbMultiFirmwarePanel.h"

namespace
{
constexpr auto fallbackFirmwareName = "firmware.syx";
constexpr auto syxExtension = ".syx";

// Skip entries are matched and saved by the low byte of the model id, so 261 (0x105) and 5 count
// as the same model.
juce::uint8 lowByte (int modelId)
{
    return (juce::uint8) (modelId & 0xff);
}

void setNotice (QELPaintedButton* button, const juce::String& text)
{
    if (button != nullptr)
    {
        button->setParamName (text);
        button->repaint();
    }
}
} // namespace

VandrelBotFirmwareOffer::VandrelBotFirmwareOffer (VandrelBotDialog& owner)
    : window (owner)
{
}

VandrelBotFirmwareOffer::~VandrelBotFirmwareOffer()
{
    // The download window shows the component as content it does not own.
    if (auto* dialog = downloadWindow.getComponent())
        delete dialog;

    closePanel();
    closeMultiFirmwarePanel();
}

//==============================================================================
int VandrelBotFirmwareOffer::checkFirmwareUpdate()
{
    // The component of a running download shows its progress; it is not replaced under it.
    if (dialogOpen)
    {
        // Marked as done here too, or askDevice() would call again whenever its slot is free.
        checkDone = true;
        return QELFirmwareUpdate::nothingNewer;
    }

    // A model selected with Ctrl held forgets its skipped entry and is offered even an older release.
    const auto modelId = window.getPorts().getSelectedDevice().modelId;
    const auto forced = window.getPorts().isFirmwareOfferForced();

    // Must come before the isSkipped() test below, which would otherwise suppress the forced
    // offer.
    if (forced)
        removeSkippedFirmware (modelId);

    const auto& version = window.getVersionInfo();
    update = std::make_unique<QELFirmwareUpdate> (&window.getSkin(), (juce::uint8) modelId,
                                                  (juce::uint32) version.major, (juce::uint32) version.minor,
                                                  window.getFirmwareText(), &window.getSettings().getPropertySet(),
                                                  juce::String());
    // Registered before any download can start, since its end is reported only through this
    // callback.
    update->addChangeListener (this);

    // Fills release. The next call fills the version text and the two numbers that isSkipped() and
    // the skip entry use.
    const auto result = update->isNewerVersion (&release);
    update->getVersionText (versionText, offeredMajor, offeredRevision);
    juce::String available, ready;

    // A forced offer also accepts a release that is not newer, provided that one was found, which
    // a model id other than 0 shows.
    if (result == QELFirmwareUpdate::newerForUtility
        || (result == QELFirmwareUpdate::nothingNewer && forced && release.modelId != 0))
    {
        if (! isSkipped (offeredMajor, offeredRevision))
        {
            available = "A new firmware update is available.\nClick here for more on " + versionText;
            ready = "Firmware update " + versionText + " is now ready to install. Click Begin to continue.";
            offered = true;
        }
    }
    else if (result == QELFirmwareUpdate::newerByHand)
    {
        // This kind gets no "ready" text, and the skip list is not consulted for it.
        available = "Firmware " + versionText + " is available.";
        offered = true;
    }
    else if (result == QELFirmwareUpdate::nothingNewer)
    {
        offered = false;
    }

    // Both texts are still empty if nothing was offered, which clears the notices of an earlier
    // check.
    setNoticeTexts (available, ready);
    checkDone = true;
    return result;
}

bool VandrelBotFirmwareOffer::isSkipped (juce::uint32 major, juce::uint32 revision) const
{
    const auto index = findSkippedFirmware (window.getPorts().getSelectedDevice().modelId);

    if (index < 0)
        return false;

    const auto& entry = skipped.getReference (index);
    const auto skippedMajor = (juce::uint32) entry.major, skippedMinor = (juce::uint32) entry.minor;
    // An entry covers its own version and older ones. With 2.5 skipped, 2.4 and 2.5 are held back,
    // while 2.6 and 3.0 are offered.
    return skippedMajor > major || (skippedMajor == major && skippedMinor >= revision);
}

void VandrelBotFirmwareOffer::setNoticeTexts (const juce::String& available, const juce::String& ready)
{
    auto& widgets = window.getWidgets();
    setNotice (widgets.btnFirmwareAvailable.get(), available);
    setNotice (widgets.btnFirmwareReady.get(), ready);
}

void VandrelBotFirmwareOffer::reset()
{
    checkDone = offered = false;

    // A running download still needs its release (whether it is a zip archive).
    if (! dialogOpen)
        release = {};
}

//==============================================================================
void VandrelBotFirmwareOffer::showFirmwarePanel()
{
    // Needs a finished check with an offer, and refuses while a download or another panel is open.
    if (! offered || dialogOpen || update == nullptr || panel != nullptr)
        return;

    // The callback that closed this panel has returned by now, so it can be freed.
    retiredPanel.reset();
    panel = std::make_unique<vbFirmwarePanel> (window.getSkin());
    panel->setRelease (window.getVersionInfo(), release);
    panel->setListener (&window);
    window.addAndMakeVisible (*panel);
    panel->grabKeyboardFocus();
    window.setControlsVisible (false);
}

void VandrelBotFirmwareOffer::closePanel()
{
    if (panel == nullptr)
        return;

    // The panel is closed from its own buttons' callbacks, so it is kept until the next one opens.
    panel->setListener (nullptr);
    window.removeChildComponent (panel.get());
    // Leaves panel null, which lets showFirmwarePanel() open a new one.
    retiredPanel = std::move (panel);
}

void VandrelBotFirmwareOffer::panelAccepted()
{
    if (update != nullptr)
    {
        juce::DialogWindow::LaunchOptions options;
        options.dialogTitle = "Firmware Update";
        // This class keeps ownership of the component, so the window must not delete it. The
        // destructor in turn closes the window before the component goes.
        options.content.setNonOwned (update.get());
        options.componentToCentreAround = &window;
        options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
        options.escapeKeyTriggersCloseButton = true;
        options.useNativeTitleBar = true;
        options.resizable = false;
        downloadWindow = options.launchAsync();
        // Set before the download starts and cleared in onFirmwareDownloadFinished(). In between,
        // checks and reset() leave the component and release alone.
        dialogOpen = true;
        update->startDownload (release, {});
    }

    window.closePanels();
}

// Closing the panel also settles the skip choice: a ticked box adds or replaces the model's entry,
// and an unticked one removes it. Only the list in memory changes; saveSkippedFirmware() writes it
// to the settings.
void VandrelBotFirmwareOffer::panelCancelled()
{
    if (update != nullptr && panel != nullptr)
    {
        const auto model = window.getVersionInfo().model;

        // The tick has to be read before closePanels() below, while the panel is still there.
        if (panel->isSkipTicked())
        {
            const SkippedFirmwareEntry entry { model, (int) offeredMajor, (int) offeredRevision };
            const auto index = findSkippedFirmware (model);

            if (index >= 0)
                skipped.set (index, entry);
            else
                skipped.add (entry);
        }
        else
        {
            removeSkippedFirmware (model);
        }
    }

    window.closePanels();
}

//==============================================================================
void VandrelBotFirmwareOffer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (update != nullptr && source == update.get())
        onFirmwareDownloadFinished();
}

void VandrelBotFirmwareOffer::onFirmwareDownloadFinished()
{
    // Cleared first, so that each outcome, including the early return, permits new checks and
    // panels.
    dialogOpen = false;

    switch (update->getDownloadStatus())
    {
        case QELFirmwareUpdate::downloadDone:
        {
            juce::MemoryBlock data;

            if (! update->copyDownloadedData (data))
                return;

            if (release.firmware.isZip)
                showMultiFirmwarePanel (data);
            else
                window.loadSendData (data, {}, true);

            break;
        }

        case QELFirmwareUpdate::downloadCancelled:
            PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", "Update canceled.");
            break;

        case QELFirmwareUpdate::downloadFailed:
            PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", "Download error.");
            break;

        default:
            break;
    }
}

void VandrelBotFirmwareOffer::showMultiFirmwarePanel (const juce::MemoryBlock& archive)
{
    auto* driver = window.getPorts().getSelectedDriver();
    auto* multi = driver != nullptr ? driver->getMultiFirmwarePanel() : nullptr;

    // Without a driver, or with one that has no such panel, the archive is not used.
    if (multi == nullptr)
        return;

    closeMultiFirmwarePanel();
    // The panel gets its device, archive and listener before it is shown. It comes from the driver
    // and is not deleted here, so multiPanel is only a reference to it.
    multi->setDeviceInfo (window.getVersionInfo(), window.getStatusInfo());
    multi->setRelease (archive, release);
    multi->setProgressSource (window.getMidi());
    multi->setListener (&window);
    window.addAndMakeVisible (*multi);
    multiPanel = multi;
    window.setControlsVisible (false);
}

void VandrelBotFirmwareOffer::closeMultiFirmwarePanel()
{
    if (multiPanel == nullptr)
        return;

    multiPanel->setListener (nullptr);
    window.removeChildComponent (multiPanel);
    multiPanel = nullptr;
    // Reached only if a panel was open, so a call without one does not bring back controls that
    // something else has hidden.
    window.setControlsVisible (true);
}

void VandrelBotFirmwareOffer::serviceMultiFirmwarePanel (bool identified, bool busy, bool pleaseWait)
{
    // Called on each tick with a MIDI engine, so the panel follows the transfer without a timer of
    // its own.
    if (multiPanel != nullptr)
        multiPanel->updateTransferState (identified, busy, pleaseWait);
}

void VandrelBotFirmwareOffer::deviceInfoChanged()
{
    if (multiPanel != nullptr)
        multiPanel->setDeviceInfo (window.getVersionInfo(), window.getStatusInfo());
}

juce::String VandrelBotFirmwareOffer::proposeFileName (const juce::String& firmwareUrl)
{
    // Query and fragment go first, because a slash inside them would spoil the search for the last
    // path part.
    auto path = firmwareUrl.upToFirstOccurrenceOf ("?", false, false).upToFirstOccurrenceOf ("#", false, false);

    if (path.contains ("://"))
        path = path.fromFirstOccurrenceOf ("://", false, false).fromFirstOccurrenceOf ("/", false, false);

    // Escapes are decoded only after the last part is taken, so an escaped slash cannot split the
    // name; createLegalFileName() then removes it. For example, "a/fw%201.syx" gives "fw 1.syx",
    // and "a%2Fb.syx" gives "ab.syx". Leading dots are cut so that the name is not a hidden one.
    const auto name = juce::File::createLegalFileName (juce::URL::removeEscapeChars (path.fromLastOccurrenceOf ("/", false, false)))
                          .trimCharactersAtStart (".");
    return name.isEmpty() ? juce::String (fallbackFirmwareName) : name;
}

void VandrelBotFirmwareOffer::saveDownloadedFirmware()
{
    if (! window.getSendFile().isHeldInMemory())
        return;

    auto& settings = window.getSettings();
    const juce::File folder (settings.getReceiveFolder());
    auto file = PromptService::chooseFileToSave ("Save Firmware", folder.getChildFile (proposeFileName (release.firmware.url)),
                                                 "*.syx");

    if (file == juce::File())
        return;

    // The extension is added, not exchanged: "fw.bin" becomes "fw.bin.syx".
    if (! file.hasFileExtension (syxExtension))
        file = juce::File (file.getFullPathName() + syxExtension);

    const auto& data = window.getSendFile().getData();
    const auto error = SafeFileWriter::replaceContents (file, data.getData(), data.getSize());

    // An empty text means success, and only then is the folder remembered.
    if (error.isNotEmpty())
        PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", error);
    else
        settings.setReceiveFolder (file.getParentDirectory().getFullPathName());
}

//==============================================================================
void VandrelBotFirmwareOffer::loadSkippedFirmware()
{
    skipped.clear();

    // Reads the form that saveSkippedFirmware() writes, such as "[5,2,10];[7,1,3];".
    for (const auto& piece : juce::StringArray::fromTokens (window.getSettings().getSkippedFirmware(), ";", {}))
    {
        const auto parts = juce::StringArray::fromTokens (piece.removeCharacters ("[]"), ",", {});

        SkippedFirmwareEntry entry;

        // A piece without exactly three readable numbers is passed over, including the empty one
        // after the last semicolon. The other entries still load.
        if (parts.size() != 3 || ! IntegerText::read (parts[0], entry.modelId)
            || ! IntegerText::read (parts[1], entry.major) || ! IntegerText::read (parts[2], entry.minor))
            continue;

        // An id whose low byte is 0, such as 256, is not accepted as a model.
        if (lowByte (entry.modelId) != 0)
            skipped.add (entry);
    }
}

void VandrelBotFirmwareOffer::saveSkippedFirmware()
{
    juce::String text;

    for (const auto& entry : skipped)
        text << juce::String::formatted ("[%d,%d,%d];", (int) lowByte (entry.modelId), entry.major, entry.minor);

    window.getSettings().setSkippedFirmware (text);
}

// Returns the index of the first match, or -1. The index holds only until the list changes.
int VandrelBotFirmwareOffer::findSkippedFirmware (int modelId) const
{
    for (int i = 0; i < skipped.size(); ++i)
        if (lowByte (skipped.getReference (i).modelId) == lowByte (modelId))
            return i;

    return -1;
}

void VandrelBotFirmwareOffer::removeSkippedFirmware (int modelId)
{
    const auto index = findSkippedFirmware (modelId);

    if (index >= 0)
        skipped.remove (index);
}
