#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VandrelBotDialog;
class vbPanel;

/**
    The firmware and backup utility's receive mode on screen: Begin shows the selected driver's
    backup panel in place of the wizard; once it is accepted, the window's backup receiver fetches
    the chosen items, its progress shown under the progress bar. The window owns it.
*/
class VandrelBotBackupView
{
public:
    /** The receive mode of the window. */
    explicit VandrelBotBackupView (VandrelBotDialog& windowToServe) noexcept : window (windowToServe) {}

    /** Shows the selected driver's backup panel, told the connected device, over the window. */
    void showPanel();

    /** Takes the backup panel off the window. */
    void closePanel();

    /** Whether the backup panel shows. */
    bool isPanelShown() const noexcept { return backupPanel != nullptr; }

    /** The backup panel's OK: the backup starts, unless one runs. */
    void startBackup();

    /** The receive progress row, after each tick's service. */
    void updateProgress();

private:
    VandrelBotDialog& window;
    vbPanel* backupPanel = nullptr; ///< the driver's, while shown

    JUCE_DECLARE_NON_COPYABLE (VandrelBotBackupView)
};
