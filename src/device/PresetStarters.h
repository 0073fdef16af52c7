#pragma once

#include "ParamEdit.h"
#include "platform/NoticeBoard.h"

#include <juce_core/juce_core.h>

#include <functional>

class BundleMap;
class Ded3DeviceManager;

/**
    The starters of the operations on presets and scenes. Each checks its request, starts its
    operation and then stores the operation's arguments (starting resets them). A starter that
    returns bool gives false, changing nothing, when its operation runs already or the request is
    refused.
*/
class PresetStarters
{
public:
    /** The starters of a manager's operations; the manager outlives them. */
    explicit PresetStarters (Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}

    /** What asks the user a question and answers true for OK; without one no question can be
        asked, and what needs an answer does not happen. The user interface installs it. */
    using QuestionHandler = std::function<bool (const Notice& question)>;
    void setQuestionHandler (QuestionHandler handler) { askUser = std::move (handler); }

    /** The question startChangePreset() asks before discarding an edited preset. */
    static constexpr const char* changePresetQuestion = "The current preset is edited.\nDo you want to change preset?";

    /** "Change Preset" to the preset. With prompt set, an edited preset and the PROMPT_EDITED
        setting on, asks first and changes only when the user agrees. Nothing while it runs.
        True when the operation started. */
    bool startChangePreset (int preset, bool prompt);

    /** "Revert Preset" to the current preset's stored state; nothing while the status is not valid. */
    void startRevertPreset();

    void startClearPreset();

    /** "Save Preset" to the number; the current preset's name goes into the name cache there. */
    void startSavePreset (int preset);

    void startSetPresetName (const juce::String& name);
    void startChangeScene (int scene);
    void startSetSceneName (int scene, const juce::String& name);
    bool startCopyScene (int sourceScene, int destinationScene);
    bool startSwapScenes (int sceneA, int sceneB);

    /** The preset dumps of the edit buffer. */
    enum PresetDumpKind
    {
        dumpToSysExFile = 0,
        dumpForData = 2,
        dumpToSnapshot = 3,
        dumpToTemplate = 4,
        dumpToBundle = 5
    };

    /** Reads the edit buffer for a snapshot (3), a SysEx file (0), its data (2), a template (4)
        or a bundle (5); false for any other kind. */
    bool startPresetDump (int kind);

    /** "Paste Preset": sends the preset data to a preset number and bank; false for empty data. */
    bool startImportPreset (int number, int bank, const juce::MemoryBlock& data);

    /** "Import Preset Bundle", with a copy of the bundle when one is given. */
    bool startImportPresetBundle (const BundleMap* bundle);

    /** Writes one parameter value into each of the presets, in every channel (channel -1) or one. */
    bool startBatchSetParameter (const juce::Array<juce::int32>& presets, int channel, const ParamEdit& target);

    /** "Listing preset and scene names", the presets numbered from the offset; false while it
        runs. */
    bool startListPresetSceneNames (int presetNumberOffset = 0);

private:
    Ded3DeviceManager& owner;
    QuestionHandler askUser;

    JUCE_DECLARE_NON_COPYABLE (PresetStarters)
};
