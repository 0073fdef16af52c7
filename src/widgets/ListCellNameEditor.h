#pragma once

#include "widgets/AutoVisibleLabel.h"

#include <functional>
#include <optional>

/**
    The in-place editor of a ScrollableListCell's name: a label over the whole cell that opens
    on the name text and refuses the cell's reserved names (compared ignoring case), asking for
    another name and staying open.

    The label is a hidden child of the cell; an accepted name is handed to the cell.
*/
class ListCellNameEditor : private juce::Label::Listener
{
public:
    /** A hidden editor in the cell; nameAccepted gets every edited name that is not reserved. */
    ListCellNameEditor (juce::Component& cell, std::function<void (const juce::String&)> nameAccepted);
    ~ListCellNameEditor() override;

    /** Closes the editor without a change, hides it and forgets the reserved names. */
    void resetForReuse();

    /** The name colour and font of the editor's text. */
    void setLook (juce::Colour textColour, const juce::Font& font);

    /** The outline drawn while editing. */
    void setOutlineColour (juce::Colour colour);

    /** The maximum length (0: no limit) and allowed characters (empty: any). */
    void setRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** Opens the editor on the name. False when it is open already. */
    bool show (const juce::String& name);
    bool isEditing() const { return label.isBeingEdited(); }

    /** Names the editor refuses, compared ignoring case. */
    void clearReservedNames();
    void addReservedName (const juce::String& name);

    /** The label that edits, laid over the cell. */
    AutoVisibleLabel& getLabel() noexcept { return label; }

private:
    void labelTextChanged (juce::Label* changed) override;

    juce::Component& cell;
    std::function<void (const juce::String&)> onNameAccepted;
    AutoVisibleLabel label;
    juce::StringArray reservedNames;
    std::optional<juce::Colour> textColour, outlineColour; ///< as last given to the label
};
