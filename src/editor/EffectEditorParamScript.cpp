// The block editor's parameter import scripts.

#include "EffectEditorContent.h"

#include "EffectEditorEdits.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectLayoutManager.h"
#include "effects/ParameterNames.h"
#include "platform/XmlReader.h"

#include <cmath>

namespace
{
constexpr int firstScriptBlock = 37, lastScriptBlock = 205;

/** The block a script names by its symbolic id ("ID_DISTORT1"), exactly; -1 for none. */
int findScriptBlock (const juce::String& name)
{
    for (const auto& row : effectIdNameTable)
        if (name == row.name)
            return row.id;

    return -1;
}
} // namespace

bool EffectEditorContent::importParamScript (const juce::String& filePath)
{
    const auto script = XmlReader::parse (juce::File (filePath));

    if (script == nullptr || ! script->hasTagName ("PARAM_IMPORT_SCRIPT"))
        return false;

    const auto version = std::optional<FirmwareVersion> ({ deviceVersion.major, deviceVersion.minor });

    for (const auto* element : script->getChildWithTagNameIterator ("PARAMETER"))
    {
        const auto block = findScriptBlock (element->getStringAttribute ("effect"));

        if (block < firstScriptBlock || block > lastScriptBlock || ! isEffectInstanceAvailable ((juce::uint16) block, version))
            continue;

        // A type without a table of names answers one id for any name: no name is known there.
        const auto param = layoutManager != nullptr ? layoutManager->getParameterId (getEffectType ((juce::uint16) block),
                                                                                     element->getStringAttribute ("param"))
                                                    : -1;

        if (param < 0 || param == unlistedBlockTypeParameterId || param >= (int) noParam)
            continue;

        // The values come from outside the program: only numbers are written.
        const auto value = element->getStringAttribute ("value").getFloatValue();

        if (std::isfinite (value))
            edits->sendDisplayValue ((juce::uint16) block, (juce::uint16) param, value);
    }

    return true;
}
