/*
 * Builds the control from its skin record and turns clicks, the return key and focus changes into
 * actions. User input ends in setAction(), which stores a code with an index and broadcasts; the
 * listener then collects the pair through getAction(). Link state travels the other way, through
 * setBlock() and setGlobalNumber(), so choosing a menu item alters neither the stored number nor
 * the label. Both labels are null until their styles are set, hence the null tests.
 */
#include "GlobalBlockCtrl.h"

#include "skin/SkinValues.h"
#include "widgets/PopupMenuRunner.h"

void readGlobalBlockCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, GlobalBlockCtrlStyle& style)
{
    // The reset comes before the null test, so a reused record loses its old values even when
    // nothing can be read.
    style = GlobalBlockCtrlStyle();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        style.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, style.label);
                           else if (name == "labelValue")
                               QELLabelComponent::readSkinProps (skin, child, style.labelValue);
                           else if (name == "field")
                               readFieldProperties (child, style.field);
                       });
}

//==============================================================================
GlobalBlockCtrl::GlobalBlockCtrl()
{
    setWantsKeyboardFocus (true);
}

GlobalBlockCtrl::~GlobalBlockCtrl()
{
    nameLabel.reset();
    valueLabel.reset();
}

std::unique_ptr<GlobalBlockCtrl> GlobalBlockCtrl::create (const GlobalBlockCtrlStyle& style)
{
    auto control = std::make_unique<GlobalBlockCtrl>();
    control->setBounds (style.bounds);
    control->field = style.field;
    control->repaint();
    control->setNameLabelStyle (style.label);
    control->setValueLabelStyle (style.labelValue);
    return control;
}

std::unique_ptr<QELLabelComponent> GlobalBlockCtrl::makeLabel (std::unique_ptr<QELLabelComponent> previous,
                                                               const LabelStyle& style)
{
    // The caller has moved its pointer in, so the slot is empty while the old label is detached
    // and then deleted, before its successor is created.
    if (previous != nullptr)
        removeChildComponent (previous.get());

    previous.reset();

    auto label = QELLabelComponent::createFromProps (style);
    // Listening to the label and its nested children sends their presses to mouseDown() here,
    // where eventComponent tells which label was hit.
    label->addMouseListener (this, true);
    addAndMakeVisible (*label);
    return label;
}

void GlobalBlockCtrl::setNameLabelStyle (const LabelStyle& style)
{
    nameLabel = makeLabel (std::move (nameLabel), style);
}

void GlobalBlockCtrl::setValueLabelStyle (const LabelStyle& style)
{
    valueLabel = makeLabel (std::move (valueLabel), style);
}

void GlobalBlockCtrl::setGlobalNumber (juce::uint16 g)
{
    globalNumber = g;

    if (valueLabel == nullptr)
        return;

    valueLabel->setText (g != 0 ? juce::String::formatted ("Linked to: G%d", (int) g) : juce::String ("(Unlinked)"),
                         juce::dontSendNotification);
    valueLabel->setSelected (g != 0);
    valueLabel->updateStateColours();
}

void GlobalBlockCtrl::setBlock (juce::uint32 value)
{
    // For example, 0x00030012 gives block id 0x12 and global number 3. With a nonzero id the label
    // keeps its text until setGlobalNumber() is called.
    blockId = (juce::uint16) (value & 0xffff);
    globalNumber = (juce::uint16) (value >> 16);

    if (blockId == 0 && valueLabel != nullptr)
        valueLabel->setText ({}, juce::dontSendNotification);
}

void GlobalBlockCtrl::setAction (int newAction, juce::uint8 globalIndex)
{
    {
        // Code and index change under one lock, so getAction() cannot return a mixed pair. The
        // lock is released before broadcasting. Change messages are asynchronous and coalesced:
        // two quick actions may reach the listener as one message, with the later pair stored.
        const juce::ScopedLock sl (lock);
        action = newAction;
        actionGlobalIndex = globalIndex;
    }

    if (newAction != none)
        sendChangeMessage();
}

int GlobalBlockCtrl::getAction (juce::int16& globalIndex) const
{
    const juce::ScopedLock sl (lock);
    globalIndex = (juce::int16) actionGlobalIndex;
    return action;
}

void GlobalBlockCtrl::showLinkMenu()
{
    const auto slotMenu = [] (int actionCode)
    {
        juce::PopupMenu menu;

        // The item id packs the zero-based slot above the action code. "3" under Load is slot 2,
        // so its id is 0x20002, which unpacks below to action 2 and index 2. Nonzero codes keep
        // slot 0 distinct from result 0, a dismissed menu.
        for (int slot = 0; slot < globalBlockCount; ++slot)
            menu.addItem ((slot << 16) | actionCode, juce::String (slot + 1));

        return menu;
    };

    juce::PopupMenu menu;
    menu.addSubMenu ("Link", slotMenu (link));
    menu.addSeparator();
    menu.addSubMenu ("Link-to and Load-from", slotMenu (linkAndLoad));
    menu.addSeparator();
    menu.addSubMenu ("Load", slotMenu (load));
    menu.addSeparator();
    // Unlink carries the global number itself, which counts from 1, whereas the slots above count
    // from 0.
    menu.addItem ((globalNumber << 16) | unlink, "Unlink", globalNumber != 0);

    // The menu runs a nested message loop, in which a device event may switch blocks and delete
    // this control.
    const juce::Component::SafePointer<GlobalBlockCtrl> self (this);
    const auto result = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (this));

    if (self == nullptr)
        return;

    if (result != 0)
        setAction (result & 0xffff, (juce::uint8) ((result >> 16) & 0xff));
    else
        repaint();
}

//==============================================================================
bool GlobalBlockCtrl::isWithin (const juce::Component* label, const juce::Component* target)
{
    return label != nullptr && target != nullptr && (target == label || label->isParentOf (target));
}

void GlobalBlockCtrl::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    if (isWithin (valueLabel.get(), event.eventComponent))
        showLinkMenu();
    else if (isWithin (nameLabel.get(), event.eventComponent))
        setAction (activated, 0);
}

bool GlobalBlockCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled() || key.getKeyCode() != juce::KeyPress::returnKey)
        return false;

    showLinkMenu();
    return true;
}

void GlobalBlockCtrl::focusGained (FocusChangeType cause)
{
    // Focus given by code, as with grabKeyboardFocus(), has another cause and sets no action.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        setAction (activated, 0);
}

void GlobalBlockCtrl::paint (juce::Graphics& g)
{
    paintField (g, field);
}

void GlobalBlockCtrl::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (nameLabel != nullptr)
        applyScaleToChild (*nameLabel, apply);

    if (valueLabel != nullptr)
        applyScaleToChild (*valueLabel, apply);
}
