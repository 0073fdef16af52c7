/*
 * Turns requests about presets and scenes into runs of the manager's operation objects. A starter
 * makes its own checks first, then calls startOperation(), and fills the fields that the steps
 * read only after that call has answered started. The order matters: starting a state machine
 * clears its arguments, so a value stored earlier would be lost. State outside the operation, such
 * as the name cache and the bundle map, is also changed only after a successful start.
 */
#include "PresetStarters.h"

#include "StarterArguments.h"
#include "protocol/PresetTransfer.h"
#include "settings/Ded3GlobalConfiguration.h"

using StarterArguments::packPair;
using StartResult = Ded3DeviceManager::StartResult;

bool PresetStarters::startChangePreset (int preset, bool prompt)
{
    auto& operation = owner.getOperations().changePreset;

    // Tested ahead of the question, so that the user is not asked about a change that cannot start
    // while another one runs.
    if (operation.isRunning())
        return false;

    PresetStatus status;
    // A status that cannot be read counts as unedited, so the change then goes ahead without a
    // question.
    const auto edited = owner.getRecords().getPresetStatus (status) && status.isEdited();
    auto* settings = owner.getSettings();

    if (prompt && edited && settings != nullptr && settings->get (Setting::promptEdited))
    {
        const Notice question { Notice::Icon::warning, Ded3DeviceManager::productName, changePresetQuestion };

        if (askUser == nullptr || ! askUser (question))
            return false;
    }

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.numberArg = preset;
    return true;
}

void PresetStarters::startRevertPreset()
{
    PresetStatus status;

    // The number to revert to comes from this status, so without one the operation is not started
    // at all.
    if (! owner.getRecords().getPresetStatus (status))
        return;

    auto& operation = owner.getOperations().revertPreset;

    if (owner.startOperation (&operation) == StartResult::started)
        operation.numberArg = status.getPresetNumber();
}

void PresetStarters::startClearPreset()
{
    owner.startOperation (&owner.getOperations().clearPreset);
}

void PresetStarters::startSavePreset (int preset)
{
    auto& operation = owner.getOperations().savePreset;

    if (owner.startOperation (&operation) != StartResult::started)
        return;

    operation.numberArg = preset;
    juce::String name;
    auto& names = owner.getNames();

    // The cached name changes as soon as the operation has started, not when it ends. A number
    // outside the cache is skipped: with 512 entries, 511 is stored and 512 is not.
    if (owner.getRecords().getPresetName (name))
        if (auto cache = names.getPresetNameCache(); cache != nullptr && juce::isPositiveAndBelow (preset, cache->getNumValueNames()))
            names.setPresetNameAt (preset, name);
}

void PresetStarters::startSetPresetName (const juce::String& name)
{
    auto& operation = owner.getOperations().setPresetName;

    if (owner.startOperation (&operation) == StartResult::started)
        operation.textArg = name;
}

void PresetStarters::startChangeScene (int scene)
{
    auto& operation = owner.getOperations().changeScene;

    if (owner.startOperation (&operation) == StartResult::started)
        operation.numberArg = scene;
}

void PresetStarters::startSetSceneName (int scene, const juce::String& name)
{
    auto& operation = owner.getOperations().setSceneName;

    if (owner.startOperation (&operation) != StartResult::started)
        return;

    operation.numberArg = scene;
    operation.textArg = name;
}

bool PresetStarters::startCopyScene (int sourceScene, int destinationScene)
{
    return StarterArguments::startWithPackedArgument (owner, owner.getOperations().copyScene,
                                                      packPair (destinationScene, sourceScene));
}

bool PresetStarters::startSwapScenes (int sceneA, int sceneB)
{
    return StarterArguments::startWithPackedArgument (owner, owner.getOperations().swapScenes, packPair (sceneB, sceneA));
}

bool PresetStarters::startPresetDump (int kind)
{
    auto& operations = owner.getOperations();
    PresetStateMachine* operation = nullptr;

    // Kind 1 has no case, so it ends in the default branch before anything is started.
    switch (kind)
    {
        case dumpToSnapshot: operation = &operations.fileSnapshot; break;
        case dumpToSysExFile: operation = &operations.exportToSysEx; break;
        case dumpForData: operation = &operations.getPresetData; break;
        case dumpToTemplate: operation = &operations.exportToTemplates; break;
        case dumpToBundle: operation = &operations.exportPresetBundle; break;
        default: return false;
    }

    if (owner.startOperation (operation) != StartResult::started)
        return false;

    // All five dumps share this step. The start has zeroed the location, which would mean number 0
    // in bank 0 instead of the current preset.
    operation->location = { (juce::uint16) PresetLocation::editBufferBank, (juce::uint16) PresetLocation::editBufferBank };
    return true;
}

bool PresetStarters::startImportPreset (int number, int bank, const juce::MemoryBlock& data)
{
    auto& operation = owner.getOperations().pastePreset;

    // The test for empty data stands first, so that such a request never reaches startOperation()
    // and leaves the operation's earlier arguments alone.
    if (data.isEmpty() || owner.startOperation (&operation) != StartResult::started)
        return false;

    // Number and bank are each cut to their low byte: 0x17F is stored as 0x7F.
    operation.location = { (juce::uint16) (number & 0xFF), (juce::uint16) (bank & 0xFF) };
    operation.data = data;
    // The start sets this back to true; false makes the busy overlay follow the progress of the
    // multi-message sender.
    operation.fullProgress = false;
    return true;
}

bool PresetStarters::startImportPresetBundle (const BundleMap* bundle)
{
    if (owner.startOperation (&owner.getOperations().importPresetBundle) != StartResult::started)
        return false;

    // Copied only after the start, so a refused request leaves the held bundle map as it was. A
    // null bundle keeps the map that is already there.
    if (bundle != nullptr)
        owner.getClipboards().getBundleMap().copyFrom (*bundle);

    return true;
}

bool PresetStarters::startBatchSetParameter (const juce::Array<juce::int32>& presets, int channel, const ParamEdit& target)
{
    auto& operation = owner.getOperations().batchSetParameter;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    operation.paramList = presets;
    operation.numberArg = channel;
    operation.extraWord = { target.effectId, target.parameterId, target.kind };
    // For example, 1.0f is stored as 0x3F800000, so the reader must turn the bits back into a
    // float instead of converting the integer.
    operation.extraInt = (juce::int32) target.getValueBits(); // the value travels as its float bits
    return true;
}

bool PresetStarters::startListPresetSceneNames (int presetNumberOffset)
{
    auto& operation = owner.getOperations().listPresetSceneNames;

    if (owner.startOperation (&operation) != StartResult::started)
        return false;

    // This number goes into packedArg, not into numberArg as for changing or saving a preset.
    operation.packedArg = presetNumberOffset;
    return true;
}
