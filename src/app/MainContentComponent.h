#pragma once

#include "controls/BubbleMessageHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;
class EffectEditorContent;
class FirmwareUtilityRunner;
class GridUnitContent;
class MainAppWindow;
class MainContentCommands;
class MainContentEventRouter;
class MainContentPanelHost;
class MainContentPanels;
class QELProgressBar;
class Z3BubbleMessage;

/**
    The main window's content: it builds the control bar, the grid and the block editor, lays
    them out in the 1280 x 932 design frame and scales them as a whole, shows timed notices and
    the progress bar of device operations. It owns its collaborators, reached through accessors:
    the tool panels, popups and dialogs (`getPanels()`, `MainContentPanels`), what the panels ask
    of the window (`getPanelHost()`, `MainContentPanelHost`), what the commands read and ask
    (`getCommands()`, `MainContentCommands`), the routing of the window's and the device
    manager's events to the panels (`getEventRouter()`, `MainContentEventRouter`) and the
    firmware and backup utility's modal run (`getUtilityRunner()`, `FirmwareUtilityRunner`).

    The panels have a fixed z-order (a later one lies above an earlier one). At start-up only the
    control bar, the grid and the block editor show, and only they are made before the window:
    each of the rest when it is first needed (MainContentPanels).

    The content is the keyboard focus container of the window: Tab and Shift+Tab walk the
    control bar, the grid, the block editor's header and the page's controls in reading order
    (ReadingOrderTraverser), and Escape gives the focus back to the grid.
*/
class MainContentComponent final : public juce::Component,
                                   public juce::DragAndDropContainer,
                                   public BubbleMessageHost
{
public:
    static constexpr int designWidth = 1280;
    static constexpr int designHeight = 932;

    /** The colour behind the panels. */
    static constexpr juce::uint32 backgroundColour = 0xff2a2a2a;

    /** The progress bar's place in the design frame: centred, three quarters of the width wide,
        20 pixels high and 4 above the bottom. */
    static constexpr int progressBarX = designWidth / 8, progressBarY = designHeight - 24,
                         progressBarWidth = designWidth * 3 / 4, progressBarHeight = 20;

    explicit MainContentComponent (MainAppWindow& window);
    ~MainContentComponent() override;

    //==============================================================================
    /** The tool panels, popups and dialogs. */
    MainContentPanels& getPanels() const noexcept { return *panels; }

    /** The tool panels, popups and dialogs; nullptr once the content has begun to go, when the
        block editor's clean-up must find none rather than have them made again. */
    MainContentPanels* findPanels() const noexcept { return panels.get(); }

    /** What the block editor, the control bar, the scene manager and the performance controls
        ask of the window. */
    MainContentPanelHost& getPanelHost() const noexcept { return *panelHost; }

    /** What the commands read of the content and ask of it. */
    MainContentCommands& getCommands() const noexcept { return *commands; }

    /** Connects the panels to the window's and the device manager's events. */
    MainContentEventRouter& getEventRouter() const noexcept { return *eventRouter; }

    /** The firmware and backup utility's modal run. */
    FirmwareUtilityRunner& getUtilityRunner() const noexcept { return *utilityRunner; }

    //==============================================================================
    /** The scale of the design frame: the smaller of the content width over the window's default
        width and the content height over the design height, so that all of the frame shows. */
    double getScaleFactor() const;

    /** Shows a timed notice in a bubble centred just below the control bar, clear of its
        controls; a negative time means the skin's display time. A mouse click anywhere removes it earlier. */
    void showBubbleMessage (const juce::String& text, int displayMilliseconds) override;

    //==============================================================================
    Z3BubbleMessage* getBubbleMessage() const noexcept { return bubbleMessage.get(); }
    QELProgressBar* getProgressBar() const noexcept { return progressBar.get(); }

    ControlUnitContent* getControlBar() const noexcept { return controlBar.get(); }
    GridUnitContent* getGridPanel() const noexcept { return gridPanel.get(); }
    EffectEditorContent* getEditorPanel() const noexcept { return editorPanel.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The walk of the window's controls in reading order. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** Escape, which no focused control took, gives the focus back to the grid. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void loadSkinSettings();
    void readBubbleStyle (const juce::XmlElement& section);
    void readColourFilterMenu (const juce::XmlElement& section);
    void readBlockLibraryMenu (const juce::XmlElement& section);
    void readCabPickerIcons (const juce::XmlElement& section);
    void createPanels();
    void layoutProgressBar (double scale);

    MainAppWindow& mainWindow;

    juce::Font bubbleFont;
    float bubbleFontSize = 12.0f;
    juce::Colour bubbleFontColour { 0xff000000 };
    juce::Colour bubbleBackgroundColour { 0xffffffff };
    int bubbleDisplayMilliseconds = 2000;

    juce::Rectangle<int> progressBarRect { progressBarX, progressBarY, progressBarWidth, progressBarHeight };

    // Members go in reverse: the utility runner, the event router, the commands, the panels, the
    // editor, grid and control bar (the reverse of this order), then the bubble, the progress bar
    // and last the host, which the editor's clean-up still asks.
    std::unique_ptr<MainContentPanelHost> panelHost;
    std::unique_ptr<QELProgressBar> progressBar;
    std::unique_ptr<Z3BubbleMessage> bubbleMessage;
    std::unique_ptr<ControlUnitContent> controlBar;
    std::unique_ptr<GridUnitContent> gridPanel;
    std::unique_ptr<EffectEditorContent> editorPanel;
    std::unique_ptr<MainContentPanels> panels;
    std::unique_ptr<MainContentCommands> commands;
    std::unique_ptr<MainContentEventRouter> eventRouter;
    std::unique_ptr<FirmwareUtilityRunner> utilityRunner;

    JUCE_DECLARE_NON_COPYABLE (MainContentComponent)
};
