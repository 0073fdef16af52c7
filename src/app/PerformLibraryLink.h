#pragma once

#include "editor/BlockLibrarySaveDlg.h"
#include "tools/PerformCtrlsPanel.h"

/** Hands the block library name dialog's answers to the performance controls panel, which lives
    on a floor below the dialog. */
struct PerformLibraryLink final : public BlockLibrarySaveDlg::Listener
{
    explicit PerformLibraryLink (PerformCtrlsPanel& panelToUse) : panel (panelToUse) {}

    void libraryNameAccepted (const juce::String& name) override { panel.libraryNameAccepted (name); }
    void libraryDialogCancelled() override { panel.libraryDialogCancelled(); }

    PerformCtrlsPanel& panel;
};
