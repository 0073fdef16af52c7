/*
 * Builds and lays out the body of a skinned message dialog and closes the dialog on a key or a
 * button press. Setting the message, the link or the second text reruns updateLayout, which stacks
 * the parts from the top, stores their rectangles and resizes the body; paint then draws from
 * those rectangles, while the button and the link draw themselves as children. Without a valid
 * style neither child exists, so code outside the constructor checks them for null, and just the
 * message is painted.
 */
#include "GenericDialogContent.h"

#include "platform/ExternalLauncher.h"

namespace
{
constexpr int initialWidth = 390, initialHeight = 245;
constexpr int linkMargin = 12;

// Empty lines count, as they take up height: "A\n\nB" gives three lines, and a trailing line break
// adds an empty one. An empty text gives no lines at all.
juce::StringArray splitLines (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    juce::StringArray lines;
    lines.addTokens (text, "\n", {});
    return lines;
}

// Each width is rounded up so that a line never needs more than the result; no lines give -1.
int widestLine (const juce::StringArray& lines, const juce::Font& font)
{
    auto widest = -1;

    for (const auto& line : lines)
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (line)));

    return widest;
}

// Both halves are truncated separately, so 391 and 100 give 195 - 50 = 145. A child wider than the
// body starts at 0 instead of running off the left edge.
int centredX (int width, int childWidth)
{
    return juce::jmax (0, width / 2 - childWidth / 2);
}
} // namespace

GenericDialogContent::GenericDialogContent (const GenericDialogStyle& dialogStyle) : style (dialogStyle)
{
    setOpaque (true);
    // updateLayout takes the current width as its minimum, so this must come first; the height
    // survives only when the style is not valid.
    setBounds (0, 0, initialWidth, initialHeight);

    if (style.valid)
    {
        // This refers to the body's own copy of the style, which is declared before the button and
        // so destroyed after it. The font pointer given to setLabel therefore stays good for the
        // button's whole life.
        const auto& look = style.button;
        button = std::make_unique<QELToggleButton> (look.upImageBounds, 0, 0, look.upImage, look.downImage);
        button->setLabelStateColours (look.labelColourNormal, look.labelColourOver, look.labelColourDown,
                                      look.labelColourActive);
        button->setLabel (look.labelTextRect, look.labelJustification, &look.labelFont, look.labelColourNormal,
                          look.labelFontSize, buttonText);
        button->setParamName (buttonText);
        // Space belongs to the body, which closes the dialog on it.
        button->disableSpaceKey();
        button->setWantsKeyboardFocus (true);
        button->addChangeListener (this);
        addAndMakeVisible (*button);

        hyperlink = std::make_unique<juce::HyperlinkButton>();
        hyperlink->setFont (style.textFont.withHeight ((float) getTextFontSize()), false, juce::Justification::centred);
        hyperlink->setColour (juce::HyperlinkButton::textColourId, style.textColour);
        // The width stays 0 until setHyperlink measures a text; the height is kept from here on,
        // for example 15 for a font size of 12.
        hyperlink->setBounds (0, 0, 0, (int) (style.textFontSize * 1.25f));
        // The link has no URL of its own, so a click never reaches the browser but through
        // the launcher.
        hyperlink->onClick = [this] { ExternalLauncher::get().openUrl (hyperlinkUrl); };
        // Added hidden: updateLayout gives the link no room until setHyperlink makes it visible.
        addChildComponent (*hyperlink);
    }

    updateLayout();
    setWantsKeyboardFocus (true);
}

GenericDialogContent::~GenericDialogContent()
{
    if (button != nullptr)
        button->removeChangeListener (this);
}

// Drops any fraction, so 13.5 becomes 13. Measuring and painting both use this whole size, which
// keeps the computed widths true to what is drawn.
int GenericDialogContent::getTextFontSize() const
{
    return (int) style.textFontSize;
}

void GenericDialogContent::setMessage (const juce::String& text)
{
    message = text;
    updateLayout();
}

void GenericDialogContent::setHyperlink (const juce::String& text, const juce::String& url)
{
    hyperlinkText = text;
    hyperlinkUrl = url;

    if (hyperlink != nullptr)
    {
        hyperlink->setButtonText (text);
        hyperlink->setName (text);
        hyperlink->setTooltip (url);
        const auto font = style.textFont.withHeight ((float) getTextFontSize());
        // Size and visibility must be set before updateLayout runs, since it reads both to widen
        // the body and to place what follows the link.
        hyperlink->setSize ((int) std::ceil (font.getStringWidthFloat (text)) + 6, hyperlink->getHeight());
        hyperlink->setVisible (text.isNotEmpty());
    }

    updateLayout();
}

void GenericDialogContent::setExtraText (const juce::String& text)
{
    extraText = text;
    updateLayout();
}

void GenericDialogContent::setButtonText (const juce::String& text)
{
    buttonText = text;

    if (button != nullptr)
        button->setParamName (text);
}

void GenericDialogContent::showLogo()
{
    logoShown = true;
    updateLayout();
}

void GenericDialogContent::clearIcon()
{
    iconKind = noIcon;
    updateLayout();
}

juce::Image GenericDialogContent::getIconImage() const
{
    if (! style.valid)
        return {};

    switch (iconKind)
    {
        case stopIcon:          return style.stopIcon;
        case smallStopIcon:     return style.smallStopIcon;
        case questionIcon:      return style.questionIcon;
        case smallQuestionIcon: return style.smallQuestionIcon;
        case warningIcon:       return style.warningIcon;
        case smallWarningIcon:  return style.smallWarningIcon;
        default:                return {};
    }
}

void GenericDialogContent::updateLayout()
{
    const auto lines = splitLines (message);
    // Cleared first, so that a part no longer shown leaves no old rectangle behind; paint skips
    // the second text when its rectangle is empty.
    logoBounds = iconBounds = textBounds = extraBounds = {};

    if (! style.valid)
    {
        repaint();
        return;
    }

    const auto font = style.textFont.withHeight ((float) getTextFontSize());
    const auto widest = lines.isEmpty() ? -1 : widestLine (lines, font);
    const auto icon = getIconImage();
    const auto hasIcon = icon.isValid();
    // Only the size of this rectangle counts; paint places the icon itself, at the left edge and
    // the style's top offset.
    iconBounds = hasIcon ? icon.getBounds() : juce::Rectangle<int>();
    const auto iconWidth = iconBounds.getWidth();
    const auto fontSize = getTextFontSize();

    // The link and the second text widen the body too, so that neither runs into its edges.
    const auto linkWidth = hyperlink != nullptr && hyperlink->isVisible() ? hyperlink->getWidth() + 2 * linkMargin : 0;
    const auto extraWidth = extraText.isEmpty() ? 0 : widestLine (splitLines (extraText), font) + 10;
    // The icon's width is reserved on both sides: a 400 pixel line beside a 32 pixel icon needs
    // 400 + 64 + 10 = 474. Including getWidth() keeps the body from ever shrinking in width.
    const auto width = juce::jmax (getWidth(), widest + 2 * iconWidth + 10, juce::jmax (linkWidth, extraWidth));
    auto y = style.imageTopOffset;

    if (logoShown)
    {
        logoBounds = style.logoBounds.withPosition (centredX (width, style.logoBounds.getWidth()), y);
        y += logoBounds.getHeight();
    }

    const auto besideIcon = hasIcon && ! logoShown;
    const auto textHeight = (int) ((float) (lines.size() + 2) * style.textFontSize);
    // Taking the icon's width off both sides keeps the message centred on the body, not on the
    // space left of it. Under a logo the message gets the full width.
    textBounds = { besideIcon ? iconWidth : 0, y, besideIcon ? width - 2 * iconWidth : width, textHeight };
    y += textHeight;

    if (hyperlink != nullptr && hyperlink->isVisible())
    {
        hyperlink->setTopLeftPosition (centredX (width, hyperlink->getWidth()), y);
        y += hyperlink->getHeight() + fontSize;
    }

    if (extraText.isNotEmpty())
    {
        extraBounds = { 0, y, width, (splitLines (extraText).size() + 1) * fontSize };
        y += extraBounds.getHeight();
    }

    const auto buttonHeight = button != nullptr ? button->getHeight() : 0;

    if (button != nullptr)
        button->setTopLeftPosition (centredX (width, button->getWidth()), y);

    // The icon starts at the top offset, so adding the offset once more covers its bottom edge
    // too. With offset 10, y 150, a 24 pixel button and a 32 pixel icon the height is max (174,
    // 32) + 10 = 184.
    setSize (width, juce::jmax (y + buttonHeight, iconBounds.getHeight()) + style.imageTopOffset);
    // A changed text can leave the size as it was, and then setSize alone would not redraw
    // anything.
    repaint();
}

void GenericDialogContent::paint (juce::Graphics& g)
{
    g.fillAll (style.valid ? style.backgroundColour : juce::Colour (invalidStyleColour));

    const auto icon = getIconImage();

    if (icon.isValid())
        g.drawImage (icon, juce::Rectangle<float> (0.0f, (float) style.imageTopOffset, (float) icon.getWidth(),
                                                   (float) icon.getHeight()));

    if (logoShown && style.logo.isValid())
        g.drawImage (style.logo, logoBounds.toFloat());

    if (style.valid)
    {
        g.setFont (style.textFont.withHeight ((float) getTextFontSize()));
        g.setColour (style.textColour);
    }
    else
    {
        g.setFont (juce::Font());
        g.setColour (juce::Colours::black);
    }

    const auto area = style.valid ? textBounds : getLocalBounds();
    // The character count serves as a generous line limit, and the scale of 1.0 forbids squeezing
    // the text horizontally.
    g.drawFittedText (message, area, juce::Justification::centred, juce::jmax (1, message.length()), 1.0f);

    if (! extraBounds.isEmpty())
        g.drawFittedText (extraText, extraBounds, juce::Justification::centred, juce::jmax (1, extraText.length()), 1.0f);
}

bool GenericDialogContent::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey || code == juce::KeyPress::spaceKey)
    {
        closeDialog();
        return true;
    }

    return false;
}

void GenericDialogContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (button != nullptr && source == static_cast<juce::ChangeBroadcaster*> (button.get())
        && button->getChangeKind() == ParamChangeKind::discreteChange)
        closeDialog();
}

void GenericDialogContent::closeDialog()
{
    // What the window does on closing is its own affair and may include deleting this body, so
    // callers must not touch a member after this returns.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->closeButtonPressed();
}
