#pragma once

#include "widgets/LookAndFeelStyles.h"

#include <juce_gui_extra/juce_gui_extra.h>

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
    juce::Colour getTitleColour (bool active) const noexcept { return active ? activeTitleColour : inactiveTitleColour; }
    const TitlebarButtonImages& getCloseButtonImages() const noexcept { return closeButtonImages; }
    const TitlebarButtonImages& getMinimiseButtonImages() const noexcept { return minimiseButtonImages; }

    /** The window icon the skin names (kept, not drawn by the title bar itself). */
    const juce::Image& getTitleIcon() const noexcept { return titleIcon; }

    /** A colour as an inactive title bar draws it: each channel c becomes 255 - (255 - c) / 1.15. */
    static juce::Colour brightenForInactive (juce::Colour colour) noexcept;

    /** Draws the title bar of a window of this width and name: the gradient, the name centred
        and, for the utility's own name "VANDREL-BOT", the icon (when given) beside it. */
    void drawTitleBar (juce::Graphics& g, int windowWidth, int height, const juce::String& windowName, bool active,
                       const juce::Image* icon) const;

    //==============================================================================
    juce::Font getPopupMenuFont() override { return popupMenuFont; }
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&) override { return menuBarStyle.font; }
    juce::Font getAlertWindowFont() override { return alertFont; }
    juce::Font getAlertWindowMessageFont() override { return alertMessageFont; }

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;
    void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

private:
    juce::XmlElement* findSection (const juce::String& name, bool needsLoadedSkin) const;
    juce::Font makeFont (const juce::XmlElement& element, const char* fontAttribute, const char* sizeAttribute,
                         const juce::Font& current) const;

    SkinManager& skin;

    juce::Font popupMenuFont;
    juce::Colour popupMenuBorderColour;
    MenuBarStyle menuBarStyle;
    juce::Font alertFont, alertMessageFont;
    TitlebarButtonImages closeButtonImages, maximiseButtonImages, minimiseButtonImages;
    juce::Image titleIcon;
    int titleIconX = 0, titleIconY = 0;
    juce::Colour titlebarGradientTop, titlebarGradientBottom;
    int titlebarHeight = 26;
    juce::Font titleFont;
    juce::Colour activeTitleColour, inactiveTitleColour;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotLookAndFeel)
};
