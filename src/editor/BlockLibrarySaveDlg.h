#pragma once

#include "files/blocklib/BlockLibraryEntry.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BlockLibraryManager;
class SkinManager;

/**
    The dialog in which the user names a block before it goes into the block library, over the
    whole main content: a title, the name editor (at most 31 printable ASCII characters) and
    Save and Cancel. The panel that opened it is its current listener and hears how it ended;
    the dialog never hides itself on an answer: the listener closes it, or refocuses the name
    editor after refusing a name. Its skinned look and its entire-block/current-channel choice
    are not built yet.
*/
class BlockLibrarySaveDlg final : public juce::Component,
                                  public QELResizableComponent
{
public:
    /** What the panel that opened the dialog hears. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The user accepted the name (Save or Return). */
        virtual void libraryNameAccepted (const juce::String& name) = 0;

        /** The user cancelled (Cancel or Escape). */
        virtual void libraryDialogCancelled() = 0;
    };

    /** The open modes and their title texts. */
    enum Mode
    {
        saveMode = 1,
        saveAsMode = 2,
        renameMode = 3
    };

    /** The longest name. */
    static constexpr int maxNameLength = 31;

    /** The dialog over the whole 1280 x 932 design frame, hidden; either pointer may be null. */
    BlockLibrarySaveDlg (SkinManager* skin, BlockLibraryManager* library);
    ~BlockLibrarySaveDlg() override;

    /** Shows the dialog for a listener: the title "Library: " and the mode's text, the name
        (for a non-zero id without a name, the name of the library's entry of that id) in the
        editor with the caret at its end, and the keyboard focus in the editor. */
    void open (Listener* newListener, int newMode, const BlockLibraryEntry::Id& entryId, const juce::String& name);

    /** Hides the dialog, stops wanting the keyboard focus and forgets the listener. */
    void close();

    /** Puts the caret after the name and the focus in the editor. */
    void focusNameEditor();

    /** The name editor's text. */
    juce::String getName() const { return editBox.getText(); }
    int getMode() const noexcept { return mode; }

    /** The panel that opened the dialog, or nullptr. */
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }

    juce::TextEditor& getNameEditor() noexcept { return editBox; }
    juce::Button& getSaveButton() noexcept { return btnSave; }
    juce::Button& getCancelButton() noexcept { return btnCancel; }
    const juce::String& getTitleText() const noexcept { return title; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void accept();
    void cancel();

    BlockLibraryManager* library;
    Listener* listener = nullptr;
    int mode = saveMode;
    juce::String title;
    juce::TextEditor editBox;
    juce::TextButton btnSave { "Save" }, btnCancel { "Cancel" };

    JUCE_DECLARE_NON_COPYABLE (BlockLibrarySaveDlg)
};
