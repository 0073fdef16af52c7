#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The release notes built into the program, shown in a dialog window of their own.

    The first show() reads the notes and builds the content, an 800 x 500 component named
    "Release Notes" holding a read-only, word-wrapped editor of the same size. This object owns
    both and shows them again, unchanged, in every later dialog; the dialog does not own them.
    While a dialog is open, show() brings it to the front instead of opening a second one. Used
    on the message thread.
*/
class ReleaseNotesWindow final
{
public:
    /** The notes' entry in the built-in resource archive. */
    static constexpr const char* entryName = "KR5-Edit-Release-Notes.txt";

    /** The size of the content and of its editor. */
    static constexpr int width = 800, height = 500;

    /** Gives the bytes of an entry of the built-in resource archive found by its exact name;
        empty when there is no such entry. */
    using ResourceReader = std::function<juce::MemoryBlock (const juce::String& entryName)>;

    /** Reads the notes through the reader when first shown (no reader: empty notes). */
    explicit ReleaseNotesWindow (ResourceReader reader);

    /** Closes an open dialog, then deletes the content and its editor. */
    ~ReleaseNotesWindow();

    /** Opens the dialog, titled "Release Notes" in the program's own title bar, without waiting
        for it to close; its close button and Escape close it. Brings an open one to the front. */
    void show();

    /** The content: the editor holding the notes, read and built on first use. */
    juce::Component& getContent();

    /** The open dialog; nullptr while none is open. */
    juce::DialogWindow* getDialog() const noexcept { return dialog.getComponent(); }

    /** The editor that shows the notes; nullptr before the first show(). */
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

private:
    ResourceReader readResource;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::TextEditor> editor;
    juce::Component::SafePointer<juce::DialogWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE (ReleaseNotesWindow)
};
