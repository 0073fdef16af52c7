#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The pictures of one kind of effect block, read from a "BlockIcon" element of the skin,
    with the effect ids the record stands for.
*/
struct BLOCK_IMAGES
{
    virtual ~BLOCK_IMAGES() = default;

    /** True when one of the record's ids equals the query taken as 16 bits. */
    bool hasEffectId (int effectId) const;

    /** Runs the picture reader, once, if one was left: the record can be made before the skin
        has decoded its pictures, and whoever hands it out (ImageDepot) fills it at first use. */
    void readPictures();

    /** Fills the pictures below from the skin at readPictures(); none when they are filled. */
    std::function<void (BLOCK_IMAGES&)> pictureReader;

    juce::String name;
    juce::Array<juce::int16> effectIds;
    juce::Image bgNormal;
    juce::Image bgBypassed;
    juce::Image iconMenu;
    /** Vector overlays owned by the skin manager; users draw copies. */
    juce::Drawable* svgNormal = nullptr;
    juce::Drawable* svgBypassed = nullptr;
};

/** The block-image record of this device generation. */
struct Z3BLOCK_IMAGES : public BLOCK_IMAGES
{
};
