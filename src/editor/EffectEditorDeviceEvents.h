#pragma once

#include "protocol/DeviceInfo.h"

class EffectEditorContent;

/**
    What the link state and the device manager's events do to the block editor: a lost link
    clears the panel; the operations that change the
    preset disable the panel's controls while they run and enable them again when they end; the
    end of the device's initialisation takes the device's version (its cached definitions, the
    reads that start-up asks for, the block library's device); the ends of the library's
    operations reach the library part; a refresh or import of cabinet names reopens the cab
    picker.

    The panel's event router owns one and hands it every event code of the device manager; the
    main window hands it the link state.
*/
class EffectEditorDeviceEvents final
{
public:
    /** The device-event handler of the panel (which outlives it). */
    explicit EffectEditorDeviceEvents (EffectEditorContent& panel) noexcept : owner (panel) {}

    /** Applies a change of the link state. A drop forgets the preset status, the block and its
        page and disables and clears the controls; either way the header then shows no block. */
    void setConnected (bool linkUp);

    /** Carries out what the device event with this code asks of the panel. */
    void handleDeviceEvent (int code);

    /** Takes the connected device's version once the device has been initialised: the cached
        definitions of its model and firmware (dropped when they belong to another firmware), then
        either a pending read of the definitions from the device, when they are missing, were read
        by another version of this program or the device flags them as stale, or the reads of
        preset and cabinet names at start-up that the settings ask for; last, a block library that
        knew another model or firmware takes the device's and is read again ("Library Load"). */
    void applyDeviceVersion();

    /** Has the device report the current block again (for Controllers also the modifiers and
        block 200). */
    void requestBlockRefresh();

    /** Has the device read its cabinet names again (only the scratchpad's with scratchpadOnly). */
    void startCabNameRefresh (bool scratchpadOnly);

private:
    void resetAfterDisconnect();

    /** True when the definitions, the user cabinet names and this program's version of them are
        at hand and the device does not ask for them to be read again. */
    bool hasCurrentDefinitions() const;

    /** Gives the block library the device's model and firmware and starts "Library Load" when
        it knew another one. */
    void reloadLibraryForDevice (const DeviceVersionInfo& version);

    /** Opens the cab picker again on the pseudo-parameter it was open for, if it was open. */
    void reopenCabPicker (bool keepState);

    EffectEditorContent& owner;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorDeviceEvents)
};
