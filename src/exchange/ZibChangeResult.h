#pragma once

#include <juce_core/juce_core.h>

/** One result of an exchange search: a preset or a cab as the service lists it. A new record has
    id -1 and downloads -1; the reply parser fills the fields of its tab's kind. */
struct ZibChangeResult
{
    juce::int32 id = -1;
    juce::String author;
    juce::String name;
    juce::String date;
    juce::int32 downloads = -1;

    /** Preset results only. */
    juce::String fw, genre, artist, song, instrument;

    /** Cab results only. */
    juce::String cabType;
    bool finedex = false;

    bool sonofit = false;

    /** Cab results only: made with Sonofit of a live amp or cab. */
    bool live = false;

    juce::String description;

    /** The file's name on the service, as the reply spelled it. */
    juce::String filename;

    /** The record's position in its page, from 0. */
    juce::int32 row = 0;
};
