#pragma once

#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "platform/MillisecondClock.h"
#include "simulator/SimulatedKR5.h"

#include <functional>

/** The whole program against the simulated KR5, its window ticked on a clock the test moves. */
struct SimulatedWindowTest : public AppTest
{
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    MainAppWindow* window = nullptr;
    MainContentComponent* content = nullptr;
    SimulatedKR5* device = nullptr;
    Ded3DeviceManager* devices = nullptr;
    EffectEditorContent* editor = nullptr;

    /** Starts the program on the built-in archive and connects the simulated KR5. */
    void SetUp() override
    {
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        app->connectSimulatedDevice();
        window = app->getMainWindow();
        content = window->getContent();
        device = app->getSimulatedDevice();
        devices = app->getDeviceManager();
        editor = content->getEditorPanel();
        ASSERT_NE (device, nullptr);
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override { app->shutdown(); }

    /** Ticks the window every 33 ms of the test clock until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition, int maximumTicks = 1000)
    {
        for (int i = 0; i < maximumTicks; ++i)
        {
            if (condition())
                return true;

            tick();
        }

        return condition();
    }

    /** Ticks until connecting has done what it starts: "Initialization", the jobs it queues (on
        a first start the definitions read, thousands of requests, which the device meanwhile
        answers at once) and every operation. False after maximumTicks. */
    bool settleAfterConnecting (int maximumTicks = 20000)
    {
        return ::settleAfterConnecting (*app, [this] (const std::function<bool()>& c, int n) { return tickUntil (c, n); },
                                        maximumTicks);
    }

    /** One tick of the window. The device answers at once: the block editor's replies may arrive
        before the next tick, so that a loaded machine does not stretch one poll over several
        ticks of the test clock. A reply the device drops on purpose ends the wait after a short
        while. */
    void tick()
    {
        clock.advance (MainAppWindow::tickMilliseconds);
        window->tick();
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 100;

        do
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        while (! editor->getOutstandingRequests().isEmpty() && juce::Time::getMillisecondCounter() < giveUpAt);
    }

    /** Reads the simulated KR5's parameter state under its lock. */
    template <typename Reader>
    auto readDevice (Reader&& reader) const
    {
        return device->readParameters (std::forward<Reader> (reader));
    }
};
