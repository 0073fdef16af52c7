// Reading a layout document (the editor pages of the block types) as the application reads each
// of its layout files, and taking its layouts into the layout manager.

#include "FuzzSupport.h"

#include "effects/EffectLayoutManager.h"

namespace
{
/** The document as the application parses a layout file; null when it does not parse. */
std::unique_ptr<juce::XmlElement> parseLayoutDocument (const juce::MemoryBlock& bytes)
{
    juce::XmlDocument parser (bytes.toString());
    auto document = parser.getDocumentElement();

    if (parser.getLastParseError().isNotEmpty())
        document.reset();

    return document;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto document = parseLayoutDocument (FuzzSupport::toBlock (data, size));

    if (document == nullptr)
        return 0;

    KR5EffectLayoutManager layouts;
    const auto taken = layouts.loadLayouts (*document);
    FuzzSupport::require (taken == layouts.getLayoutElements().size(), "every layout taken is kept");
    return 0;
}
