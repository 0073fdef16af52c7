#include "ManageSearch.h"

#include "ManageDialogWidgets.h"
#include "ManageSlotLists.h"
#include "ZibManageDialog.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"
#include "widgets/ZibFxReadout.h"

ManageSearch::ManageSearch (ZibManageDialog& windowToSearch) : window (windowToSearch) {}

juce::String ManageSearch::currentSearchText() const
{
    if (window.widgets->editSearch == nullptr)
        return {};

    const auto editing = window.widgets->editSearch->getEditingText();
    return editing.isNotEmpty() ? editing : window.widgets->editSearch->getEnteredText();
}

void ManageSearch::applySearch (const juce::String& text)
{
    searchMatches.clearQuick();
    auto* slotList = window.widgets->slotList.get();
    auto* pane = window.currentPane;

    if (slotList == nullptr || pane == nullptr)
        return;

    const auto* settings = window.getServices().settings;
    const auto searchNumbers = settings == nullptr || settings->get (Setting::searchNumberAndName);
    const auto count = juce::jmin (slotList->getNumCells(), (int) pane->entries.size());
    ScrollableListCell* firstMatch = nullptr;

    for (int i = 0; i < count; ++i)
    {
        auto* cell = slotList->getCell (i);

        if (cell == nullptr)
            continue;

        juce::String number, name;
        cell->getTexts (number, name);
        const auto matches = ManageSlotLists::matchesSearch (number, name, text, searchNumbers);
        const auto colour = matches ? window.widgets->searchMatchColour
                            : name.trim() == "<EMPTY>" ? juce::Colour (ManageSlotLists::emptyNameColour)
                                                       : window.widgets->nameColour;
        cell->getPainter().setTextColour (colour);
        cell->getPainter().setNameSelectedColour (colour);
        cell->getPainter().setNameHoverColour (colour);
        cell->setBold (matches);

        if (matches)
        {
            searchMatches.add (window.slotView->slotIndexOf (*cell));

            if (firstMatch == nullptr)
                firstMatch = cell;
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

    if (firstMatch != nullptr)
        slotList->scrollToCell (firstMatch);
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

    const auto* selected = slotList->getSelection().getFirstSelectedCell();
    const auto target = ManageSlotLists::findSearchTarget (searchMatches, selected != nullptr ? window.slotView->slotIndexOf (*selected) : -1, forward);

    if (auto* cell = slotList->getCell (target))
    {
        slotList->getSelection().setCellSelected (target, true, true, false);
        slotList->scrollToCell (cell);
        window.slotView->updateSelectionStatus();
    }
}
