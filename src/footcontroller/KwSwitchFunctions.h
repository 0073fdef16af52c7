#pragma once

#include "footcontroller/SwitchFunctionLists.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KwSwitchEditor;
class KwSwitchEditorWidgets;
class Z3DropDownCtrl;

/**
    The FUNCTIONS group of the foot-switch layout editor: the current switch's tap and hold halves
    (category, function, values, mini-display choice and custom label) shown as the poll read
    them, and written to the device as the user changes them; the halves' copy, paste and clear
    buttons and the per-preset override drop-down's writes. The group owns the lists of the two
    halves' drop-downs.
*/
class KwSwitchFunctions
{
public:
    /** The group of the editor, on the editor's widgets. */
    KwSwitchFunctions (KwSwitchEditor& editorToServe, KwSwitchEditorWidgets& widgetsToUse);
    ~KwSwitchFunctions();

    /** Makes the lists of both halves' drop-downs anew (after the picker changed). */
    void createLists();

    /** The lists of the tap or hold half (null before createLists()). */
    SwitchFunctionLists* listsOf (bool tap) const noexcept;

    /** Binds the drop-downs to the current layout's and switch's parameters. */
    void bind();

    /** Shows what the device last reported of a half. */
    void showCategory (bool tap);
    void refreshFunctionControls (bool tap);
    void showFunctionValue (bool tap, int valueIndex);
    void refreshDisplayControls (bool tap);
    void showCustomLabel (bool tap);

    /** Writes the change of a function or override drop-down; false for another broadcaster. */
    bool handleChange (juce::ChangeBroadcaster* source);

    /** Carries out a half's copy, paste or clear button; false for another button. */
    bool handleButton (juce::Button* button);

    /** Appends each half's widgets, the links button and the override's to the focus order. */
    void addFocusOrder (juce::Array<juce::Component*>& order);

private:
    void writeControlValue (Z3DropDownCtrl& dropDown);
    Z3DropDownCtrl* getOverrideDropDown() const;

    KwSwitchEditor& editor;
    KwSwitchEditorWidgets& widgets;
    std::unique_ptr<SwitchFunctionLists> tapLists, holdLists;

    JUCE_DECLARE_NON_COPYABLE (KwSwitchFunctions)
};
