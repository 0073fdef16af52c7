#include "editor/GridUnitContent.h"

#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "platform/PromptService.h"
#include "skin/KR5SkinManager.h"

namespace
{
namespace Event = DeviceEvent;

/** Start events of the operations that change or read the preset: the grid is disabled while
    they run. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::refreshCabinetNamesStarted,
                                    Event::changePresetStarted, Event::revertPresetStarted, Event::clearPresetStarted,
                                    Event::setPresetNameStarted, Event::savePresetStarted, Event::fileSnapshotStarted,
                                    Event::exportToSysExStarted, Event::getPresetDataStarted,
                                    Event::exportToTemplatesStarted, Event::pastePresetStarted,
                                    Event::importPresetBundleStarted, Event::exportPresetBundleStarted,
                                    Event::changeSceneStarted, Event::swapScenesStarted, Event::deleteBlockStarted,
                                    Event::insertBlockStarted, Event::setChannelStarted, Event::moveBlockStarted,
                                    Event::resetBlockStarted, Event::blockConnectStarted, Event::blockPasteStarted };

/** The matching end events, which enable the grid again, and the failure event, which a failed
    operation posts in place of its end event. */
constexpr int enablingEvents[] = { Event::operationFailed, Event::queryDeviceVersionEnded, Event::initializationEnded,
                                   Event::libraryLoadEnded, Event::queryAllParamDefinitionsEnded, Event::refreshCabinetNamesEnded,
                                   Event::changePresetEnded, Event::revertPresetEnded, Event::clearPresetEnded,
                                   Event::setPresetNameEnded, Event::savePresetEnded, Event::fileSnapshotEnded,
                                   Event::exportToSysExEnded, Event::getPresetDataEnded, Event::exportToTemplatesEnded,
                                   Event::pastePresetEnded, Event::importPresetBundleEnded,
                                   Event::exportPresetBundleEnded, Event::changeSceneEnded, Event::swapScenesEnded,
                                   Event::deleteBlockEnded, Event::insertBlockEnded, Event::setChannelEnded,
                                   Event::resetBlockEnded, Event::blockPasteEnded };

/** The start of "Query All Param Definitions" and the ends of "Move Block"/"Swap Blocks" and
    "Block Connect" also drop the selection. */
constexpr int selectionDroppingEndEvents[] = { Event::moveBlockEnded, Event::blockConnectEnded };

/** The end of "Insert Block", with the insert reply's status that means the device's CPU is
    used up. */
constexpr int insufficientCpuStatus = 7;
} // namespace

GridUnitContent::GridUnitContent (EffectEditorContent* editorPanel)
    : devices (KR5DeviceManager::getInstanceWithoutCreating()),
      skin (KR5SkinManager::getInstanceWithoutCreating()),
      editor (editorPanel)
{
    readSkin();
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    createBlocks();
    refreshBlockStates();
}

GridUnitContent::~GridUnitContent() = default;

void GridUnitContent::readSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("GridUnitSkin") : nullptr;

    if (section == nullptr)
        return;

    geometry.read (section);

    if (auto* icons = section->getChildByName ("BlockIcons"))
    {
        for (auto* property : icons->getChildWithTagNameIterator ("BlockProperty"))
        {
            const auto name = property->getStringAttribute ("name");

            if (name == "empty-block")
                readBlockStyle (*skin, property, emptyBlockStyle);
            else if (name == "effect-block")
                readBlockStyle (*skin, property, effectBlockStyle);
        }
    }
}

void GridUnitContent::createBlocks()
{
    const auto width = geometry.firstCell.getWidth(), height = geometry.firstCell.getHeight();

    GlobalBlockLabelStyle badge;
    badge.bounds = { 3, 3, std::max (0, width - 6), std::max (0, (height - 6) / 2) };
    badge.font = effectBlockStyle.font.withHeight ((float) ((height - 6) / 2 - 3));
    badge.textColour = juce::Colour (0xff000000);
    badge.fillColour = juce::Colour (0xff00ffff);
    badge.ringColour = juce::Colour (0xff000000);

    for (int row = 0; row < numRows; ++row)
    {
        for (int column = 0; column < numColumns; ++column)
        {
            auto block = std::make_unique<Z3BlockComponent> (row, column, geometry.getCellBounds (row, column));
            block->setStyles (emptyBlockStyle, effectBlockStyle);
            block->setClickingTogglesState (true);
            block->setRadioGroupId (blockRadioGroup);
            block->setTriggeredOnMouseDown (true);
            block->addListener (this);
            block->setDragDescription ("Grid Block");
            block->createGlobalBlockLabel (badge);
            addAndMakeVisible (*block);
            blocks[(size_t) widgetIndex (row, column)] = std::move (block);
        }
    }
}

//==============================================================================
void GridUnitContent::setStatusCopy (const PresetStatus& status)
{
    statusCopy = status;
    statusCopyValid = true;
}

void GridUnitContent::forgetStatusCopy()
{
    statusCopy = {};
    statusCopyValid = false;
}

void GridUnitContent::setConnected (bool linkUp)
{
    if (linkUp == connected)
        return;

    connected = linkUp;

    if (linkUp)
        return;

    forgetStatusCopy();
    deselectBlocks();
    clearHighlights();
    refreshBlockStates();
    blockInfoShown = false;
    setBlockDisplayMode (0);
    setGridEnabled (false);
}

void GridUnitContent::refreshFromDevice()
{
    const auto altHeld = juce::ModifierKeys::getCurrentModifiers().isAltDown();
    refreshBlockStates();

    PresetStatus latest;

    if (devices != nullptr && devices->getPresetStatus (latest) && statusChanged (latest) && ! isBlockDragInProgress())
    {
        setStatusCopy (latest);
        rebuildGrid();
        showSelectedBlockInEditor();
    }

    applyBlockInfoMode (altHeld);
}

bool GridUnitContent::statusChanged (const PresetStatus& latest) const
{
    return ! statusCopyValid || latest.getScene() != statusCopy.getScene()
           || latest.getPresetNumber() != statusCopy.getPresetNumber() || latest.routingDiffers (statusCopy);
}

void GridUnitContent::refreshBlockStates()
{
    if (isBlockDragInProgress())
        return;

    const auto deviceConnected = devices != nullptr && devices->isModelSyncEnabled();

    for (int cell = 0; cell < numCells; ++cell)
    {
        GridBlockRecord record;

        if (deviceConnected)
            devices->getGridCell (cell, record);

        auto& block = *blocks[(size_t) widgetIndex (cell % numRows, cell / numRows)];
        block.setBlockRecord (record);
        block.setConnected (deviceConnected);
    }
}

void GridUnitContent::rebuildGrid()
{
    for (int cell = 0; cell < numCells; ++cell)
    {
        const auto blockId = statusCopyValid ? statusCopy.getRoutingEntry (cell).blockId : (juce::uint16) 0;
        auto& block = *blocks[(size_t) widgetIndex (cell % numRows, cell / numRows)];
        block.clearBlock();

        GridBlockRecord record;

        if (devices != nullptr && devices->getGridCell (cell, record) && record.getBlockId() == blockId)
        {
            block.setBlockRecord (record);
        }
        else
        {
            block.setBlockId (blockId);
            block.setEngaged (true, true);
        }
    }
}

bool GridUnitContent::isBlockDragInProgress() const
{
    auto* container = findParentComponentOfClass<juce::DragAndDropContainer>();
    return container != nullptr && container->isDragAndDropActive();
}

//==============================================================================
bool GridUnitContent::getSelectedCell (int& row, int& column) const
{
    for (auto& block : blocks)
    {
        if (block->getToggleState())
        {
            block->getCell (row, column);
            return true;
        }
    }

    return false;
}

juce::uint16 GridUnitContent::getSelectedBlockId() const
{
    int row = 0, column = 0;
    return getSelectedCell (row, column) ? getBlock (row, column)->getBlockId() : (juce::uint16) 0;
}

bool GridUnitContent::insertBlockAtSelection (juce::uint16 blockId)
{
    int row = 0, column = 0;

    if (devices == nullptr || ! getSelectedCell (row, column) || getBlock (row, column) == nullptr)
        return false;

    return devices->insertBlock (row + column * numRows, blockId);
}

void GridUnitContent::showSelectedBlockInEditor()
{
    int row = 0, column = 0;

    if (editor != nullptr && getSelectedCell (row, column))
        editor->showBlock (getBlock (row, column)->getBlockId(), true);
}

void GridUnitContent::deselectBlocks()
{
    for (auto& block : blocks)
        block->setToggleState (false, juce::dontSendNotification);

    if (editor != nullptr)
        editor->showBlock (0, false);
}

void GridUnitContent::clearHighlights()
{
    for (auto& block : blocks)
        block->setOverHighlight (false);
}

void GridUnitContent::clearSelection()
{
    deselectBlocks();
    clearHighlights();
}

Z3BlockComponent* GridUnitContent::getBlock (int row, int column) const
{
    if (row < 0 || row >= numRows || column < 0 || column >= numColumns)
        return nullptr;

    return blocks[(size_t) widgetIndex (row, column)].get();
}

Z3BlockComponent* GridUnitContent::findBlock (const juce::Component* component) const
{
    for (auto& block : blocks)
        if (block.get() == component)
            return block.get();

    return nullptr;
}

//==============================================================================
void GridUnitContent::setBlockDisplayMode (int mode)
{
    for (auto& block : blocks)
        block->setDisplayMode (mode);
}

void GridUnitContent::setBlockInfoShown (bool shouldShow)
{
    blockInfoShown = shouldShow;
    setBlockDisplayMode (shouldShow ? 2 : 0);
}

void GridUnitContent::applyBlockInfoMode (bool altHeld)
{
    setBlockDisplayMode (blockInfoShown != altHeld ? 2 : 0);
}

void GridUnitContent::setGridEnabled (bool shouldBeEnabled)
{
    for (auto& block : blocks)
        block->setEnabled (shouldBeEnabled);
}

//==============================================================================
void GridUnitContent::paint (juce::Graphics& g)
{
    paintField (g, geometry.field);
}

void GridUnitContent::mouseDown (const juce::MouseEvent& event)
{
    // Only clicks on the panel itself arrive here: a click on a block goes to the block.
    if (geometry.field.bounds.contains (event.position))
        clearSelection();
}

void GridUnitContent::buttonClicked (juce::Button* button)
{
    // Switching a block on first switches the others of its radio group off, which reports a
    // click of each of them too; only the block that is now on matters.
    auto* block = findBlock (button);

    if (block == nullptr || ! block->getToggleState())
        return;

    clearHighlights();
    showSelectedBlockInEditor();
}

void GridUnitContent::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    for (auto& block : blocks)
        applyScaleToChild (*block, false);
}

//==============================================================================
void GridUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices == nullptr || source != devices)
        return;

    handleDeviceEvent (devices->getEventCode());
}

void GridUnitContent::handleDeviceEvent (int code)
{
    if (code == Event::queryAllParamDefinitionsStarted)
    {
        clearSelection();
        setGridEnabled (false);
    }
    else if (Ded3DeviceManager::isEventOneOf (code, selectionDroppingEndEvents))
    {
        clearSelection();
        setGridEnabled (true);
    }
    else if (Ded3DeviceManager::isEventOneOf (code, disablingEvents))
    {
        setGridEnabled (false);
    }
    else if (Ded3DeviceManager::isEventOneOf (code, enablingEvents))
    {
        setGridEnabled (true);

        if (code == Event::insertBlockEnded && devices->getLastKind50Status() == insufficientCpuStatus)
            PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit",
                                             "Unable to add block: Insufficient CPU %.");
    }
}
