#include "updates/KR5Device.h"

#include "protocol/ParamMessage.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExTransaction.h"
#include "updates/KR5BackupDialog.h"

namespace
{
/** The functions the driver counts in a file, in the order they are registered. */
namespace Function
{
    constexpr juce::uint8 preset = 0x77, cab = 0x7A, firmware = 0x7D, system = 0x51, firmwareType = 0x6D,
                          footController = 0x04, otherProgram = 0x46, pelvox = 0x5D;
}

constexpr int maximumCabs = 1024;
constexpr int presetsPerBank = 128;
constexpr juce::uint8 betaFlag = 0x40;

bool startsWithOurHeader (const juce::MemoryBlock& file)
{
    if (file.getSize() < (size_t) SysExFrame::headerSize || (juce::uint8) file[0] != SysExFrame::start)
        return false;

    for (size_t i = 0; i < sysExManufacturerId.size(); ++i)
        if ((juce::uint8) file[i + 1] != sysExManufacturerId[i])
            return false;

    return true;
}
} // namespace

KR5Device::KR5Device()
{
    needsInput = true;
    needsOutput = true;
    queriesVersion = true;
    queriesDeviceStatus = true;
    checksFeed = true;

    if (! hasModel (servedModel))
    {
        DeviceModelEntry entry;
        entry.modelId = servedModel;
        entry.displayName = "KR5";
        entry.inputPortName = "KR5";
        entry.outputPortName = "KR5";
        modelList.add (entry);
    }

    for (auto function : { Function::preset, Function::cab, Function::firmware, Function::system, Function::firmwareType,
                           Function::footController, Function::otherProgram, Function::pelvox })
        registerFunction (function);

    for (int bank = 0; bank < 4; ++bank)
        bankDestinations.add (juce::String::formatted ("Bank %c (Presets %03d - %03d)", 'A' + bank, bank * presetsPerBank,
                                                       (bank + 1) * presetsPerBank - 1));

    userCabDestinations.add ("User");
    userCabBankDestinations.add ("User Bank (1-1024)");
}

KR5Device::~KR5Device() = default;

void KR5Device::loadSkin (SkinManager& skinToUse)
{
    backupPanel = std::make_unique<KR5BackupDialog> (skinToUse);
    vbDevice::loadSkin (skinToUse);
}

vbBackupPanel* KR5Device::getBackupPanel() const
{
    return backupPanel.get();
}

void KR5Device::setConnectedDevice (juce::uint8 modelId, const DeviceVersionInfo& version, const DeviceSystemInfo& status)
{
    vbDevice::setConnectedDevice (modelId, version, status);
    pelvoxSupported = version.model == servedModel && (version.major & ~betaFlag) >= 5;
}

//==============================================================================
void KR5Device::buildSettingsRequest (const DeviceVersionInfo& version, juce::MidiMessage& message)
{
    // Addressed to the connected model; the kind numbering is the one models 16-18 share.
    codec.setModel (version.model);
    ParamMessage request;
    request.kind = paramKindRawValue;
    request.a = settingsBlock;
    request.b = firstPresetParameter;
    codec.buildMessage (message, request);
}

void KR5Device::handleSettingsReply (SysExTransaction& request)
{
    if (request.getRequestFunction() != SysExFunction::parameter)
        return;

    juce::MidiMessage reply;
    ParamMessage parsed;

    if (! request.getResponse (0, reply) || reply.getRawDataSize() <= SysExFrame::functionPosition
        || reply.getRawData()[SysExFrame::functionPosition] != SysExFunction::parameter || ! parseParamMessage (reply, parsed))
        return;

    if (parsed.kind == paramKindRawValue && parsed.status == 0 && parsed.a == settingsBlock
        && parsed.b == firstPresetParameter)
        setFirstPresetNumber ((int) parsed.value);
}

void KR5Device::setFirstPresetNumber (int first)
{
    if (backupPanel != nullptr)
    {
        const auto lowest = first != 0 ? 1 : 0;
        backupPanel->setBankLabels (first);
        backupPanel->setPresetRange (lowest, lowest + presetsPerBank * 4 - 1);
    }

    firstPresetNumber = first;
}

//==============================================================================
int KR5Device::classifySysexFile (const juce::MemoryBlock& fileData, juce::String& message)
{
    message.clear();
    auto kind = (int) notRecognisedFile;

    if (startsWithOurHeader (fileData))
    {
        countFunctions (fileData);
        kind = decideKind (message);

        // Cabs and foot-controller updates go to any model; the rest must be the device's own.
        const auto checksModel = kind != refusedFile && kind != cabFile && kind != cabBankFile && kind != footControllerFile;
        const auto fileModel = (juce::uint8) fileData[SysExFrame::modelPosition];

        if (checksModel && ! hasModel (fileModel))
        {
            kind = otherModelFile;
            message = "The selected file is for the " + getModelName (fileModel) + " and is not valid for the "
                      + getConnectedModelName() + ".";
        }
    }

    setFileKind (kind);
    return kind;
}

int KR5Device::decideKind (juce::String& message) const
{
    const auto count = [this] (juce::uint8 function) { return juce::jmax (0, getFunctionCount (function)); };
    const auto model = getConnectedModelName();
    const auto cabs = count (Function::cab);

    if (count (Function::otherProgram) > 0)
    {
        message = "The selected file is not supported by Vandrel-Bot. Please use Zib-Edit to transfer this file.";
        return refusedFile;
    }

    if (cabs == 1)
        return cabFile;

    if (cabs > 1 && cabs <= maximumCabs)
        return cabBankFile;

    if (cabs > maximumCabs)
    {
        message = "The " + model + " does not support Cab bank files with more than " + juce::String (maximumCabs) + " cabs.";
        return refusedFile;
    }

    if (count (Function::pelvox) > 0)
    {
        if (pelvoxSupported)
            return pelvoxFile;

        message = "The connected " + model
                  + " version does not support Pelvox(tm) files. Please install firmware 5.00 or greater.";
        return refusedFile;
    }

    if (count (Function::system) > 0)
        return systemBackupFile;

    if (count (Function::firmware) > 0)
        return firmwareFile;

    if (count (Function::firmwareType) > 0)
        return firmwareTypeFile;

    if (count (Function::footController) > 0)
        return footControllerFile;

    const auto presets = count (Function::preset);

    if (presets == 1)
        return presetFile;

    if (presets > 1 && presets <= presetsPerBank)
        return presetBankFile;

    return presets > presetsPerBank ? allPresetBanksFile : notRecognisedFile;
}

void KR5Device::firmwareNoticeText (juce::String& text) const
{
    const auto kind = getFileKind();

    if (kind != firmwareFile && kind != pelvoxFile)
    {
        vbDevice::firmwareNoticeText (text);
        return;
    }

    const auto model = getConnectedModelName();
    const juce::String what (kind == firmwareFile ? "firmware" : "Pelvox data");
    text = "IMPORTANT!\n\nThe transfer is complete but the " + model + " may need time to process and program the new "
           + what + ".\n\nPlease watch the screen of your " + model
           + " for the \"UPDATE COMPLETE\" message with further instructions.\n\nNOTE: Don't forget to also update the "
             "editor software for your product. If you have any issues, try \"Refresh After New Firmware\" in the "
             "editor's Settings menu as a first step.";
}
