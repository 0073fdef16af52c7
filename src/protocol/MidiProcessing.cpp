#include "MidiProcessing.h"

MidiProcessing::MidiProcessing() : juce::Thread ("MidiProcessing") {}

MidiProcessing::~MidiProcessing()
{
    stopCommunication (5000);
}

void MidiProcessing::stopCommunication (int timeoutMilliseconds)
{
    stopThread (timeoutMilliseconds);
}

void MidiProcessing::run()
{
    while (! threadShouldExit())
        wait (1);
}
