// The window's buttons, the file and folder choice, and drag and drop.

#include "updates/VandrelBotDialog.h"

#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbDevice.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
// Turns the window's button clicks and file drops into actions: web pages, the device menu, a
// change of mode, and the choice of what to send or where to save. sendMode decides whether a
// choice means a file or a folder. Browsed and dropped files pass through loadSendFile(), which
// reads them, to loadSendData(), where the driver classifies the bytes; only accepted bytes are
// kept in sendFile. A chosen receive folder goes to the settings instead.
constexpr auto syxPattern = "*.syx";
} // namespace

void VandrelBotDialog::buttonClicked (juce::Button* button)
{
    auto& w = widgets;

    // The buttons are told apart by pointer, so a click runs at most one branch and an unlisted
    // button does nothing. btnFirmwareReady answers only while Ctrl is held.
    if (button == w.btnManual.get())
        openWebPage (VandrelBotSettings::manualPageKey);
    else if (button == w.btnVideo.get())
        openWebPage (VandrelBotSettings::videoPageKey);
    else if (button == w.btnForum.get())
        openWebPage (VandrelBotSettings::forumPageKey);
    else if (button == w.btnSupport.get())
        openWebPage (VandrelBotSettings::supportPageKey);
    else if (button == w.ddDevice.get())
        showDeviceMenu();
    else if (button == w.checkHideLegacyDevices.get())
        settings.setHideLegacy (button->getToggleState());
    else if (button == w.btnTabRecv.get())
        switchMode (false);
    else if (button == w.btnTabSend.get())
        switchMode (true);
    else if (button == w.btnCopyright.get())
        releaseNotes->show();
    else if (button == w.btnBrowse.get())
        chooseFileOrFolder();
    else if (button == w.btnShowFile.get())
        showFileOrFolder();
    else if (button == w.btnBegin.get())
        beginTransfer();
    else if (button == w.btnCancel.get())
        onCancelClicked();
    else if (button == w.btnFirmwareAvailable.get())
        firmwareOffer->showFirmwarePanel();
    else if (button == w.btnFirmwareReady.get() && juce::ModifierKeys::currentModifiers.isCtrlDown())
        firmwareOffer->saveDownloadedFirmware();
}

void VandrelBotDialog::switchMode (bool toSendMode)
{
    if (toSendMode)
    {
        // A click on the send tab while already in send mode leaves an open panel alone.
        if (! sendMode)
        {
            closePanels();
            firmwareOffer->closeMultiFirmwarePanel();
        }
    }
    else if (sendMode && ports->getSelectedDriver() != nullptr && ! ports->getSelectedDriver()->needsMidiInput())
    {
        ports->clearConnection (true);
    }

    // Assigned only now because the tests above need the old mode: they act on a real change, not
    // on a second click on the same tab.
    sendMode = toSendMode;
    updateWidgets();
    repaint();
}

void VandrelBotDialog::showDeviceMenu()
{
    // The menu answers after this method has returned, when the window may already be gone, so the
    // callback holds a SafePointer. A result of 0 means that nothing was chosen.
    juce::Component::SafePointer<VandrelBotDialog> self (this);
    ports->buildDeviceMenu (sendMode)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (widgets.ddDevice.get()),
                        [self] (int chosen)
                        {
                            if (self != nullptr && chosen != 0)
                                self->ports->selectDevice (chosen);
                        });
}

void VandrelBotDialog::openWebPage (const juce::String& key)
{
    ExternalLauncher::get().openUrl (settings.getWebPage (key.toRawUTF8()));
}

//==============================================================================
void VandrelBotDialog::chooseFileOrFolder()
{
    if (sendMode)
    {
        const auto file = PromptService::chooseFileToOpen ("Select a file", juce::File (settings.getSendFolder()), syxPattern);

        // Without an existing file, as after a cancelled prompt, both the remembered folder and
        // the file to send stay as they were.
        if (file.existsAsFile())
        {
            settings.setSendFolder (file.getParentDirectory().getFullPathName());
            loadSendFile (file.getFullPathName());
        }

        return;
    }

    const auto folder = PromptService::chooseFolder ("Choose save location", juce::File (settings.getReceiveFolder()));

    if (folder.isDirectory())
        settings.setReceiveFolder (folder.getFullPathName());
}

void VandrelBotDialog::showFileOrFolder()
{
    const auto& launcher = ExternalLauncher::get();

    if (! sendMode)
    {
        const juce::File folder (settings.getReceiveFolder());

        if (folder.isDirectory())
            launcher.openFile (folder);

        return;
    }

    // Tested before the path, because bytes held in memory are kept with an empty one and the code
    // below would open the send folder instead.
    if (sendFile.isHeldInMemory())
    {
        PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit",
                                         "The downloaded firmware file is contained in Vandrel-Bot memory. It is not "
                                         "written to disk.");
        return;
    }

    // The system's file browser shows the folder that holds the file.
    const juce::File target (sendFile.getPath().isNotEmpty() ? sendFile.getPath() : settings.getSendFolder());

    // A file deleted since it was loaded matches neither branch, so nothing opens.
    if (target.existsAsFile())
        launcher.openFile (target.getParentDirectory());
    else if (target.isDirectory())
        launcher.openFile (target);
}

void VandrelBotDialog::loadSendFile (const juce::String& path)
{
    // juce::File expects an absolute path, so an empty or relative one is turned away before a
    // File is made from it.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);
    juce::MemoryBlock data;

    // A missing or unreadable file ends here without a message, and the file kept earlier stays.
    if (file.existsAsFile() && file.loadFileAsData (data))
        loadSendData (data, path);
}

void VandrelBotDialog::loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory)
{
    auto* driver = ports->getSelectedDriver();

    if (! sendMode || driver == nullptr)
        return;

    // The driver learns the model and its replies first, since its verdict can be that the file
    // belongs to another model.
    driver->setConnectedDevice (ports->getSelectedDevice().modelId, versionInfo, statusInfo);
    juce::String refusal;
    const auto kind = driver->classifySysexFile (data, refusal);

    if (kind == notRecognisedFile || kind == refusedFile || kind == otherModelFile)
    {
        // Only this kind gets a fixed text; for the other two, the message is what the driver
        // wrote into refusal.
        if (kind == notRecognisedFile)
            refusal = "The selected file is not a SysEx file that Vandrel-Bot can send.";

        PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", refusal);
        // A refusal also discards the file loaded before, so Begin cannot send an older choice by
        // mistake.
        sendFile.drop (kind);
        return;
    }

    if (heldInMemory)
    {
        // With the display name "X" and the version "1.2" the name becomes "X firmware 1.2"; with
        // an empty version, trimEnd() below removes the space left over, giving "X firmware".
        const auto name = ports->getSelectedDevice().displayName + " firmware " + firmwareOffer->getOfferedVersionText();
        sendFile.keep (data, {}, name.trimEnd(), kind, true);
    }
    else
        sendFile.keep (data, path, juce::File (path).getFileName(), kind, false);

    // A newly kept file starts with an empty bar, not with the progress of an earlier transfer.
    if (widgets.progressBar != nullptr)
        widgets.progressBar->getProgress() = 0.0;
}

//==============================================================================
bool VandrelBotDialog::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Exactly one item is accepted, and only with an open MIDI output, no transfer or wait in
    // progress and no panel covering the wizard.
    return files.size() == 1 && midi != nullptr && midi->isOutputOpen() && ! busy && ! pleaseWait
           && ! isAnyPanelShown();
}

void VandrelBotDialog::fileDragEnter (const juce::StringArray&, int, int)
{
    fileDragHovers = true;
    repaint();
}

void VandrelBotDialog::fileDragExit (const juce::StringArray&)
{
    fileDragHovers = false;
    repaint();
}

void VandrelBotDialog::filesDropped (const juce::StringArray& files, int, int)
{
    // One entry is enough, as isInterestedInFileDrag() turns away drags of several.
    const juce::File dropped (files[0]);

    // The mode decides what counts: receive mode takes only a folder, send mode only an existing
    // file, and anything else is ignored.
    if (! sendMode)
    {
        if (dropped.isDirectory())
            settings.setReceiveFolder (dropped.getFullPathName());
    }
    else if (! dropped.isDirectory() && dropped.existsAsFile())
    {
        loadSendFile (dropped.getFullPathName());
        settings.setSendFolder (dropped.getFullPathName());
    }

    // The highlight ends with the drop, even when the item was ignored.
    fileDragHovers = false;
    repaint();
}
