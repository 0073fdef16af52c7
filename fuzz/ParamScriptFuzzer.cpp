// A parameter import script through readParamImportScript, as the editor applies one dropped on
// it, then each parameter it names looked up by name in its block's type, as the editor does
// before it writes the value. Beyond the sanitizers it checks that a script that does not read
// gives no entry, and that each entry of one that reads names a block the scripts may name,
// carries a finite value and stems from its own PARAMETER element.

#include "FuzzSupport.h"

#include "editor/ParamImportScript.h"
#include "effects/EffectCatalogue.h"
#include "effects/ParameterNames.h"
#include "platform/XmlReader.h"

#include <cmath>

namespace
{
using FuzzSupport::require;

/** The PARAMETER elements of a script document, counted as the reader sees the file. */
int countParameterElements (const juce::File& file)
{
    const auto document = XmlReader::parse (file);
    auto count = 0;

    if (document != nullptr)
        for (auto* element : document->getChildWithTagNameIterator ("PARAMETER"))
        {
            juce::ignoreUnused (element);
            ++count;
        }

    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto input = FuzzSupport::getScratchFolder().getChildFile ("Input.xml");
    input.replaceWithData (data, size);

    std::vector<ParamScriptEntry> entries { { firstScriptBlock, "stale", 1.0f } };

    if (! readParamImportScript (input, entries))
    {
        require (entries.empty(), "a script that does not read gives no entry");
        return 0;
    }

    require ((int) entries.size() <= countParameterElements (input), "a script has at most one entry per element");

    for (const auto& entry : entries)
    {
        require (entry.blockId >= firstScriptBlock && entry.blockId <= lastScriptBlock, "an entry names a block the scripts may name");
        require (std::isfinite (entry.value), "an entry's value is finite");
        getParameterIdForName (getEffectType ((juce::uint16) entry.blockId), entry.param);
    }

    return 0;
}
