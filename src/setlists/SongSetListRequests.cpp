/*
 * Keeps the dialog's tracked values current by polling the device and sorting its answers. A cycle
 * requests the global values when the watched object has changed, and the slots or sections also
 * when another set list or song is shown. The take methods store the answers, update the table
 * rows, and drop slots and section values of a set list or song no longer shown. An arriving
 * section preset also triggers a request for that preset's scene names, which takeReply stores.
 */
#include "setlists/SongSetListRequests.h"

#include "effects/EffectInstanceRecord.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExTransaction.h"
#include "setlists/SongSetListDlg.h"
#include "settings/Ded3GlobalConfiguration.h"

namespace
{
/** The MIDI queue length from which the window leaves the link to others. */
constexpr int busyQueueLength = 20;

/** The kind of the scene-name request on this device. */
constexpr int sceneNamesKind = 164;

/** True when the tracked value has taken exactly one new value, or several that changed it,
    since the last reset. */
bool hasNewValue (const TrackedValue& tracked) noexcept
{
    // A single reply counts even if it brings the old value. After two replies with previous value
    // 5 and value 5 the result is false, which is why the cycle also compares with the set list
    // and song last read.
    return tracked.replyCount == 1 || (tracked.replyCount > 1 && tracked.previousValue != tracked.value);
}
} // namespace

SongSetListRequests::SongSetListRequests (SongSetListDlg& dialogToServe, const Z3ComponentComm::Services& servicesToUse)
    : dialog (dialogToServe), services (servicesToUse)
{
}

//==============================================================================
void SongSetListRequests::runCycle()
{
    auto* settings = services.settings;
    auto* midi = services.midi;
    const auto interval = settings != nullptr ? settings->getSwitchPollInterval() : 0u;
    const auto now = MillisecondClock::getMilliseconds();

    // An interval of 0, also used when there are no settings, turns polling off. The time of the
    // last cycle is stored only once these tests pass, so a busy queue delays the cycle to a later
    // call instead of costing a whole interval.
    if (interval == 0 || MillisecondClock::distance (now, lastCycle) <= interval || midi == nullptr
        || midi->getNumQueuedTransactions() >= busyQueueLength)
        return;

    lastCycle = now;
    auto& values = dialog.getValues();
    const auto changed = [this] { return dialog.getWatchedObjects().hasChanged (globalEffectId); };
    const auto readNumber = [this, now] (int parameter, TrackedValue& entry)
    {
        dialog.requestParamIntegerValue (globalEffectId, parameter);
        entry.beginRequest (now);
    };
    const auto readName = [this, now] (int parameter, TrackedValue& entry)
    {
        dialog.requestParamValueText (globalEffectId, parameter);
        entry.beginRequest (now);
    };

    // A change of the global object rereads everything: 1 fallback, 128 song names, 1 current set
    // list and 4 set-list names, then 32 slots and 18 section values if a set list and a song are
    // shown.
    if (changed())
        readNumber (sectionSceneFallbackParamId, values.sceneFallback);

    if (changed())
        for (int s = 0; s < numSongs; ++s)
            readName (getSongNameParamId (s), values.songNames[(size_t) s]);

    if (changed())
        readNumber (currentSetListParamId, values.currentSetList);

    if (changed())
        for (int l = 0; l < numSetLists; ++l)
            readName (getSetListNameParamId (l), values.setListNames[(size_t) l]);

    // The rows and sections shown always belong to the set list and the song shown. A new value
    // that arrives twice between two cycles leaves its previous value equal to it, so the entry
    // alone would not tell that it differs from the one the rows were read for.
    const auto setList = values.currentSetList.value;

    // The range test keeps an unusable set-list number from being turned into parameter ids;
    // nothing is requested then and slotsSetList stays as it was.
    if ((hasNewValue (values.currentSetList) || setList != slotsSetList || changed()) && juce::isPositiveAndBelow (setList, numSetLists))
    {
        slotsSetList = setList;

        for (int k = 0; k < numSetListPositions; ++k)
            readNumber (getSetListSlotParamId (setList, k), values.slots[(size_t) k]);
    }

    const auto song = values.selectedSong.value;

    // A negative number, meaning no song is selected, requests no sections.
    if ((hasNewValue (values.selectedSong) || song != sectionsSong || changed()) && juce::isPositiveAndBelow (song, numSongs))
    {
        sectionsSong = song;

        for (int c = 0; c < numSongSections; ++c)
        {
            readName (getSongSectionNameParamId (song, c), values.sectionNames[(size_t) c]);
            readNumber (getSongSectionPresetParamId (song, c), values.sectionPresets[(size_t) c]);
            readNumber (getSongSectionSceneParamId (song, c), values.sectionScenes[(size_t) c]);
        }
    }

    // Resetting to the same value keeps what is shown but starts a new count of replies. This has
    // to follow the tests above, which would otherwise miss the new values.
    values.currentSetList.reset (values.currentSetList.value);
    values.selectedSong.reset (values.selectedSong.value);
    // Marked as seen only at the end, because each step above asks again whether the object has
    // changed.
    dialog.getWatchedObjects().setAllSeen();
    dialog.pollObjectValues();
}

//==============================================================================
void SongSetListRequests::takeValueText (const ParamInfo& info)
{
    if (info.effectId != globalEffectId)
        return;

    auto& values = dialog.getValues();
    int item = 0, section = 0;

    // The decoders both recognise the parameter and fill in its indices. A section name must also
    // belong to the selected song, since an answer may arrive after the selection has moved on.
    if (decodeSetListNameParamId (info.parameterId, item))
    {
        values.setListNames[(size_t) item].complete (info.text);
    }
    else if (decodeSongNameParamId (info.parameterId, item))
    {
        values.songNames[(size_t) item].complete (info.text);
        dialog.getSongsModel().setSongName (item, info.text);
        dialog.getSongsTable().repaintRow (item);
    }
    else if (decodeSongSectionNameParamId (info.parameterId, item, section) && item == values.selectedSong.value)
    {
        values.sectionNames[(size_t) section].complete (info.text);
    }
}

void SongSetListRequests::takeIntegerValue (const ParamInfo& info)
{
    if (info.effectId != globalEffectId)
        return;

    auto& values = dialog.getValues();
    const auto v = (int) info.intValue;
    int first = 0, second = 0;

    if (info.parameterId == sectionSceneFallbackParamId)
    {
        values.sceneFallback.takeValue (v);
    }
    else if (info.parameterId == currentSetListParamId)
    {
        values.currentSetList.takeValue (v);
    }
    else if (decodeSetListSlotParamId (info.parameterId, first, second))
    {
        // A slot of a set list no longer shown is not stored.
        if (first != values.currentSetList.value)
            return;

        values.slots[(size_t) second].takeValue (v);

        // Slot value 5 shows the name of song 4, and 0 blanks the row. A value above 128 leaves
        // the text as it was.
        if (v == 0)
            dialog.getSetListModel().setSlotText (second, {});
        else if (v <= numSongs)
            dialog.getSetListModel().setSlotText (second, dialog.getSongsModel().getSongName (v - 1));

        dialog.getSetListTable().repaintRow (second);
    }
    else if (decodeSongSectionPresetParamId (info.parameterId, first, second) && first == values.selectedSong.value)
    {
        values.sectionPresets[(size_t) second].takeValue (v);

        // Preset values count from 1 and the scene-name records from 0, so 1-1024 become 0-1023.
        // The value 0 means no preset and requests nothing.
        if (v >= 1 && v <= SongSetListValues::numPresetSceneNames)
            requestSceneNames (v - 1);
    }
    else if (decodeSongSectionSceneParamId (info.parameterId, first, second) && first == values.selectedSong.value)
    {
        values.sectionScenes[(size_t) second].takeValue (v);
    }
}

// The preset must be 0-1023, as it is used as an index without a check.
void SongSetListRequests::requestSceneNames (int preset)
{
    auto& names = dialog.getValues().presetSceneNames[(size_t) preset];

    // Sections that share a preset share its record, so one request in flight serves them all.
    if (names.request.isPending())
        return;

    ParamMessage request;
    request.kind = sceneNamesKind;
    request.value = (juce::uint32) preset;
    juce::MidiMessage message;
    dialog.getCodec().buildMessage (message, request);

    if (dialog.sendRequest (message) == nullptr)
        return;

    // The old names are given up only once the request has been sent; if sending fails they stay
    // readable and a later preset value can ask again.
    names.valid = false;
    names.request.beginRequest();
}

// Returns true for any scene-name reply, even one that is then ignored, and false for everything
// else, so that the caller can tell them apart.
bool SongSetListRequests::takeReply (SysExTransaction* transaction)
{
    juce::MidiMessage first;
    ParamMessage sceneNames;

    if (transaction == nullptr || ! transaction->getResponse (0, first) || ! parseParamMessage (first, sceneNames)
        || sceneNames.kind != sceneNamesKind)
        return false;

    // The first four bytes hold the preset number, so a shorter reply cannot be assigned to a
    // record.
    if (sceneNames.status != 0 || sceneNames.length < 4)
        return true;

    // The record is chosen by the number in the reply, not by the order of the requests: bytes 5,
    // 1, 0, 0 give 5 + 256 = 261.
    const auto preset = (int) juce::ByteOrder::littleEndianInt (sceneNames.data);

    if (! juce::isPositiveAndBelow (preset, SongSetListValues::numPresetSceneNames))
        return true;

    auto& names = dialog.getValues().presetSceneNames[(size_t) preset];
    names.request.pending = false;
    names.store (sceneNames.data, sceneNames.length);
    return true;
}
