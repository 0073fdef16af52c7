#pragma once

#include <juce_core/juce_core.h>

/**
    The parameter definitions of the simulated KR5 as the program keeps them in its cache file,
    kept for the whole test process once a connected program has written them.

    On a first start the program reads thousands of definitions from the device before it
    settles; a test that is not about that read starts with the cache in place instead, as the
    program does from its second start on. The first test of a process that connects still reads
    them, and its cache is kept for the tests after it.
*/
namespace PreparedDefinitions
{
/** Copies the kept cache files into the program's definitions folder; nothing before one is kept. */
void placeInto (const juce::File& definitionsFolder);

/** Keeps the cache files of the folder unless some are kept already. Call it only once the
    program has read the definitions of an unchanged simulated KR5. */
void keepFrom (const juce::File& definitionsFolder);
} // namespace PreparedDefinitions
