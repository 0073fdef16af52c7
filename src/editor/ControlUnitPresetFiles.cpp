/*
 * Writes the preset data the device manager already holds to .syx files, either as a snapshot
 * under a generated name or as an export to a file the user picks. Both paths copy the data first,
 * stop with a warning if there is none, and stop again if the write returns an error text. What
 * follows, such as the snapshot list entry or the remembered folder, is done only after a
 * successful write.
 */
#include "ControlUnitPresetFiles.h"

#include "ControlUnitContent.h"

#include "ControlBarHost.h"
#include "commands/SnapshotList.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceClipboards.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"
#include "settings/UiTextTables.h"

namespace
{
constexpr auto programName = "KR5-Edit";

/** The UI texts of the bar's files. */
enum TextId
{
    exportTitleText = 34,
    templateTitleText = 35,
    snapshotSavedText = 38
};

void showWarning (const juce::String& text)
{
    PromptService::showMessageAsync (PromptService::Icon::warning, programName, text);
}

/** Copies the preset the device manager read last; an empty copy is reported and gives false. */
bool copyPresetData (const Ded3DeviceManager* devices, juce::MemoryBlock& data)
{
    // Without a device manager data stays as the caller passed it, so it has to come in empty for
    // the check below to report that case.
    if (devices != nullptr)
        data = devices->getIdentity().getPresetData();

    if (! data.isEmpty())
        return true;

    showWarning ("No preset data arrived from the KR5, so nothing was written.");
    return false;
}
} // namespace

juce::String ControlUnitPresetFiles::getPresetFileName() const
{
    // Characters not allowed in file names are dropped, so "Clean/Lead" becomes "CleanLead". The
    // result can be empty, which saveSnapshot replaces with "unnamed".
    return juce::File::createLegalFileName (owner.status.preset.getPresetName().trim());
}

void ControlUnitPresetFiles::saveSnapshot()
{
    juce::MemoryBlock data;

    if (! copyPresetData (owner.devices, data))
        return;

    const auto name = getPresetFileName();
    const auto folder = owner.settings != nullptr ? owner.settings->get (Setting::snapshotsFolder) : juce::File();
    juce::File file;

    if (folder == juce::File() || ! makeUniqueFilePath (folder, name.isEmpty() ? juce::String ("unnamed") : name, ".syx", true, file))
    {
        showWarning ("Unable to generate unique name for snapshot.  Please try again.");
        return;
    }

    if (const auto error = writeBlockToFile (file, data); error.isNotEmpty())
    {
        showWarning (error);
        return;
    }

    owner.showBubble (getUiText (snapshotSavedText), owner.widgets.btnSnapshot.get());

    if (auto* snapshots = SnapshotList::getInstanceWithoutCreating())
        snapshots->addSnapshot (file.getFileNameWithoutExtension(), file.getFullPathName());
}

void ControlUnitPresetFiles::exportPresetFile (bool asTemplate)
{
    const auto title = getUiText (asTemplate ? templateTitleText : exportTitleText);
    juce::MemoryBlock data;

    // Copied before the dialog opens, so the user is not asked for a file when there is nothing to
    // write, and a preset read in the meantime does not change what is saved.
    if (! copyPresetData (owner.devices, data))
        return;

    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (owner.settings != nullptr)
        folder = asTemplate ? owner.settings->get (Setting::templatesFolder) : owner.settings->get (Setting::mruFolder);

    auto chosen = PromptService::chooseFileToSave (title, folder.getChildFile (getPresetFileName()), "*.syx");

    if (chosen == juce::File())
        return;

    // The ending is appended, not exchanged: "Lead.v2" becomes "Lead.v2.syx", while "LEAD.SYX"
    // stays as it is.
    if (! chosen.getFileName().endsWithIgnoreCase (".syx"))
        chosen = chosen.getSiblingFile (chosen.getFileName() + ".syx");

    if (const auto error = writeBlockToFile (chosen, data); error.isNotEmpty())
    {
        showWarning (error);
        return;
    }

    // Both kinds of export set this folder, but only the plain one starts its dialog there.
    if (owner.settings != nullptr)
        owner.settings->set (Setting::mruFolder, chosen.getParentDirectory());
}

void ControlUnitPresetFiles::openBundleExport()
{
    // The bundle map comes from the device manager's clipboards, so both the host and the device
    // manager are needed; without either, nothing opens.
    if (owner.host != nullptr && owner.devices != nullptr)
        owner.host->openBundleExport (owner.devices->getClipboards().getBundleMap());
}
