#pragma once

#include "protocol/ParamMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

class DeviceManagerThread;
class ParamDefinition;

/**
    The definition and name jobs of a worker thread (jobs 2, 3 and 4): the effect definitions and
    value names of every block type, the factory and legacy cab names, and the preset names.
    Their requests go through the worker, on its thread.
*/
class DefinitionJobs
{
public:
    /** The definition and name jobs of a worker thread, which owns it. */
    explicit DefinitionJobs (DeviceManagerThread& owner);

    /** Job 2: forgets every definition, then reads the definitions of every block type, the value
        names of their named parameters and the names of the Factory 1, Factory 2 and Legacy cab
        banks. False when a request went unanswered or the thread was asked to exit. */
    bool readBlockDefinitions();

    /** Job 3: reads the definition of one parameter again and, for a named parameter of value
        kind 1, 10, 11 or 12, the names of its values. */
    bool readParamDefinition (int effectId, int parameterId);

    /** Job 4: reads the name of every preset of the device into the preset-name list (block 1,
        parameter 0xFFFF), one entry per preset, empty where no name was received. */
    bool readPresetNames();

    /** The number of presets whose names job 4 reads, from the device's model and firmware. */
    int getPresetNameCount() const;

    /** The preset names the last run of job 4 read, in preset order. */
    juce::StringArray getPresetNames() const;

    /** Reads a named-item reply; on status 0 appends its name to the value names of its (effect,
        parameter) through the device manager's effect manager. True when the name was added. */
    bool handleValueNameReply (const juce::MidiMessage& replyMessage);

    /** Reads a parameter-definition reply; on status 0 hands its data bytes with its (effect,
        parameter) to the effect manager's storeParamDefinition(). True when it was stored. */
    bool handleParamDefinitionReply (const juce::MidiMessage& replyMessage);

    /** True when a name reply's text starts with a byte of 0x80 or more: it names nothing. */
    static bool isNameStartingHigh (const ParamMessage& nameReply) noexcept;

    /** The name a reply carries: its data bytes up to the first zero byte, at most 32 characters,
        every byte of 0x80 or more read as a blank; empty when the first byte is 0x80 or more. */
    static juce::String getReplyName (const ParamMessage& nameReply);

private:
    /** Reads a definition (kind 28) into the effect manager; false when it went unanswered. */
    bool readDefinition (int effectId, int parameterId);

    /** Asks for the name of every integer of a definition's range (kind 31), adding each name
        received; false when a request went unanswered or the thread was asked to exit. */
    bool readValueNames (int effectId, int parameterId, const ParamDefinition& definition);

    /** The definitions pass and the value-name pass of job 2 over one block type. */
    bool readTypeDefinitions (int blockType);
    bool readTypeValueNames (int blockType);

    /** Moves the names of a factory or legacy bank into the effect manager's list of that key. */
    bool readFactoryCabNames (int bank, int listId);

    DeviceManagerThread& thread;
    juce::StringArray presetNames;

    JUCE_DECLARE_NON_COPYABLE (DefinitionJobs)
};
