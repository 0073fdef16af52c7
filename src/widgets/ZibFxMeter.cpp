/*
 * Draws a level bar over a background image, refreshed by a timer. Each tick reads the source,
 * lets the kept level decay, scales and clamps it for display and requests a repaint.
 */
#include "widgets/ZibFxMeter.h"

ZibFxMeter::ZibFxMeter (std::unique_ptr<LevelSource> levelSource, const juce::Image& background,
                        const juce::Image& level, juce::Point<int> imageOrigin, double newFallFactor, int newGain)
    : source (std::move (levelSource)),
      fallFactor (newFallFactor),
      gain (newGain),
      origin (imageOrigin),
      backgroundImage (background),
      levelImage (level)
{
}

// Rises show at once; falls are multiplied by the factor per reading. With a factor of 0.9, a
// level of 0.5 and a new level of 0.2 give 0.45. At 0.001 or below the level snaps to 0, and a
// factor of 0 turns the decay off.
double ZibFxMeter::applyDecay (double newLevel)
{
    if (newLevel <= currentLevel && fallFactor != 0.0)
        currentLevel = currentLevel <= 0.001 ? 0.0 : currentLevel * fallFactor;
    else
        currentLevel = newLevel;

    return currentLevel;
}

void ZibFxMeter::readLevel()
{
    if (source != nullptr)
        applyDecay (source->getLevel());

    // Gain and clamping affect only the shown level, so the decay runs on the unscaled one.
    shownLevel = juce::jlimit (0.0, 1.0, currentLevel * gain);
    repaint();
}

void ZibFxMeter::timerCallback()
{
    stopTimer();
    readLevel();

    // The timer is restarted per tick, so setting hold ends the updates after the current reading.
    if (! hold)
        startTimer (100);
}

void ZibFxMeter::paint (juce::Graphics& g)
{
    const juce::Rectangle<int> area (origin.x, origin.y, getWidth(), getHeight());
    g.drawImage (backgroundImage, area.toFloat(), juce::RectanglePlacement::centred);

    const auto shownWidth = (int) (levelImage.getWidth() * shownLevel);

    // Source and target widths are equal, so the bar is uncovered from the left, not squeezed: a
    // 200 pixel image at 0.25 shows its first 50 columns.
    if (shownWidth > 0)
        g.drawImage (levelImage, origin.x, origin.y, shownWidth, getHeight(), 0, 0, shownWidth,
                     levelImage.getHeight());
}

void ZibFxMeter::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}
