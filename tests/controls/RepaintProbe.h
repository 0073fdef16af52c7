#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Counts the repaints a visible component asks for, its children's included, without a window:
    every repaint passes through the component's cached image, which this probe stands in for
    while it is installed. A component under the probe cannot be painted; remove the probe first.
*/
class RepaintProbe
{
public:
    explicit RepaintProbe (juce::Component& componentToWatch) : component (componentToWatch)
    {
        component.setCachedComponentImage (new Counter (count));
        count = 0; // installing the probe repaints once
    }

    ~RepaintProbe() { component.setCachedComponentImage (nullptr); }

    /** How many repaints were asked for since the probe was installed or last reset. */
    int getCount() const noexcept { return count; }
    void reset() noexcept { count = 0; }

private:
    struct Counter : public juce::CachedComponentImage
    {
        explicit Counter (int& countToRaise) : raised (countToRaise) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++raised; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++raised; return false; }
        void releaseResources() override {}

        int& raised;
    };

    juce::Component& component;
    int count = 0;

    JUCE_DECLARE_NON_COPYABLE (RepaintProbe)
};
