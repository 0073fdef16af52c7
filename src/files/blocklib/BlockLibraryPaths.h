#pragma once

#include <juce_core/juce_core.h>

/** The sub-folder of the library folder that new files of an effect type go to ("Amplifier",
    "Tremolo-Panner" ...); empty for a type without one. */
juce::String getBlockTypeFolderName (int effectType);

/**
    The folder inside the library folder for a new block file: the entry's own folder, whose
    names may be joined by '/' or '\' and are each made legal file names (empty names, "." and
    ".." dropped), or, without one, the sub-folder of the effect type. "unnamed" when that leaves
    nothing, or a folder that would not lie inside the library folder.
*/
juce::File getNewEntryFolder (const juce::File& library, const juce::String& folder, int effectType);

/**
    A new block file in the folder for an entry of the name: the name without white space at its
    ends ("unnamed" when nothing is left), made a legal file name, then the stamp and ".blk". A
    file that exists already is never taken: "(2)", "(3)" ... go before the extension.
*/
juce::File getNewEntryFile (const juce::File& folder, const juce::String& name, const juce::String& stamp);
