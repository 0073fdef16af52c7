#include "tools/QuickBuildPanel.h"

#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "protocol/BlockTypes.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QELLabelComponent.h"

namespace
{
constexpr juce::uint32 panelColour = 0xff2a2a2a;

/** The palette offers the block ids from the first input to the last pool id. */
constexpr int firstOfferedBlockId = 37;

/** The palette shows blocks as the instance numbers of their types. */
constexpr int instanceNumberDisplayMode = 1;

/** Which instance of its block type the id is: the id's distance from the type's first id. */
int getInstanceIndex (juce::uint16 blockId)
{
    const auto type = getEffectType (blockId);
    const auto firstId = getFirstEffectIdOfType (type);
    return type >= BlockType::first && type <= BlockType::last && firstId >= 0 ? blockId - firstId : 0;
}

/** The grid records of the program's device manager; null without one. */
PresetGridRecords* getProgramRecords()
{
    auto* devices = KR5DeviceManager::getInstanceWithoutCreating();
    return devices != nullptr ? &devices->getRecords() : nullptr;
}
} // namespace

QuickBuildPanel::QuickBuildPanel() : QuickBuildPanel (getProgramRecords(), KR5SkinManager::getInstanceWithoutCreating()) {}

QuickBuildPanel::QuickBuildPanel (PresetGridRecords* recordsToUse, SkinManager* skinToUse)
    : records (recordsToUse),
      skin (skinToUse)
{
    readSkin();
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    createButtons();
}

QuickBuildPanel::~QuickBuildPanel() = default;

void QuickBuildPanel::readSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("QuickBuildPanel") : nullptr;

    if (section == nullptr)
        return;

    geometry.read (section);
    readBlockStyle (*skin, SkinManager::findWidget (*section, "blockProperty"), buttonStyle);
    titleLabel = createLabel (SkinManager::findWidget (*section, "labelTitle"));
    descriptionLabel = createLabel (SkinManager::findWidget (*section, "labelDescription"));
}

std::unique_ptr<QELLabelComponent> QuickBuildPanel::createLabel (const juce::XmlElement* widget)
{
    if (widget == nullptr)
        return nullptr;

    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, widget, style);
    auto label = QELLabelComponent::createFromProps (style);

    if (label != nullptr)
    {
        label->fitWidthToText();
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    return label;
}

void QuickBuildPanel::createButtons()
{
    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            juce::Rectangle<int> bounds;
            getCellBounds (row, column, bounds);

            auto button = std::make_unique<Z3BlockComponent> (row, column, bounds);
            button->setStyles (buttonStyle, buttonStyle);
            button->setDisplayMode (instanceNumberDisplayMode);
            button->setDragDescription (dragDescription);
            // A palette block is only dragged onto the grid: the grid cell's Cut, Copy, Paste and
            // Delete do not apply to it.
            button->disablePopupMenu();
            addAndMakeVisible (*button);
            buttons[(size_t) (row * numColumns + column)] = std::move (button);
        }
    }
}

bool QuickBuildPanel::getCellBounds (int row, int column, juce::Rectangle<int>& bounds) const
{
    if (row < 0 || row >= numRows || column < 0 || column >= numColumns)
        return false;

    bounds = geometry.getCellBounds (row, column);
    return true;
}

Z3BlockComponent* QuickBuildPanel::getBlockButton (int index) const
{
    return index >= 0 && index < numButtons ? buttons[(size_t) index].get() : nullptr;
}

//==============================================================================
void QuickBuildPanel::rebuildBlockList()
{
    blockList.clear();

    if (records == nullptr)
        return;

    for (int id = firstOfferedBlockId; id <= Ded3DeviceManager::highestBlockId; ++id)
    {
        if (! records->isBlockAvailable (id))
            continue;

        SortedBlockEntry entry;
        entry.id = (juce::uint16) id;
        getEffectName (entry.id, entry.name);
        blockList.addSorted (entry);
    }
}

void QuickBuildPanel::populateBlocks()
{
    rebuildBlockList();

    for (int index = 0; index < numButtons; ++index)
    {
        auto& button = *buttons[(size_t) index];

        // A button past the end of the list is emptied, so that no block of an earlier device
        // stays on offer (and inserts a block the device does not have).
        if (index < blockList.size())
            fillButton (button, blockList[index].id);
        else
            button.clearBlock();

        updateAvailability (button);

        // The palette shows every block as the instance number of its type; a button whose
        // display changed renews its global-block badge and repaints.
        button.setDisplayMode (instanceNumberDisplayMode);
    }

    setVisible (true);
    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();
}

void QuickBuildPanel::hidePanel()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void QuickBuildPanel::fillButton (Z3BlockComponent& button, juce::uint16 blockId)
{
    GridBlockRecord record;
    record.setBlockId (blockId);
    record.setInstanceIndex (getInstanceIndex (blockId));
    record.setGlobalNumber (-1);
    button.setBlockRecord (record);
}

void QuickBuildPanel::refreshAvailability()
{
    for (auto& button : buttons)
        if (button != nullptr)
            updateAvailability (*button);
}

void QuickBuildPanel::updateAvailability (Z3BlockComponent& button)
{
    const auto blockId = button.getBlockId();
    const auto available = blockId != 0 && records != nullptr && records->findBlockCell (blockId) == -1;

    if (available != button.isAvailable() || button.isRefreshForced())
    {
        button.setAvailable (available);
        button.setRefreshForced (false);
        button.updateAccessibleTitle();
        button.repaint();
    }

    button.setEnabled (available);
}

//==============================================================================
void QuickBuildPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (panelColour));
    paintField (g, geometry.field);
}
