/*
 * Builds the display texts of parameters and modifiers and keeps the records behind the latter. A
 * parameter's label comes from the editor layout: the effect's stored type text selects a variant,
 * the firmware version filters its pages, and the first control with the parameter id gives the
 * name. A modifier label joins that text with the modifier's number, source name and target
 * effect. rebuildModifierRecords() has to fill the record list first, since labels and export draw
 * on it.
 */
#include "EffectManager.h"

#include "EffectCatalogue.h"
#include "EffectLayoutManager.h"
#include "platform/SafeFileWriter.h"
#include "protocol/BlockTypes.h"

namespace
{
constexpr int controlEffectId = 2;
// Both ends are inclusive, which makes 32 parameters, labelled 1 to 32.
constexpr int firstSequencerParameter = 38, lastSequencerParameter = 69;
constexpr int delayTypeParameter = 11;

juce::String withoutLineBreaks (juce::String label)
{
    // The pair is replaced first, so a CR LF becomes one space; in the reverse order it would
    // become two. The second call maps character by character, which is why its replacement has
    // two spaces for the two characters.
    return label.replace ("\r\n", " ").replaceCharacters ("\r\n", "  ");
}
} // namespace

bool EffectManager::getTypeText (int effectId, juce::String& out) const
{
    // Cleared up front, so every failure leaves an empty text that findControlLabel() can use
    // without testing the result.
    out.clear();

    if (effectId <= 0 || effectId > 0xFFFF)
        return false;

    const auto type = getEffectType ((juce::uint16) effectId);

    if (type == 0 || isShuntId ((juce::uint16) effectId))
        return false;

    // Delays use a fixed parameter; for other types the catalogue names it, and a negative answer
    // ends the lookup below.
    const auto typeParameter = type == BlockType::delay ? delayTypeParameter : getTypeParamId ((juce::uint16) effectId);
    const auto* record = findInstance (effectId);
    ParamLabel label;

    if (typeParameter < 0 || record == nullptr || ! record->getParamLabel (typeParameter, 0, label))
        return false;

    out = label.text;
    return true;
}

bool EffectManager::getParameterLabel (int effectId, int parameterId, bool useLongName, const EffectLayoutManager* layouts,
                                       juce::String& out) const
{
    out.clear();

    if (effectId == controlEffectId && parameterId >= firstSequencerParameter && parameterId <= lastSequencerParameter)
    {
        // Parameter 40 gives 40 - 38 + 1, "Sequencer 3". The text is delivered with a false
        // result, so getModifierLabel() reads the text and not the result.
        out = "Sequencer " + juce::String (parameterId - firstSequencerParameter + 1);
        return false;
    }

    return layouts != nullptr && findControlLabel (effectId, parameterId, useLongName, *layouts, out);
}

bool EffectManager::findControlLabel (int effectId, int parameterId, bool useLongName, const EffectLayoutManager& layouts,
                                      juce::String& out) const
{
    if (effectId <= 0 || effectId > 0xFFFF)
        return false;

    const auto* editor = layouts.getEditorControls (layouts.getBlockType ((juce::uint16) effectId));

    if (editor == nullptr)
        return false;

    juce::String typeText;
    // The result may be ignored: an unknown type leaves the text empty, and the search goes on
    // with that.
    getTypeText (effectId, typeText);
    const auto* variant = editor->findVariant (typeText);

    // A type without a variant of its own falls back to the one listed under an empty text.
    if (variant == nullptr)
        variant = editor->findVariant ({});

    if (variant == nullptr)
        return false;

    int major = 0, minor = 0;
    getFirmwareVersion (major, minor);

    // The first match wins, so page order decides, and within a page the order page controls,
    // parameter rows, mixer rows. Controls in a page's tables are not searched.
    for (int i = 0; i < variant->getNumPages(); ++i)
    {
        const auto* page = variant->getPage (i);

        if (! page->appliesToFirmware (major, minor))
            continue;

        for (const auto* controls : { &page->pageControls, &page->parameterRowControls, &page->mixerRowControls })
        {
            for (const auto* control : *controls)
            {
                // Compared as int, so an id beyond 16 bits matches nothing instead of wrapping
                // onto another parameter. Controls without a parameter are passed over.
                if (control->parameterId.has_value() && (int) *control->parameterId == parameterId)
                {
                    // A control without a long name falls back to its short one.
                    out = withoutLineBreaks (useLongName && control->longName.isNotEmpty() ? control->longName
                                                                                             : control->name);
                    return true;
                }
            }
        }
    }

    return false;
}

//==============================================================================
juce::String EffectManager::formatModifierNumber (int number)
{
    // The sign is taken off before padding and put back after it: 7 gives "07", -3 gives "-03" and
    // 123 stays as it is.
    const auto digits = juce::String (std::abs (number)).paddedLeft ('0', 2);
    return number < 0 ? "-" + digits : digits;
}

ModifierRecord* EffectManager::findModifierRecord (int modifierId) const
{
    if (modifierId < firstModifierId || modifierId >= firstModifierId + modifierCount)
        return nullptr;

    // Searches by the record's own id, not by position, and finds nothing until the records have
    // been built.
    for (auto* record : modifierRecords)
        if (record->getId() == modifierId)
            return record;

    return nullptr;
}

void EffectManager::rebuildModifierRecords()
{
    // A full list counts as built, so repeated calls keep the contents of the records; any other
    // size is rebuilt from empty.
    if (modifierRecords.size() == modifierCount)
        return;

    modifierRecords.clear();

    for (int i = 0; i < modifierCount; ++i)
        modifierRecords.add (std::make_unique<ModifierRecord> ((juce::uint16) (firstModifierId + i)));
}

void EffectManager::clearModifierRecords()
{
    // Empties the records but keeps the objects and their ids, so the list needs no rebuild
    // afterwards.
    for (auto* record : modifierRecords)
        record->reset();
}

void EffectManager::addModifierSourceName (juce::uint16 sourceId, const juce::String& name)
{
    // Duplicates are not checked. The lookup takes the first match, so a new name for a known id
    // has no effect until the names are cleared.
    modifierSourceNames.emplace_back (sourceId, name);
}

void EffectManager::clearModifierSourceNames()
{
    modifierSourceNames.clear();
}

bool EffectManager::getModifierLabel (int modifierId, const EffectLayoutManager* layouts, juce::String& out) const
{
    const auto* record = findModifierRecord (modifierId);

    if (record == nullptr)
        return false;

    const auto number = formatModifierNumber (modifierId - firstModifierId + 1);
    juce::uint16 source = 0;
    record->getSource (source);

    if (source == 0)
    {
        out = number + " : Not Used";
        return true;
    }

    juce::String sourceText, effectText, parameterText;

    // A source without a listed name leaves the text empty; the label is still built and the call
    // succeeds.
    for (const auto& [id, name] : modifierSourceNames)
    {
        if (id == source)
        {
            sourceText = name;
            break;
        }
    }

    juce::uint16 targetEffect = 0, targetParameter = 0;
    record->getTarget (targetEffect, targetParameter);
    getEffectName (targetEffect, effectText);
    getParameterLabel (targetEffect, targetParameter, false, layouts, parameterText);

    out = number + " : " + sourceText + " : " + effectText + " (" + parameterText + ")";
    return true;
}

bool EffectManager::exportModifiers (const juce::File& file) const
{
    juce::String text ("Modifier Id, Effect Id, Parameter Id, Modifier Param, Modifier Value, Modifier String\n");

    for (const auto* record : modifierRecords)
    {
        // Every entry gets a row, used or not. The modifier number is written without padding, so
        // the first record shows 1 here and "01" in its label.
        for (int i = 0; i < ModifierRecord::numEntries; ++i)
        {
            ModifierRecord::Entry entry;
            record->getEntry (i, entry);
            juce::String effectName;
            getEffectName (entry.effectId, effectName);

            // The modifier parameters have no names in this product: that field stays empty.
            text << (record->getId() - firstModifierId + 1) << "," << effectName << "," << (int) entry.parameterId << ","
                 << "," << juce::String::toHexString ((int) entry.value) << "," << entry.text << "\n";
        }
    }

    return SafeFileWriter::replaceContents (file, text).isEmpty();
}
