#pragma once

#include "AreaCommandTarget.h"

class PresetCommandTarget;

/**
    The file commands: "Import Preset...", "New from Template...", "Get Sysex File
    Information...", the dumps of the edit buffer into a SysEx file, a template or a bundle, and
    the opening of a file the user hands to the editor (those commands, a snapshot, a file
    dropped on the control bar).
*/
class FileCommandTarget final : public AreaCommandTarget
{
public:
    /** A preset file's presets go to the preset commands, which import one or list them. */
    FileCommandTarget (SharedCommandState& sharedState, PresetCommandTarget& presetCommands,
                       juce::ApplicationCommandTarget* nextTarget);

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

    /** Takes a file the user handed to the editor: a parameter script (".xml"), a preset-and-cab
        bundle (".qelBundle") or a SysEx file (any other extension, compared without case). A
        preset goes into the edit buffer at once, a bank of presets offers its presets in the
        picker, a firmware file of the device's model offers the firmware utility. Anything else
        is refused with a warning box. With rememberFolder set the file's folder becomes the
        import folder first, whatever follows.

        True when the file was taken (an import started or offered, the script applied, the
        firmware notice shown whatever the answer); false when it was refused, or without a
        device manager. */
    bool openFile (const juce::String& path, bool rememberFolder);

    /** Starts dumping the edit buffer into a file: 0 a SysEx file, 3 a snapshot, 4 a template,
        5 a bundle (when the device supports bundles; else the reason is shown). Nothing while
        the dump runs. */
    void startPresetFileOperation (int mode);

private:
    void chooseAndOpenFile (const juce::String& title, const juce::File& folder, const juce::String& patterns,
                            bool rememberFolder);
    void showSysExFileInfo();
    bool refuseFile (const juce::String& message);
    bool openSysExFile (const juce::String& path);
    bool openPresetFile (const juce::MemoryBlock& data, juce::uint8 model);
    bool openFirmwareFile (const juce::String& path, juce::uint8 model);
    bool refuseWrongModel (juce::uint8 model);
    bool openBundleFile (const juce::String& path);

    PresetCommandTarget& presets;
};
