#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;
class ZibFxReadout;

/**
    The control bar's five text entries (preset number and name, scene number and name, tempo):
    opening and closing their inline editors for the commands, what a committed text starts on
    the device, and the lock of the bar's buttons while one of them is being edited.

    The bar owns one; the entries are the bar's widgets.
*/
class ControlUnitEntries final
{
public:
    /** The entries of the bar (which outlives them). */
    explicit ControlUnitEntries (ControlUnitContent& bar);

    //==============================================================================
    /** Each opens the entry's inline editor on its text. */
    void beginPresetNumberEntry();
    void beginPresetNameEntry();
    void beginSceneNumberEntry();
    void beginSceneNameEntry();

    /** Closes every open inline editor of the five entries without applying it. */
    void cancelTextEntries();

    bool isEditingPresetName() const;
    bool isEditingPresetNumber() const;
    bool isEditingSceneNumber() const;
    bool isEditingSceneName() const;

    /** What a text committed in an entry starts: the tempo write, a preset or scene change, or a
        preset or scene rename. An invalid scene number restores the shown one. */
    void handleTextCommitted (ZibFxReadout& entry);

    /** While the controls are enabled: the 29 buttons are disabled while one of the five entries
        is being edited or the amp information popup shows, and enabled otherwise. */
    void updateEditLock();

private:
    ControlUnitContent& bar;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitEntries)
};
