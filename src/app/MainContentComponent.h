#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;
class EffectEditorContent;
class GridUnitContent;
class MainAppWindow;
class PausedCommContent;
class PreferencesDialog;
class QuickBuildPanel;
class KR5ZibManageDialog;
class Z3BubbleMessage;
class ZibChangeWindow;

/**
    The main window's content: it builds the editor's panels and dialogs once, lays them out in
    the 1280 x 932 design frame and scales them as a whole, shows timed notices, and opens and
    closes the dialogs.
*/
class MainContentComponent final : public juce::Component,
                                   public juce::DragAndDropContainer
{
public:
    static constexpr int designWidth = 1280;
    static constexpr int designHeight = 932;

    /** The colour behind the panels. */
    static constexpr juce::uint32 backgroundColour = 0xff2a2a2a;

    explicit MainContentComponent (MainAppWindow& window);
    ~MainContentComponent() override;

    /** The first visible full-window dialog, or nullptr. */
    juce::Component* getVisiblePanel() const;

    /** Hides the popup panels; true when one was visible. */
    bool hidePopups (bool includePerformPanel);

    /** Closes every open dialog; false only when the preset and cab manager refuses to close. */
    bool closePanels (bool includePreferences, bool includeDeviceSearch);

    /** Closes whatever dialog is open, then shows the preferences with the keyboard focus. */
    void showPreferences();

    /** Shows a timed notice in a bubble pointing at the top centre of the content; a negative
        time means the skin's display time. A mouse click anywhere removes it earlier. */
    void showBubbleMessage (const juce::String& text, int displayMilliseconds);

    /** Asks for the firmware utility to run with the given file ready to send (empty: none). */
    void openFirmwareUtility (const juce::String& filePath);

    /** True while the firmware utility runs. */
    bool isFirmwareUtilityRunning() const noexcept { return false; }

    ControlUnitContent* getControlBar() const noexcept { return controlBar.get(); }
    EffectEditorContent* getEditorPanel() const noexcept { return editorPanel.get(); }
    GridUnitContent* getGridPanel() const noexcept { return gridPanel.get(); }
    QuickBuildPanel* getQuickBuildPanel() const noexcept { return quickBuildPanel.get(); }
    PausedCommContent* getPausedOverlay() const noexcept { return pausedOverlay.get(); }
    PreferencesDialog* getPreferencesDialog() const noexcept { return preferencesDialog.get(); }
    KR5ZibManageDialog* getManageDialog() const noexcept { return manageDialog.get(); }
    ZibChangeWindow* getExchangeWindow() const noexcept { return exchangeWindow.get(); }
    Z3BubbleMessage* getBubbleMessage() const noexcept { return bubbleMessage.get(); }

    /** The scale of the design frame: the content width over the window's default width. */
    double getScaleFactor() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void readBubbleStyle();

    MainAppWindow& mainWindow;
    std::unique_ptr<Z3BubbleMessage> bubbleMessage;
    std::unique_ptr<ControlUnitContent> controlBar;
    std::unique_ptr<EffectEditorContent> editorPanel;
    std::unique_ptr<GridUnitContent> gridPanel;
    std::unique_ptr<QuickBuildPanel> quickBuildPanel;
    std::unique_ptr<KR5ZibManageDialog> manageDialog;
    std::unique_ptr<PreferencesDialog> preferencesDialog;
    std::unique_ptr<PausedCommContent> pausedOverlay;
    std::unique_ptr<ZibChangeWindow> exchangeWindow;
    juce::Font bubbleFont;
    float bubbleFontSize = 12.0f;
    juce::Colour bubbleFontColour { 0xff000000 };
    juce::Colour bubbleBackgroundColour { 0xffffffff };
    int bubbleDisplayMilliseconds = 2000;

    JUCE_DECLARE_NON_COPYABLE (MainContentComponent)
};
