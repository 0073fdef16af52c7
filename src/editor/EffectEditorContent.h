#pragma once

#include "device/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"
#include "widgets/UndoManagerClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3DeviceManager;
class Ded3GlobalConfiguration;

/**
    The block editor panel below the grid: it shows the block selected in the grid, with its
    channel and state, and follows the device while the link is up.

    It listens to the device manager: its controls are disabled while an operation that changes
    or reads the preset runs and enabled again when it ends. Its parameter edits will be undone
    through its own history.
*/
class EffectEditorContent : public juce::Component,
                            public juce::ChangeListener,
                            public QELResizableComponent,
                            public UndoManagerClient,
                            public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 518, designWidth = 1280, designHeight = 414;

    /** Creates the panel on the application's device manager and settings (either may be null). */
    EffectEditorContent();
    ~EffectEditorContent() override;

    /** The link state the panel last applied. */
    bool isConnected() const noexcept { return connected; }

    /** Applies a change of the link state: a drop forgets the shown block and channel and
        disables the panel; either way no block is shown afterwards. */
    void setConnected (bool linkUp);

    /** Makes the block with this id the current one (0: none) and, with refresh, has the device
        report it again. The grid hands its selection over through this. */
    virtual void showBlock (juce::uint16 blockId, bool refresh) = 0;

    /** Shows the block with this id; 0 shows no block. */
    void setCurrentBlock (juce::uint16 blockId);

    /** The block shown, 0 for none. */
    juce::uint16 getCurrentBlock() const noexcept { return currentBlock; }

    /** The channel shown, -1 while no block is shown. */
    int getCurrentChannel() const noexcept { return currentChannel; }

    /** Enables or disables the panel's controls. */
    void setControlsEnabled (bool shouldBeEnabled);

    /** The per-tick refresh while the link is up: takes a device change into account, follows
        the shown block's channel and bypass state and services the panel's device requests. */
    void pollDevice();

    /** Closes the picker windows of the page's drop-downs; the page has none yet. */
    void closeDropDownPickers() {}

    /** Removes and deletes the page's controls; the page has none yet. */
    void clearControls() {}

    /** The device manager's events. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void resetViewState();
    void refreshShownBlock();

    Ded3DeviceManager* devices = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;

    bool connected = false;
    juce::uint16 currentBlock = 0;
    int currentChannel = -1;
    bool currentBypassed = false;
    juce::String blockName;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorContent)
};

/** The KR5's block editor panel. */
class KR5EffectEditorContent final : public EffectEditorContent
{
public:
    /** Stores the id as the shown block and refreshes the header for it. */
    void showBlock (juce::uint16 blockId, bool refresh) override;

    /** The id the grid last handed over. */
    juce::uint16 getShownBlockId() const noexcept { return shownBlockId; }

private:
    juce::uint16 shownBlockId = 0;
};
