#pragma once

#include "editor/ControlBarHost.h"
#include "editor/EffectEditorHost.h"
#include "tools/PerformPanelHost.h"
#include "tools/SceneManagerHost.h"

#include <memory>

class MainAppWindow;
class MainContentComponent;
struct PerformLibraryLink;

/**
    What the panels of the main content ask of the window they live in: the block editor, the
    control bar, the scene manager and the performance controls. It answers from the content's
    panels and the main window, and hands the library name dialog's answers to the performance
    controls (it owns that link once the dialog first opens for them).

    Before the tool panels are made, what only looks at them finds none; once the content has
    begun to go (its panels gone), every getter finds none, so that the block editor's clean-up
    makes nothing again.
*/
class MainContentPanelHost final : public EffectEditorHost,
                                   public ControlBarHost,
                                   public SceneManagerHost,
                                   public PerformPanelHost
{
public:
    /** Serves the content of the window; both outlive it. */
    MainContentPanelHost (MainContentComponent& content, MainAppWindow& window);
    ~MainContentPanelHost() override;

    //==============================================================================
    // What the block editor asks of the window.

    /** The first visible one of the sixteen tool panels and dialogs, or nullptr. */
    juce::Component* getVisiblePanel() const override;
    bool isPopupPanelVisible() const override;
    bool isPerformPanelVisible() const override;
    juce::ChangeBroadcaster* getWindowBroadcaster() const override;
    bool getCommStateFlag() const override;

    /** Hands the job to the main window's queue. */
    void addPendingCode (int code) override;

    /** Shows the notice in the content's bubble. */
    void showBubbleMessage (const juce::String& text, int displayMilliseconds) override;

    // The panels' getters make their panel first unless it is made.
    PickerWindow* getPickerWindow() const override;
    SequencerDialog* getSequencerDialog() const override;
    ModifierDialog* getModifierDialog() const override;
    BlockLibrarySaveDlg* getBlockLibrarySaveDlg() const override;

    //==============================================================================
    // What the control bar reads of the window. A tool panel, or the grid, covered by a tool
    // panel in front of it counts as not shown.
    bool isToolPanelShown (ToolPanel panel) const override;
    bool isPollingPanelInFront() const override { return getVisiblePanel() != nullptr; }
    int getEditorBlockId() const override;
    bool isGridShowingBlockInfo() const override;
    AmpInfoPopup* getAmpInfoPopup() const override;
    AmpInfoPopup* findAmpInfoPopup() const override;
    EffectEditorContent* getEditorPanel() const override;
    SceneManagerPanel* getSceneManagerPanel() const override;
    void openBundleExport (const BundleMap& bundle) override;

    //==============================================================================
    // What the scene manager asks of the window.
    int getSelectedGridBlockId() const override;
    void openModifierEditor (int model, juce::uint16 blockId, juce::uint16 parameterId,
                             const juce::String& title) override;

    //==============================================================================
    // What the performance controls panel asks of the window.
    bool assignPerformControl (int slot, bool global, int effectId, int parameterId) override;
    bool isOverlayShown() const override { return getVisiblePanel() != nullptr; }
    void openLibraryNameDialog (int mode, const juce::String& name) override;
    void closeLibraryNameDialog() override;
    void focusLibraryNameEditor() override;

private:
    /** The tool panel once it is made, visible or not; nullptr before. */
    juce::Component* findToolPanel (ToolPanel panel) const;

    /** True while a visible tool panel in front of the component covers all of it. */
    bool isCoveredByToolPanel (const juce::Component& component) const;

    MainContentComponent& content;
    MainAppWindow& mainWindow;
    std::unique_ptr<PerformLibraryLink> performLibraryLink; ///< the name dialog's answers for the performance panel

    JUCE_DECLARE_NON_COPYABLE (MainContentPanelHost)
};
