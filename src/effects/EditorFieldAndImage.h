#pragma once

#include "effects/LayoutRecordParts.h"
#include "effects/VersionControl.h"

/** A rectangle that an editor page draws behind its controls. */
class EditorField : public VersionControl
{
public:
    EditorField() = default;

    LayoutRectangle placement;
    float radius = 0.0f; ///< the corner radius
    float strokeWidth = 0.0f;
    juce::uint32 strokeColour = 0; ///< ARGB

    /** The parameter on whose value the block editor shows the field. */
    ControllingParameter controlling;
};

/** A skin image that an editor page draws. */
class EditorImage : public VersionControl
{
public:
    EditorImage() = default;

    juce::String imageName; ///< the skin image's name
    LayoutRectangle placement;

    /** The parameter on whose value the block editor shows the image. */
    ControllingParameter controlling;
};
