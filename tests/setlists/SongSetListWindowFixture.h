#pragma once

#include "setlists/SongSetListDlg.h"
#include "setlists/SongSetListTestFixture.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/BuiltInResources.h"
#include "skin/SkinManager.h"

/** The window shown on a KR5 device manager identified against the simulated KR5, with the
    manual clock; poll() is the main window's tick. */
class SongSetListWindowTest : public SongSetListTest
{
protected:
    SongSetListWindowTest()
    {
        settings.set (Setting::globalRefreshRate, 1);
        EXPECT_TRUE (identifyKr5());

        for (int s = 0; s < 3; ++s)
            seedSong (s);

        seedSetList (0);
        seedSetList (2);
        device.clearRequestLog();
        dialog.showPanel (SimulatedKR5::model, version);
    }

    /** The program's skin, loaded once for the suite: the song picker is built from it. */
    static void SetUpTestSuite()
    {
        skin = std::make_unique<SkinManager>();
        auto archive = BuiltInResources::openArchive();
        ASSERT_EQ (skin->loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skin->loadResources (*archive), "");
    }

    static void TearDownTestSuite() { skin.reset(); }

    ~SongSetListWindowTest() override
    {
        if (auto* worker = dialog.getWorker())
            worker->stopWithoutKilling (1000);

        kr5.getWorkers().stopWorkerThreads();
    }

    /** Polls until every request of the window has been answered, and once more to show the
        last replies. */
    bool pollUntilAnswered()
    {
        const auto answered = tickUntil ([&]
                                         {
                                             dialog.poll();
                                             return dialog.getOutstandingRequests().isEmpty();
                                         });
        dialog.poll();
        return answered;
    }

    /** Moves the clock past the poll interval and runs one cycle with its replies. */
    bool cycle()
    {
        clock.advance (501);
        device.clearRequestLog();
        dialog.poll();
        return pollUntilAnswered();
    }

    /** Waits for the worker to end and takes its results. */
    bool finishJob()
    {
        if (auto* worker = dialog.getWorker(); worker != nullptr && ! finish (*worker))
            return false;

        dialog.poll();
        return dialog.getWorker() == nullptr && pollUntilAnswered();
    }

    /** The enabled state of the entry with the text in the last menu shown (false when absent). */
    bool isEnabled (const juce::String& text) const
    {
        for (const auto& entry : menus.lastMenu())
            if (entry.text == text)
                return entry.enabled;

        return false;
    }

    juce::StringArray headers() const
    {
        juce::StringArray found;

        for (const auto& entry : menus.lastMenu())
            if (entry.text.startsWith ("[Clipboard"))
                found.add (entry.text);

        return found;
    }

    std::vector<std::pair<int, int>> requestedKindsAndIds() const
    {
        std::vector<std::pair<int, int>> found;

        for (const auto& m : receivedParamMessages())
            found.emplace_back (m.kind, m.b);

        return found;
    }

    /** Runs the KR5 device manager's operations (dispatching its events) until none runs, and
        dispatches the event of the last one's end. */
    bool runKr5Operations()
    {
        const auto ended = tickUntil ([&]
                                      {
                                          kr5.getEvents().dispatchPendingEvent();
                                          kr5.runOperations (false);
                                          return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0;
                                      });
        kr5.getEvents().dispatchPendingEvent();
        return ended;
    }

    /** Hands the window a reply as the device would send it. */
    void feedReply (const ParamMessage& reply)
    {
        juce::MidiMessage message;
        dialog.getCodec().buildMessage (message, reply);
        SysExTransaction transaction { juce::MidiMessage() };
        transaction.addResponse (message);
        static_cast<Z3ComponentComm&> (dialog).handleReply (&transaction);
    }

    /** The same for the integer value of a global parameter. */
    void feedIntegerReply (int parameter, int value)
    {
        ParamMessage reply;
        reply.kind = paramKindRawValue;
        reply.a = globalEffectId;
        reply.b = parameter;
        reply.value = (juce::uint32) value;
        feedReply (reply);
    }

    /** The number of slot requests the simulated KR5 received since its log was cleared. */
    int numSlotRequests() const
    {
        int count = 0;

        for (const auto& m : received (paramKindRawValue))
        {
            int l = 0, k = 0;
            count += decodeSetListSlotParamId (m.b, l, k) ? 1 : 0;
        }

        return count;
    }

    static inline std::unique_ptr<SkinManager> skin;
    KR5DeviceManager kr5 { &settings, &engine, &effects };
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;
    SongSetListDlg dialog { Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 }, skin.get() };

private:
    bool identifyKr5()
    {
        kr5.startOperation (&kr5.getOperations().queryDeviceVersion);
        return runKr5Operations();
    }
};
