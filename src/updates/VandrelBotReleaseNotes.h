#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The utility's own release notes, which the window's copyright button shows in a window of
    their own (800 x 500, a read-only text editor). The utility window owns it; a notes window
    still open when it goes is closed with it.
*/
class VandrelBotReleaseNotes
{
public:
    static constexpr int width = 800, height = 500;

    VandrelBotReleaseNotes() = default;
    ~VandrelBotReleaseNotes();

    /** The text the notes window shows. */
    void setText (const juce::String& text);

    /** The notes window's content, made the first time and given the notes' text each time. */
    juce::Component& prepare();

    /** Opens the notes window without waiting for it (or brings the open one to the front);
        returns it. */
    juce::DialogWindow* show();

private:
    juce::String text;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::TextEditor> editor;
    juce::Component::SafePointer<juce::DialogWindow> window;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotReleaseNotes)
};
