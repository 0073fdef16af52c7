#pragma once

#include "skin/QELResizableComponent.h"

/**
    The toolkit's image bar meter: every 100 ms it asks its level source for a level, lets the
    shown level fall by a factor instead of dropping at once, and draws the left part of a level
    image over a background image, as wide as the level times its gain.
*/
class ZibFxMeter : public juce::Component,
                   public QELResizableComponent,
                   private juce::Timer,
                   public juce::SettableTooltipClient
{
public:
    /** Where the meter's level comes from. */
    class LevelSource
    {
    public:
        virtual ~LevelSource() = default;

        /** The current level. */
        virtual double getLevel() = 0;
    };

    /** A meter drawing the images at the origin; it takes the level source. A fall factor of 0
        lets the level drop at once. */
    ZibFxMeter (std::unique_ptr<LevelSource> source, const juce::Image& backgroundImage, const juce::Image& levelImage,
                juce::Point<int> origin, double fallFactor, int gain);

    /** Starts polling the level source every 100 ms. */
    void start() { startTimer (100); }

    /** While held, the meter stops polling after its next reading. */
    void setHold (bool shouldHold) noexcept { hold = shouldHold; }

    /** Takes a new level: a level not above the current one falls by the fall factor instead
        (to 0 once at or below 0.001) unless the factor is 0; a higher one is taken at once.
        Returns the current level. */
    double applyDecay (double newLevel);

    /** Reads the source once: applies the decay, sets the shown level and repaints. */
    void readLevel();

    /** The current level times the gain, within 0..1. */
    double getShownLevel() const noexcept { return shownLevel; }

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

private:
    void timerCallback() override;

    std::unique_ptr<LevelSource> source;
    double currentLevel = 0.0;
    double fallFactor = 0.0;
    int gain = 1;
    double shownLevel = 0.0;
    bool hold = false;
    juce::Point<int> origin;
    juce::Image backgroundImage;
    juce::Image levelImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibFxMeter)
};
