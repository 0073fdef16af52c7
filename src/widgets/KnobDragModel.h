#pragma once

#include "widgets/ControlGestures.h"

/**
    The drag model that every knob shares. A linear drag turns by (dx - dy) x 1.5 / 180 radians a
    pixel, right and up clockwise (0.1 / 180 with the fine keys); a circular drag aims the knob at
    the pointer's angle about the centre (0 straight up, clockwise positive), straight up within
    5 pixels of the centre. The alternate keys swap the two for one event.

    Angles are measured from where the drag's reference lies (DragTracker); what a knob does with
    the aimed angle, clamping it and moving the reference, is its own.
*/
namespace KnobDragModel
{
constexpr int linearMode = 0;
constexpr int circularMode = 1;

/** The mode of one drag event: the alternate keys swap linear and circular; any other mode
    stays as it is. */
int modeForEvent (int knobMode, bool alternateKeysHeld) noexcept;

/** The angle a drag event at the position aims at, measured from the drag's reference. The
    centre is that of the circular drag. Any mode but linear and circular aims at 0. */
float aimedAngle (int mode, juce::Point<int> position, juce::Point<int> centre, const DragTracker& drag,
                  bool fineKeysHeld) noexcept;
} // namespace KnobDragModel
