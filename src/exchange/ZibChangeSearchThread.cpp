#include "exchange/ZibChangeSearchThread.h"

ZibChangeSearchThread::ZibChangeSearchThread (const ZibChangeClient& clientToUse, const juce::String& searchBody)
    : juce::Thread ("Zib-Change Search"), client (clientToUse), body (searchBody)
{
    startThread();
}

ZibChangeSearchThread::~ZibChangeSearchThread()
{
    stopThread (-1);
}

void ZibChangeSearchThread::run()
{
    reply = client.sendSearch (body, &failure);
}
