#pragma once

#include "effects/params/QELEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The MIDI/remote panel: the Global block's remote-control assignments, in six tabs ("Bypass",
    "Channel", "External", "Looper", "Other", "Mapping"), each a scrolling view of device-bound
    controls. The block editor places it beside the page "MIDI/Remote" and polls the controls of
    the tab in front.

    The tabs hold no controls yet: the panel is their frame, its listeners hear of tab changes,
    and the searches for a control find nothing.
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

    /** The panel's size and the depth of its tab bar. */
    static constexpr int panelWidth = 425, panelHeight = 360, tabDepth = 30;

    /** The starting height of a tab's content; it grows with its controls. */
    static constexpr int contentHeight = 300;

    /** The tab names, in tab order. */
    static const juce::StringArray& getTabNames();

    /** The six tabs; the owner's listener will hear of the controls' edits. */
    explicit MidiRemotePanel (juce::ChangeListener* ownerListener);
    ~MidiRemotePanel() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Appends the controls of the tab in front. */
    void getCurrentTabControls (juce::Array<QELEffectParam*>& controls) const;

    /** The first control of the tab in front bound to the block's parameter, or none. */
    QELEffectParam* findControlInCurrentTab (int effectId, int parameterId) const;

    /** The first of the controls bound to the block's parameter, or none. */
    static QELEffectParam* findParamControl (const juce::Array<QELEffectParam*>& controls, int effectId, int parameterId);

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

    juce::ChangeListener* owner = nullptr;
    juce::ListenerList<Listener> listeners;
    std::vector<std::unique_ptr<ParamView>> views;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiRemotePanel)
};
