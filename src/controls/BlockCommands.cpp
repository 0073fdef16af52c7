/*
 * Holds one program-wide function pointer through which grid cells reach the command target
 * without depending on its class.
 */
#include "BlockCommands.h"

#include <atomic>

namespace
{
std::atomic<BlockCommands* (*)()> programCommandsLookup { nullptr };
} // namespace

BlockCommands* BlockCommands::findProgramCommands()
{
    // Loaded once, so the pointer that is tested is also the one called, even if another is
    // installed in between.
    const auto lookup = programCommandsLookup.load();
    return lookup != nullptr ? lookup() : nullptr;
}

void BlockCommands::setProgramCommandsLookup (BlockCommands* (*lookup)()) noexcept
{
    programCommandsLookup = lookup;
}
