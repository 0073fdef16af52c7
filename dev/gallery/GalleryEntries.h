#pragma once

#include "skin/SkinManager.h"

#include <functional>

/**
    One widget of the built-in skin as the gallery shows it: where its style lives, the states
    it can be drawn in, and how to build it in one of them. The first state is the default.
*/
struct GalleryEntry
{
    using Builder = std::function<std::unique_ptr<juce::Component> (const SkinManager& skin,
                                                                    const juce::XmlElement& style,
                                                                    const juce::String& state)>;

    juce::String section;
    juce::String name;
    juce::StringArray states;
    Builder build;
};

/** Every widget the gallery knows, in the order it shows them. */
std::vector<GalleryEntry> makeGalleryEntries();
