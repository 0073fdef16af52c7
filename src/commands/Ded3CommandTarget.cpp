/*
 * Routes every command id to the one area target that owns it, using a map filled once at
 * construction. Requests from the rest of the program are packed into a single id, with the
 * argument above the low 16 bits, and go through the shared state's invokeCommand(). In the other
 * direction, device events arrive as change messages, are handed to the areas they concern, and
 * then reach the library commands and the shared state. The areas all work on that one shared
 * state, which therefore has to outlive them.
 */
#include "Ded3CommandTarget.h"

#include "BlockCommandTarget.h"
#include "BrowserCommandTarget.h"
#include "ExportCommandTarget.h"
#include "FileCommandTarget.h"
#include "LibraryCommandTarget.h"
#include "PanelCommandTarget.h"
#include "PresetCommandTarget.h"
#include "SnapshotCommandTarget.h"
#include "TunerCommandTarget.h"
#include "WindowCommandTarget.h"
#include "device/KR5DeviceManager.h"
#include "devicelink/DeviceSearchControls.h"
#include "platform/ProgramVersion.h"
#include "protocol/ShuntIds.h"
#include "settings/KR5GlobalConfiguration.h"

namespace
{
namespace Event = DeviceEvent;
namespace Ids = CommandTables;

// Block 2, Controllers, is a fixed block like block 1, Setup: requestSelectEffect() accepts both
// without finding them on the grid.
constexpr int controllersBlock = 2;
} // namespace

const int Ded3CommandTarget::editorVersionCode = ProgramVersion::packed;

// Each target takes a raw pointer to the one made just before it, so this order must match the
// order in which the members are declared, which is what C++ follows. Destruction runs in reverse,
// so no target outlives the one it points to.
Ded3CommandTarget::Ded3CommandTarget()
    : tuner (std::make_unique<TunerCommandTarget> (state, nullptr)),
      browser (std::make_unique<BrowserCommandTarget> (state, tuner.get())),
      library (std::make_unique<LibraryCommandTarget> (state, browser.get())),
      exports (std::make_unique<ExportCommandTarget> (state, library.get())),
      panels (std::make_unique<PanelCommandTarget> (state, exports.get())),
      window (std::make_unique<WindowCommandTarget> (state, panels.get())),
      presets (std::make_unique<PresetCommandTarget> (state, window.get())),
      files (std::make_unique<FileCommandTarget> (state, *presets, presets.get())),
      snapshots (std::make_unique<SnapshotCommandTarget> (state, *files, files.get())),
      blocks (std::make_unique<BlockCommandTarget> (state, snapshots.get()))
{
    // Each id goes to the first target of the areas' chain that lists it.
    for (juce::ApplicationCommandTarget* target = blocks.get(); target != nullptr; target = target->getNextCommandTarget())
    {
        juce::Array<juce::CommandID> ids;
        target->getAllCommands (ids);

        // emplace() leaves an existing key alone, which is what makes the first target in the
        // chain win when two list the same id.
        for (auto id : ids)
            areaTargets.emplace (id, target);
    }

    // Grid cells find the program's command target through the interface they know.
    BlockCommands::setProgramCommandsLookup ([]() -> BlockCommands* { return getInstanceWithoutCreating(); });
}

Ded3CommandTarget::~Ded3CommandTarget() = default;

juce::ApplicationCommandTarget* Ded3CommandTarget::getNextCommandTarget()
{
    // The areas are reached only through this target: a command it describes as inactive must
    // not be offered to them one after another by the command manager.
    return nullptr;
}

juce::ApplicationCommandTarget* Ded3CommandTarget::getFirstArea() const noexcept
{
    return blocks.get();
}

// Only the plain command is looked up, so all packed variants of a command share one map entry. An
// id that no area listed gives nullptr, which the callers must check.
juce::ApplicationCommandTarget* Ded3CommandTarget::findAreaTarget (int commandId) const
{
    // A packed id goes to the owner of the command in its low 16 bits.
    int command = 0, argument = 0;
    unpackCommandId (commandId, command, argument);
    const auto found = areaTargets.find (command);
    return found != areaTargets.end() ? found->second : nullptr;
}

//==============================================================================
void Ded3CommandTarget::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // Gathered in a separate array first, because the tables and the single ids may repeat an id.
    // The copy below keeps the first occurrence, and so the table order.
    juce::Array<int> ids;

    for (auto* table : CommandTables::getRegisteredTables())
        collectMenuTableCommands (table, ids);

    ids.addArray (CommandTables::getSingleCommandIds());

    // A command listed twice (the scene selections) is registered once.
    for (auto id : ids)
        if (! commands.contains (id))
            commands.add (id);
}

void Ded3CommandTarget::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    // The area gets the whole id, argument included. Without an owner the result keeps what the
    // caller put in it.
    if (auto* target = findAreaTarget (commandID))
        target->getCommandInfo (commandID, result);
}

bool Ded3CommandTarget::perform (const InvocationInfo& info)
{
    auto* target = findAreaTarget (info.commandID);
    return target != nullptr && target->perform (info);
}

Ded3CommandTarget::ScopedStateSnapshot::ScopedStateSnapshot (Ded3CommandTarget& targetToUse)
    : target (targetToUse),
      isOutermost (targetToUse.state.holdSnapshot())
{
}

Ded3CommandTarget::ScopedStateSnapshot::~ScopedStateSnapshot()
{
    // Only the object whose holdSnapshot() call began the hold may release it. A nested one
    // releasing early would leave the rest of the outer menu build without its shared snapshot.
    if (isOutermost)
        target.state.releaseSnapshot();
}

//==============================================================================
bool Ded3CommandTarget::invokeCommand (int commandId)
{
    return state.invokeCommand (commandId);
}

bool Ded3CommandTarget::loadSnapshot (int index)
{
    return invokeCommand (packCommandId (Ids::loadSnapshot, index));
}

bool Ded3CommandTarget::insertLibraryBlock (int entryIndex)
{
    return invokeCommand (packCommandId (Ids::insertFromLibrary, entryIndex));
}

bool Ded3CommandTarget::insertBlock (int blockId)
{
    return blocks->insertBlock (blockId);
}

bool Ded3CommandTarget::requestSelectEffect (int blockId)
{
    auto* devices = state.getDevices();
    // Without a device manager no block counts as on the grid, so only the two fixed blocks can
    // still be selected.
    const auto onGrid = devices != nullptr && devices->getRecords().findBlockCell (blockId) >= 0;

    if (blockId != 1 && blockId != controllersBlock && ! onGrid)
        return false;

    return invokeCommand (packCommandId (Ids::selectEffect, blockId));
}

int Ded3CommandTarget::packMoveBlock (int cell, int mode, int flag) noexcept
{
    // Mode takes bits 28 to 31, flag bits 24 to 27 and cell bits 16 to 23. The masks keep a large
    // flag out of the mode and a large cell out of the flag. The shifts are done unsigned because
    // a mode of 8 or more reaches the sign bit.
    const auto high = ((juce::uint32) mode << 28) | (((juce::uint32) flag << 24) & 0x0FFFFFFFu)
                      | (((juce::uint32) cell & 0xFFu) << 16);
    // The low 16 bits are still zero here, so adding the command id disturbs no field. Cell 5,
    // mode 1 and flag 1 give 0x11050000, and with command 2001 (0x7D1) the id is 0x110507D1.
    return (int) (high + (juce::uint32) Ids::moveBlock);
}

bool Ded3CommandTarget::moveBlock (int cell, int mode, int flag)
{
    return invokeCommand (packMoveBlock (cell, mode, flag));
}

bool Ded3CommandTarget::openFile (const juce::String& path, bool rememberFolder)
{
    return files->openFile (path, rememberFolder);
}

//==============================================================================
void Ded3CommandTarget::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The same callback serves two kinds of sender, told apart by type here and by address below.
    // The dialog's message carries no device event, so it ends here.
    if (const auto* dialog = dynamic_cast<const DeviceSearchControls*> (source))
    {
        window->deviceSearchEnded (*dialog);
        return;
    }

    // A message from anything but the device manager currently set is ignored, including one that
    // has since been replaced.
    if (auto* devices = state.getDevices(); devices != nullptr && source == static_cast<juce::ChangeBroadcaster*> (devices))
        handleDeviceEvent (devices->getEvents().getEventCode());
}

void Ded3CommandTarget::handleDeviceEvent (int code)
{
    // Not checked for null: the only caller has just found the device manager present.
    auto* devices = state.getDevices();

    switch (code)
    {
        case Event::queryAllParamDefinitionsEnded:
        case Event::refreshCabinetNamesEnded:
            // The end of a cabinet name refresh is treated like the end of a full definition read:
            // the cache is saved, the version code is stored if there are settings, and the preset
            // commands are told.
            devices->getNames().saveEffectDefinitionsCache();

            if (auto* settings = state.getSettings())
                settings->set (Setting::editorVersion, editorVersionCode);

            presets->definitionsRead();
            break;

        case Event::refreshPresetNamesStarted:
        case Event::refreshCabinetNamesStarted:
            presets->setPickerControlsEnabled (false);
            break;

        case Event::refreshPresetNamesEnded:
            // The first that waited for the names takes them: the picker or the manager, then
            // the preset list export, then the exchange window.
            devices->getNames().saveEffectDefinitionsCache();

            // Each call returns whether it took the names, and the && stops at the first that did,
            // so one arrival of names serves one waiting request.
            if (! presets->presetNamesRead() && ! exports->presetNamesRead())
                panels->presetNamesRead();

            break;

        case Event::listPresetSceneNamesEnded:
            exports->presetSceneNamesListed();
            break;

        case Event::operationFailed:
            // A name refresh that failed opens or writes nothing later.
            panels->cancelPendingExchange();
            exports->cancelPendingExport();
            break;

        default:
            break;
    }

    // Reached for every code, including those the switch ignores. The shared state is told last,
    // after the areas have reacted to the event.
    library->deviceEventArrived();
    state.deviceEventArrived (code);
}

void Ded3CommandTarget::linkDropped()
{
    presets->linkDropped();
    exports->cancelPendingExport();
}

void Ded3CommandTarget::setBuiltInResourceReader (std::function<juce::MemoryBlock (const juce::String&)> reader)
{
    window->setBuiltInResourceReader (std::move (reader));
}

//==============================================================================
juce::String buildCommandTooltip (Ded3CommandTarget& target, int commandId)
{
    auto* manager = target.getCommandManager();

    if (manager == nullptr)
        return {};

    // Starts with empty texts, so for an id that no area owns the tooltip holds nothing but the
    // keys mapped to it.
    juce::ApplicationCommandInfo info (commandId);
    target.getCommandInfo (commandId, info);
    auto text = info.description.isNotEmpty() ? info.description : info.shortName;

    // Each mapped key adds its own bracket: a description "Save" with one key reads like "Save
    // [ctrl + S]".
    if (auto* keys = manager->getKeyMappings())
        for (const auto& key : keys->getKeyPressesAssignedToCommand (commandId))
            text << " [" << key.getTextDescription() << "]";

    return text;
}
