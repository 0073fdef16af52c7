/*
 * Holds the plain answers of a device driver, which recognise no file, prepare no send and request
 * no backup item, along with services such as the model lookup and the count of SysEx functions in
 * a file. Functions are registered first, countFunctions() then tallies a file's messages, and
 * getFunctionCount() reads the result. The transfer and firmware texts depend on fileKind, so a
 * file has to be classified before they are asked for.
 */
#include "updates/vbDevice.h"

#include "protocol/SysExSplitting.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExTransaction.h"
#include "updates/SendFileDialogs.h"
#include "updates/vbDeviceTexts.h"
#include "updates/vbMultiFirmwarePanel.h"

namespace
{
/** The splitter's model for messages of any of the maker's models. */
constexpr juce::uint8 anyModelOfOurs = 254;

/** The empty message, which the window does not send. */
juce::MidiMessage emptySysEx()
{
    const juce::uint8 bytes[] = { 0xF0, 0xF7 };
    return juce::MidiMessage (bytes, 2);
}
} // namespace

vbDevice::vbDevice()
    : timeSource ([] { return juce::Time::getCurrentTime(); }),
      sendDialogs (std::make_unique<SendFileDialogs>()),
      multiFirmwarePanel (std::make_unique<vbMultiFirmwarePanel>())
{
}

vbDevice::~vbDevice() = default;

bool vbDevice::hasModel (int modelId) const
{
    for (const auto& entry : modelList)
        if (entry.modelId == modelId)
            return true;

    return false;
}

void vbDevice::loadSkin (SkinManager& skinToUse)
{
    // Only the address is kept, so the skin manager must outlive the driver's use of it.
    skin = &skinToUse;
    multiFirmwarePanel->loadSkin (skinToUse);
    sendDialogs->build (skinToUse);
}

//==============================================================================
void vbDevice::buildTransferEndMessage (int, juce::MidiMessage& message)
{
    message = emptySysEx();
}

void vbDevice::buildSettingsRequest (const DeviceVersionInfo&, juce::MidiMessage& message)
{
    message = emptySysEx();
}

void vbDevice::handleSettingsReply (SysExTransaction&)
{
}

void vbDevice::setConnectedDevice (juce::uint8 modelId, const DeviceVersionInfo& version,
                                   const DeviceSystemInfo& status)
{
    connectedModel = modelId;
    connectedVersion = version;
    connectedStatus = status;
}

int vbDevice::classifySysexFile (const juce::MemoryBlock&, juce::String& message)
{
    message.clear();
    // Stored as well as returned, because the text methods read it later.
    fileKind = notRecognisedFile;
    return fileKind;
}

bool vbDevice::prepareFileSend (const juce::String&, const juce::MemoryBlock&, FileSendJob& job)
{
    job.reset();
    return false;
}

//==============================================================================
void vbDevice::registerFunction (juce::uint8 function)
{
    // Each function gets one row. countFunctions() stops at the first match, so a second row would
    // stay at 0.
    for (const auto& row : functionCounts)
        if (row.function == function)
            return;

    functionCounts.push_back ({ function, 0 });
}

void vbDevice::countFunctions (const juce::MemoryBlock& fileData)
{
    // Cleared before the data is tried, so that a file the splitter refuses leaves zeros and not
    // the counts of the file before.
    for (auto& row : functionCounts)
        row.count = 0;

    SysExStreamSplitter splitter;

    if (! splitter.setData (fileData.getData(), fileData.getSize(), anyModelOfOurs))
        return;

    juce::MemoryBlock message;

    while (splitter.getNextMessage (message))
    {
        // A message too short to hold a function byte is passed over.
        if (message.getSize() > (size_t) SysExFrame::functionPosition)
        {
            const auto function = (juce::uint8) message[SysExFrame::functionPosition];

            // With 0x10 and 0x20 registered, messages of the functions 0x10, 0x10 and 0x30 give
            // the counts 2 and 0; 0x30 has no row and is ignored.
            for (auto& row : functionCounts)
            {
                if (row.function == function)
                {
                    ++row.count;
                    break;
                }
            }
        }

        message.reset();
    }
}

int vbDevice::getFunctionCount (juce::uint8 function) const
{
    for (const auto& row : functionCounts)
        if (row.function == function)
            return row.count;

    // Tells a function that was never registered from a registered one that the file lacks, which
    // gives 0.
    return -1;
}

//==============================================================================
std::unique_ptr<SysExTransaction> vbDevice::requestNextBackupItem (BackupRequest& request)
{
    request = {};
    // Null means that no item is left, and vbBackupReceiver ends a running backup on it. The
    // request is cleared too, so that no earlier description stays in it.
    return nullptr;
}

void vbDevice::makeTimestamp (juce::String& text) const
{
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight. At 14:07:09 the part after the dash is "140709".
    const auto now = timeSource();
    text = now.formatted ("%y%m%d") + "-" + now.formatted ("%H%M%S");
}

//==============================================================================
bool vbDevice::transferCompleteText (juce::String& text) const
{
    return vbDeviceTexts::transferComplete (fileKind, getConnectedModelName(), text);
}

bool vbDevice::transferCancelledText (juce::String& text) const
{
    return vbDeviceTexts::transferCancelled (fileKind, getConnectedModelName(), text);
}

void vbDevice::firmwareNoticeText (juce::String& text) const
{
    vbDeviceTexts::firmwareNotice (fileKind, getConnectedModelName(), text);
}

juce::String vbDevice::statusText (juce::String& text, int code) const
{
    text = vbDeviceTexts::status (code);
    return text;
}

juce::String vbDevice::getModelName (int modelId)
{
    return vbDeviceTexts::modelName (modelId);
}
