// The switch editor's layout export and import: the layouts copied from the device saved to a
// .kwlayout file, and a file's layouts pasted into the device.

#include "footcontroller/KwSwitchEditor.h"

#include "device/Ded3DeviceManager.h"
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
    const auto legal = juce::File::createLegalFileName (layoutName.trim());
    // Dots are legal characters, so a layout named ".." would otherwise name the parent folder. An
    // empty name also ends up empty here, and the export then suggests the folder alone.
    return legal.containsOnly (".") ? juce::String() : legal;
}

/** Whether the file's firmware is newer than the device's (majors without the beta flag). */
bool isNewer (const DeviceVersionInfo& file, const DeviceVersionInfo& device)
{
    // With the flag removed, a beta major of 0x42 compares as 2. The minor counts only between
    // equal majors: 2.0 is newer than 1.9, and 2.1 is newer than 2.0.
    const auto fileMajor = file.major & ~betaFlag, deviceMajor = device.major & ~betaFlag;
    return fileMajor > deviceMajor || (fileMajor == deviceMajor && file.minor > device.minor);
}
} // namespace

//==============================================================================
void KwSwitchEditor::exportLayouts (const KwLayoutArray& layouts)
{
    auto* settings = getServices().settings;
    const auto folder = settings != nullptr ? settings->getMruFolder() : documentsFolder();
    auto suggested = folder;

    // A single layout suggests its own name. Any other count, an empty array included, takes the
    // common name, so getFirst is reached only when there is a layout to read.
    if (layouts.size() == 1)
        suggested = folder.getChildFile (fileNameFor (layouts.getFirst()->name));
    else
        makeUniqueFilePath (folder, "all-layouts", extension, true, suggested);

    auto chosen = PromptService::chooseFileToSave (chooserTitle, suggested, filePattern);

    // An empty File means that no file was chosen; the remembered folder then stays as it was.
    if (chosen == juce::File())
        return;

    // The folder is remembered before the write, so it is kept even when writing fails.
    if (settings != nullptr)
        settings->setMruFolder (chosen.getParentDirectory());

    // The extension is added to the full name rather than replacing another: "verse.txt" becomes
    // "verse.txt.kwlayout", while "verse.KWLAYOUT" passes unchanged.
    if (! chosen.getFileName().endsWithIgnoreCase (extension))
        chosen = chosen.getSiblingFile (chosen.getFileName() + extension);

    // The writer reports through its returned text, where empty means success.
    if (const auto error = writeLayoutFile (chosen, layouts, identity); error.isNotEmpty())
        warn (error);
}

void KwSwitchEditor::importLayouts (bool all)
{
    auto* settings = getServices().settings;
    const auto chosen = PromptService::chooseFileToOpen (openTitle, settings != nullptr ? settings->getImportFolder() : documentsFolder(),
                                                         filePattern);

    if (chosen == juce::File())
        return;

    if (settings != nullptr)
        settings->setImportFolder (chosen.getParentDirectory());

    KwLayoutArray layouts;
    DeviceVersionInfo fromFile;
    auto error = openLayoutFile (chosen, layouts, fromFile, identity);

    // The model, the firmware and the number of layouts are known only once the file has been
    // read, so these checks wait for a successful open.
    if (error.isEmpty())
    {
        // Firmware versions are compared only between equal models. A file from another model asks
        // its own question and skips the firmware test, so the user answers one question at most.
        if (fromFile.model != identity.model)
        {
            juce::String modelName;
            findDeviceModelName (fromFile.model, modelName);

            if (! confirm ("The selected layout is from the " + modelName + " and may not be compatible. Continue ? "))
                return;
        }
        else if (isNewer (fromFile, identity)
                 && ! confirm ("The selected layout was saved from a newer firmware and may not be compatible. Continue?"))
        {
            return;
        }

        // The count has to suit the command: a single import takes exactly one layout and an
        // import of all takes two or more. A file with no layouts is refused by both.
        if (all && layouts.size() <= 1)
            error = "The selected layout file contains only 1 layout.\nPlease use \"Import Layout...\" to import this file.";
        else if (! all && layouts.size() != 1)
            error = "The selected layout file is an 'All Layouts' file.\nPlease use \"Import All Layouts...\" to import this file.";
    }

    // Read errors and a wrong count leave by this one exit, before anything is sent to the device.
    if (error.isNotEmpty())
    {
        warn (error);
        return;
    }

    // An import while a paste still runs sends nothing; the starter refuses it without a word.
    if (auto* devices = getServices().devices)
        devices->getSwitches().startPasteLayout (all ? -1 : currentLayout, layouts);
}
