#pragma once

#include "desktop/PromptService.h"

#include <deque>
#include <functional>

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

    /** Records the dialog and returns what the handler gives, or else the next queued dialog
        result (0, as if the window was closed, when none is queued). */
    int runDialog (const DialogRequest& request) override;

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

    /** Queues the modal result that the next runDialog() returns. */
    void queueDialogResult (int result) { dialogResults.push_back (result); }

    /** Called with every dialog while it is "shown", when set; its result is the dialog's. */
    std::function<int (const DialogRequest&)> dialogHandler;

    std::vector<Shown> shown;
    std::vector<FileRequest> fileRequests;

    /** The titles of the dialogs shown, in order. */
    juce::StringArray dialogTitles;

    /** The texts of every prompt shown, in order. */
    juce::StringArray texts() const;

private:
    std::deque<int> answers;
    std::deque<juce::Array<juce::File>> fileAnswers;
    std::deque<int> dialogResults;
    ScopedOverride installation;
};
