/*
 * Shows a read-only text in a dialog window that opens without blocking. The content component and
 * its editor are built once, stay owned by this object and are only lent to the window, which is
 * tracked through a SafePointer that turns null when the window is deleted.
 */
#include "updates/VandrelBotReleaseNotes.h"

VandrelBotReleaseNotes::~VandrelBotReleaseNotes()
{
    // The notes window shows content of this object's.
    if (auto* open = window.getComponent())
        delete open;
}

void VandrelBotReleaseNotes::setText (const juce::String& newText)
{
    text = newText;
}

juce::Component& VandrelBotReleaseNotes::prepare()
{
    if (content == nullptr)
    {
        content = std::make_unique<juce::Component> ("Release Notes");
        content->setSize (width, height);

        editor = std::make_unique<juce::TextEditor>();
        editor->setMultiLine (true, true);
        editor->setReadOnly (true);
        editor->setBounds (0, 0, width, height);
        content->addAndMakeVisible (*editor);
    }

    // Done on each call, and show() calls this before it looks for an open window, so a changed
    // text also reaches a window that is already up.
    editor->setText (text, false);
    return *content;
}

juce::DialogWindow* VandrelBotReleaseNotes::show()
{
    auto& notes = prepare();

    if (window != nullptr)
    {
        window->toFront (true);
        return window;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Release Notes";
    options.content.setNonOwned (&notes);
    options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    options.escapeKeyTriggersCloseButton = true;
    // The program's own title bar and close button, which show on every desktop.
    options.useNativeTitleBar = false;
    options.resizable = false;
    window = options.launchAsync();
    return window;
}
