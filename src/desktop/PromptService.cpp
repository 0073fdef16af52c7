/*
 * Routes message boxes, questions and file choosers through one replaceable service. The static
 * helpers build a request and pass it to whatever get() returns, by default a
 * JuceDialogPromptService that opens JUCE's windows. ScopedOverride swaps the installed pointer
 * and puts the earlier one back when it ends. runDialog differs in having a shared implementation
 * in the base class, which a service may override. Calls that wait run a modal loop, so other
 * events are handled before they return.
 */
#include "PromptService.h"

#include <atomic>

namespace
{
// Function statics are built on first use, so the service is ready even for callers running during
// static initialisation. The atomic covers the pointer only, not the lifetime of the service it
// points to.
std::atomic<PromptService*>& installedService()
{
    static JuceDialogPromptService dialogs;
    static std::atomic<PromptService*> installed { &dialogs };
    return installed;
}

juce::MessageBoxIconType toJuceIcon (PromptService::Icon icon)
{
    switch (icon)
    {
        case PromptService::Icon::info:     return juce::MessageBoxIconType::InfoIcon;
        case PromptService::Icon::warning:  return juce::MessageBoxIconType::WarningIcon;
        case PromptService::Icon::question: return juce::MessageBoxIconType::QuestionIcon;
        case PromptService::Icon::none:     break;
    }

    return juce::MessageBoxIconType::NoIcon;
}

/** Return presses a dialog's default button and Escape its cancel button, when the button shows
    and is enabled: the window's listener hears only the keys that no focused control took. */
class DialogButtonKeys final : public juce::KeyListener
{
public:
    DialogButtonKeys (juce::Button* defaultButtonToPress, juce::Button* cancelButtonToPress)
        : defaultButton (defaultButtonToPress), cancelButton (cancelButtonToPress)
    {
    }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // A KeyPress made from a key code alone has no modifiers, so Shift+Return does not match.
        // A button deleted meanwhile reads as null.
        auto* button = key == juce::KeyPress (juce::KeyPress::returnKey)   ? defaultButton.getComponent()
                       : key == juce::KeyPress (juce::KeyPress::escapeKey) ? cancelButton.getComponent()
                                                                           : nullptr;

        // Returning false passes the key on, which lets Escape reach the window's own closing
        // behaviour when the cancel button cannot be pressed.
        if (button == nullptr || ! button->isShowing() || ! button->isEnabled())
            return false;

        // The click is delivered asynchronously, so the button's handler runs after this listener
        // has returned and may close the dialog.
        button->triggerClick();
        return true;
    }

private:
    // The buttons belong to the caller, so they are held weakly and may go before the listener
    // does.
    juce::Component::SafePointer<juce::Button> defaultButton, cancelButton;
};

juce::File firstOrNone (const juce::Array<juce::File>& files)
{
    return files.isEmpty() ? juce::File() : files.getFirst();
}

// Going through get() keeps the single-file helpers subject to an override as well.
juce::File chooseOne (PromptService::FileRequest::Mode mode, const juce::String& title,
                      const juce::File& initialLocation, const juce::String& patterns)
{
    PromptService::FileRequest request;
    request.mode = mode;
    request.title = title;
    request.initialLocation = initialLocation;
    request.patterns = patterns;
    return firstOrNone (PromptService::get().chooseFiles (request));
}
} // namespace

//==============================================================================
PromptService& PromptService::get()
{
    // Looked up anew on each call; a reference kept by a caller would miss a later override.
    return *installedService().load();
}

void PromptService::showMessage (Icon icon, const juce::String& title, const juce::String& text)
{
    get().ask ({ icon, title, text, { "OK" } });
}

void PromptService::showMessageAsync (Icon icon, const juce::String& title, const juce::String& text)
{
    get().tell ({ icon, title, text, { "OK" } });
}

bool PromptService::confirm (Icon icon, const juce::String& title, const juce::String& text,
                             const juce::String& okText, const juce::String& cancelText)
{
    // Only the first button counts as consent: cancel returns 1 and a dismissed box -1, and both
    // give false.
    return get().ask ({ icon, title, text, { okText, cancelText } }) == 0;
}

juce::File PromptService::chooseFileToOpen (const juce::String& title, const juce::File& initialLocation,
                                            const juce::String& patterns)
{
    return chooseOne (FileRequest::Mode::openFile, title, initialLocation, patterns);
}

juce::File PromptService::chooseFileToSave (const juce::String& title, const juce::File& initialLocation,
                                            const juce::String& patterns)
{
    return chooseOne (FileRequest::Mode::saveFile, title, initialLocation, patterns);
}

juce::File PromptService::chooseFolder (const juce::String& title, const juce::File& initialLocation)
{
    return chooseOne (FileRequest::Mode::chooseFolder, title, initialLocation, {});
}

int PromptService::runDialog (const DialogRequest& request)
{
    DialogButtonKeys keys (request.defaultButton, request.cancelButton);

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = request.title;
    options.dialogBackgroundColour = request.background;
    // The window must not delete the content, which stays the caller's and has to outlive the
    // modal loop.
    options.content.setNonOwned (request.content);
    options.componentToCentreAround = request.centreAround;
    options.escapeKeyTriggersCloseButton = request.escapeKeyCloses;
    options.useNativeTitleBar = request.useNativeTitleBar;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;

    // The window deletes itself once dismissed, perhaps later than the keys go.
    juce::Component::SafePointer<juce::DialogWindow> window (options.launchAsync());
    window->addKeyListener (&keys);
    const auto result = window->runModalLoop();

    // The listener lives on this stack frame, so a window that still exists must forget it before
    // the function returns. If the window is already gone, the safe pointer is null.
    if (window != nullptr)
        window->removeKeyListener (&keys);

    return result;
}

// The exchange installs the replacement and fetches the earlier service in one step. The
// replacement must outlive this object.
PromptService::ScopedOverride::ScopedOverride (PromptService& replacement)
    : previous (installedService().exchange (&replacement))
{
}

PromptService::ScopedOverride::~ScopedOverride()
{
    // Overrides must end in reverse order. With A and then B installed, ending B restores A and
    // ending A restores the default; the other way round would leave A installed after its
    // override ended.
    installedService().store (previous);
}

//==============================================================================
int JuceDialogPromptService::ask (const Prompt& prompt)
{
    juce::AlertWindow window (prompt.title, prompt.text, toJuceIcon (prompt.icon));

    for (int i = 0; i < prompt.buttons.size(); ++i)
    {
        const auto isFirst = i == 0;
        // A box with one button gives it both keys: Escape too dismisses it with that answer.
        const auto isLast = i == prompt.buttons.size() - 1;
        // Results start at 1 because a modal result of 0 means dismissed without a button.
        // Subtracting 1 below turns 1 and 2 into the indexes 0 and 1, and 0 into -1.
        window.addButton (prompt.buttons[i], i + 1,
                          isFirst ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress(),
                          isLast ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());
    }

    return window.runModalLoop() - 1;
}

void JuceDialogPromptService::tell (const Prompt& prompt)
{
    auto options = juce::MessageBoxOptions()
                       .withIconType (toJuceIcon (prompt.icon))
                       .withTitle (prompt.title)
                       .withMessage (prompt.text);

    // withButton returns a changed copy, so the result has to be assigned back.
    for (const auto& button : prompt.buttons)
        options = options.withButton (button);

    // With no callback, the button that was pressed is not reported to anyone.
    juce::AlertWindow::showAsync (options, nullptr);
}

juce::Array<juce::File> JuceDialogPromptService::chooseFiles (const FileRequest& request)
{
    juce::FileChooser chooser (request.title, request.initialLocation, request.patterns);

    // Each browse call blocks and returns false on cancel; results are read only after true, so
    // cancelling gives an empty array.
    switch (request.mode)
    {
        case FileRequest::Mode::openFile:
            return chooser.browseForFileToOpen() ? juce::Array<juce::File> { chooser.getResult() }
                                                 : juce::Array<juce::File>();
        case FileRequest::Mode::openFiles:
            return chooser.browseForMultipleFilesToOpen() ? chooser.getResults() : juce::Array<juce::File>();
        case FileRequest::Mode::saveFile:
            // The argument true makes the chooser ask before an existing file is accepted for
            // overwriting.
            return chooser.browseForFileToSave (true) ? juce::Array<juce::File> { chooser.getResult() }
                                                      : juce::Array<juce::File>();
        case FileRequest::Mode::chooseFolder:
            return chooser.browseForDirectory() ? juce::Array<juce::File> { chooser.getResult() }
                                                : juce::Array<juce::File>();
    }

    return {};
}
