#pragma once

#include "files/blocklib/BlockLibraryEntry.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BlockLibraryManager;
class QELCheckBox;
class QELDrawableButton;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;

/**
    The dialog in which the user names a block before it goes into the block library, or renames
    an entry: an overlay over the whole main content (a half-transparent veil with a small panel
    in the middle) with a title, a description, the name editor (at most 31 printable ASCII
    characters), the choice between the entire block and its current channel, and Save and
    Cancel. Its widgets come from the skin section "BlockLibraryNameDialog"; a widget the skin
    lacks is absent.

    The panel that opened it is its listener and hears how it ended. The dialog never hides
    itself on an answer: the listener reads the dialog, then closes it, or refocuses the name
    editor after refusing a name.
*/
class BlockLibrarySaveDlg final : public juce::Component,
                                  public juce::Button::Listener,
                                  public QELResizableComponent
{
public:
    /** What the panel that opened the dialog hears; it reads the answer from the dialog. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The user confirmed the name (Save or Return). */
        virtual void libraryDialogAccepted() = 0;

        /** The user gave up (Close, Cancel or Escape). */
        virtual void libraryDialogCancelled() = 0;
    };

    /** The open modes. */
    enum Mode
    {
        saveMode = 1,
        saveAsMode = 2,
        renameMode = 3
    };

    /** The longest name. */
    static constexpr int maxNameLength = 31;

    /** The panel's border and its body below the title bar, in the 1280 x 932 design frame. */
    static const juce::Rectangle<int> outerPanel, innerPanel;
    static constexpr int titleHeight = 28;

    /** The dialog over the whole 1280 x 932 design frame, hidden, built from the skin; either
        pointer may be null. */
    BlockLibrarySaveDlg (const SkinManager* skin, BlockLibraryManager* library);
    ~BlockLibrarySaveDlg() override;

    /** Builds the widgets from the skin section "BlockLibraryNameDialog", placed relative to the
        panel's top-left corner; the title label is forced onto the title bar. */
    void buildFromSkin();

    /** Shows the dialog for a listener: the title "Library: " and the mode's text, the name (for
        a non-zero id without a name, the name of the library's entry with that id) in the editor
        with the caret at its end, the current channel ticked (both choices hidden in Rename),
        and the keyboard focus in the editor. */
    void open (Listener* newListener, int newMode, const BlockLibraryEntry::Id& entryId, const juce::String& name);

    /** Hides the dialog, stops wanting the keyboard focus and forgets the listener. */
    void close();

    /** Puts the caret after the name, selects nothing and gives the editor the focus. */
    void focusNameEditor();

    /** The name editor's text; empty without an editor. */
    juce::String getName() const;

    /** The mode the dialog was opened in. */
    int getMode() const noexcept { return mode; }

    /** The entry id the dialog was opened with; all zero for a new entry. */
    BlockLibraryEntry::Id getEntryId() const noexcept { return entryId; }

    /** True when "current channel only" is ticked; false without the check box. */
    bool isCurrentChannelOnly() const;

    /** The panel that opened the dialog, or nullptr. */
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }

    /** The title shown ("Library: Save" ...). */
    const juce::String& getTitleText() const noexcept { return title; }

    /** The widgets, each null when the skin lacks it. The name editor is made when the dialog
        first opens: while any text editor exists, the framework reads the pointer's position
        from the display ten times a second. */
    juce::TextEditor* getNameEditor() const noexcept { return editBox.get(); }
    juce::Button* getSaveButton() const noexcept;
    juce::Button* getCancelButton() const noexcept;
    juce::Button* getCloseButton() const noexcept;
    juce::Button* getEntireBlockBox() const noexcept;
    juce::Button* getCurrentChannelBox() const noexcept;
    juce::Component* getChannelIcon() const noexcept;
    juce::Component* getBlockIcon() const noexcept;
    juce::Component* getTitleLabel() const noexcept;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void readWidget (const juce::XmlElement& widget);
    void addWidget (juce::Component& widget, const juce::String& widgetName);
    void createNameEditor();

    const SkinManager* skin;
    BlockLibraryManager* library;
    Listener* listener = nullptr;
    int mode = saveMode;
    BlockLibraryEntry::Id entryId {};
    juce::String title;

    std::unique_ptr<QELLabelComponent> labelTitle;
    std::unique_ptr<QELDrawableButton> btnClose;
    std::unique_ptr<QELLabelComponent> labelDescription;
    std::unique_ptr<juce::XmlElement> editBoxWidget;
    std::unique_ptr<juce::TextEditor> editBox;
    std::unique_ptr<QELLabelComponent> labelChannelSvg, labelBlockSvg;
    std::unique_ptr<QELCheckBox> checkEntireBlock, checkCurrentChannel;
    ShapeProperties slotSaveButton;
    std::unique_ptr<QELPaintedButton> btnSave;
    ShapeProperties slotCancelButton;
    std::unique_ptr<QELPaintedButton> btnCancel;

    JUCE_DECLARE_NON_COPYABLE (BlockLibrarySaveDlg)
};
