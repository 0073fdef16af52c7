#pragma once

#include "skin/SkinManager.h"

#include <functional>

/**
    One widget of the built-in skin as the gallery shows it: where its style lives, the states
    it can be drawn in, and how to build it in one of them. The first state is the default.

    An entry named after its section shows what the look-and-feel draws from that whole section
    (menus, title bars, tooltips); its style is the section.
*/
struct GalleryEntry
{
    using Builder = std::function<std::unique_ptr<juce::Component> (const SkinManager& skin,
                                                                    const juce::XmlElement& style,
                                                                    const juce::String& state)>;

    GalleryEntry (juce::String sectionName, juce::String widgetName, juce::StringArray stateNames, Builder builder,
                  juce::String sample = {})
        : section (std::move (sectionName)),
          name (std::move (widgetName)),
          states (std::move (stateNames)),
          build (std::move (builder)),
          sampleStyle (std::move (sample))
    {
    }

    juce::String section;
    juce::String name;
    juce::StringArray states;
    Builder build;

    /** A style of the gallery's own, as skin XML, for a widget whose skin styles come with the
        windows that use it; the entry's style is then this, not the section's. */
    juce::String sampleStyle;

    /** Drawn onto a sheet of its own, NAME.png, two states a row, instead of onto the gallery's
        sheet (for whole editor pages, of which a block has many). */
    bool ownSheet = false;
};

/** Every widget the gallery knows, in the order it shows them. */
std::vector<GalleryEntry> makeGalleryEntries();

