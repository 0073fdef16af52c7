#pragma once

#include "devicelink/Z3ComponentComm.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct DropDownProperties;
struct QELPaintedButtonStyle;
class QELPaintedButton;
struct TrackedValue;
class Z3DropDownCtrl;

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

/** Shows a warning box titled with the product name. */
void warn (const juce::String& text);

/** Asks an OK / Cancel warning question titled with the product name; true for OK. */
bool confirm (const juce::String& question);

/** Numbers the components' keyboard focus order from 1, skipping the absent ones, and makes
    each of them take the keyboard focus. */
void numberFocusOrder (const juce::Array<juce::Component*>& order);

/** The twenty function drop-downs of a switch: each half's ten in this slot order, the tap
    half's first. */
enum FunctionSlot
{
    categorySlot = 0,
    functionSlot = 1,
    displaySlot = 2,
    customSlot = 3,
    firstValueSlot = 4, ///< values 1-6 in slots 4-9
    slotsPerHalf = 10
};

/** The index 0-19 among the twenty function drop-downs of a skin name ("ddTapCategory" ...
    "ddHoldValue6"), or -1. */
int functionIndexOf (const juce::String& name);

/** A function drop-down of a "Widget-dd" element for an object's parameters, in the style,
    placed at origin plus the element's position, captioned with its "label"; the custom label
    slot takes free text of at most ten name characters. */
std::unique_ptr<Z3DropDownCtrl> makeFunctionDropDown (const juce::XmlElement& element, const DropDownProperties& style,
                                                      juce::Point<int> origin, int objectId);

/** A ring-colour swatch of a "Widget-color" element in the style: filled with its "fillColor"
    in every state, placed at origin plus the element's position, named by its tooltip, and
    reporting clicks to the listener without toggling itself. */
std::unique_ptr<QELPaintedButton> makeColourSwatch (const juce::XmlElement& element, const QELPaintedButtonStyle& style,
                                                    juce::Point<int> origin, juce::Button::Listener& listener);
} // namespace SwitchEditorSupport
