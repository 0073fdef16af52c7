/*
 * Runs long set-list and song operations on the device in a background thread, one job at a time.
 * A public method stores its arguments in members and calls start; run then picks the routine for
 * the stored job. The routines send one parameter at a time and wait for each answer, counting
 * those that fail to come in unanswered and carrying on. Arguments, records and progress text are
 * shared between caller and job without a lock, so the public methods touch them only while the
 * thread is not running.
 */
#include "setlists/SongSetListThread.h"

#include "effects/NameParameterValues.h"

#include <cstring>

namespace
{
/** How long the destructor waits for a job to see its exit request before taking its request back. */
constexpr int stopTimeoutMs = 1000;

// Copies the bytes rather than converting the number: 1.0f gives 0x3F800000, not 1. memcpy is the
// well-defined way to do this, where a pointer cast would break the aliasing rules.
juce::uint32 floatBits (float value) noexcept
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

SongSetListThread::SongSetListThread (MidiProcessing* midiToUse, Ded3DeviceManager* owner,
                                      const DeviceVersionInfo& identityToUse)
    : DeviceManagerThread (midiToUse, owner, identityToUse, {})
{
}

SongSetListThread::~SongSetListThread()
{
    // run works on members of this class, and they are destroyed once this body ends, so the stop
    // has to be requested here and not left to the base class.
    stopWithoutKilling (stopTimeoutMs);
}

//==============================================================================
bool SongSetListThread::start (SongSetListJob jobToStart)
{
    // Everything run reads must be set before startJob, because the new thread may begin at once.
    // Clearing the text also means that a job which reports no progress, such as copying a
    // section, leaves an empty text and not that of the job before.
    job = jobToStart;
    unanswered = 0;
    lastProgress.clear();
    return startJob (jobToStart, 0);
}

bool SongSetListThread::deleteSetListEntry (int setList, int slot)
{
    // A running job reads these same argument members, so they must not change under it. The
    // request is refused with false, not queued; the other job methods follow the same rule.
    if (isThreadRunning())
        return false;

    setListArgument = setList;
    slotArgument = slot;
    return start (songJobDeleteSetListEntry);
}

bool SongSetListThread::clearSetList (int setList)
{
    if (isThreadRunning())
        return false;

    setListArgument = setList;
    return start (songJobClearSetList);
}

// A negative setList reads all the lists that getTargetSetLists names. The result can be fetched
// with getSetLists once the thread has ended.
bool SongSetListThread::readSetLists (int setList)
{
    if (isThreadRunning())
        return false;

    setListArgument = setList;
    return start (songJobReadSetLists);
}

bool SongSetListThread::writeSetLists (int setList, const juce::Array<SetListRecord>& records)
{
    if (isThreadRunning())
        return false;

    setListArgument = setList;
    // The records are copied, so the caller's array need not outlive the call. The same member
    // holds the result of readSetLists, so a write replaces what was read before.
    setLists = records;
    return start (songJobWriteSetLists);
}

bool SongSetListThread::clearSection (int songNumber, int section)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    firstSection = section;
    return start (songJobClearSection);
}

bool SongSetListThread::copySection (int songNumber, int fromSection, int toSection)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    // For a copy, firstSection is the source and secondSection the target; a swap uses the same
    // two members for its pair.
    firstSection = fromSection;
    secondSection = toSection;
    return start (songJobCopySection);
}

bool SongSetListThread::swapSections (int songNumber, int first, int second)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    firstSection = first;
    secondSection = second;
    return start (songJobSwapSections);
}

bool SongSetListThread::setAllSectionPresets (int songNumber, int preset)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    presetValue = preset;
    return start (songJobSetAllSectionPresets);
}

bool SongSetListThread::clearSong (int songNumber)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    return start (songJobClearSong);
}

// The result lands in song, to be fetched with getSong after the job has ended.
bool SongSetListThread::readSong (int songNumber)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    return start (songJobReadSong);
}

bool SongSetListThread::writeSong (int songNumber, const SongRecord& record)
{
    if (isThreadRunning())
        return false;

    songArgument = songNumber;
    // This replaces the result of an earlier readSong, so getSong gives back the written record
    // after this job.
    song = record;
    return start (songJobWriteSong);
}

bool SongSetListThread::clearAllSongs()
{
    if (isThreadRunning())
        return false;

    return start (songJobClearAllSongs);
}

bool SongSetListThread::readAllSongs()
{
    if (isThreadRunning())
        return false;

    return start (songJobReadAllSongs);
}

bool SongSetListThread::writeAllSongs (const juce::Array<SongRecord>& records)
{
    if (isThreadRunning())
        return false;

    // The job walks this copy, and each record's own number decides which song it is written to.
    songs = records;
    return start (songJobWriteAllSongs);
}

//==============================================================================
void SongSetListThread::getSetLists (juce::Array<SetListRecord>& out) const
{
    // The records are appended, so what the caller already has in out stays. While a job runs, out
    // is left untouched, because the job may be changing the array.
    if (! isThreadRunning())
        out.addArray (setLists);
}

void SongSetListThread::getSongs (juce::Array<SongRecord>& out) const
{
    if (! isThreadRunning())
        out.addArray (songs);
}

bool SongSetListThread::getSong (SongRecord& out) const
{
    // False tells the caller that out was not filled. True only means that no job is running, not
    // that a song has been read.
    if (isThreadRunning())
        return false;

    out = song;
    return true;
}

//==============================================================================
void SongSetListThread::run()
{
    // The jobs for a single song or section call the shared parameter routines directly with the
    // stored arguments; the others have a routine of their own.
    switch (job)
    {
        case songJobDeleteSetListEntry: runDeleteSetListEntry(); break;
        case songJobClearSetList: runClearSetList(); break;
        case songJobReadSetLists: runReadSetLists(); break;
        case songJobWriteSetLists: runWriteSetLists(); break;
        case songJobClearSection: clearSectionParameters (songArgument, firstSection); break;
        case songJobCopySection: runCopySection(); break;
        case songJobSwapSections: runSwapSections(); break;
        case songJobSetAllSectionPresets: runSetAllSectionPresets(); break;
        case songJobClearSong: clearSongParameters (songArgument); break;
        case songJobReadSong: readSongParameters (songArgument, song); break;
        case songJobWriteSong: writeSongParameters (songArgument, song); break;
        case songJobClearAllSongs: runClearAllSongs(); break;
        case songJobReadAllSongs: runReadAllSongs(); break;
        case songJobWriteAllSongs: runWriteAllSongs(); break;
        case songJobNone:
        default: break;
    }
}

//==============================================================================
void SongSetListThread::setProgress (const juce::String& text)
{
    // The copy lets the final text be read after the job has ended. The job writes this string
    // without a lock, which is why getLastProgressText returns an empty text while the thread
    // runs.
    lastProgress = text;
    setStatusText (text);
}

juce::String SongSetListThread::getLastProgressText() const
{
    return isThreadRunning() ? juce::String() : lastProgress;
}

//==============================================================================
bool SongSetListThread::writeValue (int parameter, int value)
{
    // The number travels as the bits of a float: 5 is sent as 5.0f, which is 0x40A00000. A missing
    // answer is counted and reported to the caller, and there is no second try.
    const auto answered = sendParamMessageAndWait (globalEffectId, parameter, paramKindSetValue, floatBits ((float) value));

    if (! answered)
        ++unanswered;

    return answered;
}

bool SongSetListThread::clearValue (int parameter)
{
    // Uses the reset kind of message and not a written 0; the value sent along is a plain 0.
    const auto answered = sendParamMessageAndWait (globalEffectId, parameter, paramKindResetValue, 0);

    if (! answered)
        ++unanswered;

    return answered;
}

bool SongSetListThread::readText (int parameter, juce::String& text)
{
    juce::uint32 value = 0;
    const auto answered = requestParamValueText (globalEffectId, parameter, value, text);

    if (! answered)
        ++unanswered;

    return answered;
}

bool SongSetListThread::readNumber (int parameter, int& value)
{
    juce::uint32 raw = 0;
    const auto answered = requestParamIntegerValue (globalEffectId, parameter, raw);

    // The answer holds a plain integer, unlike the float bits that writeValue sends, so a value
    // read here can be handed straight to writeValue. Without an answer value keeps what the
    // caller put there, and callers rely on that for their defaults.
    if (answered)
        value = (int) raw;
    else
        ++unanswered;

    return answered;
}

//==============================================================================
void SongSetListThread::writeNameParameters (int block, int firstParameter, const juce::String& text)
{
    // The text becomes a fixed number of values for consecutive parameters from firstParameter on.
    // All of them are sent whatever the length of the text. The message is sent directly because
    // writeValue always addresses globalEffectId, while here the block is an argument.
    const auto values = NameParameterValues::encode (text);

    for (int j = 0; j < NameParameterValues::numValues; ++j)
    {
        const auto answered = sendParamMessageAndWait (block, firstParameter + j, paramKindSetValue,
                                                       floatBits ((float) values[(size_t) j]));
        if (! answered)
            ++unanswered;
    }
}

void SongSetListThread::clearSectionParameters (int songNumber, int section)
{
    const auto nameId = getSongSectionNameParamId (songNumber, section);

    for (int j = 0; j < nameParamCount; ++j)
        clearValue (nameId + j);

    // The name values are reset, but the preset and the scene are set by writing 0.
    writeValue (getSongSectionPresetParamId (songNumber, section), 0);
    writeValue (getSongSectionSceneParamId (songNumber, section), 0);
}

void SongSetListThread::clearSongParameters (int songNumber)
{
    for (int section = numSongSections - 1; section >= 0; --section)
        clearSectionParameters (songNumber, section);

    const auto nameId = getSongNameParamId (songNumber);

    for (int j = 0; j < nameParamCount; ++j)
        clearValue (nameId + j);
}

void SongSetListThread::writeSongParameters (int songNumber, const SongRecord& record)
{
    writeNameParameters (globalEffectId, getSongNameParamId (songNumber), record.name);

    for (int section = 0; section < numSongSections; ++section)
    {
        const auto& source = record.sections[(size_t) section];
        writeNameParameters (globalEffectId, getSongSectionNameParamId (songNumber, section), source.name);
        writeValue (getSongSectionPresetParamId (songNumber, section), source.preset);
        writeValue (getSongSectionSceneParamId (songNumber, section), source.scene);
    }
}

void SongSetListThread::readSongParameters (int songNumber, SongRecord& record)
{
    // Starting from a fresh record matters because readNumber leaves its target alone when no
    // answer comes: the field then holds the record's default and not a value of a song read
    // earlier.
    record = SongRecord();
    record.number = songNumber;
    readText (getSongNameParamId (songNumber), record.name);

    for (int section = 0; section < numSongSections; ++section)
    {
        auto& target = record.sections[(size_t) section];
        readText (getSongSectionNameParamId (songNumber, section), target.name);
        readNumber (getSongSectionPresetParamId (songNumber, section), target.preset);
        readNumber (getSongSectionSceneParamId (songNumber, section), target.scene);
    }
}

//==============================================================================
juce::Array<int> SongSetListThread::getTargetSetLists (int argument)
{
    // For example, -1 gives lists 0 to 3 and 2 gives only list 2. An argument of numSetLists or
    // more gives none, so a read ends with no records and a write sends nothing.
    if (argument < 0)
        return { 0, 1, 2, 3 };

    if (argument < numSetLists)
        return { argument };

    return {};
}

void SongSetListThread::runDeleteSetListEntry()
{
    setProgress ("SetList: deleting song from setlist");

    // Closes the gap by moving each later entry down one slot. Going upwards reads slot i + 1
    // before the next round overwrites it: deleting slot 1 from 10, 20, 30 puts 30 in slot 1. The
    // last slot has no successor and gets 0.
    for (int i = slotArgument; i < numSetListPositions && ! threadShouldExit(); ++i)
    {
        if (i < numSetListPositions - 1)
        {
            int next = 0;

            // The write depends on the answer, so that the starting 0 of next is never stored as
            // if it had been read.
            if (readNumber (getSetListSlotParamId (setListArgument, i + 1), next))
                writeValue (getSetListSlotParamId (setListArgument, i), next);
        }
        else
        {
            writeValue (getSetListSlotParamId (setListArgument, i), 0);
        }
    }
}

void SongSetListThread::runClearSetList()
{
    for (int j = 0; j < numSetListPositions; ++j)
    {
        setProgress (juce::String::formatted ("Clearing SetList Song: %d of %d", j + 1, numSetListPositions));
        writeValue (getSetListSlotParamId (setListArgument, j), 0);

        // Tested after the write, so at least the first slot is cleared even when an exit was
        // requested early.
        if (threadShouldExit())
            break;
    }
}

void SongSetListThread::runReadSetLists()
{
    setLists.clear();

    for (const auto setList : getTargetSetLists (setListArgument))
    {
        SetListRecord record;
        record.number = setList;
        readText (getSetListNameParamId (setList), record.name);

        for (int j = 0; j < numSetListPositions; ++j)
        {
            setProgress (juce::String::formatted ("Exporting Setlist %d: Song %d of %d", setList + 1, j + 1,
                                                    numSetListPositions));
            // Set first because an unanswered read leaves the entry as it is; such a slot is then
            // exported as 0.
            record.songIds[(size_t) j] = 0;
            readNumber (getSetListSlotParamId (setList, j), record.songIds[(size_t) j]);
        }

        setLists.add (record);
    }

    setProgress ("Export complete.");
}

void SongSetListThread::runWriteSetLists()
{
    const auto targets = getTargetSetLists (setListArgument);

    // Records are paired with targets by position, and the number in the record is not used. A
    // record read from list 0 can thus be written to list 2 by passing 2. The shorter side ends
    // the loop: with argument -1 and two records, only lists 0 and 1 are written.
    for (int i = 0; i < targets.size() && i < setLists.size(); ++i)
    {
        const auto target = targets[i];
        const auto& record = setLists.getReference (i);
        writeNameParameters (globalEffectId, getSetListNameParamId (target), record.name);

        for (int h = 0; h < numSetListPositions; ++h)
        {
            setProgress (juce::String::formatted ("Importing Setlist to %d: Song %d of %d", target + 1, h + 1,
                                                    numSetListPositions));
            writeValue (getSetListSlotParamId (target, h), record.songIds[(size_t) h]);
        }
    }

    setProgress ("Import complete.");
}

void SongSetListThread::runCopySection()
{
    const auto fromName = getSongSectionNameParamId (songArgument, firstSection);
    const auto toName = getSongSectionNameParamId (songArgument, secondSection);

    // The name is copied as its raw parameter values, without going through text. Each value is
    // written only if its read was answered, so otherwise the target keeps what it had.
    for (int j = 0; j < nameParamCount; ++j)
        if (int value = 0; readNumber (fromName + j, value))
            writeValue (toName + j, value);

    if (int value = 0; readNumber (getSongSectionPresetParamId (songArgument, firstSection), value))
        writeValue (getSongSectionPresetParamId (songArgument, secondSection), value);

    if (int value = 0; readNumber (getSongSectionSceneParamId (songArgument, firstSection), value))
        writeValue (getSongSectionSceneParamId (songArgument, secondSection), value);
}

void SongSetListThread::runSwapSections()
{
    setProgress ("Swapping song sections...");

    const auto firstName = getSongSectionNameParamId (songArgument, firstSection);
    const auto secondName = getSongSectionNameParamId (songArgument, secondSection);

    for (int j = 0; j < nameParamCount; ++j)
    {
        int first = 0, second = 0;
        // Both sides are read before either is written, since the first write would destroy the
        // value the other side needs. If one read fails the pair is skipped, so neither value is
        // lost: 5 and 9 become 9 and 5, or stay as they are.
        const auto firstRead = readNumber (firstName + j, first);
        const auto secondRead = readNumber (secondName + j, second);

        if (firstRead && secondRead)
        {
            writeValue (secondName + j, first);
            writeValue (firstName + j, second);
        }
    }

    // The preset and the scene: the first section's parameter is written first.
    for (const auto getId : { &getSongSectionPresetParamId, &getSongSectionSceneParamId })
    {
        // One loop serves both parameters through a pointer to the function that gives the id, so
        // the two functions must keep the same signature.
        const auto firstId = getId (songArgument, firstSection);
        const auto secondId = getId (songArgument, secondSection);
        int first = 0, second = 0;
        const auto firstRead = readNumber (firstId, first);
        const auto secondRead = readNumber (secondId, second);

        if (firstRead && secondRead)
        {
            writeValue (firstId, second);
            writeValue (secondId, first);
        }
    }
}

void SongSetListThread::runSetAllSectionPresets()
{
    setProgress ("Setting song sections to preset...");

    // Only the presets are written; the sections keep their names and scenes.
    for (int section = 0; section < numSongSections; ++section)
        writeValue (getSongSectionPresetParamId (songArgument, section), presetValue);
}

void SongSetListThread::runClearAllSongs()
{
    for (int i = 0; i < numSongs; ++i)
    {
        setProgress (juce::String::formatted ("Clearing Song: %d of %d", i + 1, numSongs));
        clearSongParameters (i);
    }

    // This replaces the last counting text, so it is what getLastProgressText returns after the
    // job.
    setProgress ("Clear complete.");
}

void SongSetListThread::runReadAllSongs()
{
    songs.clear();

    for (int i = 0; i < numSongs; ++i)
    {
        setProgress (juce::String::formatted ("Exporting Song: %d of %d", i + 1, numSongs));
        SongRecord record;
        // Sets the record's number to i, which lets runWriteAllSongs send the record back to the
        // same song even from a shorter or reordered list.
        readSongParameters (i, record);
        songs.add (record);
    }

    setProgress ("Export complete.");
}

void SongSetListThread::runWriteAllSongs()
{
    for (int i = 0; i < songs.size(); ++i)
    {
        setProgress (juce::String::formatted ("Importing Song: %d of %d", i + 1, songs.size()));
        const auto& record = songs.getReference (i);

        // The record's number picks the song, not its place in the array: a record numbered 7 at
        // index 0 goes to song 7. A negative number, or one of numSongs or more, is skipped,
        // though the progress text still counts it.
        if (juce::isPositiveAndBelow (record.number, numSongs))
            writeSongParameters (record.number, record);
    }

    setProgress ("Import complete.");
}
