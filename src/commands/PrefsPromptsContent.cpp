#include "PrefsPromptsContent.h"

#include "menus/CommandTables.h"
#include "Ded3CommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELLabelComponent.h"

/** A widget the page knows: its skin name, its text and, for a check box, its flag. */
struct PrefsPromptsContent::Entry
{
    const char* widgetName;
    int textId;
    bool (KR5GlobalConfiguration::*get)() const noexcept;
    void (KR5GlobalConfiguration::*set) (bool) noexcept;
};

using Settings = KR5GlobalConfiguration;

const PrefsPromptsContent::Entry PrefsPromptsContent::entries[] = {
    { "generalNotes", 72, nullptr, nullptr },
    { "checkPromptQMLoad", 73, &Settings::getPromptManagerLoad, &Settings::setPromptManagerLoad },
    { "checkShowTooltips", 76, &Settings::getShowTooltips, &Settings::setShowTooltips },
    { "checkExportStripGlobals", 77, &Settings::getExportStripGlobals, &Settings::setExportStripGlobals },
    { "notesExportStripGlobals", 78, nullptr, nullptr },
    { "checkSnapshotStripGlobals", 79, &Settings::getSnapshotStripGlobals, &Settings::setSnapshotStripGlobals },
    { "checkAllowMoreThanOneInstance", 80, &Settings::getAllowMoreThanOne, &Settings::setAllowMoreThanOne },
    { "checkSearchNumberAndName", 81, &Settings::getSearchNumberAndName, &Settings::setSearchNumberAndName },
    { "checkCheckForUpdate", 82, &Settings::getCheckForUpdate, &Settings::setCheckForUpdate },
    { "checkPromptEdited", 85, &Settings::getPromptEdited, &Settings::setPromptEdited },
    { "checkDefaultAllBanks", 86, &Settings::getDefaultAllBanks, &Settings::setDefaultAllBanks },
    { "checkPromptKwMlm", 87, &Settings::getPromptKwMlm, &Settings::setPromptKwMlm },
    { "checkDefaultAmpIdeal", 88, &Settings::getDefaultAmpIdeal, &Settings::setDefaultAmpIdeal },
    { "checkRefreshScratchpads", 89, &Settings::getRefreshScratchpads, &Settings::setRefreshScratchpads },
    { "checkReadPresetsAtStartup", 90, &Settings::getReadPresetsAtStartup, &Settings::setReadPresetsAtStartup },
    { "checkReadCabsAtStartup", 91, &Settings::getReadCabsAtStartup, &Settings::setReadCabsAtStartup },
};

PrefsPromptsContent::PrefsPromptsContent (const juce::String& name, PreferencesDialog& owner)
    : PreferencesCategory (name, owner),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating()),
      texts (LanguageTextFile::getInstanceWithoutCreating()),
      devices (KR5DeviceManager::getInstanceWithoutCreating()),
      commands (Ded3CommandTarget::getInstanceWithoutCreating())
{
    const auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    const auto* section = skin != nullptr ? skin->getSection ("PreferencesPrompts") : nullptr;

    for (const auto& entry : entries)
    {
        if (entry.get == nullptr)
        {
            if (auto label = createLabel (skin, section, entry.widgetName))
                labels.emplace_back (&entry, std::move (label));

            continue;
        }

        if (auto box = QELCheckBox::createFromSkin (skin, findWidget (section, entry.widgetName)))
        {
            box->setName (entry.widgetName);
            box->addListener (this);
            addAndMakeVisible (*box);
            boxes.emplace_back (&entry, std::move (box));
        }
    }

    if (devices != nullptr)
        devices->addChangeListener (this);
}

PrefsPromptsContent::~PrefsPromptsContent()
{
    if (devices != nullptr)
        devices->removeChangeListener (this);
}

void PrefsPromptsContent::refreshFromSettings()
{
    if (texts != nullptr)
    {
        for (auto& [entry, label] : labels)
        {
            juce::String text;

            if (texts->getText (entry->textId, text))
                label->setText (text, juce::dontSendNotification);
        }

        for (auto& [entry, box] : boxes)
        {
            juce::String text;

            if (texts->getText (entry->textId, text))
            {
                box->setButtonText (text);
                box->fitWidthToText();
            }
        }
    }

    if (settings != nullptr)
        for (auto& [entry, box] : boxes)
            box->setToggleState ((settings->*entry->get)(), juce::dontSendNotification);
}

void PrefsPromptsContent::setControlsEnabled (bool shouldBeEnabled)
{
    for (auto& box : boxes)
        box.second->setEnabled (shouldBeEnabled);
}

void PrefsPromptsContent::buttonClicked (juce::Button* button)
{
    if (settings == nullptr)
        return;

    for (auto& [entry, box] : boxes)
    {
        if (box.get() != button)
            continue;

        (settings->*entry->set) (box->getToggleState());

        if (entry->set == &Settings::setShowTooltips && commands != nullptr)
            commands->invokeCommand (CommandTables::tooltipStatus);

        return;
    }
}

void PrefsPromptsContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices == nullptr || source != devices)
        return;

    switch (devices->getEvents().getEventCode())
    {
        case DeviceEvent::queryDeviceVersionStarted:
        case DeviceEvent::initializationStarted:
            setControlsEnabled (false);
            break;

        case DeviceEvent::queryDeviceVersionEnded:
        case DeviceEvent::initializationEnded:
            setControlsEnabled (true);
            break;

        default:
            break;
    }
}
