/*
 * Draws the overlay shown while communication is paused: a filled background with a rounded dialog
 * holding a large and a small text. Geometry, colours and fonts come from a skin section read once
 * in the constructor, and paint() uses those stored values. A click, the space bar or a lost
 * connection all end in the same pause command, sent through the command manager.
 */
#include "PausedCommContent.h"

#include "commands/Ded3CommandTarget.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

PausedCommContent::PausedCommContent (const SkinManager* skin, const juce::String& large, const juce::String& small)
    : largeText (large), smallText (small)
{
    // Set before the skin is read, so it stays in use when there is no skin, no matching section
    // or no textFont attribute.
    textFont = juce::Font (largeFontSize);

    if (skin != nullptr)
        readSkin (*skin);

    setWantsKeyboardFocus (false);
}

void PausedCommContent::readSkin (const SkinManager& skin)
{
    auto* section = skin.getSection ("PauseCommunicationMode");

    if (section == nullptr)
        return;

    // Has to be read before the dialog bounds, whose centring uses this width and height.
    if (const auto text = section->getStringAttribute ("backgroudBounds"); text.isNotEmpty())
        backgroundBounds = parseIntRectangle (text);

    if (const auto text = section->getStringAttribute ("dlgBounds"); text.isNotEmpty())
    {
        dialogBounds = parseIntRectangle (text);

        // A position of 0, 0 means centred. With a background of 800 x 600 and a dialog of 400 x
        // 200 the dialog moves to 200, 200; any other position is kept.
        if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
            dialogBounds.setPosition (juce::roundToInt (backgroundBounds.getWidth() / 2.0 - dialogBounds.getWidth() / 2.0),
                                      juce::roundToInt (backgroundBounds.getHeight() / 2.0 - dialogBounds.getHeight() / 2.0));
    }

    backgroundColour = parseSkinHexColour (section->getStringAttribute ("backgroundColor"));
    dialogColour = parseSkinHexColour (section->getStringAttribute ("dlgColor"));
    textColour = parseSkinHexColour (section->getStringAttribute ("textFontColor"));

    if (const auto fontName = section->getStringAttribute ("textFont"); fontName.isNotEmpty())
        textFont = skin.getFont (fontName, largeFontSize);

    // Without the attributes the sizes follow the dialog: a height of 200 gives 40 for the large
    // text and a third of that, about 13.3, for the small one.
    largeFontSize = section->hasAttribute ("fontSizeLarge") ? (float) section->getDoubleAttribute ("fontSizeLarge")
                                                            : (float) dialogBounds.getHeight() / 5.0f;
    smallFontSize = section->hasAttribute ("fontSizeSmall") ? (float) section->getDoubleAttribute ("fontSizeSmall")
                                                            : largeFontSize / 3.0f;
}

void PausedCommContent::setOverlayVisible (bool show)
{
    setVisible (show);
    setWantsKeyboardFocus (show);

    // Keyboard focus can only be taken by a component that is on screen, and isShowing() also
    // checks the parents, which isVisible() does not.
    if (show && isShowing())
        grabKeyboardFocus();
}

void PausedCommContent::invokePauseCommand()
{
    // The true makes the call asynchronous: the command runs later from the message loop, after
    // the mouse or key callback has returned.
    if (commandManager != nullptr)
        commandManager->invokeDirectly (Ded3CommandTarget::pauseCommunications, true);
}

void PausedCommContent::connectionChanged (bool connected)
{
    // Acts only on a lost link, while the overlay is visible and resumeWhenLinkDown is set.
    if (! connected && isVisible() && resumeWhenLinkDown)
        invokePauseCommand();
}

void PausedCommContent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (dialogColour);
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerRadius);

    const auto upper = dialogBounds.withHeight (dialogBounds.getHeight() / 2);
    // Takes what the upper half left, so an odd height loses no pixel: 201 splits into 100 and
    // 101.
    const auto lower = dialogBounds.withTrimmedTop (upper.getHeight());

    g.setFont (textFont.withHeight (largeFontSize));
    // A black copy one pixel down and right, drawn first so that the coloured text covers it and
    // leaves a shadow.
    g.setColour (juce::Colours::black);
    g.drawFittedText (largeText, upper.translated (1, 1), juce::Justification::centredBottom, 2);
    g.setColour (textColour);
    g.drawFittedText (largeText, upper, juce::Justification::centredBottom, 2);

    g.setFont (textFont.withHeight (smallFontSize));
    g.drawFittedText (smallText, lower, juce::Justification::centred, 3);
}

void PausedCommContent::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        invokePauseCommand();
}

bool PausedCommContent::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets other keys travel on to the parent components.
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    invokePauseCommand();
    return true;
}

void PausedCommContent::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);
}
