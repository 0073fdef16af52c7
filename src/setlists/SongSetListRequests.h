#pragma once

#include "devicelink/Z3ComponentComm.h"

class SongSetListDlg;
class SysExTransaction;
struct ParamInfo;

/**
    Keeps the set-list dialog's device values current and stores the device's answers.

    At most once per poll interval, and only while the MIDI queue is short, a cycle asks for what
    changed: the names and the single values when block 1's change count moved, the slots when
    the current set list changed, the sections when another song was selected. Replies for a set
    list or a song no longer shown are not stored. The dialog sends the requests (it is the
    device's correspondent) and hands their replies here.
*/
class SongSetListRequests final
{
public:
    /** Asks through the dialog, which outlives it, on the dialog's services. */
    SongSetListRequests (SongSetListDlg& dialog, const Z3ComponentComm::Services& services);

    /** One request cycle, unless the poll interval has not passed or the MIDI queue is long. */
    void runCycle();

    /** Stores a name of a set list, a song or a section of the selected song. */
    void takeValueText (const ParamInfo& info);

    /** Stores a single value: the scene fallback, the current set list, a slot of the set list
        shown, or a section preset (whose scene names are then asked for) or scene of the song
        shown. */
    void takeIntegerValue (const ParamInfo& info);

    /** Stores the scene names of a preset; false when the reply is not a scene-name reply, which
        the dialog then handles as any other. */
    bool takeReply (SysExTransaction* transaction);

private:
    /** Asks the scene names of a preset 0-1023 unless a request for them is on the way. */
    void requestSceneNames (int preset);

    SongSetListDlg& dialog;
    Z3ComponentComm::Services services;
    juce::uint32 lastCycle = 0;

    /** The set list whose slots and the song whose sections were last asked for (-1: none). */
    int slotsSetList = -1, sectionsSong = -1;

    JUCE_DECLARE_NON_COPYABLE (SongSetListRequests)
};
