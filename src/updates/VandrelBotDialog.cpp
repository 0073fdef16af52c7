#include "updates/VandrelBotDialog.h"

#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "skin/SkinManager.h"
#include "updates/UtilitySendEngine.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/vbBackupReceiver.h"
#include "updates/vbDevice.h"

namespace
{
constexpr int aboutMajor = 3, aboutMinor = 0, aboutBuild = 24;
} // namespace

VandrelBotDialog::VandrelBotDialog (MidiProcessing* midiToUse, SkinManager& skinToUse,
                                    const juce::File& applicationDataFolder)
    : ComponentComm (midiToUse),
      midi (midiToUse),
      skin (skinToUse),
      settings (applicationDataFolder),
      ports (std::make_unique<VandrelBotPorts> (midiToUse, widgets, [this] { resetConnectionState(); })),
      releaseNotes (std::make_unique<VandrelBotReleaseNotes>()),
      backupReceiver (std::make_unique<vbBackupReceiver> (
          midiToUse, [this] { return juce::File (settings.getReceiveFolder()); },
          [this] (const juce::String& text) { setStatusMessage (text); },
          [] (const juce::String& text) { PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", text); })),
      firmwareOffer (std::make_unique<VandrelBotFirmwareOffer> (*this))
{
    firmwareOffer->loadSkippedFirmware();

    versionSlot.timeout = 3000;
    statusSlot.timeout = 3000;
    firmwareSlot.timeout = 10000;

    widgets.build (skin, *this, *this, settings.getHideLegacy());

    if (midi != nullptr)
        sendEngine = std::make_unique<UtilitySendEngine> (midi->getMultiMessageSender(), *this);

    setSize (windowWidth, windowHeight);
    startTimer (timerIntervalMs);

    if (widgets.btnCheckUpdate != nullptr)
    {
        widgets.btnCheckUpdate->setVisible (false);
        widgets.btnCheckUpdate->setEnabled (false);
    }
}

VandrelBotDialog::~VandrelBotDialog()
{
    stopTimer();
    backupReceiver->abandon();
    cancelPendingUpdate();
    closePanels();

    firmwareOffer->saveSkippedFirmware();
    firmwareOffer.reset();

    if (widgets.checkHideLegacyDevices != nullptr)
        settings.setHideLegacy (widgets.checkHideLegacyDevices->getToggleState());

    settings.save();
}

void VandrelBotDialog::initVersionText()
{
    versionText = juce::String (aboutMajor) + "." + juce::String (aboutMinor) + "." + juce::String (aboutBuild);

    if (auto* button = widgets.btnCopyright.get())
    {
        const auto text = getAboutText();

        for (auto state : { RectTextButton::normalState, RectTextButton::overState, RectTextButton::downState })
            button->setStateText (state, text);
    }
}

juce::String VandrelBotDialog::getAboutText() const
{
    return "Vandrel-Bot " + versionText + "  \xc2\xa9 Vandrel Audio. All rights reserved.";
}

//==============================================================================
void VandrelBotDialog::paint (juce::Graphics& g)
{
    widgets.paintBackground (g, getWidth(), isAnyPanelShown());

    if (fileDragHovers)
    {
        juce::Path outline;
        outline.addRectangle (widgets.dropTargetBounds.expanded (2).toFloat());
        const float dashes[] = { 3.0f, 3.0f };
        juce::Path dashed;
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (widgets.dropTargetColour);
        g.fillPath (dashed);
    }
}

bool VandrelBotDialog::isAnyPanelShown() const
{
    return backupPanel != nullptr || firmwareOffer->isPanelShown() || firmwareOffer->isMultiFirmwarePanelShown();
}

void VandrelBotDialog::setControlsVisible (bool visible)
{
    for (auto* control : widgets.getWizardControls())
        control->setVisible (visible);

    repaint();
}

void VandrelBotDialog::closePanels()
{
    if (backupPanel != nullptr)
    {
        backupPanel->setListener (nullptr);
        removeChildComponent (backupPanel);
        backupPanel = nullptr;
    }

    firmwareOffer->closePanel();
    setControlsVisible (true);
}

//==============================================================================
void VandrelBotDialog::setStatusMessage (const juce::String& text)
{
    {
        const juce::ScopedLock sl (statusLock);
        statusMessage = text;
        statusPending = true;
    }

    triggerAsyncUpdate();
}

void VandrelBotDialog::handleAsyncUpdate()
{
    juce::String text;

    {
        const juce::ScopedLock sl (statusLock);
        text = std::exchange (statusMessage, {});
        statusPending = false;
    }

    PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", text);
}
