#include "widgets/QelLookAndFeel.h"

#include "platform/MillisecondClock.h"

// The framework's own controls in the palette's colour roles: flat raised surfaces with a subtle
// border, the accent for what is on, down or done, and the disabled text colour (never a lower
// alpha) for what is disabled. Focus is the outline window's, so none of them draws a focus frame.

namespace
{
/** The space the message box keeps for its icon, left of the text (the framework's layout). */
constexpr int alertIconSpace = 80;

/** The largest icon the message box draws in that space. */
constexpr int alertIconSize = 48;

/** The gap between a tick box and its caption. */
constexpr float tickCaptionGap = 8.0f;

/** The share of the area given for a tick box that the box takes. */
constexpr float tickBoxShare = 0.8f;

/** The width of the moving segment of a progress bar whose progress is unknown, and its period. */
constexpr float unknownProgressSegment = 0.3f;
constexpr double unknownProgressPeriodMs = 1600.0;
} // namespace

//==============================================================================
const juce::Image* QelLookAndFeel::findAlertIcon (juce::MessageBoxIconType type) const
{
    const auto& style = genericDialogStyle;
    const juce::Image* icon = nullptr;

    if (type == juce::MessageBoxIconType::WarningIcon)
        icon = &style.warningIcon;
    else if (type == juce::MessageBoxIconType::QuestionIcon)
        icon = &style.questionIcon;
    else if (type == juce::MessageBoxIconType::InfoIcon)
        icon = &style.questionIcon;

    return icon != nullptr && icon->isValid() ? icon : nullptr;
}

void QelLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& textLayout)
{
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    // A message box need not take the focus; what it covers is painted again when it closes.
    if (alert.isOnDesktop())
        closingWindows.watch (alert);

    auto text = textArea;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // The icon stands in the space the window keeps for it, whole and at most its own size.
        auto iconArea = text.removeFromLeft (alertIconSpace).withHeight (alertIconSpace).reduced (8);
        iconArea = iconArea.withSizeKeepingCentre (juce::jmin (alertIconSize, iconArea.getWidth()),
                                                   juce::jmin (alertIconSize, iconArea.getHeight()))
                       .withY (iconArea.getY());

        if (const auto* icon = findAlertIcon (alert.getAlertType()))
        {
            g.drawImage (*icon, iconArea.toFloat(), juce::RectanglePlacement::centred
                                                        | juce::RectanglePlacement::onlyReduceInSize);
        }
        else
        {
            g.setColour (palette.accent);
            g.drawEllipse (iconArea.toFloat().reduced (2.0f), 2.0f);
            g.setFont (juce::Font ((float) iconArea.getHeight() * 0.6f, juce::Font::bold));
            g.drawText ("!", iconArea, juce::Justification::centred, false);
        }
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, text.toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

//==============================================================================
void QelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);
    auto fill = backgroundColour;

    if (button.isEnabled() && (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown))
        fill = fill == palette.surface ? palette.surfaceOver : fill.brighter (0.1f);

    g.setColour (fill);
    g.fillRoundedRectangle (bounds, palette.cornerRadius);

    const auto down = button.isEnabled() && shouldDrawButtonAsDown;
    g.setColour (down ? palette.accent : palette.border);
    g.drawRoundedRectangle (bounds, palette.cornerRadius, down ? 1.5f : 1.0f);
}

void QelLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.isEnabled() ? button.findColour (colourId) : palette.textDisabled);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (6, 2), juce::Justification::centred, 2);
}

void QelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto fontSize = juce::jmin (13.0f, (float) button.getHeight() * 0.75f);
    const auto areaSize = juce::jmin (20.0f, (float) button.getHeight());

    drawTickBox (g, button, 2.0f, ((float) button.getHeight() - areaSize) * 0.5f, areaSize, areaSize,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.isEnabled() ? button.findColour (juce::ToggleButton::textColourId) : palette.textDisabled);
    g.setFont (fontSize);
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (
                          juce::roundToInt (2.0f + juce::jmin (16.0f, areaSize * tickBoxShare) + tickCaptionGap)),
                      juce::Justification::centredLeft, 10);
}

void QelLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                  bool ticked, bool isEnabled, bool shouldDrawButtonAsHighlighted,
                                  bool shouldDrawButtonAsDown)
{
    // A square box of at most 16 pixels at the left of the area the caller gives, a little
    // smaller than it so that a caption placed right after the area keeps its distance.
    const auto size = juce::jmin (juce::jmin (w, h) * tickBoxShare, 16.0f);
    const auto box = juce::Rectangle<float> (x, y + (h - size) * 0.5f, size, size).reduced (0.5f);
    const auto lit = isEnabled && (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown);

    if (ticked)
    {
        g.setColour (isEnabled ? (lit ? palette.accent.brighter (0.1f) : palette.accent) : palette.surface);
        g.fillRoundedRectangle (box, palette.cornerRadius);
        g.setColour (isEnabled ? palette.accent : palette.border);
        g.drawRoundedRectangle (box, palette.cornerRadius, 1.0f);

        // The tick stays inside the box, whatever its size.
        juce::Path tick;
        tick.startNewSubPath (0.22f, 0.52f);
        tick.lineTo (0.42f, 0.72f);
        tick.lineTo (0.78f, 0.30f);
        const auto tickColour = component.findColour (isEnabled ? juce::ToggleButton::tickColourId
                                                                : juce::ToggleButton::tickDisabledColourId);
        g.setColour (isEnabled ? tickColour : palette.textDisabled);
        g.strokePath (tick, juce::PathStrokeType (juce::jmax (1.5f, box.getWidth() * 0.13f),
                                                  juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::scale (box.getWidth(), box.getHeight()).translated (box.getX(), box.getY()));
        return;
    }

    g.setColour (lit ? palette.surfaceOver : palette.surface);
    g.fillRoundedRectangle (box, palette.cornerRadius);
    g.setColour (shouldDrawButtonAsDown && isEnabled ? palette.accent : palette.border);
    g.drawRoundedRectangle (box, palette.cornerRadius, 1.0f);
}

//==============================================================================
void QelLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The focus is shown by the outline window outside the field; the field keeps its border.
    if (editor.isEnabled() && ! editor.isReadOnly())
    {
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);
    }
}

void QelLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                      double progress, const juce::String& textToShow)
{
    const auto track = juce::Rectangle<float> ((float) width, (float) height);
    const auto radius = juce::jmin (palette.cornerRadius, track.getHeight() * 0.5f);

    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle (track, radius);

    // A known progress fills from the left; an unknown one is a segment that travels along the bar.
    juce::Rectangle<float> filled;

    if (progress >= 0.0 && progress <= 1.0)
    {
        filled = track.withWidth (track.getWidth() * (float) progress);
    }
    else
    {
        const auto phase = std::fmod ((double) MillisecondClock::getMilliseconds(), unknownProgressPeriodMs)
                         / unknownProgressPeriodMs;
        const auto segment = track.getWidth() * unknownProgressSegment;
        const auto start = (float) phase * (track.getWidth() + segment) - segment;
        filled = track.withX (start).withWidth (segment).getIntersection (track);
    }

    g.setColour (bar.findColour (juce::ProgressBar::foregroundColourId));
    g.fillRoundedRectangle (filled, radius);

    g.setColour (palette.border);
    g.drawRoundedRectangle (track.reduced (0.5f), radius, 1.0f);

    if (textToShow.isEmpty())
        return;

    // The text reads in the text colour over the track and in the on-accent colour over the fill.
    g.setFont (juce::Font ((float) height * 0.65f).withHeight (juce::jlimit (9.0f, 13.0f, (float) height * 0.65f)));
    const auto textArea = track.toNearestInt().reduced (4, 0);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (filled.toNearestInt());
        g.setColour (palette.text);
        g.drawText (textToShow, textArea, juce::Justification::centred, false);
    }

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (filled.toNearestInt());
    g.setColour (palette.textOnAccent);
    g.drawText (textToShow, textArea, juce::Justification::centred, false);
}
