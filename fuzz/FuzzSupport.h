#pragma once

#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** What the fuzz targets share. */
namespace FuzzSupport
{
    /** Ends the run with the description of a property that does not hold; libFuzzer keeps the
        input as a crash. The targets state with it what the sanitizers cannot see. */
    void require (bool condition, const char* property);

    /** A copy of the input. */
    juce::MemoryBlock toBlock (const uint8_t* data, size_t size);

    /** True when the blocks hold the same bytes (juce::MemoryBlock's operator== hands null
        pointers to memcmp when both are empty). */
    bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

    /** A folder of this process's own for the targets that read files, below TMPDIR (or /tmp);
        made on first use and deleted when the process ends normally. */
    juce::File getScratchFolder();

    /** The bytes of a file; empty when it does not read. */
    juce::MemoryBlock contentsOf (const juce::File& file);

    /** Makes the program's message builders write frames of another model for as long as it
        lives. */
    class ScopedBuilderModel
    {
    public:
        explicit ScopedBuilderModel (juce::uint8 model) : previous (currentSysExModel.exchange (model)) {}
        ~ScopedBuilderModel() { currentSysExModel = previous; }

    private:
        juce::uint8 previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedBuilderModel)
    };
}
