/*
 * Turns one half's last reported values into the contents of its drop-downs. refreshFunction
 * drives the work: it calls rebuildFunctionLists when the function or bank size changed, which
 * follows category to table to function descriptor and fills each list through fillChoiceList or
 * fillPresetList. Both end in selectValue, so the selection mode applies to them alike.
 * refreshCategory4Lists then narrows the channel lists once value 1 names a block, and needs
 * setDeviceVersion to have run before. The drop-downs and values are borrowed and must outlive the
 * object.
 */
#include "footcontroller/SwitchFunctionLists.h"

#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "device/KwSwitchFunctionTables.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "footcontroller/KwBlockList.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/TextHelpers.h"

namespace
{
constexpr int presetCategory = 2, effectCategory = 4, lastCategory = 13;
constexpr auto choiceTooltip = "Click to show menu.";
constexpr auto freeTextTooltip = "Double-click to enter value.";
constexpr auto noValueCaption = "?";

/** Whether a value slot of a preset function lists the device's presets. */
bool isPresetSlot (int function, int slot) noexcept
{
    // Slots count from 0 here, so for function 4 the presets are in values 3 and 4.
    return (function == 0 && slot == 0) || (function == 2 && slot < 2) || (function == 4 && (slot == 2 || slot == 3));
}

/** Whether a value slot of a preset function counts the presets of a bank (ids 1 to the bank
    size). */
bool isBankSlot (int function, int slot) noexcept
{
    return (function == 1 && slot == 0) || (function == 3 && slot < 2);
}

/** The texts of a numbered list: each number from first, padded to the digits of the count,
    followed by two spaces. */
juce::StringArray numberTexts (int first, int count)
{
    juce::StringArray texts;
    makeNumberedNames (first, count, {}, "  ", texts);
    return texts;
}
} // namespace

SwitchFunctionLists::SwitchFunctionLists (const DropDowns& dropDownsToFill, SwitchFunctionValues& valuesToShow,
                                          const Sources& sourcesToUse, Selection selectionToUse)
    : dropDowns (dropDownsToFill),
      values (valuesToShow),
      sources (sourcesToUse),
      selection (selectionToUse)
{
}

void SwitchFunctionLists::setDeviceVersion (int model, int major, int minor) noexcept
{
    modelId = model;
    // Bit 0x40 is cleared so that it doesn't take part in the block lookup: a major of 0x47 is
    // kept as 7.
    firmwareMajor = major & ~0x40;
    firmwareMinor = minor;
}

//==============================================================================
void SwitchFunctionLists::loadCategoryList (Z3DropDownCtrl& dropDown, int objectId, int parameterId)
{
    Ded3ControlManager::OptionList list;

    // The lookup comes before the drop-down is touched, so a failed one leaves the old list and an
    // open picker alone.
    if (sources.controls == nullptr
        || ! sources.controls->getOptionList ((juce::uint16) objectId, (juce::uint16) parameterId, list))
        return;

    dropDown.closePicker();
    dropDown.setFreeValueMode (0);
    dropDown.setPickerThreshold (Z3DropDownCtrl::defaultPickerThreshold);
    dropDown.attachPickerWithLists (nullptr, list.texts, list.names, list.ids, list.flags, -1);
}

void SwitchFunctionLists::fillChoiceList (Z3DropDownCtrl& dropDown, const juce::StringArray& names, int count,
                                          int firstId, int value)
{
    dropDown.clearItems();

    // Without a list the value itself is shown and typed. A bank size or channel count of 0 also
    // ends here, even when names exist.
    if (names.isEmpty() || count <= 0)
    {
        dropDown.attachPicker (nullptr, {}, -1);
        dropDown.setFreeValueMode (1);
        dropDown.selectItemById (value, false);
        dropDown.setTooltip (freeTextTooltip);
        return;
    }

    // Never past the names: a count from the bank size or a channel count may exceed them.
    count = juce::jmin (count, names.size());
    juce::StringArray keptNames;
    juce::Array<int> ids;

    for (int i = 0; i < count; ++i)
    {
        // Empty names are dropped but ids keep their original offset. With firstId 1, the names
        // "A", "", "C" give items numbered 1 and 2 with ids 1 and 3, so position and id part ways
        // after a gap.
        if (names[i].isNotEmpty())
        {
            keptNames.add (names[i]);
            ids.add (firstId + i);
        }
    }

    dropDown.setFreeValueMode (0);
    dropDown.setPickerThreshold (Z3DropDownCtrl::defaultPickerThreshold);
    dropDown.attachPickerWithLists (nullptr, numberTexts (1, keptNames.size()), keptNames, ids, {}, -1);
    // Selected only after the items are attached, since the lookup by id or position runs against
    // the new list.
    selectValue (dropDown, value);
    dropDown.setTooltip (choiceTooltip);
}

void SwitchFunctionLists::fillPresetList (Z3DropDownCtrl& dropDown, int value)
{
    juce::StringArray names;

    if (sources.devices != nullptr)
        sources.devices->getNames().getPresetNames (names, false);

    juce::Array<int> ids;

    // The id is the preset's index from 0, whatever number is displayed: with a base of 1 the
    // first preset reads 1 but keeps id 0.
    for (int i = 0; i < names.size(); ++i)
        ids.add (i);

    const auto base = sources.settings != nullptr ? (int) sources.settings->getPresetNumberOffset() : 0;

    dropDown.clearItems();
    dropDown.setFreeValueMode (0);
    dropDown.attachPickerWithLists (sources.picker, numberTexts (base, names.size()), names, ids, {}, -1);
    dropDown.setPickerThreshold (0); // a click opens the picker, never the popup list
    selectValue (dropDown, value);
}

void SwitchFunctionLists::selectValue (Z3DropDownCtrl& dropDown, int value)
{
    if (selection == Selection::byId)
    {
        dropDown.selectItemById (value, false);
        return;
    }

    // The value as a position among the items: outside the list the first item, -1 none.
    const auto inList = juce::isPositiveAndBelow (value, dropDown.getItemCount());
    // In a list of five, value 3 selects index 3, value 7 falls back to index 0, and -1 clears the
    // selection.
    dropDown.setSelectedIndex (value == -1 ? -1 : (inList ? value : 0), false);
}

//==============================================================================
void SwitchFunctionLists::rebuildFunctionLists()
{
    const auto category = values.category.value;

    if (sources.devices == nullptr || ! juce::isPositiveAndNotGreaterThan (category, lastCategory))
        return;

    const auto* table = sources.devices->getCapabilities().getSwitchFunctionTable (category);

    if (table == nullptr)
        return;

    const auto function = values.function.value;

    // Filled before the function is checked, so an out-of-range function still gets a list of
    // functions to choose from while the display and value lists keep their contents.
    if (dropDowns.function != nullptr)
        fillChoiceList (*dropDowns.function, table->functionNames, table->functionCount, 0, function);

    // The declared count and the descriptors held are separate figures, so the index must pass
    // both before it is used.
    if (! juce::isPositiveAndBelow (function, table->functionCount) || function >= (int) table->functions.size())
        return;

    const auto& descriptor = table->functions[(size_t) function];

    if (dropDowns.display != nullptr)
        fillChoiceList (*dropDowns.display, descriptor.displayNames, descriptor.displayCount, 0, values.display.value);

    // The smallest of three limits, so neither the descriptor's parameters nor the half's six
    // drop-downs are overrun.
    const auto slotCount = juce::jmin (descriptor.paramCount, (int) descriptor.params.size(), SwitchFunctionValues::numValues);

    for (int slot = 0; slot < slotCount; ++slot)
    {
        auto* dropDown = dropDowns.values[(size_t) slot];

        if (dropDown == nullptr)
            continue;

        const auto& param = descriptor.params[(size_t) slot];
        const auto value = values.values[(size_t) slot].value;

        if (category == presetCategory && isPresetSlot (function, slot))
        {
            fillPresetList (*dropDown, value);
            continue;
        }

        // The last id replaces the table's maximum for bank slots. With a minimum of 1 and a bank
        // size of 128 the count is 128 - 1 + 1 = 128, which fillChoiceList then cuts to the names
        // there are.
        const auto last = category == presetCategory && isBankSlot (function, slot) && sources.bankSize != nullptr
                              ? sources.bankSize->value
                              : param.max;
        fillChoiceList (*dropDown, param.valueNames, last - param.min + 1, param.min, value);
    }
}

void SwitchFunctionLists::refreshFunction()
{
    if (dropDowns.function != nullptr)
        dropDowns.function->selectItemById (values.function.value, false);

    // An absent bank size reads as -1, the starting value of lastBankSize, so its absence alone
    // doesn't trigger a rebuild.
    const auto bankSize = sources.bankSize != nullptr ? sources.bankSize->value : -1;

    if (values.function.hasChanged() || bankSize != lastBankSize)
    {
        // Remembered before the rebuild, so an unchanged bank size won't cause another on the next
        // call, even if this rebuild returns early.
        lastBankSize = bankSize;
        rebuildFunctionLists();
    }

    if (sources.devices == nullptr)
        return;

    // Goes through all six slots, not just those the descriptor fills, so that drop-downs left
    // over from the previous function can be hidden. A slot whose caption lookup fails keeps its
    // visibility.
    for (int slot = 0; slot < SwitchFunctionValues::numValues; ++slot)
    {
        auto* dropDown = dropDowns.values[(size_t) slot];
        juce::String caption;

        if (dropDown == nullptr
            || ! sources.devices->getCapabilities().getSwitchParamText (values.category.value, values.function.value,
                                                                        slot, caption))
            continue;

        // The device's tables label all six values of a function without values "?".
        dropDown->setVisible (caption.isNotEmpty() && caption != noValueCaption);

        // Label and repaint are touched only when the caption differs, which spares redrawing on
        // repeated reports.
        if (auto* label = dropDown->getCaptionLabel(); label != nullptr && label->getText() != caption)
        {
            label->setText (caption, juce::dontSendNotification);
            dropDown->repaint();
        }
    }
}

void SwitchFunctionLists::refreshCategory4Lists (int valueIndex)
{
    const auto function = values.function.value;

    // Only value 1 of functions 1 to 3 names the block that the lists depend on; other arrivals
    // change nothing here.
    if (values.category.value != effectCategory || valueIndex != 0 || function < 1 || function > 3
        || sources.devices == nullptr)
        return;

    const auto blockId = KwBlockList::getBlockId (modelId, firmwareMajor, firmwareMinor, false, values.values[0].value);

    // No block stands behind the value, so the lists stay as they were rather than being filled
    // from a meaningless channel count.
    if (blockId == 0)
        return;

    const auto channels = getChannelCount (getEffectType ((juce::uint16) blockId));
    const auto* table = sources.devices->getCapabilities().getSwitchFunctionTable (effectCategory);

    if (table == nullptr || function >= (int) table->functions.size())
        return;

    const auto& descriptor = table->functions[(size_t) function];

    // Which value slots list channels, by function, with the count of each.
    const auto fill = [&] (int slot, int count)
    {
        auto* dropDown = dropDowns.values[(size_t) slot];

        if (dropDown == nullptr || slot >= (int) descriptor.params.size())
            return;

        const auto& param = descriptor.params[(size_t) slot];
        // Replaces the full range that rebuildFunctionLists gave this slot, so a later rebuild
        // widens it again until value 1 is handled once more.
        fillChoiceList (*dropDown, param.valueNames, count, param.min, values.values[(size_t) slot].value);
    };

    if (function == 1 || function == 2)
        fill (1, channels);

    if (function == 2)
        fill (2, channels);

    if (function == 3)
    {
        fill (3, channels);
        // Value 5 offers one item fewer than value 4 but at least one: four channels give 3, while
        // two, one or none give 1.
        fill (4, channels < 2 ? 1 : channels - 1);
    }
}
