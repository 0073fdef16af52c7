/*
 * Turns presses, keys and button clicks into a new selection in the shared item list and announces
 * it through report. Apart from Return, the keys handled here become clicks on the child buttons,
 * so keyboard and mouse meet in buttonClicked, which picks the virtual action by comparing
 * pointers. The actions that offer a choice wait in a popup, then store the answer as the selected
 * item or as secondarySelection before they report it. Painting reads the item list, the caption
 * and the background of the current state, so the setters that alter those end in a repaint.
 */
#include "widgets/QELDropDownEx.h"

#include "widgets/ControlGestures.h"
#include "widgets/TablePopupMenus.h"

namespace
{
// Indexed by ButtonRole, so the order here must follow that enum; createButton uses the entry as
// the component name.
const char* const buttonNames[] = { "Previous", "Next", "List", "Edit" };

/** The kind of a choice from the secondary list or the menu table. */
constexpr int secondaryChoiceKind = ParamChangeKind::companionButton;
} // namespace

QELDropDownEx::QELDropDownEx()
{
    // The drop-down must be able to hold the focus itself: its buttons refuse it, and keyPressed
    // and focusGained depend on it.
    setWantsKeyboardFocus (true);
}

QELDropDownEx::~QELDropDownEx()
{
    // A role for which createButton was not called has a null button, hence the test.
    for (auto& child : buttons)
        if (child.button != nullptr)
            child.button->removeListener (this);
}

//==============================================================================
void QELDropDownEx::setBackgroundImage (int state, const juce::Image& image)
{
    if (juce::isPositiveAndBelow (state, numStates))
        backgrounds[state] = image;

    repaint();
}

void QELDropDownEx::setStateIndex (int state)
{
    // paint indexes backgrounds with this value unchecked, so it is clamped here: 7 becomes 3 and
    // -2 becomes 0.
    stateIndex = juce::jlimit (0, numStates - 1, state);
    repaint();
}

void QELDropDownEx::setValueArea (juce::Rectangle<int> area)
{
    // One rectangle serves for drawing the background and the value, for the press test in
    // mouseDown and for placing the three popups.
    valueArea = area;
    repaint();
}

void QELDropDownEx::setCaption (const Caption& newCaption)
{
    caption = newCaption;
    repaint();
}

void QELDropDownEx::setValueStyle (const DropDownItemList::ValueStyle& style)
{
    items.setValueStyle (style);
    repaint();
}

void QELDropDownEx::setItems (const juce::Array<DropDownItem>& records, int index)
{
    items.setItems (records, index);
    repaint();
}

void QELDropDownEx::setShowPrefix (bool shouldShow)
{
    items.setShowPrefix (shouldShow);
    repaint();
}

void QELDropDownEx::setSecondaryList (const juce::StringArray& texts, int selected)
{
    // Neither member is painted, so no repaint follows. The selection is a zero-based index that
    // showSecondaryList compares with each row; -1 ticks none.
    secondaryTexts = texts;
    secondarySelection = selected;
}

void QELDropDownEx::setMenuTable (const MenuTableEntry* table, juce::ApplicationCommandManager* commandManager)
{
    // Both pointers are kept as given and read when the popup opens, so what they point to must
    // outlive that use. A null table sends the list button back to the secondary list.
    menuTable = table;
    menuCommands = commandManager;
}

void QELDropDownEx::createButton (ButtonRole role, const juce::Drawable* normal, const juce::Drawable* over,
                                  const juce::Drawable* down, juce::Rectangle<int> rect)
{
    if (! juce::isPositiveAndBelow ((int) role, (int) numButtons))
        return;

    auto& child = buttons[role];

    // On a second call for a role, the old button leaves the listener and child lists before the
    // assignment below destroys it.
    if (child.button != nullptr)
    {
        child.button->removeListener (this);
        removeChildComponent (child.button.get());
    }

    child.button = std::make_unique<QELDrawableButton> (buttonNames[role], juce::DrawableButton::ImageStretched);
    // The normal image also serves as the disabled one, and the down image stands for the four
    // toggled-on states, so a toggled list button looks held down.
    child.button->setImages (normal, over, down, normal, down, down, down, down);
    child.button->setBounds (rect);
    child.button->setWantsKeyboardFocus (false);
    child.button->addListener (this);
    // Kept beside the button because applyScale restores its bounds from here.
    child.rect = rect;
    addAndMakeVisible (*child.button);
}

QELDrawableButton* QELDropDownEx::getButton (ButtonRole role) const noexcept
{
    return juce::isPositiveAndBelow ((int) role, (int) numButtons) ? buttons[role].button.get() : nullptr;
}

//==============================================================================
void QELDropDownEx::report (int kind)
{
    sendParamChange (kind, false, 0);
}

void QELDropDownEx::selectPrevious()
{
    // When step returns false the selection counts as unchanged: no report and no repaint.
    if (! items.step (-1))
        return;

    report (ParamChangeKind::continuousChange);
    repaint();
}

void QELDropDownEx::selectNext()
{
    if (! items.step (1))
        return;

    report (ParamChangeKind::continuousChange);
    repaint();
}

void QELDropDownEx::edit()
{
    report (ParamChangeKind::openModifier);
}

void QELDropDownEx::showPopupList()
{
    if (items.size() == 0)
        return;

    const auto result = DropDownItemList::showMenuOver (*this, valueArea, items.makeMenu());

    // Zero or less leaves before any member is touched, which matters because the drop-down may be
    // gone once the menu closes.
    if (result < 1)
        return;

    // Results are one-based. With index 2 selected, result 3 equals 2 + 1, so select is not called
    // and a report goes out only if notifyAlways is set; result 1 selects index 0.
    const auto changed = result != items.getSelectedIndex() + 1 && items.select (result - 1);

    if (changed)
        repaint();

    if (changed || notifyAlways)
        report (ParamChangeKind::continuousChange);
}

void QELDropDownEx::showMenuTablePopup()
{
    if (menuTable == nullptr)
        return;

    juce::PopupMenu menu;
    buildPopupMenuFromTable (menu, menuTable, menuCommands);
    const auto result = DropDownItemList::showMenuOver (*this, valueArea, std::move (menu));

    if (result > 0)
    {
        // The menu result is stored as it is, while showSecondaryList stores result - 1, so the
        // meaning of getSecondarySelection depends on which of the two menus is in use.
        secondarySelection = result;
        report (secondaryChoiceKind);
    }
}

void QELDropDownEx::showSecondaryList()
{
    if (secondaryTexts.isEmpty())
        return;

    juce::PopupMenu menu;

    // Ids start at 1 because a JUCE menu returns 0 when it is dismissed.
    for (int i = 0; i < secondaryTexts.size(); ++i)
        menu.addItem (i + 1, secondaryTexts[i], true, i == secondarySelection);

    const auto result = DropDownItemList::showMenuOver (*this, valueArea, std::move (menu));

    // Negative and zero differ here: a negative result ends with no report and no use of members,
    // while 0 is a dismissal and is still reported.
    if (result < 0)
        return;

    if (result == 0)
    {
        report (ParamChangeKind::click);
        return;
    }

    secondarySelection = result - 1;
    report (secondaryChoiceKind);
}

//==============================================================================
void QELDropDownEx::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // The area is tested before the click count, so a double click inside it opens the popup and
    // is not reported as one.
    if (valueArea.contains (event.getEventRelativeTo (this).getPosition()))
        showPopupList();
    else if (event.getNumberOfClicks() > 1)
        report (ParamChangeKind::doubleClick);
}

// Returns whether the role has a button, which keyPressed hands on as whether the key was used.
// triggerClick is asynchronous, so buttonClicked, and with it the selection change, comes after
// this method has returned.
bool QELDropDownEx::clickButton (ButtonRole role)
{
    auto* button = buttons[role].button.get();

    if (button == nullptr)
        return false;

    button->triggerClick();
    return true;
}

bool QELDropDownEx::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();

    // An arrow works through its button: with no previous button created, Up changes nothing and
    // is left for the parent.
    if (code == juce::KeyPress::upKey)
        return clickButton (previousButton);

    if (code == juce::KeyPress::downKey)
        return clickButton (nextButton);

    if (ControlGestures::isLetterKey (key, 'M') && ! key.getModifiers().isCtrlDown())
        return clickButton (editButton);

    // Tested on the typed character, not the key code, so it does not matter which key combination
    // yields the plus sign.
    if (key.getTextCharacter() == '+')
        return clickButton (listButton);

    if (code == juce::KeyPress::returnKey)
    {
        // The popup's nested loop may delete this drop-down: nothing here touches it afterwards.
        showPopupList();
        return false;
    }

    return false;
}

void QELDropDownEx::focusGained (FocusChangeType cause)
{
    // Focus given by a direct call in code is left unreported.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        report (ParamChangeKind::click);
}

void QELDropDownEx::buttonClicked (juce::Button* button)
{
    if (button == nullptr || ! button->isEnabled())
        return;

    if (button == buttons[previousButton].button.get())
        selectPrevious();
    else if (button == buttons[nextButton].button.get())
        selectNext();
    else if (button == buttons[editButton].button.get())
        edit();
    else if (button == buttons[listButton].button.get())
        menuTable != nullptr ? showMenuTablePopup() : showSecondaryList();
}

void QELDropDownEx::enablementChanged()
{
    setAlpha (isEnabled() ? enabledAlpha : disabledAlpha);
}

void QELDropDownEx::paint (juce::Graphics& g)
{
    const auto& background = backgrounds[stateIndex];

    if (background.isValid())
        g.drawImage (background, valueArea.toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setFont (caption.font);
    g.setColour (caption.colour);
    // Only the origin moves: a rectangle at x 10 and 80 wide is drawn at x 12, still 80 wide.
    g.drawFittedText (caption.text, caption.rect.translated (caption.shiftedRight ? 2 : 0, 0),
                      caption.justification.getFlags(), caption.lineCount);

    // Drawn last, so the value lies over the background and over a caption that overlaps it.
    items.paintValue (g, valueArea);
}

void QELDropDownEx::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    // The drop-down's transform scales its buttons with it: scaling their rectangles as well
    // would scale them twice, so they keep their unscaled places inside it.
    for (auto& child : buttons)
        if (child.button != nullptr)
            child.button->setBounds (child.rect);
}

//==============================================================================
void QELDropDownEx::modifierActiveChanged()
{
    QELEffectParam_Impl::modifierActiveChanged();

    // Toggling with a notification would send a click to buttonClicked and open the list, so the
    // state is set silently.
    if (auto* list = buttons[listButton].button.get())
        list->setToggleState (isModifierActive(), juce::dontSendNotification);
}

void QELDropDownEx::modifierAssignableChanged()
{
    QELEffectParam_Impl::modifierAssignableChanged();
    repaint();
}
