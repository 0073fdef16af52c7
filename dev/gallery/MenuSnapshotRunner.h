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
        snapshot = snapshotOpenedMenu ([&] { menu.showMenuAsync (options); });
        return 0;
    }

    /** Runs open (which opens a popup menu without waiting), draws the menu's window once it is on
        the screen and dismisses it; an invalid image without a display or when no window opened. */
    static juce::Image snapshotOpenedMenu (const std::function<void()>& open)
    {
        auto& desktop = juce::Desktop::getInstance();

        if (desktop.getDisplays().getPrimaryDisplay() == nullptr)
            return {};

        juce::Array<juce::Component*> before;

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            before.add (desktop.getComponent (i));

        open();
        juce::Component* window = nullptr;
        const auto opened = MillisecondClock::getMilliseconds();

        while (window == nullptr && MillisecondClock::elapsedSince (opened) < 5000)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

            for (int i = 0; i < desktop.getNumComponents(); ++i)
                if (auto* candidate = desktop.getComponent (i); ! before.contains (candidate) && candidate->isShowing())
                    window = candidate;
        }

        juce::Image image;

        if (window != nullptr)
            image = window->createComponentSnapshot (window->getLocalBounds());

        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return image;
    }

    juce::Image snapshot;
};
