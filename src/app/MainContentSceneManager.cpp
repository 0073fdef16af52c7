/*
 * Gives the scene manager its panel, the grid's selection and the modifier dialog, with a null or
 * zero answer while the content has no panels or grid.
 */
#include "app/MainContentComponent.h"

#include "app/MainContentPanels.h"

#include "editor/GridUnitContent.h"
#include "tools/ModifierDialog.h"

SceneManagerPanel* MainContentComponent::getSceneManagerPanel() const
{
    return panels != nullptr ? panels->getSceneManagerPanel() : nullptr;
}

int MainContentComponent::getSelectedGridBlockId() const
{
    // Without a grid the answer is 0, the id that clickGridCell rejects as an empty cell.
    return gridPanel != nullptr ? gridPanel->getSelectedBlockId() : 0;
}

void MainContentComponent::openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title)
{
    if (auto* dialog = panels != nullptr ? panels->getModifierDialog() : nullptr)
        dialog->openForParameter (model, blockId, parameterId, title);
}
