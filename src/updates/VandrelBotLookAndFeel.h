#pragma once

#include "widgets/LookAndFeelStyles.h"

class SkinManager;

/**
    The look-and-feel of the firmware utility's window, read from four sections of the utility's
    own skin: the popup menus, the menu bar, the alert windows and the title bar. Colours go into
    the framework's colour table, fonts and the rest into the records below. A missing section
    leaves the defaults; a missing colour reads as transparent black and a missing size as 0.
*/
class VandrelBotLookAndFeel final : public juce::LookAndFeel_V2
{
public:
    /** The defaults, on the utility's skin (not owned). */
    explicit VandrelBotLookAndFeel (SkinManager& skin);

    /** "PopupMenuSkin": colours, border colour and font of popup menus. */
    void loadPopupMenuSkin();

    /** "MenuBarSkin": text colours, font, position and size of the window's menu bar. */
    void loadMenuBarSkin();

    /** "AlertWindowSkin": colours and the two fonts of alert windows. */
    void loadAlertWindowSkin();

    /** "TitlebarSkin": gradient, height, title font and colours, and the close and minimise
        buttons' images, names and positions. */
    void loadTitlebarSkin();

    juce::Colour getPopupMenuBorderColour() const noexcept { return popupMenuBorderColour; }
    const MenuBarStyle& getMenuBarStyle() const noexcept { return menuBarStyle; }
    int getTitlebarHeight() const noexcept { return titlebarHeight; }
    juce::Colour getTitlebarGradientTop() const noexcept { return titlebarGradientTop; }
    juce::Colour getTitlebarGradientBottom() const noexcept { return titlebarGradientBottom; }
    juce::Colour getTitleColour (bool active) const noexcept { return active ? activeTitleColour : inactiveTitleColour; }
    juce::Font getTitleFont() const { return titleFont; }
    const TitlebarButtonImages& getCloseButtonImages() const noexcept { return closeButtonImages; }
    const TitlebarButtonImages& getMinimiseButtonImages() const noexcept { return minimiseButtonImages; }

    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return menuBarStyle.font; }
    juce::Font getAlertWindowFont() override { return alertFont; }
    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }

private:
    juce::XmlElement* findSection (const juce::String& name, bool needsLoadedSkin) const;
    juce::Font makeFont (const juce::XmlElement& element, const char* fontAttribute, const char* sizeAttribute,
                         const juce::Font& current) const;

    SkinManager& skin;

    juce::Font popupMenuFont;
    juce::Colour popupMenuBorderColour;
    MenuBarStyle menuBarStyle;
    juce::Font alertFont, alertMessageFont;
    TitlebarButtonImages closeButtonImages, minimiseButtonImages;
    juce::Colour titlebarGradientTop, titlebarGradientBottom;
    int titlebarHeight = 26;
    juce::Font titleFont;
    juce::Colour activeTitleColour, inactiveTitleColour;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotLookAndFeel)
};
