#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/**
    Turns cab and IR files into cab images.
*/
class IrConverter
{
public:
    /**
        Reads an .ir file held in memory (see IrFile.h).

        The name comes from the name field, the count from offset 64 and skipProcessing from bit 0
        of the flags (false when the file ends before them). When the count is 0 or more and the file
        holds all its samples, they are unscrambled into samples as doubles and the result is true.
        Otherwise the result is false and samples is emptied; a file shorter than 68 bytes changes
        nothing at all.
    */
    static bool readIrFile (const juce::MemoryBlock& file, std::vector<double>& samples, int& sampleCount,
                            bool& skipProcessing, juce::String& name);
};
