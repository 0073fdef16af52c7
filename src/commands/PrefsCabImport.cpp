/*
 * Builds a preferences page with three menu buttons, each tied to one stored choice. A click runs
 * the button's choice menu and writes a non-zero result to the settings; refreshFromSettings()
 * goes the other way, from stored values to captions. The settings pointer is fetched once in the
 * constructor and may be null, in which case clicks and refreshes do nothing. A button may be null
 * as well, so the methods check before they use one.
 */
#include "PrefsCabImport.h"

#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

PrefsCabImport::PrefsCabImport (const juce::String& name, PreferencesDialog& owner)
    : PreferencesCategory (name, owner),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating())
{
    const auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    // Without a skin manager both pointers are null and still go to the create helpers, which have
    // to accept them.
    const auto* section = skin != nullptr ? skin->getSection ("PreferencesCabImport") : nullptr;

    for (auto* labelName : { "labelCabImport", "labelIrProcessing", "notesIrProcessing", "labelIrOutput",
                             "notesIrOutput", "labelWavImport", "notesWavImport" })
        if (auto label = createLabel (skin, section, labelName))
            labels.push_back (std::move (label));

    btnIrProcessing = createDrawableButton (skin, section, "btnIrProcessing", this);
    btnIrOutput = createDrawableButton (skin, section, "btnIrOutput", this);
    btnWavImport = createDrawableButton (skin, section, "btnWavImport", this);
}

void PrefsCabImport::refreshFromSettings()
{
    if (settings == nullptr)
        return;

    showChoiceCaption (btnIrProcessing.get(), ChoiceTables::irProcessingMode,
                       settings->get (Setting::irProcessingMode));
    showChoiceCaption (btnIrOutput.get(), ChoiceTables::irOutputFormat, settings->get (Setting::irOutputFormat));
    showChoiceCaption (btnWavImport.get(), ChoiceTables::wavImportFormat, settings->get (Setting::wavImportFormat));
}

void PrefsCabImport::setControlsEnabled (bool shouldBeEnabled)
{
    for (auto* button : { btnIrProcessing.get(), btnIrOutput.get(), btnWavImport.get() })
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);
}

int PrefsCabImport::showChoiceMenu (QELDrawableButton& button, const ChoiceTable* table)
{
    return runChoiceMenu (button, table);
}

void PrefsCabImport::buttonClicked (juce::Button* button)
{
    if (settings == nullptr || button == nullptr)
        return;

    // These pairs must agree with those in refreshFromSettings(), or a button would offer one
    // table and take its caption from another.
    const std::pair<QELDrawableButton*, const ChoiceTable*> menus[] = {
        { btnIrProcessing.get(), ChoiceTables::irProcessingMode },
        { btnIrOutput.get(), ChoiceTables::irOutputFormat },
        { btnWavImport.get(), ChoiceTables::wavImportFormat },
    };

    for (const auto& [menuButton, table] : menus)
    {
        if (menuButton == nullptr || button != menuButton)
            continue;

        // The page can be destroyed while the menu is open; the pointer then reads null and no
        // member may be touched.
        juce::Component::SafePointer<PrefsCabImport> alive (this);
        const auto value = showChoiceMenu (*menuButton, table);

        if (alive == nullptr || value == 0)
            return;

        // The last branch stands for btnWavImport, so a further row in the table above needs its
        // own branch, or its value would land in wavImportFormat.
        if (menuButton == btnIrProcessing.get())
            settings->set (Setting::irProcessingMode, value);
        else if (menuButton == btnIrOutput.get())
            settings->set (Setting::irOutputFormat, value);
        else
            settings->set (Setting::wavImportFormat, value);

        return;
    }
}
