#pragma once

#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ProtocolTestHelpers.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedKR5.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "support/TickUntil.h"
#include "updates/BuiltInUtilitySkin.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"

#include <gtest/gtest.h>

// The utility window's tests share its built-in skin and a window on a simulated KR5.

/** The utility window on a simulated KR5 and the program's MIDI engine, on a manual clock. */
class UtilityWindowTest : public ::testing::Test
{
protected:
    UtilityWindowTest()
    {
        device.setReplyLatencyMs (0);
        device.setFirmwareVersion (5, 1);
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
    }

    ~UtilityWindowTest() override
    {
        utility.reset();
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

    VandrelBotDialog& open()
    {
        utility = std::make_unique<VandrelBotDialog> (&engine, skin.skin, folder.getFile());
        utility->getPorts().addDriver (driver);
        return *utility;
    }

    VandrelBotDialog& openOnTheKR5()
    {
        open();
        EXPECT_TRUE (utility->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier,
                                                  SimulatedKR5::Identity().outputIdentifier));
        return *utility;
    }

    /** Ticks the window (letting the engine's thread run between ticks) until the condition holds. */
    template <typename Condition>
    bool tickUntil (Condition&& condition, int maximumTicks = 2000)
    {
        return TestTicks::tickUntil (std::forward<Condition> (condition),
                                     [this]
                                     {
                                         utility->tick();
                                         juce::Thread::sleep (1);
                                     },
                                     maximumTicks);
    }

    /** Ticks the window with the clock running 100 ms a tick and lets the message loop run (the
        stream's timer, the boxes) until the condition holds. The clock moves only once the
        device has answered what it received, so that no reply misses its time-out for being
        slow in real time. */
    template <typename Condition>
    bool runUntil (Condition&& condition, int maximumTicks = 3000)
    {
        return TestTicks::tickUntil (std::forward<Condition> (condition),
                                     [this]
                                     {
                                         device.waitUntilIdle();
                                         clock.advance (100);
                                         utility->tick();
                                         juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                     },
                                     maximumTicks);
    }

    int countRequests (juce::uint8 function) const
    {
        int count = 0;

        for (const auto& message : device.getRequestLog())
            if (message.getRawData()[SysExFrame::functionPosition] == function)
                ++count;

        return count;
    }

    juce::Component* widget (const char* name) const { return utility->findChildWithID (name); }

    juce::String labelText (const char* name) const
    {
        auto* label = dynamic_cast<juce::Label*> (widget (name));
        return label != nullptr ? label->getText() : juce::String ("<missing>");
    }

    bool isShown (const char* name) const
    {
        auto* component = widget (name);
        return component != nullptr && component->isVisible();
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ScopedSysExModel sysExModel { 0 };
    ScriptedPromptService prompts;
    TestFolder folder;
    BuiltInUtilitySkin skin;
    SimulatedKR5 device;
    MidiProcessing engine;
    KR5Device driver;
    std::unique_ptr<VandrelBotDialog> utility;
};
