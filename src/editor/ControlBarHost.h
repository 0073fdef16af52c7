#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AmpInfoPopup;
class BundleMap;
class EffectEditorContent;
class SceneManagerPanel;

/**
    What the control bar needs of the window it lives in: which tool panels are in front, the
    block the block editor shows, the grid's block-information mode and the amp information
    popup. The main content implements it; tests give a host of their own.
*/
class ControlBarHost
{
public:
    virtual ~ControlBarHost() = default;

    /** The panels whose tool button the bar lights while they show. */
    enum class ToolPanel
    {
        quickBuild,
        performance,
        footControl,
        perPresetSwitch,
        sceneManager,
        setLists
    };

    /** True while the panel shows: visible and not covered by another tool panel in front of it. */
    virtual bool isToolPanelShown (ToolPanel panel) const = 0;

    /** True while one of the tool panels or dialogs that poll the device themselves is in front
        of the panels (the bar then asks the device nothing). */
    virtual bool isPollingPanelInFront() const = 0;

    /** The block the block editor shows; 0 for none. */
    virtual int getEditorBlockId() const = 0;

    /** True while the grid shows block information and no tool panel covers the grid. */
    virtual bool isGridShowingBlockInfo() const = 0;

    /** The amp information popup, or nullptr. */
    virtual AmpInfoPopup* getAmpInfoPopup() const = 0;

    /** The amp information popup if the window has made it yet, or nullptr: what only reads or
        updates it asks for this (a popup made later reads the device's state itself). */
    virtual AmpInfoPopup* findAmpInfoPopup() const { return getAmpInfoPopup(); }

    /** The block editor, whose preset and scene name labels follow the name mask, or nullptr. */
    virtual EffectEditorContent* getEditorPanel() const = 0;

    /** The scene manager panel, whose scene names follow the name mask; nullptr without one. */
    virtual SceneManagerPanel* getSceneManagerPanel() const { return nullptr; }

    /** Opens the window's preset-and-cab bundle export dialog for the current preset with the
        bundle the device read; nothing where the window has no such dialog. */
    virtual void openBundleExport (const BundleMap& /*bundle*/) {}
};
