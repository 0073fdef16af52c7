/*
 * Ties the label's visibility to its text editor through the two editor hooks, and applies the
 * stored input restrictions each time an editor opens.
 */
#include "AutoVisibleLabel.h"

#include "widgets/QelScrollableListCtrl.h"

AutoVisibleLabel::AutoVisibleLabel (const juce::String& name, const juce::String& labelText)
    : juce::Label (name, labelText)
{
    setVisible (false);
}

void AutoVisibleLabel::setInputRestrictions (int maxLength, const juce::String& characters)
{
    // A negative length becomes 0, which means no limit.
    maximumInputLength = juce::jmax (0, maxLength);
    allowedCharacters = characters;
}

void AutoVisibleLabel::editorShown (juce::TextEditor* opened)
{
    if (opened != nullptr)
        opened->setInputRestrictions (maximumInputLength, allowedCharacters);

    setVisible (true);
    juce::Label::editorShown (opened);
}

void AutoVisibleLabel::editorAboutToBeHidden (juce::TextEditor* closing)
{
    setVisible (false);
    // The base call notifies the label's listeners, and one of them may delete this label; the
    // safe pointer then turns null and the search for the list is skipped.
    juce::Component::SafePointer<AutoVisibleLabel> self (this);
    juce::Label::editorAboutToBeHidden (closing);

    if (self != nullptr)
        if (auto* list = findParentComponentOfClass<QelScrollableListCtrl>(); list != nullptr && list->isShowing())
            list->grabKeyboardFocus();
}
