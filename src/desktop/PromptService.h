#pragma once

#include "platform/NoticeBoard.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The one way the program shows message boxes, asks questions and picks files.

    Every message box, confirmation and file chooser goes through the installed service.
    The default shows JUCE's own windows; tests install a scripted service that records each
    prompt and gives the answers the test chooses.
*/
class PromptService
{
public:
    /** The icon of a message box, the same as a notice's. */
    using Icon = Notice::Icon;

    /** A message box: its icon, title, text and buttons, the first button being the default. */
    struct Prompt
    {
        Icon icon = Icon::info;
        juce::String title;
        juce::String text;
        juce::StringArray buttons { "OK" };
    };

    /** A request for one or more files or a folder. */
    struct FileRequest
    {
        enum class Mode
        {
            openFile,
            openFiles,
            saveFile,
            chooseFolder
        };

        Mode mode = Mode::openFile;
        juce::String title;
        juce::File initialLocation;
        juce::String patterns; ///< wildcard patterns such as "*.syx;*.qelBundle"
    };

    virtual ~PromptService() = default;

    /** Shows a prompt and waits for the user. Returns the zero-based index of the button
        pressed, or -1 if the box was dismissed without one. */
    virtual int ask (const Prompt& prompt) = 0;

    /** Shows a prompt without waiting for it to be closed. */
    virtual void tell (const Prompt& prompt) = 0;

    /** Lets the user pick files or a folder. Returns nothing if the user cancelled. */
    virtual juce::Array<juce::File> chooseFiles (const FileRequest& request) = 0;

    /** A modal dialog window around a component of the caller's. */
    struct DialogRequest
    {
        juce::String title;
        juce::Component* content = nullptr; ///< shown in the window, not owned by it
        juce::Colour background { 0xffd3d3d3 };
        juce::Component* centreAround = nullptr;
        bool escapeKeyCloses = true;
        bool useNativeTitleBar = true;
        juce::Button* defaultButton = nullptr; ///< pressed by Return that no focused control takes
        juce::Button* cancelButton = nullptr;  ///< pressed by Escape while it shows, before escapeKeyCloses applies
    };

    /** Shows the content in a modal, fixed-size dialog window and waits until it closes.
        Return presses the request's default button and Escape its cancel button, when shown
        and enabled and when no focused control takes the key.
        Returns the window's modal result: what the content ended it with, or 0 when the
        window was closed by its close button or the Escape key. */
    virtual int runDialog (const DialogRequest& request);

    //==============================================================================
    /** Returns the service installed for the process. */
    static PromptService& get();

    /** Shows a message with the one button "OK" and waits for it to be closed. */
    static void showMessage (Icon icon, const juce::String& title, const juce::String& text);

    /** Shows a message with the one button "OK" without waiting. */
    static void showMessageAsync (Icon icon, const juce::String& title, const juce::String& text);

    /** Asks an OK / Cancel question; returns true for OK. */
    static bool confirm (Icon icon, const juce::String& title, const juce::String& text,
                         const juce::String& okText = "OK", const juce::String& cancelText = "Cancel");

    /** Lets the user pick one file to open; returns a non-existent File if cancelled. */
    static juce::File chooseFileToOpen (const juce::String& title, const juce::File& initialLocation,
                                        const juce::String& patterns);

    /** Lets the user pick a file to save to; returns a non-existent File if cancelled. */
    static juce::File chooseFileToSave (const juce::String& title, const juce::File& initialLocation,
                                        const juce::String& patterns);

    /** Lets the user pick a folder; returns a non-existent File if cancelled. */
    static juce::File chooseFolder (const juce::String& title, const juce::File& initialLocation);

    /** Replaces the process's service for as long as this object lives. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (PromptService& replacement);
        ~ScopedOverride();

    private:
        PromptService* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};

/** The default service: JUCE's AlertWindow and FileChooser. */
class JuceDialogPromptService final : public PromptService
{
public:
    int ask (const Prompt& prompt) override;
    void tell (const Prompt& prompt) override;
    juce::Array<juce::File> chooseFiles (const FileRequest& request) override;
};
