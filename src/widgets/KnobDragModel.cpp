#include "widgets/KnobDragModel.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

/** Within this squared distance of the centre a circular drag aims at angle 0. */
constexpr int centreDeadZoneSquared = 25;
} // namespace

namespace KnobDragModel
{
int modeForEvent (int knobMode, bool alternateKeysHeld) noexcept
{
    if (alternateKeysHeld && (knobMode == linearMode || knobMode == circularMode))
        return knobMode == linearMode ? circularMode : linearMode;

    return knobMode;
}

float aimedAngle (int mode, juce::Point<int> position, juce::Point<int> centre, const DragTracker& drag,
                  bool fineKeysHeld) noexcept
{
    if (mode == linearMode)
    {
        // Right and up turn clockwise.
        const auto reference = drag.getReferencePoint();
        const auto d = (reference.x - position.x) + (position.y - reference.y);
        const auto k = fineKeysHeld ? 0.1f : 1.5f;
        return drag.getReferenceValue() - (float) d * k / 180.0f;
    }

    if (mode == circularMode)
    {
        const auto dx = position.x - centre.x;
        const auto dy = position.y - centre.y;

        if (dx * dx + dy * dy <= centreDeadZoneSquared)
            return 0.0f;

        auto aimed = std::atan2 ((float) dx, (float) -dy);

        while (aimed < 0.0f)
            aimed += twoPi;

        // Stays continuous across straight down, where atan2 jumps by a full turn.
        const auto referenceAngle = drag.getReferenceValue();

        if (std::abs (aimed - referenceAngle) > pi)
            aimed += aimed >= referenceAngle ? -twoPi : twoPi;

        return aimed;
    }

    return 0.0f;
}
} // namespace KnobDragModel
