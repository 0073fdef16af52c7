#include "MillisecondClock.h"

juce::uint32 SystemMillisecondClock::now() const
{
    return juce::Time::getMillisecondCounter();
}

std::atomic<MillisecondClock*>& MillisecondClock::installedClock()
{
    static SystemMillisecondClock systemClock;
    static std::atomic<MillisecondClock*> installed { &systemClock };
    return installed;
}

juce::uint32 MillisecondClock::getMilliseconds()
{
    return installedClock().load()->now();
}

juce::uint32 MillisecondClock::distance (juce::uint32 a, juce::uint32 b) noexcept
{
    const auto forward = a - b;
    const auto backward = b - a;
    return juce::jmin (forward, backward);
}

juce::uint32 MillisecondClock::elapsedSince (juce::uint32 stamp)
{
    return distance (getMilliseconds(), stamp);
}

MillisecondClock::ScopedOverride::ScopedOverride (MillisecondClock& replacement)
    : previous (installedClock().exchange (&replacement))
{
}

MillisecondClock::ScopedOverride::~ScopedOverride()
{
    installedClock().store (previous);
}
