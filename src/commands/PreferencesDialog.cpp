#include "PreferencesDialog.h"

#include "device/Ded3DeviceManager.h"
#include "protocol/MidiProcessing.h"

namespace
{
constexpr juce::uint32 dimColour = 0x7f000000;
constexpr juce::uint32 frameColour = 0xffcccccc;
constexpr juce::uint32 bodyColour = 0xffededed;
constexpr juce::uint32 textColour = 0xff222222;
constexpr float cornerSize = 6.0f;
constexpr int squareBodyTop = 100;
constexpr int closeButtonWidth = 80, buttonMargin = 6;

constexpr auto titleText = "Preferences";
constexpr auto notBuiltText = "No preferences can be changed here in this version of KR5-Edit.";

namespace Event = DeviceEvent;

/** The operations during which the pages are disabled, by their start and end events. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::refreshPresetNamesStarted,
                                    Event::refreshCabinetNamesStarted };

constexpr int enablingEvents[] = { Event::operationFailed, Event::queryDeviceVersionEnded, Event::initializationEnded,
                                   Event::libraryLoadEnded, Event::refreshPresetNamesEnded,
                                   Event::refreshCabinetNamesEnded };

juce::Rectangle<int> bodyBounds()
{
    return PreferencesDialog::getPanelBounds().withTrimmedTop (PreferencesDialog::titleHeight);
}
} // namespace

PreferencesDialog::PreferencesDialog()
{
    closeButton.setTooltip ("Close");
    closeButton.onClick = [this] { hideDialog(); };
    addAndMakeVisible (closeButton);
    setBounds (0, 0, 1280, 932);
}

void PreferencesDialog::showDialog()
{
    setVisible (true);
    setWantsKeyboardFocus (true);
    toFront (false);

    if (isShowing())
        grabKeyboardFocus();
}

void PreferencesDialog::hideDialog()
{
    if (! isVisible())
        return;

    setWantsKeyboardFocus (false);
    setVisible (false);
}

void PreferencesDialog::updateConnectionState()
{
    auto* midi = MidiProcessing::getInstanceWithoutCreating();

    if (midi == nullptr)
        return;

    portsUsable = midi->isPausedWithPortsReleased() || (midi->isInputOpen() && midi->isOutputOpen());
}

void PreferencesDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* devices = dynamic_cast<Ded3DeviceManager*> (source);

    if (devices == nullptr)
        return;

    const auto code = devices->getEventCode();

    if (Ded3DeviceManager::isEventOneOf (code, disablingEvents))
        pagesEnabled = false;
    else if (Ded3DeviceManager::isEventOneOf (code, enablingEvents))
        pagesEnabled = true;
}

void PreferencesDialog::resized()
{
    const auto titleStrip = getPanelBounds().withHeight (titleHeight).reduced (buttonMargin);
    closeButton.setBounds (titleStrip.withTrimmedLeft (titleStrip.getWidth() - closeButtonWidth));
}

void PreferencesDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimColour));

    const auto panel = getPanelBounds().toFloat();
    const auto body = bodyBounds().toFloat();
    g.setColour (juce::Colour (frameColour));
    g.fillRoundedRectangle (panel, cornerSize);
    g.setColour (juce::Colour (bodyColour));
    g.fillRoundedRectangle (body, cornerSize);
    g.fillRect (body.withHeight ((float) squareBodyTop));

    g.setColour (juce::Colour (textColour));
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText (titleText, getPanelBounds().withHeight (titleHeight).reduced (12, 0),
                juce::Justification::centredLeft, true);
    g.setFont (juce::Font (16.0f));
    g.drawFittedText (notBuiltText, bodyBounds().reduced (24), juce::Justification::centred, 3);
}

void PreferencesDialog::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this && ! getPanelBounds().contains (event.getPosition()))
        hideDialog();
}

bool PreferencesDialog::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    hideDialog();
    return true;
}
