#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZibChange;

/**
    The exchange dialog's search bar and tabs: the search and filter texts edited in place of
    their labels, the field, setup and product menus, the setup help, the Presets and Cabs tabs
    and their result counts. The dialog owns it.
*/
class ExchangeSearchBar
{
public:
    /** The search bar of the dialog. */
    explicit ExchangeSearchBar (ZibChange& dialogToServe) noexcept : dialog (dialogToServe) {}

    /** The search label's look: its text while no search text is set, with its colour, and the
        colour of a search text. */
    void setDefaultLook (const juce::String& defaultText, juce::Colour defaultColour, juce::Colour fontColour);

    /** Shows the search editor in place of its label. */
    void editSearchText();

    /** Shows the filter editor in place of its label. */
    void editFilterText();

    /** Ends the search or filter edit: the label shows the text again; Return in the search
        editor searches both tabs. */
    void endEdit (juce::TextEditor& editor, bool returnPressed);

    /** Ends the edit of an editor that lost the focus; a changed filter searches page 1. */
    void editorFocusLost (juce::TextEditor& editor);

    /** Shows the search text in its label, or the default text. */
    void setSearchLabelText (const juce::String& text);

    /** Shows the filter text in its label. */
    void setFilterLabelText (const juce::String& text);

    /** Makes the presets or the cabs tab current (and refreshes the pane either way). */
    void selectTab (bool cabs);

    /** The result count of a tab in its label. */
    void updateTabCount (bool cabs);

    /** The menus of the search fields, the setups and the products. */
    void showFieldMenu();
    void showSetupMenu();
    void showProductMenu();

    /** The message that explains the setups. */
    void showSetupHelp();

private:
    void restoreTabControls();
    void beginEdit (juce::TextEditor* editor, const juce::String& labelName, const juce::String& clearButtonName);

    ZibChange& dialog;
    juce::String searchDefaultText;
    juce::Colour searchDefaultColour, searchFontColour;

    JUCE_DECLARE_NON_COPYABLE (ExchangeSearchBar)
};
