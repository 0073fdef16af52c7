/*
 * Feeds a control bar with amp names and channels, tempo, display offset, bank size and CPU load.
 * Each refresh() takes in pending replies, copies the preset status, updates the display and, if
 * the interval has passed and no polling panel is in front, sends the next poll. Polling only
 * sends requests; handleReply() picks the CPU load out of the answers and passes each reply on to
 * the base class. The load shown therefore has two sources: the preset status when preset, scene
 * or amp cells change, and poll replies in between.
 */
#include "KR5ControlUnitContent.h"

#include "ControlBarHost.h"
#include "ControlUnitDisplay.h"
#include "ControlUnitEntries.h"
#include "ControlUnitMenus.h"
#include "commands/KR5MenuBarModel.h"
#include "device/Ded3DeviceManager.h"
#include "desktop/PromptService.h"
#include "platform/MillisecondClock.h"
#include "protocol/DeviceModels.h"
#include "protocol/SysExTransaction.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"

#include <cstring>

namespace
{
constexpr int cpuWarningTitleId = 112, cpuWarningTextId = 113;

constexpr const char* overloadTitle = "CPU Overload";
constexpr const char* overloadText =
    "CPU usage for this preset has reached or exceeds the limit. The audio will remain muted until block settings "
    "are adjusted or blocks are removed. See your owner's manual for more information on Preset CPU Limits.";

/** The bytes of a parameter reply before its kind, and where the 14-bit kind sits. */
constexpr int functionPosition = 5, kindLowPosition = 6, kindHighPosition = 7, shortestCpuReply = 9;
} // namespace

KR5ControlUnitContent::KR5ControlUnitContent (ControlBarHost* hostToUse) : ControlUnitContent (hostToUse)
{
    getMenus().setMenuBarModel (std::make_unique<KR5MenuBarModel>());

    // poll() asks whether these objects are settled, so an object polled there belongs in this
    // list, in both constructors.
    for (auto object : { amp1Block, amp2Block, controlBlock, globalBlock })
        getWatchedObjects().addObject ((juce::uint16) object);
}

KR5ControlUnitContent::KR5ControlUnitContent (ControlBarHost* hostToUse, const Services& deviceServices)
    : ControlUnitContent (hostToUse, deviceServices)
{
    getMenus().setMenuBarModel (std::make_unique<KR5MenuBarModel>());

    for (auto object : { amp1Block, amp2Block, controlBlock, globalBlock })
        getWatchedObjects().addObject ((juce::uint16) object);
}

KR5ControlUnitContent::~KR5ControlUnitContent()
{
    // The menu bar does not own its model, so it is detached before the model can be destroyed.
    if (auto* bar = getMenus().getMenuBar())
        bar->setModel (nullptr);
}

//==============================================================================
void KR5ControlUnitContent::refresh()
{
    const auto now = MillisecondClock::getMilliseconds();

    // The replies to the last poll first: the next poll asks again what they answered.
    pollRequests();
    // Comes before the display update, so that this tick already shows the new status.
    takeStatus();
    getDisplay().refreshShown (cpuLoad);
    getTextEntries().updateEditLock();

    // An interval of 0, also used without settings, switches polling off. The interval must be
    // exceeded, not just reached: with 500, a distance of 500 still waits.
    const auto interval = settings != nullptr ? settings->getPanelPollInterval() : 0u;
    const auto panelInFront = host != nullptr && host->isPollingPanelInFront();

    if (status.valid && ! panelInFront && interval != 0 && MillisecondClock::distance (now, lastPollTime) > interval)
        poll (now);
}

void KR5ControlUnitContent::takeStatus()
{
    PresetStatus latest;

    if (devices == nullptr || ! devices->getRecords().getPresetStatus (latest))
    {
        // The copy is emptied once, on the change from valid to invalid, while the load is set to
        // 0 on each call without a status.
        if (status.valid)
        {
            status.clear();
            status.preset = {};
        }

        cpuLoad = 0.0f;
        return;
    }

    auto& records = devices->getRecords();
    const auto amp1Cell = records.findBlockCell (amp1Block);
    // A model without a second amp is treated like an amp that is not in the grid, so the tests
    // for -1 below cover both.
    const auto amp2Cell = hasSecondAmp() ? records.findBlockCell (amp2Block) : -1;

    // Compares with the copy of the previous tick, so it must run before the assignments further
    // down.
    if (! status.valid || latest.getPresetNumber() != status.preset.getPresetNumber()
        || latest.getScene() != status.preset.getScene() || amp1Cell != status.amp1Cell || amp2Cell != status.amp2Cell)
    {
        // Taken over only on a change; copying it on every tick would overwrite the newer loads
        // from the poll replies.
        cpuLoad = latest.getCpuLoad();

        // The block queries go through the manager's own replies, which a running operation
        // reads as its own: they wait until none runs (the reply is not used).
        if (devices->getRunningOperations().isEmpty())
        {
            if (amp1Cell != -1)
                devices->getCapabilities().sendBlockQuery (amp1Block);

            if (amp2Cell != -1)
                devices->getCapabilities().sendBlockQuery (amp2Block);
        }

        // Asks the device to report the tempo of the new scene; the reply is not used.
        setParameter (ParamEdit { controlBlock, tempoParameter, 0, 0.0f }, false, nullptr);

        for (auto object : { amp1Block, amp2Block, controlBlock })
            getWatchedObjects().resetObject ((juce::uint16) object);
    }

    status.valid = true;
    status.preset = latest;
    status.amp1Cell = amp1Cell;
    status.amp2Cell = amp2Cell;

    int channel = 0;

    // A failed lookup leaves the channel as it was.
    if (amp1Cell != -1 && records.getBlockChannel (amp1Block, channel))
        status.amp1Channel = channel;

    if (amp2Cell != -1 && records.getBlockChannel (amp2Block, channel))
        status.amp2Channel = channel;
}

void KR5ControlUnitContent::poll (juce::uint32 now)
{
    lastPollTime = now;
    auto& watched = getWatchedObjects();

    // An item that is not settled is passed over until a later poll. The request is noted before
    // it is sent, so the item is already marked when its reply comes.
    const auto ask = [&] (int object, TrackedValue& item, bool textRequest, int block, int parameter)
    {
        if (! watched.isSettled ((juce::uint16) object, &item))
            return;

        item.beginRequest (now);

        if (textRequest)
            requestParamValueText (block, parameter);
        else
            requestParamIntegerValue (block, parameter);
    };

    // Amps are asked only while they are in the grid; the tempo and the two global values do not
    // depend on it.
    if (status.amp1Cell != -1)
        ask (amp1Block, tracked.amp1Name, true, amp1Block, ampTypeParameter);

    if (status.amp2Cell != -1)
        ask (amp2Block, tracked.amp2Name, true, amp2Block, ampTypeParameter);

    ask (controlBlock, tracked.tempo, true, controlBlock, tempoParameter);
    ask (globalBlock, tracked.displayOffset, false, globalBlock, displayOffsetParameter);
    ask (globalBlock, tracked.bankSize, false, globalBlock, bankSizeParameter);

    // Keeps one load request open at a time; handleReply() clears the pending mark when a good
    // reply arrives.
    if (! cpuRequest.isPending())
    {
        cpuRequest.beginRequest (now);
        const auto model = getCodec().getModel();
        // A range test on the enumerators, so it depends on the order in which DeviceModel
        // declares them.
        const auto kindForModel = model >= DeviceModel::zibFx3 && model <= DeviceModel::kr5 ? paramKindCpuLoad : 0;
        ParamMessage request;
        request.kind = kindForModel;
        juce::MidiMessage message;
        getCodec().buildMessage (message, request);
        sendRequest (message);
    }

    watched.setAllSeen();
    pollObjectValues();
}

void KR5ControlUnitContent::handleReply (SysExTransaction* transaction)
{
    juce::MidiMessage response;

    if (transaction != nullptr && transaction->getNumResponses() > 0 && transaction->getResponse (0, response))
    {
        const auto* bytes = response.getRawData();
        const auto size = response.getRawDataSize();

        // The size is tested first, as the positions read here go up to 7. The kind comes in two
        // 7-bit halves, low one first: 0x05 and 0x01 give 5 | (1 << 7) = 133.
        if (size >= shortestCpuReply && bytes[0] == 0xF0 && bytes[functionPosition] == 1
            && (bytes[kindLowPosition] | (bytes[kindHighPosition] << 7)) == paramKindCpuLoad)
        {
            ParamMessage cpuReply;

            if (parseParamMessage (response, cpuReply) && cpuReply.status == 0)
            {
                // The value holds the bit pattern of a float, so it is copied and not converted:
                // 0x42C80000 becomes 100.0f, where a cast would give 1120403456. A reply with a
                // nonzero status leaves both the load and the pending mark alone.
                std::memcpy (&cpuLoad, &cpuReply.value, sizeof (cpuLoad));
                cpuRequest.pending = false;
            }
        }
    }

    // Reached for every transaction, including a null one and the CPU replies read above.
    ControlUnitContent::handleReply (transaction);
}

void KR5ControlUnitContent::showCpuInfo()
{
    if (texts == nullptr)
        return;

    juce::String title = overloadTitle, text = overloadText;

    // At overload the built-in wording stands; otherwise title and text are looked up in the
    // language texts.
    if (! isCpuOverload (cpuLoad))
    {
        texts->getText (cpuWarningTitleId, title);
        texts->getText (cpuWarningTextId, text);
    }

    PromptService::showMessageAsync (PromptService::Icon::info, title, text);
}
