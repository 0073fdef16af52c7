#pragma once

#include "support/ScriptedPromptService.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"

#include <gtest/gtest.h>

#include <functional>

/** Builds a zip archive in memory from {entry name, contents} pairs and keeps it alive. */
class InMemoryArchive
{
public:
    explicit InMemoryArchive (std::initializer_list<std::pair<juce::String, juce::String>> entries);

    /** An archive of entries given as raw bytes. */
    explicit InMemoryArchive (std::initializer_list<std::pair<juce::String, juce::MemoryBlock>> entries);

    ResourceArchive& get() noexcept { return *archive; }

private:
    void build (const std::vector<std::pair<juce::String, juce::MemoryBlock>>& entries);

    juce::MemoryBlock zipData;
    std::unique_ptr<ResourceArchive> archive;
};

/** A running application object with scripted prompts and a notice board of its own. One per
    test process. */
struct AppTest : public ::testing::Test
{
    ScriptedPromptService prompts;
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    std::unique_ptr<ZibEditApplication> app = std::make_unique<ZibEditApplication>();

    /** How often the program agreed to quit: the framework's quit would end the message loop of
        this process, which every later test needs. */
    int quitRequests = 0;

    AppTest() { app->setQuitAction ([this] { ++quitRequests; }); }

    /** The built-in archive. */
    static std::unique_ptr<ResourceArchive> builtInArchive() { return ResourceArchive::openBuiltIn(); }

    /** A text entry of the built-in archive. */
    static juce::String builtInEntry (const juce::String& name);
};

/** Ticks the application's window until connecting has done what it starts: "Initialization",
    the jobs it queues (on a first start the definitions read, thousands of requests, which the
    simulated KR5 meanwhile answers at once) and every operation. False after maximumTicks. */
bool settleAfterConnecting (ZibEditApplication& app, const std::function<bool (const std::function<bool()>&, int)>& tickUntil,
                            int maximumTicks = 20000);
