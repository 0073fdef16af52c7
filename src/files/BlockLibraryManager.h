#pragma once

#include "BlockLibraryEntry.h"
#include "platform/SingletonHolder.h"
#include "protocol/ModelRecord.h"

class GlobalConfiguration;

/**
    The block library of the running program: the entries read from the library folder or
    stored by the user, numbered in the order they arrived.
*/
class BlockLibraryManager
{
public:
    virtual ~BlockLibraryManager() = default;

    /** Tells the library where its settings are; nothing is read until then. */
    void setConfiguration (GlobalConfiguration* settings) noexcept { configuration = settings; }

    /** Appends a model whose block files the library accepts. */
    void addModel (const ModelRecord& model) { modelVersionTable.add (model); }

    /** The accepted models, in the order they were added. */
    const juce::Array<ModelRecord>& getModels() const noexcept { return modelVersionTable; }

    /** Makes sure the library folder exists; posts a notice when it cannot be created. Does
        nothing without settings. */
    void setLibraryDirectory();

    /** The library folder named by the settings, or a non-existent File without settings. */
    juce::File getLibraryDirectory() const;

    /** Adds an entry made from the device and gives it the next index, which it returns. */
    juce::uint16 insertEntry (std::unique_ptr<BlockLibraryEntry> entry);

    /** The first entry with the id, or nullptr. */
    const BlockLibraryEntry* findEntryById (const BlockLibraryEntry::Id& id) const;

    /** Appends the ids of the entries of an effect type, sorted by name. True when there is one. */
    bool getEntriesOfType (int effectType, juce::Array<BlockLibraryEntry::Id>& ids) const;

    /** Appends the distinct effect types of the entries, in entry order. True when not empty. */
    bool collectEffectTypes (juce::Array<int>& types) const;

protected:
    BlockLibraryManager() = default;

private:
    GlobalConfiguration* configuration = nullptr;
    juce::Array<ModelRecord> modelVersionTable;
    std::vector<std::unique_ptr<BlockLibraryEntry>> entries;
    juce::uint16 nextIndex = 1;

    JUCE_DECLARE_NON_COPYABLE (BlockLibraryManager)
};

/** The KR5's block library. */
class KR5BlockLibraryManager final : public BlockLibraryManager
{
public:
    KR5BlockLibraryManager() = default;

    KR5_DECLARE_SINGLETON (KR5BlockLibraryManager)
};
