/*
 * Reads colours, fonts, images and positions from sections of a skin into JUCE's colour table and
 * member records, and draws popup menus, the menu bar, slider thumbs and the title bar. The load
 * methods write separate values, so they can run in any order, but a load has to come before the
 * painting or button creation that uses it. Menu bar items also borrow popup menu colours for
 * their highlighted and disabled states. Title-bar buttons are created and placed from the same
 * image records, so pictures and positions stay matched.
 */
#include "updates/VandrelBotLookAndFeel.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
// A missing attribute reaches the parser as an empty string, so a section that exists overwrites
// the earlier colour even where it names none.
juce::Colour colourOf (const juce::XmlElement& element, const char* attributeName)
{
    return parseSkinHexColour (element.getStringAttribute (attributeName));
}
} // namespace

VandrelBotLookAndFeel::VandrelBotLookAndFeel (SkinManager& skinToUse) : skin (skinToUse)
{
    // While this object is the default look-and-feel, JUCE's static message boxes use the
    // platform's dialogs and bypass the alert colours and fonts loaded below.
    setUsingNativeAlertWindows (true);
}

// Callers take null to mean "keep the current values". With needsLoadedSkin the lookup also gives
// null until the skin reports itself loaded; the title bar passes false, so its section can be
// read before that.
juce::XmlElement* VandrelBotLookAndFeel::findSection (const juce::String& name, bool needsLoadedSkin) const
{
    if (needsLoadedSkin && ! skin.isSkinLoaded())
        return nullptr;

    return skin.getSection (name);
}

// Callers pass the font being replaced as the fallback, so an unknown name changes only the
// height: size 14 with an unlisted font gives the current typeface at height 14. A listed typeface
// starts a new font that takes nothing from the current one.
juce::Font VandrelBotLookAndFeel::makeFont (const juce::XmlElement& element, const char* fontAttribute,
                                            const char* sizeAttribute, const juce::Font& current) const
{
    const auto height = (float) element.getDoubleAttribute (sizeAttribute);
    auto typeface = skin.getTypeface (element.getStringAttribute (fontAttribute));

    // A name the skin does not list leaves the typeface as it was.
    return typeface != nullptr ? juce::Font (typeface).withHeight (height) : current.withHeight (height);
}

void VandrelBotLookAndFeel::loadPopupMenuSkin()
{
    auto* section = findSection ("PopupMenuSkin", true);

    if (section == nullptr)
        return;

    setColour (juce::PopupMenu::backgroundColourId, colourOf (*section, "menuBackgroundColor"));
    // JUCE has no colour id for a popup menu's border, so this one is kept in a member for
    // drawPopupMenuBackground.
    popupMenuBorderColour = colourOf (*section, "menuBorderColor");
    setColour (juce::PopupMenu::headerTextColourId, colourOf (*section, "fontHeaderColor"));
    // Also used at reduced alpha for the popup's second border pass and for the text of a disabled
    // menu bar.
    setColour (juce::PopupMenu::textColourId, colourOf (*section, "fontColor"));
    // Also fills the menu bar item that is open or under the mouse.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, colourOf (*section, "itemHighlightedColor"));
    setColour (juce::PopupMenu::highlightedTextColourId, colourOf (*section, "fontHighlightedColor"));
    popupMenuFont = makeFont (*section, "font", "fontSize", popupMenuFont);
}

void VandrelBotLookAndFeel::loadMenuBarSkin()
{
    auto* section = findSection ("MenuBarSkin", true);

    if (section == nullptr)
        return;

    menuBarStyle.textColour = colourOf (*section, "topLevelTextColor");
    menuBarStyle.selectedTextColour = colourOf (*section, "topLevelTextColorSelected");
    menuBarStyle.fontSize = (float) section->getDoubleAttribute ("fontSize");
    menuBarStyle.font = makeFont (*section, "font", "fontSize", menuBarStyle.font);
    // Position and size are only recorded for callers of getMenuBarStyle(); no drawing method here
    // reads them.
    menuBarStyle.x = section->getIntAttribute ("positionX");
    menuBarStyle.y = section->getIntAttribute ("positionY");
    menuBarStyle.width = section->getIntAttribute ("width");
    menuBarStyle.height = section->getIntAttribute ("height");
}

void VandrelBotLookAndFeel::loadAlertWindowSkin()
{
    auto* section = findSection ("AlertWindowSkin", true);

    if (section == nullptr)
        return;

    setColour (juce::AlertWindow::backgroundColourId, colourOf (*section, "backgroundColor"));
    setColour (juce::AlertWindow::textColourId, colourOf (*section, "fontColor"));
    setColour (juce::AlertWindow::outlineColourId, colourOf (*section, "borderColor"));
    alertFont = makeFont (*section, "font", "fontSize", alertFont);
    alertMessageFont = makeFont (*section, "msgFont", "msgFontSize", alertMessageFont);
}

void VandrelBotLookAndFeel::loadTitlebarSkin()
{
    auto* section = findSection ("TitlebarSkin", false);

    if (section == nullptr)
        return;

    titlebarGradientTop = colourOf (*section, "gradientTop");
    titlebarGradientBottom = colourOf (*section, "gradientBtm");
    titlebarHeight = section->getIntAttribute ("height");

    // Widgets are matched by name, so their order in the section does not matter and other names
    // are ignored. The maximise button has no branch, so its record keeps its defaults.
    forEachSkinWidget (*section,
                       [&] (const juce::String& name, const juce::XmlElement* widget)
                       {
                           if (name == "vandrelIcon")
                           {
                               titleFont = makeFont (*widget, "font", "fontSize", titleFont);
                               activeTitleColour = colourOf (*widget, "fontColorActive");
                               // Without an icon attribute the image from an earlier load stays,
                               // while the positions and colours around it are still overwritten.
                               if (isSkinAttributeSet (*widget, "icon"))
                                   titleIcon = skin.getImage (widget->getStringAttribute ("icon"));

                               titleIconX = widget->getIntAttribute ("positionX");
                               titleIconY = widget->getIntAttribute ("positionY");
                               inactiveTitleColour = colourOf (*widget, "fontColorInactive");
                           }
                           else if (name == "closeButton")
                           {
                               closeButtonImages.read (skin, *widget, false);
                           }
                           else if (name == "minimizeButton")
                           {
                               minimiseButtonImages.read (skin, *widget, false);
                           }
                       });
}

//==============================================================================
juce::Colour VandrelBotLookAndFeel::brightenForInactive (juce::Colour colour) noexcept
{
    // Shrinks the channel's distance to 255 by the factor 1.15 and truncates: 0 becomes 33, 100
    // becomes 120 and 255 stays 255. Results lie between 33 and 255, so the narrowing cast cannot
    // wrap.
    const auto brighten = [] (juce::uint8 channel)
    { return (juce::uint8) (int) (255.0 - (255.0 - (double) channel) / 1.15); };

    return juce::Colour (brighten (colour.getRed()), brighten (colour.getGreen()), brighten (colour.getBlue()),
                         colour.getAlpha());
}

void VandrelBotLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (popupMenuBorderColour);
    g.drawRect (0, 0, width, height);
    // Drawn over the same one-pixel frame, so the two colours blend: alpha 0x99 is 153 of 255, or
    // 60% text colour over 40% of an opaque border colour. The order of the two passes therefore
    // matters.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height);
}

// Overridden to replace the shaded bar LookAndFeel_V2 would paint.
void VandrelBotLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // The bar shows the window's own background.
    g.fillAll (juce::Colour (0x00000000));
}

void VandrelBotLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int, const juce::String& itemText,
                                             bool isMouseOverItem, bool isMenuOpen, bool, juce::MenuBarComponent& menuBar)
{
    juce::Colour textColour;

    // Tested first, so a disabled bar shows no highlight even under the mouse.
    if (! menuBar.isEnabled())
    {
        const auto colour = findColour (juce::PopupMenu::textColourId);
        // Halves the colour's own alpha instead of setting a fixed one: 255 becomes 128.
        textColour = colour.withAlpha ((juce::uint8) juce::roundToInt (colour.getAlpha() * 0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        textColour = menuBarStyle.selectedTextColour;
    }
    else
    {
        textColour = menuBarStyle.textColour;
    }

    g.setColour (textColour);
    g.setFont (getMenuBarFont (menuBar, 0, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

// Draws a sphere for the current value and pointers for the minimum and maximum. Single-value
// styles get only the sphere, two-value styles only the pointers, and three-value styles both.
void VandrelBotLookAndFeel::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                   float minSliderPos, float maxSliderPos,
                                                   juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const auto radius = (float) (getSliderThumbRadius (slider) - 2);
    const auto knobColour = slider.findColour (juce::Slider::thumbColourId);
    const auto outline = slider.isEnabled() ? 0.8f : 0.3f;
    const auto centreX = (float) x + (float) width * 0.5f, centreY = (float) y + (float) height * 0.5f;
    const auto vertical = style == juce::Slider::LinearVertical || style == juce::Slider::TwoValueVertical
                          || style == juce::Slider::ThreeValueVertical;

    if (style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical
        || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical)
    {
        // The slider position runs along the slider's axis and the other coordinate is the middle
        // of the track. With radius 5, a horizontal slider at y 0 of height 20 and position 50
        // puts the sphere's top-left corner at (45, 5).
        const auto kx = vertical ? centreX : sliderPos, ky = vertical ? sliderPos : centreY;
        drawGlassSphere (g, kx - radius, ky - radius, radius * 2.0f, knobColour, outline);
    }

    if (style == juce::Slider::TwoValueVertical || style == juce::Slider::ThreeValueVertical)
    {
        // The minimum pointer sits left of the centre line and the maximum right of it, each held
        // inside the edge. With x 0, width 20 and radius 6 they start at 0 and 8. The last
        // argument counts quarter turns, so 1 and 3 make them point towards each other.
        const auto sr = juce::jmin (radius, (float) width * 0.4f);
        drawGlassPointer (g, juce::jmax (0.0f, centreX - radius * 2.0f), minSliderPos - radius, radius * 2.0f, knobColour,
                          outline, 1);
        drawGlassPointer (g, juce::jmin ((float) x + (float) width - radius * 2.0f, centreX), maxSliderPos - sr,
                          radius * 2.0f, knobColour, outline, 3);
    }
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
    {
        // The same layout turned: the minimum pointer lies above the centre line pointing down,
        // the maximum below it pointing up.
        const auto sr = juce::jmin (radius, (float) height * 0.4f);
        drawGlassPointer (g, minSliderPos - sr, juce::jmax (0.0f, centreY - radius * 2.0f), radius * 2.0f, knobColour,
                          outline, 2);
        drawGlassPointer (g, maxSliderPos - radius, juce::jmin ((float) y + (float) height - radius * 2.0f, centreY),
                          radius * 2.0f, knobColour, outline, 4);
    }
}

void VandrelBotLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int, int h, int,
                                                        int, const juce::Image* icon, bool)
{
    // Passes the full window width, so the title is centred on the window and not in the space
    // JUCE leaves between the buttons; the flag for left-aligned text has no effect.
    drawTitleBar (g, window.getWidth(), h, window.getName(), window.isActiveWindow(), icon);
}

void VandrelBotLookAndFeel::drawTitleBar (juce::Graphics& g, int windowWidth, int h, const juce::String& windowName,
                                          bool active, const juce::Image* icon) const
{
    const auto top = active ? titlebarGradientTop : brightenForInactive (titlebarGradientTop);
    const auto bottom = active ? titlebarGradientBottom : brightenForInactive (titlebarGradientBottom);

    g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, (float) h));
    g.fillRect (0, 0, windowWidth, h);

    g.setFont (titleFont);
    g.setColour (getTitleColour (active));

    // Only the utility's own name, exactly so, is drawn with the icon.
    static const juce::String ownName ("VANDREL-BOT");

    if (windowName != ownName)
    {
        g.drawText (windowName, 0, 0, windowWidth, h, juce::Justification::centred, true);
        return;
    }

    // The text's box is shifted right by 15, which makes room for the icon. With width 400, title
    // 100 and icon 20, the text covers 165 to 265 and the icon 140 to 160. The gap is 15 minus
    // half the icon's width, so an icon wider than 30 would reach into the text.
    const auto titleWidth = juce::roundToInt (titleFont.getStringWidthFloat (ownName));
    g.drawText (ownName, 15, 0, windowWidth, h, juce::Justification::centred, true);

    if (icon != nullptr && icon->isValid())
    {
        // Set after the text is drawn, so only the icon is dimmed in an inactive window.
        g.setOpacity (active ? 1.0f : 0.6f);
        g.drawImageAt (*icon, (windowWidth - icon->getWidth() - titleWidth) / 2, titleIconY);
    }
}

// Builds a button from the skin's images; the caller takes ownership. Types without a record go to
// the base class.
juce::Button* VandrelBotLookAndFeel::createDocumentWindowButton (int buttonType)
{
    const TitlebarButtonImages* record = nullptr;

    if (buttonType == juce::DocumentWindow::closeButton)
        record = &closeButtonImages;
    else if (buttonType == juce::DocumentWindow::minimiseButton)
        record = &minimiseButtonImages;
    else if (buttonType == juce::DocumentWindow::maximiseButton)
        record = &maximiseButtonImages;
    else
        return LookAndFeel_V2::createDocumentWindowButton (buttonType);

    using Slot = TitlebarButtonImages::Slot;
    const auto image = [record] (Slot slot) { return record->images[slot].get(); };
    const auto maximise = buttonType == juce::DocumentWindow::maximiseButton;

    auto* button = new juce::DrawableButton (record->toolTip, juce::DrawableButton::ImageRaw);
    button->setEdgeIndent (3);
    // JUCE copies these drawables, so buttons already made keep their old pictures after a new
    // load. The pressed image doubles as the disabled one. Only the maximise button has separate
    // "on" images, since JUCE toggles it when the window is full screen.
    button->setImages (image (Slot::up), image (Slot::over), image (Slot::down), image (Slot::down),
                       image (maximise ? Slot::upOn : Slot::up), image (maximise ? Slot::overOn : Slot::over),
                       image (maximise ? Slot::downOn : Slot::down), nullptr);
    return button;
}

void VandrelBotLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int,
                                                           juce::Button* minimiseButton, juce::Button* maximiseButton,
                                                           juce::Button* closeButton, bool)
{
    // The record's x is added to the bar's width, so a button inside the bar needs a negative one:
    // width 400 and x -30 give 370. The size comes from the "up" image, and without one the button
    // gets an empty area. A null button is one the window does not have.
    const auto place = [titleBarW] (juce::Button* button, const TitlebarButtonImages& record)
    {
        if (button == nullptr)
            return;

        const auto* up = record.images[TitlebarButtonImages::up].get();
        const auto size = up != nullptr ? up->getImage().getBounds() : juce::Rectangle<int>();
        button->setBounds (titleBarW + record.x, record.y, size.getWidth(), size.getHeight());
    };

    place (minimiseButton, minimiseButtonImages);
    place (maximiseButton, maximiseButtonImages);
    place (closeButton, closeButtonImages);
}
