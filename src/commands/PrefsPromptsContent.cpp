/*
 * Drives a page of check boxes and notes from one static table. The constructor turns the rows
 * into widgets and keeps each widget paired with a pointer to its row, so refreshFromSettings()
 * and buttonClicked() get the text id and the setting from the pair. A click stores the box's
 * state at once. Device events disable the boxes during a version query or an initialization and
 * enable them at its end.
 */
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
    // Null marks a note, which becomes a label; a key makes the row a check box. Keys are held by
    // address, and buttonClicked() also compares them by address.
    const SettingKey<bool>* key;
};

// A new option needs a row here, a skin widget of that name and a text with that id. The row with
// 76, for example, gives a box captioned with text 76 that reads and writes showTooltips.
const PrefsPromptsContent::Entry PrefsPromptsContent::entries[] = {
    { "generalNotes", 72, nullptr },
    { "checkPromptQMLoad", 73, &Setting::promptManagerLoad },
    { "checkShowTooltips", 76, &Setting::showTooltips },
    { "checkExportStripGlobals", 77, &Setting::exportStripGlobals },
    { "notesExportStripGlobals", 78, nullptr },
    { "checkSnapshotStripGlobals", 79, &Setting::snapshotStripGlobals },
    { "checkAllowMoreThanOneInstance", 80, &Setting::allowMoreThanOne },
    { "checkSearchNumberAndName", 81, &Setting::searchNumberAndName },
    { "checkCheckForUpdate", 82, &Setting::checkForUpdate },
    { "checkPromptEdited", 85, &Setting::promptEdited },
    { "checkDefaultAllBanks", 86, &Setting::defaultAllBanks },
    { "checkPromptKwMlm", 87, &Setting::promptKwMlm },
    { "checkDefaultAmpIdeal", 88, &Setting::defaultAmpIdeal },
    { "checkRefreshScratchpads", 89, &Setting::refreshScratchpads },
    { "checkReadPresetsAtStartup", 90, &Setting::readPresetsAtStartup },
    { "checkReadCabsAtStartup", 91, &Setting::readCabsAtStartup },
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
        if (entry.key == nullptr)
        {
            // Keeping the address of the row is valid because the table is static and outlives the
            // page.
            if (auto label = createLabel (skin, section, entry.widgetName))
                labels.emplace_back (&entry, std::move (label));

            continue;
        }

        // A row whose box cannot be created is skipped, and its setting then stays untouched by
        // this page.
        if (auto box = QELCheckBox::createFromSkin (skin, findWidget (section, entry.widgetName)))
        {
            box->setName (entry.widgetName);
            box->addListener (this);
            addAndMakeVisible (*box);
            // Moving the pointer leaves the box at its address, so the listener and child links
            // made above still hold.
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
    // Texts and states are loaded independently: without a text store the boxes still get their
    // states, and a missing text keeps the present caption.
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

    // The key can be dereferenced because the constructor puts rows with a null key among the
    // labels. Sending no notification keeps this load from reaching buttonClicked() and writing
    // the value back.
    if (settings != nullptr)
        for (auto& [entry, box] : boxes)
            box->setToggleState (settings->get (*entry->key), juce::dontSendNotification);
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

        settings->set (*entry->key, box->getToggleState());

        // Of the options here, this one also sends a command. It follows the store, so the new
        // state can already be read from the settings.
        if (entry->key == &Setting::showTooltips && commands != nullptr)
            commands->invokeCommand (CommandTables::tooltipStatus);

        return;
    }
}

void PrefsPromptsContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices == nullptr || source != devices)
        return;

    // Other codes, such as those of the name refreshes, leave the boxes as they are.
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
