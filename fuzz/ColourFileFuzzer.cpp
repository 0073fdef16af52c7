// Reading the colour assignments file. Beyond the sanitizers it checks that whatever a file left in
// the store (all of it, or the lists read before a fault) is written as a file that reads back
// whole with the same colour for every name, and that a file read back is written again with the
// same bytes.

#include "FuzzSupport.h"

#include "settings/ColourAssignments.h"

namespace
{
using FuzzSupport::require;

/** True when every name of a's lists has the same colour in b. */
bool coloursKept (const ColourAssignments& a, const ColourAssignments& b)
{
    for (auto* list : a.getLists())
        for (auto* group : list->groups)
            for (auto& name : group->names)
                if (a.find (list->kind, name) != b.find (list->kind, name))
                    return false;

    return true;
}

juce::MemoryBlock write (const ColourAssignments& store)
{
    juce::MemoryBlock data;
    store.writeData (data);
    return data;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ColourAssignments store;
    store.readData (FuzzSupport::toBlock (data, size));

    const auto written = write (store);
    ColourAssignments readBack;
    require (readBack.readData (written), "a written colour file reads back");
    require (readBack.getVersion() == store.getVersion() && readBack.getLists().size() == store.getLists().size()
                 && coloursKept (store, readBack) && coloursKept (readBack, store),
             "a written colour file reads back with the same colour for every name");

    const auto writtenAgain = write (readBack);
    ColourAssignments readTwice;
    require (readTwice.readData (writtenAgain) && FuzzSupport::sameBytes (write (readTwice), writtenAgain),
             "a colour file read back is written again with the same bytes");
    return 0;
}
