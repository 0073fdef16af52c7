#pragma once

#include "editor/BlockLibrarySaveDlg.h"
#include "tools/PerformCtrlsPanel.h"

/** Hands the block library name dialog's answers to the performance controls panel, which lives
    on a floor below the dialog: an accepted dialog's name is read from the dialog. */
struct PerformLibraryLink final : public BlockLibrarySaveDlg::Listener
{
    PerformLibraryLink (PerformCtrlsPanel& panelToUse, BlockLibrarySaveDlg& dialogToRead)
        : panel (panelToUse), dialog (dialogToRead)
    {
    }

    void libraryDialogAccepted() override { panel.libraryNameAccepted (dialog.getName()); }
    void libraryDialogCancelled() override { panel.libraryDialogCancelled(); }

    PerformCtrlsPanel& panel;
    BlockLibrarySaveDlg& dialog;
};
