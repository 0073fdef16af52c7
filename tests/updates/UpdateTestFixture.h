#pragma once

#include "platform/MillisecondClock.h"
#include "support/BuiltInResources.h"
#include "support/LocalHttpServer.h"
#include "support/ScriptedPromptService.h"
#include "support/StallBreaker.h"
#include "skin/SkinManager.h"
#include "updates/UpdateAddresses.h"
#include "platform/UpdateWebStream.h"

#include <gtest/gtest.h>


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

/** Runs the message loop until the condition holds or ten seconds have passed. */
template <typename Condition>
bool dispatchUntil (Condition&& condition)
{
    for (int i = 0; i < 2000 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}
