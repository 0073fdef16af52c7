#pragma once

#include "device/DeviceTestFixture.h"
#include "manager/ZibManageThread.h"
#include "protocol/CabTransfer.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExChecksums.h"

#include <juce_events/juce_events.h>

#include <vector>

/** A manager worker (the base's, or the KR5's) that records every progress fraction and status
    text it publishes. */
template <typename Worker>
class RecordingThread final : public Worker
{
public:
    using Worker::Worker;

    void setProgress (double fraction, const juce::String& text) override
    {
        {
            const juce::ScopedLock sl (recordLock);
            fractions.push_back (fraction);
            texts.add (text);
        }

        Worker::setProgress (fraction, text);
    }

    std::vector<double> getFractions() const
    {
        const juce::ScopedLock sl (recordLock);
        return fractions;
    }

    juce::StringArray getTexts() const
    {
        const juce::ScopedLock sl (recordLock);
        return texts;
    }

private:
    juce::CriticalSection recordLock;
    std::vector<double> fractions;
    juce::StringArray texts;
};

using RecordingManageThread = RecordingThread<ZibManageThread>;
using RecordingKR5ManageThread = RecordingThread<KR5ZibManageThread>;

/**
    The manager worker over the KR5 device manager, the MIDI engine and the simulated KR5 that the
    device fixture builds (manual clock). The KR5 manager is identified first, and its preset-name
    list holds eight names.
*/
class ManageThreadTest : public KR5DeviceTest
{
protected:
    static constexpr int presetNameCount = 8;

    void SetUp() override
    {
        ASSERT_TRUE (identifyKr5());

        for (int i = 0; i < presetNameCount; ++i)
            effects.addParamValueName (1, 0xFFFF, "Old " + juce::String (i));

        device.clearRequestLog();
    }

    /** A recording worker of the kind (the base's by default) with the fixture's services and
        the ones given besides. */
    template <typename Worker = RecordingManageThread>
    std::unique_ptr<Worker> makeThread (EffectLayoutManager* layouts = nullptr, BlockLibraryManager* library = nullptr)
    {
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        ZibManageThread::Services services { &engine, &kr5, &settings };
        services.layouts = layouts;
        services.effects = &effects;
        services.library = library;
        return std::make_unique<Worker> (version, services);
    }

    /** Runs the message loop (the stream sender ticks there) until the thread has ended; false
        when it is still running after 3000 passes. */
    bool waitForEnd (const ZibManageThread& thread)
    {
        return TestTicks::tickUntil ([&] { return ! thread.isThreadRunning(); },
                                     [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }, 3000);
    }

    /** Starts the job and waits for its end. */
    bool runJob (ZibManageThread& thread, int code)
    {
        return thread.startJob (code) && waitForEnd (thread);
    }

    /** Runs the message loop until the condition holds; false after 3000 passes. */
    template <typename Condition>
    bool pumpUntil (Condition&& condition)
    {
        return TestTicks::tickUntil (std::forward<Condition> (condition),
                                     [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }, 3000);
    }

    /** Runs the message loop until the thread has ended, moving the clock one request time-out
        at a time while the request the device received last is one it leaves unanswered (see
        stepPastUnansweredRequest). False when the thread is still running after 3000 passes. */
    template <typename LastGoesUnanswered>
    bool waitForEndPastTimeOuts (const ZibManageThread& thread, juce::uint32 timeOutMs, LastGoesUnanswered&& lastGoesUnanswered)
    {
        return pumpUntil ([&]
                          {
                              stepPastUnansweredRequest (timeOutMs, lastGoesUnanswered);
                              return ! thread.isThreadRunning();
                          });
    }

    /** A preset image of recognisable words carrying a name. */
    static std::vector<juce::uint16> presetImage (int salt, const juce::String& name)
    {
        SimulatedPreset preset;

        for (size_t i = 0; i < preset.words.size(); ++i)
            preset.words[i] = (juce::uint16) ((i + (size_t) salt) * 40503u + 17u);

        preset.setName (name);
        return preset.words;
    }

    /** The image with another name, as the device stores it after a rename. */
    static std::vector<juce::uint16> renamed (std::vector<juce::uint16> words, const juce::String& name)
    {
        SimulatedPreset preset;
        preset.words = std::move (words);
        preset.setName (name);
        return preset.words;
    }

    /** The preset SysEx of an image for a location, its check changed by checkChange. */
    static juce::MemoryBlock presetSysEx (const std::vector<juce::uint16>& words, int location, juce::uint32 checkChange = 0)
    {
        juce::MemoryBlock out;
        juce::MidiMessage message;
        const auto append = [&] { out.append (message.getRawData(), (size_t) message.getRawDataSize()); };

        buildPresetHeader (message, SimulatedKR5::model, { (juce::uint16) (location / 128), (juce::uint16) (location % 128), (juce::uint16) words.size() });
        append();

        for (size_t start = 0; start < words.size(); start += 1024)
        {
            buildPresetDataMessage (message, SimulatedKR5::model, 1024, words.data() + start);
            append();
        }

        buildPresetEndMessage (message, SimulatedKR5::model, xorChecksum16 (words.data(), words.size()) ^ checkChange);
        append();
        return out;
    }

    /** A standard-length cab image: the name in bytes 0-30, the tag in byte 31, samples after. */
    static std::vector<juce::uint32> cabImage (const juce::String& name, juce::uint8 tag, juce::uint32 salt)
    {
        std::vector<juce::uint32> words ((size_t) SimulatedMemory::standardCabWords);
        auto* bytes = reinterpret_cast<juce::uint8*> (words.data());
        const auto text = name.toStdString();

        for (size_t i = 0; i < 31 && i < text.size(); ++i)
            bytes[i] = (juce::uint8) text[i];

        bytes[31] = tag;

        for (size_t i = 8; i < words.size(); ++i)
            words[i] = (juce::uint32) (i * 2654435761u + salt) & 0x7FFFFFFF;

        return words;
    }

    static juce::MemoryBlock bytesOf (const std::vector<juce::uint32>& words)
    {
        return { words.data(), words.size() * sizeof (juce::uint32) };
    }

    std::vector<juce::uint16> storedPreset (int number) const { return device.getPreset (number); }

    juce::String presetNameAt (int index) const
    {
        juce::String name;
        kr5.getNames().getPresetNameAt (index, name);
        return name;
    }
};
