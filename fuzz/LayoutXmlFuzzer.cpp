// Reading a layout document (the editor pages of the block types) through the program's XML
// reader, as the application reads each of its layout files, and taking its layouts into the
// layout manager.

#include "FuzzSupport.h"

#include "effects/EffectLayoutManager.h"
#include "platform/XmlReader.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto document = XmlReader::parse (data, size);

    if (document == nullptr)
        return 0;

    KR5EffectLayoutManager layouts;
    const auto taken = layouts.loadLayouts (*document);
    FuzzSupport::require (taken == layouts.getLayoutElements().size(), "every layout taken is kept");
    return 0;
}
