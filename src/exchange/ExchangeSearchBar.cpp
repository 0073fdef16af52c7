/*
 * Runs the exchange dialog's search controls: the search and filter texts, the Presets and Cabs
 * tabs and the field, setup and product menus. Each text is a label that beginEdit swaps for an
 * editor and endEdit swaps back; Return in the search editor searches both tabs, while a changed
 * filter text searches when its editor loses focus. The menus only store their choice in the
 * dialog's search state for a later search. Each tab has its own query, from which selectTab
 * restores the controls when the user switches.
 */
#include "exchange/ExchangeSearchBar.h"

#include "exchange/ExchangeSearchRunner.h"
#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "desktop/PromptService.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaginationComponent.h"

namespace
{
// The position decides the stored filter value, counted from 1: "Author" is 4. Inserting or
// reordering names changes the value that a choice stores.
const char* const fieldNames[] = { "All Fields", "Preset/Cab Name", "Description", "Author", "Band/Song/Player", "Genre" };

// Numbered like the field names, so "4-Cable Method" is stored as 3.
const char* const setupNames[] = { "All Setups", "Direct/FRFR", "4-Cable Method", "Power Amp + Cab",
                                   "FX Loop Parallel", "FX Loop Series", "Guitar Amp Input", "Other" };

// Each string is one paragraph of the help message.
const char* const setupHelp[] = {
    "The \"Setup\" filter helps you to focus on those presets best-suited for how you use your Zib-Fx.",
    "Direct/FRFR presets (like all of the Factory presets) are designed for \"full-range flat-response\" systems such as studio monitors, PAs, headphones, etc.",
    "Power Amp + Cab presets use real power amps and guitar speakers.",
    "4-Cable Method (aka, 4CM) presets require a special setup with connectors both in front of and in the effects loop of a real amp.",
    "FX Loop presets in the loop of a real amp. A loop may be SERIES or PARALLEL and the preset needs to be built accordingly.",
    "Guitar Amp Input presets should be used in front of a (real) head or combo. Guitar->Zib-Fx->Amp Input.",
    "Other setups also exist (e.g. combinations of the above).",
    "The Zib-Fx II manual (chapter three) includes more information about setups.",
    "\"Cab\" search results ignore the settings of this filter.",
};

/** Shows a menu of the names (ids from 1) at the label and shows the chosen name in it; the
    chosen id, 0 for none or without a label. */
template <size_t count>
int chooseFrom (const char* const (&names)[count], juce::Label* label)
{
    if (label == nullptr)
        return 0;

    juce::PopupMenu menu;

    // A popup menu gives 0 when it is dismissed, so the ids start at 1 and the name is found again
    // at chosen - 1.
    for (size_t i = 0; i < count; ++i)
        menu.addItem ((int) i + 1, names[i]);

    // The label can be deleted while the menu is open. The pointer then turns null, and returning
    // 0 keeps the callers from storing a choice.
    juce::Component::SafePointer<juce::Label> safeLabel (label);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (label));

    if (chosen <= 0 || safeLabel == nullptr)
        return 0;

    label->setText (names[chosen - 1], juce::dontSendNotification);
    return chosen;
}
} // namespace

// Only stores the look; the labels take it on when their text is next set. The font colour also
// serves the filter label.
void ExchangeSearchBar::setDefaultLook (const juce::String& defaultText, juce::Colour defaultColour, juce::Colour fontColour)
{
    searchDefaultText = defaultText;
    searchDefaultColour = defaultColour;
    searchFontColour = fontColour;
}

void ExchangeSearchBar::editSearchText()
{
    beginEdit (dialog.widgets->searchEditor, "labelSearchText", "labelClearSearchText");
}

void ExchangeSearchBar::editFilterText()
{
    beginEdit (dialog.widgets->filterEditor, "labelFilterText", "labelClearFilterText");
}

// The editor has to be visible before it asks for the focus, as a hidden component can't take it.
void ExchangeSearchBar::beginEdit (juce::TextEditor* editor, const juce::String& labelName, const juce::String& clearButtonName)
{
    if (editor == nullptr)
        return;

    dialog.widgets->setVisible (labelName, false);
    dialog.widgets->setVisible (clearButtonName, false);
    editor->setVisible (true);
    editor->grabKeyboardFocus();
}

void ExchangeSearchBar::editorFocusLost (juce::TextEditor& editor)
{
    // Leaving the search editor only puts its label back and starts no search.
    if (&editor != dialog.widgets->filterEditor)
    {
        endEdit (editor, false);
        return;
    }

    endEdit (editor, false);

    // Hiding the filter editor takes its focus, so Return and Escape end up here too.
    if (editor.getText() != dialog.search.previousFilterText)
    {
        // Stored before the search, so losing the focus again with the same text does not repeat
        // it.
        dialog.search.previousFilterText = editor.getText();
        dialog.searchRunner->searchFirstPage();
    }
}

// Puts the label and clear button back in place of the editor. An editor that is neither the
// search nor the filter editor is ignored.
void ExchangeSearchBar::endEdit (juce::TextEditor& editor, bool returnPressed)
{
    const auto isSearch = &editor == dialog.widgets->searchEditor;

    if (! isSearch && &editor != dialog.widgets->filterEditor)
        return;

    // Read before the editor is hidden, so a Return reported for an editor that is already hidden
    // starts no second search.
    const auto wasShowing = editor.isVisible();

    if (isSearch)
        setSearchLabelText (editor.getText());
    else
        setFilterLabelText (editor.getText());

    dialog.widgets->setVisible (isSearch ? "labelSearchText" : "labelFilterText", true);
    dialog.widgets->setVisible (isSearch ? "labelClearSearchText" : "labelClearFilterText", true);
    editor.setVisible (false);

    if (isSearch && returnPressed && wasShowing)
        dialog.searchRunner->searchBothTabs();
}

void ExchangeSearchBar::setSearchLabelText (const juce::String& text)
{
    if (auto* label = dialog.widgets->get<juce::Label> ("labelSearchText"))
    {
        // An empty search text shows the default prompt in its own colour, whereas an empty filter
        // leaves its label blank.
        label->setText (text.isNotEmpty() ? text : searchDefaultText, juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, text.isNotEmpty() ? searchFontColour : searchDefaultColour);
    }
}

void ExchangeSearchBar::setFilterLabelText (const juce::String& text)
{
    if (auto* label = dialog.widgets->get<juce::Label> ("labelFilterText"))
    {
        label->setText (text, juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, text.isNotEmpty() ? searchFontColour : searchDefaultColour);
    }
}

void ExchangeSearchBar::selectTab (bool cabs)
{
    auto* activeTab = dialog.findWidget (cabs ? "tabCab" : "tabPreset");
    // The front image of a tab is visible only while that tab is current, so it tells whether a
    // switch is needed. Choosing the current tab again only refreshes the position text and the
    // shown result.
    const auto switching = activeTab == nullptr || ! activeTab->isVisible();

    if (switching)
    {
        // Has to come before restoreTabControls, which asks the dialog for the current tab and
        // loads that tab's query.
        dialog.search.currentTab = cabs ? ZibChangeSearchState::cabsTab : ZibChangeSearchState::presetsTab;
        restoreTabControls();
        dialog.widgets->setVisible ("tabPreset", ! cabs);
        dialog.widgets->setVisible ("tabPresetBack", cabs);
        dialog.widgets->setVisible ("tabCabBack", ! cabs);
        dialog.widgets->setVisible ("tabCab", cabs);

        if (dialog.widgets->details != nullptr)
            dialog.widgets->details->setAuditionToVisible (cabs);

        // The current table changes only when both tables exist, so it is never set to null here.
        if (dialog.widgets->presetsTable != nullptr && dialog.widgets->cabsTable != nullptr)
        {
            dialog.currentTable = cabs ? dialog.widgets->cabsTable : dialog.widgets->presetsTable;
            dialog.widgets->presetsTable->setVisible (! cabs);
            dialog.widgets->cabsTable->setVisible (cabs);
            dialog.currentTable->toFront (false);
        }

        // The product filter is shown for presets only.
        dialog.widgets->setVisible ("searchProductsBackground", ! cabs);
        dialog.widgets->setVisible ("labelSearchProducts", ! cabs);
    }

    dialog.searchRunner->updatePositionText();
    dialog.searchRunner->showSelectedResult();
}

void ExchangeSearchBar::restoreTabControls()
{
    const auto cabs = dialog.isCabsTabCurrent();
    const auto& query = dialog.queryOf (cabs);
    setFilterLabelText (query.filterText);

    if (dialog.widgets->filterEditor != nullptr)
        dialog.widgets->filterEditor->setText (query.filterText, false);

    dialog.searchRunner->setResultsPerPageText (query.itemsPerPage);

    if (auto* pagination = dialog.widgets->pagination)
    {
        pagination->setItemCount (dialog.totalOf (cabs), dialog.pageSizeOf (cabs));
        pagination->setCurrentPage (query.page);
        // Called by hand to lay out the page buttons again, since JUCE calls it by itself only
        // when the size changes.
        pagination->resized();
    }
}

// Works for either tab, current or not, so a search over both can update both counts. A total of
// 42 shows as "(42)".
void ExchangeSearchBar::updateTabCount (bool cabs)
{
    if (auto* label = dialog.widgets->get<juce::Label> (cabs ? "labelTabNumCabs" : "labelTabNumPresets"))
        label->setText ("(" + juce::String (dialog.totalOf (cabs)) + ")", juce::dontSendNotification);
}

void ExchangeSearchBar::showFieldMenu()
{
    if (const auto chosen = chooseFrom (fieldNames, dialog.widgets->get<juce::Label> ("labelSearchFields")); chosen > 0)
        dialog.search.fieldFilter = chosen;
}

void ExchangeSearchBar::showSetupMenu()
{
    // A dismissed menu gives 0 and leaves the earlier filter in place.
    if (const auto chosen = chooseFrom (setupNames, dialog.widgets->get<juce::Label> ("labelSearchSetups")); chosen > 0)
        dialog.search.setupFilter = chosen;
}

void ExchangeSearchBar::showProductMenu()
{
    auto* label = dialog.widgets->get<juce::Label> ("labelSearchProducts");

    if (label == nullptr)
        return;

    juce::PopupMenu menu;

    // The model number itself is the menu id, so it must not be 0. Models without a known name are
    // left out, and if none is left no menu opens.
    for (const auto model : dialog.search.productList)
        if (juce::String name; findDeviceModelName (model, name))
            menu.addItem (model, name);

    if (menu.getNumItems() == 0)
        return;

    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (label));
    juce::String name;

    // The menu returns only the id, so the name is looked up again for the label.
    if (chosen > 0 && findDeviceModelName (chosen, name))
    {
        dialog.search.product = chosen;
        label->setText (name, juce::dontSendNotification);
    }
}

void ExchangeSearchBar::showSetupHelp()
{
    juce::StringArray paragraphs;

    for (const auto* paragraph : setupHelp)
        paragraphs.add (paragraph);

    // The paragraphs are joined with a blank line between them.
    PromptService::showMessage (PromptService::Icon::info, "Determining Your Setup", paragraphs.joinIntoString ("\n\n"));
}
