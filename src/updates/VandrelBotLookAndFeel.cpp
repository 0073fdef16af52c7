#include "updates/VandrelBotLookAndFeel.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
juce::Colour colourOf (const juce::XmlElement& element, const char* attributeName)
{
    return parseSkinHexColour (element.getStringAttribute (attributeName));
}
} // namespace

VandrelBotLookAndFeel::VandrelBotLookAndFeel (SkinManager& skinToUse) : skin (skinToUse)
{
    setUsingNativeAlertWindows (true);
}

juce::XmlElement* VandrelBotLookAndFeel::findSection (const juce::String& name, bool needsLoadedSkin) const
{
    if (needsLoadedSkin && ! skin.isSkinLoaded())
        return nullptr;

    return skin.getSection (name);
}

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
    popupMenuBorderColour = colourOf (*section, "menuBorderColor");
    setColour (juce::PopupMenu::headerTextColourId, colourOf (*section, "fontHeaderColor"));
    setColour (juce::PopupMenu::textColourId, colourOf (*section, "fontColor"));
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

    forEachSkinWidget (*section,
                       [&] (const juce::String& name, const juce::XmlElement* widget)
                       {
                           if (name == "vandrelIcon")
                           {
                               titleFont = makeFont (*widget, "font", "fontSize", titleFont);
                               activeTitleColour = colourOf (*widget, "fontColorActive");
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
