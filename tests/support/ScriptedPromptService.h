#pragma once

#include "platform/PromptService.h"

#include <deque>

/**
    A prompt service for tests: it records every prompt and file request and answers with
    the button indexes and files the test queued (button 0 and no files when none are queued).
    It installs itself for its lifetime.
*/
class ScriptedPromptService final : public PromptService
{
public:
    ScriptedPromptService();

    int ask (const Prompt& prompt) override;
    void tell (const Prompt& prompt) override;
    juce::Array<juce::File> chooseFiles (const FileRequest& request) override;

    /** Queues the button index that the next ask() returns. */
    void queueAnswer (int buttonIndex) { answers.push_back (buttonIndex); }

    /** Queues the files that the next chooseFiles() returns. */
    void queueFiles (juce::Array<juce::File> files) { fileAnswers.push_back (std::move (files)); }

    /** A prompt as it was shown, and whether it waited for the user. */
    struct Shown
    {
        Prompt prompt;
        bool modal = true;
    };

    std::vector<Shown> shown;
    std::vector<FileRequest> fileRequests;

    /** The texts of every prompt shown, in order. */
    juce::StringArray texts() const;

private:
    std::deque<int> answers;
    std::deque<juce::Array<juce::File>> fileAnswers;
    ScopedOverride installation;
};
