/*
 * Maps effect ids to block types and keeps one set of parameter definitions per type, so effects
 * of the same type share them. Writers go through obtainParamDefinition(), which creates what is
 * missing and marks it changed; lookups use definitionIndex and create nothing. The index holds
 * plain pointers while the definitions array holds the counted references, so both change together
 * under the write lock. Reported values are kept apart, per effect id, and borrow a value name
 * from the definitions when they carry no text. A change of firmware empties the definitions but
 * leaves the instance records.
 */
#include "EffectManager.h"

#include "EffectCatalogue.h"
#include "EffectDefinitionsCache.h"
#include "EffectParameterLabels.h"
#include "platform/SafeFileWriter.h"
#include "protocol/BlockTypes.h"

#include <algorithm>

namespace
{
constexpr int firstCabinetEffectId = 62;

/** The block type whose definitions an effect id addresses: 0 for id 0, for ids wider than 16
    bits, for shunts and for ids the catalogue does not know. */
int definitionTypeOf (int effectId)
{
    // Tested before the narrowing cast: 65537 would otherwise wrap to 1 and address another
    // effect.
    if (effectId <= 0 || effectId > 0xFFFF)
        return 0;

    const auto type = getEffectType ((juce::uint16) effectId);
    // Shunts fold into 0, so callers need a single test for "no definitions".
    return type == BlockType::shunt ? 0 : type;
}

bool isParameterId (int parameterId)
{
    // Accepts 0 to 65535; unlike an effect id, a parameter id of 0 is valid.
    return juce::isPositiveAndBelow (parameterId, 0x10000);
}
} // namespace

// The cache and the labels receive a reference to a manager still under construction. Their
// members are declared last, so the locks and lists exist before them and are destroyed after
// them.
EffectManager::EffectManager()
    : definitionsCache (std::make_unique<EffectDefinitionsCache> (*this)),
      labels (std::make_unique<EffectParameterLabels> (*this)),
      modifierRecords (std::make_unique<ModifierRecordTable>())
{
}

// Defined here because the header only forward-declares the cache and label classes, and
// unique_ptr needs the complete types to delete them.
EffectManager::~EffectManager() = default;

//==============================================================================
ParamDefinition::Ptr EffectManager::getParamDefinition (int effectId, int parameterId) const
{
    const auto type = definitionTypeOf (effectId);

    if (type == 0 || ! isParameterId (parameterId))
        return nullptr;

    // Held until the returned pointer has taken its reference; otherwise clearDefinitions() could
    // free the object between the lookup and the return.
    const juce::ScopedReadLock sl (definitionsLock);
    const auto found = definitionIndex.find (type);
    return found != definitionIndex.end() ? found->second->findLocked ((juce::uint16) parameterId) : nullptr;
}

EffectDefinition::Ptr EffectManager::findEffectDefinition (int blockType) const
{
    const juce::ScopedReadLock sl (definitionsLock);
    const auto found = definitionIndex.find (blockType);
    return found != definitionIndex.end() ? found->second : nullptr;
}

EffectDefinition::Ptr EffectManager::addEffectDefinition (int blockType)
{
    // The common case needs the read lock only, and that lock is released again before the write
    // lock is requested.
    if (auto existing = findEffectDefinition (blockType))
        return existing;

    const juce::ScopedWriteLock sl (definitionsLock);
    // Looked up again because another thread may have added the type between the two locks;
    // without this a type could get two definitions.
    const auto found = definitionIndex.find (blockType);

    if (found != definitionIndex.end())
        return found->second;

    // The definition receives the store's own lock, so its parameter list is guarded together with
    // the list of definitions.
    EffectDefinition::Ptr created = new EffectDefinition (blockType, definitionsLock);
    definitionIndex[blockType] = created.get();
    definitions.add (created);
    return created;
}

bool EffectManager::appendEffectDefinition (EffectDefinition::Ptr definition)
{
    const juce::ScopedWriteLock sl (definitionsLock);

    // A definition already held wins over the one passed in, which must not be null.
    if (definitionIndex.count (definition->getBlockType()) != 0)
        return false;

    // The index entry comes first: the move in the next statement empties the pointer.
    definitionIndex[definition->getBlockType()] = definition.get();
    definitions.add (std::move (definition));
    return true;
}

ParamDefinition::Ptr EffectManager::obtainParamDefinition (int effectId, int parameterId)
{
    const auto type = definitionTypeOf (effectId);

    if (type == 0 || ! isParameterId (parameterId))
        return nullptr;

    // The temporary pointer from addEffectDefinition() keeps the block's definition alive for the
    // whole call, even if the store is cleared meanwhile.
    auto definition = addEffectDefinition (type)->addParamDefinition ((juce::uint16) parameterId);
    // Set for an existing definition as well as a new one, so every successful call makes
    // isAnyDefinitionChanged() see a change until the flag is reset.
    definition->setChanged (true);
    return definition;
}

bool EffectManager::setParamDefinition (const DefinitionValues& values, juce::uint16 flags)
{
    const auto definition = obtainParamDefinition (values.effectId, values.parameterId);

    if (definition == nullptr)
        return false;

    definition->setProperties ({ values.info, values.minimum, values.maximum, values.further1, values.further2, flags });
    return true;
}

bool EffectManager::addParamValueName (int effectId, int parameterId, const juce::String& name)
{
    const auto definition = obtainParamDefinition (effectId, parameterId);

    if (definition == nullptr)
        return false;

    definition->addValueName (name);
    return true;
}

bool EffectManager::addCabinetParamValue (juce::uint16, int parameterId, int value)
{
    // The id is fixed, so values passed with different first arguments all extend the same list.
    const auto definition = obtainParamDefinition (firstCabinetEffectId, parameterId);

    if (definition == nullptr)
        return false;

    definition->addValue (value);
    return true;
}

bool EffectManager::getValueName (int effectId, int parameterId, int index, juce::String& out) const
{
    // The counted pointer keeps the definition usable after getParamDefinition() has released its
    // lock.
    const auto definition = getParamDefinition (effectId, parameterId);
    return definition != nullptr && definition->getValueName (index, out);
}

bool EffectManager::hasDefinitions() const
{
    const juce::ScopedReadLock sl (definitionsLock);
    return ! definitions.isEmpty();
}

bool EffectManager::isAnyDefinitionChanged() const
{
    const juce::ScopedReadLock sl (definitionsLock);
    // Stops at the first changed definition and yields false for an empty store.
    return std::any_of (definitions.begin(), definitions.end(),
                        [] (const EffectDefinition* definition) { return definition->isAnyParamChanged(); });
}

void EffectManager::clearDefinitions()
{
    const juce::ScopedWriteLock sl (definitionsLock);
    // The plain pointers go before the array drops the references that keep their targets alive.
    definitionIndex.clear();
    definitions.clear();
}

//==============================================================================
void EffectManager::setFirmwareVersion (int major, int minor)
{
    bool differs = false;

    {
        const juce::ScopedLock sl (firmwareLock);
        // Compared before the new values overwrite the old. With 1.2 stored, 1.3 clears the
        // definitions and a second 1.3 does not.
        differs = major != firmwareMajor || minor != firmwareMinor;
        firmwareMajor = major;
        firmwareMinor = minor;
    }

    // Runs after the inner scope has released firmwareLock, so that lock is not held while waiting
    // for definitionsLock.
    if (differs)
        clearDefinitions();
}

void EffectManager::getFirmwareVersion (int& major, int& minor) const
{
    const juce::ScopedLock sl (firmwareLock);
    major = firmwareMajor;
    minor = firmwareMinor;
}

void EffectManager::setFirmwareIdentity (const FirmwareIdentity* identity)
{
    // Only an equal identity turns this off; a null one clears the definitions even when the
    // stored identity is already zeroed.
    bool differs = true;

    {
        const juce::ScopedLock sl (firmwareLock);

        if (identity == nullptr)
            firmwareIdentity.fill (0);
        else if (*identity == firmwareIdentity)
            differs = false;
        else
            firmwareIdentity = *identity;
    }

    if (differs)
        clearDefinitions();
}

EffectManager::FirmwareIdentity EffectManager::getFirmwareIdentity() const
{
    const juce::ScopedLock sl (firmwareLock);
    return firmwareIdentity;
}

//==============================================================================
bool EffectManager::storeParamInfo (int channel, const ParamInfo& info)
{
    if (info.effectId == 0 || isShuntId (info.effectId))
        return false;

    EffectInstanceRecord* record = nullptr;

    {
        const juce::ScopedLock sl (instancesLock);
        // Inserts a null slot for a new id. The reference lets the next lines fill it without a
        // second lookup, under the same lock, so findInstance() cannot meet the empty slot.
        auto& slot = instanceIndex[info.effectId];

        if (slot == nullptr)
            slot = instances.add (std::make_unique<EffectInstanceRecord> (info.effectId));

        record = slot;
    }

    // The pointer may be used outside instancesLock because records are not removed while the
    // manager lives.
    return record->storeParamInfo (channel, info);
}

EffectInstanceRecord* EffectManager::findInstance (int effectId) const
{
    if (! juce::isPositiveAndBelow (effectId, 0x10000))
        return nullptr;

    const juce::ScopedLock sl (instancesLock);
    // Uses find() so that asking about an unknown id adds no slot. Id 0 passes the range test but
    // gives null, as storeParamInfo() refuses it.
    const auto found = instanceIndex.find ((juce::uint16) effectId);
    return found != instanceIndex.end() ? found->second : nullptr;
}

bool EffectManager::getParamInfo (int effectId, int parameterId, int channel, ParamInfo& out) const
{
    const auto* record = findInstance (effectId);
    // Filled in place of the caller's object, which therefore stays untouched on failure.
    ParamInfo found;

    if (record == nullptr || ! record->getParamInfo (parameterId, channel, found))
        return false;

    // An integer value of 3 with no text takes the value name at index 3; without such a name the
    // text stays empty, and the call still succeeds.
    if (found.text.isEmpty())
        getValueName (effectId, parameterId, found.intValue, found.text);

    out = found;
    return true;
}

//==============================================================================
bool EffectManager::getModifierLabel (int modifierId, const EffectLayoutManager* layouts, juce::String& out) const
{
    const auto* record = modifierRecords->find (modifierId);

    if (record == nullptr)
        return false;

    // Numbers count from 1: the first modifier id gives 1.
    const auto number = ModifierRecordTable::formatNumber (modifierId - modifierRecords->getFirstModifierId() + 1);
    juce::uint16 source = 0;
    record->getSource (source);

    if (source == 0)
    {
        out = number + " : Not Used";
        return true;
    }

    const auto sourceText = modifierRecords->getSourceName (source);
    juce::String effectText, parameterText;

    juce::uint16 targetEffect = 0, targetParameter = 0;
    record->getTarget (targetEffect, targetParameter);
    getEffectName (targetEffect, effectText);
    // The result is ignored because sequencer parameters deliver their text along with false. When
    // no label is found the parentheses stay empty.
    labels->getParameterLabel (targetEffect, targetParameter, false, layouts, parameterText);

    out = number + " : " + sourceText + " : " + effectText + " (" + parameterText + ")";
    return true;
}

bool EffectManager::exportModifiers (const juce::File& file) const
{
    juce::String text ("Modifier Id, Effect Id, Parameter Id, Modifier Param, Modifier Value, Modifier String\n");

    // Writes one row per entry, unused ones included, in the six columns of the heading. The first
    // column holds the number counted from 1 and the second the effect's name; the value is in
    // hexadecimal, so 255 becomes "ff".
    for (const auto* record : modifierRecords->getRecords())
    {
        for (int i = 0; i < ModifierRecord::numEntries; ++i)
        {
            ModifierRecord::Entry entry;
            record->getEntry (i, entry);
            juce::String effectName;
            getEffectName (entry.effectId, effectName);

            // The modifier parameters have no names in this product: that field stays empty.
            text << (record->getId() - modifierRecords->getFirstModifierId() + 1) << "," << effectName << ","
                 << (int) entry.parameterId << ",," << juce::String::toHexString ((int) entry.value) << "," << entry.text
                 << "\n";
        }
    }

    // An empty string from replaceContents() means success.
    return SafeFileWriter::replaceContents (file, text).isEmpty();
}
