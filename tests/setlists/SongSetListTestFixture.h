#pragma once

#include "device/DeviceTestFixture.h"
#include "effects/SongSetListAddresses.h"
#include "setlists/SongSetListThread.h"

/**
    Songs and set lists against the simulated KR5: its stored values seeded and read back
    directly, the requests it received, and workers that run on the fixture's MIDI engine with the
    manual clock (a dropped reply times out only when finish() moves the clock).
*/
class SongSetListTest : public SimulatedDeviceTest
{
protected:
    SongSetListTest()
    {
        version.model = SimulatedKR5::model;
        version.major = 12;
        version.minor = 3;
    }

    std::unique_ptr<SongSetListThread> makeThread()
    {
        return std::make_unique<SongSetListThread> (&engine, &devices, version);
    }

    /** Waits until the worker's thread has ended. */
    bool finish (SongSetListThread& thread)
    {
        return thread.waitForThreadToExit (60000);
    }

    /** The same, moving the clock one request time-out at a time while the request the device
        received last is one it leaves unanswered, as the condition tells from the requests so
        far (see stepPastUnansweredRequest): an answered request never ends by time-out, however
        late the engine takes its reply in. */
    template <typename LastGoesUnanswered>
    bool finishDroppingReplies (SongSetListThread& thread, LastGoesUnanswered&& lastGoesUnanswered)
    {
        return TestTicks::tickUntil ([&] { return ! thread.isThreadRunning(); },
                                     [&]
                                     {
                                         stepPastUnansweredRequest (WorkerRequests::requestTimeoutMs, lastGoesUnanswered);
                                         juce::Thread::sleep (1);
                                     },
                                     60000);
    }

    /** Whether the request is a parameter message of the kind to the parameter of the global block. */
    static bool asksGlobal (const juce::MidiMessage& request, int kind, int parameter)
    {
        ParamMessage parsed;
        return parseParamMessage (request, parsed) && parsed.kind == kind && parsed.a == globalEffectId && parsed.b == parameter;
    }

    int stored (int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getStoredInteger (parameter); });
    }

    juce::String storedName (int firstParameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getStoredName (firstParameter); });
    }

    void store (int parameter, int value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.storeInteger (parameter, value); });
    }

    void storeName (int firstParameter, const juce::String& name)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.storeName (firstParameter, name); });
    }

    /** Fills song s with a recognisable name, section names, presets and scenes. */
    void seedSong (int song)
    {
        storeName (getSongNameParamId (song), "Song " + juce::String (song));

        for (int c = 0; c < numSongSections; ++c)
        {
            storeName (getSongSectionNameParamId (song, c), "S" + juce::String (song) + "." + juce::String (c));
            store (getSongSectionPresetParamId (song, c), 1 + (song * 7 + c) % 512);
            store (getSongSectionSceneParamId (song, c), (song + c) % 9);
        }
    }

    /** Fills set list l with a name and slots l * 32 + k + 1 (every 5th empty). */
    void seedSetList (int setList)
    {
        storeName (getSetListNameParamId (setList), "List " + juce::String (setList));

        for (int k = 0; k < numSetListPositions; ++k)
            store (getSetListSlotParamId (setList, k), k % 5 == 4 ? 0 : (setList * 32 + k) % 128 + 1);
    }

    SongRecord storedSong (int song) const
    {
        SongRecord record;
        record.number = song;
        record.name = storedName (getSongNameParamId (song));

        for (int c = 0; c < numSongSections; ++c)
        {
            auto& section = record.sections[(size_t) c];
            section.name = storedName (getSongSectionNameParamId (song, c));
            section.preset = stored (getSongSectionPresetParamId (song, c));
            section.scene = stored (getSongSectionSceneParamId (song, c));
        }

        return record;
    }

    SetListRecord storedSetList (int setList) const
    {
        SetListRecord record;
        record.number = setList;
        record.name = storedName (getSetListNameParamId (setList));

        for (int k = 0; k < numSetListPositions; ++k)
            record.songIds[(size_t) k] = stored (getSetListSlotParamId (setList, k));

        return record;
    }

    /** The value of a write as it travels: a 32-bit float. */
    static float writtenValue (const ParamMessage& message)
    {
        float value = 0.0f;
        std::memcpy (&value, &message.value, sizeof (value));
        return value;
    }

    DeviceVersionInfo version;
};
