#include "app/MainContentComponent.h"

#include "app/MainContentPanels.h"

#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "tools/ModifierDialog.h"
#include "tools/SceneManagerPanel.h"

namespace
{
/** The fixed blocks the block editor stops showing when the scene manager opens: Setup,
    Controllers and Performance. */
bool isFixedBlock (int blockId)
{
    return blockId == 1 || blockId == 2 || blockId == 201;
}
} // namespace

SceneManagerPanel* MainContentComponent::getSceneManagerPanel() const noexcept
{
    return panels != nullptr ? panels->getSceneManagerPanel() : nullptr;
}

bool MainContentComponent::toggleSceneManager()
{
    auto* sceneManagerPanel = getSceneManagerPanel();

    if (sceneManagerPanel == nullptr || gridPanel == nullptr)
        return false;

    if (sceneManagerPanel->isVisible())
    {
        sceneManagerPanel->hidePanel();

        // Selecting the cell again brings its block editor back.
        int row = -1, column = -1;
        const auto selected = gridPanel->getSelectedCell (row, column);
        gridPanel->clearSelection();

        if (selected && gridPanel->getBlock (row, column) != nullptr)
            gridPanel->selectCell (row, column);

        return true;
    }

    closePanels (true, true);
    panels->hidePopups (false);
    gridPanel->clearSelection();

    if (editorPanel != nullptr && isFixedBlock (editorPanel->getCurrentBlock()))
        editorPanel->showBlock (0, false);

    return sceneManagerPanel->showPanel();
}

int MainContentComponent::getSelectedGridBlockId() const
{
    return gridPanel != nullptr ? gridPanel->getSelectedBlockId() : 0;
}

void MainContentComponent::openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title)
{
    if (auto* dialog = panels != nullptr ? panels->getModifierDialog() : nullptr)
        dialog->openForParameter (model, blockId, parameterId, title);
}
