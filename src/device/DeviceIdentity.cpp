/*
 * Keeps what the connected device reported, with separate locks for the models, the version and
 * system data, the dumps and the translation work. Getters copy under the lock, so a caller keeps
 * a consistent value while a new reply is stored. The stored version also steers the preset
 * conversion: it decides whether a preset passes unchanged, is translated or is refused.
 */
#include "DeviceIdentity.h"

#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"

#include <cstring>

void DeviceIdentity::addSupportedModel (const ModelRecord& model)
{
    const juce::ScopedLock sl (modelLock);
    supportedModels.add (model);
}

juce::Array<ModelRecord> DeviceIdentity::getSupportedModels() const
{
    const juce::ScopedLock sl (modelLock);
    return supportedModels;
}

void DeviceIdentity::setDetectedModel (bool detected, juce::uint8 model) noexcept
{
    detectedModel = model;
    modelDetected = detected;
}

//==============================================================================
bool DeviceIdentity::getVersionInfo (DeviceVersionInfo& out, bool clearBeta) const
{
    const juce::ScopedLock sl (versionLock);
    out = versionInfo;

    // The flag is cleared in the caller's copy alone and the stored record keeps it: a major of
    // 0x49 is returned as 0x09.
    if (clearBeta)
        out.major &= ~firmwareBetaFlag;

    // The record is copied out in either case, so false means that its contents are the empty
    // record, not a device's reply.
    return firmwareValid;
}

FirmwareVersion DeviceIdentity::getFirmwareVersion() const
{
    const juce::ScopedLock sl (versionLock);
    // The major keeps its beta flag here, and nothing tells whether a version was reported;
    // isFirmwareValid() answers that.
    return { versionInfo.major, versionInfo.minor };
}

void DeviceIdentity::setDeviceVersion (const DeviceVersionInfo& version)
{
    const juce::ScopedLock sl (versionLock);
    versionInfo = version;
    firmwareValid = true;
}

void DeviceIdentity::forgetDeviceVersion()
{
    const juce::ScopedLock sl (versionLock);
    versionInfo = {};
    firmwareValid = false;
}

bool DeviceIdentity::isFirmwareValid() const
{
    const juce::ScopedLock sl (versionLock);
    return firmwareValid;
}

int DeviceIdentity::getModelUnitCount() const
{
    DeviceVersionInfo version;

    if (! getVersionInfo (version, false))
        return 0;

    switch (version.model)
    {
        case DeviceModel::tz6:
        case DeviceModel::kr2:
        case DeviceModel::kr5:
        case DeviceModel::jd7: return 2;
        case DeviceModel::zibFx3: return 4;
        default: return 0;
    }
}

bool DeviceIdentity::getSystemInfo (DeviceSystemInfo& out) const
{
    const juce::ScopedLock sl (versionLock);
    out = systemInfo;
    return systemInfoValid;
}

void DeviceIdentity::setSystemInfo (const DeviceSystemInfo& info, bool isValid)
{
    const juce::ScopedLock sl (versionLock);
    // An invalid reply also wipes the earlier information, so nothing of a previous device remains
    // readable.
    systemInfo = isValid ? info : DeviceSystemInfo();
    systemInfoValid = isValid;
}

//==============================================================================
juce::String DeviceIdentity::getDeviceName() const
{
    const juce::ScopedLock sl (versionLock);
    return deviceName;
}

void DeviceIdentity::setDeviceName (const juce::String& name)
{
    const juce::ScopedLock sl (versionLock);
    deviceName = name;
}

juce::MemoryBlock DeviceIdentity::getPresetData() const
{
    const juce::ScopedLock sl (dataLock);
    return presetData;
}

juce::MemoryBlock DeviceIdentity::getCabData() const
{
    const juce::ScopedLock sl (dataLock);
    return cabData;
}

void DeviceIdentity::setPresetData (const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (dataLock);
    presetData = data;
}

void DeviceIdentity::setCabData (const juce::MemoryBlock& data)
{
    const juce::ScopedLock sl (dataLock);
    cabData = data;
}

//==============================================================================
bool isPresetTranslationSource (juce::uint8 connected, juce::uint8 source) noexcept
{
    using namespace DeviceModel;

    // The relation is not the same in both directions: zibFx2 is a source for zibFx2Xl and
    // zibFx2XlPlus, but as the connected model it falls to the default and translates from none.
    switch (connected)
    {
        case wq3: return source == wq3Mk2;
        case zibFx2Xl: return source == zibFx2 || source == zibFx2XlPlus;
        case zibFx2XlPlus: return source == zibFx2 || source == zibFx2Xl;
        case wq3Mk2: return source == wq3;
        case zibFx3: return source == kr2 || source == kr5;
        case kr2: return source == zibFx3 || source == kr5;
        case kr5: return source == zibFx3 || source == kr2;
        default: return false;
    }
}

bool acceptsPresetsOfModel (juce::uint8 connected, juce::uint8 source) noexcept
{
    return source == connected || isPresetTranslationSource (connected, source);
}

bool DeviceIdentity::convertPresetForDevice (juce::MemoryBlock& message)
{
    // The translator holds the preset between its read, translate and build calls, so the lock
    // keeps two conversions from mixing their data.
    const juce::ScopedLock sl (translationLock);
    const auto* bytes = static_cast<const juce::uint8*> (message.getData());

    // The size is tested first because the model byte is read from the message right after this.
    if (message.getSize() < 6 || ! startsWithSysExHeader (bytes, message.getSize()))
        return false;

    DeviceVersionInfo version;
    getVersionInfo (version, false);
    const auto source = bytes[SysExFrame::modelPosition];

    if (source == version.model)
        return true;

    if (! isPresetTranslationSource (version.model, source))
        return false;

    // Without a translator the preset goes out as it is, for the device to judge.
    if (translator == nullptr)
        return true;

    juce::MemoryBlock translated;

    // The three steps build on each other and stop at the first failure. The result goes to a
    // separate block, so a failed conversion leaves the caller's message as it was.
    if (! translator->readPresetSysEx (message, source) || ! translator->translate (version.model)
        || ! translator->buildPresetSysEx (translated))
        return false;

    message = std::move (translated);
    return true;
}

bool DeviceIdentity::retargetPresetDump (int number, int bank, juce::MemoryBlock& message)
{
    const juce::ScopedLock sl (translationLock);
    auto* bytes = static_cast<juce::uint8*> (message.getData());
    const auto size = (int) message.getSize();

    // A dump begins with its header message, so the function byte of the first message decides
    // whether there is a destination to rewrite.
    if (size < 6 || bytes[SysExFrame::functionPosition] != SysExFunction::presetHeader)
        return false;

    int headerEnd = 0;

    // Finds the end byte of the header message, as the block may hold further messages of the dump
    // behind it.
    while (headerEnd < size && bytes[headerEnd] != SysExFrame::end)
        ++headerEnd;

    if (headerEnd >= size)
        return false;

    PresetHeader header;

    // The length passed is one more than the index, so that the end byte is included: an end byte
    // at index 12 gives 13 bytes.
    if (! parsePresetHeader (SysExReader (bytes, headerEnd + 1), header))
        return false;

    header.number = (juce::uint16) number;
    header.bank = (juce::uint16) bank;

    juce::MidiMessage rebuilt;
    buildPresetHeader (rebuilt, currentSysExModel.load(), header);
    // The new header is written over the old one in place, which relies on both having the same
    // length so that the messages behind it stay intact. The limit keeps the copy within the
    // block.
    std::memcpy (bytes, rebuilt.getRawData(), (size_t) juce::jmin (rebuilt.getRawDataSize(), size));
    return true;
}
