#pragma once

#include "protocol/PayloadLayout.h"
#include "protocol/SysExTransaction.h"

#include <functional>

/** Helpers shared by the preset, cab and block data transfers. */
namespace TransferCodec
{
    /** Septets per 16-bit word of presets and block values. */
    constexpr int septetsPerWord16 = 3;

    /** Septets per 32-bit word of cabs and checks. */
    constexpr int septetsPerWord32 = 5;

    /** The frame byte where the words of a data message start (after the two-septet count). */
    constexpr int dataWordsPosition = 8;

    /** How many words of the given width the data field (field 1) of a layout holds. */
    int dataCapacity (PayloadLayout layout, int septetsPerWord) noexcept;

    /** The frame of a payload for the given model. */
    void frame (juce::MidiMessage& out, juce::uint8 model, juce::uint8 function, const juce::MemoryBlock& payload);

    /** Reads the count and exactly that many words of a data message (at most 16383, the largest
        two-septet count); words past the end of the message read as 0. */
    template <typename Word>
    void readDataWords (const SysExReader& in, int septetsPerWord, int& count, std::vector<Word>& words)
    {
        count = (int) in.septets (SysExFrame::payloadPosition, 2);
        words.resize ((size_t) count);

        for (int i = 0; i < count; ++i)
            words[(size_t) i] = (Word) in.septets (dataWordsPosition + septetsPerWord * i, septetsPerWord);
    }

    /** Writes the count and count words (wordAt (i) gives word i) of a data message into the
        payload, which is grown to hold them when it is shorter. */
    template <typename WordAt>
    void writeDataWords (juce::MemoryBlock& payload, int count, int septetsPerWord, WordAt&& wordAt)
    {
        constexpr int wordsOffset = dataWordsPosition - SysExFrame::payloadPosition;

        if (payload.getSize() < (size_t) (wordsOffset + septetsPerWord * count))
            payload.setSize ((size_t) (wordsOffset + septetsPerWord * count), true);

        writeSeptets (payload, 0, (juce::uint32) count, 2);
        auto* bytes = static_cast<juce::uint8*> (payload.getData()) + wordsOffset;

        for (int i = 0; i < count; ++i)
            writeSeptets (bytes + septetsPerWord * i, (juce::uint32) wordAt (i), septetsPerWord);
    }

    /** Replaces out by a data message of the model's full length (from the layout of function)
        carrying count words; words the message cannot hold are not sent. False for missing words. */
    template <typename Word>
    bool buildFixedDataMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint8 function, int count,
                                const Word* words, int septetsPerWord)
    {
        if (words == nullptr && count > 0)
            return false;

        auto layout = getPayloadLayout (function, model);
        auto payload = makeLayoutPayload (layout);
        const auto sent = juce::jlimit (0, dataCapacity (layout, septetsPerWord), count);
        writeDataWords (payload, sent, septetsPerWord, [words] (int i) { return words[i]; });
        frame (out, model, function, payload);
        return true;
    }

    /** Replaces out by an end message whose field 0 carries the XOR check of a transfer. */
    void buildCheckMessage (juce::MidiMessage& out, juce::uint8 model, juce::uint8 function, juce::uint32 check);

    /** True when the transaction asked for the given function and has all its expected replies. */
    bool isCompleteReplyTo (const SysExTransaction& transaction, juce::uint8 function);

    /** Visits the replies of a transaction in arrival order, one copy at a time, until the visitor
        refuses one. Returns false when it did. */
    bool forEachResponse (const SysExTransaction& transaction, const std::function<bool (const SysExReader&)>& visit);
} // namespace TransferCodec
