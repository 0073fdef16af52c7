/*
 * Gives access to the preset names, the recent presets and the definitions cache, and starts the
 * operations that refresh them. The preset names live in a parameter definition of the effect
 * manager, looked up anew on each call, so without an effect manager the readers find nothing and
 * the writers do nothing. The starters hand an operation to the owner and report whether it was
 * started, not whether it has finished.
 */
#include "DeviceNameCaches.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectDefinitionsCache.h"
#include "effects/EffectManager.h"
#include "settings/Ded3GlobalConfiguration.h"

ParamDefinition::Ptr DeviceNameCaches::getPresetNameCache() const
{
    auto* effects = owner.getEffectManager();
    // The value names of this definition serve as the cache, with the preset number as the index.
    return effects != nullptr ? effects->getParamDefinition (1, 0xFFFF) : nullptr;
}

void DeviceNameCaches::getPresetNames (juce::StringArray& out, bool useCurrent) const
{
    out.clear();

    if (auto cache = getPresetNameCache())
    {
        // name is a copy, so trimming it leaves the cached text as it was.
        for (auto name : cache->getValueNames())
        {
            name = name.trim();
            out.add (name.isEmpty() ? juce::String ("<EMPTY>") : name);
        }
    }

    PresetStatus status;

    // Only an edited preset can differ from its cached name here; without a status the cached
    // names stand.
    if (! useCurrent || ! owner.getRecords().getPresetStatus (status) || ! status.isEdited())
        return;

    const auto number = status.getPresetNumber();

    // With three names, preset 1 replaces the second entry, while preset 7 lies outside the list
    // and is added as the fourth.
    if (juce::isPositiveAndBelow (number, out.size()))
        out.set (number, status.getPresetName());
    else
        out.add (status.getPresetName());
}

bool DeviceNameCaches::getPresetNameAt (int index, juce::String& out) const
{
    auto cache = getPresetNameCache();
    return cache != nullptr && cache->getValueName (index, out);
}

void DeviceNameCaches::setPresetNameAt (int index, const juce::String& name)
{
    const juce::ScopedLock sl (presetNameLock);

    if (auto cache = getPresetNameCache())
        cache->setValueName (index, name);
}

void DeviceNameCaches::clearPresetNames()
{
    if (auto cache = getPresetNameCache())
        cache->clearValueNames();
}

//==============================================================================
void DeviceNameCaches::clearRecentPresets()
{
    recentPresets.clear();
}

void DeviceNameCaches::loadRecentPresets (const juce::String& text)
{
    recentPresets.fromString (text);
}

void DeviceNameCaches::getRecentPresetsText (juce::String& text) const
{
    text = recentPresets.toString();
}

//==============================================================================
void DeviceNameCaches::saveEffectDefinitionsCache()
{
    auto* effects = owner.getEffectManager();
    auto* settings = owner.getSettings();

    if (effects == nullptr || settings == nullptr || ! effects->isAnyDefinitionChanged())
        return;

    const auto folder = settings->get (Setting::effectDefinitionsFolder);

    // A default File means that no folder is set, so there is nowhere to write.
    if (folder == juce::File())
        return;

    DeviceVersionInfo version;
    owner.getIdentity().getVersionInfo (version, false);
    effects->getDefinitionsCache().write (folder.getFullPathName(), version.model, version.major, version.minor);
}

bool DeviceNameCaches::startQueryAllParamDefinitions()
{
    auto& query = owner.getOperations().queryAllParamDefinitions;

    if (owner.startOperation (&query) != Ded3DeviceManager::StartResult::started)
        return false;

    query.packedArg = DeviceManagerThread::userAndScratchCabs;
    return true;
}

bool DeviceNameCaches::startRefreshPresetNames()
{
    if (! owner.getIdentity().isFirmwareValid())
        return false;

    return owner.startOperation (&owner.getOperations().refreshPresetNames) == Ded3DeviceManager::StartResult::started;
}

bool DeviceNameCaches::startQueryDeviceName()
{
    return owner.startOperation (&owner.getOperations().queryDeviceName) == Ded3DeviceManager::StartResult::started;
}
