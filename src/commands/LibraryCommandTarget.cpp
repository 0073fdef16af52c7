/*
 * Carries out the block library commands. perform unpacks the id and passes the editor's commands
 * to the content, while saving all blocks, refreshing and inserting go to the device manager. An
 * insert either pastes into a block that already has the entry's type or inserts a new block and
 * pastes into that. The operations are only started here; libraryInsertLink keeps watching them
 * through deviceEventArrived.
 */
#include "LibraryCommandTarget.h"

#include "desktop/PromptService.h"
#include "device/Ded3DeviceManager.h"
#include "device/GridRoutingEntry.h"
#include "effects/EffectCatalogue.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "menus/CommandTables.h"
#include "protocol/BlockTypes.h"

namespace
{
namespace Ids = CommandTables;

// Cells are numbered down the columns as row + column * gridRows: row 2 of column 3 is cell 20,
// and the last cell is 5 + 13 * 6 = 83, so noCell can't be mistaken for a real one.
constexpr int gridRows = 6, gridColumns = 14;
constexpr int controllersBlock = 2, performBlock = 201;

/** The cell a new block goes to when no cell of the grid is chosen. */
constexpr int noCell = 255;

/** The insert's message title, spelled as the file drop spells it. */
constexpr const char* insertTitle = "Block Libary Insert";
} // namespace

void LibraryCommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (Ids::saveAllBlocksToLibrary);

    // Relies on the ids from librarySave to libraryRefresh being consecutive. An id added between
    // them is registered here at once, but perform returns false for it until it has a case there.
    for (int id = Ids::librarySave; id <= Ids::libraryRefresh; ++id)
        commands.add (id);

    commands.add (Ids::insertFromLibrary);
}

CommandStatus LibraryCommandTarget::getStatus (int commandId, const CommandStateSnapshot& s) const
{
    switch (commandId)
    {
        case Ids::librarySave:
            // A shunt rules out saving whichever of the other three conditions holds.
            return { ! s.shunt && (s.editorOnControllers || s.blockKnown || s.performPanelVisible), false };
        case Ids::librarySaveAs:
        case Ids::libraryRename:
        case Ids::libraryDelete: return { s.libraryEntrySelected, false };
        case Ids::insertFromLibrary: return { s.cellSelected, false };
        default: return {};
    }
}

bool LibraryCommandTarget::getOwnTexts (int commandId, const CommandStateSnapshot&, CommandTexts& texts) const
{
    if (commandId != Ids::insertFromLibrary)
        return false;

    texts = { "Insert", {}, {} };
    return true;
}

bool LibraryCommandTarget::perform (const InvocationInfo& info)
{
    int commandId = 0, argument = 0;
    unpackCommandId (info.commandID, commandId, argument);

    // The block editor's own commands act on the block it shows or the entry it has selected.
    const auto inEditor = [this] (auto command)
    {
        if (auto* content = state.getContent())
            command (content->getLibraryContent());

        // Handled even without content: on false, JUCE would offer the command to the next target.
        return true;
    };

    switch (commandId)
    {
        case Ids::saveAllBlocksToLibrary: saveAllBlocksToLibrary(); return true;
        case Ids::librarySave: return inEditor ([] (CommandLibraryContent& c) { c.beginSaveToLibrary (0); });
        case Ids::librarySaveAs: return inEditor ([] (CommandLibraryContent& c) { c.beginSaveToLibrary (1); });
        case Ids::libraryRename: return inEditor ([] (CommandLibraryContent& c) { c.renameLibraryItem(); });
        case Ids::libraryDelete: return inEditor ([] (CommandLibraryContent& c) { c.deleteLibraryItem(); });
        case Ids::libraryShowFolder: return inEditor ([] (CommandLibraryContent& c) { c.showLibraryItemFolder(); });
        case Ids::libraryRefresh:
            // Unless the library is being read already.
            if (auto* devices = state.getDevices(); devices != nullptr && ! devices->getOperations().libraryLoad.isRunning())
                devices->getBlocks().startLibraryLoad();
            return true;
        case Ids::insertFromLibrary: insertFromLibrary (argument); return true;
        default: return false;
    }
}

void LibraryCommandTarget::saveAllBlocksToLibrary()
{
    auto* devices = state.getDevices();

    if (devices == nullptr)
        return;

    PresetStatus status;
    // A status that can't be read gives an empty name, and a name of spaces is trimmed to one, so
    // both end in the warning below.
    const auto name = devices->getRecords().getPresetStatus (status) ? status.getPresetName().trim() : juce::String();

    // The stored entries are named after the preset.
    if (name.isEmpty())
    {
        PromptService::showMessage (PromptService::Icon::warning, "Library",
                                    "You must enter a valid preset name to run this command.");
        return;
    }

    devices->getBlocks().startCopyBlockToLibrary (0);
}

void LibraryCommandTarget::insertFromLibrary (int entryIndex)
{
    auto* devices = state.getDevices();
    auto* content = state.getContent();
    auto* library = state.getLibrary();

    if (devices == nullptr || content == nullptr || library == nullptr)
        return;

    const auto* entry = library->findEntryByIndex ((juce::uint16) entryIndex);

    // The library may have been read again since the menu was built.
    if (entry == nullptr)
    {
        PromptService::showMessage (PromptService::Icon::warning, insertTitle,
                                    "Unable to complete Library Insert.\nLibrary object not found.");
        return;
    }

    const auto type = entry->getEffectType();
    // A target of 0 means there is no block to paste into. Row and column stay at -1 unless the
    // grid selection is consulted, which happens only when neither the Performance nor the
    // Controllers case applies. So an entry of another type, chosen while the editor shows the
    // Controllers block, ends up in a new block at noCell.
    int row = -1, column = -1, target = 0;
    GridBlockRecord record;

    if (type == BlockType::performance)
        target = performBlock;
    else if (content->getGridContent().getEditorBlockId() == controllersBlock)
        target = controllersBlock;
    else if (state.getSelectedGridCell (row, column, record))
    {
        // The block the grid shows in the cell, from the preset's routing: a block inserted just
        // now is there before its own record has been read.
        juce::Array<GridRoutingEntry> routing;
        devices->getRecords().getGridRouting (routing);
        // The index is the cell number, and juce::Array returns a default entry for an index
        // beyond its end, so a short routing list is not read out of bounds.
        target = routing[row + column * gridRows].blockId;
    }
    else
        return;

    int entryChannel = 0;
    // Decides between the channel paste and the whole-block paste. The paste reference and
    // startPaste must make the same choice, since the link watches that operation to learn how the
    // paste ended.
    const auto perChannel = entry->getChannel (entryChannel);
    auto& blocks = devices->getBlocks();
    auto& operations = devices->getOperations();
    const auto& paste = perChannel ? operations.channelPaste : operations.blockPaste;
    const auto startPaste = [&] (int blockId, int channel)
    { return perChannel ? blocks.startChannelPaste (blockId, channel, entry) : blocks.startBlockPaste (blockId, entry); };

    // A block of the entry's type is overwritten in place. An empty cell or a block of another
    // type goes on to the insert below.
    if (target != 0 && getEffectType ((juce::uint16) target) == type)
    {
        int channel = 0;
        devices->getRecords().getBlockChannel (target, channel);
        // -1 links the whole block; otherwise the link holds for the block's current channel only,
        // the one the data is pasted into.
        const auto linkChannel = perChannel ? channel : -1;
        content->getGridContent().reselectGridBlock (target);

        // Linked only if the paste started. There is no insert to follow, hence the null.
        if (startPaste (target, linkChannel))
            libraryInsertLink.link (*library, target, linkChannel, (juce::uint16) entryIndex, paste, nullptr);

        return;
    }

    int freeId = 0;

    // Looked up before the grid selection is touched, so that running out of instances changes
    // nothing but shows the message.
    if (! devices->getRecords().findFreeBlockId (type, freeId))
    {
        juce::String typeName;
        getBlockTypeName (type, typeName);
        PromptService::showMessage (PromptService::Icon::warning, insertTitle,
                                    "Unable to complete Library Insert.\nAll available " + typeName + " blocks are in use.");
        return;
    }

    const auto inGrid = juce::isPositiveAndBelow (row, gridRows) && juce::isPositiveAndBelow (column, gridColumns);

    if (inGrid)
        content->getGridContent().reselectGridCell (row, column);

    // A new block takes a single channel's data into its first channel.
    const auto linkChannel = perChannel ? 0 : -1;

    // The order matters: the paste addresses freeId, so it is started only after the insert was
    // accepted. If either start fails no link is made; otherwise both operations are followed, as
    // the failure of either one must undo the link.
    if (blocks.insertBlock (inGrid ? row + column * gridRows : noCell, freeId) && startPaste (freeId, linkChannel))
        libraryInsertLink.link (*library, freeId, linkChannel, (juce::uint16) entryIndex, paste, &operations.insertBlock);
}
