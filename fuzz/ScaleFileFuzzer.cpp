// A custom-scale file (.glblscale) through readGlobalScaleFile, as the editor's Global page
// imports one. Beyond the sanitizers it checks that a file that does not read says so and leaves
// the values as they were, and that what reads is written (writeGlobalScaleFile) as a file that
// reads back to the same values and device record, and is written again with the same bytes.

#include "FuzzSupport.h"

#include "editor/GlobalScaleFile.h"

namespace
{
using FuzzSupport::require;

bool sameRecord (const GlobalScaleRecord& a, const GlobalScaleRecord& b)
{
    return a.deviceId == b.deviceId && a.deviceMajor == b.deviceMajor && a.deviceMinor == b.deviceMinor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto scratch = FuzzSupport::getScratchFolder();
    const auto input = scratch.getChildFile ("Input.glblscale");
    input.replaceWithData (data, size);

    const juce::StringArray before { "as", "they", "were" };
    auto values = before;
    GlobalScaleRecord record;

    if (readGlobalScaleFile (input, values, record).isNotEmpty())
    {
        require (values == before, "a file that does not read leaves the values as they were");
        return 0;
    }

    const auto written = scratch.getChildFile ("Written.glblscale");
    require (writeGlobalScaleFile (written, values, record).isEmpty(), "what reads is written");

    juce::StringArray readBack;
    GlobalScaleRecord writtenRecord;
    require (readGlobalScaleFile (written, readBack, writtenRecord).isEmpty(), "a written file reads");
    require (readBack == values && sameRecord (writtenRecord, record), "a written file reads back to the same values and record");

    const auto again = scratch.getChildFile ("Again.glblscale");
    require (writeGlobalScaleFile (again, readBack, writtenRecord).isEmpty()
                 && FuzzSupport::sameBytes (FuzzSupport::contentsOf (again), FuzzSupport::contentsOf (written)),
             "what was read back is written again with the same bytes");
    return 0;
}
