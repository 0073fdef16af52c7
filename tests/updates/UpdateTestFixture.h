#pragma once

#include "platform/MillisecondClock.h"
#include "support/BuiltInResources.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPromptService.h"
#include "skin/SkinManager.h"
#include "updates/UpdateAddresses.h"
#include "updates/UpdateWebStream.h"

#include <gtest/gtest.h>

#include <thread>

/** The built-in skin, loaded once for the test process. */
inline const SkinManager& builtInSkin()
{
    static const auto skin = []
    {
        auto manager = std::make_unique<SkinManager>();
        auto archive = BuiltInResources::openArchive();
        manager->loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0);
        manager->loadResources (*archive);
        return manager;
    }();

    return *skin;
}

/** A test with its own update server on 127.0.0.1, settings that point at it, and scripted
    prompts. */
struct UpdateTest : public ::testing::Test
{
    LocalHttpServer server;
    juce::PropertySet settings;
    ScriptedPromptService prompts;

    UpdateTest() { settings.setValue (UpdateAddresses::serverKey, server.url ({})); }

    /** The path of the editor's application feed on the server. */
    static juce::String feedPath()
    {
        return juce::String ("/rss/") + UpdateAddresses::defaultFeedToken + "/KR5-Edit/kr5-edit.xml";
    }

    /** The path of the firmware feed on the server. */
    static juce::String firmwareFeedPath() { return "/rss/firmware/firmware.xml"; }

    void serveFeed (const juce::String& xml) { server.setRoute (feedPath(), LocalHttpServer::text (xml, 200, "text/xml")); }
};

/** Ends stalled transfers on a manual clock: once the server reports the stall, it moves the
    clock past the stall time-out again and again (a transfer might have taken a last sign of life
    from a move) until it is stopped. */
class StallBreaker
{
public:
    StallBreaker (ManualClock& clockToMove, const LocalHttpServer& server, const juce::String& stalledPath)
        : mover ([this, &clockToMove, &server, stalledPath]
                 {
                     if (! server.waitForStalls (stalledPath))
                         return;

                     while (! stopped)
                     {
                         clockToMove.advance (UpdateWebStream::stallTimeoutMilliseconds + 1);
                         std::this_thread::sleep_for (std::chrono::milliseconds (20));
                     }
                 })
    {
    }

    ~StallBreaker()
    {
        stopped = true;
        mover.join();
    }

private:
    std::atomic<bool> stopped { false };
    std::thread mover;
};

/** Runs the message loop until the condition holds or ten seconds have passed. */
template <typename Condition>
bool dispatchUntil (Condition&& condition)
{
    for (int i = 0; i < 2000 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}
