#pragma once

#include <juce_events/juce_events.h>

#include <functional>

class EffectLayoutManager;
class SkinManager;

/**
    What start-up leaves until its window shows: the layout documents, then the skin's images and
    drawables that still wait for their first use. Each step runs from a message of its own, so
    the window's first paint and the user's input come in between.

    Whatever needs a resource before its step has run loads it itself (the layout manager reads
    its documents at the first lookup, the skin decodes an entry at its first lookup), so the
    steps decide only when a resource is loaded, never what a lookup finds.

    A step can take tens of milliseconds (the layout documents, or a drawing whose text makes the
    framework scan the system's fonts), so the steps can be held back while something more urgent
    needs the message thread: a step due while the hold test answers true waits until resume().
*/
class DeferredStartUp final : private juce::AsyncUpdater
{
public:
    /** Either service may be null; nothing is loaded until start(). */
    DeferredStartUp (SkinManager* skin, EffectLayoutManager* layouts);
    ~DeferredStartUp() override;

    /** The number of skin entries decoded in one step. */
    static constexpr int skinEntriesPerStep = 8;

    /** Posts the first step; each step posts the next until nothing is left. */
    void start();

    /** Runs one step now. Returns true while steps remain. */
    bool runStep();

    /** Sets the test that holds the steps back while it answers true; empty holds nothing. */
    void setHoldTest (std::function<bool()> isHeld);

    /** Posts the step that waits for the hold, unless the hold goes on; does nothing when no
        step waits. */
    void resume();

private:
    void handleAsyncUpdate() override;
    bool isHeld() const;

    SkinManager* skin;
    EffectLayoutManager* layouts;
    std::function<bool()> holdTest;
    bool waiting = false;

    JUCE_DECLARE_NON_COPYABLE (DeferredStartUp)
};
