/*
 * Finds devices on a worker thread by opening each pair of ports that passes the filters, probing
 * it and asking for the version and name of whatever answers. startSearch() sets the mode and
 * filters and starts the thread; run() then searches or pings, and closes the ports at the end.
 * Requests go through sendAndWait(), which waits for a transaction but gives up when the thread is
 * told to exit. The list of finds has no lock, so others may read it only after the thread has
 * ended, while the progress value is locked and can be read at any time.
 */
#include "DeviceEnumeratorThread.h"

#include "platform/MillisecondClock.h"
#include "protocol/DeviceReplies.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ParamMessage.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExTransaction.h"

namespace
{
/** Byte 7 of a result reply: its code (byte 6 echoes the function). */
constexpr int resultCodePosition = 7;

// An empty filter lets every port through; otherwise a case-sensitive part of the name or
// identifier is enough, so "USB" passes "USB MIDI 1" but "usb" does not.
bool passesFilter (const MidiPortEntry& port, const juce::String& filter)
{
    return filter.isEmpty() || port.name.contains (filter) || port.identifier.contains (filter);
}

bool isThirdGenerationNameModel (juce::uint8 model)
{
    return model == DeviceModel::zibFx3 || model == DeviceModel::kr2 || model == DeviceModel::kr5;
}
} // namespace

//==============================================================================
DeviceEnumeratorThread::DeviceEnumeratorThread (MidiProcessing* midiToUse)
    : WakeableThread ("DeviceEnumeratorThread"), midi (midiToUse)
{
}

DeviceEnumeratorThread::~DeviceEnumeratorThread()
{
    stop();
}

void DeviceEnumeratorThread::stop()
{
    // Every wait of the thread ends on the exit request, so it ends without a time limit.
    stopThread (-1);
}

bool DeviceEnumeratorThread::startSearch (int newMode, const juce::String& newInputFilter,
                                          const juce::String& newOutputFilter)
{
    // The mode, filters and finds are used by the worker without a lock, so they may change only
    // while it is stopped. For the same reason startThread() comes last.
    if (isThreadRunning())
        return false;

    mode = newMode;
    inputFilter = newInputFilter;
    outputFilter = newOutputFilter;
    found.clear();
    setProgress (0.0);
    return startThread();
}

double DeviceEnumeratorThread::getProgress() const
{
    // Hides the last value of a search that has ended.
    if (! isThreadRunning())
        return 0.0;

    const juce::ScopedLock sl (progressLock);
    return progress;
}

void DeviceEnumeratorThread::setProgress (double newProgress)
{
    const juce::ScopedLock sl (progressLock);
    progress = newProgress;
}

// Adds to the given array without clearing it, so a caller that wants just these devices empties
// it first. The new objects belong to the caller and outlive this thread.
bool DeviceEnumeratorThread::copyFoundDevices (juce::OwnedArray<FoundDevice>& out) const
{
    if (isThreadRunning())
        return false;

    for (const auto* device : found)
        out.add (new FoundDevice (*device));

    return true;
}

// Reads up to the length limit or the first zero byte, and turns control bytes and bytes from 0x80
// up into spaces. The bytes 41 07 42 00 43 (hex) give "A B".
juce::String DeviceEnumeratorThread::makeDisplayName (const juce::uint8* bytes, int length)
{
    juce::String name;

    for (int i = 0; i < juce::jmin (length, maxNameLength) && bytes[i] != 0; ++i)
        name += (juce::juce_wchar) (bytes[i] >= 0x80 || bytes[i] < 0x20 ? ' ' : bytes[i]);

    return name;
}

//==============================================================================
void DeviceEnumeratorThread::run()
{
    // The functions below use the engine without a check and rely on this one.
    if (midi == nullptr)
        return;

    if (mode == ping)
        runPing();
    else
        runSearch();

    // Reached after an exit request too, so the ports are left closed for whoever opens them next.
    closeBothPorts();
}

void DeviceEnumeratorThread::closeBothPorts()
{
    midi->stopCommunication();
    midi->getPortManager().closeInput();
    midi->getPortManager().closeOutput();
}

void DeviceEnumeratorThread::runSearch()
{
    auto& ports = midi->getPortManager();
    // The search walks copies, so its counts and indexes stay fixed even if the port lists change
    // meanwhile.
    const auto inputs = ports.copyInputPorts();
    const auto outputs = ports.copyOutputPorts();
    const auto pairCount = inputs.size() * outputs.size();
    int visited = 0;

    for (int i = 0; i < inputs.size() && ! threadShouldExit(); ++i)
    {
        if (! passesFilter (inputs.getReference (i), inputFilter))
            continue;

        for (int j = 0; j < outputs.size() && ! threadShouldExit(); ++j)
        {
            // With 2 inputs and 3 outputs and no filters, the fourth pair reports 4 / 6. The
            // divisor cannot be zero here, as this line needs at least one port of each kind.
            setProgress ((double) ++visited / (double) pairCount);

            if (passesFilter (outputs.getReference (j), outputFilter))
                tryPair ({ inputs.getReference (i).name, i }, { outputs.getReference (j).name, j });
        }
    }
}

void DeviceEnumeratorThread::tryPair (const ListedPort& input, const ListedPort& output)
{
    auto& ports = midi->getPortManager();
    // Closes the previous pair, which an attempt may have left open.
    closeBothPorts();

    // The output is not tried when the input fails to open; closePorts() then clears up whichever
    // one did open.
    if (! (ports.openInputByIndex (input.index) && ports.openOutputByIndex (output.index)))
    {
        midi->closePorts();
        return;
    }

    midi->startCommunication (true, true);

    juce::uint8 model = 0;

    // Returning with the ports open is fine: the next attempt or the end of run() closes them.
    if (! probe (model))
        return;

    currentSysExModel = model;
    DeviceVersionInfo version;

    if (! queryVersion (model, version))
        return;

    auto device = std::make_unique<FoundDevice>();
    device->versionInfo = version;
    // A device that gives no name is still listed, with the name left empty.
    getDeviceName (model, device->name);
    device->inputName = input.name;
    device->inputIndex = input.index;
    device->outputName = output.name;
    device->outputIndex = output.index;
    found.add (device.release());
}

void DeviceEnumeratorThread::runPing()
{
    // In this mode the filters hold the port names of the chosen row.
    if (! midi->openPortsByName (inputFilter, outputFilter, true))
        return;

    for (int i = 0; i < pingCount && ! threadShouldExit(); ++i)
    {
        juce::uint8 model = 0;
        // The outcome is dropped, as the ping only has to send the probe.
        probe (model);

        // A wake-up (the transport letting go of the probe) may end a wait early.
        const auto start = MillisecondClock::getMilliseconds();

        // Waits for just the rest of the interval: after a wake-up at 200 ms, pingIntervalMs - 200
        // remains. The loop test keeps the unsigned subtraction from wrapping.
        for (auto elapsed = 0u; elapsed < pingIntervalMs && ! threadShouldExit();
             elapsed = MillisecondClock::elapsedSince (start))
            MillisecondClock::waitFor (*this, pingIntervalMs - elapsed);
    }
}

//==============================================================================
bool DeviceEnumeratorThread::probe (juce::uint8& model)
{
    SysExTransaction transaction (probeTimeoutMs);
    juce::MidiMessage request;
    // Addressed to any device, because the model is known only from the reply.
    buildSysEx (request, SysExFunction::probe, nullptr, 0, DeviceModel::anyDevice);
    transaction.setRequest (request);
    transaction.setExpectedResponses (1);

    if (sendAndWait (transaction) != SysExTransaction::complete)
        return false;

    juce::MidiMessage reply;

    if (! transaction.getResponse (0, reply))
        return false;

    const SysExReader in (reply);

    // The size is tested before byte 7 is read, and a result code other than 0 counts as no
    // device.
    if (! in.isSysEx() || in.getSize() <= resultCodePosition || in.getFunction() != SysExFunction::result
        || in.byteAt (resultCodePosition) != 0)
        return false;

    model = in.getModel();
    return true;
}

bool DeviceEnumeratorThread::queryVersion (juce::uint8 model, DeviceVersionInfo& version)
{
    SysExTransaction transaction (versionTimeoutMs);
    juce::MidiMessage request;
    buildSysEx (request, SysExFunction::version, nullptr, 0, model);
    transaction.setRequest (request);
    transaction.setExpectedResponses (1);
    // The state is not looked at; what decides is whether a reply can be fetched and parsed.
    sendAndWait (transaction);

    juce::MidiMessage reply;
    return transaction.getResponse (0, reply) && parseFirmwareVersionReply (SysExReader (reply), version);
}

int DeviceEnumeratorThread::sendAndWait (SysExTransaction& transaction)
{
    // Set before queueing, so that a wake-up for a quick answer is not missed.
    transaction.setWaitingThread (this);

    if (! midi->queueTransaction (&transaction))
        return transaction.getState();

    auto state = transaction.getState();

    // There is no time limit here: the loop ends when the transaction leaves the pending state or
    // the thread must exit.
    while (state == SysExTransaction::pending && ! threadShouldExit())
    {
        MillisecondClock::waitFor (*this, pollIntervalMs);
        state = transaction.getState();
    }

    // The transaction lives on the caller's stack, so the engine must let go of it before this
    // returns. The caller still gets pending, which is not complete.
    if (state == SysExTransaction::pending)
        midi->withdrawTransaction (transaction);

    return state;
}

void DeviceEnumeratorThread::getDeviceName (juce::uint8, juce::String& name)
{
    name.clear();
}

//==============================================================================
Ded3DeviceEnumeratorThread::Ded3DeviceEnumeratorThread (MidiProcessing* midiToUse)
    : DeviceEnumeratorThread (midiToUse), Z3ComponentComm (Services { midiToUse })
{
}

Ded3DeviceEnumeratorThread::~Ded3DeviceEnumeratorThread()
{
    // The thread calls getDeviceName(), so it must end before this part goes.
    stop();
}

void Ded3DeviceEnumeratorThread::getDeviceName (juce::uint8 model, juce::String& name)
{
    ParamMessage request;
    request.kind = isThirdGenerationNameModel (model) ? paramKindValueWithText : 0;
    request.a = nameBlock;
    request.b = nameParameter;

    auto& nameCodec = getCodec();
    // The codec needs the model that answered before it builds the message.
    nameCodec.setModel (model);

    juce::MidiMessage message;
    nameCodec.buildMessage (message, request);

    SysExTransaction transaction (nameTimeoutMs);
    transaction.setRequest (message);
    transaction.setExpectedResponses (1);

    // Any failure leaves the name as it came in, which is empty for a new find.
    if (sendAndWait (transaction) != SysExTransaction::complete)
        return;

    juce::MidiMessage answer;
    auto parsed = std::make_unique<ParamMessage>();

    if (transaction.getResponse (0, answer) && parseParamMessage (answer, *parsed) && parsed->status == 0)
        name = makeDisplayName (parsed->data, parsed->length);
}
