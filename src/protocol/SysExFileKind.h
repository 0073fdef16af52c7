#pragma once

#include <juce_core/juce_core.h>

/** What a block of concatenated SysEx messages (a .syx file) holds. */
enum class SysExFileKind
{
    unknown = 0,
    cab = 1,
    cabBank = 2,
    preset = 3,
    presetBank = 4,
    system = 5,
    presetWithCabs = 6,
    presetWithCabsBank = 7,
    firmware = 8
};

/** The display text of a file kind, e.g. "Preset File". */
juce::String getSysExFileKindText (SysExFileKind kind);

/** Tells from the messages of the first message's model what kind of file the data is. Data that
    does not start with one of our frames is unknown. */
SysExFileKind classifySysExData (const juce::MemoryBlock& data);

/** The two-line description shown for an opened file: the device model and the file kind. */
void describeSysExFileType (const juce::MemoryBlock& data, juce::String& text);
