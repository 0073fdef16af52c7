#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3CommandTarget;
class KwSwitchEditor;
class KwSwitchEditorWidgets;
class PPSwitchEditor;
class Z3DropDownCtrl;

/**
    The per-preset override section of the foot-switch layout editor: the override drop-down
    (None, PP# 1-24) of the current switch with its help text, Edit and Clear buttons, the overlay
    over the tap and hold halves while an override is set, and the ways out of the editor: the
    per-preset switch editor, on an override's or a per-preset function's definition, and the
    layout links dialog.
*/
class KwOverrideSection
{
public:
    /** The section of the editor, on the editor's widgets. */
    KwOverrideSection (KwSwitchEditor& editorToServe, KwSwitchEditorWidgets& widgetsToUse);

    /** The per-preset switch editor that the "Edit" buttons open on a definition, and the
        command target whose per-preset editor command shows it (either may be null). */
    void setPerPresetEditor (PPSwitchEditor* newEditor, Ded3CommandTarget* commands) noexcept;

    /** The override drop-down, or null when the skin has none. */
    Z3DropDownCtrl* getDropDown() const noexcept;

    /** Fills the override drop-down and hides the halves' "Edit" buttons and the overlay. */
    void prepare();

    /** Shows the current switch's override as the poll read it; a changed override shows the
        overlay again. */
    void refresh();

    /** Lets the overlay show again at the next refresh (another layout or switch). */
    void resetOverlay() noexcept { overlayDismissed = false; }

    /** Writes the current switch's per-preset override: -1 none, 0-23 per-preset switch 1-24.
        Nothing without the override drop-down. */
    void setOverride (int value);

    /** Carries out the section's buttons and the halves' "Edit" buttons; false for another button. */
    bool handleButton (juce::Button* button);

private:
    void dismissOverlay();
    void editOverride();
    void editPerPresetFunction (bool tap);
    void openPerPresetDefinition (int definition);
    void openLayoutLinks();

    KwSwitchEditor& editor;
    KwSwitchEditorWidgets& widgets;
    PPSwitchEditor* perPresetEditor = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;
    bool overlayDismissed = false;

    JUCE_DECLARE_NON_COPYABLE (KwOverrideSection)
};
