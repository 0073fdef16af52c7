#pragma once

#include "SendFileFixtures.h"
#include "support/ScriptedMenuRunner.h"
#include "updates/UtilityWindowFixture.h"

#include <gtest/gtest.h>

/** The utility window identified on a simulated KR5, its driver's dialogs answered by the test. */
class UtilitySendTest : public UtilityWindowTest
{
protected:
    UtilitySendTest()
    {
        driver.loadSkin (skin.skin);
        openOnTheKR5();
        EXPECT_TRUE (tickUntil ([this] { return utility->isIdentified(); }));
    }

    /** Ticks the window and lets the message loop run (the stream sender's timer, the boxes)
        until the condition holds. A running clock moves only once the device has answered what
        it received: its replies travel in real time, which a loaded machine or a sanitizer build
        stretches, and none may miss its time-out on the test's clock for that. */
    template <typename Condition>
    bool tickUntil (Condition&& condition, int maximumTicks = 3000)
    {
        return TestTicks::tickUntil (std::forward<Condition> (condition),
                                     [this]
                                     {
                                         if (advanceClock)
                                         {
                                             device.waitUntilIdle();
                                             clock.advance (100);
                                             rescanWhenDue();
                                         }

                                         utility->tick();
                                         juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                                     },
                                     maximumTicks);
    }

    /** The engine's own rescan, on the test's clock: its timer ticks in real time, in which a
        running clock may pass many scan periods. */
    void rescanWhenDue()
    {
        if (clock.now() - lastScan >= 2000)
        {
            engine.scanPorts();
            lastScan = clock.now();
        }
    }

    /** Loads the file, presses Begin and waits (up to the ticks) for the box that ends the send. */
    juce::String send (const juce::MemoryBlock& file, int maximumTicks = 3000)
    {
        prompts.shown.clear();
        utility->loadSendData (file, "/files/send.syx");
        auto* begin = utility->getWidgets().btnBegin.get();
        utility->updateWidgets();
        EXPECT_TRUE (begin->isEnabled());
        utility->buttonClicked (begin);
        EXPECT_TRUE (tickUntil ([this] { return ! prompts.shown.empty(); }, maximumTicks));
        return prompts.texts().joinIntoString ("|");
    }

    /** Answers the next dialogs with the action, then Send. */
    void answerDialogs (std::function<void (SendFileDialog&)> action)
    {
        prompts.dialogHandler = [this, action] (const PromptService::DialogRequest& request)
        {
            auto& dialog = *dynamic_cast<SendFileDialog*> (request.content);
            action (dialog);
            driver.getSendDialogs().buttonClicked (dialog.btnSend.get());
            return 1;
        };
    }

    std::vector<juce::uint16> storedPreset (int number) const
    {
        return device.readMemory ([number] (const SimulatedMemory& memory)
                                  { return number < 0 ? memory.getEditBuffer().words : memory.getPreset (number).words; });
    }

    std::vector<juce::uint32> storedCab (int number) const
    {
        return device.readMemory ([number] (const SimulatedMemory& memory) { return memory.getCab (number); });
    }

    /** The words the n-th preset of a send file leaves in a stored preset. */
    static std::vector<juce::uint16> presetAsStored (int n, int wordCount = 64)
    {
        auto words = SendFiles::presetWords (n, wordCount);
        words.resize ((size_t) SimulatedPreset::wordCount);
        return words;
    }

    /** The words of the n-th cab of a send file. */
    static std::vector<juce::uint32> cabWords (int n)
    {
        CabImage image;
        EXPECT_TRUE (parseCabSysEx (SendFiles::cab (n, 0), image));
        return image.words;
    }

    bool advanceClock = false;
    juce::uint32 lastScan = 0;
    ScriptedMenuRunner menus;
};
