#pragma once

#include "params/QELEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class Ded3ControlManager;
class Ded3DeviceManager;
class ListPicker;
class Z3EditorControl;

/**
    The MIDI/remote panel: the Global block's remote-control assignments, in six tabs ("Bypass",
    "Channel", "External", "Looper", "Other", "Mapping"), each a scrolling view of device-bound
    controls. The block editor places it beside the page "MIDI/Remote", hears the controls'
    edits and polls the controls of the tab in front.

    The controls are built once, at construction, from the device state of that moment: the
    blocks the device offers, its firmware and the definitions of the Global block's parameters
    (a parameter without a definition gets no control). The panel is not rebuilt when the device
    changes.
*/
class MidiRemotePanel final : public juce::TabbedComponent
{
public:
    /** Hears that another tab came to the front. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Another tab came to the front: its controls' parameters want polling. */
        virtual void tabChanged() = 0;
    };

    /** The tabs, in tab order. */
    enum Tab
    {
        bypassTab,
        channelTab,
        externalTab,
        looperTab,
        otherTab,
        mappingTab,
        numTabs
    };

    /** The services the controls are built with; either may be null (then no control is built). */
    struct Services
    {
        Ded3ControlManager* controls = nullptr;
        Ded3DeviceManager* devices = nullptr;
    };

    /** One block of the Bypass and Channel tabs. */
    struct RemoteBlockEntry
    {
        juce::String name;
        int blockId = 0;
        bool bypassable = false;
        int channelCount = 0;
    };

    /** The panel's size and the depth of its tab bar. */
    static constexpr int panelWidth = 425, panelHeight = 360, tabDepth = 30;

    /** The starting height of a tab's content; it grows with its controls. */
    static constexpr int contentHeight = 300;

    /** The Global block, whose parameters every control is bound to. */
    static constexpr int globalBlockId = 1;

    /** The blocks the Bypass and Channel tabs may list, and where their parameters start. */
    static constexpr int firstRemoteBlockId = 37, lastRemoteBlockId = 205;
    static constexpr int bypassParamBase = 148, channelParamBase = 404;

    /** The Mapping tab's program changes and their parameters. */
    static constexpr int numProgramChanges = 128, toPresetParamBase = 660, toSceneParamBase = 788;

    /** What the preset-number fields take when typed: at most this many decimal digits. */
    static constexpr int maxTypedDigits = 4;

    /** The tab names, in tab order. */
    static const juce::StringArray& getTabNames();

    /** The six tabs with their controls; the drop-downs of long lists open in the picker (the
        main window's shared picker, not owned; may be null) and the owner's listener hears of
        the controls' edits. */
    MidiRemotePanel (ListPicker* picker, juce::ChangeListener* ownerListener, const Services& services);
    ~MidiRemotePanel() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Appends the controls of the tab in front. */
    void getCurrentTabControls (juce::Array<QELEffectParam*>& controls) const;

    /** The first control of the tab in front bound to the block's parameter, or none. */
    QELEffectParam* findControlInCurrentTab (int effectId, int parameterId) const;

    /** The first of the controls bound to the block's parameter, or none. */
    static QELEffectParam* findParamControl (const juce::Array<QELEffectParam*>& controls, int effectId, int parameterId);

    /** The controls of a tab, in the order they were built. */
    const juce::OwnedArray<QELEffectParam>& getTabControls (int tab) const;

    /** The component of a tab that holds its controls (inside the tab's viewport). */
    juce::Component* getTabContent (int tab) const;

    /** The tab's viewport. */
    juce::Viewport* getTabViewport (int tab) const;

    /** The blocks of the Bypass and Channel tabs, by name. */
    const std::vector<RemoteBlockEntry>& getBlockList() const noexcept { return blocks; }

    /** Inserts the entry by its name in natural order (case-insensitive, runs of digits by
        value), after the entries of an equal name. */
    static void addSorted (std::vector<RemoteBlockEntry>& list, const RemoteBlockEntry& entry);

    /** Removes and deletes the controls of a tab. */
    void clearControls (int tab);

    void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    /** One tab: the content component in its viewport, and the tab's controls. */
    struct ParamView
    {
        std::unique_ptr<juce::Component> content;
        std::unique_ptr<juce::Viewport> viewport;
        juce::OwnedArray<QELEffectParam> controls;
    };

    void addParamTab (int index, const juce::String& name);
    void buildControls();
    void buildBlockTabs();
    void buildMappingTab();
    void buildExternalTab();
    void buildLooperTab();
    void buildOtherTab();
    void addControl (const Z3EditorControl& record, ParamView& view);
    bool isDefined (int parameterId) const;

    ListPicker* picker = nullptr;
    juce::ChangeListener* owner = nullptr;
    Services services;
    juce::ListenerList<Listener> listeners;
    std::vector<std::unique_ptr<ParamView>> views;
    std::vector<RemoteBlockEntry> blocks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiRemotePanel)
};
