#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The in-place name editor of a list cell: a label that stays hidden until its text editor
    opens, shows itself while the user edits, hides again when the editor closes, and then gives
    the keyboard focus back to the scrollable list it lies in.

    The input restrictions (a maximum length and the allowed characters) are applied to each
    editor it opens.
*/
class AutoVisibleLabel : public juce::Label
{
public:
    /** A hidden label with no input restrictions. */
    AutoVisibleLabel (const juce::String& name = {}, const juce::String& labelText = {});

    /** The restrictions of the next editor: at most maxLength characters (0: no limit), each
        one of allowedCharacters (empty: any). */
    void setInputRestrictions (int maxLength, const juce::String& allowedCharacters);

protected:
    void editorShown (juce::TextEditor* opened) override;
    void editorAboutToBeHidden (juce::TextEditor* closing) override;

private:
    int maximumInputLength = 0;
    juce::String allowedCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AutoVisibleLabel)
};
