/*
 * Finds the text that the editor shows for a parameter. The call runs from the effect's stored
 * type text to a layout variant, then through the pages valid for the current firmware to a
 * control with the parameter id. Instance state and firmware version are read through the manager
 * on each call, so a label follows the latest reported type.
 */
#include "EffectParameterLabels.h"

#include "EffectCatalogue.h"
#include "EffectLayoutManager.h"
#include "EffectManager.h"
#include "protocol/BlockTypes.h"

namespace
{
constexpr int controlEffectId = 2;
constexpr int firstSequencerParameter = 38, lastSequencerParameter = 69;
constexpr int delayTypeParameter = 11;

juce::String withoutLineBreaks (juce::String label)
{
    return label.replace ("\r\n", " ").replaceCharacters ("\r\n", "  ");
}
} // namespace

// Only binds the reference: the manager creates this object inside its own constructor, so nothing
// may be called on it yet. The manager must outlive this object.
EffectParameterLabels::EffectParameterLabels (const EffectManager& effectsToRead) : effects (effectsToRead) {}

bool EffectParameterLabels::getTypeText (int effectId, juce::String& out) const
{
    out.clear();

    if (effectId <= 0 || effectId > 0xFFFF)
        return false;

    const auto type = getEffectType ((juce::uint16) effectId);

    if (type == 0 || isShuntId ((juce::uint16) effectId))
        return false;

    const auto typeParameter = type == BlockType::delay ? delayTypeParameter : getTypeParamId ((juce::uint16) effectId);
    const auto* record = effects.findInstance (effectId);
    ParamLabel label;

    // The order matters: the record is null until something has been stored for the effect, so it
    // is tested before use.
    if (typeParameter < 0 || record == nullptr || ! record->getParamLabel (typeParameter, 0, label))
        return false;

    out = label.text;
    return true;
}

bool EffectParameterLabels::getParameterLabel (int effectId, int parameterId, bool useLongName,
                                               const EffectLayoutManager* layouts, juce::String& out) const
{
    out.clear();

    if (effectId == controlEffectId && parameterId >= firstSequencerParameter && parameterId <= lastSequencerParameter)
    {
        out = "Sequencer " + juce::String (parameterId - firstSequencerParameter + 1);
        // False comes with a filled text here, unlike the other failures, which leave it empty.
        // The branch needs no layouts, so it also works when they are null.
        return false;
    }

    return layouts != nullptr && findControlLabel (effectId, parameterId, useLongName, *layouts, out);
}

bool EffectParameterLabels::findControlLabel (int effectId, int parameterId, bool useLongName,
                                              const EffectLayoutManager& layouts, juce::String& out) const
{
    if (effectId <= 0 || effectId > 0xFFFF)
        return false;

    const auto* editor = layouts.getEditorControls (layouts.getBlockType ((juce::uint16) effectId));

    if (editor == nullptr)
        return false;

    juce::String typeText;
    getTypeText (effectId, typeText);
    const auto* variant = editor->findVariant (typeText);

    // Reached also when no type has been reported yet, so an effect can be labelled before its
    // state arrives.
    if (variant == nullptr)
        variant = editor->findVariant ({});

    if (variant == nullptr)
        return false;

    int major = 0, minor = 0;
    effects.getFirmwareVersion (major, minor);

    for (int i = 0; i < variant->getNumPages(); ++i)
    {
        const auto* page = variant->getPage (i);

        // Skipped pages cannot supply a name, even when they hold the parameter ahead of a valid
        // page.
        if (! page->appliesToFirmware (major, minor))
            continue;

        for (const auto* controls : { &page->pageControls, &page->parameterRowControls, &page->mixerRowControls })
        {
            for (const auto* control : *controls)
            {
                if (control->parameterId.has_value() && (int) *control->parameterId == parameterId)
                {
                    out = withoutLineBreaks (useLongName && control->longName.isNotEmpty() ? control->longName
                                                                                             : control->name);
                    return true;
                }
            }
        }
    }

    return false;
}
