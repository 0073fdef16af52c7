#include "ParamImportScript.h"

#include "effects/EffectCatalogueTables.h"
#include "platform/XmlReader.h"

#include <cmath>

namespace
{
/** The block a script names by its symbolic id ("ID_DISTORT1"), exactly; -1 for none. */
int findScriptBlock (const juce::String& name)
{
    for (const auto& row : effectIdNameTable)
        if (name == row.name)
            return row.id;

    return -1;
}
} // namespace

bool readParamImportScript (const juce::File& file, std::vector<ParamScriptEntry>& entries)
{
    entries.clear();
    const auto script = XmlReader::parse (file);

    if (script == nullptr || ! script->hasTagName ("PARAM_IMPORT_SCRIPT"))
        return false;

    for (const auto* element : script->getChildWithTagNameIterator ("PARAMETER"))
    {
        const auto block = findScriptBlock (element->getStringAttribute ("effect"));

        if (block < firstScriptBlock || block > lastScriptBlock)
            continue;

        // The values come from outside the program: only numbers are taken.
        const auto value = element->getStringAttribute ("value").getFloatValue();

        if (std::isfinite (value))
            entries.push_back ({ block, element->getStringAttribute ("param"), value });
    }

    return true;
}
