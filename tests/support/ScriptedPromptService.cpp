/*
 * Every call is recorded before an answer is looked up, so a test sees it even when nothing was
 * queued; prompts, files and dialogs each draw on their own queue, oldest entry first.
 */
#include "ScriptedPromptService.h"

ScriptedPromptService::ScriptedPromptService() : installation (*this) {}

int ScriptedPromptService::ask (const Prompt& prompt)
{
    shown.push_back ({ prompt, true });

    // Must come before front(), which is undefined on an empty deque.
    if (answers.empty())
        return 0;

    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedPromptService::tell (const Prompt& prompt)
{
    shown.push_back ({ prompt, false });
}

juce::Array<juce::File> ScriptedPromptService::chooseFiles (const FileRequest& request)
{
    fileRequests.push_back (request);

    if (fileAnswers.empty())
        return {};

    auto files = fileAnswers.front();
    fileAnswers.pop_front();
    return files;
}

int ScriptedPromptService::runDialog (const DialogRequest& request)
{
    dialogTitles.add (request.title);

    // A set handler wins outright: queued results stay in place for dialogs run once it is
    // cleared.
    if (dialogHandler != nullptr)
        return dialogHandler (request);

    if (dialogResults.empty())
        return 0;

    const auto result = dialogResults.front();
    dialogResults.pop_front();
    return result;
}

juce::StringArray ScriptedPromptService::texts() const
{
    juce::StringArray result;

    for (const auto& entry : shown)
        result.add (entry.prompt.text);

    return result;
}
