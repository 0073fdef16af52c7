/*
 * Shows the release notes in a dialog that can be opened again and again. The content is built
 * once and lent to each dialog, so closing one leaves the content intact for the next. The safe
 * pointer to the dialog turns null when the dialog is deleted, which is how show() knows whether
 * to raise it or launch another.
 */
#include "ReleaseNotesWindow.h"

ReleaseNotesWindow::ReleaseNotesWindow (ResourceReader reader) : readResource (std::move (reader))
{
}

ReleaseNotesWindow::~ReleaseNotesWindow()
{
    // The dialog shows the content without owning it, so it goes first.
    delete dialog.getComponent();
    // The editor is a child of the content; deleted first, it detaches itself from a parent that
    // still exists.
    editor.reset();
    content.reset();
}

juce::Component& ReleaseNotesWindow::getContent()
{
    if (content != nullptr)
        return *content;

    const auto notes = readResource != nullptr ? readResource (entryName) : juce::MemoryBlock();

    content = std::make_unique<juce::Component> ("Release Notes");
    content->setSize (width, height);

    editor = std::make_unique<juce::TextEditor>();
    editor->setMultiLine (true, true);
    editor->setReadOnly (true);
    editor->setScrollbarsShown (true);
    editor->setText (notes.toString(), false);
    editor->setBounds (0, 0, width, height);
    content->addAndMakeVisible (*editor);
    return *content;
}

void ReleaseNotesWindow::show()
{
    if (auto* open = dialog.getComponent())
    {
        open->toFront (true);
        return;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Release Notes";
    options.dialogBackgroundColour = juce::Colour (0xffd3d3d3);
    options.content.setNonOwned (&getContent());
    options.componentToCentreAround = nullptr;
    options.escapeKeyTriggersCloseButton = true;
    // The program's own title bar and close button, which show on every desktop.
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
    dialog = options.launchAsync();
}
