#include "MainContentComponent.h"

#include "Ded3Application.h"
#include "MainAppWindow.h"
#include "PausedCommContent.h"
#include "commands/PreferencesDialog.h"
#include "controls/Z3BubbleMessage.h"
#include "device/KR5DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "exchange/ZibChangeWindow.h"
#include "manager/ZibManageDialog.h"
#include "shell/LanguageTextFile.h"
#include "shell/KR5GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/QuickBuildPanel.h"

namespace
{
constexpr float bubbleLayoutWidth = 640.0f;
constexpr int pausedLargeTextId = 96;
constexpr int pausedSmallTextId = 97;

juce::String uiText (LanguageTextFile* texts, int id)
{
    juce::String text;

    if (texts != nullptr)
        texts->getText (id, text);

    return text;
}

template <typename Panel>
void addHidden (juce::Component& parent, Panel& panel)
{
    panel.setVisible (false);
    parent.addChildComponent (panel);
}
} // namespace

MainContentComponent::MainContentComponent (MainAppWindow& window) : mainWindow (window)
{
    auto* app = Ded3Application::getApp();
    auto* skin = app != nullptr ? app->getSkinManager() : nullptr;
    auto* texts = app != nullptr ? app->getLanguageTextFile() : nullptr;

    bubbleMessage = std::make_unique<Z3BubbleMessage>();
    bubbleMessage->setLayoutWidth (bubbleLayoutWidth);
    addHidden (*this, *bubbleMessage);

    controlBar = std::make_unique<KR5ControlUnitContent>();
    addAndMakeVisible (*controlBar);

    editorPanel = std::make_unique<KR5EffectEditorContent>();
    addAndMakeVisible (*editorPanel);

    gridPanel = std::make_unique<GridUnitContent> (editorPanel.get());
    addAndMakeVisible (*gridPanel);

    quickBuildPanel = std::make_unique<QuickBuildPanel>();
    addHidden (*this, *quickBuildPanel);

    manageDialog = std::make_unique<KR5ZibManageDialog>();
    addHidden (*this, *manageDialog);

    preferencesDialog = std::make_unique<PreferencesDialog>();
    addHidden (*this, *preferencesDialog);

    pausedOverlay = std::make_unique<PausedCommContent> (skin, uiText (texts, pausedLargeTextId),
                                                         uiText (texts, pausedSmallTextId));
    pausedOverlay->setBounds (pausedOverlay->getBackgroundBounds());

    if (app != nullptr)
        pausedOverlay->setCommandManager (&app->getCommandManager());

    addHidden (*this, *pausedOverlay);

    exchangeWindow = std::make_unique<ZibChangeWindow> (skin, app != nullptr ? app->getConfiguration() : nullptr,
                                                        app != nullptr ? app->getImageDepot() : nullptr);

    if (auto* devices = app != nullptr ? app->getDeviceManager() : nullptr)
        devices->addChangeListener (controlBar.get());

    readBubbleStyle();
    setSize (designWidth, designHeight);
}

MainContentComponent::~MainContentComponent()
{
    if (auto* devices = KR5DeviceManager::getInstanceWithoutCreating())
        devices->removeChangeListener (controlBar.get());
}

void MainContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void MainContentComponent::readBubbleStyle()
{
    auto* app = Ded3Application::getApp();
    auto* skin = app != nullptr ? app->getSkinManager() : nullptr;
    auto* section = skin != nullptr ? skin->getSection ("PauseModeBubbleMsgSkin") : nullptr;

    if (section == nullptr)
        return;

    if (isSkinAttributeSet (*section, "font"))
        bubbleFont = skin->getFont (section->getStringAttribute ("font"));

    if (section->getIntAttribute ("fontBold") != 0)
        bubbleFont = bubbleFont.boldened();

    bubbleFontSize = (float) section->getDoubleAttribute ("fontSize", bubbleFontSize);

    if (isSkinAttributeSet (*section, "fontColor"))
        bubbleFontColour = parseSkinHexColour (section->getStringAttribute ("fontColor"));

    if (isSkinAttributeSet (*section, "backgroundColor"))
        bubbleBackgroundColour = parseSkinHexColour (section->getStringAttribute ("backgroundColor"));

    bubbleDisplayMilliseconds = section->getIntAttribute ("bubblePopTime", bubbleDisplayMilliseconds);
}

juce::Component* MainContentComponent::getVisiblePanel() const
{
    for (auto* panel : { static_cast<juce::Component*> (preferencesDialog.get()),
                         static_cast<juce::Component*> (manageDialog.get()) })
        if (panel != nullptr && panel->isVisible())
            return panel;

    return nullptr;
}

bool MainContentComponent::hidePopups (bool)
{
    return false;
}

bool MainContentComponent::closePanels (bool includePreferences, bool)
{
    if (includePreferences)
        preferencesDialog->hideDialog();

    return ! manageDialog->isVisible() || manageDialog->tryClose();
}

void MainContentComponent::showPreferences()
{
    if (auto* panel = getVisiblePanel(); panel != nullptr && panel != preferencesDialog.get())
        closePanels (true, true);

    preferencesDialog->showDialog();
}

void MainContentComponent::showBubbleMessage (const juce::String& text, int displayMilliseconds)
{
    bubbleFont.setHeight (bubbleFontSize * (float) getScaleFactor());

    juce::AttributedString attributedText;
    attributedText.append (text, bubbleFont, bubbleFontColour);

    bubbleMessage->setAlwaysOnTop (true);
    bubbleMessage->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackgroundColour);
    bubbleMessage->createLayout (attributedText);
    bubbleMessage->setPosition (juce::Rectangle<int> (getX() + getWidth() / 2, 0, 1, 1));
    bubbleMessage->showMessage (displayMilliseconds < 0 ? bubbleDisplayMilliseconds : displayMilliseconds);
}

double MainContentComponent::getScaleFactor() const
{
    const auto defaultWidth = mainWindow.getDefaultWidth();
    return defaultWidth > 0 ? (double) getWidth() / (double) defaultWidth : 1.0;
}

void MainContentComponent::resized()
{
    const auto scale = getScaleFactor();

    for (auto* panel : { static_cast<QELResizableComponent*> (controlBar.get()),
                         static_cast<QELResizableComponent*> (editorPanel.get()),
                         static_cast<QELResizableComponent*> (gridPanel.get()),
                         static_cast<QELResizableComponent*> (quickBuildPanel.get()),
                         static_cast<QELResizableComponent*> (manageDialog.get()),
                         static_cast<QELResizableComponent*> (preferencesDialog.get()),
                         static_cast<QELResizableComponent*> (pausedOverlay.get()) })
        panel->setScale (scale, true);
}
