/*
 * Draws the framework's windows, menus, dialogs and controls in the colours, fonts and images of
 * the skin. setSkin() runs one loader per skin section; these copy values into members and the
 * look's colour table, which the draw methods read later. A loader whose section is not found
 * returns early and leaves the earlier values. Beside the drawing, a focus callback and a key
 * listener on visited windows work together so that focus reached by Tab gets an outline.
 * Measuring and drawing of menu items and tooltips share fonts, margins and text formatting, and
 * must be changed together.
 */
#include "widgets/QelLookAndFeel.h"

#include "menus/QMMenuBarModel.h"
#include "platform/MillisecondClock.h"
#include "settings/SettingsStorage.h"
#include "skin/SkinValues.h"

#include <utility>

namespace
{
// There is no test for presence here, so a caller that wants to keep its previous colour when the
// attribute is absent checks hasAttribute() first, as loadPaletteSkin() does.
juce::Colour colourOf (const juce::XmlElement& section, const char* attributeName)
{
    return parseSkinHexColour (section.getStringAttribute (attributeName));
}

// An absent attribute reads as 0, the framework's default for getDoubleAttribute().
float sizeOf (const juce::XmlElement& section, const char* attributeName)
{
    return (float) section.getDoubleAttribute (attributeName);
}

std::unique_ptr<QELDrawableButton> drawableButtonOf (const SkinManager* skin, const juce::XmlElement& widget)
{
    DrawableButtonProperties props;
    QELDrawableButton::readSkinProps (skin, &widget, props);
    return QELDrawableButton::createFromProps (props);
}

// Both tooltip measures are used in layoutTooltipText() alone, so a change here affects the
// window's size and its drawn text alike.
constexpr float tooltipFontHeight = 13.0f;
constexpr float tooltipMaxLineWidth = 400.0f;
constexpr juce::uint32 titleTextColour = 0xFFF5F5F5;

/** The room a popup menu item keeps between its shortcut (or submenu arrow) and its right edge. */
constexpr int menuItemRightMargin = 12;

/** The gap between a menu item's text and its shortcut. */
constexpr int menuShortcutGap = 24;

/** What joins an item's text and its shortcut's description when the menu measures the item. */
const juce::String menuShortcutJoint ("   ");

/** The focus outline: a frame of the accent colour in the outermost pixels of a window that
    stands just outside the focused component, with a pixel of the component's surroundings
    between them. */
struct FocusOutlineProperties final : public juce::FocusOutline::OutlineWindowProperties
{
    FocusOutlineProperties (juce::Colour colourToUse, float thicknessToUse)
        : colour (colourToUse), thickness (thicknessToUse)
    {
    }

    // The result is in screen coordinates. With a thickness of 2 the margin is 3, so a component
    // of 100 by 20 gets an outline window of 106 by 26.
    juce::Rectangle<int> getOutlineBounds (juce::Component& component) override
    {
        return component.getScreenBounds().expanded (getMargin());
    }

    void drawOutline (juce::Graphics& g, int width, int height) override
    {
        // A stroke is centred on its path, so the frame is drawn half a thickness inside the
        // window; otherwise its outer half would be cut off.
        const auto frame = juce::Rectangle<float> ((float) width, (float) height).reduced (thickness * 0.5f);
        g.setColour (colour);
        g.drawRoundedRectangle (frame, thickness + 1.0f, thickness);
    }

    // The thickness is rounded up to whole pixels and one more is added for the gap: 1.5 gives 2 +
    // 1 = 3.
    int getMargin() const { return (int) std::ceil (thickness) + 1; }

    juce::Colour colour;
    float thickness;
};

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

QelLookAndFeel::QelLookAndFeel()
{
    // The manager's menu bar has black text until its own skin section is loaded.
    managerMenuBarStyle.textColour = juce::Colour (0xFF000000);
    setUsingNativeAlertWindows (true);
    // Puts the built-in palette into the colour table at once, so the controls have their colours
    // before a skin is set, or without one.
    applyPaletteColours();
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

QelLookAndFeel::~QelLookAndFeel()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // Windows that are still alive hold this object as a key listener and must drop it before it
    // goes. Entries of windows already deleted read as null and are skipped.
    for (auto& window : watchedWindows)
        if (window != nullptr)
            window->removeKeyListener (this);
}

// May be called again for another skin. With a null manager findSection() finds nothing, so the
// loaders change nothing and the values already in use stay.
void QelLookAndFeel::setSkin (SkinManager* skinManager)
{
    skin = skinManager;

    loadPaletteSkin();
    loadPopupMenuSkin();
    // The two kinds of menu bar have the same attributes in separate sections; getMenuBarStyle()
    // later picks between the two styles.
    loadMenuBarSkin ("MenuBarSkin", mainMenuBarStyle);
    loadMenuBarSkin ("QM-MenuBarSkin", managerMenuBarStyle);
    loadAlertWindowSkin();
    loadTitlebarSkin();
    loadTooltipSkin();
    loadScrollbarSkin();
    loadTableHeaderSkin();
    loadGenericDialogSkin();
}

juce::XmlElement* QelLookAndFeel::findSection (const juce::String& name, bool needsLoadedSkin) const
{
    // Some sections may be read as soon as there is a manager, while others also need
    // isSkinLoaded() to be true; the caller says which kind it wants. Null means to keep the
    // present values.
    if (skin == nullptr || (needsLoadedSkin && ! skin->isSkinLoaded()))
        return nullptr;

    return skin->getSection (name);
}

// Uses the manager without a null test, so it may be called only after findSection() has returned
// a section. The height of 14 is provisional: callers either replace it at once with the section's
// font size or, for the title bar, tooltip and table header, set the height when they draw.
juce::Font QelLookAndFeel::makeFont (const juce::String& fileName) const
{
    return skin->getFont (fileName, 14.0f);
}

void QelLookAndFeel::loadPaletteSkin()
{
    auto* section = findSection ("Palette", false);

    if (section == nullptr)
        return;

    // A palette section may be partial: a colour that it does not name keeps the value it had.
    const auto read = [section] (const char* attributeName, juce::Colour& target)
    {
        if (section->hasAttribute (attributeName))
            target = colourOf (*section, attributeName);
    };

    read ("windowColor", palette.window);
    read ("panelColor", palette.panel);
    read ("surfaceColor", palette.surface);
    read ("surfaceOverColor", palette.surfaceOver);
    read ("borderColor", palette.border);
    read ("textColor", palette.text);
    read ("textSecondaryColor", palette.textSecondary);
    read ("textDisabledColor", palette.textDisabled);
    read ("accentColor", palette.accent);
    read ("textOnAccentColor", palette.textOnAccent);
    // The current value serves as the default, so an absent attribute leaves the radius as it is;
    // the outline thickness works the same way.
    palette.cornerRadius = (float) section->getDoubleAttribute ("cornerRadius", palette.cornerRadius);
    palette.focusOutlineThickness = (float) section->getDoubleAttribute ("focusOutlineThickness",
                                                                         palette.focusOutlineThickness);
    // The colour table holds copies, so the framework's controls would keep the old colours if the
    // palette were not applied again.
    applyPaletteColours();
}

void QelLookAndFeel::applyPaletteColours()
{
    const auto& p = palette;
    // Maps the framework's colour ids to the palette's few roles. A control type left out here
    // keeps the base look's colour unless another loader sets it. The text selection uses the
    // accent at 45% alpha because the selected text keeps the normal text colour and must stay
    // readable on it.
    const std::pair<int, juce::Colour> roles[] = {
        { juce::ResizableWindow::backgroundColourId, p.window },
        { juce::TextButton::buttonColourId, p.surface },
        { juce::TextButton::buttonOnColourId, p.accent },
        { juce::TextButton::textColourOffId, p.text },
        { juce::TextButton::textColourOnId, p.textOnAccent },
        { juce::ToggleButton::textColourId, p.text },
        { juce::ToggleButton::tickColourId, p.textOnAccent },
        { juce::ToggleButton::tickDisabledColourId, p.textDisabled },
        { juce::TextEditor::backgroundColourId, p.surface },
        { juce::TextEditor::textColourId, p.text },
        { juce::TextEditor::highlightColourId, p.accent.withAlpha (0.45f) },
        { juce::TextEditor::highlightedTextColourId, p.text },
        { juce::TextEditor::outlineColourId, p.border },
        // Focus is the outline window's; a focused field keeps its border.
        { juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack },
        { juce::TextEditor::shadowColourId, juce::Colours::transparentBlack },
        { juce::CaretComponent::caretColourId, p.text },
        { juce::Label::backgroundWhenEditingColourId, p.surface },
        { juce::Label::textWhenEditingColourId, p.text },
        { juce::Label::outlineWhenEditingColourId, p.accent },
        { juce::ListBox::backgroundColourId, p.surface },
        { juce::ListBox::outlineColourId, p.border },
        { juce::ListBox::textColourId, p.text },
        { juce::ProgressBar::backgroundColourId, p.surface },
        { juce::ProgressBar::foregroundColourId, p.accent },
        { juce::BubbleComponent::backgroundColourId, p.surface },
        { juce::BubbleComponent::outlineColourId, p.border },
        { juce::ComboBox::backgroundColourId, p.surface },
        { juce::ComboBox::textColourId, p.text },
        { juce::ComboBox::outlineColourId, p.border },
        { juce::ComboBox::arrowColourId, p.textSecondary },
        { juce::ComboBox::focusedOutlineColourId, p.border },
        { juce::Label::textColourId, p.text },
        { juce::HyperlinkButton::textColourId, p.accent },
        { juce::GroupComponent::textColourId, p.text },
        { juce::GroupComponent::outlineColourId, p.border },
        { juce::TableHeaderComponent::textColourId, p.text },
        { juce::TableHeaderComponent::backgroundColourId, p.surface },
        { juce::DirectoryContentsDisplayComponent::textColourId, p.text },
        { juce::DirectoryContentsDisplayComponent::highlightColourId, p.accent },
        { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, p.textOnAccent },
        { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, p.surface },
        { juce::FileBrowserComponent::currentPathBoxTextColourId, p.text },
        { juce::FileBrowserComponent::currentPathBoxArrowColourId, p.textSecondary },
        { juce::FileBrowserComponent::filenameBoxBackgroundColourId, p.surface },
        { juce::FileBrowserComponent::filenameBoxTextColourId, p.text },
        { juce::FileChooserDialogBox::titleTextColourId, p.text },
    };

    for (const auto& [colourId, colour] : roles)
        setColour (colourId, colour);
}

void QelLookAndFeel::loadPopupMenuSkin()
{
    auto* section = findSection ("PopupMenuSkin", true);

    if (section == nullptr)
        return;

    // Unlike the palette, this section replaces its whole set of values: the attributes are read
    // without a test for presence, so a section should carry all of them.
    setColour (juce::PopupMenu::backgroundColourId, colourOf (*section, "menuBackgroundColor"));
    // Kept in a member, because juce::PopupMenu has no colour id for its frame;
    // drawPopupMenuBackground() reads it.
    popupMenuBorderColour = colourOf (*section, "menuBorderColor");
    setColour (juce::PopupMenu::headerTextColourId, colourOf (*section, "fontHeaderColor"));
    setColour (juce::PopupMenu::textColourId, colourOf (*section, "fontColor"));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, colourOf (*section, "itemHighlightedColor"));
    setColour (juce::PopupMenu::highlightedTextColourId, colourOf (*section, "fontHighlightedColor"));
    // The skin's own name for the header colour wins over the older one above.
    setColour (juce::PopupMenu::headerTextColourId, colourOf (*section, "headerTextColour"));

    popupMenuFontSize = sizeOf (*section, "fontSize");
    // The height is fixed here because getPopupMenuFont() hands the font out as it is, both for
    // measuring and for drawing.
    popupMenuFont = makeFont (section->getStringAttribute ("font")).withHeight (popupMenuFontSize);
}

// Fills the style it is given, so one method serves both menu bars. Without the section the style
// is left untouched.
void QelLookAndFeel::loadMenuBarSkin (const juce::String& sectionName, MenuBarStyle& style)
{
    auto* section = findSection (sectionName, true);

    if (section == nullptr)
        return;

    style.textColour = colourOf (*section, "topLevelTextColor");
    style.selectedTextColour = colourOf (*section, "topLevelTextColorSelected");
    style.highlightColour = colourOf (*section, "itemHighlightedColor");
    style.fontSize = sizeOf (*section, "fontSize");
    style.font = makeFont (section->getStringAttribute ("font")).withHeight (style.fontSize);
    style.x = section->getIntAttribute ("positionX");
    style.y = section->getIntAttribute ("positionY");
    style.width = section->getIntAttribute ("width");
    style.height = section->getIntAttribute ("height");
}

void QelLookAndFeel::loadAlertWindowSkin()
{
    auto* section = findSection ("AlertWindowSkin", true);

    if (section == nullptr)
        return;

    setColour (juce::AlertWindow::backgroundColourId, colourOf (*section, "backgroundColor"));
    setColour (juce::AlertWindow::textColourId, colourOf (*section, "fontColor"));
    setColour (juce::AlertWindow::outlineColourId, colourOf (*section, "borderColor"));

    // Both fonts get their height here, since getAlertWindowFont() and getAlertWindowMessageFont()
    // return them unchanged to the framework, which lays the box out with them.
    alertFontSize = sizeOf (*section, "fontSize");
    alertFont = makeFont (section->getStringAttribute ("font")).withHeight (alertFontSize);
    alertMessageFontSize = sizeOf (*section, "msgFontSize");
    alertMessageFont = makeFont (section->getStringAttribute ("msgFont")).withHeight (alertMessageFontSize);
}

void QelLookAndFeel::loadTitlebarSkin()
{
    auto* section = findSection ("TitlebarSkin", false);

    if (section == nullptr)
        return;

    titlebarGradientTop = colourOf (*section, "gradientTop");
    titlebarGradientBottom = colourOf (*section, "gradientBtm");
    titlebarHeight = section->getIntAttribute ("height");

    // The widgets may come in any order and any of them may be absent; a name that is not handled
    // below is ignored.
    forEachSkinWidget (*section,
                       [&] (const juce::String& name, const juce::XmlElement* widget)
                       {
                           if (name == "connectedIcon")
                           {
                               // The title's font is taken from this widget. Its height does not
                               // matter, because drawTitleBar() derives one from the bar's height.
                               titlebarFont = makeFont (widget->getStringAttribute ("font"));
                           }
                           else if (name == "pauseButton")
                           {
                               // Replaces the button of an earlier skin, so the settings below
                               // have to be made again on the new one.
                               pauseButton = drawableButtonOf (skin, *widget);
                               // Without this a juce::DrawableButton fills its background while it
                               // is on, behind the skin's images.
                               pauseButton->setColour (juce::DrawableButton::backgroundOnColourId,
                                                       juce::Colours::transparentBlack);
                               // A click does not flip the toggle state itself; the state changes
                               // when code sets it, so it can follow the real state of what the
                               // button controls.
                               pauseButton->setClickingTogglesState (false);
                               pauseButton->setWantsKeyboardFocus (false);
                           }
                           else if (name == "settingsButton")
                           {
                               settingsButton = drawableButtonOf (skin, *widget);
                           }
                           else if (name == "netbookButton")
                           {
                               netbookButton = drawableButtonOf (skin, *widget);
                               netbookButton->setWantsKeyboardFocus (false);
                               // Remembers the x position the skin gave, so that it is still known
                               // if the button is moved later.
                               netbookButtonPosition = netbookButton->getX();
                           }
                           else if (name == "closeButton")
                           {
                               closeButtonImages.read (*skin, *widget, false);
                           }
                           else if (name == "minimizeButton")
                           {
                               minimiseButtonImages.read (*skin, *widget, false);
                           }
                           else if (name == "maximizeButton")
                           {
                               // The flag is true for maximise alone, the one button whose
                               // on-state images createDocumentWindowButton() uses.
                               maximiseButtonImages.read (*skin, *widget, true);
                           }
                       });
}

void QelLookAndFeel::loadTooltipSkin()
{
    auto* section = findSection ("TooltipSkin", false);

    if (section == nullptr)
        return;

    setColour (juce::TooltipWindow::backgroundColourId, colourOf (*section, "backgroundColor"));
    setColour (juce::TooltipWindow::outlineColourId, colourOf (*section, "outlineColor"));
    setColour (juce::TooltipWindow::textColourId, colourOf (*section, "textColor"));

    // The font is optional. As long as no skin has brought one, layoutTooltipText() uses the
    // framework's default typeface in bold.
    if (section->hasAttribute ("font"))
    {
        tooltipFont = makeFont (section->getStringAttribute ("font"));
        hasTooltipFont = true;
    }
}

void QelLookAndFeel::loadScrollbarSkin()
{
    auto* section = findSection ("ScrollbarSkin", false);

    if (section == nullptr)
        return;

    setColour (juce::ScrollBar::backgroundColourId, colourOf (*section, "backgroundColor"));
    setColour (juce::ScrollBar::thumbColourId, colourOf (*section, "thumbColor"));
    setColour (juce::ScrollBar::trackColourId, colourOf (*section, "trackColor"));
}

void QelLookAndFeel::loadTableHeaderSkin()
{
    auto* section = findSection ("TableHeaderSkin", false);

    if (section == nullptr)
        return;

    tableHeaderGradientTop = colourOf (*section, "gradientTop");
    tableHeaderGradientBottom = colourOf (*section, "gradientBtm");

    // An absent font leaves the current one in use, while the colours and sizes around it are read
    // in any case.
    if (section->hasAttribute ("font"))
        tableHeaderFont = makeFont (section->getStringAttribute ("font"));

    tableHeaderFontColour = colourOf (*section, "fontColor");
    tableHeaderFontSize = sizeOf (*section, "fontSize");
    tableHeaderDividerColour = colourOf (*section, "columnDividerColor");
    // An absent width reads as 0, and drawTableHeaderColumn() then fills an empty strip, so no
    // divider shows.
    tableHeaderDividerWidth = section->getIntAttribute ("columnDividerWidth");
}

void QelLookAndFeel::loadGenericDialogSkin()
{
    auto* section = findSection ("GenericDialog", true);

    if (section == nullptr)
        return;

    auto& style = genericDialogStyle;

    // Leaves the target alone when the attribute is absent. The result tells that the attribute
    // was there, not that an image could be loaded; callers use it to decide whether bounds taken
    // from the image need an update.
    const auto readImage = [this] (const juce::XmlElement& element, const char* attributeName, juce::Image& target)
    {
        if (! element.hasAttribute (attributeName))
            return false;

        target = skin->getImage (element.getStringAttribute (attributeName));
        return true;
    };

    readImage (*section, "iconStop", style.stopIcon);
    readImage (*section, "iconStopSmall", style.smallStopIcon);
    readImage (*section, "iconQuestion", style.questionIcon);
    readImage (*section, "iconQuestionSmall", style.smallQuestionIcon);
    readImage (*section, "iconWarning", style.warningIcon);
    readImage (*section, "iconWarningSmall", style.smallWarningIcon);

    // The bounds follow the image's own size and are updated just when the section names a logo,
    // so image and bounds stay a pair.
    if (readImage (*section, "imageLogo", style.logo))
        style.logoBounds = style.logo.getBounds();

    style.backgroundColour = colourOf (*section, "backgroundColor");
    style.imageTopOffset = section->getIntAttribute ("yOffsetImage");
    style.textFontSize = sizeOf (*section, "textFontSize");
    style.textFont = makeFont (section->getStringAttribute ("textFont")).withHeight (style.textFontSize);
    style.textColour = colourOf (*section, "textFontColor");

    // The button is optional: without this widget the dialog style still becomes valid and the
    // button part keeps its earlier values.
    if (auto* okButton = SkinManager::findWidget (*section, "okButton"))
    {
        auto& button = style.button;

        if (readImage (*okButton, "imageUp", button.upImage))
            button.upImageBounds = button.upImage.getBounds();

        readImage (*okButton, "imageDown", button.downImage);
        button.labelFontSize = sizeOf (*okButton, "labelFontSize");
        button.labelFont = makeFont (okButton->getStringAttribute ("labelFont")).withHeight (button.labelFontSize);
        button.labelColourNormal = colourOf (*okButton, "labelFontColor");
        button.labelColourOver = colourOf (*okButton, "labelFontColorOver");
        button.labelColourDown = colourOf (*okButton, "labelFontColorDown");
        button.labelColourActive = colourOf (*okButton, "labelFontColorActive");
        button.labelTextRect = parseIntRectangle (okButton->getStringAttribute ("labelTextRect"));
        button.labelJustification = okButton->getIntAttribute ("labelTextJustify");
    }

    // Set last, after the values above have been read, and not reached when the section is
    // missing.
    style.valid = true;
}

//==============================================================================
juce::MouseCursor QelLookAndFeel::getMouseCursorFor (juce::Component& component)
{
    // While busy is set, the wait cursor takes the place of whatever cursor a component asks for.
    if (busy)
        return juce::MouseCursor::WaitCursor;

    return juce::LookAndFeel_V3::getMouseCursorFor (component);
}

std::unique_ptr<juce::FocusOutline> QelLookAndFeel::createFocusOutlineForComponent (juce::Component&)
{
    // The colour and thickness are copied at this moment, so a change of the palette shows with
    // the next outline, not on one already visible.
    return std::make_unique<juce::FocusOutline> (
        std::make_unique<FocusOutlineProperties> (palette.accent, palette.focusOutlineThickness));
}

void QelLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
{
    // Menus are watched like dialogs and message boxes, so that what they covered is painted again
    // after they close.
    closingWindows.watch (newWindow);
}

void QelLookAndFeel::globalFocusChanged (juce::Component* focusedComponent)
{
    // The flag is read and cleared before the early return. Otherwise a Tab that led to no
    // component of this look would stay noted, and the next click would show an outline meant for
    // the keyboard.
    const auto byTab = std::exchange (focusMovedByTab, false);

    // The focused component is null when the focus leaves the program's components. A component
    // with another look is left to that look.
    if (focusedComponent == nullptr || &focusedComponent->getLookAndFeel() != this)
        return;

    // A dialog takes the focus when it opens: what it covers is painted again when it closes.
    if (auto* window = focusedComponent->getTopLevelComponent(); window->isOnDesktop())
        closingWindows.watch (*window);

    // Tab reaches the window's key listeners before the window moves the focus on. The window
    // asks the listener it was given last first, so the look, which listens from the first time
    // the focus comes into the window, hears a key before the window's command shortcuts do.
    if (auto* window = focusedComponent->getTopLevelComponent(); ! watchedWindows.contains (window))
    {
        // Entries of deleted windows have become null; they are dropped before the new window is
        // added, so the list does not grow with each window opened. The test above keeps a window
        // from getting this listener twice.
        watchedWindows.removeAllInstancesOf (nullptr);
        watchedWindows.add (window);
        window->addKeyListener (this);
    }

    // The desktop asks for the outline right after telling its listeners.
    focusedComponent->setHasFocusOutline (byTab && focusedComponent->getWantsKeyboardFocus());
}

// Hears the keys of the windows registered in globalFocusChanged(). True means that the key is
// used up; false passes it on to the window's other listeners and its own handling.
bool QelLookAndFeel::keyPressed (const juce::KeyPress& key, juce::Component* window)
{
    // Tab is noted but not consumed, so the window still moves the focus and globalFocusChanged()
    // then finds the flag. Comparing the key code alone lets Shift+Tab count as well.
    if (key.getKeyCode() == juce::KeyPress::tabKey)
        focusMovedByTab = true;

    // Space presses the focused button, as Return does, and not the command bound to Space.
    // Only the plain key: Space with a modifier stays a shortcut.
    if (key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        // The cast gives null when something else has the focus, such as a text field, and Space
        // then goes on to it as an ordinary key.
        auto* button = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());

        // The button must lie inside the window that received the key and be able to react. A
        // disabled or hidden button leaves Space to the window's other listeners.
        if (button != nullptr && window != nullptr && window->isParentOf (button) && button->isEnabled()
            && button->isShowing())
        {
            // The click is posted and runs after this method has returned, so a handler that
            // closes the window does not delete it in the middle of its key handling.
            button->triggerClick();
            return true;
        }
    }

    return false;
}

//==============================================================================
void QelLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The menu's own area, not the whole clip: a caller drawing the menu into a larger picture
    // would otherwise fill all of it.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // The frame is the border colour with the text colour at 60% over it, drawn at once.
    g.setColour (popupMenuBorderColour.overlaidWith (
        findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99)));
    g.drawRect (0, 0, width, height, 1);
}

// Takes the bare key out of the framework's description. For "shortcut: 'K'" the marker is 11
// characters long and the text 13, so the range from 11 to 12 gives "K". A text without the
// marker, such as "ctrl + N", is returned as it is.
juce::String QelLookAndFeel::cleanShortcutText (const juce::String& shortcutKeyText)
{
    // JUCE writes a one-character key as: shortcut: 'K'
    static const juce::String marker ("shortcut: '");
    const auto markerStart = shortcutKeyText.indexOf (marker);

    if (markerStart < 0)
        return shortcutKeyText;

    const auto keyStart = markerStart + marker.length();
    const auto keyEnd = shortcutKeyText.length() - 1;
    // Drops the closing quote. A description with nothing between the quotes gives an empty
    // string, and the item then shows no shortcut.
    return keyEnd > keyStart ? shortcutKeyText.substring (keyStart, keyEnd) : juce::String();
}

// Writes a shortcut with capitals and without spaces: "ctrl + shift + s" is split at the plus
// signs, trimmed and joined as "Ctrl+Shift+S". The plus sign is both separator and possible key,
// so "ctrl + +" first leaves "ctrl" alone, gets its key back below and becomes "Ctrl++".
juce::String QelLookAndFeel::formatShortcutText (const juce::String& shortcutKeyText)
{
    auto parts = juce::StringArray::fromTokens (shortcutKeyText, "+", {});
    parts.trim();
    parts.removeEmptyStrings();

    // A shortcut of the plus key itself ends in a separator with nothing after it.
    if (shortcutKeyText.trimEnd().endsWith ("+") && shortcutKeyText.trim() != "+")
        parts.add ("+");

    // Reached for an empty text and for a lone "+", which splitting reduces to nothing; returning
    // the trimmed text keeps that key. Past this point there is a last part for the code below to
    // refer to.
    if (parts.isEmpty())
        return shortcutKeyText.trim();

    // The parts before the last are modifiers; their first letter is raised and the rest kept.
    for (int i = 0; i < parts.size() - 1; ++i)
        parts.set (i, parts[i].substring (0, 1).toUpperCase() + parts[i].substring (1));

    // The key itself is a letter in upper case, or a named key as the framework names it.
    auto& key = parts.getReference (parts.size() - 1);

    if (key.length() == 1)
        key = key.toUpperCase();
    else
        key = key.substring (0, 1).toUpperCase() + key.substring (1);

    return parts.joinIntoString ("+");
}

// Draws one row of a menu in layers: highlight, icon or tick, submenu arrow, shortcut, text. The
// geometry comes from a stored layout, while the colours are chosen afresh for each call, so
// moving the mouse over an item does not need its text laid out again.
void QelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        g.setColour (palette.border);
        // A line one pixel high in the middle of the row, kept 6 pixels from both sides.
        g.fillRect (area.reduced (6, 0).withHeight (1).withY (area.getCentreY()));
        return;
    }

    // A colour given for the item replaces the menu's text colour, but yields to the highlight and
    // disabled colours below.
    auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto shortcutColour = palette.textSecondary;

    // A disabled item under the mouse takes the second branch, so it gets no highlight bar and
    // keeps its disabled colour.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area.reduced (1));
        colour = shortcutColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else if (! isActive)
    {
        colour = shortcutColour = palette.textDisabled;
    }

    auto font = getPopupMenuFont();
    // A row must be at least 1.3 times as high as its font: a row of 26 allows 20.
    // getIdealPopupMenuItemSize() applies the same limit, so the measured and the drawn shortcut
    // have the same width.
    const auto maxFontHeight = (float) area.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setColour (colour);
    g.setFont (font);

    // The key lists the inputs that the lambda reads. If the layout comes to depend on something
    // more, that must join the key, or an item could be drawn with the layout of another. Colours
    // stay out of it, because they are set at drawing time.
    const auto& layout = popupMenuItemLayouts.find (
        { text, shortcutKeyText, area, font, hasSubMenu },
        [&] (PopupMenuItemLayouts::Layout& made)
        {
            auto r = area.reduced (1);
            // The icon column is a quarter wider than the row is high: a row of 24 becomes 22
            // after the inset, the column 27 wide, and the icon area 21 by 16 once 3 pixels are
            // taken off all round.
            made.iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();
            r.removeFromRight (menuItemRightMargin);

            if (hasSubMenu)
            {
                // The arrow is sized from the font and takes its space from the right first, so
                // the shortcut ends to its left. An ascent of 15 gives a height of 9 and a tip 5.4
                // pixels from the base.
                const auto arrowH = 0.6f * font.getAscent();
                const auto x = (float) r.removeFromRight ((int) arrowH).getX();
                const auto halfH = (float) r.getCentreY();
                made.subMenuArrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f,
                                               halfH);
            }

            const auto shortcut = formatShortcutText (cleanShortcutText (shortcutKeyText));

            if (shortcut.isNotEmpty())
            {
                // The shortcut shows whole; the menu is sized for it (getIdealPopupMenuItemSize). Its
                // glyphs go where Graphics::drawText() puts them, with an ellipsis if too long.
                const auto shortcutWidth = juce::jmin (r.getWidth(), font.getStringWidth (shortcut) + 1);
                made.shortcutArea = r.removeFromRight (shortcutWidth);
                // The shortcut has taken its width before the text does, so in a narrow row it is
                // the text that shrinks. Half the gap is enough as a minimum here; the ideal width
                // reserves all of it.
                r.removeFromRight (menuShortcutGap / 2);

                const auto box = made.shortcutArea.toFloat();
                // The line is first built at the origin, cut to the box's width, and then moved
                // into place by justifyGlyphs().
                made.shortcutGlyphs.addCurtailedLineOfText (font, shortcut, 0.0f, 0.0f, box.getWidth(), true);
                made.shortcutGlyphs.justifyGlyphs (0, made.shortcutGlyphs.getNumGlyphs(), box.getX(), box.getY(),
                                                   box.getWidth(), box.getHeight(), juce::Justification::centredRight);
            }

            // The text's glyphs go where Graphics::drawFittedText() puts them, on one line.
            made.textArea = r;
            const auto box = r.toFloat();
            // The 1 keeps the text on a single line, and the scale of 0 selects the framework's
            // default limit for squeezing glyphs horizontally before it shortens the text.
            made.textGlyphs.addFittedText (font, text, box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                           juce::Justification::centredLeft, 1, 0.0f);
        });

    // Icon and tick share one place, and the icon wins: a ticked item that has an icon shows no
    // tick.
    if (icon != nullptr)
    {
        icon->drawWithin (g, layout.iconArea,
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // On the highlight the tick takes the text's colour, since the accent might not stand out
        // there. The item's colour is set again afterwards because the submenu arrow is drawn with
        // it.
        g.setColour (isHighlighted && isActive ? colour : (isActive ? palette.accent : palette.textDisabled));
        const auto tickArea = layout.iconArea.reduced (layout.iconArea.getWidth() * 0.1f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
        g.setColour (colour);
    }

    if (hasSubMenu)
        g.fillPath (layout.subMenuArrow);

    // The clip test saves drawing glyphs that the repaint would not show. It matters when just a
    // part of the menu is repainted.
    if (layout.shortcutGlyphs.getNumGlyphs() > 0 && g.clipRegionIntersects (layout.shortcutArea))
    {
        g.setColour (shortcutColour);
        layout.shortcutGlyphs.draw (g, {});
        g.setColour (colour);
    }

    if (! layout.textArea.isEmpty() && g.clipRegionIntersects (layout.textArea))
        layout.textGlyphs.draw (g, {});
}

void QelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    // The menu measures an item with a shortcut as its text and the shortcut's description
    // joined by three spaces; the item shows the shortcut as formatShortcutText() writes it.
    const auto split = text.lastIndexOf (menuShortcutJoint);
    // The last joint is used, so an item text that itself contains three spaces is still split
    // before the shortcut. "Save   ctrl + S" splits at 4 into "Save" and "ctrl + S".
    const auto itemText = split >= 0 ? text.substring (0, split) : text;

    // Measures the item's text alone. The shortcut is added below in the form in which it is
    // drawn, which can be narrower than the framework's description of it.
    juce::LookAndFeel_V2::getIdealPopupMenuItemSize (itemText, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);

    if (isSeparator)
        return;

    // These 12 + 24 = 36 pixels are added to items without a shortcut as well.
    idealWidth += menuItemRightMargin + menuShortcutGap;

    if (split < 0)
        return;

    auto font = getPopupMenuFont();

    // A standard height of 0 or less means that the row has no fixed height, so the font is not
    // limited.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    const auto shortcut = formatShortcutText (cleanShortcutText (text.substring (split + menuShortcutJoint.length())));
    // The extra pixel matches the one in drawPopupMenuItem() and covers the rounding of the text's
    // width; without it the shortcut could end in an ellipsis.
    idealWidth += font.getStringWidth (shortcut) + 1;
}

juce::Font QelLookAndFeel::getPopupMenuFont()
{
    return popupMenuFont;
}

//==============================================================================
const MenuBarStyle& QelLookAndFeel::getMenuBarStyle (const juce::MenuBarComponent& menuBar) const
{
    // The type of the model decides the style. A bar with another model, or with none yet, gets
    // the main style, since the cast of a null pointer is null.
    if (dynamic_cast<QMMenuBarModel*> (menuBar.getModel()) != nullptr)
        return managerMenuBarStyle;

    return mainMenuBarStyle;
}

void QelLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    // A fully transparent fill paints nothing, so whatever lies behind the bar shows through.
    g.fillAll (juce::Colours::transparentBlack);
}

juce::Font QelLookAndFeel::getMenuBarFont (juce::MenuBarComponent& menuBar, int, const juce::String&)
{
    const auto& style = getMenuBarStyle (menuBar);
    // The size is applied again here, which also covers a style whose section was not loaded and
    // whose font was therefore never given its height.
    return style.font.withHeight (style.fontSize);
}

void QelLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                      const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen, bool,
                                      juce::MenuBarComponent& menuBar)
{
    const auto& style = getMenuBarStyle (menuBar);
    auto textColour = style.textColour;

    // Tested first, so a disabled bar shows neither highlight nor selected text, even with the
    // mouse over it; its text is drawn at half its alpha.
    if (! menuBar.isEnabled())
    {
        textColour = style.textColour.withMultipliedAlpha (0.5f);
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.fillAll (style.highlightColour);
        textColour = style.selectedTextColour;
    }

    g.setColour (textColour);
    g.setFont (getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1);
}

//==============================================================================
void QelLookAndFeel::drawTitleBar (juce::Graphics& g, int w, int h, const juce::String& title, bool isActive)
{
    // An inactive window has the same gradient, darkened a little, so the skin needs no second
    // pair of colours.
    const auto top = isActive ? titlebarGradientTop : titlebarGradientTop.darker (0.15f);
    const auto bottom = isActive ? titlebarGradientBottom : titlebarGradientBottom.darker (0.15f);
    g.setGradientFill (juce::ColourGradient::vertical (top, 0.0f, bottom, (float) h));
    g.fillRect (0, 0, w, h);

    // The main window carries the program's name; its bar shows no text.
    if (title == SettingsStorage::programName)
        return;

    // The title's height follows the bar: a bar of 30 gives a font of 19.5.
    g.setFont (titlebarFont.withHeight ((float) h * 0.65f));
    g.setColour (juce::Colour (titleTextColour));
    g.drawText (title, 0, 0, w, h, juce::Justification::centred, true);
}

void QelLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    if (border.isEmpty())
        return;

    // The pixels of the framework's version, which clips the centre out and draws two rectangles
    // of one-pixel lines; that clip made every repaint of the frame cost more than the window's
    // title bar. Each line here is drawn without the part inside the centre.
    const juce::Rectangle<int> fullSize (0, 0, w, h);
    const auto centreArea = border.subtractedFrom (fullSize);

    // The sides are cut off the rectangle one after the other, so a corner pixel belongs to one
    // line only. That matters because the colours are translucent and a pixel painted twice would
    // come out darker.
    const auto drawOutline = [&g, centreArea] (juce::Rectangle<int> r, juce::Colour colour)
    {
        juce::RectangleList<int> lines;
        lines.addWithoutMerging (r.removeFromTop (1));
        lines.addWithoutMerging (r.removeFromBottom (1));
        lines.addWithoutMerging (r.removeFromLeft (1));
        lines.addWithoutMerging (r.removeFromRight (1));
        // Where the border has no width on a side, that side's line lies inside the centre and is
        // removed here, so the content is not painted over.
        lines.subtract (centreArea);
        g.setColour (colour);

        for (const auto& line : lines)
            g.fillRect (line);
    };

    // The first outline runs along the window's edge and the second just around the content. A
    // window of 200 by 100 with a border of 4 has its centre at (4, 4), so the second starts at
    // (3, 3) and measures 194 by 94.
    drawOutline (fullSize, juce::Colour (0x50000000));
    drawOutline (centreArea.expanded (1, 1), juce::Colour (0x19000000));
}

void QelLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h, int,
                                                 int, const juce::Image*, bool)
{
    // The title is centred over the full width, so the space the framework offers for the text and
    // the window's icon are not used.
    drawTitleBar (g, w, h, window.getName(), window.isActiveWindow());
}

bool QelLookAndFeel::hasSkinTitlebarButtons() const noexcept
{
    // One normal-state image in any of the three sets is enough for the skin to count as having
    // its own buttons. createDocumentWindowButton() and positionDocumentWindowButtons() both ask
    // this method, so creation and placement follow the same choice.
    for (auto* set : { &minimiseButtonImages, &maximiseButtonImages, &closeButtonImages })
        if (set->images[TitlebarButtonImages::up] != nullptr)
            return true;

    return false;
}

juce::Button* QelLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Stays null for a button type that is none of the three, which then goes to the framework.
    const TitlebarButtonImages* set = nullptr;

    if (buttonType == juce::DocumentWindow::minimiseButton)
        set = &minimiseButtonImages;
    else if (buttonType == juce::DocumentWindow::maximiseButton)
        set = &maximiseButtonImages;
    else if (buttonType == juce::DocumentWindow::closeButton)
        set = &closeButtonImages;

    // A skin without title-bar buttons keeps the framework's, so that every window can be closed.
    if (set == nullptr || ! hasSkinTitlebarButtons())
        return juce::LookAndFeel_V2::createDocumentWindowButton (buttonType);

    // The set keeps ownership of its images. The button makes its own copies of what it is given,
    // and an empty slot is passed as null.
    const auto image = [set] (int slot) { return set->images[slot].get(); };
    using Slot = TitlebarButtonImages::Slot;

    // Only maximise has images of its own for its on state, shown while the window is maximised.
    const auto hasOnImages = buttonType == juce::DocumentWindow::maximiseButton;

    // The caller takes ownership, as the framework requires of this method. ImageRaw draws an
    // image at its own size and position instead of scaling it to the button.
    auto* button = new juce::DrawableButton (set->toolTip, juce::DrawableButton::ImageRaw);
    button->setTooltip (set->toolTip);
    // The images are the whole button, also while it is on (maximise of a maximised window).
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    // The order is normal, over, down and disabled, then the same four for the on state. A
    // disabled button shows its down image; the disabled on image is left null, which leaves that
    // case to the framework.
    button->setImages (image (Slot::up), image (Slot::over), image (Slot::down), image (Slot::down),
                       image (hasOnImages ? Slot::upOn : Slot::up), image (hasOnImages ? Slot::overOn : Slot::over),
                       image (hasOnImages ? Slot::downOn : Slot::down), nullptr);
    return button;
}

void QelLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY,
                                                    int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                                    juce::Button* maximiseButton, juce::Button* closeButton,
                                                    bool positionTitleBarButtonsOnLeft)
{
    if (! hasSkinTitlebarButtons())
    {
        juce::LookAndFeel_V2::positionDocumentWindowButtons (window, titleBarX, titleBarY, titleBarW, titleBarH,
                                                             minimiseButton, maximiseButton, closeButton,
                                                             positionTitleBarButtonsOnLeft);
        return;
    }

    // The skin places each button from the right edge of the title bar.
    const auto place = [titleBarW] (juce::Button* button, const TitlebarButtonImages& set)
    {
        // The framework passes null for a button that the window does not have.
        if (button == nullptr)
            return;

        const auto* up = set.images[TitlebarButtonImages::up].get();
        const auto size = up != nullptr ? up->getImage().getBounds() : juce::Rectangle<int>();
        // The x offset counts from the bar's right edge, so a button inside the bar has a negative
        // one: a bar of 800 and an offset of -30 give 770. The button has the size of its normal
        // image, and without that image it has no area and does not show.
        button->setBounds (titleBarW + set.x, set.y, size.getWidth(), size.getHeight());
    };

    place (minimiseButton, minimiseButtonImages);
    place (maximiseButton, maximiseButtonImages);
    place (closeButton, closeButtonImages);
}

//==============================================================================
juce::TextLayout QelLookAndFeel::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    // getTooltipBounds() and drawTooltip() both come here, so the window fits the lines that are
    // drawn in it. Another font or width in just one of them would cut text off or leave empty
    // space.
    const auto font = hasTooltipFont ? tooltipFont.withHeight (tooltipFontHeight)
                                     : juce::Font (tooltipFontHeight, juce::Font::bold);
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::centred);
    attributed.append (text, font, colour);

    juce::TextLayout layout;
    // Breaks lines at no more than the maximum width and evens out their lengths, so a long tip
    // does not end in one short word.
    layout.createLayoutWithBalancedLineLengths (attributed, tooltipMaxLineWidth);
    return layout;
}

juce::Rectangle<int> QelLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    // The framework's placement, with the size of the text as drawTooltip() lays it out.
    const auto layout = layoutTooltipText (tipText, juce::Colours::black);
    // The padding is 7 pixels at the left and right and 3 above and below, since the text is
    // centred in the window.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // The tip opens towards the middle of the area. In an area 1920 wide starting at 0, a mouse at
    // x = 1500 is past the centre of 960, so a tip 100 wide starts at 1500 - 112 = 1388; left of
    // the centre it starts 24 pixels to the right of the mouse. The result is then moved inside
    // the area.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void QelLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));

    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height, 1);

    // The text is laid out again with the real colour. Its lines fall as they did when the window
    // was measured, because font and maximum width are the same.
    layoutTooltipText (text, findColour (juce::TooltipWindow::textColourId))
        .draw (g, juce::Rectangle<float> ((float) width, (float) height));
}

//==============================================================================
void QelLookAndFeel::drawCornerResizer (juce::Graphics& g, int, int, bool, bool)
{
    // A grip of fixed size in the corner's top left, whatever the window and the mouse do.
    constexpr float thickness = 0.9f;

    // Four diagonal strokes 3.6 pixels apart, at offsets 0, 3.6, 7.2 and 10.8. Each is a light
    // line with a dark one a line's thickness beside it, which gives the grip its relief.
    for (int step = 0; step < 4; ++step)
    {
        const auto i = 0.3f * (float) step;

        g.setColour (juce::Colour (0x99909090));
        g.drawLine (12.0f * i, 13.0f, 13.0f, 12.0f * i, thickness);

        g.setColour (juce::Colour (0xFF222222));
        g.drawLine (12.0f * i + thickness, 13.0f, 13.0f, 12.0f * i + thickness, thickness);
    }
}

//==============================================================================
void QelLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.setGradientFill (juce::ColourGradient::vertical (tableHeaderGradientTop, 0.0f, tableHeaderGradientBottom,
                                                       (float) header.getHeight()));
    g.fillRect (0, 0, header.getWidth(), header.getHeight());
}

void QelLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&,
                                            const juce::String& columnName, int, int width, int height, bool, bool,
                                            int columnFlags)
{
    g.setColour (tableHeaderDividerColour);
    // The divider takes the last pixels of the column, so it stands between this column and the
    // next.
    g.fillRect (width - tableHeaderDividerWidth, 0, tableHeaderDividerWidth, height);

    // The text keeps 4 pixels from both sides. The limits at 0 stop a very narrow column from
    // giving a negative width.
    juce::Rectangle<int> textArea (4, 0, juce::jmax (0, width - 8), juce::jmax (0, height));
    const auto forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const auto backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;

    if (forwards || backwards)
    {
        juce::Path arrow;
        // The y axis points down, so the negative tip makes an arrow that points up for the
        // forward order. Just the shape counts here, because it is scaled into its strip below.
        arrow.addTriangle (0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);

        // The strip is cut off the text area, so the name is fitted beside the arrow and not under
        // it. A header of 24 gives a strip of 12, and an arrow space 8 wide after the inset.
        const auto strip = textArea.removeFromRight (height / 2).reduced (2).toFloat();
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (strip, true));
    }

    g.setColour (tableHeaderFontColour);
    g.setFont (tableHeaderFont.withHeight (tableHeaderFontSize));
    g.drawFittedText (columnName, textArea, juce::Justification::centredLeft, 1);
}

//==============================================================================
juce::Font QelLookAndFeel::getAlertWindowFont()
{
    return alertFont;
}

juce::Font QelLookAndFeel::getAlertWindowMessageFont()
{
    return alertMessageFont;
}

//==============================================================================
// The framework's own controls in the palette's colour roles: flat raised surfaces with a subtle
// border, the accent for what is on, down or done, and the disabled text colour (never a lower
// alpha) for what is disabled. Focus is the outline window's, so none of them draws a focus frame.

void QelLookAndFeel::drawAlertIcon (juce::Graphics& g, juce::Rectangle<int> area, juce::MessageBoxIconType type) const
{
    // A disc with the sign of the box's kind on it: "i" for information, "?" for a question and
    // "!" for a warning, the warning's disc in the accent so that it stands out.
    const auto isWarning = type == juce::MessageBoxIconType::WarningIcon;
    const auto sign = isWarning ? "!" : type == juce::MessageBoxIconType::QuestionIcon ? "?" : "i";
    const auto disc = area.toFloat().reduced (2.0f);

    g.setColour (isWarning ? palette.accent : palette.textSecondary);
    g.fillEllipse (disc);
    g.setColour (palette.textOnAccent);
    // The sign grows with the disc: an icon of 48 has a disc of 44 and a font height of 30.8.
    g.setFont (juce::Font (disc.getHeight() * 0.7f, juce::Font::bold));
    g.drawText (sign, disc, juce::Justification::centred, false);
}

void QelLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& textLayout)
{
    g.fillAll (alert.findColour (juce::AlertWindow::backgroundColourId));

    // A message box need not take the focus; what it covers is painted again when it closes.
    if (alert.isOnDesktop())
        closingWindows.watch (alert);

    // A copy, because the icon's space is cut from its left. A box without an icon keeps the full
    // width for its text.
    auto text = textArea;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        // The icon stands in the space the window keeps for it, whole and at most its own size.
        auto iconArea = text.removeFromLeft (alertIconSpace).withHeight (alertIconSpace).reduced (8);
        // The space of 80 by 80 becomes 64 by 64 after the inset, and the 48-pixel icon is centred
        // in it sideways but set at its top: 16 pixels from the left and 8 from the top of the
        // text area.
        iconArea = iconArea.withSizeKeepingCentre (juce::jmin (alertIconSize, iconArea.getWidth()),
                                                   juce::jmin (alertIconSize, iconArea.getHeight()))
                       .withY (iconArea.getY());

        drawAlertIcon (g, iconArea, alert.getAlertType());
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The window has already broken the text into lines. Drawing it in a narrower area moves the
    // lines but does not wrap them again, so the space cut off for the icon has to agree with the
    // one the window allowed for.
    textLayout.draw (g, text.toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

//==============================================================================
void QelLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Half a pixel inwards, so that the one-pixel frame covers whole pixels and stays inside the
    // button.
    const auto bounds = button.getLocalBounds().toFloat().reduced (0.5f);
    auto fill = backgroundColour;

    // The palette has its own mouse-over colour for the normal surface. Any other fill, such as
    // the accent of a button that is on, is brightened instead. A disabled button does not react.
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
    // The colour is asked of the button, so one set on that button alone takes effect; the
    // disabled colour comes straight from the palette.
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.isEnabled() ? button.findColour (colourId) : palette.textDisabled);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (6, 2), juce::Justification::centred, 2);
}

void QelLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                       bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Text and box grow with the button up to a limit: a height of 16 gives a font of 12 and a box
    // area of 16, a height of 30 the limits of 13 and 20.
    const auto fontSize = juce::jmin (13.0f, (float) button.getHeight() * 0.75f);
    const auto areaSize = juce::jmin (20.0f, (float) button.getHeight());

    drawTickBox (g, button, 2.0f, ((float) button.getHeight() - areaSize) * 0.5f, areaSize, areaSize,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.isEnabled() ? button.findColour (juce::ToggleButton::textColourId) : palette.textDisabled);
    g.setFont (fontSize);
    // The caption's left edge repeats the box size worked out in drawTickBox(), so the two must
    // change together. A full-size box gives 2 + 16 + 8 = 26; a button 16 high gives 2 + 12.8 + 8,
    // rounded to 23.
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
    // Centred vertically in the given area: an area of 20 gives a box of 16 that starts 2 pixels
    // down. The half pixel puts the frame's line on whole pixels.
    const auto box = juce::Rectangle<float> (x, y + (h - size) * 0.5f, size, size).reduced (0.5f);
    const auto lit = isEnabled && (shouldDrawButtonAsHighlighted || shouldDrawButtonAsDown);

    if (ticked)
    {
        // A disabled box that is ticked loses the accent and is filled like an empty one, so that
        // the tick alone shows its state.
        g.setColour (isEnabled ? (lit ? palette.accent.brighter (0.1f) : palette.accent) : palette.surface);
        g.fillRoundedRectangle (box, palette.cornerRadius);
        g.setColour (isEnabled ? palette.accent : palette.border);
        g.drawRoundedRectangle (box, palette.cornerRadius, 1.0f);

        // The tick stays inside the box, whatever its size.
        juce::Path tick;
        // The points are fractions of the box, with (0, 0) at its top left; the transform given to
        // strokePath() brings them to its real size and place.
        tick.startNewSubPath (0.22f, 0.52f);
        tick.lineTo (0.42f, 0.72f);
        tick.lineTo (0.78f, 0.30f);
        const auto tickColour = component.findColour (isEnabled ? juce::ToggleButton::tickColourId
                                                                : juce::ToggleButton::tickDisabledColourId);
        g.setColour (isEnabled ? tickColour : palette.textDisabled);
        // The transform acts on the points and not on the line's thickness, which is therefore
        // given in pixels: a box of 15 gives 1.95, and smaller boxes no less than 1.5.
        g.strokePath (tick, juce::PathStrokeType (juce::jmax (1.5f, box.getWidth() * 0.13f),
                                                  juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::scale (box.getWidth(), box.getHeight()).translated (box.getX(), box.getY()));
        return;
    }

    g.setColour (lit ? palette.surfaceOver : palette.surface);
    g.fillRoundedRectangle (box, palette.cornerRadius);
    // While the mouse is held down, the frame of an empty box already takes the accent, before the
    // state changes.
    g.setColour (shouldDrawButtonAsDown && isEnabled ? palette.accent : palette.border);
    g.drawRoundedRectangle (box, palette.cornerRadius, 1.0f);
}

//==============================================================================
void QelLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The focus is shown by the outline window outside the field; the field keeps its border.
    if (editor.isEnabled() && ! editor.isReadOnly())
    {
        // A disabled or read-only editor gets no frame at all, so it reads as plain text.
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.drawRect (0, 0, width, height);
    }
}

void QelLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                         const juce::String& filename, juce::Image* icon,
                                         const juce::String& fileSizeDescription, const juce::String& fileTimeDescription,
                                         bool isDirectory, bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    // The list interface is not itself a component, so the concrete list is reached by a cast.
    // Asking it first lets colours set on that list win over those of the look.
    const auto* listComponent = dynamic_cast<juce::Component*> (&list);
    const auto colourOf = [this, listComponent] (int colourId)
    { return listComponent != nullptr ? listComponent->findColour (colourId) : findColour (colourId); };

    if (isItemSelected)
        g.fillAll (colourOf (juce::DirectoryContentsDisplayComponent::highlightColourId));

    constexpr int iconWidth = 32;
    // The icon column is 32 pixels wide, with 2 pixels kept free on all sides of the icon.
    const auto iconArea = juce::Rectangle<float> (2.0f, 2.0f, iconWidth - 4.0f, (float) height - 4.0f);
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    // The file's own icon is used when there is a valid one, else the look's folder or document
    // drawing. Both are centred and may shrink but do not grow beyond their own size.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, 2, 2, iconWidth - 4, height - 4, placement, false);
    else if (auto* drawable = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
        drawable->drawWithin (g, iconArea, placement, 1.0f);

    const auto textColour = colourOf (isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                                     : juce::DirectoryContentsDisplayComponent::textColourId);
    g.setColour (textColour);
    g.setFont ((float) height * 0.7f);

    // Folders, and all rows in a list of at most 450 pixels, show just the name over the whole
    // width.
    if (width <= 450 || isDirectory)
    {
        g.drawFittedText (filename, iconWidth, 0, width - iconWidth, height, juce::Justification::centredLeft, 1);
        return;
    }

    // The columns are shares of the width. At 600 the size starts at 420 and the date at 480,
    // which leaves 388 pixels for the name, 52 for the size and 112 for the date, with 8 pixels
    // kept free after each of the last two.
    const auto sizeX = juce::roundToInt ((float) width * 0.7f);
    const auto dateX = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (filename, iconWidth, 0, sizeX - iconWidth, height, juce::Justification::centredLeft, 1);

    g.setFont ((float) height * 0.5f);
    g.setColour (isItemSelected ? textColour : palette.textSecondary);
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
}

void QelLookAndFeel::drawProgressBar (juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                      double progress, const juce::String& textToShow)
{
    const auto track = juce::Rectangle<float> ((float) width, (float) height);
    // Limited to half the height, so that a thin bar gets round ends and not a radius larger than
    // the shape allows.
    const auto radius = juce::jmin (palette.cornerRadius, track.getHeight() * 0.5f);

    g.setColour (bar.findColour (juce::ProgressBar::backgroundColourId));
    g.fillRoundedRectangle (track, radius);

    // A known progress fills from the left; an unknown one is a segment that travels along the bar.
    juce::Rectangle<float> filled;

    // The framework marks an unknown progress with a value outside 0 to 1; NaN also fails this
    // test and is shown as unknown.
    if (progress >= 0.0 && progress <= 1.0)
    {
        filled = track.withWidth (track.getWidth() * (float) progress);
    }
    else
    {
        // The phase runs from 0 up to 1 once per period and comes from the clock, so no animation
        // state is stored and the speed does not depend on how often the bar is repainted.
        const auto phase = std::fmod ((double) MillisecondClock::getMilliseconds(), unknownProgressPeriodMs)
                         / unknownProgressPeriodMs;
        const auto segment = track.getWidth() * unknownProgressSegment;
        // The segment enters from beyond the left edge and leaves at the right one. On a bar of
        // 200 it is 60 wide and travels from -60 to 200, so at half the period it starts at 130 -
        // 60 = 70. The intersection cuts off what lies outside the track.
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
        // The text is drawn twice in the same place with opposite clips, so a letter at the edge
        // of the fill changes colour at that very pixel. This inner scope must end before the
        // second pass: with the fill still excluded, the next clip would leave nothing to draw on.
        juce::Graphics::ScopedSaveState state (g);
        g.excludeClipRegion (filled.toNearestInt());
        g.setColour (palette.text);
        g.drawText (textToShow, textArea, juce::Justification::centred, false);
    }

    juce::Graphics::ScopedSaveState state (g);
    // Uses the same rounded rectangle as the exclusion above, so the two passes leave no gap
    // between them and do not overlap.
    g.reduceClipRegion (filled.toNearestInt());
    g.setColour (palette.textOnAccent);
    g.drawText (textToShow, textArea, juce::Justification::centred, false);
}
