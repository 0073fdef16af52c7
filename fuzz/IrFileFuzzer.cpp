// Reading .ir files: IrConverter::readIrFile and readIrFileName. Beyond the sanitizers it checks
// that both read the same name, that a file that reads holds the samples it declares, and that the
// file the program writes of what was read reads back the same name and samples, bit for bit, and
// is written again with the same bytes.

#include "FuzzSupport.h"

#include "files/cabs/IrConverter.h"
#include "files/cabs/IrFile.h"

#include <cstring>

namespace
{
using FuzzSupport::require;

bool sameSamples (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0);
}

struct IrRead
{
    bool ok = false;
    std::vector<double> samples;
    int count = 0;
    bool skipProcessing = false;
    juce::String name;
};

IrRead readIr (const juce::MemoryBlock& file)
{
    IrRead read;
    read.ok = IrConverter::readIrFile (file, read.samples, read.count, read.skipProcessing, read.name);
    return read;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = FuzzSupport::toBlock (data, size);

    juce::String nameOnly;
    const auto hasName = readIrFileName (file, nameOnly);
    require (hasName == (size >= (size_t) IrFile::nameBytes), "a name is read from every file that holds the name field");

    const auto read = readIr (file);

    if (size >= (size_t) IrFile::textOffset)
        require (read.name == nameOnly, "both readers read the same name");

    if (! read.ok)
    {
        require (read.samples.empty(), "a file that does not read gives no samples");
        return 0;
    }

    require (read.count >= 0 && read.samples.size() == (size_t) read.count
                 && (juce::int64) IrFile::samplesOffset + 4 * (juce::int64) read.count <= (juce::int64) size,
             "a file that reads holds the samples it declares");

    juce::MemoryBlock written;
    require (writeIrFile (read.name, read.samples, written) && (juce::int64) written.getSize() == IrFile::fileSizeFor (read.count),
             "what was read is written as a file of 4n + 692 bytes");

    const auto again = readIr (written);
    require (again.ok && again.count == read.count && ! again.skipProcessing && again.name == read.name
                 && sameSamples (again.samples, read.samples),
             "the written file reads back the same name and samples");

    juce::MemoryBlock writtenAgain;
    require (writeIrFile (again.name, again.samples, writtenAgain) && FuzzSupport::sameBytes (writtenAgain, written),
             "the file read back is written again with the same bytes");
    return 0;
}
