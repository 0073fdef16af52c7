#pragma once

#include <juce_core/juce_core.h>

/**
    What the performance controls panel asks of the window it lives in: the block editor, which
    writes a slot for one of its controls, the overlays that stop the panel's polling, and the
    block library's name dialog. The main content implements it.
*/
class PerformPanelHost
{
public:
    virtual ~PerformPanelHost() = default;

    /** Writes a performance slot for the block editor's control of the parameter (its last
        touched control for -1, -1); false when it has no such control it can assign. */
    virtual bool assignPerformControl (int slot, bool global, int effectId, int parameterId) = 0;

    /** True while one of the window's overlay dialogs or tool panels is shown. */
    virtual bool isOverlayShown() const = 0;

    /** Opens the library name dialog in the mode with the name proposed; its answers reach the
        panel's libraryNameAccepted() and libraryDialogCancelled(). */
    virtual void openLibraryNameDialog (int mode, const juce::String& name) = 0;

    /** Closes the library name dialog. */
    virtual void closeLibraryNameDialog() = 0;

    /** Gives the library name dialog's name editor the keyboard focus again. */
    virtual void focusLibraryNameEditor() = 0;
};
