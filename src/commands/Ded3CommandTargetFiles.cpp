// Opening a file the user hands to the editor. For now a file of one preset of the connected
// model is taken; any other kind is refused with a plain message.

#include "Ded3CommandTarget.h"

#include "device/KR5DeviceManager.h"
#include "platform/gui/PromptService.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFileKind.h"
#include "protocol/SysExFrame.h"
#include "shell/KR5GlobalConfiguration.h"

namespace
{
constexpr auto programName = Ded3DeviceManager::productName;

/** The model byte of a file of our SysEx messages; 0 for any other data. */
int getFileModel (const juce::MemoryBlock& data)
{
    auto* bytes = static_cast<const juce::uint8*> (data.getData());
    return data.getSize() >= 6 && startsWithSysExHeader (bytes, data.getSize()) ? bytes[SysExFrame::modelPosition] : 0;
}
} // namespace

bool Ded3CommandTarget::openFile (const juce::String& path, bool rememberFolder)
{
    if (devices == nullptr)
        return false;

    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    if (rememberFolder && settings != nullptr && file != juce::File())
        settings->setImportFolder (file.getParentDirectory());

    juce::MemoryBlock data;
    juce::String refusal;

    if (file == juce::File() || ! file.existsAsFile() || ! file.loadFileAsData (data))
        refusal = "Unable to locate file: " + path;
    else if (classifySysExData (data) == SysExFileKind::preset && getFileModel (data) == devices->getIdentity().getDetectedModel())
    {
        // Taken, whether or not the user then lets it replace an edited preset.
        importFilePreset (data);
        return true;
    }
    else
        refusal = "KR5-Edit cannot open this kind of file yet.";

    PromptService::showMessage (PromptService::Icon::warning, programName, refusal);
    return false;
}

bool Ded3CommandTarget::importFilePreset (const juce::MemoryBlock& data)
{
    PresetStatus status;

    if (settings != nullptr && settings->getPromptEdited() && devices->getRecords().getPresetStatus (status) && status.isEdited()
        && ! PromptService::confirm (PromptService::Icon::warning, programName,
                                     "The current preset is edited.\nDo you want to import the preset?"))
        return false;

    devices->getPresets().startImportPreset (PresetLocation::editBufferBank, PresetLocation::editBufferBank, data);
    return true;
}
