#include "tools/MidiRemotePanel.h"

namespace
{
const juce::Colour tabColour (0xff191919);
const juce::Colour scrollTrackColour (0xff000000);
const juce::Colour scrollThumbColour (0xff494949);
} // namespace

const juce::StringArray& MidiRemotePanel::getTabNames()
{
    static const juce::StringArray names { "Bypass", "Channel", "External", "Looper", "Other", "Mapping" };
    return names;
}

MidiRemotePanel::MidiRemotePanel (juce::ChangeListener* ownerListener)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), owner (ownerListener)
{
    setTabBarDepth (tabDepth);

    for (int i = 0; i < getTabNames().size(); ++i)
        addParamTab (i, getTabNames()[i]);

    setSize (panelWidth, panelHeight);
}

MidiRemotePanel::~MidiRemotePanel()
{
    // Removing the tabs changes the current tab: no one hears of it any more.
    listeners.clear();
    clearTabs();

    for (auto& view : views)
        for (auto* control : view->controls)
            control->removeChangeListener (owner);
}

void MidiRemotePanel::addParamTab (int index, const juce::String& name)
{
    auto view = std::make_unique<ParamView>();
    view->content = std::make_unique<juce::Component> ("paramView");
    view->content->setBounds (0, 0, panelWidth, contentHeight);

    view->viewport = std::make_unique<juce::Viewport>();
    view->viewport->setScrollBarsShown (true, false);
    auto& bar = view->viewport->getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::trackColourId, scrollTrackColour);
    bar.setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
    view->viewport->setViewedComponent (view->content.get(), false);

    addTab (name, tabColour, view->viewport.get(), false, index);
    views.push_back (std::move (view));
}

void MidiRemotePanel::getCurrentTabControls (juce::Array<QELEffectParam*>& controls) const
{
    const auto index = getCurrentTabIndex();

    if (juce::isPositiveAndBelow (index, (int) views.size()))
        for (auto* control : views[(size_t) index]->controls)
            controls.add (control);
}

QELEffectParam* MidiRemotePanel::findControlInCurrentTab (int effectId, int parameterId) const
{
    juce::Array<QELEffectParam*> controls;
    getCurrentTabControls (controls);
    return findParamControl (controls, effectId, parameterId);
}

QELEffectParam* MidiRemotePanel::findParamControl (const juce::Array<QELEffectParam*>& controls, int effectId,
                                                   int parameterId)
{
    for (auto* control : controls)
        if (control != nullptr && control->getEffectId() == effectId && control->getParamId() == parameterId)
            return control;

    return nullptr;
}

void MidiRemotePanel::currentTabChanged (int, const juce::String&)
{
    // A listener may delete the panel.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (Listener& l) { l.tabChanged(); });
}
