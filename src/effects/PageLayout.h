#pragma once

#include "effects/LayoutRecordParts.h"

#include <memory>

namespace juce
{
class Drawable;
}

/**
    The geometry of one kind of editor page, which the block editor reads from the skin: the
    background and the origins and spacings of the parameter and mixer grids.

    The background is shared with the skin side that made it; this record only holds its share,
    so the layout model needs no graphics of its own.
*/
class PageLayout
{
public:
    PageLayout() = default;
    virtual ~PageLayout() = default;

    int id = 0; ///< the page layout id that pages name; 0 = none

    std::shared_ptr<const juce::Drawable> background;
    int backgroundX = 0, backgroundY = 0;

    int parametersX = 0, parametersY = 0;
    int parametersSpacingX = 0, parametersSpacingY = 0;

    int mixerX = 0, mixerY = 0;
    int mixerSpacingX = 0, mixerSpacingY = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (PageLayout)
};

/** The product's page geometry: where the bypass, ignore-scene and kill-dry buttons go. */
class Z3PageLayout : public PageLayout
{
public:
    Z3PageLayout() = default;

    LayoutPoint bypassButtonPosition;
    LayoutPoint ignoreSceneButtonPosition;
    LayoutPoint killDryButtonPosition;
};
