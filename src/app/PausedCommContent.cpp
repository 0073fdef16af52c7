/*
 * Draws a panel with two texts over the window and turns a click, the space bar or a lost link
 * into the pause command. The constructor reads the skin and then lays out both texts once, so
 * painting only draws finished glyphs. The overlay does not track the pause itself: its visibility
 * stands for it, and the command manager carries the request. Until one is set, clicks and keys
 * have no effect on the pause.
 */
#include "PausedCommContent.h"

#include "commands/Ded3CommandTarget.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
/** The space kept free inside the panel's edge and on each side of the line between its halves. */
constexpr float textMargin = 8.0f;

/** How far a text that does not fit at its skin size is shrunk at most, and in which steps. */
constexpr float smallestFontSize = 6.0f, fontSizeStep = 0.5f;

bool fitsInside (const juce::GlyphArrangement& glyphs, juce::Rectangle<float> area)
{
    // A count of -1 takes in all glyphs; false leaves whitespace out, so trailing blanks do not
    // make a line seem too wide.
    const auto bounds = glyphs.getBoundingBox (0, -1, false);
    return bounds.getWidth() <= area.getWidth() && bounds.getHeight() <= area.getHeight();
}

/** The text word-wrapped to the area's width, each line centred, at the preferred size or the
    largest smaller one at which it fits the area (never below smallestFontSize), and then placed in
    the area by the justification. */
juce::GlyphArrangement layOutText (const juce::String& text, const juce::Font& font, float preferredSize,
                                   juce::Rectangle<float> area, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;

    // From 18 the sizes run 18, 17.5, 17 and so on down to 6, where the text is kept even if it
    // still does not fit. A preferred size of 6 or less is laid out once, unchanged.
    for (auto size = preferredSize;; size = juce::jmax (smallestFontSize, size - fontSizeStep))
    {
        // Adding text appends to the arrangement, so the previous attempt has to go first.
        glyphs.clear();
        glyphs.addJustifiedText (font.withHeight (size), text, area.getX(), area.getY(), area.getWidth(),
                                 juce::Justification::horizontallyCentred);

        if (size <= smallestFontSize || fitsInside (glyphs, area))
            break;
    }

    // Moves the wrapped lines as one block; until now they start at the area's top.
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification);
    return glyphs;
}
} // namespace

PausedCommContent::PausedCommContent (const SkinManager* skin, const juce::String& large, const juce::String& small)
    : largeText (large), smallText (small)
{
    // Set before the skin is read, since a skin without a font name leaves it in place.
    textFont = juce::Font (largeFontSize);

    if (skin != nullptr)
        readSkin (*skin);

    layOutTexts();
    setWantsKeyboardFocus (false);
}

void PausedCommContent::readSkin (const SkinManager& skin)
{
    auto* section = skin.getSection ("PauseCommunicationMode");

    if (section == nullptr)
        return;

    // The background comes before the panel, whose centring below needs its size.
    if (const auto text = section->getStringAttribute ("backgroudBounds"); text.isNotEmpty())
        backgroundBounds = parseIntRectangle (text);

    if (const auto text = section->getStringAttribute ("dlgBounds"); text.isNotEmpty())
    {
        dialogBounds = parseIntRectangle (text);

        // A panel at 0, 0 means centred: 560 x 260 on a 1280 x 932 background goes to 640 - 280 =
        // 360 and 466 - 130 = 336.
        if (dialogBounds.getX() == 0 && dialogBounds.getY() == 0)
            dialogBounds.setPosition (juce::roundToInt (backgroundBounds.getWidth() / 2.0 - dialogBounds.getWidth() / 2.0),
                                      juce::roundToInt (backgroundBounds.getHeight() / 2.0 - dialogBounds.getHeight() / 2.0));
    }

    backgroundColour = parseSkinHexColour (section->getStringAttribute ("backgroundColor"));
    dialogColour = parseSkinHexColour (section->getStringAttribute ("dlgColor"));
    textColour = parseSkinHexColour (section->getStringAttribute ("textFontColor"));

    // The size passed here is still the default one; layOutText() sets the real height later.
    if (const auto fontName = section->getStringAttribute ("textFont"); fontName.isNotEmpty())
        textFont = skin.getFont (fontName, largeFontSize);

    // Without sizes in the skin, a panel 260 high gives 260 / 5 = 52 for the large text and about
    // 17.3 for the small one.
    largeFontSize = section->hasAttribute ("fontSizeLarge") ? (float) section->getDoubleAttribute ("fontSizeLarge")
                                                            : (float) dialogBounds.getHeight() / 5.0f;
    smallFontSize = section->hasAttribute ("fontSizeSmall") ? (float) section->getDoubleAttribute ("fontSizeSmall")
                                                            : largeFontSize / 3.0f;
}

void PausedCommContent::layOutTexts()
{
    // The default panel splits at y = 466; after the margins each text has 544 x 114, with 16 free
    // between them.
    const auto panel = dialogBounds.toFloat();
    const auto upper = panel.withHeight (panel.getHeight() / 2.0f);
    const auto lower = panel.withTrimmedTop (upper.getHeight());

    largeTextLayout = layOutText (largeText, textFont, largeFontSize, upper.reduced (textMargin),
                                  juce::Justification::centredBottom);
    smallTextLayout = layOutText (smallText, textFont, smallFontSize, lower.reduced (textMargin),
                                  juce::Justification::centred);
}

void PausedCommContent::setOverlayVisible (bool show)
{
    setVisible (show);
    setWantsKeyboardFocus (show);

    // A component can take the focus only while it is on screen, which its own visible flag does
    // not ensure.
    if (show && isShowing())
        grabKeyboardFocus();
}

void PausedCommContent::invokePauseCommand()
{
    if (commandManager != nullptr)
        commandManager->invokeDirectly (Ded3CommandTarget::pauseCommunications, true);
}

void PausedCommContent::connectionChanged (bool connected)
{
    // The same command pauses and resumes, so it is sent only while the overlay shows; otherwise a
    // lost link would start a pause.
    if (! connected && isVisible() && resumeWhenLinkDown)
        invokePauseCommand();
}

void PausedCommContent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (dialogColour);
    g.fillRoundedRectangle (dialogBounds.toFloat(), cornerRadius);

    // A black copy one unit right and down forms the large text's shadow, so it is drawn before
    // the coloured text.
    g.setColour (juce::Colours::black);
    largeTextLayout.draw (g, juce::AffineTransform::translation (1.0f, 1.0f));
    g.setColour (textColour);
    largeTextLayout.draw (g);
    smallTextLayout.draw (g);
}

void PausedCommContent::mouseDown (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
        invokePauseCommand();
}

bool PausedCommContent::keyPressed (const juce::KeyPress& key)
{
    // Only the key code is compared, so space with a modifier counts too; other keys are passed
    // on.
    if (key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;

    invokePauseCommand();
    return true;
}

void PausedCommContent::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);
}
