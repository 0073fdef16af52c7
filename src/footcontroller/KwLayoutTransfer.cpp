/*
 * Saves layouts to a file the user picks, and pastes the layouts of a picked file into the device.
 * Both directions remember the chosen folder, each under its own setting, and start in the
 * documents folder when there are no settings. Import checks in a fixed order: read error, model,
 * firmware, then the number of layouts. A file that passes them all is handed to the device's
 * paste operation.
 */
#include "footcontroller/KwLayoutTransfer.h"

#include "device/Ded3DeviceManager.h"
#include "footcontroller/KwLayoutFile.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"

namespace
{
constexpr auto extension = ".kwlayout";
constexpr auto filePattern = "*.kwlayout";
constexpr auto chooserTitle = "Export Layout";
constexpr auto openTitle = "Import Layout";
constexpr int betaFlag = 0x40;

using SwitchEditorSupport::confirm;
using SwitchEditorSupport::warn;

juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

/** A layout's name made a legal file name that stays in its folder (no name of dots only). */
juce::String fileNameFor (const juce::String& layoutName)
{
    // Surrounding spaces go first, so they do not become part of the file name. An empty name also
    // counts as "only dots" below and gives an empty result.
    const auto legal = juce::File::createLegalFileName (layoutName.trim());
    return legal.containsOnly (".") ? juce::String() : legal;
}

/** Whether the file's firmware is newer than the device's (majors without the beta flag). */
bool isNewer (const DeviceVersionInfo& file, const DeviceVersionInfo& device)
{
    // The flag is masked out on both sides, so majors 0x42 and 0x02 both compare as 2 and the
    // minor decides. Equal versions are not newer.
    const auto fileMajor = file.major & ~betaFlag, deviceMajor = device.major & ~betaFlag;
    return fileMajor > deviceMajor || (fileMajor == deviceMajor && file.minor > device.minor);
}
} // namespace

//==============================================================================
void KwLayoutTransfer::exportLayouts (const KwLayoutArray& layouts, const DeviceVersionInfo& device)
{
    auto* settings = services.settings;
    const auto folder = settings != nullptr ? settings->get (Setting::mruFolder) : documentsFolder();
    auto suggested = folder;

    if (layouts.size() == 1)
        suggested = folder.getChildFile (fileNameFor (layouts.getFirst()->name));
    else
        makeUniqueFilePath (folder, "all-layouts", extension, true, suggested);

    auto chosen = PromptService::chooseFileToSave (chooserTitle, suggested, filePattern);

    if (chosen == juce::File())
        return;

    if (settings != nullptr)
        settings->set (Setting::mruFolder, chosen.getParentDirectory());

    // The extension is appended, not swapped in, so a dot in the typed name survives: "Rock.v2"
    // becomes "Rock.v2.kwlayout".
    if (! chosen.getFileName().endsWithIgnoreCase (extension))
        chosen = chosen.getSiblingFile (chosen.getFileName() + extension);

    if (const auto error = KwLayoutFile::write (chosen, layouts, device); error.isNotEmpty())
        warn (error);
}

void KwLayoutTransfer::importLayouts (bool all, int currentLayout, const DeviceVersionInfo& device)
{
    auto* settings = services.settings;
    const auto chosen = PromptService::chooseFileToOpen (
        openTitle, settings != nullptr ? settings->get (Setting::importFolder) : documentsFolder(), filePattern);

    if (chosen == juce::File())
        return;

    if (settings != nullptr)
        settings->set (Setting::importFolder, chosen.getParentDirectory());

    KwLayoutArray layouts;
    DeviceVersionInfo fromFile;
    // An empty error means success. The same variable later takes the wrong-kind messages, so a
    // single exit below shows either sort of failure.
    auto error = KwLayoutFile::read (chosen, layouts, fromFile, device);

    if (error.isEmpty())
    {
        // A different model asks its own question and skips the firmware one, since versions are
        // compared just between files and devices of the same model.
        if (fromFile.model != device.model)
        {
            juce::String modelName;
            findDeviceModelName (fromFile.model, modelName);

            if (! confirm ("The selected layout is from the " + modelName + " and may not be compatible. Continue ? "))
                return;
        }
        else if (isNewer (fromFile, device)
                 && ! confirm ("The selected layout was saved from a newer firmware and may not be compatible. Continue?"))
        {
            return;
        }

        // The kind of file is told by its number of layouts alone: one layout is a single export,
        // several are an "all layouts" export.
        if (all && layouts.size() <= 1)
            error = "The selected layout file contains only 1 layout.\nPlease use \"Import Layout...\" to import this file.";
        else if (! all && layouts.size() != 1)
            error = "The selected layout file is an 'All Layouts' file.\nPlease use \"Import All Layouts...\" to import this file.";
    }

    if (error.isNotEmpty())
    {
        warn (error);
        return;
    }

    // An import while a paste still runs sends nothing; the starter refuses it without a word.
    if (auto* devices = services.devices)
        devices->getSwitches().startPasteLayout (all ? -1 : currentLayout, layouts);
}
