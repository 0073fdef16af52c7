#pragma once

#include "device/gui/Z3ComponentComm.h"
#include "device/PresetStatus.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3DeviceManager;
class Ded3MenuBarModel;
class Ded3GlobalConfiguration;

/**
    The control bar across the top of the main window: the main menu bar, the link state, the
    connected device and the current preset with its scene and edited state.

    It follows the device manager's events, and its refresh copies the preset status on every
    tick of the main window while the device is connected.
*/
class ControlUnitContent : public juce::Component,
                           public QELResizableComponent,
                           public juce::ChangeListener,
                           public Z3ComponentComm
{
public:
    /** The bar's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 0, designWidth = 1280, designHeight = 147;

    ControlUnitContent();
    ~ControlUnitContent() override;

    /** Applies the link state; acts only on a change. A drop forgets the device and the status. */
    void setConnected (bool linkUp);
    bool isConnected() const noexcept { return connected; }

    /** While the link is up, whether the device on it has been identified and initialised: until
        it has, the link state says that the device is being identified. */
    void setDeviceIdentified (bool identified);
    bool isDeviceIdentified() const noexcept { return deviceIdentified; }

    /** The per-tick update while the device is connected; it services the bar's device requests
        too. */
    virtual void refresh() = 0;

    /** Takes the device information from the device manager and shows the connected device. */
    void updateDeviceInfo();

    /** The connected-device text: the given text, or with useGiven off the device's name,
        model and firmware when the device information is valid (else empty). */
    void setConnectedDeviceText (bool useGiven, const juce::String& text);

    /** Shows the preset number, name, scene and edited state of the status copy. */
    void updatePresetDisplay();

    /** Enables or disables the bar's controls. */
    void setControlsEnabled (bool shouldBeEnabled);

    /** False while an operation that changes what the bar shows runs. */
    bool areControlsEnabled() const { return presetNumberLabel.isEnabled(); }

    /** The texts shown, for the window and for tests. */
    juce::String getConnectionText() const { return connectionLabel.getText(); }
    juce::String getDeviceText() const { return deviceLabel.getText(); }
    juce::String getPresetNumberText() const { return presetNumberLabel.getText(); }
    juce::String getPresetNameText() const { return presetNameLabel.getText(); }
    juce::String getSceneText() const { return sceneLabel.getText(); }
    bool isEditedShown() const { return editedLabel.isVisible(); }

    /** The main menu bar's model and component; nullptr until the product's bar builds them. */
    Ded3MenuBarModel* getMenuBarModel() const noexcept { return menuBarModel.get(); }
    juce::MenuBarComponent* getMenuBar() const noexcept { return menuBar.get(); }

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

protected:
    /** Takes over the menu bar's model: builds its menus, lets it watch the command target's
        command manager and shows a menu bar for it at the model's rectangle. */
    void setMenuBarModel (std::unique_ptr<Ded3MenuBarModel> model);

    /** Takes a new copy of the device's preset status; true when it is valid. */
    bool copyPresetStatus();

    Ded3DeviceManager* devices = nullptr;
    Ded3GlobalConfiguration* settings = nullptr;

    PresetStatus status;
    bool statusValid = false;

private:
    void handleDeviceEvent (int code);
    void clearStatus();
    void showConnectionText();

    bool connected = false, deviceIdentified = false;
    DeviceVersionInfo versionInfo;
    bool versionValid = false;

    juce::Label connectionLabel, deviceLabel, presetNumberLabel, presetNameLabel, sceneLabel, editedLabel;

    // The bar goes before its model.
    std::unique_ptr<Ded3MenuBarModel> menuBarModel;
    std::unique_ptr<juce::MenuBarComponent> menuBar;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitContent)
};

/** The KR5's control bar. */
class KR5ControlUnitContent final : public ControlUnitContent
{
public:
    /** Builds the bar with the KR5's menu bar. */
    KR5ControlUnitContent();

    /** Copies the preset status and shows it when it changed. */
    void refresh() override;
};
