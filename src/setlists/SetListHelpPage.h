#pragma once

#include <juce_core/juce_core.h>

/**
    The maker's web page about songs and set lists, which the window's help link opens.

    The settings file may hold its address; an absent or empty setting, or one that is not an
    http or https address, gives the built-in https default. It is read when needed and never
    written back.
*/
struct SetListHelpPage
{
    static constexpr const char* key = "SETLISTS_HELP_PAGE";
    static constexpr const char* defaultAddress = "https://www.vandrelaudio.com/kr5-edit/songs-and-setlists";

    /** The address the settings hold, or the default. */
    static juce::String read (const juce::PropertySet* settings);
};
