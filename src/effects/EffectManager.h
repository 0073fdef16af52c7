#pragma once

#include "EffectDefinition.h"
#include "EffectInstanceRecord.h"
#include "ModifierRecordTable.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class EffectDefinitionsCache;
class EffectLayoutManager;
class EffectParameterLabels;

/**
    The editor's store of effect and parameter knowledge: the parameter definitions of every block
    type as the device described them, the last reported state of every parameter per effect
    instance and channel, and the modifier records.

    Definitions are learnt from the device by a worker thread and kept in a cache file per device
    model and firmware; they are discarded whenever the firmware version or identity of the
    connected device changes. One read-write lock guards the list of definitions and the parameter
    list of each: lookups read, the worker's appends and clearDefinitions() write. A parameter
    definition handed out is reference-counted and outlives a clear for as long as it is held.
    Instance records are guarded by their own locks and live until the manager is deleted. The
    modifier records, the labels and the cache file belong to the message thread.

    The generation layer; the device's own manager decodes its definition replies. The manager
    owns its cache file (EffectDefinitionsCache), its labels (EffectParameterLabels) and its
    modifier records (ModifierRecordTable).
*/
class EffectManager
{
public:
    /** The identity block of the firmware the definitions belong to. */
    using FirmwareIdentity = std::array<juce::uint8, 32>;

    virtual ~EffectManager();

    //==============================================================================
    // Definitions

    /** Decodes a parameter-definition reply of the device into the definition of the effect's
        block type, created when missing; false when nothing was stored. */
    virtual bool storeParamDefinition (int effectId, int parameterId, const juce::MemoryBlock& data) = 0;

    /** The definition of a parameter of the effect's block type, or null: always for effect id 0
        and for block types 0 and 6 (shunt). Never creates one. */
    virtual ParamDefinition::Ptr getParamDefinition (int effectId, int parameterId) const;

    /** The definition of a block type, or null. */
    EffectDefinition::Ptr findEffectDefinition (int blockType) const;

    /** The definition of a block type, appended when there is none yet. */
    EffectDefinition::Ptr addEffectDefinition (int blockType);

    /** What a definition reply carries besides its flags. */
    struct DefinitionValues
    {
        int effectId = 0;
        int parameterId = 0;
        juce::int32 info = 0;
        float minimum = 0.0f, maximum = 0.0f;
        juce::int32 further1 = 0, further2 = 0;
    };

    /** Finds or creates the definition of the effect's block type and parameter id and copies the
        five values and the flags into it; false, creating nothing, for an effect without a block
        type and for shunts. */
    bool setParamDefinition (const DefinitionValues& values, juce::uint16 flags);

    /** Finds or creates the definition and appends a value name; false, creating nothing, for an
        effect without a block type and for shunts. */
    bool addParamValueName (int effectId, int parameterId, const juce::String& name);

    /** Finds or creates the definition of the parameter id in the block type of the first cabinet
        (effect id 62) and appends the value to its value list. The first argument is not used. */
    bool addCabinetParamValue (juce::uint16 unused, int parameterId, int value);

    /** The value name at the index of the parameter's definition; false (out untouched) when
        there is no such definition or name. */
    bool getValueName (int effectId, int parameterId, int index, juce::String& out) const;

    bool hasDefinitions() const;

    /** True when the changed flag of any parameter definition is set. */
    bool isAnyDefinitionChanged() const;

    /** Drops every definition; definitions that callers hold stay alive, out of the store. */
    void clearDefinitions();

    //==============================================================================
    // The firmware the definitions belong to

    /** Stores the version; when it differs from the stored one, clears the definitions. */
    void setFirmwareVersion (int major, int minor);
    void getFirmwareVersion (int& major, int& minor) const;

    /** With no identity: zeroes the stored one and clears the definitions. With one equal to the
        stored one: nothing. With another: stores it and clears the definitions. */
    void setFirmwareIdentity (const FirmwareIdentity* identity);
    FirmwareIdentity getFirmwareIdentity() const;

    //==============================================================================
    /** The cache file of the definitions. */
    EffectDefinitionsCache& getDefinitionsCache() noexcept { return *definitionsCache; }

    //==============================================================================
    // Instance state

    /** Stores a copy of the info under its effect id in a channel 0-3, creating the instance
        record when missing. False, storing nothing, for effect id 0, shunts and other channels. */
    bool storeParamInfo (int channel, const ParamInfo& info);

    /** Copies the stored info of a parameter of an instance and channel. An empty text is filled
        from the value name at the integer value of the parameter's definition, when there is one.
        False (out untouched) when nothing is stored. */
    bool getParamInfo (int effectId, int parameterId, int channel, ParamInfo& out) const;

    /** The instance record of an effect id, or null. Records live as long as the manager. */
    EffectInstanceRecord* findInstance (int effectId) const;

    //==============================================================================
    /** The labels of parameters and block types drawn from the instance state. */
    const EffectParameterLabels& getLabels() const noexcept { return *labels; }

    //==============================================================================
    // Modifiers (message thread only)

    /** The modifier records and the names of the modifier sources. */
    ModifierRecordTable& getModifierRecords() const noexcept { return *modifierRecords; }

    /** The one-line label of a modifier: its number, its source and what it drives; false (out
        untouched) outside the modifier range. */
    virtual bool getModifierLabel (int modifierId, const EffectLayoutManager* layouts, juce::String& out) const;

    /** Reads modifier records from a file that exportModifiers() wrote; false when the file was
        not read. */
    virtual bool importModifiers (const juce::File& file) = 0;

    /** Writes every entry of every modifier record as a comma-separated text file, replacing
        the file only once it is written whole; false when it could not be written. */
    virtual bool exportModifiers (const juce::File& file) const;

protected:
    EffectManager();

    /** The definition of the effect's block type and the parameter id, created when missing; null
        for effect id 0, shunts and ids without a block type. Sets its changed flag. */
    ParamDefinition::Ptr obtainParamDefinition (int effectId, int parameterId);

private:
    friend class EffectDefinitionsCache;

    /** Appends a definition read from the cache file; false when its block type is held. */
    bool appendEffectDefinition (EffectDefinition::Ptr definition);

    mutable juce::CriticalSection firmwareLock;
    int firmwareMajor = 0, firmwareMinor = 0;
    FirmwareIdentity firmwareIdentity {};

    mutable juce::ReadWriteLock definitionsLock;
    juce::ReferenceCountedArray<EffectDefinition> definitions;
    std::map<int, EffectDefinition*> definitionIndex;

    mutable juce::CriticalSection instancesLock;
    juce::OwnedArray<EffectInstanceRecord> instances;
    std::map<juce::uint16, EffectInstanceRecord*> instanceIndex;

    std::unique_ptr<EffectDefinitionsCache> definitionsCache;
    std::unique_ptr<EffectParameterLabels> labels;
    std::unique_ptr<ModifierRecordTable> modifierRecords;

    JUCE_DECLARE_NON_COPYABLE (EffectManager)
};
