#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class QELEffectParam;

/**
    Follows one pointer drag of a knob or a slider's thumb: whether a drag is on, and the point
    and value that its next step is measured from. A control starts it on the press (or the first
    move) that begins a drag, moves the reference as the value follows the pointer, and ends it on
    the release; while it is on, values from the device leave the control where the user holds it.
*/
class DragTracker
{
public:
    /** Starts a drag measured from the point, where the control shows the value. */
    void begin (juce::Point<int> point, float value) noexcept
    {
        dragging = true;
        moveReference (point, value);
    }

    /** Measures the next step from the point, where the control now shows the value. */
    void moveReference (juce::Point<int> point, float value) noexcept
    {
        referencePoint = point;
        referenceValue = value;
    }

    /** Ends the drag; the reference stays as it was. */
    void end() noexcept { dragging = false; }

    bool isDragging() const noexcept { return dragging; }
    juce::Point<int> getReferencePoint() const noexcept { return referencePoint; }
    float getReferenceValue() const noexcept { return referenceValue; }

private:
    juce::Point<int> referencePoint;
    float referenceValue = 0.0f;
    bool dragging = false;
};

/** What a knob and a slider report alike for the secondary button, the wheel and the keys. */
namespace ControlGestures
{
/** A press of the secondary button: opens the modifier where right-clicks do and the parameter
    can carry one, else asks for the context menu. */
void sendSecondaryPress (QELEffectParam& control);

/** One wheel step, up for a turn away from the user unless the wheel is reversed; nothing while
    the wheel is off. */
void sendWheelStep (QELEffectParam& control, const juce::MouseWheelDetails& wheel);

/** The step a key asks of a focused knob, slider or drop-down: 1 for the up and right arrows,
    -1 for the down and left arrows, 2 for Page Up and -2 for Page Down, 0 for any other key.
    Page Up and Page Down with Ctrl, Alt or Command held are 0: they belong to the commands. */
int keyStep (const juce::KeyPress& key);

/** The arrows step the value as a wheel step does, Page Up and Page Down by a coarse step;
    true when the key was one of them (keyStep()). */
bool sendArrowStep (QELEffectParam& control, const juce::KeyPress& key);

/** M without Ctrl opens the modifier of a parameter that can carry one; true when it did. */
bool sendModifierKey (QELEffectParam& control, const juce::KeyPress& key);

/** A device position 0..127 (above 127 counts as 127) as a proportion of a knob's sweep or a
    slider's travel. */
float positionToProportion (int position) noexcept;

/** True for the letter (given in upper case) typed in either case. */
bool isLetterKey (const juce::KeyPress& key, char upper);
} // namespace ControlGestures
