#include "widgets/QelLookAndFeel.h"

#include "skin/SkinValues.h"

namespace
{
juce::Colour colourOf (const juce::XmlElement& section, const char* attributeName)
{
    return parseSkinHexColour (section.getStringAttribute (attributeName));
}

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
} // namespace

QelLookAndFeel::QelLookAndFeel()
{
    managerMenuBarStyle.textColour = juce::Colour (0xFF000000);
    setUsingNativeAlertWindows (true);
}

QelLookAndFeel::~QelLookAndFeel() = default;

void QelLookAndFeel::setSkin (SkinManager* skinManager)
{
    skin = skinManager;

    loadPopupMenuSkin();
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
    if (skin == nullptr || (needsLoadedSkin && !skin->isSkinLoaded()))
        return nullptr;

    return skin->getSection (name);
}

juce::Font QelLookAndFeel::makeFont (const juce::String& fileName) const
{
    return skin->getFont (fileName, 14.0f);
}

void QelLookAndFeel::loadPopupMenuSkin()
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
    // The skin's own name for the header colour wins over the older one above.
    setColour (juce::PopupMenu::headerTextColourId, colourOf (*section, "headerTextColour"));

    popupMenuFontSize = sizeOf (*section, "fontSize");
    popupMenuFont = makeFont (section->getStringAttribute ("font")).withHeight (popupMenuFontSize);
}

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

    alertFontSize = sizeOf (*section, "fontSize");
    alertFont = makeFont (section->getStringAttribute ("font")).withHeight (alertFontSize);
    alertMessageFontSize = sizeOf (*section, "msgFontSize");
    alertMessageFont = makeFont (section->getStringAttribute ("msgFont")).withHeight (alertMessageFontSize);
}

void QelLookAndFeel::readTitlebarButtonImages (const juce::XmlElement& widget, TitlebarButtonImages& target,
                                               bool withOnImages)
{
    const auto setImage = [this, &widget, &target] (const char* attributeName, int slot)
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (skin->getImage (widget.getStringAttribute (attributeName)));
        target.images[slot] = std::move (drawable);
    };

    setImage ("upImage", TitlebarButtonImages::up);
    setImage ("overImage", TitlebarButtonImages::over);
    setImage ("downImage", TitlebarButtonImages::down);

    if (withOnImages)
    {
        setImage ("upImageOn", TitlebarButtonImages::upOn);
        setImage ("overImageOn", TitlebarButtonImages::overOn);
        setImage ("downImageOn", TitlebarButtonImages::downOn);
    }

    target.toolTip = widget.getStringAttribute ("toolTip");
    target.x = widget.getIntAttribute ("positionX");
    target.y = widget.getIntAttribute ("positionY");
}

void QelLookAndFeel::loadTitlebarSkin()
{
    auto* section = findSection ("TitlebarSkin", false);

    if (section == nullptr)
        return;

    titlebarGradientTop = colourOf (*section, "gradientTop");
    titlebarGradientBottom = colourOf (*section, "gradientBtm");
    titlebarHeight = section->getIntAttribute ("height");

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "connectedIcon")
        {
            titlebarFont = makeFont (widget->getStringAttribute ("font"));
        }
        else if (name == "pauseButton")
        {
            pauseButton = drawableButtonOf (skin, *widget);
            pauseButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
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
            netbookButtonPosition = netbookButton->getX();
        }
        else if (name == "closeButton")
        {
            readTitlebarButtonImages (*widget, closeButtonImages, false);
        }
        else if (name == "minimizeButton")
        {
            readTitlebarButtonImages (*widget, minimiseButtonImages, false);
        }
        else if (name == "maximizeButton")
        {
            readTitlebarButtonImages (*widget, maximiseButtonImages, true);
        }
    }
}

void QelLookAndFeel::loadTooltipSkin()
{
    auto* section = findSection ("TooltipSkin", false);

    if (section == nullptr)
        return;

    setColour (juce::TooltipWindow::backgroundColourId, colourOf (*section, "backgroundColor"));
    setColour (juce::TooltipWindow::outlineColourId, colourOf (*section, "outlineColor"));
    setColour (juce::TooltipWindow::textColourId, colourOf (*section, "textColor"));

    if (section->hasAttribute ("font"))
        tooltipFont = makeFont (section->getStringAttribute ("font"));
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

    if (section->hasAttribute ("font"))
        tableHeaderFont = makeFont (section->getStringAttribute ("font"));

    tableHeaderFontColour = colourOf (*section, "fontColor");
    tableHeaderFontSize = sizeOf (*section, "fontSize");
    tableHeaderDividerColour = colourOf (*section, "columnDividerColor");
    tableHeaderDividerWidth = section->getIntAttribute ("columnDividerWidth");
}

void QelLookAndFeel::loadGenericDialogSkin()
{
    auto* section = findSection ("GenericDialog", true);

    if (section == nullptr)
        return;

    auto& style = genericDialogStyle;

    const auto readImage = [this] (const juce::XmlElement& element, const char* attributeName, juce::Image& target)
    {
        if (!element.hasAttribute (attributeName))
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

    if (readImage (*section, "imageLogo", style.logo))
        style.logoBounds = style.logo.getBounds();

    style.backgroundColour = colourOf (*section, "backgroundColor");
    style.imageTopOffset = section->getIntAttribute ("yOffsetImage");
    style.textFontSize = sizeOf (*section, "textFontSize");
    style.textFont = makeFont (section->getStringAttribute ("textFont")).withHeight (style.textFontSize);
    style.textColour = colourOf (*section, "textFontColor");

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

    style.valid = true;
}

//==============================================================================
juce::MouseCursor QelLookAndFeel::getMouseCursorFor (juce::Component& component)
{
    if (busy)
        return juce::MouseCursor::WaitCursor;

    return juce::LookAndFeel_V3::getMouseCursorFor (component);
}

juce::Font QelLookAndFeel::getPopupMenuFont()
{
    return popupMenuFont;
}

juce::Font QelLookAndFeel::getMenuBarFont (juce::MenuBarComponent&, int, const juce::String&)
{
    return mainMenuBarStyle.font;
}

juce::Font QelLookAndFeel::getAlertWindowFont()
{
    return alertFont;
}

juce::Font QelLookAndFeel::getAlertWindowMessageFont()
{
    return alertMessageFont;
}
