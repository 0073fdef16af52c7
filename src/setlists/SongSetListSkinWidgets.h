#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class SkinManager;

/**
    The widgets the skin adds to the set-list dialog: labels, frames and drawings kept under
    their skin keys, and the arrows that take the place of the plain menu buttons and open their
    menus when pressed. The dialog owns one; the widgets are its children.
*/
class SongSetListSkinWidgets final : private juce::ChangeListener
{
public:
    /** Adds the widgets to the parent (which outlives them), read from the skin (which may be
        null). */
    SongSetListSkinWidgets (juce::Component& parent, const SkinManager* skin);
    ~SongSetListSkinWidgets() override;

    /** Shows a skin widget under the key, deleting one built before under the same key. */
    void place (const juce::String& key, std::unique_ptr<juce::Component> widget);

    /** A label from the element, moved by the offset; none when the element gives none. */
    std::unique_ptr<juce::Component> createLabel (const juce::XmlElement& element, juce::Point<int> offset) const;

    /** A frame from the element drawn behind the other widgets, moved by the offset. */
    void placeFrame (const juce::String& key, const juce::XmlElement& element, juce::Point<int> offset);

    /** An arrow label that runs the action when pressed, in place of the plain button, which
        it hides. */
    void addArrow (const juce::String& key, const juce::XmlElement& element, juce::Point<int> offset,
                   juce::Button& plainButton, std::function<void()> action);

    /** Where a menu opens: the arrow that took the plain button's place, else the button. */
    juce::Component* menuTarget (juce::Component& plainButton) const;

    /** Enables or disables every arrow. */
    void setArrowsEnabled (bool enabled);

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Component& parent;
    const SkinManager* skin = nullptr;
    std::map<juce::String, std::unique_ptr<juce::Component>> widgets;
    std::map<juce::ChangeBroadcaster*, std::function<void()>> arrowActions;
    std::map<const juce::Component*, juce::Component*> arrowsInPlaceOf;

    JUCE_DECLARE_NON_COPYABLE (SongSetListSkinWidgets)
};
