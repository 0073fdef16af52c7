/*
 * Saves the effect manager's learnt definitions to a file and loads them back. The file holds the
 * firmware major and minor, the format version, the identity, the definition count and then the
 * definition records. Writing builds the whole content in memory before the file is touched;
 * reading updates the manager step by step, so a failure can leave it partly changed. The firmware
 * fields and the definition list have separate locks.
 */
#include "EffectDefinitionsCache.h"

#include "CacheFileFields.h"
#include "EffectManager.h"
#include "platform/NoticeBoard.h"
#include "platform/SafeFileWriter.h"

namespace
{
constexpr int oldestFormatVersion = 1;

juce::File folderFromText (const juce::String& folder)
{
    // A relative path becomes the empty File, which both helpers below treat as having no folder.
    return juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
}

/** The cache file's name, with the version part when asked for. */
juce::File cacheFileIn (const juce::String& folder, int modelId, bool withVersion, int major, int minor)
{
    const auto folderFile = folderFromText (folder);

    if (folderFile == juce::File())
        return {};

    // Model 18 with version 8 and 2 gives "effectDefinitions_12_8p2.cache". Only the low byte of
    // the model counts, so 274 (hexadecimal 112) also gives "12".
    auto name = "effectDefinitions_" + juce::String::toHexString (modelId & 0xFF).paddedLeft ('0', 2);

    if (withVersion)
        name << "_" << major << "p" << minor;

    return folderFile.getChildFile (name + ".cache");
}

/** Creates the folder when it does not exist; an error text when it cannot be. */
juce::Result createFolder (const juce::String& folder)
{
    const auto folderFile = folderFromText (folder);

    if (folderFile == juce::File())
        return juce::Result::fail ("\"" + folder + "\" is not a full path.");

    return folderFile.isDirectory() ? juce::Result::ok() : folderFile.createDirectory();
}
} // namespace

EffectDefinitionsCache::EffectDefinitionsCache (EffectManager& effectsToStore) : effects (effectsToStore) {}

juce::File EffectDefinitionsCache::getFile (const juce::String& folder, int modelId, int major, int minor)
{
    return cacheFileIn (folder, modelId, major != 0 || minor != 0, major, minor);
}

bool EffectDefinitionsCache::write (const juce::String& folder, int modelId, int major, int minor) const
{
    const auto created = createFolder (folder);

    if (created.failed())
    {
        NoticeBoard::get().post ({ Notice::Icon::warning, noticeTitle,
                                   "Unable to create default directory: " + folder + "\n" + created.getErrorMessage() });
        return false;
    }

    int storedMajor = 0, storedMinor = 0;
    effects.getFirmwareVersion (storedMajor, storedMinor);
    const auto identity = effects.getFirmwareIdentity();
    // The major and minor passed in only decide whether the name has a version part; its numbers
    // come from the manager.
    const auto file = cacheFileIn (folder, modelId, major != 0 || minor != 0, storedMajor, storedMinor);

    juce::MemoryOutputStream out;
    bool written = out.writeInt (storedMajor) && out.writeInt (storedMinor)
                   && out.writeShort ((short) currentFormatVersion) && out.write (identity.data(), identity.size());

    {
        // Held across the count and the records so that they agree, and released before the file
        // is written. Each definition's writeTo takes the same lock again, which
        // juce::ReadWriteLock allows a thread that is already reading.
        const juce::ScopedReadLock sl (effects.definitionsLock);
        written = written && out.writeInt (effects.definitions.size());

        for (const auto* definition : effects.definitions)
            written = written && definition != nullptr && definition->writeTo (out, currentFormatVersion);
    }

    return written && SafeFileWriter::replaceContents (file, out.getData(), out.getDataSize()).isEmpty();
}

bool EffectDefinitionsCache::read (const juce::String& folder, int modelId, int major, int minor)
{
    using namespace CacheFileFields;

    const auto file = getFile (folder, modelId, major, minor);
    juce::MemoryBlock contents;

    if (file == juce::File() || file.isDirectory() || ! file.loadFileAsData (contents))
        return false;

    // The stream refers to the loaded block without copying it, so the block has to outlive the
    // stream.
    juce::MemoryInputStream in (contents, false);
    juce::int32 fileMajor = 0, fileMinor = 0;
    juce::uint16 formatVersion = 0;

    if (! readInt32 (in, fileMajor))
        return false;

    {
        const juce::ScopedLock sl (effects.firmwareLock);
        effects.firmwareMajor = fileMajor;
    }

    if (! readInt32 (in, fileMinor))
        return false;

    {
        const juce::ScopedLock sl (effects.firmwareLock);
        effects.firmwareMinor = fileMinor;
    }

    if (! readUInt16 (in, formatVersion) || formatVersion < oldestFormatVersion
        || formatVersion > currentFormatVersion)
        return false;

    // Format versions 1 to 3 carry no identity bytes; for them the manager keeps the identity it
    // already had.
    if (formatVersion == currentFormatVersion)
    {
        EffectManager::FirmwareIdentity identity {};

        if (! readBytes (in, identity.data(), (juce::int64) identity.size()))
            return false;

        const juce::ScopedLock sl (effects.firmwareLock);
        effects.firmwareIdentity = identity;
    }

    // The old definitions are dropped only now that the header has been accepted; every return
    // above leaves them in place.
    effects.clearDefinitions();
    juce::int32 count = 0;

    if (! readInt32 (in, count))
        return true;

    if (count < 0)
        return false;

    for (int i = 0; i < count; ++i)
    {
        // Block type 0 is a placeholder that readFrom replaces. A definition joins the manager
        // only once it is read whole, so a broken third record leaves the first two.
        EffectDefinition::Ptr definition = new EffectDefinition (0, effects.definitionsLock);

        if (! definition->readFrom (in, formatVersion) || ! effects.appendEffectDefinition (definition))
            return false;
    }

    return true;
}
