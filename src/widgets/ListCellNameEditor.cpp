/*
 * Edits a list cell's name in a label placed in the cell. show opens the editor, and when the user
 * commits a changed text, labelTextChanged either hands it to the callback or, for a reserved
 * name, shows a message and opens the editor again. Cells are reused, so resetForReuse has to
 * clear the text and the reserved names before the next item.
 */
#include "ListCellNameEditor.h"

#include "desktop/PromptService.h"

ListCellNameEditor::ListCellNameEditor (juce::Component& cellToEdit,
                                        std::function<void (const juce::String&)> nameAccepted)
    : cell (cellToEdit)
    , onNameAccepted (std::move (nameAccepted))
{
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xffffffff));
    label.addListener (this);
    cell.addChildComponent (label);
}

ListCellNameEditor::~ListCellNameEditor()
{
    label.removeListener (this);
}

void ListCellNameEditor::resetForReuse()
{
    // Passing true discards what was typed, so no name is reported for the old item.
    if (label.isBeingEdited())
        label.hideEditor (true);

    if (label.isVisible())
        label.setVisible (false);

    label.setText ({}, juce::dontSendNotification);

    if (! reservedNames.isEmpty())
        reservedNames.clear();
}

void ListCellNameEditor::setLook (juce::Colour colour, const juce::Font& font)
{
    // Setting a colour looks its property name up in the string pool, and a list sets the
    // same colours on every rebuild of its reused cells.
    if (textColour != colour)
    {
        // An empty optional differs from every colour, so the first call always reaches the label.
        textColour = colour;
        label.setColour (juce::Label::textColourId, colour);
    }

    if (label.getFont() != font)
    {
        label.setFont (font);
        label.repaint();
    }
}

void ListCellNameEditor::setOutlineColour (juce::Colour colour)
{
    if (outlineColour != colour)
    {
        outlineColour = colour;
        label.setColour (juce::Label::outlineWhenEditingColourId, colour);
    }
}

void ListCellNameEditor::setRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    label.setInputRestrictions (maxLength, allowedCharacters);
}

bool ListCellNameEditor::show (const juce::String& name)
{
    if (label.isBeingEdited())
        return false;

    // Sent without notification, or opening the editor would count as an edit.
    label.setText (name, juce::dontSendNotification);
    label.setVisible (true);
    label.showEditor();
    return true;
}

void ListCellNameEditor::clearReservedNames()
{
    reservedNames.clear();
}

void ListCellNameEditor::addReservedName (const juce::String& name)
{
    reservedNames.add (name);
}

void ListCellNameEditor::labelTextChanged (juce::Label* changed)
{
    if (changed != &label)
        return;

    const auto text = label.getText();

    if (reservedNames.contains (text, true))
    {
        PromptService::showMessageAsync (PromptService::Icon::warning, "Warning",
                                         "This name is reserved.\nPlease enter a different name.");
        // The message does not block, so the refused text is back in the editor at once for the
        // user to amend.
        label.setText (text, juce::dontSendNotification);
        label.showEditor();
    }
    else
    {
        // The callback must be set, as calling an empty std::function throws, and must not destroy
        // this editor, because the cell is repainted afterwards.
        onNameAccepted (text);
    }

    cell.repaint();
}
