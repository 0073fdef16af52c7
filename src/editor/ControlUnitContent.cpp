#include "ControlUnitContent.h"

#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "device/KR5DeviceManager.h"
#include "shell/KR5GlobalConfiguration.h"

namespace
{
constexpr juce::uint32 barColour = 0xff1e1e1e;
constexpr juce::uint32 textColour = 0xffe0e0e0;
constexpr juce::uint32 dimTextColour = 0xff9a9a9a;
constexpr juce::uint32 editedColour = 0xffffb347;

namespace Event = DeviceEvent;

/** Start events that disable the bar's controls until their operation ends. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::queryAllParamDefinitionsStarted,
                                    Event::refreshPresetNamesStarted, Event::refreshCabinetNamesStarted,
                                    Event::savePresetStarted, Event::fileSnapshotStarted, Event::exportToSysExStarted,
                                    Event::getPresetDataStarted, Event::exportToTemplatesStarted,
                                    Event::pastePresetStarted, Event::importPresetBundleStarted,
                                    Event::exportPresetBundleStarted, Event::changeSceneStarted,
                                    Event::swapScenesStarted, Event::setChannelStarted,
                                    Event::batchSetParameterStarted };

/** End events after which the bar's controls are enabled again, and the failure event, which a
    failed operation posts in place of its end event. */
constexpr int enablingEvents[] = { Event::operationFailed, Event::initializationEnded, Event::libraryLoadEnded,
                                   Event::queryAllParamDefinitionsEnded, Event::refreshPresetNamesEnded,
                                   Event::refreshCabinetNamesEnded, Event::savePresetEnded, Event::fileSnapshotEnded,
                                   Event::exportToSysExEnded, Event::getPresetDataEnded, Event::exportToTemplatesEnded,
                                   Event::pastePresetEnded, Event::importPresetBundleEnded,
                                   Event::exportPresetBundleEnded, Event::changeSceneEnded, Event::swapScenesEnded,
                                   Event::setChannelEnded, Event::batchSetParameterEnded };

/** End events after which the next refresh takes the status as new. */
constexpr int statusResetEvents[] = { Event::pastePresetEnded, Event::swapScenesEnded };

void styleLabel (juce::Label& label, float height, juce::uint32 colour)
{
    label.setFont (juce::Font (height));
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

ControlUnitContent::ControlUnitContent()
    : devices (KR5DeviceManager::getInstanceWithoutCreating()),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating())
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);

    styleLabel (connectionLabel, 16.0f, dimTextColour);
    styleLabel (deviceLabel, 16.0f, dimTextColour);
    styleLabel (presetNumberLabel, 40.0f, textColour);
    styleLabel (presetNameLabel, 40.0f, textColour);
    styleLabel (sceneLabel, 20.0f, textColour);
    styleLabel (editedLabel, 16.0f, editedColour);
    editedLabel.setText ("EDITED", juce::dontSendNotification);
    connectionLabel.setText ("Disconnected!", juce::dontSendNotification);

    for (auto* label : { &connectionLabel, &deviceLabel, &presetNumberLabel, &presetNameLabel, &sceneLabel })
        addAndMakeVisible (label);

    addChildComponent (editedLabel);
    setControlsEnabled (false);
}

ControlUnitContent::~ControlUnitContent()
{
    menuBar.reset();

    if (menuBarModel != nullptr)
        menuBarModel->setApplicationCommandManagerToWatch (nullptr);
}

void ControlUnitContent::setMenuBarModel (std::unique_ptr<Ded3MenuBarModel> model)
{
    menuBar.reset();
    menuBarModel = std::move (model);

    if (menuBarModel == nullptr)
        return;

    menuBarModel->rebuildAllMenus();

    if (auto* target = Ded3CommandTarget::getInstanceWithoutCreating())
        if (auto* commandManager = target->getCommandManager())
            menuBarModel->setApplicationCommandManagerToWatch (commandManager);

    menuBar = std::make_unique<juce::MenuBarComponent> (menuBarModel.get());
    menuBar->setBounds (menuBarModel->getMenuBarBounds());
    addAndMakeVisible (*menuBar);
}

//==============================================================================
void ControlUnitContent::setConnected (bool linkUp)
{
    if (linkUp == connected)
        return;

    connected = linkUp;
    deviceIdentified = false;
    showConnectionText();

    if (linkUp)
        return;

    versionValid = false;
    clearStatus();
    setConnectedDeviceText (true, {});
    updatePresetDisplay();
    setControlsEnabled (false);
}

void ControlUnitContent::setDeviceIdentified (bool identified)
{
    if (identified == deviceIdentified)
        return;

    deviceIdentified = identified;
    showConnectionText();
}

void ControlUnitContent::showConnectionText()
{
    const auto* text = ! connected ? "Disconnected!" : deviceIdentified ? "Connected!" : "Connected: identifying the device...";
    connectionLabel.setText (text, juce::dontSendNotification);
}

void ControlUnitContent::clearStatus()
{
    status = {};
    statusValid = false;
}

void ControlUnitContent::updateDeviceInfo()
{
    versionValid = devices != nullptr && devices->getIdentity().getVersionInfo (versionInfo, false);
    setConnectedDeviceText (false, {});
}

void ControlUnitContent::setConnectedDeviceText (bool useGiven, const juce::String& text)
{
    juce::String shown;

    if (useGiven)
    {
        shown = text;
    }
    else if (versionValid && devices != nullptr)
    {
        juce::String modelName, firmware;

        if (versionInfo.getDescription (modelName, firmware, nullptr))
        {
            shown = devices->getIdentity().getDeviceName();

            if (shown.isNotEmpty())
                shown << ": ";

            shown << modelName << " FW: " << firmware;
        }
    }

    deviceLabel.setText (shown, juce::dontSendNotification);
}

void ControlUnitContent::updatePresetDisplay()
{
    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;
    const auto scene = statusValid ? status.getScene() : -1;

    presetNumberLabel.setText (statusValid ? juce::String::formatted ("%03d", status.getPresetNumber() + offset)
                                           : juce::String(),
                               juce::dontSendNotification);
    presetNameLabel.setText (statusValid ? status.getPresetName() : juce::String(), juce::dontSendNotification);

    auto sceneText = scene >= 0 ? juce::String::formatted ("S%02d", scene + 1) : juce::String();

    if (scene >= 0 && status.getSceneName (scene).isNotEmpty())
        sceneText << "  " << status.getSceneName (scene);

    sceneLabel.setText (sceneText, juce::dontSendNotification);
    editedLabel.setVisible (statusValid && status.isEdited());
}

void ControlUnitContent::setControlsEnabled (bool shouldBeEnabled)
{
    for (auto* label : { &presetNumberLabel, &presetNameLabel, &sceneLabel })
        label->setEnabled (shouldBeEnabled);
}

bool ControlUnitContent::copyPresetStatus()
{
    PresetStatus latest;

    if (devices == nullptr || ! devices->getRecords().getPresetStatus (latest))
        return false;

    if (! statusValid || latest != status)
    {
        status = latest;
        statusValid = true;
        updatePresetDisplay();
    }

    return true;
}

//==============================================================================
void ControlUnitContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices == nullptr || source != devices)
        return;

    handleDeviceEvent (devices->getEvents().getEventCode());
}

void ControlUnitContent::handleDeviceEvent (int code)
{
    if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
    {
        setControlsEnabled (false);
        return;
    }

    if (code == Event::queryDeviceVersionEnded)
    {
        updateDeviceInfo();
        setControlsEnabled (true);
        return;
    }

    if (code == Event::queryDeviceNameEnded)
    {
        setConnectedDeviceText (false, {});
        return;
    }

    if (DeviceEventSlot::isEventOneOf (code, statusResetEvents))
        clearStatus();

    if (DeviceEventSlot::isEventOneOf (code, enablingEvents))
        setControlsEnabled (true);
}

//==============================================================================
void ControlUnitContent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (barColour));
}

void ControlUnitContent::resized()
{
    connectionLabel.setBounds (24, 26, 200, 24);
    deviceLabel.setBounds (240, 26, 800, 24);

    if (menuBar != nullptr && menuBarModel != nullptr)
        menuBar->setBounds (menuBarModel->getMenuBarBounds());
    presetNumberLabel.setBounds (24, 52, 110, 56);
    presetNameLabel.setBounds (140, 52, 760, 56);
    sceneLabel.setBounds (140, 108, 600, 28);
    editedLabel.setBounds (910, 68, 100, 24);
}

//==============================================================================
KR5ControlUnitContent::KR5ControlUnitContent()
{
    setMenuBarModel (std::make_unique<KR5MenuBarModel>());
}

void KR5ControlUnitContent::refresh()
{
    copyPresetStatus();
    pollRequests();
}
