/*
 * Queues single parameter requests, starts user cab imports and answers feature questions for a
 * device that has none of the optional features. Feature queries do nothing, lookups report
 * failure through false, zero, null or -1, and the support checks also fill in a text for the
 * user. The failing lookups leave their output arguments untouched, so a caller has to test the
 * return value before it reads them.
 */
#include "Ded3DeviceManager.h"

#include "protocol/MidiProcessing.h"

// The message is built in a local, not in messageBuffer, so a request queued from here does not
// overwrite what an operation step has put there.
void Ded3DeviceManager::queueParamRequest (int kind, int a, int b, juce::uint32 value)
{
    juce::MidiMessage message;
    codec.buildRequest (message, kind, a, b, &value);
    queueRequest (message, 0, SysExTransaction::defaultTimeoutMs);
}

// Replaces an existing entry only. With four scratch cabinets an index of 4 or -1 changes nothing,
// so the list has to be filled before names can be set.
void Ded3DeviceManager::setScratchCabinet (int index, const juce::String& name, int formatClass)
{
    if (juce::isPositiveAndBelow (index, scratchCabinets.size()))
        scratchCabinets.set (index, { name, formatClass });
}

// What a device that offers none of the firmware's features answers.

void Ded3DeviceManager::sendBlockQuery (int) {}

void Ded3DeviceManager::sendBlockQueryGated (int) {}

bool Ded3DeviceManager::getFeatureParam5 (int&, int&) const
{
    return false;
}

bool Ded3DeviceManager::getFeatureParams6 (int&, int&, int&, int&) const
{
    return false;
}

bool Ded3DeviceManager::supportsLayoutViewLinks (juce::String& text) const
{
    text = "Layout View Links are not supported by this firmware.";
    return false;
}

bool Ded3DeviceManager::getSwitchParamText (int, int, int, juce::String&) const
{
    return false;
}

const KwCategoryTable* Ded3DeviceManager::getSwitchFunctionTable (int) const
{
    return nullptr;
}

bool Ded3DeviceManager::supportsSceneManager (juce::String& text) const
{
    text = "Scene Manager is not supported.";
    return false;
}

bool Ded3DeviceManager::supportsSceneSwap (juce::String& text) const
{
    text = "Scene Swap is not supported by this firmware.";
    return false;
}

bool Ded3DeviceManager::supportsPerformanceView (juce::String& text) const
{
    text = "Performance View is not supported by this firmware.";
    return false;
}

bool Ded3DeviceManager::supportsPresetCabBundle (juce::String& text) const
{
    text = "Preset+Cab Bundle is not supported by this firmware.";
    return false;
}

bool Ded3DeviceManager::supportsSetlists (juce::String& text) const
{
    text = "Setlists/Songs is not supported by this firmware.";
    return false;
}

bool Ded3DeviceManager::getEditorRefreshParam (int&, int&) const
{
    return false;
}

bool Ded3DeviceManager::getProductParamId (int&) const
{
    return false;
}

//==============================================================================
bool Ded3DeviceManager::getCabName (int, int, juce::String&, int&) const
{
    return false;
}

// A result of 0 means no entries. The three arrays are not cleared, so anything the caller left in
// them is still there.
int Ded3DeviceManager::getCabList (int, juce::StringArray&, juce::Array<int>&, juce::Array<int>&) const
{
    return 0;
}

bool Ded3DeviceManager::getBankName (int, bool, juce::String&) const
{
    return false;
}

void Ded3DeviceManager::listWritableBanks (bool, bool, bool, juce::Array<int>&) const {}

void Ded3DeviceManager::setCabName (int, int, const juce::String&, int) {}

int Ded3DeviceManager::findEmptyCabSlot (int, int) const
{
    return -1;
}

bool Ded3DeviceManager::buildCabImport (int, int, const juce::MemoryBlock&, bool, juce::MemoryBlock&)
{
    return false;
}

bool Ded3DeviceManager::importUserCab (int type, int index, const juce::MemoryBlock& source)
{
    auto& operation = getOperations().importUserCab;
    juce::MemoryBlock messages;

    // The order matters: a running import is refused before any messages are built, and a failed
    // build returns before the operation is touched.
    if (operation.isRunning() || ! buildCabImport (type, index, source, true, messages))
        return false;

    startOperation (&operation);
    operation.data = messages;
    return true;
}

bool Ded3DeviceManager::exportUserCab (int, int)
{
    return false;
}
