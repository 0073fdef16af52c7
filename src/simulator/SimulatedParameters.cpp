/*
 * Keeps the parameter state of a simulated device and answers protocol messages about it. A
 * request enters answer(), which refuses configured faults first, then reads or changes the edit
 * buffer, the per-scene block states or the parameter stores, and hands kinds it does not know to
 * the panel request handler. Values are stored as float bits under block, channel and parameter,
 * so a block's current channel in the current scene decides which value a request reaches. Changes
 * raise per-block counters that pollers watch and, where the preset is affected, the edited flag.
 * Grid requests share a cursor, which a position request must set before inserting, deleting or
 * moving.
 */
#include "SimulatedParameters.h"

#include "SimulatedAmpTypes.h"
#include "SimulatedBlockTypes.h"
#include "SimulatedDefinitions.h"
#include "SimulatedMemory.h"
#include "SimulatedPanelRequests.h"
#include "protocol/BlockTypes.h"
#include "protocol/ShuntIds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr int channelCount = SimulatedMemory::channelsPerBlock;
constexpr int deviceNameBlock = 1;
// These ids count as present without a grid cell, so hasBlock accepts them in any preset. It also
// means placeBlock and replaceBlock refuse to put them on the grid.
constexpr int fixedBlocks[] { 2, 199, 201 };
constexpr int gridRows = 6;
constexpr int cpuLoadOffset = 12;
constexpr int instanceIndexOffset = 8, informationFlagOffset = 32, shortNameOffset = 64, shortNameLength = 8;
constexpr int globalNumberOffset = 72, trailingWordOffset = 76;
constexpr int globalSettingsBlock = 1, footControllerBlock = 199, presetSwitchBlock = 200, performanceBlock = 201;

// The device leaves the factory with Amp 1 linked to global block 5.
constexpr int startingLinkedBlock = 58, startingGlobalBlock = 5;

/** The names of the foot controller: one character per parameter from a first parameter, so many
    names of so many characters with a step between their first parameters. */
struct NameRange
{
    int block, first, count, length;
};

// The ranges must match the device's parameter layout exactly, because a name is recognised only
// at its first parameter. The first range shows the arithmetic: 108 names of 11 characters take
// 1188 parameters, so the tap halves run from 2241 to 3428 and the hold halves can start at 3429.
constexpr NameRange switchNames[] {
    { footControllerBlock, 2241, 108, 11 }, // the tap halves of the layouts' switches
    { footControllerBlock, 3429, 108, 11 }, // their hold halves
    { footControllerBlock, 1944, 9, 32 },   // the layouts
    { presetSwitchBlock, 432, 24, 11 },     // the tap halves of the per-preset switches
    { presetSwitchBlock, 696, 24, 11 },     // their hold halves
    { performanceBlock, 30, 10, 16 },       // the labels 1 of the preset's performance slots
    { performanceBlock, 190, 10, 16 },      // their labels 2
    { globalSettingsBlock, 8339, 10, 16 },  // the labels 1 of the global performance slots
    { globalSettingsBlock, 8499, 10, 16 },  // their labels 2
};

void putInt (juce::uint8* data, int offset, juce::int32 value)
{
    // Copying bytes avoids an aligned write, so any offset in the data works. The caller must
    // leave four bytes free after it.
    std::memcpy (data + offset, &value, sizeof (value));
}

void putText (ParamMessage& reply, const juce::String& text)
{
    // The length counts UTF-8 bytes, not characters, and leaves out the terminating zero. Text
    // longer than the data area is cut to fit.
    const auto length = juce::jmin ((int) text.getNumBytesAsUTF8(), ParamMessage::maxDataLength);
    std::memcpy (reply.data, text.toRawUTF8(), (size_t) length);
    reply.length = length;
}

/** The zero-terminated name a preset or scene name message carries. */
juce::String nameIn (const ParamMessage& message)
{
    const auto* text = reinterpret_cast<const char*> (message.data);
    // The length is clamped before use, so a negative one yields an empty name and a long one
    // stops at nameLength. The name may fill the whole field without a terminating zero, since
    // strnlen never looks past the clamped length.
    const auto length = (size_t) juce::jlimit (0, SimulatedParameters::nameLength, (int) message.length);
    return juce::String::fromUTF8 (text, (int) strnlen (text, length));
}

// Takes 64 bits so that an unsigned 32-bit request value is checked before it is narrowed:
// 0xFFFFFFFF arrives as 4294967295 and is refused, not turned into a cell number.
bool isCell (juce::int64 cell)
{
    return juce::isPositiveAndBelow (cell, (juce::int64) SimulatedParameters::gridCells);
}
} // namespace

SimulatedParameters::SimulatedParameters (SimulatedMemory& memoryToUse)
    : memory (memoryToUse), panelRequests (std::make_unique<SimulatedPanelRequests> (*this))
{
    globalNumbers[startingLinkedBlock] = startingGlobalBlock;
}

// Defined here because destroying the unique_ptr needs the complete SimulatedPanelRequests type,
// which this file includes.
SimulatedParameters::~SimulatedParameters() = default;

//==============================================================================
bool SimulatedParameters::hasBlock (int id) const
{
    if (std::find (std::begin (fixedBlocks), std::end (fixedBlocks), id) != std::end (fixedBlocks))
        return true;

    const auto& grid = memory.getEditBuffer().grid;
    // Empty cells carry block id 0, so without the test for a positive id a query for 0 would find
    // any empty cell and report a block.
    return id > 0 && std::any_of (grid.begin(), grid.end(), [id] (const SimulatedPreset::Cell& cell) { return cell.blockId == id; });
}

SimulatedParameters::Block SimulatedParameters::blockState (int id) const
{
    return blockState (id, currentScene);
}

// Returns a copy and never creates an entry. A block whose state was never changed, or a scene out
// of range, reads as a default Block, so callers need no check of their own.
SimulatedParameters::Block SimulatedParameters::blockState (int id, int scene) const
{
    const auto found = blocks.find (id);
    return found != blocks.end() && juce::isPositiveAndBelow (scene, sceneCount) ? found->second[(size_t) scene] : Block();
}

SimulatedParameters::Block& SimulatedParameters::changeBlockState (int id)
{
    // Unlike blockState, this creates the block's entry on first use, with the other scenes at
    // their defaults. Callers check hasBlock first, so that absent blocks gain no state.
    return blocks[id][(size_t) currentScene];
}

bool SimulatedParameters::isGlobalBlock (int block) noexcept
{
    return block == globalSettingsBlock || block == footControllerBlock;
}

void SimulatedParameters::noteEdit (int block) noexcept
{
    // The Global block's settings and the foot controller's layouts are the device's, not the
    // preset's: writing them (the editor clearing its refresh flag, a global performance slot,
    // the layout whose switch texts to report, a switch of a layout) leaves the preset unedited.
    if (! isGlobalBlock (block))
        edited = true;
}

SimulatedParameters::ValueStore& SimulatedParameters::storeFor (int block)
{
    // This choice decides what a preset change replaces. Blocks 1 and 199 live in globalValues,
    // which loading a preset leaves alone; other blocks, 200 and 201 included, live in the edit
    // buffer and are saved and loaded with the preset.
    return isGlobalBlock (block) ? globalValues : memory.getEditBuffer().values;
}

const SimulatedParameters::ValueStore& SimulatedParameters::storeFor (int block) const
{
    return isGlobalBlock (block) ? globalValues : memory.getEditBuffer().values;
}

void SimulatedParameters::setRawValue (int block, int parameter, juce::uint32 bits)
{
    // A raw value overrides the answer to a raw value request for the block's current channel
    // only. It does not touch the float store, and editing or resetting the parameter removes it
    // again.
    rawValues[{ block, blockState (block).channel, parameter }] = bits;
}

// Reads the stored bits as a float. A parameter never written has no entry and reads as its
// definition's initial value, or 0 without one, so erasing an entry is how a value goes back to
// its start.
float SimulatedParameters::getValue (int block, int channel, int parameter) const
{
    const auto& values = storeFor (block);
    const auto found = values.find ({ block, channel, parameter });

    if (found == values.end())
        return getInitialValue (block, parameter);

    float value = 0.0f;
    std::memcpy (&value, &found->second, sizeof (value));
    return value;
}

// The same look-up as getValue, but on the block's current channel and returning the bit pattern,
// not the number: a stored 1.0 comes back as 0x3F800000.
juce::uint32 SimulatedParameters::valueBits (int block, int parameter) const
{
    const auto& values = storeFor (block);
    const auto found = values.find ({ block, blockState (block).channel, parameter });

    if (found != values.end())
        return found->second;

    const auto initial = getInitialValue (block, parameter);
    juce::uint32 bits = 0;
    std::memcpy (&bits, &initial, sizeof (bits));
    return bits;
}

float SimulatedParameters::getInitialValue (int block, int parameter) const
{
    SimulatedDefinitions::Definition definition;
    // The order of the conditions matters: the definition is filled in by findDefinition and must
    // not be read when that returns false.
    return findDefinition (block, parameter, definition) && definition.initial.has_value() ? *definition.initial : 0.0f;
}

float SimulatedParameters::getCpuLoad() const noexcept
{
    // Without a fixed load the figure wanders with the number of statuses sent, from 20.0 up to
    // 23.75 in steps of 0.25. A count of 5 gives 21.25, and a count of 16 starts again at 20.0.
    return hasFixedCpuLoad ? fixedCpuLoad : 20.0f + (float) (statusCount % 16) * 0.25f;
}

void SimulatedParameters::setGlobalSetting (int parameter, float value)
{
    std::memcpy (&storeFor (globalSettingsBlock)[{ globalSettingsBlock, 0, parameter }], &value, sizeof (value));
    // The raw override has to go with the old value, or raw value requests would keep answering
    // with it.
    rawValues.erase ({ globalSettingsBlock, 0, parameter });
    noteChange (globalSettingsBlock);
}

//==============================================================================
bool SimulatedParameters::loadPreset (int presetNumber)
{
    if (! juce::isPositiveAndBelow (presetNumber, presetCount))
        return false;

    // The edit buffer is replaced before the number and the edited flag change, so the flag
    // describes the new contents. The current scene stays selected across the load.
    memory.loadEditBuffer (presetNumber);
    currentPreset = presetNumber;
    edited = false;

    // The per-preset switches are the new preset's: whoever watches them reads them anew.
    noteChange (presetSwitchBlock);
    return true;
}

bool SimulatedParameters::savePresetAs (int presetNumber)
{
    if (! juce::isPositiveAndBelow (presetNumber, presetCount))
        return false;

    // The whole edit buffer is copied over the stored preset, and the target becomes the current
    // one, so the next status reports the new number and no edits.
    memory.getPreset (presetNumber) = memory.getEditBuffer();
    currentPreset = presetNumber;
    edited = false;
    return true;
}

bool SimulatedParameters::selectScene (int scene)
{
    if (! juce::isPositiveAndBelow (scene, sceneCount))
        return false;

    // Block states are held per scene, so changing this index is enough to switch channels and
    // bypass states. It does not count as an edit of the preset.
    currentScene = scene;
    return true;
}

void SimulatedParameters::setEditorRefreshFlag (bool isSet)
{
    const auto value = isSet ? 1.0f : 0.0f;
    // Written straight to the store, without moving the Global block's change counter as
    // setGlobalSetting does.
    std::memcpy (&storeFor (globalSettingsBlock)[{ globalSettingsBlock, 0, editorRefreshParameter }], &value, sizeof (value));
}

bool SimulatedParameters::editValue (int block, int parameter, int channel, float value)
{
    // Blocks that keep records accept values without being on the grid; block 200, for one, is
    // neither on the grid nor among the fixed blocks. The channel must be in range even for blocks
    // that report fewer channels.
    if ((! hasBlock (block) && ! keepsRecords (block)) || ! juce::isPositiveAndBelow (channel, channelCount))
        return false;

    std::memcpy (&storeFor (block)[{ block, channel, parameter }], &value, sizeof (value));
    rawValues.erase ({ block, channel, parameter });
    noteEdit (block);
    noteChange (block);
    return true;
}

// Moves only the current scene to the channel. No values are copied: they are keyed by channel, so
// later reads simply find another set. The preset is not marked as edited.
bool SimulatedParameters::selectChannel (int block, int channel)
{
    // The channel a block is on can always be selected again, whatever count its records report.
    if (! hasBlock (block) || (channel != blockState (block).channel && ! juce::isPositiveAndBelow (channel, getChannelCount (block))))
        return false;

    changeBlockState (block).channel = channel;
    noteChange (block);
    return true;
}

int SimulatedParameters::getChannelCount (int block) const
{
    // A count set for the block takes precedence over the one its type has, which lets the block
    // report an unusual number of channels until clearFaults.
    const auto found = channelCounts.find (block);
    return found != channelCounts.end() ? found->second : SimulatedBlockTypes::getChannelCount (block);
}

bool SimulatedParameters::placeBlock (int cell, int blockId)
{
    // Only fills an empty cell, and a block can be on the grid once. An occupied cell is the
    // business of replaceBlock; the insert request tries both in turn.
    if (! isCell (cell) || blockId <= 0 || hasBlock (blockId) || memory.getEditBuffer().grid[(size_t) cell].blockId != 0)
        return false;

    memory.getEditBuffer().grid[(size_t) cell].blockId = (juce::uint16) blockId;
    // The new block starts with default scene states, no global link and a change counter of 0,
    // whatever an earlier block of the same id left behind.
    blocks.erase (blockId);
    globalNumbers.erase (blockId);
    changes.erase (blockId);
    edited = true;
    return true;
}

bool SimulatedParameters::replaceBlock (int cell, int blockId)
{
    if (! isCell (cell) || blockId <= 0 || hasBlock (blockId))
        return false;

    auto& entry = memory.getEditBuffer().grid[(size_t) cell];
    const auto previous = (int) entry.blockId;

    if (previous == 0)
        return false;

    // The cell keeps its cables; the block that leaves the grid forgets its scenes and link.
    entry.blockId = (juce::uint16) blockId;

    // The id that arrives is cleared as well as the one that leaves, since it may have been on the
    // grid before and left its state in these maps.
    for (auto id : { previous, blockId })
    {
        blocks.erase (id);
        globalNumbers.erase (id);
        changes.erase (id);
    }

    edited = true;
    return true;
}

bool SimulatedParameters::connectCells (int sourceCell, int destinationCell, bool shouldConnect)
{
    // Cells are numbered down the columns: the column is cell / 6 and the row cell % 6. A cable
    // can only run to the next column, so cell 8 (column 1, row 2) may feed cells 12 to 17 and no
    // others.
    if (! isCell (sourceCell) || ! isCell (destinationCell) || destinationCell / gridRows != sourceCell / gridRows + 1)
        return false;

    // The cable is kept at its destination, as a mask with one bit per source row. Connecting cell
    // 8 sets bit 2, the value 4, in the destination's mask; disconnecting clears that bit and
    // leaves the other rows' cables alone.
    const auto bit = (juce::uint16) (1 << (sourceCell % gridRows));
    auto& mask = memory.getEditBuffer().grid[(size_t) destinationCell].routing;
    mask = (juce::uint16) (shouldConnect ? (mask | bit) : (mask & ~bit));
    edited = true;
    return true;
}

bool SimulatedParameters::linkToGlobalBlock (int block, int globalNumber)
{
    // The number 0 is accepted and means no link, the same answer getGlobalNumber gives for a
    // block without an entry.
    if (! hasBlock (block) || ! juce::isPositiveAndNotGreaterThan (globalNumber, globalBlockCount))
        return false;

    globalNumbers[block] = globalNumber;
    noteChange (block);
    return true;
}

bool SimulatedParameters::placeAllShunts()
{
    auto& grid = memory.getEditBuffer().grid;
    std::vector<int> missing;

    for (int shunt = firstShuntEffectId; shunt <= lastShuntEffectId; ++shunt)
        if (! hasBlock (shunt))
            missing.push_back (shunt);

    const auto isEmpty = [] (const SimulatedPreset::Cell& cell) { return cell.blockId == 0; };

    // Counting the empty cells before placing anything makes this all or nothing: with too few
    // cells the grid stays as it was. It also guarantees that the search below always finds a
    // cell.
    if ((size_t) std::count_if (grid.begin(), grid.end(), isEmpty) < missing.size())
        return false;

    auto cell = grid.begin();

    for (auto shunt : missing)
    {
        // The search resumes at the cell filled last, which is no longer empty, so it moves on by
        // itself and the shunts take the free cells in grid order.
        cell = std::find_if (cell, grid.end(), isEmpty);
        cell->blockId = (juce::uint16) shunt;
    }

    // When every shunt was already on the grid nothing changed, so the flag keeps its earlier
    // state.
    edited = edited || ! missing.empty();
    return true;
}

bool SimulatedParameters::emptyCell (int cell)
{
    if (! isCell (cell))
        return false;

    auto& entry = memory.getEditBuffer().grid[(size_t) cell];
    const auto id = (int) entry.blockId;

    if (id == 0)
        return false;

    // Clears the cell's own input mask along with its block, so the id has to be read before this
    // line.
    entry = {};

    // Grid moves and shunts: the cells of the next column no longer hear the emptied one.
    if (cell / gridRows + 1 < gridCells / gridRows)
        for (int row = 0; row < gridRows; ++row)
            memory.getEditBuffer().grid[(size_t) (cell / gridRows + 1) * gridRows + (size_t) row].routing &= (juce::uint16) ~(1 << (cell % gridRows));

    // The grid may still hold the same id in another cell, in which case its scenes and link are
    // still needed. They are forgotten only when the last cell with it is gone.
    if (! hasBlock (id))
    {
        blocks.erase (id);
        globalNumbers.erase (id);
    }

    edited = true;
    return true;
}

//==============================================================================
void SimulatedParameters::answer (const ParamMessage& request, ParamMessage& reply)
{
    // The reply starts as an echo of the request, with success and no data, so a case only sets
    // what differs. The request's data bytes are still in the reply, which is why the fixed-layout
    // answers clear their area first.
    reply = request;
    reply.status = 0;
    reply.length = 0;

    const auto refuseUnless = [&reply] (bool accepted)
    {
        if (! accepted)
            reply.status = unsupportedStatus;
    };

    // Refusals come before the dispatch, so a refused request cannot change any state. One set
    // matches a kind with its value, the other a kind with its two address fields.
    if (refusedRequests.count ({ request.kind, request.value }) != 0
        || refusedAddresses.count ({ request.kind, request.a, request.b }) != 0 || isEditorOnly (request.a, request.b))
    {
        reply.status = unsupportedStatus;
        return;
    }

    // Most cases return directly. Only the cab and preset name cases break out of the switch and
    // reach the step after it that alters a name's first byte, so a new case has to choose between
    // the two on purpose.
    switch (request.kind)
    {
        case paramKindBlockRecord:
            // The first block of a type gets a record even when it is not on the grid; other
            // blocks must be present.
            if ((hasBlock (request.a) || SimulatedBlockTypes::isFirstOfType (request.a))
                && failedBlockRecords.count (request.a) == 0)
                writeBlockRecord (request.a, reply);
            else
                reply.status = unsupportedStatus;
            return;

        case paramKindPresetStatus:
            writePresetStatus (reply);
            return;

        case paramKindSetValue:
            panelRequests->storeValue (request, reply);
            return;

        case paramKindRawValue:
        {
            // An explicit raw value wins over the one derived from the float store.
            if (const auto raw = rawValues.find ({ request.a, blockState (request.a).channel, request.b }); raw != rawValues.end())
            {
                reply.value = raw->second;
                return;
            }

            float value = 0.0f;
            const auto bits = valueBits (request.a, request.b);
            std::memcpy (&value, &bits, sizeof (value));
            // The float is cut towards zero and sent as a signed integer's bits: 2.75 becomes 2,
            // and -3.9 becomes -3, sent as 0xFFFFFFFD.
            reply.value = (juce::uint32) (juce::int32) value;
            return;
        }

        case paramKindValueWithText:
        {
            if (request.a == deviceNameBlock && request.b == deviceNameParameter)
            {
                const auto length = juce::jmin ((int) deviceNameBytes.size(), ParamMessage::maxDataLength);
                std::memcpy (reply.data, deviceNameBytes.data(), (size_t) length);
                reply.length = length;
                return;
            }

            // These handlers claim only the parameters at which a name or text starts and return
            // false for the rest, which then fall through to the normalised value and its display
            // text.
            if (answerSwitchName (request, reply) || answerSwitchTexts (request, reply))
                return;

            if (answerSongSetListName (request, reply))
                return;

            const auto normalised = getNormalisedValue (request.a, blockState (request.a).channel, request.b);
            std::memcpy (&reply.value, &normalised, sizeof (normalised));
            panelRequests->writeValueText (request.a, request.b, reply);
            return;
        }

        case paramKindBypass:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
            {
                // Any nonzero value is stored as 1. The toggle request relies on the state being 0
                // or 1, because it flips the lowest bit.
                changeBlockState (request.a).bypassed = request.value != 0 ? 1 : 0;
                noteChange (request.a);
            }
            return;

        case paramKindSetBlockChannel:
            // The limit is checked on the unsigned value, before the cast, so a huge number cannot
            // turn into a negative or valid-looking channel.
            if (request.value > 0xFFFF || ! selectChannel (request.a, (int) request.value))
                reply.status = unsupportedStatus;
            return;

        case paramKindChangeScene:
            refuseUnless (selectScene ((int) request.value));
            return;

        case paramKindCurrentScene:
            reply.value = (juce::uint32) currentScene;
            return;

        case paramKindModifierId:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
                reply.value = (juce::uint32) getModifier (request.a, request.b);
            return;

        case paramKindCreateModifier:
        {
            const auto modifier = attachModifier (request.a, request.b);
            // The id is sent back even when the parameter already had a modifier, since
            // attachModifier then returns the existing one. Zero means none could be attached, and
            // the request is refused.
            reply.value = (juce::uint32) modifier;
            refuseUnless (modifier != 0);
            return;
        }

        case paramKindDeleteModifier:
            refuseUnless (detachModifier (request.a));
            return;

        case paramKindChangePreset:
            refuseUnless (loadPreset ((int) request.value));
            return;

        case paramKindToggleBypass:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
            {
                changeBlockState (request.a).bypassed ^= 1;
                noteChange (request.a);
            }
            return;

        case paramKindGetBlockChannel:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
                reply.value = (juce::uint32) blockState (request.a).channel;
            return;

        case paramKindSavePreset:
            refuseUnless (savePresetAs ((int) request.value));
            return;

        case paramKindIndexedName:
            if (! juce::isPositiveAndBelow (request.b, sceneCount))
                reply.status = unsupportedStatus;
            else
            {
                // Renames the scene in the edit buffer only. Scene name requests read the stored
                // presets, so the new name shows there after the preset is saved.
                memory.getEditBuffer().setSceneName (request.b, nameIn (request));
                edited = true;
            }
            return;

        case paramKindGridPosition:
        case paramKindInsertBlock:
        case paramKindDeleteBlock:
        case paramKindResetBlock:
        case paramKindConnectCells:
        case paramKindSwapBlocks:
        case paramKindMoveBlock:
            answerGridEdit (request, reply);
            return;

        case paramKindCopyScene: copyScene (request, reply); return;
        case sceneNamesKind: answerSceneNames (request, reply); return;

        case paramKindSwapScenes: swapScenes (request, reply); return;

        case paramKindPresetName:
            memory.getEditBuffer().setName (nameIn (request));
            edited = true;
            return;

        case paramKindCabName:
            answerCabName (request, reply);
            break;

        case paramKindPresetNameByIndex:
            answerPresetName (request, reply);
            break;

        case paramKindBlockQuery:
            // The device reports the block again: its counter moves, so pollers read it anew.
            if (hasBlock (request.a))
                noteChange (request.a);

            return;

        case paramKindBlockQueryGated:
            refuseUnless (softResetAmpChannel (request.a));
            return;

        case paramKindChannelCopy:
            // The message names the destination first and the source second, the reverse of
            // copyChannel's parameters: data 2, 0 copies channel 0 onto channel 2. The length test
            // must come first, as it guards both bytes.
            refuseUnless (request.length >= 2 && copyChannel (request.a, (int) request.data[1], (int) request.data[0]));
            return;

        case paramKindDefinition:
        case paramKindValueName:
            if (const auto replaced = replacedDefinitions.find ({ request.a, request.b }); replaced != replacedDefinitions.end())
                SimulatedDefinitions::answerWith (replaced->second, request, reply);
            else
                SimulatedDefinitions::answer (request, reply);

            return;

        default:
            if (! panelRequests->answer (request, reply))
                reply.status = unsupportedStatus;
            return;
    }

    // Sets the top bit of the first character for names chosen through highNames, so a name
    // starting with A (0x41) goes out starting with 0xC1. Empty and refused replies are left
    // alone.
    if (reply.status == 0 && reply.length > 0 && highNames.count ({ request.kind, request.value }) != 0)
        reply.data[0] |= 0x80;
}

void SimulatedParameters::replaceDefinition (int effectId, int parameterId, const SimulatedDefinitions::Definition& definition)
{
    replacedDefinitions[{ effectId, parameterId }] = definition;
}

// Ends the configured failures and overrides and nothing else: values, raw values, links, scenes
// and the grid stay as they are.
void SimulatedParameters::clearFaults()
{
    failedBlockRecords.clear();
    channelCounts.clear();
    highNames.clear();
    refusedRequests.clear();
    refusedAddresses.clear();
    replacedDefinitions.clear();
    trailingWords.clear();
    nextInsertStatus = 0;
}

// Inserting, deleting and moving act on selectedCell, so a position request must come before them.
// Swapping and connecting carry their cells in the data, and a reset names its block directly.
void SimulatedParameters::answerGridEdit (const ParamMessage& request, ParamMessage& reply)
{
    auto& grid = memory.getEditBuffer().grid;

    switch (request.kind)
    {
        case paramKindGridPosition:
            if (! isCell (request.value))
                reply.status = unsupportedStatus;
            else
                selectedCell = (int) request.value;
            break;

        case paramKindInsertBlock:
            // A forced status is used up by one insert: exchange returns it and sets it back to 0,
            // so the following insert is handled normally.
            if (nextInsertStatus != 0)
                reply.status = std::exchange (nextInsertStatus, 0);
            else if (! placeBlock (selectedCell, request.a) && ! replaceBlock (selectedCell, request.a))
                reply.status = unsupportedStatus;
            break;

        case paramKindSwapBlocks:
        {
            // data: cell A, cell B, flag. Flag 0 swaps two blocks; flag 1 moves A's block into
            // B, swapping when B holds one. The input masks stay with their cells.
            const auto from = request.length >= 3 ? (int) request.data[0] : -1;
            // A message that is too short yields -1 for the cells and 0xff for the flag, which the
            // test below refuses, so missing bytes need no separate branch.
            const auto to = request.length >= 3 ? (int) request.data[1] : -1;
            const auto flag = request.length >= 3 ? request.data[2] : 0xff;

            if (! isCell (from) || ! isCell (to) || from == to || flag > 1 || grid[(size_t) from].blockId == 0
                || (flag == 0 && grid[(size_t) to].blockId == 0))
            {
                reply.status = unsupportedStatus;
                break;
            }

            // One swap serves both flags: when the target cell is empty its id 0 goes back to the
            // source cell, which is exactly a move.
            std::swap (grid[(size_t) from].blockId, grid[(size_t) to].blockId);
            break;
        }

        case paramKindDeleteBlock:
            if (! emptyCell (selectedCell))
                reply.status = unsupportedStatus;
            break;

        case paramKindResetBlock:
            if (! hasBlock (request.a))
                reply.status = unsupportedStatus;
            else
            {
                // Only the block's current channel goes back to its defaults (every value 0);
                // the other channels, the block's channel and bypass states and its link stay.
                const auto channel = blockState (request.a).channel;

                // Both stores are swept, or an old raw value would outlive the reset. Erased
                // values read as their initial value again. The iterator continues from what erase
                // returns, because the erased one is no longer valid.
                for (auto* store : { &storeFor (request.a), &rawValues })
                    for (auto it = store->begin(); it != store->end();)
                        it = std::get<0> (it->first) == request.a && std::get<1> (it->first) == channel ? store->erase (it)
                                                                                                       : std::next (it);

                noteChange (request.a);
            }
            break;

        case paramKindMoveBlock:
            if (! moveAtCursor ((int) request.value))
                reply.status = unsupportedStatus;
            break;

        case paramKindConnectCells:
        {
            const auto from = request.length >= 2 ? (int) request.data[0] : -1;
            const auto to = request.length >= 2 ? (int) request.data[1] : -1;

            if ((request.value != connect && request.value != disconnect) || ! connectCells (from, to, request.value == connect))
                reply.status = unsupportedStatus;

            break;
        }

        default:
            reply.status = unsupportedStatus;
            break;
    }

    // Every successful grid request marks the preset as edited except the one that only places the
    // cursor.
    if (reply.status == 0 && request.kind != paramKindGridPosition)
        edited = true;
}

// Grid moves: one step of a block, a column or a row at the cursor, which follows it.
bool SimulatedParameters::moveAtCursor (int code)
{
    auto& grid = memory.getEditBuffer().grid;
    constexpr int columns = gridCells / gridRows;
    const auto row = selectedCell % gridRows, column = selectedCell / gridRows;
    const auto at = [&grid] (int r, int c) -> auto& { return grid[(size_t) (r + c * gridRows)]; };

    // The code picks a direction and a scope: 0 to 3 move the block left, right, up and down, 4
    // and 5 move the column left and right, 6 and 7 move the row up and down. With the cursor on
    // cell 8 (row 2, column 1), code 1 leads to row 2, column 2, which is cell 14.
    static constexpr int rowSteps[] { 0, 0, -1, 1, 0, 0, -1, 1 };
    static constexpr int columnSteps[] { -1, 1, 0, 0, -1, 1, 0, 0 };

    if (! juce::isPositiveAndBelow (code, 8))
        return false;

    const auto toRow = row + rowSteps[code], toColumn = column + columnSteps[code];

    if (! juce::isPositiveAndBelow (toRow, gridRows) || ! juce::isPositiveAndBelow (toColumn, columns))
        return false;

    if (code < 4)
    {
        if (at (row, column).blockId == 0)
            return false;

        // Whole cells trade places here, input masks included, unlike the swap request, which
        // exchanges only the block ids.
        std::swap (at (row, column), at (toRow, toColumn));
    }
    else if (code < 6)
    {
        for (int r = 0; r < gridRows; ++r)
            std::swap (at (r, column), at (r, toColumn));
    }
    else
    {
        for (int c = 0; c < columns; ++c)
            std::swap (at (row, c), at (toRow, c));

        // Masks name their sources by row, so after two rows trade places the two bits must trade
        // in every cell, or cables would follow the row number and not the moved block. For rows 2
        // and 3 a mask of 4 becomes 8, and a mask of 12, with both bits set, stays 12.
        const auto bitA = 1 << row, bitB = 1 << toRow;

        for (auto& entry : grid)
        {
            const auto mask = (int) entry.routing;
            const auto traded = (mask & ~(bitA | bitB)) | ((mask & bitA) != 0 ? bitB : 0) | ((mask & bitB) != 0 ? bitA : 0);
            entry.routing = (juce::uint16) traded;
        }
    }

    // The first column has no column before it to be fed from, so masks that a move carried into
    // it are dropped.
    for (int r = 0; r < gridRows; ++r)
        at (r, 0).routing = 0;

    // The cursor follows the moved block, column or row, so repeated requests keep moving the same
    // thing.
    selectedCell = toRow + toColumn * gridRows;
    return true;
}

void SimulatedParameters::answerCabName (const ParamMessage& request, ParamMessage& reply) const
{
    const auto number = (int) request.value;
    const auto bank = number / SimulatedMemory::cabsPerBank;

    // The number must be valid before its bank is used as an index, which the order of the
    // conditions ensures. A valid number is still refused when its slot lies beyond the slots that
    // bank has.
    if (! SimulatedMemory::isCabNumber (number)
        || ! juce::isPositiveAndBelow (number % SimulatedMemory::cabsPerBank, cabBankSlots[bank]))
    {
        reply.status = unsupportedStatus;
        return;
    }

    const auto image = memory.getCab (number);
    const auto tag = SimulatedMemory::getCabTag (image);

    // An empty slot is a successful answer, with a fixed name and no flags, not a refusal.
    if (tag == SimulatedMemory::emptyTag)
    {
        putText (reply, emptyCabName);
        reply.value = 0;
        return;
    }

    putText (reply, SimulatedMemory::getCabName (image));
    reply.value = tag == SimulatedMemory::highResTag ? highResCabFlags : (tag == SimulatedMemory::finedexTag ? finedexCabFlags : 0u);
}

void SimulatedParameters::answerPresetName (const ParamMessage& request, ParamMessage& reply) const
{
    // Compared as unsigned, before the cast, so large values cannot become negative preset
    // numbers.
    if (request.value >= (juce::uint32) presetCount)
    {
        reply.status = unsupportedStatus;
        return;
    }

    const auto name = memory.getPresetName ((int) request.value);
    putText (reply, name.isEmpty() ? juce::String ("<EMPTY>") : name);
}

//==============================================================================
int SimulatedParameters::getBlockAt (int cell) const
{
    return isCell (cell) ? memory.getEditBuffer().grid[(size_t) cell].blockId : 0;
}

// Returns -1 for a block that is not present, since 0 is a real channel. The other channel and
// bypass getters below do the same.
int SimulatedParameters::getBlockChannel (int block) const
{
    return hasBlock (block) ? blockState (block).channel : -1;
}

int SimulatedParameters::getBlockBypassed (int block) const
{
    return hasBlock (block) ? blockState (block).bypassed : -1;
}

int SimulatedParameters::getBlockChannel (int block, int scene) const
{
    return hasBlock (block) ? blockState (block, scene).channel : -1;
}

int SimulatedParameters::getBlockBypassed (int block, int scene) const
{
    return hasBlock (block) ? blockState (block, scene).bypassed : -1;
}

bool SimulatedParameters::setSceneChannel (int block, int scene, juce::uint32 channel)
{
    // The channel count is raised to at least 0 before the unsigned comparison; a negative count
    // would otherwise convert to a huge limit and let any channel through.
    if (! hasBlock (block) || ! juce::isPositiveAndBelow (scene, sceneCount)
        || channel >= (juce::uint32) juce::jmax (0, getChannelCount (block)))
        return false;

    blocks[block][(size_t) scene].channel = (juce::int32) channel;
    noteChange (block);
    return true;
}

bool SimulatedParameters::setSceneBypass (int block, int scene, bool bypassed)
{
    if (! hasBlock (block) || ! juce::isPositiveAndBelow (scene, sceneCount))
        return false;

    blocks[block][(size_t) scene].bypassed = bypassed ? 1 : 0;
    noteChange (block);
    return true;
}

//==============================================================================
int SimulatedParameters::getModifier (int block, int parameter) const
{
    // Modifiers are kept by block and parameter, so a parameter has at most one. Zero stands for
    // no modifier.
    const auto found = modifiers.find ({ block, parameter });
    return found != modifiers.end() ? found->second : 0;
}

bool SimulatedParameters::isModifierAttached (int modifierId) const
{
    return std::any_of (modifiers.begin(), modifiers.end(), [modifierId] (const auto& entry) { return entry.second == modifierId; });
}

int SimulatedParameters::attachModifier (int block, int parameter)
{
    if (! hasBlock (block))
        return 0;

    // Attaching twice is harmless: the second call returns the same id and changes nothing.
    if (const auto attached = getModifier (block, parameter); attached != 0)
        return attached;

    for (int id = firstModifierId; id <= lastModifierId; ++id)
    {
        // Takes the lowest id that neither serves another parameter nor is present as a block.
        // When none is left the function ends with 0.
        if (isModifierAttached (id) || hasBlock (id))
            continue;

        modifiers[{ block, parameter }] = id;
        auto data = memory.getBlockData (id);

        // The modifier's own data also names the block it acts on. Data too short to hold that
        // entry is stored back unchanged.
        if (data.size() > (size_t) modifierTargetIndex)
            data[(size_t) modifierTargetIndex] = (juce::uint16) block;

        memory.storeBlockData (id, std::move (data));
        edited = true;
        noteChange (block);
        return id;
    }

    return 0;
}

bool SimulatedParameters::detachModifier (int modifierId)
{
    for (auto entry = modifiers.begin(); entry != modifiers.end(); ++entry)
    {
        if (entry->second != modifierId)
            continue;

        // The block number is copied first because erasing invalidates the entry. The loop ends
        // right after, so the iterator is not used again.
        const auto block = entry->first.first;
        modifiers.erase (entry);
        edited = true;
        noteChange (block);
        return true;
    }

    return false;
}

juce::String SimulatedParameters::getSceneName (int scene) const
{
    return memory.getEditBuffer().getSceneName (scene);
}

void SimulatedParameters::writeBlockRecord (int id, ParamMessage& reply) const
{
    const auto block = blockState (id);
    // The reply still holds the request's data, and zeroing it also gives the gaps between the
    // fields and the end of the short name their zeros. The channel and bypass state written below
    // are those of the current scene.
    std::memset (reply.data, 0, blockRecordSize);
    const auto blockId = (juce::uint16) id;
    std::memcpy (reply.data, &blockId, sizeof (blockId));
    putInt (reply.data, instanceIndexOffset, SimulatedBlockTypes::getInstanceIndex (id));
    putInt (reply.data, 16, block.channel);
    putInt (reply.data, 20, block.bypassed);
    putInt (reply.data, 24, getChannelCount (id));
    const auto count = SimulatedBlockTypes::getParameterCount (id);
    // A type without a known parameter count reports the general number per block, so a reader
    // never sees 0 here.
    putInt (reply.data, 28, count > 0 ? count : SimulatedDefinitions::parametersPerBlock);
    reply.data[informationFlagOffset] = 1;
    // Copies at most seven of the eight bytes, so the last one keeps the zero written by memset
    // and ends the name.
    std::strncpy (reinterpret_cast<char*> (reply.data + shortNameOffset), SimulatedBlockTypes::getShortName (id),
                  shortNameLength - 1);
    putInt (reply.data, globalNumberOffset, getGlobalNumber (id));

    if (const auto word = trailingWords.find (id); word != trailingWords.end())
        putInt (reply.data, trailingWordOffset, word->second);

    reply.length = blockRecordLength;
}

void SimulatedParameters::writePresetStatus (ParamMessage& reply)
{
    // Counted before the CPU load is worked out, so successive statuses report different loads
    // unless the load is fixed.
    ++statusCount;
    std::memset (reply.data, 0, presetStatusSize);
    putInt (reply.data, 0, currentPreset);
    putInt (reply.data, 4, edited ? 1 : 0);
    putInt (reply.data, 8, currentScene);

    const auto cpuLoad = getCpuLoad();
    std::memcpy (reply.data + cpuLoadOffset, &cpuLoad, sizeof (cpuLoad));

    memory.getEditBuffer().writeToStatus (reply.data);
    reply.length = presetStatusSize;
}

//==============================================================================
void SimulatedParameters::copyScene (const ParamMessage& request, ParamMessage& reply)
{
    // The target comes first in the data and the source second. A message shorter than two bytes
    // gives -1 for both and is refused by the range test.
    const auto target = request.length >= 2 ? (int) request.data[0] : -1;
    const auto source = request.length >= 2 ? (int) request.data[1] : -1;

    if (! juce::isPositiveAndBelow (target, sceneCount) || ! juce::isPositiveAndBelow (source, sceneCount))
    {
        reply.status = unsupportedStatus;
        return;
    }

    auto& preset = memory.getEditBuffer();
    preset.sceneNames[(size_t) target] = preset.sceneNames[(size_t) source];

    // Blocks without an entry have default states in all scenes, so there is nothing to copy for
    // them.
    for (auto& block : blocks)
        block.second[(size_t) target] = block.second[(size_t) source];

    edited = true;
}

void SimulatedParameters::swapScenes (const ParamMessage& request, ParamMessage& reply)
{
    const auto first = request.length >= 2 ? (int) request.data[0] : -1;
    const auto second = request.length >= 2 ? (int) request.data[1] : -1;

    if (! juce::isPositiveAndBelow (first, sceneCount) || ! juce::isPositiveAndBelow (second, sceneCount))
    {
        reply.status = unsupportedStatus;
        return;
    }

    auto& preset = memory.getEditBuffer();
    std::swap (preset.sceneNames[(size_t) first], preset.sceneNames[(size_t) second]);

    for (auto& block : blocks)
        std::swap (block.second[(size_t) first], block.second[(size_t) second]);

    edited = true;
}

void SimulatedParameters::takeWrittenDeviceName()
{
    std::string name;

    // The name is written one character per parameter on channel 0. The first code outside 1 to
    // 255 ends it, so a name written shorter than before needs a zero after its last character.
    for (int i = 0; i < deviceNameLength; ++i)
    {
        const auto code = (int) getValue (deviceNameBlock, 0, deviceNameParameter + i);

        if (code <= 0 || code > 0xFF)
            break;

        name += (char) code;
    }

    deviceNameBytes = name;
}

bool SimulatedParameters::answerSwitchName (const ParamMessage& request, ParamMessage& reply) const
{
    for (const auto& range : switchNames)
    {
        const auto offset = request.b - range.first;

        // Only a name's first parameter matches. With first 2241 and length 11, parameter 2252 has
        // offset 11 and starts the second name, while 2253 has offset 12 and is answered as an
        // ordinary value.
        if (request.a != range.block || ! juce::isPositiveAndBelow (offset, range.count * range.length)
            || offset % range.length != 0)
            continue;

        juce::String name;

        for (int i = 0; i < range.length; ++i)
        {
            const auto code = (int) getValue (request.a, blockState (request.a).channel, request.b + i);

            if (code <= 0 || code > 0xFF)
                break;

            name += juce::String::charToString ((juce::juce_wchar) code);
        }

        // One byte per character, as the device keeps them.
        reply.value = valueBits (request.a, request.b);
        reply.length = 0;

        for (int i = 0; i < name.length(); ++i)
            reply.data[reply.length++] = (juce::uint8) name[i];

        return true;
    }

    return false;
}

//==============================================================================
namespace
{
/** Songs and set lists are values of the Global block. */
constexpr int songBlock = 1;

bool isFirstOfName (int parameter, int first, int count) noexcept
{
    // A negative offset is refused by the first test, so the remainder is only taken of offsets
    // inside the range.
    const auto offset = parameter - first;
    return juce::isPositiveAndBelow (offset, count * SimulatedParameters::nameParameterCount)
           && offset % SimulatedParameters::nameParameterCount == 0;
}
} // namespace

juce::String SimulatedParameters::getStoredName (int firstParameter) const
{
    // Each parameter holds two UTF-8 bytes, the low byte first: 16961 is 65 + 256 * 66 and reads
    // as AB. The additional zero byte at the end lets strlen stop even when the name fills all its
    // parameters.
    char bytes[2 * nameParameterCount + 1] {};

    for (int j = 0; j < nameParameterCount; ++j)
    {
        const auto value = (juce::uint32) getStoredInteger (firstParameter + j);
        bytes[2 * j] = (char) (value & 0xFF);
        bytes[2 * j + 1] = (char) ((value >> 8) & 0xFF);
    }

    return juce::String::fromUTF8 (bytes, (int) std::strlen (bytes));
}

void SimulatedParameters::storeName (int firstParameter, const juce::String& name)
{
    juce::uint8 bytes[2 * nameParameterCount] {};
    const auto utf8 = name.toStdString();
    std::memcpy (bytes, utf8.data(), juce::jmin (utf8.size(), sizeof (bytes)));

    // All the parameters are written, the zero padding included, so nothing of a longer earlier
    // name remains. A pair is at most 65535, which a float holds exactly, so no byte is lost in
    // storage.
    for (int j = 0; j < nameParameterCount; ++j)
        storeInteger (firstParameter + j, bytes[2 * j] + 256 * bytes[2 * j + 1]);
}

int SimulatedParameters::getStoredInteger (int parameter) const
{
    return (int) getValue (songBlock, blockState (songBlock).channel, parameter);
}

void SimulatedParameters::storeInteger (int parameter, int value)
{
    // Goes through the same path as a set value request from outside, so stored names have the
    // effects an editor's write would have. The reply is not looked at.
    ParamMessage request, reply;
    request.kind = paramKindSetValue;
    request.a = songBlock;
    request.b = parameter;
    const auto asFloat = (float) value;
    std::memcpy (&request.value, &asFloat, sizeof (asFloat));
    panelRequests->storeValue (request, reply);
}

bool SimulatedParameters::answerSongSetListName (const ParamMessage& request, ParamMessage& reply) const
{
    if (request.a != songBlock
        || ! (isFirstOfName (request.b, firstSongNameParameter, songCount)
              || isFirstOfName (request.b, firstSectionNameParameter, songCount * sectionCount)
              || isFirstOfName (request.b, firstSetListNameParameter, setListCount)))
        return false;

    reply.value = (juce::uint32) getStoredInteger (request.b);
    reply.length = 0;

    for (int j = 0; j < nameParameterCount; ++j)
    {
        const auto value = (juce::uint32) getStoredInteger (request.b + j);

        // Sends the low byte before the high one, as storeName packs them, and ends at the first
        // zero byte, which may be either half of a pair.
        for (const auto byte : { value & 0xFF, (value >> 8) & 0xFF })
        {
            if (byte == 0)
                return true;

            reply.data[reply.length++] = (juce::uint8) byte;
        }
    }

    return true;
}

void SimulatedParameters::answerSceneNames (const ParamMessage& request, ParamMessage& reply) const
{
    const auto preset = (int) request.value;

    if (! juce::isPositiveAndBelow (preset, presetCount))
    {
        reply.status = unsupportedStatus;
        return;
    }

    // The layout is fixed: the preset number at byte 0, its default scene at byte 8, both low byte
    // first, then 32 bytes per scene name from byte 48, so scene 2 starts at 112. Clearing first
    // ends the names, of which at most 31 bytes are copied.
    std::memset (reply.data, 0, (size_t) sceneNamesSize);
    const auto defaultScene = defaultScenes.count (preset) != 0 ? defaultScenes.at (preset) : 0;

    for (int i = 0; i < 4; ++i)
    {
        reply.data[i] = (juce::uint8) ((preset >> (8 * i)) & 0xFF);
        reply.data[8 + i] = (juce::uint8) ((defaultScene >> (8 * i)) & 0xFF);
    }

    // Names come from the stored preset, not the edit buffer, even when the current preset is
    // asked for.
    const auto& stored = memory.getPreset (preset);

    for (int scene = 0; scene < sceneCount; ++scene)
    {
        const auto name = stored.getSceneName (scene).toStdString();
        std::memcpy (reply.data + 48 + 32 * scene, name.data(), juce::jmin (name.size(), (size_t) 31));
    }

    reply.length = sceneNamesSize;
}

//==============================================================================
namespace
{
// The 12 switches of 9 layouts give the 108 between a category and its function, and 12 labels of
// 11 characters give the 132 per layout. For layout 1, switch 3, the tap category is parameter 15,
// its function 123 and its label starts at 2241 + 132 + 33 = 2406.
constexpr int switchesPerLayout = 12, layoutCount = 9, halfLength = 11;

/** The first parameter of each half's category, function and custom label. */
constexpr int tapCategoryBase = 0, holdCategoryBase = 972, functionOffset = 108;
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132;

/** What the mini display shows for each function of the categories 0-13 when it has no custom
    label: the function's name, or "--" for no function and the per-preset placeholder. */
const std::array<juce::StringArray, 14>& functionTexts()
{
    // The position of a list is the category and the position in it the function, so entries must
    // not be reordered. Built once, on the first call.
    static const std::array<juce::StringArray, 14> texts {
        juce::StringArray { "--" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
        juce::StringArray { "Select by #", "Select in Bank", "Toggle by #", "Toggle in Bank", "Inc / Dec" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
        juce::StringArray { "Bypass", "Chan Select", "Chan Toggle", "Chan Inc / Dec" },
        juce::StringArray { "Tuner", "Tap Tempo", "Amp Level+Save", "Reveal Hold", "Scene Level+Save" },
        juce::StringArray { "Select", "Master Layout", "Inc / Dec" },
        juce::StringArray { "Momentary", "Latching" },
        juce::StringArray { "Record", "Play/Stop", "Reverse", "Once", "Undo/Erase", "Half Speed" },
        juce::StringArray { "--" },
        juce::StringArray { "Select", "Inc / Dec" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
        juce::StringArray { "Select in Set", "Toggle in Set", "Inc / Dec in Set" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
    };

    return texts;
}
} // namespace

// Returns the tap text followed by the hold text, 11 characters each, so the hold half always
// begins at character 11 and a reader can split the text by position.
juce::String SimulatedParameters::getSwitchTexts (int layout, int switchIndex) const
{
    juce::String texts;

    for (auto tap : { true, false })
    {
        const auto labelStart = (tap ? tapLabelBase : holdLabelBase) + labelsPerLayout * layout + halfLength * switchIndex;
        juce::String half;

        for (int c = 0; c < halfLength; ++c)
        {
            const auto code = (int) getValue (footControllerBlock, 0, labelStart + c);

            if (code <= 0 || code > 0xFF)
                break;

            half += juce::String::charToString ((juce::juce_wchar) code);
        }

        // A label of nothing but spaces counts as no label, and the text is then derived from the
        // switch's category and function.
        if (half.trim().isEmpty())
        {
            const auto categoryParameter = (tap ? tapCategoryBase : holdCategoryBase) + switchesPerLayout * layout + switchIndex;
            const auto category = (int) getValue (footControllerBlock, 0, categoryParameter);
            const auto function = (int) getValue (footControllerBlock, 0, categoryParameter + functionOffset);
            // The category is checked before it is used to pick the list whose size limits the
            // function.
            const auto known = juce::isPositiveAndBelow (category, (int) functionTexts().size())
                               && juce::isPositiveAndBelow (function, functionTexts()[(size_t) category].size());

            // A function the device does not have shows its number.
            half = known ? functionTexts()[(size_t) category][function] : juce::String (function);
        }

        // Cuts and pads to the exact width: Amp Level+Save becomes Amp Level+S, and Tuner is
        // followed by six spaces.
        texts += half.substring (0, halfLength).paddedRight (' ', halfLength);
    }

    return texts;
}

bool SimulatedParameters::answerSwitchTexts (const ParamMessage& request, ParamMessage& reply) const
{
    const auto switchIndex = (int) request.b - firstSwitchTextsParameter;

    if (request.a != footControllerBlock || ! juce::isPositiveAndBelow (switchIndex, switchesPerLayout))
        return false;

    // The parameter asked for selects only the switch. The layout comes from a setting that must
    // be written beforehand, and a value out of range is brought to the nearest layout.
    const auto layout = juce::jlimit (0, layoutCount - 1, (int) getValue (footControllerBlock, 0, switchTextsLayoutParameter));
    const auto texts = getSwitchTexts (layout, switchIndex);
    reply.value = 0;
    reply.length = 0;

    for (int i = 0; i < texts.length(); ++i)
        reply.data[reply.length++] = (juce::uint8) texts[i];

    return true;
}

//==============================================================================
bool SimulatedParameters::softResetAmpChannel (int block)
{
    const auto* type = SimulatedBlockTypes::findByEffectId (block);

    if (type == nullptr || type->type != BlockType::amplifier || ! hasBlock (block))
        return false;

    const auto channel = blockState (block).channel;
    auto& values = storeFor (block);

    for (int parameter = 0; parameter < type->parameterCount; ++parameter)
    {
        // The amp's type survives the reset; the remaining parameters of the current channel go
        // back to their defaults.
        if (parameter == SimulatedAmpTypes::typeParameterId)
            continue;

        const std::tuple<int, int, int> key { block, channel, parameter };
        SimulatedDefinitions::Definition definition;
        rawValues.erase (key);

        // Without a definition there is no default to write, so the entry is removed and the
        // parameter reads as 0.
        if (! findDefinition (block, parameter, definition))
        {
            values.erase (key);
            continue;
        }

        const auto value = getDefaultValue (definition);
        std::memcpy (&values[key], &value, sizeof (value));
    }

    edited = true;
    noteChange (block);
    return true;
}

bool SimulatedParameters::copyChannel (int block, int sourceChannel, int destinationChannel)
{
    const auto count = getChannelCount (block);

    if (! hasBlock (block) || ! juce::isPositiveAndBelow (sourceChannel, count)
        || ! juce::isPositiveAndBelow (destinationChannel, count))
        return false;

    // A value never written reads as 0 in either channel, so the destination keeps only the
    // source's values.
    const auto copyInto = [&] (ValueStore& store)
    {
        std::vector<std::pair<std::tuple<int, int, int>, juce::uint32>> copied;

        for (auto it = store.begin(); it != store.end();)
        {
            const auto [storedBlock, channel, parameter] = it->first;

            // An entry is collected before the next statement may erase it. That keeps copying a
            // channel onto itself harmless, since its values are put back afterwards.
            if (storedBlock == block && channel == sourceChannel)
                copied.push_back ({ { block, destinationChannel, parameter }, it->second });

            it = storedBlock == block && channel == destinationChannel ? store.erase (it) : std::next (it);
        }

        // Inserted after the pass, so the loop never meets the new entries. The destination was
        // emptied by then, so no old value blocks an insert.
        store.insert (copied.begin(), copied.end());
    };

    copyInto (storeFor (block));
    copyInto (rawValues);
    edited = true;
    noteChange (block);
    return true;
}

bool SimulatedParameters::findDefinition (int block, int parameter, SimulatedDefinitions::Definition& out) const
{
    // A replaced definition wins over the built-in one, so defaults, normalised values and display
    // texts follow the replacement too.
    if (const auto replaced = replacedDefinitions.find ({ block, parameter }); replaced != replacedDefinitions.end())
    {
        out = replaced->second;
        return true;
    }

    return SimulatedDefinitions::find (block, parameter, out);
}

float SimulatedParameters::getNormalisedValue (int block, int channel, int parameter) const
{
    SimulatedDefinitions::Definition definition;
    const auto defined = findDefinition (block, parameter, definition);

    // Parameters of record blocks read as their plain value unless a ranged definition exists,
    // because they have no range to be scaled to.
    if (keepsRecordAt (block, parameter) && ! (defined && definition.ranged))
        return getValue (block, channel, parameter);

    // Written as a negated comparison so that an empty range, a reversed one and one with a NaN
    // limit all give 0, and the division below never has a zero divisor.
    if (! defined || ! (definition.maximum > definition.minimum))
        return 0.0f;

    // Not clamped: a value a front-panel edit placed beyond the range reads as it is.
    const auto value = getValue (block, channel, parameter);
    // Maps the range to 0 to 1: with limits -20 and 20, a value of 10 gives 30 / 40 = 0.75.
    return (value - definition.minimum) / (definition.maximum - definition.minimum);
}

float SimulatedParameters::getDefaultValue (const SimulatedDefinitions::Definition& definition) noexcept
{
    if (definition.initial.has_value())
        return *definition.initial;

    // Without an initial value the default is 0, or the limit nearest to it: a range from 20 to
    // 20000 gives 20. The limits are sorted first because jlimit needs the lower one before the
    // upper.
    return juce::jlimit (juce::jmin (definition.minimum, definition.maximum),
                         juce::jmax (definition.minimum, definition.maximum), 0.0f);
}

bool SimulatedParameters::keepsRecords (int block) noexcept
{
    constexpr int recordBlocks[] { 1, 2, 199, 200, 201 };
    return std::find (std::begin (recordBlocks), std::end (recordBlocks), block) != std::end (recordBlocks);
}

bool SimulatedParameters::keepsRecordAt (int block, int parameter) noexcept
{
    constexpr int firstSequencerParameter = 34, lastStepParameter = 69, dampingParameter = 111, stepParameter = 127;
    // These parameters of the tempo block are scaled like ordinary ones, although the block as a
    // whole keeps records.
    const auto ranged = block == tempoBlock
                        && (parameter == tempoParameter
                            || (parameter >= firstSequencerParameter && parameter <= lastStepParameter)
                            || parameter == dampingParameter || parameter == stepParameter);

    return keepsRecords (block) && ! ranged;
}

void SimulatedParameters::storeGlobalBlockValue (int number, int parameter, float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    // Kept by global block number, not by block id, and apart from the preset's values.
    globalBlockValues[{ number, parameter }] = bits;
}

void SimulatedParameters::setDisplayText (int block, int parameter, const juce::MemoryBlock& bytes)
{
    displayTexts[{ block, parameter }] = bytes;
}

juce::MemoryBlock SimulatedParameters::getDisplayText (int block, int parameter) const
{
    ParamMessage reply;
    // Uses the same writer as the value requests, so the text here is the one a client receives.
    panelRequests->writeValueText (block, parameter, reply);
    return { reply.data, (size_t) reply.length };
}

int SimulatedParameters::getChangeCounter (int block) const
{
    const auto found = changes.find (block);
    // A block that never changed, or whose counter was erased when it was placed anew, reads 0.
    return found != changes.end() ? found->second : 0;
}

int SimulatedParameters::getGlobalNumber (int block) const
{
    const auto found = globalNumbers.find (block);
    return found != globalNumbers.end() ? found->second : 0;
}

juce::String SimulatedParameters::describeValue (int block, int parameter, float value) const
{
    SimulatedDefinitions::Definition definition;

    if (! findDefinition (block, parameter, definition))
        return juce::String (value, 2);

    if (! definition.valueNames.isEmpty() && std::isfinite (value) && std::isfinite (definition.minimum))
    {
        // The names start at the minimum, so with a minimum of 1 a value of 3 picks the name at
        // index 2. Both numbers are rounded, and the finite checks come first because llround has
        // no defined result for infinities or NaN. An index outside the list falls through to a
        // number.
        const auto index = (juce::int64) std::llround (value) - (juce::int64) std::llround (definition.minimum);

        if (juce::isPositiveAndBelow (index, (juce::int64) definition.valueNames.size()))
            return definition.valueNames[(int) index];
    }

    constexpr int wholeKinds[] { 1, 2, 10, 11, 12, 13, 14 };
    // A scale of 0 counts as 1. With a value of 0.456 and a scale of 100, the kinds listed above
    // show 46, plus the text offset, and the others show 45.60.
    const auto shown = value * (float) (definition.displayScale != 0 ? definition.displayScale : 1);
    const auto number = std::find (std::begin (wholeKinds), std::end (wholeKinds), definition.kind) != std::end (wholeKinds)
                            ? juce::String (std::isfinite (shown) ? (juce::int64) std::llround (shown) + definition.textOffset : 0)
                            : juce::String (shown, 2);

    return definition.units.isEmpty() ? number : number + " " + definition.units;
}

std::vector<float> SimulatedParameters::getGraphTrace (int block, int trace) const
{
    return panelRequests->getGraphTrace (block, trace);
}
