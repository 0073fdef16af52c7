#pragma once

#include "params/QELEffectParam.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

/** The least control: a component with the default bodies, which draws nothing. */
class PlainControl : public juce::Component, public QELEffectParam_Impl
{
public:
    PlainControl() = default;

    explicit PlainControl (juce::uint16 blockId) { setEffectId (blockId); }

    void refreshDisplay() override {}
};

/** Holds the framework's current modifier keys for the life of the object, then restores them. */
class ScopedModifierKeys
{
public:
    explicit ScopedModifierKeys (int flags) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    ~ScopedModifierKeys() { juce::ModifierKeys::currentModifiers = previous; }

private:
    juce::ModifierKeys previous;
};

/** Runs the message loop until every message posted before this call has been delivered: a
    marker posted now runs after them. False when the marker did not run within the bound. */
inline bool deliverPostedMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });

    for (int i = 0; i < 5000 && ! *delivered; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    return *delivered;
}
