#pragma once

#include "device/gui/Z3ComponentComm.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct TrackedValue;

/** What the two foot-controller switch editors do alike with the device and their widgets. */
namespace SwitchEditorSupport
{
/** Asks the device for a tracked value (its text, or its raw integer) when forced or when it is
    due: not waiting for an answer and, where the object keeps a change counter, changed since
    the last poll. True when the request went out. */
bool askTracked (Z3ComponentComm& comm, int object, TrackedValue& value, bool force, bool text, int parameterId);

/** Starts the device manager's refresh of the preset names when the names it holds are not as
    many as the connected device has, the link is up and no refresh runs. */
void refreshPresetNamesWhenIncomplete (const Z3ComponentComm::Services& services);

/** Numbers the components' keyboard focus order from 1, skipping the absent ones, and makes
    each of them take the keyboard focus. */
void numberFocusOrder (const juce::Array<juce::Component*>& order);
} // namespace SwitchEditorSupport
