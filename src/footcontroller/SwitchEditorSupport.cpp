#include "footcontroller/SwitchEditorSupport.h"

#include "device/Ded3DeviceManager.h"
#include "effects/params/TrackedValue.h"
#include "protocol/MidiProcessing.h"

namespace SwitchEditorSupport
{
bool askTracked (Z3ComponentComm& comm, int object, TrackedValue& value, bool force, bool text, int parameterId)
{
    if (! force && ! comm.getWatchedObjects().isSettled ((juce::uint16) object, &value))
        return false;

    value.beginRequest();

    if (text)
        comm.requestParamValueText (object, parameterId);
    else
        comm.requestParamIntegerValue (object, parameterId);

    return true;
}

void refreshPresetNamesWhenIncomplete (const Z3ComponentComm::Services& services)
{
    auto* devices = services.devices;

    if (devices == nullptr)
        return;

    DeviceVersionInfo version;
    devices->getIdentity().getVersionInfo (version, false);
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);
    DeviceSystemInfo system;
    const auto hasSystem = devices->getIdentity().getSystemInfo (system);
    const auto* midi = services.midi;

    if (names.size() != getPresetCountForModel (version, hasSystem ? &system : nullptr) && midi != nullptr
        && midi->isConnected() && ! devices->getOperations().refreshPresetNames.isRunning())
        devices->getNames().startRefreshPresetNames();
}

void numberFocusOrder (const juce::Array<juce::Component*>& order)
{
    int position = 1;

    for (auto* component : order)
    {
        if (component == nullptr)
            continue;

        component->setWantsKeyboardFocus (true);
        component->setExplicitFocusOrder (position++);
    }
}
} // namespace SwitchEditorSupport
