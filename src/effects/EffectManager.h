#pragma once

#include "EffectDefinition.h"
#include "EffectInstanceRecord.h"
#include "ModifierRecord.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

class EffectLayoutManager;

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

    The generation layer; the device's own manager decodes its definition replies.
*/
class EffectManager
{
public:
    /** The identity block of the firmware the definitions belong to. */
    using FirmwareIdentity = std::array<juce::uint8, 32>;

    /** The format version the cache writer writes; 1 to 4 are read. */
    static constexpr int cacheFormatVersion = 4;

    /** The title of the notices of the cache writer. */
    static constexpr const char* cacheNoticeTitle = "Effect Definitions";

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
    // The cache file

    /** The cache file of a device model and firmware in a folder: "effectDefinitions", "_" and
        the model in two hexadecimal digits, then, unless both numbers are 0, "_<major>p<minor>",
        then ".cache". No file when the folder is not a full path. */
    static juce::File getDefinitionsCacheFile (const juce::String& folder, int modelId, int major, int minor);

    /** Writes every definition to the cache file of the model, creating the folder when missing;
        a folder that cannot be created posts a warning notice and writes nothing. The version part
        of the name is the stored firmware version's, present unless both numbers given are 0. The
        file is replaced only once the new one is written whole. The changed flags stay set. */
    bool writeDefinitionsCache (const juce::String& folder, int modelId, int major, int minor) const;

    /** Reads the cache file of the model and firmware. The file's firmware version and identity
        are stored as read, before the definitions are checked, so that the caller's following
        setFirmwareVersion() and setFirmwareIdentity() discard definitions of another firmware.
        False for a missing or short file or a format version outside 1-4 (the definitions stay
        untouched then); a file ending after its header gives no definitions and true. A failure
        among the definitions keeps those read whole before it. */
    bool readDefinitionsCache (const juce::String& folder, int modelId, int major, int minor);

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
    // Labels

    /** The label of a parameter. Parameters 38-69 of effect 2 are "Sequencer 1" to "Sequencer 32"
        (and give false). Otherwise, with a layout manager: the name (or, when asked and present,
        the long name) of the first control bound to the parameter on the pages of the effect's
        variant for its type text that admit the stored firmware version, line breaks turned into
        blanks; false with an empty label when no control binds it. */
    bool getParameterLabel (int effectId, int parameterId, bool useLongName, const EffectLayoutManager* layouts,
                            juce::String& out) const;

    /** The display text of the effect's type parameter in channel 0; false (out empty) when the
        block has no type parameter or nothing is stored for it. */
    bool getTypeText (int effectId, juce::String& out) const;

    //==============================================================================
    // Modifiers (message thread only)

    int getFirstModifierId() const noexcept { return firstModifierId; }
    int getModifierCount() const noexcept { return modifierCount; }

    /** The record of a modifier id, or null outside the modifier range. */
    ModifierRecord* findModifierRecord (int modifierId) const;

    /** Deletes and recreates the records when their number differs from the modifier count. */
    void rebuildModifierRecords();
    void clearModifierRecords();

    /** Adds the display name of a modifier source value. */
    void addModifierSourceName (juce::uint16 sourceId, const juce::String& name);
    void clearModifierSourceNames();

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

    /** A modifier's number as its label shows it: at least two digits ("01"). */
    static juce::String formatModifierNumber (int number);

private:
    /** Appends a definition read from the cache file; false when its block type is held. */
    bool appendEffectDefinition (EffectDefinition::Ptr definition);

    bool findControlLabel (int effectId, int parameterId, bool useLongName, const EffectLayoutManager& layouts,
                           juce::String& out) const;

    mutable juce::CriticalSection firmwareLock;
    int firmwareMajor = 0, firmwareMinor = 0;
    FirmwareIdentity firmwareIdentity {};

    mutable juce::ReadWriteLock definitionsLock;
    juce::ReferenceCountedArray<EffectDefinition> definitions;
    std::map<int, EffectDefinition*> definitionIndex;

    mutable juce::CriticalSection instancesLock;
    juce::OwnedArray<EffectInstanceRecord> instances;
    std::map<juce::uint16, EffectInstanceRecord*> instanceIndex;

    const int firstModifierId = 3, modifierCount = 32;
    juce::OwnedArray<ModifierRecord> modifierRecords;
    std::vector<std::pair<juce::uint16, juce::String>> modifierSourceNames;

    JUCE_DECLARE_NON_COPYABLE (EffectManager)
};
