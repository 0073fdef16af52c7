#pragma once

#include <juce_core/juce_core.h>

/** One entry of the manager's file browser: a preset, a cab or an impulse response found in a
    file on disk. An item is owned by one container at a time; handing items over moves them. */
struct BrowserItem
{
    /** What an entry is. */
    enum Kind
    {
        preset = 1,          ///< a preset (from a single-preset file, a bank or a preset-cab bundle)
        cab = 2,             ///< a cab in SysEx form of standard or Finedex resolution
        plenexCab = 3,       ///< a cab in SysEx form whose first message has function 0x5A
        irFile = 4,          ///< an .ir file
        plenexIrFile = 5,    ///< an .ir file holding a Plenex-resolution response
        monoWav = 6,         ///< a mono WAV file
        leftWavChannel = 7,  ///< the left channel of a stereo WAV file
        rightWavChannel = 8  ///< the right channel of a stereo WAV file
    };

    /** Full path of the file the entry came from. */
    juce::String path;

    /** Display name: the preset, cab or .ir name, or the WAV base name. */
    juce::String name;

    /** The SysEx or file bytes of this entry alone; empty for WAV entries. */
    juce::MemoryBlock data;

    int kind = 0;

    /** Unique id, in order of creation. */
    int id = 0;

    bool favourite = false;

    /** The entry's row is to be the current row. */
    bool current = false;

    /** 1-based position in its list, set by the filter pass. */
    int number = 0;

    /** Passes the current filter. */
    bool visible = true;
};
