#pragma once

#include "footcontroller/FootControllerHost.h"

#include <array>
#include <vector>

/** A window that holds a foot-controller editor: a panel may cover it, and the dialogs it opens
    are recorded. */
struct TestFootControllerHost final : public FootControllerHost
{
    juce::Component* getVisiblePanel() const override { return covering; }

    void openLayoutLinks (int model, int layout, int switchIndex) override
    {
        openedLinks.push_back ({ model, layout, switchIndex });
    }

    void showDialog (Dialog dialog, int model) override { openedDialogs.push_back ({ dialog, model }); }

    juce::Component* covering = nullptr;
    std::vector<std::array<int, 3>> openedLinks;
    std::vector<std::pair<Dialog, int>> openedDialogs;
};
