// Unpacking a packed preset body (huffmanDecode): the first two input bytes give the number of
// symbols (little-endian), the rest is the packed stream. The output buffer is exactly that many
// bytes, so that the sanitizers see any write past it. Beyond them it checks that what decodes
// packs again (huffmanEncode) into a block that decodes to the same bytes.

#include "FuzzSupport.h"

#include "protocol/HuffmanCodec.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;

    const auto count = (size_t) (data[0] | (data[1] << 8));
    auto output = std::make_unique<juce::uint8[]> (count);

    if (! huffmanDecode (data + 2, size - 2, output.get(), count) || count == 0)
        return 0;

    auto packed = std::make_unique<juce::uint8[]> (HuffmanCodec::maxPackedSize (count));
    const auto packedLength = huffmanEncode (output.get(), count, packed.get());
    FuzzSupport::require (packedLength > 0 && packedLength <= HuffmanCodec::maxPackedSize (count), "a packed block fits its bound");

    auto again = std::make_unique<juce::uint8[]> (count);
    FuzzSupport::require (huffmanDecode (packed.get(), packedLength, again.get(), count)
                              && std::equal (output.get(), output.get() + count, again.get()),
                          "what decodes packs again into a block that decodes to the same bytes");
    return 0;
}
