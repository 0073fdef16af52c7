/*
 * Builds .ir files and reads back their name field. The in-memory writeIrFile narrows the samples
 * to singles, scrambles them as words and lays them out behind the header. The overload for a
 * target file builds that block first, so too many samples end in an error text before the target
 * is touched.
 */
#include "files/cabs/IrFile.h"

#include "files/cabs/ByteText.h"
#include "protocol/IrScrambler.h"
#include "platform/SafeFileWriter.h"

#include <cstring>

namespace
{
/** The text at offset 68 of every file we write. */
constexpr char fixedText[] = "KR5-Edit impulse response at 48 kHz, singles";
static_assert (sizeof (fixedText) - 1 == IrFile::textBytes, "the fixed text fills its 44 bytes");

void writeLittleEndian (juce::uint8* dest, juce::uint32 value) noexcept
{
    // Shifting puts the lowest byte first on any host: a count of 2040 (0x7F8) becomes F8 07 00
    // 00.
    for (int i = 0; i < 4; ++i)
        dest[i] = (juce::uint8) (value >> (8 * i));
}
} // namespace

bool readIrFileName (const juce::MemoryBlock& file, juce::String& name)
{
    if (file.getSize() < (size_t) IrFile::nameBytes)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (file.getData());
    const auto* zero = static_cast<const juce::uint8*> (std::memchr (bytes, 0, (size_t) IrFile::nameBytes));
    // A name that fills the field has no zero, so all 64 bytes count.
    const auto length = zero != nullptr ? (int) (zero - bytes) : IrFile::nameBytes;
    name = ByteText::fromBytes (bytes, length).trimEnd();
    return true;
}

bool writeIrFile (const juce::String& name, const std::vector<double>& samples, juce::MemoryBlock& file)
{
    if (samples.size() > (size_t) IrFile::maximumSamples)
        return false;

    const auto count = samples.size();
    std::vector<juce::uint32> words (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto single = (float) samples[i];
        // Copies the bit pattern, as a cast would convert the value: 1.0 becomes 0x3F800000.
        std::memcpy (&words[i], &single, sizeof (single));
    }

    IrScrambler::scrambleWords (words.data(), count);

    // The zero fill supplies the flags and both zero areas, which nothing below writes; 2040
    // samples take 176 + 8160 + 516 = 8852 bytes.
    juce::MemoryBlock bytes ((size_t) IrFile::fileSizeFor ((juce::int64) count), true);
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    ByteText::toBytes (name, data, IrFile::nameBytes);
    writeLittleEndian (data + IrFile::countOffset, (juce::uint32) count);
    std::memcpy (data + IrFile::textOffset, fixedText, (size_t) IrFile::textBytes);

    for (size_t i = 0; i < count; ++i)
        writeLittleEndian (data + IrFile::samplesOffset + 4 * i, words[i]);

    file.swapWith (bytes);
    return true;
}

juce::String writeIrFile (const juce::File& target, const juce::String& name, const std::vector<double>& samples)
{
    juce::MemoryBlock file;

    if (! writeIrFile (name, samples, file))
        return "Too many samples for an .ir file: " + juce::String ((juce::int64) samples.size());

    return SafeFileWriter::replaceContents (target, file.getData(), file.getSize());
}
