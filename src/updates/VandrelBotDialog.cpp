#include "updates/VandrelBotDialog.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "updates/KR5Device.h"

namespace
{
constexpr int margin = 24;
constexpr auto notBuiltText = "Sending files to the device and backing it up are not available in this version "
                              "of KR5-Edit.";

juce::String describePort (const juce::String& name)
{
    return name.isNotEmpty() ? name : juce::String ("(not open)");
}
} // namespace

VandrelBotDialog::VandrelBotDialog (MidiProcessing*, SkinManager& skin)
{
    titleFont = juce::Font (16.0f, juce::Font::bold);
    textFont = juce::Font (13.0f);

    if (auto* section = skin.getSection ("VandrelBotDialog"))
    {
        if (isSkinAttributeSet (*section, "backgroundColor"))
            backgroundColour = parseSkinHexColour (section->getStringAttribute ("backgroundColor"));

        if (isSkinAttributeSet (*section, "fontColor"))
            textColour = parseSkinHexColour (section->getStringAttribute ("fontColor"));

        if (isSkinAttributeSet (*section, "secondaryFontColor"))
            secondaryTextColour = parseSkinHexColour (section->getStringAttribute ("secondaryFontColor"));

        if (isSkinAttributeSet (*section, "font"))
            textFont = skin.getFont (section->getStringAttribute ("font"), 13.0f);

        if (isSkinAttributeSet (*section, "titleFont"))
            titleFont = skin.getFont (section->getStringAttribute ("titleFont"), 16.0f);
    }

    setSize (windowWidth, windowHeight);
}

void VandrelBotDialog::addDriver (vbDevice& driver)
{
    drivers.add (&driver);
    models.addArray (driver.getModelList());
}

void VandrelBotDialog::initVersionText()
{
    versionText = "Vandrel-Bot 3.0.24";
    repaint();
}

bool VandrelBotDialog::selectServedDevice (const juce::String& inputName, const juce::String& outputName)
{
    const auto* entry = std::find_if (models.begin(), models.end(),
                                      [] (const DeviceModelEntry& model) { return model.modelId == KR5Device::servedModel; });

    if (entry == models.end())
        return false;

    selectedDevice = *entry;
    inputPortName = inputName;
    outputPortName = outputName;
    selectedDriver = nullptr;

    for (auto* driver : drivers)
    {
        if (driver->hasModel (KR5Device::servedModel))
        {
            selectedDriver = driver;
            break;
        }
    }

    repaint();
    return true;
}

void VandrelBotDialog::loadSendFile (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return;

    const juce::File file (path);

    if (! file.existsAsFile())
        return;

    juce::MemoryBlock data;

    if (! file.loadFileAsData (data))
        return;

    sendFileData = std::move (data);
    sendFilePath = path;
    repaint();
}

void VandrelBotDialog::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    auto area = getLocalBounds().reduced (margin);
    g.setColour (textColour);
    g.setFont (titleFont);
    g.drawText ("Firmware and backup utility", area.removeFromTop (28), juce::Justification::centredLeft, true);

    area.removeFromTop (12);
    g.setFont (textFont);

    const auto line = [&g, &area] (const juce::String& text)
    { g.drawText (text, area.removeFromTop (22), juce::Justification::centredLeft, true); };

    line ("Device: " + (selectedDevice.modelId != DeviceModelEntry::noModel ? selectedDevice.displayName
                                                                             : juce::String ("none selected")));
    line ("MIDI input: " + describePort (inputPortName));
    line ("MIDI output: " + describePort (outputPortName));
    line ("File to send: " + (sendFilePath.isNotEmpty() ? juce::File (sendFilePath).getFileName() : juce::String ("none")));

    area.removeFromTop (16);
    g.setColour (secondaryTextColour);
    g.drawFittedText (notBuiltText, area.removeFromTop (44), juce::Justification::topLeft, 2);

    g.drawText (versionText, getLocalBounds().reduced (margin).removeFromBottom (20), juce::Justification::centredRight,
                true);
}
