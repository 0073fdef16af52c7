/*
 * Carries out the page-wide operations on the Global block's note shifts: one value written to
 * them all, their shown texts saved to a file, and a file's values written back.
 * onGlobalScaleAction is the entry; it does "Set All" itself and passes a menu choice to
 * exportImportGlobalScale, which handles both directions. A value in the file carries no parameter
 * id, so its position alone ties it to a shift: export and import must walk owner.pageControls in
 * the same order with the same filter. Values go to the device through owner.setParameter, one
 * call per shift.
 */
#include "EffectEditorGlobalScale.h"

#include "EffectEditorContent.h"
#include "GlobalScaleFile.h"

#include "controls/Z3ReadoutCtrl.h"
#include "effects/EffectManager.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"
#include "settings/TextHelpers.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
constexpr juce::uint16 globalBlock = 1;

/** The Global parameters of the page: the custom scale shown, the range of the note shifts, and
    the pseudo-parameters of "Set All", its value field and the arrow's menu. */
constexpr juce::uint16 customScaleParam = 110, firstShiftParam = 916, lastShiftParam = 1299;
constexpr juce::uint16 setAllParam = 0xFFF0, setAllValueParam = 0xFFF1, contextMenuParam = 0xFFF2;

constexpr const char* productName = "KR5-Edit";
// Item ids start at 1 because a JUCE popup menu reserves 0 for "nothing chosen".
constexpr int exportItem = 1, importItem = 2;

// Both ends belong to the range. "Set All", export and import share this test, which keeps them
// agreed on which controls count as shifts.
bool isShiftParam (juce::uint16 param) noexcept
{
    return param >= firstShiftParam && param <= lastShiftParam;
}

/** The text a control shows: a readout's box, any other control's value text. */
juce::String shownText (const QELEffectParam& control)
{
    // A readout whose box is null falls through to the control's own value text.
    if (auto* readout = dynamic_cast<const Z3ReadoutCtrl*> (&control); readout != nullptr && readout->getReadout() != nullptr)
        return readout->getReadout()->getValueText();

    return control.getValueText();
}

void showWarning (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, productName, text);
}
} // namespace

//==============================================================================
void EffectEditorGlobalScale::onGlobalScaleAction (QELEffectParam* control, juce::uint16 pseudoParamId)
{
    if (pseudoParamId == setAllParam)
    {
        auto* effects = owner.getServices().effects;
        ParamInfo kept;
        // Read once before the loop, so all shifts get the same value. Without an effect manager
        // or a kept value the shifts are set to 0; they are not left as they were.
        const auto value = effects != nullptr
                                   && effects->getParamInfo (globalBlock, setAllValueParam, owner.getBlockChannelOrZero (globalBlock), kept)
                               ? kept.value
                               : 0.0f;

        for (auto* pageControl : owner.pageControls)
            if (isShiftParam (pageControl->getParamId()))
                owner.setParameter ({ globalBlock, pageControl->getParamId(), paramKindSetValue, value }, false, nullptr);
    }
    else if (pseudoParamId == contextMenuParam)
    {
        juce::PopupMenu menu;
        menu.addItem (exportItem, "Export...");
        menu.addItem (importItem, "Import...");
        auto options = juce::PopupMenu::Options();

        // A null control, or one that is no component, fails the cast, and the menu then opens
        // without a target.
        if (auto* component = dynamic_cast<juce::Component*> (control))
            options = options.withTargetComponent (component);

        const auto chosen = PopupMenuRunner::show (std::move (menu), options);

        if (chosen == exportItem || chosen == importItem)
            exportImportGlobalScale (chosen == exportItem);
    }
}

//==============================================================================
juce::String EffectEditorGlobalScale::writeGlobalScaleFile (const juce::File& file, const juce::StringArray& values) const
{
    const auto& version = owner.deviceVersion;
    // The leading :: is needed: inside the class the plain name finds this member, which hides the
    // free function that takes the version as well.
    return ::writeGlobalScaleFile (file, values, { (juce::int32) version.model, version.major, version.minor });
}

void EffectEditorGlobalScale::exportImportGlobalScale (bool exportScale)
{
    // Settings may be null. The choosers then start in the documents folder and no folder is
    // remembered.
    auto* settings = owner.settings;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (exportScale)
    {
        // The texts are collected before the chooser opens, so the file holds what the page showed
        // when the export began.
        juce::StringArray values;

        for (auto* control : owner.pageControls)
            if (isShiftParam (control->getParamId()))
                values.add (shownText (*control));

        ParamInfo scale;
        auto* effects = owner.getServices().effects;
        // The parameter counts scales from 0 and the file name from 1: a value of 3 proposes
        // "global-scale-04", and an unknown value proposes "global-scale-01".
        const auto number = effects != nullptr
                                    && effects->getParamInfo (globalBlock, customScaleParam, owner.getBlockChannelOrZero (globalBlock), scale)
                                ? scale.intValue + 1
                                : 1;

        const auto folder = settings != nullptr ? settings->get (Setting::mruFolder) : documents;
        const auto name = juce::String::formatted ("global-scale-%02d", number);
        auto proposal = folder.getChildFile (name + globalScaleExtension);
        makeUniqueFilePath (folder, name, globalScaleExtension, false, proposal);

        auto chosen = PromptService::chooseFileToSave ("Export Global Scale", proposal, globalScalePattern);

        // An empty file means the chooser was cancelled. Leaving here, before the folder is
        // stored, keeps the remembered folder as it was.
        if (chosen == juce::File())
            return;

        if (settings != nullptr)
            settings->set (Setting::mruFolder, chosen.getParentDirectory());

        // The extension is appended, not exchanged: "my.txt" becomes "my.txt.glblscale", while a
        // name that already ends in it, in upper or lower case, stays as typed.
        if (! chosen.getFileName().endsWithIgnoreCase (globalScaleExtension))
            chosen = juce::File (chosen.getFullPathName() + globalScaleExtension);

        if (const auto error = writeGlobalScaleFile (chosen, values); error.isNotEmpty())
            showWarning (error);

        return;
    }

    const auto chosen = PromptService::chooseFileToOpen (
        "Import Global Scale", settings != nullptr ? settings->get (Setting::importFolder) : documents,
        globalScalePattern);

    if (chosen == juce::File())
        return;

    if (settings != nullptr)
        settings->set (Setting::importFolder, chosen.getParentDirectory());

    juce::StringArray values;
    GlobalScaleRecord record;

    // A file that cannot be read changes nothing; the user learns why.
    if (const auto error = readGlobalScaleFile (chosen, values, record); error.isNotEmpty())
    {
        showWarning (error);
        return;
    }

    // Counts the shifts met, not the controls, so other controls between them use up no value.
    // With twelve shifts and ten values the first ten are written and the last two keep theirs;
    // surplus values are ignored.
    int next = 0;

    for (auto* control : owner.pageControls)
        if (isShiftParam (control->getParamId()) && next < values.size())
            owner.setParameter ({ globalBlock, control->getParamId(), paramKindSetValue, (float) parseLeadingInteger (values[next++]) },
                                false, nullptr);
}
