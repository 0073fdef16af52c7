/*
 * Builds labels, frames and arrows from skin elements and adds them to a parent component, while
 * the widgets map keeps ownership under string keys. New widgets pass through place, which also
 * clears away the old widget and its action. A pressed arrow reports as a change broadcaster to
 * changeListenerCallback, which finds its action by address.
 */
#include "setlists/SongSetListSkinWidgets.h"

#include "skin/SkinManager.h"
#include "widgets/QELControlField.h"
#include "widgets/QELLabelComponent.h"

namespace
{
/** The arrows' glyph in the skin's arrow typeface. */
constexpr juce::juce_wchar arrowCharacter = 201;
} // namespace

SongSetListSkinWidgets::SongSetListSkinWidgets (juce::Component& parentToUse, const SkinManager* skinToUse)
    : parent (parentToUse), skin (skinToUse)
{
}

SongSetListSkinWidgets::~SongSetListSkinWidgets() = default;

void SongSetListSkinWidgets::place (const juce::String& key, std::unique_ptr<juce::Component> widget)
{
    if (auto old = widgets.find (key); old != widgets.end())
    {
        // Erased while the old widget still lives, because the cast reads the object and its
        // address is the key. Null, the result for a widget that is no broadcaster, matches no
        // entry.
        arrowActions.erase (dynamic_cast<juce::ChangeBroadcaster*> (old->second.get()));
        widgets.erase (old);
    }

    // Null is allowed: the old widget is gone by now and nothing takes its place.
    if (widget == nullptr)
        return;

    parent.addAndMakeVisible (*widget);
    widgets[key] = std::move (widget);
}

std::unique_ptr<juce::Component> SongSetListSkinWidgets::createLabel (const juce::XmlElement& element,
                                                                      juce::Point<int> offset) const
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);

    if (label != nullptr)
        label->setBounds (label->getBounds() + offset);

    return label;
}

void SongSetListSkinWidgets::placeFrame (const juce::String& key, const juce::XmlElement& element,
                                         juce::Point<int> offset)
{
    ControlFieldProperties props;
    QELControlField::readSkinProps (skin, &element, props);
    auto field = QELControlField::createFromProps (props);
    field->setBounds (field->getBounds() + offset);
    // Kept because the move empties field, and toBack works only once the frame is among the
    // parent's children.
    auto& placed = *field;
    place (key, std::move (field));
    placed.toBack();
}

void SongSetListSkinWidgets::addArrow (const juce::String& key, const juce::XmlElement& element,
                                       juce::Point<int> offset, juce::Button& plainButton, std::function<void()> action)
{
    auto widget = createLabel (element, offset);
    auto* label = dynamic_cast<QELLabelComponent*> (widget.get());

    if (label == nullptr)
        return;

    label->setText (juce::String::charToString (arrowCharacter), juce::dontSendNotification);
    label->setAlwaysOnTop (true);
    label->setNotifyOnClick (true);
    label->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    label->addChangeListener (this);
    // Placing comes before storing the action, since place drops the action of the label it
    // replaces.
    place (key, std::move (widget));
    arrowActions[label] = std::move (action);
    arrowsInPlaceOf[&plainButton] = label;
    plainButton.setVisible (false);
}

juce::Component* SongSetListSkinWidgets::menuTarget (juce::Component& plainButton) const
{
    const auto arrow = arrowsInPlaceOf.find (&plainButton);
    return arrow != arrowsInPlaceOf.end() ? arrow->second : &plainButton;
}

void SongSetListSkinWidgets::setArrowsEnabled (bool enabled)
{
    // The keys are ChangeBroadcaster pointers, so a cast across to the Component side of the same
    // object is needed to enable it.
    for (auto& arrow : arrowActions)
        if (auto* component = dynamic_cast<juce::Component*> (arrow.first))
            component->setEnabled (enabled);
}

void SongSetListSkinWidgets::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A source without an entry is ignored, so a label whose action has been erased does nothing.
    if (auto arrow = arrowActions.find (source); arrow != arrowActions.end())
        arrow->second();
}
