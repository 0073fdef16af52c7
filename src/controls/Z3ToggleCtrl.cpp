/*
 * Joins an image button and a caption into one parameter control. The button flips itself and
 * reports through buttonClicked(), while right clicks and clicks on the caption reach mouseDown()
 * because the toggle listens to the mouse events of both children. Device values travel the other
 * way, through showDeviceValue() to setToggleState(), which changes the button without
 * notification so that nothing is sent back. Either child may be absent until its setter has run,
 * so the methods that use them test for null. Screen readers act by clicking the same button and
 * so take the same route as the mouse.
 */
#include "Z3ToggleCtrl.h"

#include "skin/SkinValues.h"

namespace
{
/** Reports the toggle as a checkable button with its state, pressed and toggled through it. */
class ToggleAccessibilityHandler final : public juce::AccessibilityHandler
{
public:
    explicit ToggleAccessibilityHandler (Z3ToggleCtrl& toggleToReport)
        : juce::AccessibilityHandler (toggleToReport, juce::AccessibilityRole::toggleButton, actionsFor (toggleToReport)),
          toggle (toggleToReport)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return toggle.getToggleState() ? state.withChecked() : state;
    }

private:
    // Static, with the toggle as a parameter, because it runs while the base class is being
    // initialised, before the member reference is bound.
    static juce::AccessibilityActions actionsFor (Z3ToggleCtrl& toggle)
    {
        const auto click = [&toggle]
        {
            // The button is looked up at the time of the action, since setButton() may have
            // replaced it after the handler was made.
            if (auto* button = toggle.getButton())
                button->triggerClick();
        };

        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::press, click)
            .addAction (juce::AccessibilityActionType::toggle, click);
    }

    Z3ToggleCtrl& toggle;
};
} // namespace

void readZ3ToggleCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, Z3ToggleCtrlProperties& props)
{
    // The clearing comes before the null test, so a call without a skin or element leaves an empty
    // record and not the values of an earlier read.
    props.bounds = {};
    QELDrawableButton::readSkinProps (nullptr, nullptr, props.svgButton);
    props.label = LabelStyle();
    props.modifier = ModifierGlyphStyle();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "svgButton")
                               QELDrawableButton::readSkinProps (skin, child, props.svgButton);
                           else if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, props.label);
                           else if (name == "modifier")
                               readModifierGlyphStyle (child, props.modifier);
                       });
}

//==============================================================================
Z3ToggleCtrl::Z3ToggleCtrl()
{
    setWantsKeyboardFocus (true);
}

Z3ToggleCtrl::~Z3ToggleCtrl()
{
    // Both children hold this object as a listener, so they are destroyed here, while the toggle
    // is still whole.
    button.reset();
    label.reset();
}

std::unique_ptr<Z3ToggleCtrl> Z3ToggleCtrl::create (const Z3ToggleCtrlProperties& props)
{
    auto toggle = std::make_unique<Z3ToggleCtrl>();
    toggle->setBounds (props.bounds);
    toggle->setButton (props.svgButton);
    toggle->setLabelStyle (props.label);
    toggle->setModifierStyle (props.modifier);
    return toggle;
}

void Z3ToggleCtrl::setButton (const DrawableButtonProperties& props)
{
    if (button != nullptr)
        removeChildComponent (button.get());

    // The assignment destroys the old button, which is why it is taken out of the component first.
    // The new one starts with its own state; the old on/off state is not carried over.
    button = QELDrawableButton::createFromProps (props);
    button->setClickingTogglesState (true);
    button->setAcceptsRightClick (false);
    button->setWantsKeyboardFocus (false);
    button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour());
    button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour());
    button->addListener (this);
    // Brings right clicks on the button to mouseDown(), as the button itself does not accept them.
    // The caption below is registered with true, so that presses on components nested in it arrive
    // too.
    button->addMouseListener (this, false);
    addAndMakeVisible (*button);
}

void Z3ToggleCtrl::setLabelStyle (const LabelStyle& style)
{
    if (label != nullptr)
        removeChildComponent (label.get());

    label = QELLabelComponent::createFromProps (style);
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
}

void Z3ToggleCtrl::setModifierStyle (const ModifierGlyphStyle& style)
{
    modifierStyle = style;
    repaint();
}

void Z3ToggleCtrl::setToggleState (bool on)
{
    if (button != nullptr)
        button->setToggleState (on, juce::dontSendNotification);

    // Comes after the state change because the title is built from getToggleState().
    updateToggleTitle();
}

void Z3ToggleCtrl::updateToggleTitle()
{
    // Line breaks are removed without a space in their place: "Low\nCut", switched on and with an
    // inactive modifier attached, gives "LowCut: On, Modifier Disabled".
    auto title = getParamName().removeCharacters ("\r\n");
    title << ": " << (getToggleState() ? "On" : "Off");

    if (isModifierAssignable())
        title << ", " << (isModifierActive() ? "Modifier Enabled" : "Modifier Disabled");

    setTitle (title);
}

bool Z3ToggleCtrl::getToggleState() const
{
    return button != nullptr && button->getToggleState();
}

void Z3ToggleCtrl::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled() || ! isEditEnabled())
        return;

    if (event.mods.isPopupMenu())
    {
        // The modifier editor needs both the right-click option and an assignable parameter;
        // otherwise a context menu is requested. Controls made by Ded3ControlManager have that
        // option switched off at creation.
        sendParamChange (isRightClickModifier() && isModifierAssignable() ? ParamChangeKind::openModifier
                                                                          : ParamChangeKind::contextMenu,
                         false, 0);
        return;
    }

    // A left press on the button falls through here, since buttonClicked() reports it. On the
    // caption a double click sends click for the first press and doubleClick for the second.
    if (label != nullptr && (event.eventComponent == label.get() || label->isParentOf (event.eventComponent)))
        sendParamChange (event.getNumberOfClicks() > 1 ? ParamChangeKind::doubleClick : ParamChangeKind::click, false, 0);
}

void Z3ToggleCtrl::enablementChanged()
{
    // Component::setAlpha() keeps the alpha as a byte and tells the component only of a change.
    setAlpha (isEnabled() ? enabledAlpha : disabledAlpha);
}

void Z3ToggleCtrl::paint (juce::Graphics& g)
{
    if (isModifierAssignable())
        ModifierGlyph::draw (g, modifierStyle, isModifierActive());
}

bool Z3ToggleCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    if (key == juce::KeyPress::returnKey && button != nullptr)
    {
        button->triggerClick();
        return false;
    }

    // Ctrl+M is let through unhandled, so it stays free for other uses.
    if ((key.getTextCharacter() == 'M' || key.getTextCharacter() == 'm') && ! key.getModifiers().isCtrlDown()
        && isModifierAssignable())
    {
        sendParamChange (ParamChangeKind::openModifier, false, 0);
        return true;
    }

    return false;
}

void Z3ToggleCtrl::focusGained (FocusChangeType cause)
{
    // Focus set by code is not reported, only focus the user moved with the mouse or the Tab key.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        sendParamChange (ParamChangeKind::click, false, 0);
}

void Z3ToggleCtrl::buttonClicked (juce::Button* clicked)
{
    // The button has already flipped when this runs, so an owner that asks getSentValue() gets the
    // new state: 0 after switching off.
    if (clicked == button.get())
        sendParamChange (ParamChangeKind::discreteChange, false, 0);
}

void Z3ToggleCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (button != nullptr)
        applyScaleToChild (*button, apply);

    if (label != nullptr)
        applyScaleToChild (*label, apply);
}

void Z3ToggleCtrl::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    setToggleState (deviceValue != 0);
}

std::unique_ptr<juce::AccessibilityHandler> Z3ToggleCtrl::createAccessibilityHandler()
{
    return std::make_unique<ToggleAccessibilityHandler> (*this);
}

void Z3ToggleCtrl::editEnabledChanged()
{
    if (button != nullptr && button->isEditEnabled() != isEditEnabled())
        button->setEditEnabled (isEditEnabled());
}

void Z3ToggleCtrl::refreshDisplay()
{
    if (label != nullptr)
        label->setText (getParamName(), juce::dontSendNotification);
}
