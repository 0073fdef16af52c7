#pragma once

#include "AppTestFixture.h"
#include "PreparedDefinitions.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/Z3BlockComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectCatalogue.h"
#include "platform/MillisecondClock.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExTransaction.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"
#include "support/PeerInput.h"
#include "support/TickUntil.h"
#include "support/WidgetTesting.h"
#include "widgets/QELRotaryKnob.h"

#include <functional>
#include <vector>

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

    /** Starts the program on the built-in archive and connects the simulated KR5. Unless the
        fixture reads the definitions itself, the program finds them in its cache (PreparedDefinitions). */
    void SetUp() override
    {
        if (startsWithPreparedDefinitions())
            PreparedDefinitions::placeInto (definitionsFolder());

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

    /** False for a fixture that starts as a new user does, without the definitions cache. */
    virtual bool startsWithPreparedDefinitions() const { return true; }

    /** Where the program keeps its definitions cache. */
    juce::File definitionsFolder() const { return app->getConfiguration()->get (Setting::effectDefinitionsFolder); }

    /** Ticks the window every 33 ms of the test clock until the condition holds. */
    bool tickUntil (const std::function<bool()>& condition, int maximumTicks = 1000)
    {
        return TestTicks::tickUntil (
            condition, [this] { tick(); }, maximumTicks);
    }

    /** Ticks until connecting has done what it starts: "Initialization", the jobs it queues (on
        a first start the definitions read, thousands of requests, which the device meanwhile
        answers at once) and every operation. False after maximumTicks. */
    bool settleAfterConnecting (int maximumTicks = 20000)
    {
        const auto settled = ::settleAfterConnecting (
            *app, [this] (const std::function<bool()>& c, int n) { return tickUntil (c, n); }, maximumTicks);

        // The definitions of the simulated KR5 as a first start read them, before the test changed anything.
        if (settled)
            PreparedDefinitions::keepFrom (definitionsFolder());

        return settled;
    }

    /** Whether the link is up, the preset's grid is known, the commands are ready and no device
        operation runs. */
    bool isIdle() const
    {
        return devices->isDeviceReady() && devices->getRecords().isStatusValid() && app->getCommandTarget()->isReady()
               && devices->getRunningOperations().isEmpty();
    }

    /** Ticks until the program is idle; false after maximumTicks. */
    bool waitUntilIdle (int maximumTicks = 3000)
    {
        return tickUntil ([this] { return isIdle(); }, maximumTicks);
    }

    /** Settles after connecting, then ticks until the program is idle with the block editor's
        controls enabled. */
    bool settleReadyToEdit()
    {
        return settleAfterConnecting() && tickUntil ([this] { return isIdle() && editor->areControlsEnabled(); }, 3000);
    }

    /** Waits until the grid cell holds the block, clicks it as the framework passes a click on,
        and waits until the block editor shows the block. */
    bool clickGridBlock (int row, int column, int block)
    {
        auto* grid = content->getGridPanel();

        if (! tickUntil ([=] { return grid->getBlock (row, column)->getBlockId() == block; }))
            return false;

        WidgetTesting::click (*grid->getBlock (row, column));
        return tickUntil ([=] { return editor->getCurrentBlock() == block; });
    }

    /** The first knob showing on the block editor's page bound to one of the block's device
        parameters, or null. */
    QELRotaryKnob* findPageKnob (int block) const
    {
        for (auto* control : editor->getPageControls())
            if (auto* knob = dynamic_cast<QELRotaryKnob*> (control); knob != nullptr && knob->isShowing()
                && (int) knob->getParamId() < getParamCount ((juce::uint16) block))
                return knob;

        return nullptr;
    }

    /** One tick of the window. The clock moves only once the device has answered what it
        received (its replies travel in real time, which a loaded machine stretches, and none may
        miss its time-out on the test's clock for that); the replies that the move made due then
        reach the program before the tick ends. A device without reply latency answers the
        block editor's requests of this tick at once: the tick waits for them, so that a loaded
        machine does not stretch one poll over several ticks of the test clock, and a reply the
        device drops on purpose ends the wait after a short while. With a latency the replies
        wait for the next move of the clock, and the tick does not wait for them in vain. */
    void tick()
    {
        device->waitUntilIdle();
        clock.advance (MainAppWindow::tickMilliseconds);
        window->tick();
        device->waitUntilIdle();
        const auto repliesComeAtOnce = device->getReplyLatencyMs() == 0;
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 100;

        do
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        while (repliesComeAtOnce && editorAwaitsReply() && juce::Time::getMillisecondCounter() < giveUpAt);
    }

    /** True while a request of the block editor has neither its reply nor its time-out. (The
        editor hands on what ended at its next poll, so its list of requests empties only then.) */
    bool editorAwaitsReply() const
    {
        for (auto* request : editor->getOutstandingRequests())
            if (request->getState() == SysExTransaction::pending)
                return true;

        return false;
    }

    /** The parameter messages of a kind that the simulated KR5 received, in order. */
    std::vector<ParamMessage> requestsOfKind (int kind) const
    {
        std::vector<ParamMessage> found;

        for (auto& message : device->getRequestLog())
        {
            ParamMessage parsed;

            if (parseParamMessage (message, parsed) && parsed.kind == kind)
                found.push_back (parsed);
        }

        return found;
    }

    /** A press and release of the left button in the middle of a component of the window,
        sent through the window's peer as the display would, then a move away so that the next
        press is no double click. */
    void pressOn (juce::Component& component)
    {
        PeerInput::pressOn (*window->getPeer(), component);
    }

    /** A drag with the left button from a point of one component of the window to a point of
        another (each in its component's coordinates), through the window's peer. */
    void dragThroughPeer (juce::Component& from, juce::Point<int> start, juce::Component& to, juce::Point<int> end)
    {
        auto& peer = *window->getPeer();
        const auto a = peer.globalToLocal (from.localPointToGlobal (start).toFloat());
        const auto b = peer.globalToLocal (to.localPointToGlobal (end).toFloat());
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        auto time = juce::Time::currentTimeMillis();
        const auto send = [&peer, &time] (juce::Point<float> at, juce::ModifierKeys modifiers)
        {
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time += 20);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        };

        send (a, left);

        for (int step = 1; step <= 10; ++step)
            send (a + (b - a) * ((float) step / 10.0f), left);

        send (b, juce::ModifierKeys());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** The same from the middle of one component to the middle of the other. */
    void dragThroughPeer (juce::Component& from, juce::Component& to)
    {
        dragThroughPeer (from, from.getLocalBounds().getCentre(), to, to.getLocalBounds().getCentre());
    }

    /** A secondary-button press and release in the middle of a component, through the peer. */
    void rightClickOn (juce::Component& component)
    {
        auto& peer = *window->getPeer();
        const auto position = peer.globalToLocal (component.localPointToGlobal (component.getLocalBounds().getCentre()).toFloat());
        const auto now = juce::Time::currentTimeMillis();

        using Step = std::pair<int, juce::int64>;

        for (auto [modifiers, time] : { Step { juce::ModifierKeys::rightButtonModifier, now }, Step { 0, now + 1 } })
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys (modifiers),
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** A key pressed in the window, as the display would send it to its peer. */
    void pressKey (const juce::KeyPress& key)
    {
        window->getPeer()->handleKeyPress (key);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** Reads the simulated KR5's parameter state under its lock. */
    template <typename Reader>
    auto readDevice (Reader&& reader) const
    {
        return device->readParameters (std::forward<Reader> (reader));
    }
};
