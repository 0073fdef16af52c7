#pragma once

#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BlockLibraryManager;
class SkinManager;

/**
    The dialog in which the user names a block before it goes into the block library, over the
    whole main content. The panel that opened it is its current listener and hears how it
    ended. It has no name field yet.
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

        /** The user accepted the name. */
        virtual void libraryNameAccepted (const juce::String& name) = 0;

        /** The user cancelled. */
        virtual void libraryDialogCancelled() = 0;
    };

    /** The dialog over the whole 1280 x 932 design frame, hidden; either pointer may be null. */
    BlockLibrarySaveDlg (SkinManager* skin, BlockLibraryManager* library);

    /** The panel that opened the dialog, or nullptr. */
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    Listener* getListener() const noexcept { return listener; }

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    Listener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BlockLibrarySaveDlg)
};
