#pragma once

#include "PickerItem.h"

#include <juce_events/juce_events.h>

/** What the user did in the picker, as its owner reads it with ListPicker::getSelection(). */
enum PickerResultCode
{
    pickerNoResult = 0,
    pickerClosed = 1,   ///< Close, Cancel, Escape or a press outside the dialog: hide the picker
    pickerChosen = 2,   ///< one or more values were chosen
    pickerRefresh = 3,  ///< the owner reloads its data
    pickerManage = 4    ///< the owner hides the picker and opens its manager
};

/**
    What a control asks of the shared picker when it offers its list there: show the items, read
    the answer its change message announces, hide it again. The picker window (tools/PickerWindow)
    implements it; controls below the tools hold it by this interface.
*/
class ListPicker
{
public:
    virtual ~ListPicker() = default;

    /** Opens the picker over copies of the items (null ones skipped) with the listener as its
        only change listener, with the value selected. Passing the picker's own banks keeps them. */
    virtual void showPicker (juce::ChangeListener* listener, const juce::Array<PickerItem*>& items,
                             const juce::Array<PickerBank>* banks, int selectedValue, bool presetNumbering,
                             const juce::String& searchText) = 0;

    /** Forgets the items, drops every listener and hides the picker, while it shows. */
    virtual void hidePicker() = 0;

    /** The result code; firstValue gets the first chosen value (0 without one). */
    virtual int getSelection (int& firstValue) const = 0;

    virtual void setManageVisible (bool visible) = 0;
    virtual void setRefreshVisible (bool visible) = 0;

    /** Save and Cancel together; while they show, a choice is a double click or Return, else a
        single click. */
    virtual void setSaveCancelVisible (bool visible) = 0;

    /** Shows or hides the Sort A-Z button and sets its state without announcing it. */
    virtual void setSortButtonVisible (bool visible, bool on) = 0;

    /** True while Sort A-Z is on. */
    virtual bool isSortAlphabetical() const = 0;

    /** Shows or hides the title with the text, sized to fit; the jump buttons show exactly when
        the title does not. */
    virtual void setTitle (bool show, const juce::String& text) = 0;

    virtual void setJumpButtonsVisible (bool visible) = 0;

    /** Lets the user work in the picker, or holds its controls while its owner's data changes. */
    virtual void setControlsEnabled (bool enabled) = 0;

    /** Mode 1 marks every item with its stored colour in the name group; mode 0 leaves the
        items' own marks. */
    virtual void setMarkMode (int mode, int nameGroup) = 0;

    /** True while the picker stays open after a choice. */
    virtual bool isPinned() const noexcept = 0;

    /** The broadcaster whose change messages announce the picker's answers. */
    virtual juce::ChangeBroadcaster& getAnswerBroadcaster() noexcept = 0;
};
