#pragma once

#include "AreaCommandTarget.h"

/**
    The text exports: "Preset List...", "Preset and Scenes List...", "Factory Cabs List..." and
    "User Cabs List...". Each asks for the file in a save dialog that starts in the folder of the
    last export, writes the list's bytes through the safe writer (one byte per character) and
    remembers the chosen folder; a write that fails is shown in a warning box and leaves the old
    file whole.
*/
class ExportCommandTarget final : public AreaCommandTarget
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

    /** True while the preset list waits for the preset names. */
    bool isPresetListExportPending() const noexcept { return presetListPending; }

    /** The preset names were read: writes the preset list that waits for them. False when none
        waits. */
    bool presetNamesRead();

    /** "Listing preset and scene names" ended: writes the listing. */
    void presetSceneNamesListed();

    /** A name refresh failed or the link dropped: the preset list waiting for it is not written. */
    void cancelPendingExport() noexcept { presetListPending = false; }

private:
    void exportPresetList();
    void exportPresetSceneList();
    void exportCabList (bool userBanks);
    void writePresetList();
    void writeTextExport (const juce::String& title, const juce::String& fileName, const juce::String& text);

    bool presetListPending = false;
};
