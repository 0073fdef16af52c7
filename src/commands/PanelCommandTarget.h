#pragma once

#include "AreaCommandTarget.h"

/**
    The tool panel commands: the toggles of Quick Build, the switch editors, the scene manager
    and the performance controls, the set lists, the exchange window, the firmware utility, the
    preset leveling, the assignment of a performance control and closing the panels.

    A toggle shows its panel after closing the other panels and popups and clearing the grid's
    selection (not for the performance controls), or hides it and gives the grid's selected block
    back to the block editor; nothing without a content that has the grid and the panel.
*/
class PanelCommandTarget final : public AreaCommandTarget
{
public:
    using AreaCommandTarget::AreaCommandTarget;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

    /** True while the exchange window waits for the preset names. */
    bool isExchangeWindowPending() const noexcept { return exchangePending; }

    /** The preset names were read: opens the exchange window that waits for them. */
    void presetNamesRead();

    /** A name refresh failed: the exchange window waiting for it does not open. */
    void cancelPendingExchange() noexcept { exchangePending = false; }

private:
    bool togglePanel (CommandPanelContent::TogglePanel panel);

    /** "KW Sets/Songs": with a firmware that supports them, shows the set-list dialog (closing
        a tool panel first) and reads the preset names its sections need when some are missing;
        otherwise shows the reason, when there is one. */
    void toggleSetLists();

    /** "Zib-Change": opens the exchange window once every preset name is known, reading the
        names first when some are missing. Nothing without a device identity. */
    void showExchangeWindow();
    void openExchangeWindow();

    bool exchangePending = false;
};
