#pragma once

#include "platform/MillisecondClock.h"
#include "widgets/PopupMenuRunner.h"

/**
    Opens the real popup menu without waiting, draws its window into an image once it is on the
    screen, and dismisses it: the menu as the user would see it. It needs a display (run the
    gallery under xvfb-run on a machine without one); without one the image stays invalid.
*/
class MenuSnapshotRunner final : public PopupMenuRunner
{
public:
    int run (juce::PopupMenu menu, const juce::PopupMenu::Options& options) override
    {
        auto& desktop = juce::Desktop::getInstance();

        if (desktop.getDisplays().getPrimaryDisplay() == nullptr)
            return 0;

        juce::Array<juce::Component*> before;

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            before.add (desktop.getComponent (i));

        menu.showMenuAsync (options);
        juce::Component* window = nullptr;
        const auto opened = MillisecondClock::getMilliseconds();

        while (window == nullptr && MillisecondClock::elapsedSince (opened) < 5000)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* candidate = desktop.getComponent (i); ! before.contains (candidate) && candidate->isShowing())
                    window = candidate;
        }

        if (window != nullptr)
            snapshot = window->createComponentSnapshot (window->getLocalBounds());

        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return 0;
    }

    juce::Image snapshot;
};
