/*
 * Builds the main window's content, keeps it scaled to the window and takes it down again.
 * Construction reads the skin first, then makes the helpers, then the panels that are given those
 * helpers, and connects events once the panels exist. One scale factor, worked out from the
 * current size, drives the panels, the progress bar and the bubble's text. The skin settings go
 * partly into the bubble fields, which are read when a message is shown, and partly into the
 * shared image depot. Teardown has a fixed order of its own, because parts still refer to one
 * another while they go.
 */
#include "MainContentComponent.h"

#include "FirmwareUtilityRunner.h"
#include "MainAppWindow.h"
#include "MainContentCommands.h"
#include "MainContentEventRouter.h"
#include "MainContentPanelHost.h"
#include "MainContentPanels.h"
#include "WindowPlacement.h"
#include "controls/Z3BubbleMessage.h"
#include "editor/KR5ControlUnitContent.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELProgressBar.h"
#include "widgets/ReadingOrderTraverser.h"

namespace
{
// Given to the bubble once, when it is created. showBubbleMessage rescales the font for each
// message but leaves this width alone.
constexpr float bubbleLayoutWidth = 640.0f;

/** Creates a panel of the concrete class into its slot and adds it on top: a visible one shown,
    a hidden one without showing it. */
template <typename Concrete, typename Panel, typename... Args>
void createChildAs (juce::Component& parent, std::unique_ptr<Panel>& slot, bool visible, Args&&... args)
{
    // The slot owns the panel and is filled before the panel joins the parent, so code that runs
    // during the adding already finds the member set.
    slot = std::make_unique<Concrete> (std::forward<Args> (args)...);

    if (visible)
    {
        slot->setVisible (true);
        parent.addAndMakeVisible (*slot);
    }
    else
    {
        // addChildComponent leaves the visible flag as it is, so a class that makes itself visible
        // in its constructor has to be hidden first.
        slot->setVisible (false);
        parent.addChildComponent (*slot);
    }
}

// For slots whose own type is the one to build. The control bar and the editor need a derived
// class in the slot and so call createChildAs directly.
template <typename Panel, typename... Args>
void createChild (juce::Component& parent, std::unique_ptr<Panel>& slot, bool visible, Args&&... args)
{
    createChildAs<Panel> (parent, slot, visible, std::forward<Args> (args)...);
}

/** A copy of a skin drawing, or nullptr when the skin has none of that name. */
std::unique_ptr<juce::Drawable> copyDrawable (const SkinManager& skin, const juce::String& name)
{
    return std::unique_ptr<juce::Drawable> (skin.getDrawable (name, true));
}
} // namespace

MainContentComponent::MainContentComponent (MainAppWindow& window)
    : mainWindow (window)
{
    loadSkinSettings();
    // The host and the router must exist before createPanels: the control bar and the editor are
    // given the host's pointer, and the tool panels' callback uses the router.
    panelHost = std::make_unique<MainContentPanelHost> (*this, mainWindow);
    commands = std::make_unique<MainContentCommands> (*this);
    eventRouter = std::make_unique<MainContentEventRouter> (*this, mainWindow);
    createPanels();
    utilityRunner = std::make_unique<FirmwareUtilityRunner> (*this);
    eventRouter->connectPanels();
    // Changing the size calls resized, which uses the control bar, the editor, the grid and the
    // progress bar without checking them. It must therefore stay after createPanels.
    setBounds (getX(), getY(), designWidth, designHeight);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

MainContentComponent::~MainContentComponent()
{
    // A utility still running is ended and deleted before the panels go.
    utilityRunner.reset();
    // Disconnecting has to happen while the panels are all still alive; the tool panels go next,
    // and the other members follow when the destructor's body is done.
    eventRouter->disconnectPanels();

    // The panels go before the editor, whose clean-up looks for the picker: it then finds none
    // rather than having the panels made again.
    panels.reset();
}

//==============================================================================
void MainContentComponent::loadSkinSettings()
{
    auto* skin = KR5SkinManager::getInstanceWithoutCreating();

    // Without a loaded skin the fields keep their initial values. The read methods below fetch the
    // skin manager again and use it unchecked, so they may be called only after this test has
    // passed. Each section is optional by itself.
    if (skin == nullptr || skin->getSkinXml() == nullptr)
        return;

    if (auto* section = skin->getSection ("PauseModeBubbleMsgSkin"))
        readBubbleStyle (*section);

    if (auto* section = skin->getSection ("ColorFilterMenu"))
        readColourFilterMenu (*section);

    if (auto* section = skin->getSection ("BlockLibraryMenu"))
        readBlockLibraryMenu (*section);

    if (auto* section = skin->getSection ("CabPickerIcons"))
        readCabPickerIcons (*section);
}

void MainContentComponent::readBubbleStyle (const juce::XmlElement& section)
{
    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();

    if (isSkinAttributeSet (section, "font"))
        bubbleFont = skin.getFont (section.getStringAttribute ("font"));

    // Must follow the reading of the font, which would otherwise replace the bold version with a
    // plain one. A missing attribute counts as 0 and leaves the font as it is.
    if (section.getIntAttribute ("fontBold") != 0)
        bubbleFont = bubbleFont.boldened();

    // The current value serves as the default, so a skin without this attribute changes nothing;
    // bubblePopTime below works the same way.
    bubbleFontSize = (float) section.getDoubleAttribute ("fontSize", bubbleFontSize);

    if (isSkinAttributeSet (section, "fontColor"))
        bubbleFontColour = parseSkinHexColour (section.getStringAttribute ("fontColor"));

    if (isSkinAttributeSet (section, "backgroundColor"))
        bubbleBackgroundColour = parseSkinHexColour (section.getStringAttribute ("backgroundColor"));

    bubbleDisplayMilliseconds = section.getIntAttribute ("bubblePopTime", bubbleDisplayMilliseconds);
}

void MainContentComponent::readColourFilterMenu (const juce::XmlElement& section)
{
    auto* depot = KR5ImageDepot::getInstanceWithoutCreating();

    if (depot == nullptr)
        return;

    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();
    // No default is given here, so a missing width or height becomes 0 rather than keeping the
    // depot's earlier value.
    depot->colourItemWidth = section.getIntAttribute ("width");
    depot->colourItemHeight = section.getIntAttribute ("height");

    // The skin's list replaces the depot's, so that a content built again does not repeat it.
    depot->colourItems.clear();

    for (auto* widget : section.getChildWithTagNameIterator ("Widget"))
    {
        // The list keeps the new item, and add returns a pointer to it so that its text style can
        // be set in place. The menu's order is the order of the Widget elements.
        auto* item = depot->colourItems.add (new ColoredMenuItem (widget->getStringAttribute ("name"),
                                                                  parseSkinHexColour (widget->getStringAttribute ("color"))));
        const auto fontSize = (float) widget->getDoubleAttribute ("fontSize");
        item->setTextStyle (skin.getFont (widget->getStringAttribute ("font"), fontSize), fontSize,
                            parseSkinHexColour (widget->getStringAttribute ("fontColor")));
    }
}

void MainContentComponent::readBlockLibraryMenu (const juce::XmlElement& section)
{
    auto* depot = KR5ImageDepot::getInstanceWithoutCreating();

    if (depot == nullptr)
        return;

    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();

    for (auto* widget : section.getChildWithTagNameIterator ("Widget"))
    {
        // Only two names are acted on and any other Widget is passed over. If the skin has no
        // drawing of the given name, the setter receives nullptr.
        const auto name = widget->getStringAttribute ("name");

        if (name == "menuBlock")
            depot->setWholeBlockLibraryIcon (copyDrawable (skin, widget->getStringAttribute ("image")));
        else if (name == "menuChannel")
            depot->setChannelLibraryIcon (copyDrawable (skin, widget->getStringAttribute ("image")));
    }
}

void MainContentComponent::readCabPickerIcons (const juce::XmlElement& section)
{
    auto* depot = KR5ImageDepot::getInstanceWithoutCreating();

    if (depot == nullptr)
        return;

    auto& skin = *KR5SkinManager::getInstanceWithoutCreating();
    depot->cabPickerIconWidth = section.getIntAttribute ("iconWidth");

    const std::pair<const char*, ImageDepot::CabResolution> icons[] = { { "iconStandard", ImageDepot::CabResolution::standard },
                                                                        { "iconFinedex", ImageDepot::CabResolution::finedex },
                                                                        { "iconPlenex", ImageDepot::CabResolution::plenex } };

    // A missing or empty attribute leaves that resolution's icon untouched. A section with only
    // iconFinedex, for example, leads to a single setCabResolutionIcon call.
    for (const auto& [attribute, resolution] : icons)
        if (const auto name = section.getStringAttribute (attribute); name.isNotEmpty())
            depot->setCabResolutionIcon (resolution, copyDrawable (skin, name));
}

//==============================================================================
void MainContentComponent::createPanels()
{
    createChild (*this, bubbleMessage, false);
    bubbleMessage->setLayoutWidth (bubbleLayoutWidth);
    // The bubble points at the middle of the top edge: only below it is there room, also in a low window.
    bubbleMessage->setAllowedPlacement (juce::BubbleComponent::below);

    createChildAs<KR5ControlUnitContent> (*this, controlBar, true, panelHost.get());
    createChildAs<KR5EffectEditorContent> (*this, editorPanel, true, panelHost.get());
    // The grid is given the editor's pointer, so the editor has to be created first.
    createChild (*this, gridPanel, true, editorPanel.get());
    // The callback lets the panels object hand its panels to the router to be connected. It
    // reaches the router through this, which is why the destructor resets the panels while the
    // router still exists.
    panels = std::make_unique<MainContentPanels> (*this, [this] (juce::Component& panel) { eventRouter->connectPanel (panel); });

    createChild (*this, progressBar, false);
    layoutProgressBar (getScaleFactor());
}

//==============================================================================
void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

// A default width of zero or less cannot be divided by, so the content then stays unscaled.
// Otherwise, with a default width of 1600, a content 800 wide and of full design height has the
// ratios 0.5 and 1, and 0.5 is used.
double MainContentComponent::getScaleFactor() const
{
    const auto defaultWidth = mainWindow.getDefaultWidth();

    if (defaultWidth <= 0)
        return 1.0;

    // The smaller of the width and height ratios, so that all of the content shows in a window
    // of any shape.
    return WindowPlacement::scaleToFit (getWidth(), getHeight(), defaultWidth, designHeight);
}

void MainContentComponent::resized()
{
    const auto scale = getScaleFactor();

    // The casts give the three pointers one common type, which the braced list needs.
    for (auto* panel : { static_cast<QELResizableComponent*> (controlBar.get()),
                         static_cast<QELResizableComponent*> (editorPanel.get()),
                         static_cast<QELResizableComponent*> (gridPanel.get()) })
        panel->setScale (scale, true);

    // The tool panels are created after the three main ones and reset first in the destructor, so
    // they can be absent while the others exist.
    if (panels != nullptr)
        panels->setScale (scale);

    layoutProgressBar (scale);
}

std::unique_ptr<juce::ComponentTraverser> MainContentComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<ReadingOrderTraverser> (*this);
}

bool MainContentComponent::keyPressed (const juce::KeyPress& key)
{
    // The comparison includes modifier keys, so only a plain Escape matches. When the grid or one
    // of its children already has the focus, the key is left unhandled for others to use.
    if (key != juce::KeyPress (juce::KeyPress::escapeKey) || gridPanel == nullptr || ! gridPanel->isShowing()
        || gridPanel->hasKeyboardFocus (true))
        return false;

    gridPanel->grabKeyboardFocus();
    return true;
}

void MainContentComponent::layoutProgressBar (double scale)
{
    // Always scales the unscaled rectangle, so rounding does not add up over repeated resizing.
    progressBar->setBounds (QELResizableComponent::getScaledRectangle (progressBarRect, scale));
}

void MainContentComponent::showBubbleMessage (const juce::String& text, int displayMilliseconds)
{
    // The height is worked out from the unscaled size for each message, as the window may have
    // changed since the last one. A size of 16 at scale 0.5 gives 8, and the next message starts
    // from 16 again.
    bubbleFont.setHeight (bubbleFontSize * (float) getScaleFactor());

    juce::AttributedString attributedText;
    attributedText.append (text, bubbleFont, bubbleFontColour);

    // The bubble was the first child created, so without this the panels added later would cover
    // it.
    bubbleMessage->setAlwaysOnTop (true);
    bubbleMessage->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackgroundColour);
    bubbleMessage->createLayout (attributedText);
    // Below the control bar, so that a long notice (the definitions read lasts many seconds)
    // never covers the bar's buttons.
    const auto top = controlBar != nullptr ? controlBar->getBottom() : 0;
    // The target is a single point at half the width. With the content at x 0, a width of 1000 and
    // a bar ending at 60, the bubble points at 500, 60. The layout has to exist by now, since a
    // bubble is placed according to the size of its content.
    bubbleMessage->setPosition (juce::Rectangle<int> (getX() + getWidth() / 2, top, 1, 1));
    // A negative time selects the skin's duration; zero is passed on unchanged.
    bubbleMessage->showMessage (displayMilliseconds < 0 ? bubbleDisplayMilliseconds : displayMilliseconds);
}
