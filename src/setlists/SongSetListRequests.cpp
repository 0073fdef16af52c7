// SongSetListDlg: the requests that keep the window's values current, their replies, the display
// of those values and the edits of the set-list table.

#include "setlists/SongSetListDlg.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceNameCaches.h"
#include "effects/EffectInstanceRecord.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExTransaction.h"
#include "setlists/SetListSongPicker.h"
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListFields.h"
#include "setlists/SongSetListThread.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "widgets/PopupMenuRunner.h"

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
    return tracked.replyCount == 1 || (tracked.replyCount > 1 && tracked.previousValue != tracked.value);
}
} // namespace

//==============================================================================
void SongSetListDlg::runRequestCycle()
{
    auto* settings = getServices().settings;
    auto* midi = getServices().midi;
    const auto interval = settings != nullptr ? settings->getSwitchPollInterval() : 0u;
    const auto now = MillisecondClock::getMilliseconds();

    if (interval == 0 || MillisecondClock::distance (now, lastCycle) <= interval || midi == nullptr
        || midi->getNumQueuedTransactions() >= busyQueueLength)
        return;

    lastCycle = now;
    const auto changed = [this] { return getWatchedObjects().hasChanged (globalEffectId); };
    const auto readNumber = [this, now] (int parameter, TrackedValue& entry)
    {
        requestParamIntegerValue (globalEffectId, parameter);
        entry.beginRequest (now);
    };
    const auto readName = [this, now] (int parameter, TrackedValue& entry)
    {
        requestParamValueText (globalEffectId, parameter);
        entry.beginRequest (now);
    };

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

    if ((hasNewValue (values.currentSetList) || setList != slotsSetList || changed()) && juce::isPositiveAndBelow (setList, numSetLists))
    {
        slotsSetList = setList;

        for (int k = 0; k < numSetListPositions; ++k)
            readNumber (getSetListSlotParamId (setList, k), values.slots[(size_t) k]);
    }

    const auto song = values.selectedSong.value;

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

    values.currentSetList.reset (values.currentSetList.value);
    values.selectedSong.reset (values.selectedSong.value);
    getWatchedObjects().setAllSeen();
    pollObjectValues();
}

//==============================================================================
void SongSetListDlg::onParamValueText (const ParamInfo& info)
{
    if (info.effectId != globalEffectId)
        return;

    int item = 0, section = 0;

    if (decodeSetListNameParamId (info.parameterId, item))
    {
        values.setListNames[(size_t) item].complete (info.text);
    }
    else if (decodeSongNameParamId (info.parameterId, item))
    {
        values.songNames[(size_t) item].complete (info.text);
        songsModel.setSongName (item, info.text);
        songsTable->repaintRow (item);
    }
    else if (decodeSongSectionNameParamId (info.parameterId, item, section) && item == values.selectedSong.value)
    {
        values.sectionNames[(size_t) section].complete (info.text);
    }
}

void SongSetListDlg::onParamIntegerValue (const ParamInfo& info)
{
    if (info.effectId != globalEffectId)
        return;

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

        if (v == 0)
            setListModel.setSlotText (second, {});
        else if (v <= numSongs)
            setListModel.setSlotText (second, songsModel.getSongName (v - 1));

        setListTable->repaintRow (second);
    }
    else if (decodeSongSectionPresetParamId (info.parameterId, first, second) && first == values.selectedSong.value)
    {
        values.sectionPresets[(size_t) second].takeValue (v);

        if (v >= 1 && v <= SongSetListValues::numPresetSceneNames)
            requestSceneNames (v - 1);
    }
    else if (decodeSongSectionSceneParamId (info.parameterId, first, second) && first == values.selectedSong.value)
    {
        values.sectionScenes[(size_t) second].takeValue (v);
    }
}

void SongSetListDlg::requestSceneNames (int preset)
{
    auto& names = values.presetSceneNames[(size_t) preset];

    if (names.request.isPending())
        return;

    ParamMessage request;
    request.kind = sceneNamesKind;
    request.value = (juce::uint32) preset;
    juce::MidiMessage message;
    getCodec().buildMessage (message, request);

    if (sendRequest (message) == nullptr)
        return;

    names.valid = false;
    names.request.beginRequest();
}

void SongSetListDlg::handleReply (SysExTransaction* transaction)
{
    juce::MidiMessage first;
    ParamMessage sceneNames;

    if (transaction == nullptr || ! transaction->getResponse (0, first) || ! parseParamMessage (first, sceneNames)
        || sceneNames.kind != sceneNamesKind)
    {
        Z3ComponentComm::handleReply (transaction);
        return;
    }

    if (sceneNames.status != 0 || sceneNames.length < 4)
        return;

    const auto preset = (int) juce::ByteOrder::littleEndianInt (sceneNames.data);

    if (! juce::isPositiveAndBelow (preset, SongSetListValues::numPresetSceneNames))
        return;

    auto& names = values.presetSceneNames[(size_t) preset];
    names.request.pending = false;
    names.store (sceneNames.data, sceneNames.length);
}

//==============================================================================
void SongSetListDlg::refreshDisplay()
{
    for (int i = 0; i < numSetLists; ++i)
        setListButtons[(size_t) i]->setToggleState (i == values.currentSetList.value, juce::dontSendNotification);

    refreshSongDisplay();
}

void SongSetListDlg::refreshSongDisplay()
{
    const auto row = songsTable->getSelectedRow();

    if (row < 0)
        return;

    fields->refresh (songsModel.getNumberText (row), songsModel.getNameText (row));

    sections->refresh();
}

//==============================================================================
void SongSetListDlg::applySearchFilter()
{
    songsModel.setFilterText (searchField != nullptr ? searchField->getText().trim() : juce::String());
    songsTable->updateContent();
    songsTable->repaint();

    if (songsTable->getSelectedRow() < 0)
        songsTable->selectRow (0);
    else
        values.selectedSong.takeValue (songsModel.getSongNumberForRow (songsTable->getSelectedRow()));
}

void SongSetListDlg::clearSearch()
{
    if (searchField != nullptr)
        searchField->setText ({}, juce::dontSendNotification);

    applySearchFilter();
}

void SongSetListDlg::selectSongByNumber (const juce::String& text)
{
    const auto shown = songsModel.getNumRows();

    if (shown <= 0)
        return;

    const auto number = juce::jlimit (1, numSongs, text.getIntValue());
    songsTable->selectRow (juce::jmin (number, shown) - 1);
}

//==============================================================================
int SongSetListDlg::getSelectedSongNumber() const
{
    const auto row = songsTable->getSelectedRow();
    return row < 0 ? -1 : songsModel.getSongNumberForRow (row);
}

void SongSetListDlg::setSetListSlot (int setList, int slot, int value)
{
    if (slot < 0)
        return;

    ParamEdit edit;
    edit.effectId = (juce::uint16) globalEffectId;
    edit.parameterId = (juce::uint16) getSetListSlotParamId (setList, slot);
    edit.kind = paramKindSetValue;
    edit.value = (float) value;
    setParameter (edit, false, nullptr);
    requestParamIntegerValue (globalEffectId, edit.parameterId);
}

void SongSetListDlg::selectSetList (int setList)
{
    if (! juce::isPositiveAndBelow (setList, numSetLists))
        return;

    ParamEdit edit;
    edit.effectId = (juce::uint16) globalEffectId;
    edit.parameterId = (juce::uint16) currentSetListParamId;
    edit.kind = paramKindSetValue;
    edit.value = (float) setList;
    setParameter (edit, false, nullptr);
    requestParamIntegerValue (globalEffectId, currentSetListParamId);
}

void SongSetListDlg::deleteSelectedSetListEntry()
{
    const auto row = setListTable->getSelectedRow();

    if (row < 0)
        return;

    if (auto* thread = createWorker())
        thread->deleteSetListEntry (getCurrentSetList(), row);
}

void SongSetListDlg::showSetListEntryMenu()
{
    const auto row = setListTable->getSelectedRow();

    if (row < 0)
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Delete");
    menu.addItem (2, "Select Song...");
    const auto options = juce::PopupMenu::Options().withTargetComponent (setListTable->getCellComponent (1, row));
    const auto result = PopupMenuRunner::show (menu, options);

    if (result == 1)
        deleteSelectedSetListEntry();
    else if (result == 2)
        showSongPicker();
}

void SongSetListDlg::showSongPicker()
{
    const auto row = setListTable->getSelectedRow();
    const auto value = row >= 0 && row < numSetListPositions ? values.slots[(size_t) row].value : 0;
    juce::StringArray names;

    for (int s = 0; s < numSongs; ++s)
        names.add (songsModel.getSongName (s));

    songPicker->show (names, value >= 1 ? value - 1 : -1);
}

void SongSetListDlg::songDropped (int dropType, int row)
{
    const auto song = getSelectedSongNumber();

    if (song < 0 || dropType == SetListModel::noDrop || ! juce::isPositiveAndBelow (row, numSetListPositions))
        return;

    const auto setList = getCurrentSetList();

    if (dropType == SetListModel::replaceOrSwap)
    {
        setSetListSlot (setList, row, song + 1);
        return;
    }

    std::vector<int> order;

    for (const auto& slot : values.slots)
        order.push_back (slot.value);

    order.insert (order.begin() + (dropType == SetListModel::before ? row : row + 1), song + 1);

    for (int k = 0; k < numSetListPositions; ++k)
        setSetListSlot (setList, k, order[(size_t) k]);
}

void SongSetListDlg::entryMoved (int dropType, int fromRow, int toRow)
{
    if (fromRow < 0 || toRow < 0 || dropType == SetListModel::noDrop || fromRow >= numSetListPositions
        || toRow >= numSetListPositions)
        return;

    const auto setList = getCurrentSetList();
    std::vector<int> order;

    for (const auto& slot : values.slots)
        order.push_back (slot.value);

    const auto moved = order[(size_t) fromRow];

    if (dropType == SetListModel::replaceOrSwap)
    {
        setSetListSlot (setList, fromRow, order[(size_t) toRow]);
        setSetListSlot (setList, toRow, moved);
        return;
    }

    order.insert (order.begin() + (dropType == SetListModel::before ? toRow : toRow + 1), moved);
    order.erase (order.begin() + (fromRow < toRow ? fromRow : fromRow + 1));

    for (int k = juce::jmin (fromRow, toRow); k <= juce::jmax (fromRow, toRow); ++k)
        setSetListSlot (setList, k, k < (int) order.size() ? order[(size_t) k] : 0);
}
