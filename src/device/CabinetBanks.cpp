/*
 * Gives the answers of a device without cab banks and starts the cab operations the manager runs.
 * The queries return empty results for subclasses to override, while importUserCab() builds on the
 * virtual buildCabImport() and so fails here for every slot. The name lists belong to the effect
 * manager and are looked up through getCabNameList() at each use; the scratchpad cabinets are held
 * in this class.
 */
#include "CabinetBanks.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectManager.h"

// What a device without cab banks answers.

bool CabinetBanks::getCabName (int, int, juce::String&, int&) const
{
    return false;
}

int CabinetBanks::getCabList (int, juce::StringArray&, juce::Array<int>&, juce::Array<int>&) const
{
    return 0;
}

bool CabinetBanks::getBankName (int, bool, juce::String&) const
{
    return false;
}

void CabinetBanks::listWritableBanks (bool, bool, bool, juce::Array<int>&) const {}

void CabinetBanks::setCabName (int, int, const juce::String&, int) {}

int CabinetBanks::findEmptyCabSlot (int, int) const
{
    return -1;
}

bool CabinetBanks::buildCabImport (int, int, const juce::MemoryBlock&, bool, juce::MemoryBlock&)
{
    return false;
}

bool CabinetBanks::colourCabNamesByResolution (int, const EditorControl*, const PageLayout*) const
{
    return true;
}

//==============================================================================
bool CabinetBanks::importUserCab (int type, int index, const juce::MemoryBlock& source)
{
    auto& operation = owner.getOperations().importUserCab;
    juce::MemoryBlock messages;

    // The messages are built before the start, so a cab image that gives none leaves the operation
    // unstarted. After this test the operation is neither null nor running, which are the two
    // cases startOperation() refuses.
    if (operation.isRunning() || ! buildCabImport (type, index, source, true, messages))
        return false;

    owner.startOperation (&operation);
    operation.data = messages;
    return true;
}

bool CabinetBanks::exportUserCab (int, int)
{
    return false;
}

bool CabinetBanks::startRefreshCabNames (bool scratchpadOnly)
{
    if (! owner.getIdentity().isFirmwareValid())
        return false;

    auto& operation = owner.getOperations().refreshCabinetNames;

    if (owner.startOperation (&operation) != Ded3DeviceManager::StartResult::started)
        return false;

    operation.packedArg = scratchpadOnly ? DeviceManagerThread::scratchCabsOnly : DeviceManagerThread::userAndScratchCabs;
    return true;
}

//==============================================================================
ParamDefinition::Ptr CabinetBanks::getCabNameList (int listId) const
{
    // The effect manager may be absent, so the callers here test the pointer before they use it.
    auto* effects = owner.getEffectManager();
    return effects != nullptr ? effects->getParamDefinition (Ded3DeviceManager::cabinetBlockId, listId) : nullptr;
}

void CabinetBanks::resetCabNameLists()
{
    for (const auto listId : { Ded3DeviceManager::userCabNamesList, Ded3DeviceManager::secondCabList })
    {
        if (auto list = getCabNameList (listId))
        {
            list->clearValueNames();
            list->clearValues();
        }
    }
}

bool CabinetBanks::getCabValueName (int cabType, int index, juce::String& out) const
{
    // The range test keeps a wrong type from reaching a list of another kind: type 2 reads list
    // firstCabValueNameList + 2, and a negative type is refused.
    if (! juce::isPositiveAndBelow (cabType, Ded3DeviceManager::numCabValueNameLists)
        || ! owner.getCapabilities().supportsCabValueNames())
        return false;

    auto list = getCabNameList (Ded3DeviceManager::firstCabValueNameList + cabType);
    return list != nullptr && list->getValueName (index, out);
}

int CabinetBanks::getCabFormatClass (juce::uint32 flags) const
{
    constexpr juce::uint32 highResolutionBits = 0x10 | 0x20;
    DeviceSystemInfo system;

    // The system information is fetched to learn whether it is known; its content plays no part in
    // the result.
    if (! owner.getIdentity().isFirmwareValid() || ! owner.getIdentity().getSystemInfo (system))
        return unknownCabFormat;

    // One of the two bits is enough: 0x10, 0x30 and 0x11 all give 1, while 0x01 falls through to
    // unknownCabFormat.
    if ((flags & highResolutionBits) != 0)
        return 1;

    return flags == 0 ? 0 : unknownCabFormat;
}

void CabinetBanks::setScratchCabinet (int index, const juce::String& name, int formatClass)
{
    // An index outside the list is ignored, because Array::set() would append an entry for an
    // index past the end. The list gets its size from replaceScratchCabinets().
    if (juce::isPositiveAndBelow (index, scratchCabinets.size()))
        scratchCabinets.set (index, { name, formatClass });
}

void CabinetBanks::replaceScratchCabinets (const juce::Array<std::pair<juce::String, int>>& cabinets)
{
    scratchCabinets = cabinets;
}
