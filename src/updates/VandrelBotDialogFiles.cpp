// The window's buttons, the file and folder choice, drag and drop and the release notes.

#include "updates/VandrelBotDialog.h"

#include "platform/ExternalLauncher.h"
#include "platform/gui/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbDevice.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
constexpr auto syxPattern = "*.syx";
constexpr int releaseNotesWidth = 800, releaseNotesHeight = 500;
} // namespace

void VandrelBotDialog::buttonClicked (juce::Button* button)
{
    auto& w = widgets;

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
        showReleaseNotes();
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
        if (! sendMode)
        {
            closePanels();
            firmwareOffer->closeMultiFirmwarePanel();
        }
    }
    else if (sendMode && selectedDriver != nullptr && ! selectedDriver->needsMidiInput())
    {
        clearConnection (true);
    }

    sendMode = toSendMode;
    updateWidgets();
    repaint();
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

    if (sendFileInMemory)
    {
        PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit",
                                         "The downloaded firmware file is contained in Vandrel-Bot memory. It is not "
                                         "written to disk.");
        return;
    }

    // The system's file browser shows the folder that holds the file.
    const juce::File target (sendFilePath.isNotEmpty() ? sendFilePath : settings.getSendFolder());

    if (target.existsAsFile())
        launcher.openFile (target.getParentDirectory());
    else if (target.isDirectory())
        launcher.openFile (target);
}

void VandrelBotDialog::loadSendFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);
    juce::MemoryBlock data;

    if (file.existsAsFile() && file.loadFileAsData (data))
        loadSendData (data, path);
}

void VandrelBotDialog::loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory)
{
    if (! sendMode || selectedDriver == nullptr)
        return;

    selectedDriver->setConnectedDevice (selectedDevice.modelId, versionInfo, statusInfo);
    juce::String refusal;
    sendFileKind = selectedDriver->classifySysexFile (data, refusal);

    if (sendFileKind == notRecognisedFile || sendFileKind == refusedFile || sendFileKind == otherModelFile)
    {
        if (sendFileKind == notRecognisedFile)
            refusal = "The selected file is not a SysEx file that Vandrel-Bot can send.";

        PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", refusal);
        sendFileBytes.reset();
        sendFilePath.clear();
        sendFileName.clear();
        return;
    }

    sendFileBytes = data;
    sendFileInMemory = heldInMemory;
    sendFilePath = path;
    sendFileName = heldInMemory ? selectedDevice.displayName + " firmware " + firmwareOffer->getOfferedVersionText()
                                : juce::File (path).getFileName();

    if (widgets.progressBar != nullptr)
        widgets.progressBar->getProgress() = 0.0;
}

//==============================================================================
bool VandrelBotDialog::isInterestedInFileDrag (const juce::StringArray& files)
{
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
    const juce::File dropped (files[0]);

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

    fileDragHovers = false;
    repaint();
}

//==============================================================================
void VandrelBotDialog::setReleaseNotes (const juce::String& text)
{
    releaseNotesText = text;
}

juce::Component& VandrelBotDialog::prepareReleaseNotes()
{
    if (releaseNotesContent == nullptr)
    {
        releaseNotesContent = std::make_unique<juce::Component> ("Release Notes");
        releaseNotesContent->setSize (releaseNotesWidth, releaseNotesHeight);

        releaseNotesEditor = std::make_unique<juce::TextEditor>();
        releaseNotesEditor->setMultiLine (true, true);
        releaseNotesEditor->setReadOnly (true);
        releaseNotesEditor->setBounds (0, 0, releaseNotesWidth, releaseNotesHeight);
        releaseNotesContent->addAndMakeVisible (*releaseNotesEditor);
    }

    releaseNotesEditor->setText (releaseNotesText, false);
    return *releaseNotesContent;
}

juce::DialogWindow* VandrelBotDialog::showReleaseNotes()
{
    auto& content = prepareReleaseNotes();

    if (releaseNotesWindow != nullptr)
    {
        releaseNotesWindow->toFront (true);
        return releaseNotesWindow;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Release Notes";
    options.content.setNonOwned (&content);
    options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    releaseNotesWindow = options.launchAsync();
    return releaseNotesWindow;
}
