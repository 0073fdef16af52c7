/*
 * Opens the modifier dialog for a page control's parameter. The control overload filters out
 * controls that cannot be edited or carry a modifier and resolves the block id; the other overload
 * builds the title and hands the codec's model to the host's dialog.
 */
#include "EffectEditorEdits.h"

#include "EffectEditorContent.h"
#include "EffectEditorHost.h"

#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "tools/ModifierDialog.h"

// The way from a page control to the modifier dialog of its parameter.

void EffectEditorEdits::openModifierEditorFor (QELEffectParam* control)
{
    if (control == nullptr || ! control->isEditEnabled() || ! control->isModifierAssignable())
        return;

    openModifierEditor (resolveBlockId (control->getEffectId()), control->getParamId(), control->getParamName());
}

void EffectEditorEdits::openModifierEditor (juce::uint16 blockId, juce::uint16 paramId, const juce::String& paramName)
{
    auto* dialog = owner.host != nullptr ? owner.host->getModifierDialog() : nullptr;

    // Block id 0 stands for no block, so nothing opens for it.
    if (dialog == nullptr || blockId == 0)
        return;

    // "Edit Modifier: <block> - <parameter>", each part only when it is known.
    juce::String title ("Edit Modifier"), blockName;
    // Labels may span lines but a title may not: each line break character becomes a space, so
    // "Low\nCut" reads "Low Cut".
    auto name = paramName.replaceCharacters ("\r\n", "  ").trim();

    if (name.isEmpty())
        if (auto* effects = owner.getServices().effects)
            effects->getParameterLabel (blockId, paramId, false, owner.layoutManager, name);

    if (getEffectName (blockId, blockName) && blockName.isNotEmpty())
        title << ": " << blockName;

    if (name.isNotEmpty())
        title << " - " << name;

    dialog->openForParameter (owner.getCodec().getModel(), blockId, paramId, title);
}
