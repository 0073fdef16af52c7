/*
 * Handles what the user picks, drops or downloads for a transfer: a file to send, or the folder to
 * receive into. Browsed and dropped files pass through loadSendFile(), which reads them from disk,
 * and then through loadSendData(), where downloaded data enters directly. There the selected
 * driver classifies the bytes, and only an accepted kind is kept in sendFile. The window's
 * sendMode decides which of the two jobs each action does, and the folders are remembered in the
 * window's settings.
 */
#include "updates/VandrelBotFileChoice.h"

#include "desktop/PromptService.h"
#include "platform/ExternalLauncher.h"
#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotDeviceLink.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbDevice.h"

namespace
{
constexpr auto syxPattern = "*.syx";
} // namespace

void VandrelBotFileChoice::chooseFileOrFolder()
{
    if (window.sendMode)
    {
        const auto file = PromptService::chooseFileToOpen ("Select a file", juce::File (window.settings.getSendFolder()), syxPattern);

        if (file.existsAsFile())
        {
            window.settings.setSendFolder (file.getParentDirectory().getFullPathName());
            loadSendFile (file.getFullPathName());
        }

        return;
    }

    const auto folder = PromptService::chooseFolder ("Choose save location", juce::File (window.settings.getReceiveFolder()));

    // A result that is not an existing folder leaves the setting unchanged.
    if (folder.isDirectory())
        window.settings.setReceiveFolder (folder.getFullPathName());
}

void VandrelBotFileChoice::showFileOrFolder()
{
    const auto& launcher = ExternalLauncher::get();

    if (! window.sendMode)
    {
        const juce::File folder (window.settings.getReceiveFolder());

        if (folder.isDirectory())
            launcher.openFile (folder);

        return;
    }

    if (sendFile.isHeldInMemory())
    {
        PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit",
                                         "The downloaded firmware file is contained in Vandrel-Bot memory. It is not "
                                         "written to disk.");
        return;
    }

    // The system's file browser shows the folder that holds the file.
    const juce::File target (sendFile.getPath().isNotEmpty() ? sendFile.getPath() : window.settings.getSendFolder());

    if (target.existsAsFile())
        launcher.openFile (target.getParentDirectory());
    else if (target.isDirectory())
        launcher.openFile (target);
}

void VandrelBotFileChoice::loadSendFile (const juce::String& path)
{
    // juce::File expects an absolute path, so others are turned away before one is built.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);
    juce::MemoryBlock data;

    // If the read fails, the file kept before stays loaded.
    if (file.existsAsFile() && file.loadFileAsData (data))
        loadSendData (data, path, false);
}

void VandrelBotFileChoice::loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory)
{
    auto* driver = window.ports->getSelectedDriver();

    if (! window.sendMode || driver == nullptr)
        return;

    const auto& link = *window.deviceLink;
    // The driver judges the file against the connected device, so it must be told about the device
    // before it classifies.
    driver->setConnectedDevice (window.ports->getSelectedDevice().modelId, link.getVersionInfo(), link.getStatusInfo());
    juce::String refusal;
    const auto kind = driver->classifySysexFile (data, refusal);

    // These three kinds cannot be sent. For the first the text is set here; for the other two it
    // is what the driver wrote into refusal.
    if (kind == notRecognisedFile || kind == refusedFile || kind == otherModelFile)
    {
        if (kind == notRecognisedFile)
            refusal = "The selected file is not a SysEx file that Vandrel-Bot can send.";

        PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", refusal);
        // Drops an earlier file too, so Begin cannot send it after the refusal. The kind is kept
        // for the widget rules.
        sendFile.drop (kind);
        return;
    }

    if (heldInMemory)
    {
        const auto name = window.ports->getSelectedDevice().displayName + " firmware " + window.firmwareOffer->getOfferedVersionText();
        // With no version text the name would end in a space, which trimEnd() removes.
        sendFile.keep (data, {}, name.trimEnd(), kind, true);
    }
    else
        sendFile.keep (data, path, juce::File (path).getFileName(), kind, false);

    // The bar may still show the end of an earlier send.
    if (window.widgets.progressBar != nullptr)
        window.widgets.progressBar->getProgress() = 0.0;
}

bool VandrelBotFileChoice::isInterestedInFileDrag (const juce::StringArray& files) const
{
    return files.size() == 1 && window.midi != nullptr && window.midi->isOutputOpen() && ! window.busy && ! window.pleaseWait
           && ! window.isAnyPanelShown();
}

void VandrelBotFileChoice::setDragHovering (bool hovering)
{
    dragHovers = hovering;
    window.repaint();
}

void VandrelBotFileChoice::filesDropped (const juce::StringArray& files)
{
    // isInterestedInFileDrag() accepts exactly one entry, so only the first is used.
    const juce::File dropped (files[0]);

    if (! window.sendMode)
    {
        if (dropped.isDirectory())
            window.settings.setReceiveFolder (dropped.getFullPathName());
    }
    else if (! dropped.isDirectory() && dropped.existsAsFile())
    {
        loadSendFile (dropped.getFullPathName());
        window.settings.setSendFolder (dropped.getFullPathName());
    }

    setDragHovering (false);
}
