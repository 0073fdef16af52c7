/*
 * Builds one raw-value request and sends that same message again and again, each in a new
 * transaction that must leave pending before the next is queued, then divides the elapsed time by
 * the count.
 */
#include "WireRoundTrip.h"

#include "protocol/ParamMessageCodec.h"
#include "protocol/SysExTransaction.h"

double measureParamRoundTripMs (MidiProcessing& engine, int model, int count)
{
    // The global block's preset-number offset: a parameter every KR5 answers.
    constexpr int globalBlock = 1, displayOffsetParameter = 83;

    ParamMessageCodec codec;
    codec.setModel (model);
    ParamMessage request;
    request.kind = paramKindRawValue;
    request.a = globalBlock;
    request.b = displayOffsetParameter;
    juce::MidiMessage message;
    codec.buildMessage (message, request);
    const auto start = juce::Time::getMillisecondCounterHiRes();

    for (int i = 0; i < count; ++i)
    {
        SysExTransaction transaction (message);
        engine.queueTransaction (&transaction);

        while (transaction.getState() == SysExTransaction::pending)
            juce::Thread::yield();
    }

    // The divisor is at least 1, so a count of 0 does not divide by zero.
    return (juce::Time::getMillisecondCounterHiRes() - start) / juce::jmax (1, count);
}
