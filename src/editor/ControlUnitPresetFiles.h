#pragma once

#include <juce_core/juce_core.h>

class ControlUnitContent;

/**
    The files the control bar writes once the device has read the current preset: a snapshot
    into the snapshots folder, an exported preset or template where the user chooses; and the
    bundle export dialog once a bundle's data has been read. Each reports empty preset data and
    every failure in a warning box titled "KR5-Edit" and then writes nothing.

    The bar owns one and starts it from the ends of the device's operations.
*/
class ControlUnitPresetFiles final
{
public:
    /** The files of the bar (which outlives it). */
    explicit ControlUnitPresetFiles (ControlUnitContent& bar) noexcept : owner (bar) {}

    /** The current preset's name as a file name: trimmed and made legal (characters that no
        file name may hold removed, at most 128 characters); empty for a preset without a name. */
    juce::String getPresetFileName() const;

    /** "File Snapshot" ended: writes the preset data into a new file of the snapshots folder,
        "<name>_YYYYmmdd_HHMMSS.syx" ("unnamed" for a preset without a name, numbered on a
        clash), shows "Snapshot saved." by the snapshot button and lists the snapshot first. */
    void saveSnapshot();

    /** "File Export to Sysex" or "File Export to Templates" ended: asks for a file (in the
        last export folder, or the templates folder), adds ".syx" unless the name ends in it
        (in any case), writes the preset data there and makes its folder the last export
        folder. A cancelled choice writes nothing. */
    void exportPresetFile (bool asTemplate);

    /** "Export Preset Bundle" ended: has the window open its bundle export dialog for the
        bundle the device manager read. */
    void openBundleExport();

private:
    ControlUnitContent& owner;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitPresetFiles)
};
