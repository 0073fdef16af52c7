/*
 * Matches the cells of the current tab against a text and shows the result in their colours, the
 * status label and the two arrows. applySearch rebuilds searchMatches from scratch, and
 * gotoSearchMatch steps through that list, so the list must come from the tab in view. The label
 * and arrows follow the text in the search field rather than the text being matched, which is why
 * setSearchText fills the field first.
 */
#include "ManageSearch.h"

#include "ManageDialogWidgets.h"
#include "ManageSlotLists.h"
#include "ZibManageDialog.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"

ManageSearch::ManageSearch (ZibManageDialog& windowToSearch) : window (windowToSearch) {}

juce::String ManageSearch::currentSearchText() const
{
    if (window.widgets->editSearch == nullptr)
        return {};

    const auto editing = window.widgets->editSearch->getEditingText();
    // Text being typed wins; an emptied editor falls back to the text entered before.
    return editing.isNotEmpty() ? editing : window.widgets->editSearch->getEnteredText();
}

void ManageSearch::applySearch (const juce::String& text)
{
    // Emptied before the checks, so that an early return leaves no matches of an earlier search.
    searchMatches.clearQuick();
    auto* slotList = window.widgets->slotList.get();
    auto* pane = window.currentPane;

    if (slotList == nullptr || pane == nullptr)
        return;

    const auto* settings = window.getServices().settings;
    const auto searchNumbers = settings == nullptr || settings->get (Setting::searchNumberAndName);
    // The list and the pane may differ in length.
    const auto count = juce::jmin (slotList->getNumCells(), (int) pane->entries.size());
    auto& model = slotList->getModel();
    auto firstMatch = -1;

    for (int i = 0; i < count; ++i)
    {
        auto* item = model.getSlotItem (i);

        if (item == nullptr)
            continue;

        const auto matches = ManageSlotLists::matchesSearch (item->numberText, item->nameText, text, searchNumbers);
        // A cell that does not match gets its ordinary colour back here, which removes the mark of
        // an earlier search.
        const auto colour = matches ? window.widgets->searchMatchColour
                            : item->nameText.trim() == "<EMPTY>" ? juce::Colour (ManageSlotLists::emptyNameColour)
                                                                 : window.widgets->nameColour;
        auto colours = model.getSlotColours (i);
        // The selected and hover states take the same colour, so a match stays visible in them.
        colours.name = colours.nameSelected = colours.nameHover = colour;
        item->bold = matches;
        model.setSlotColours (i, colours);

        if (matches)
        {
            searchMatches.add (i);

            if (firstMatch < 0)
                firstMatch = i;
        }
    }

    const auto shownText = currentSearchText();

    if (window.widgets->labelSearchStatus != nullptr)
        window.widgets->labelSearchStatus->setText (shownText.isNotEmpty() ? ManageSlotLists::describeMatchCount (searchMatches.size())
                                                                  : juce::String(),
                                           juce::dontSendNotification);

    for (auto* arrow : { window.widgets->btnSearchNext.get(), window.widgets->btnSearchPrevious.get() })
        if (arrow != nullptr)
            arrow->setVisible (shownText.isNotEmpty());

    if (firstMatch >= 0)
        slotList->scrollToSlot (firstMatch);
}

void ManageSearch::setSearchText (const juce::String& text)
{
    if (auto* field = window.widgets->editSearch.get())
    {
        field->setEnteredText (text);
        field->setValueText (text);
    }

    applySearch (text);
}

void ManageSearch::clearSearch()
{
    setSearchText ({});
}

void ManageSearch::gotoSearchMatch (bool forward)
{
    auto* slotList = window.widgets->slotList.get();

    if (slotList == nullptr)
        return;

    const auto target = ManageSlotLists::findSearchTarget (searchMatches, slotList->getSelection().getFirstSelectedIndex(), forward);

    // A target outside the list, such as a negative one, changes neither the selection nor the
    // scroll position.
    if (juce::isPositiveAndBelow (target, slotList->getNumCells()))
    {
        slotList->getSelection().setCellSelected (target, true, true, false);
        slotList->scrollToSlot (target);
        window.slotView->updateSelectionStatus();
    }
}
