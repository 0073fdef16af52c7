#pragma once

#include "skin/SkinManager.h"
#include "widgets/LookAndFeelStyles.h"
#include "widgets/QELDrawableButton.h"

/**
    The program's one look-and-feel, read from the skin: popup menus, the two menu bars,
    alert windows, the window title bar with its three skin buttons, tooltips, scroll bars,
    table headers and the generic dialog body. Most section colours go into the framework's
    colour table; the rest is kept in the records below for the drawing code.

    While the busy flag is set every component shows the wait cursor.
*/
class QelLookAndFeel : public juce::LookAndFeel_V3
{
public:
    QelLookAndFeel();
    ~QelLookAndFeel() override;

    /** Keeps the skin manager and reads every section, in this order: popup menu, the main
        menu bar ("MenuBarSkin"), the manager's menu bar ("QM-MenuBarSkin"), alert window,
        title bar, tooltip, scroll bar, table header, generic dialog. */
    void setSkin (SkinManager* skinManager);
    SkinManager* getSkin() const noexcept { return skin; }

    /** Section readers. A missing skin or section leaves the current values. */
    void loadPopupMenuSkin();
    void loadMenuBarSkin (const juce::String& sectionName, MenuBarStyle& style);
    void loadAlertWindowSkin();
    void loadTitlebarSkin();
    void loadTooltipSkin();
    void loadScrollbarSkin();
    void loadTableHeaderSkin();
    void loadGenericDialogSkin();

    //==============================================================================
    MenuBarStyle mainMenuBarStyle;
    /** The preset/cab manager's menu bar; its text is black until the skin says otherwise. */
    MenuBarStyle managerMenuBarStyle;

    const GenericDialogStyle& getGenericDialogStyle() const noexcept { return genericDialogStyle; }

    juce::Font getPopupMenuFontFromSkin() const { return popupMenuFont; }
    float getPopupMenuFontSize() const noexcept { return popupMenuFontSize; }
    juce::Colour getPopupMenuBorderColour() const noexcept { return popupMenuBorderColour; }

    int getTitlebarHeight() const noexcept { return titlebarHeight; }
    juce::Colour getTitlebarGradientTop() const noexcept { return titlebarGradientTop; }
    juce::Colour getTitlebarGradientBottom() const noexcept { return titlebarGradientBottom; }
    juce::Font getTitlebarFont() const { return titlebarFont; }
    const TitlebarButtonImages& getCloseButtonImages() const noexcept { return closeButtonImages; }
    const TitlebarButtonImages& getMaximiseButtonImages() const noexcept { return maximiseButtonImages; }
    const TitlebarButtonImages& getMinimiseButtonImages() const noexcept { return minimiseButtonImages; }

    /** The title-bar buttons built from the skin; nullptr when the skin has none. They
        belong to the look-and-feel; the main window shows them. */
    QELDrawableButton* getSettingsButton() const noexcept { return settingsButton.get(); }
    QELDrawableButton* getNetbookButton() const noexcept { return netbookButton.get(); }
    QELDrawableButton* getPauseButton() const noexcept { return pauseButton.get(); }
    /** The netbook button's x as an offset from the right edge of the title bar. */
    int getNetbookButtonPosition() const noexcept { return netbookButtonPosition; }

    juce::Font getTooltipFont() const { return tooltipFont; }

    juce::Colour getTableHeaderGradientTop() const noexcept { return tableHeaderGradientTop; }
    juce::Colour getTableHeaderGradientBottom() const noexcept { return tableHeaderGradientBottom; }
    juce::Font getTableHeaderFont() const { return tableHeaderFont; }
    juce::Colour getTableHeaderFontColour() const noexcept { return tableHeaderFontColour; }
    float getTableHeaderFontSize() const noexcept { return tableHeaderFontSize; }
    juce::Colour getTableHeaderDividerColour() const noexcept { return tableHeaderDividerColour; }
    int getTableHeaderDividerWidth() const noexcept { return tableHeaderDividerWidth; }

    /** The zoom factor of the main content, stored there on every resize. */
    double zoomFactor = 1.0;

    /** While set, every component shows the wait cursor. */
    void setBusyCursor (bool shouldBeBusy) noexcept { busy = shouldBeBusy; }
    bool isBusy() const noexcept { return busy; }

    //==============================================================================
    juce::MouseCursor getMouseCursorFor (juce::Component& component) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getAlertWindowFont() override;
    juce::Font getAlertWindowMessageFont() override;

private:
    juce::XmlElement* findSection (const juce::String& name, bool needsLoadedSkin) const;
    juce::Font makeFont (const juce::String& fileName) const;
    void readTitlebarButtonImages (const juce::XmlElement& widget, TitlebarButtonImages& target, bool withOnImages);

    SkinManager* skin = nullptr;
    GenericDialogStyle genericDialogStyle;
    bool busy = false;

    juce::Font popupMenuFont;
    float popupMenuFontSize = 0.0f;
    juce::Colour popupMenuBorderColour;

    juce::Font alertFont, alertMessageFont;
    float alertFontSize = 0.0f, alertMessageFontSize = 0.0f;

    TitlebarButtonImages closeButtonImages, maximiseButtonImages, minimiseButtonImages;
    juce::Colour titlebarGradientTop, titlebarGradientBottom;
    int titlebarHeight = 26;
    juce::Font titlebarFont;
    juce::Font tooltipFont;
    std::unique_ptr<QELDrawableButton> settingsButton, netbookButton, pauseButton;
    int netbookButtonPosition = 0;

    juce::Colour tableHeaderGradientTop, tableHeaderGradientBottom;
    juce::Font tableHeaderFont;
    juce::Colour tableHeaderFontColour;
    float tableHeaderFontSize = 0.0f;
    juce::Colour tableHeaderDividerColour;
    int tableHeaderDividerWidth = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelLookAndFeel)
};
