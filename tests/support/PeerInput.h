#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Input sent to a window's peer as the display would send it. */
namespace PeerInput
{
/** A press and release of the left button at a point of a component of the peer's window, then
    a move away so that the next press is no double click; then, unless handleMessages is false,
    the messages of a few milliseconds are handled. */
inline void pressAt (juce::ComponentPeer& peer, juce::Component& component, juce::Point<int> point,
                     bool handleMessages = true)
{
    const auto global = component.localPointToGlobal (point).toFloat();
    const auto position = peer.globalToLocal (global);
    const auto now = juce::Time::currentTimeMillis();
    const auto send = [&peer] (juce::Point<float> at, juce::ModifierKeys modifiers, juce::int64 time)
    {
        peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };

    send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now);
    send (position, juce::ModifierKeys(), now + 1);
    send (position.translated (0.0f, -300.0f), juce::ModifierKeys(), now + 1000);

    if (handleMessages)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

/** The same in the middle of the component. */
inline void pressOn (juce::ComponentPeer& peer, juce::Component& component, bool handleMessages = true)
{
    pressAt (peer, component, component.getLocalBounds().getCentre(), handleMessages);
}
} // namespace PeerInput
