#pragma once

#include "skin/SkinManager.h"
#include "widgets/ClosingWindowRepainter.h"
#include "widgets/LookAndFeelStyles.h"
#include "widgets/PopupMenuItemLayouts.h"
#include "widgets/QELDrawableButton.h"

/**
    The program's one look-and-feel, read from the skin: popup menus, the two menu bars,
    alert windows, the window title bar with its three skin buttons, tooltips, scroll bars,
    table headers and the generic dialog body. Most section colours go into the framework's
    colour table; the rest is kept in the records below for the drawing code.

    It draws menu bars, popup menus, document-window title bars and their buttons, tooltips,
    table headers and the window's resize grip from those values. The framework's own controls
    (text buttons, tick boxes, text fields, lists, progress bars, bubbles and message boxes)
    take the colour roles of the section "Palette": flat raised surfaces with a subtle border,
    the accent for what is on, down or done, and the disabled text colour for what is disabled.
    A control the keyboard can reach that Tab (or Shift+Tab) gives the keyboard focus is
    outlined in the accent just outside its bounds, until the focus moves on; a click gives the
    focus without the outline. Scroll bars are LookAndFeel_V3's, in the skin's colours.

    When a popup menu, message box or dialog closes, the windows it covered paint that area
    again (ClosingWindowRepainter). While the busy flag is set every component shows the wait cursor.
*/
class QelLookAndFeel : public juce::LookAndFeel_V3, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    QelLookAndFeel();
    ~QelLookAndFeel() override;

    /** Keeps the skin manager and reads every section, in this order: palette, popup menu, the
        main menu bar ("MenuBarSkin"), the manager's menu bar ("QM-MenuBarSkin"), alert window,
        title bar, tooltip, scroll bar, table header, generic dialog. */
    void setSkin (SkinManager* skinManager);
    SkinManager* getSkin() const noexcept { return skin; }

    /** Section readers. A missing skin or section leaves the current values. */
    void loadPaletteSkin();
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
    const SkinPalette& getPalette() const noexcept { return palette; }

    juce::Colour getPopupMenuBorderColour() const noexcept { return popupMenuBorderColour; }

    int getTitlebarHeight() const noexcept { return titlebarHeight; }
    juce::Colour getTitlebarGradientTop() const noexcept { return titlebarGradientTop; }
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

    juce::Colour getTableHeaderGradientTop() const noexcept { return tableHeaderGradientTop; }
    float getTableHeaderFontSize() const noexcept { return tableHeaderFontSize; }
    int getTableHeaderDividerWidth() const noexcept { return tableHeaderDividerWidth; }

    /** The zoom factor of the main content, stored there on every resize. */
    double zoomFactor = 1.0;

    /** While set, every component shows the wait cursor. */
    void setBusyCursor (bool shouldBeBusy) noexcept { busy = shouldBeBusy; }
    bool isBusy() const noexcept { return busy; }

    //==============================================================================
    /** The style of a menu bar: the manager's for a QMMenuBarModel, the main one otherwise. */
    const MenuBarStyle& getMenuBarStyle (const juce::MenuBarComponent& menuBar) const;

    /** The shortcut text a popup menu item shows: what follows the first "shortcut: '" up to
        the last character (the closing quote), or the text itself without that marker. */
    static juce::String cleanShortcutText (const juce::String& shortcutKeyText);

    /** A key description as a menu shows it: the framework's "ctrl + shift + F12" becomes
        "Ctrl+Shift+F12"; the key itself keeps its case. */
    static juce::String formatShortcutText (const juce::String& shortcutKeyText);

    /** Paints a title bar of w x h: the skin gradient, darkened for an inactive window, and the
        title centred unless it is the program's own name (the main window shows none). */
    void drawTitleBar (juce::Graphics& g, int w, int h, const juce::String& title, bool isActive);

    /** The layout of a tooltip's text: the skin's tooltip font at 13 pixels (JUCE's bold font
        without one), centred, in lines of at most 400 pixels. */
    juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour) const;

    //==============================================================================
    juce::MouseCursor getMouseCursorFor (juce::Component& component) override;
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component& component) override;

    /** Watches the menu's window, so that what it covers is painted again when it closes. */
    void preparePopupMenuWindow (juce::Component& newWindow) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText) override;
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;

    /** The framework's frame of a resizable window (a dark line round the window, a faint one
        round its centre), drawn as strips instead of through a clip with the centre cut out. */
    void drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;
    void positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    juce::Font getAlertWindowFont() override;
    juce::Font getAlertWindowMessageFont() override;
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    /** A row of the framework's file list: the framework's layout, with the size and the date
        in the palette's secondary text colour instead of a fixed dark grey. */
    void drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                             const juce::String& filename, juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent& list) override;
    void drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height, double progress,
                          const juce::String& textToShow) override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void applyPaletteColours();
    void drawAlertIcon (juce::Graphics& g, juce::Rectangle<int> area, juce::MessageBoxIconType type) const;
    bool hasSkinTitlebarButtons() const noexcept;
    juce::XmlElement* findSection (const juce::String& name, bool needsLoadedSkin) const;
    juce::Font makeFont (const juce::String& fileName) const;

    SkinManager* skin = nullptr;
    GenericDialogStyle genericDialogStyle;
    SkinPalette palette;

    /** The windows whose Tab presses are watched, and whether the latest focus change came from one. */
    juce::Array<juce::Component::SafePointer<juce::Component>> watchedWindows;
    bool focusMovedByTab = false;
    bool busy = false;

    /** Menus, message boxes and dialogs, whose area is painted again when they close. */
    ClosingWindowRepainter closingWindows;

    juce::Font popupMenuFont;
    float popupMenuFontSize = 0.0f;
    PopupMenuItemLayouts popupMenuItemLayouts;
    juce::Colour popupMenuBorderColour;

    juce::Font alertFont, alertMessageFont;
    float alertFontSize = 0.0f, alertMessageFontSize = 0.0f;

    TitlebarButtonImages closeButtonImages, maximiseButtonImages, minimiseButtonImages;
    juce::Colour titlebarGradientTop, titlebarGradientBottom;
    int titlebarHeight = 26;
    juce::Font titlebarFont;
    juce::Font tooltipFont;
    bool hasTooltipFont = false;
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
