/*
 * Shows the tuner after closing the tool panels if one is visible.
 */
#include "Ded3CommandTarget.h"

#include "CommandContent.h"

void Ded3CommandTarget::showTuner()
{
    if (content == nullptr)
        return;

    if (content->isToolPanelVisible())
        content->closePanels (true, true);

    content->showTuner();
}
