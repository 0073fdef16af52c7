#pragma once

#include <juce_core/juce_core.h>

#include <array>

/**
    One of the device's modifiers (effect ids 3-34): the parameter it drives and one entry per
    modifier parameter (ids 0-24 of the Modifier block type). Entry 0 is the modifier's source
    ("MOD_CTRLID"): its value is the source, 0 meaning none.
*/
class ModifierRecord
{
public:
    static constexpr int numEntries = 25;

    /** One modifier parameter as the record keeps it. */
    struct Entry
    {
        juce::uint16 effectId = 0;
        juce::uint16 parameterId = 0;
        juce::uint16 modifierParameter = 0;
        juce::uint16 value = 0;
        juce::String text;
    };

    /** A record of the modifier id with every other field zero or empty. */
    explicit ModifierRecord (juce::uint16 modifierId) : id (modifierId) {}

    juce::uint16 getId() const noexcept { return id; }

    /** Clears the target, the flag and every entry. */
    void reset();

    void getTarget (juce::uint16& effectId, juce::uint16& parameterId) const noexcept;
    void setTarget (juce::uint16 effectId, juce::uint16 parameterId) noexcept;

    /** True when the source (entry 0's value) is set. */
    bool isUsed() const noexcept { return entries[0].value != 0; }

    /** The source, entry 0's value; always answers true. */
    bool getSource (juce::uint16& source) const noexcept;

    /** Copies an entry; false (out untouched) for an index outside 0-24. */
    bool getEntry (int index, Entry& out) const;

    /** Replaces an entry; false, changing nothing, for an index outside 0-24. */
    bool setEntry (int index, const Entry& entry);

    /** Clears an entry; an index outside 0-24 is ignored. */
    void clearEntry (int index);

    void clearEntries();

private:
    juce::uint16 id;
    juce::uint16 targetEffect = 0, targetParameter = 0;
    juce::uint8 flag = 0;
    std::array<Entry, numEntries> entries;
};
