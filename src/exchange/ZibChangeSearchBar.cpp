#include "exchange/ZibChange.h"

#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "desktop/PromptService.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaginationComponent.h"

namespace
{
const char* const fieldNames[] = { "All Fields", "Preset/Cab Name", "Description", "Author", "Band/Song/Player", "Genre" };

const char* const setupNames[] = { "All Setups", "Direct/FRFR", "4-Cable Method", "Power Amp + Cab",
                                   "FX Loop Parallel", "FX Loop Series", "Guitar Amp Input", "Other" };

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

    for (size_t i = 0; i < count; ++i)
        menu.addItem ((int) i + 1, names[i]);

    juce::Component::SafePointer<juce::Label> safeLabel (label);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (label));

    if (chosen <= 0 || safeLabel == nullptr)
        return 0;

    label->setText (names[chosen - 1], juce::dontSendNotification);
    return chosen;
}
} // namespace

void ZibChange::editSearchText()
{
    if (widgets->searchEditor == nullptr)
        return;

    widgets->setVisible ("labelSearchText", false);
    widgets->setVisible ("labelClearSearchText", false);
    widgets->searchEditor->setVisible (true);
    widgets->searchEditor->grabKeyboardFocus();
}

void ZibChange::editFilterText()
{
    if (widgets->filterEditor == nullptr)
        return;

    widgets->setVisible ("labelFilterText", false);
    widgets->setVisible ("labelClearFilterText", false);
    widgets->filterEditor->setVisible (true);
    widgets->filterEditor->grabKeyboardFocus();
}

void ZibChange::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    endEdit (editor, true);
}

void ZibChange::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    endEdit (editor, false);
}

void ZibChange::textEditorFocusLost (juce::TextEditor& editor)
{
    if (&editor != widgets->filterEditor)
    {
        endEdit (editor, false);
        return;
    }

    endEdit (editor, false);

    // Hiding the filter editor takes its focus, so Return and Escape end up here too.
    if (editor.getText() != search.previousFilterText)
    {
        search.previousFilterText = editor.getText();
        searchFirstPage();
    }
}

void ZibChange::endEdit (juce::TextEditor& editor, bool returnPressed)
{
    const auto isSearch = &editor == widgets->searchEditor;

    if (! isSearch && &editor != widgets->filterEditor)
        return;

    const auto wasShowing = editor.isVisible();

    if (isSearch)
        setSearchLabelText (editor.getText());
    else
        setFilterLabelText (editor.getText());

    widgets->setVisible (isSearch ? "labelSearchText" : "labelFilterText", true);
    widgets->setVisible (isSearch ? "labelClearSearchText" : "labelClearFilterText", true);
    editor.setVisible (false);

    if (isSearch && returnPressed && wasShowing)
        searchBothTabs();
}

void ZibChange::setSearchLabelText (const juce::String& text)
{
    if (auto* label = widgets->get<juce::Label> ("labelSearchText"))
    {
        label->setText (text.isNotEmpty() ? text : searchDefaultText, juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, text.isNotEmpty() ? searchFontColour : searchDefaultColour);
    }
}

void ZibChange::setFilterLabelText (const juce::String& text)
{
    if (auto* label = widgets->get<juce::Label> ("labelFilterText"))
    {
        label->setText (text, juce::dontSendNotification);
        label->setColour (juce::Label::textColourId, text.isNotEmpty() ? searchFontColour : searchDefaultColour);
    }
}

void ZibChange::selectTab (bool cabs)
{
    auto* activeTab = findWidget (cabs ? "tabCab" : "tabPreset");
    const auto switching = activeTab == nullptr || ! activeTab->isVisible();

    if (switching)
    {
        search.currentTab = cabs ? ZibChangeSearchState::cabsTab : ZibChangeSearchState::presetsTab;
        restoreTabControls();
        widgets->setVisible ("tabPreset", ! cabs);
        widgets->setVisible ("tabPresetBack", cabs);
        widgets->setVisible ("tabCabBack", ! cabs);
        widgets->setVisible ("tabCab", cabs);

        if (widgets->details != nullptr)
            widgets->details->setAuditionToVisible (cabs);

        if (widgets->presetsTable != nullptr && widgets->cabsTable != nullptr)
        {
            currentTable = cabs ? widgets->cabsTable : widgets->presetsTable;
            widgets->presetsTable->setVisible (! cabs);
            widgets->cabsTable->setVisible (cabs);
            currentTable->toFront (false);
        }

        widgets->setVisible ("searchProductsBackground", ! cabs);
        widgets->setVisible ("labelSearchProducts", ! cabs);
    }

    updatePositionText();
    showSelectedResult();
}

void ZibChange::restoreTabControls()
{
    const auto cabs = isCabsTabCurrent();
    const auto& query = queryOf (cabs);
    setFilterLabelText (query.filterText);

    if (widgets->filterEditor != nullptr)
        widgets->filterEditor->setText (query.filterText, false);

    setResultsPerPageText (query.itemsPerPage);

    if (auto* pagination = widgets->pagination)
    {
        pagination->setItemCount (totalOf (cabs), pageSizeOf (cabs));
        pagination->setCurrentPage (query.page);
        pagination->resized();
    }
}

void ZibChange::updateTabCount (bool cabs)
{
    if (auto* label = widgets->get<juce::Label> (cabs ? "labelTabNumCabs" : "labelTabNumPresets"))
        label->setText ("(" + juce::String (totalOf (cabs)) + ")", juce::dontSendNotification);
}

void ZibChange::showFieldMenu()
{
    if (const auto chosen = chooseFrom (fieldNames, widgets->get<juce::Label> ("labelSearchFields")); chosen > 0)
        search.fieldFilter = chosen;
}

void ZibChange::showSetupMenu()
{
    if (const auto chosen = chooseFrom (setupNames, widgets->get<juce::Label> ("labelSearchSetups")); chosen > 0)
        search.setupFilter = chosen;
}

void ZibChange::showProductMenu()
{
    auto* label = widgets->get<juce::Label> ("labelSearchProducts");

    if (label == nullptr)
        return;

    juce::PopupMenu menu;

    for (const auto model : search.productList)
        if (juce::String name; findDeviceModelName (model, name))
            menu.addItem (model, name);

    if (menu.getNumItems() == 0)
        return;

    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (label));
    juce::String name;

    if (chosen > 0 && findDeviceModelName (chosen, name))
    {
        search.product = chosen;
        label->setText (name, juce::dontSendNotification);
    }
}

void ZibChange::showSetupHelp()
{
    juce::StringArray paragraphs;

    for (const auto* paragraph : setupHelp)
        paragraphs.add (paragraph);

    PromptService::showMessage (PromptService::Icon::info, "Determining Your Setup", paragraphs.joinIntoString ("\n\n"));
}
