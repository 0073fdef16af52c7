/*
 * Shows a painted list field whose shown item and chosen item are two separate indices, and turns
 * mouse, keyboard and typed input into parameter change reports. User choices end in
 * reportChoice(), which stores chosenIndex and reports it; the label changes later, when
 * showDeviceValue() brings the answer through selectItemById() to setSelectedIndex(). Texts for
 * the value label mostly pass through setText(), which first lets updateNoValues() decide whether
 * a dash must replace them. In free-value mode freeText and freeValue take the place of the item
 * list. The popup runs a nested message loop, so code after it must first check that the object
 * still exists.
 */
#include "widgets/QELPaintedDropDown.h"

#include "settings/TextHelpers.h"
#include "skin/SkinValues.h"
#include "widgets/ControlGestures.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
/** The change kind of a choice: the owner sends the chosen item's id. */
constexpr int choiceKind = ParamChangeKind::continuousChange;

/** What a list without items shows in place of an item. */
const char* const noValuesText = "-";
} // namespace

void readLabeledFieldSkin (const SkinManager* skin, const juce::XmlElement* element, LabeledFieldSkin& record)
{
    record = LabeledFieldSkin();

    if (skin == nullptr || element == nullptr)
        return;

    // Without the attribute the bounds stay the empty rectangle of the freshly reset record.
    if (isSkinAttributeSet (*element, "bounds"))
        record.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    record.toolTip = element->getStringAttribute ("toolTip");
    record.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, record.label);
                           else if (name == "labelValue")
                               QELLabelComponent::readSkinProps (skin, child, record.labelValue);
                           else if (name == "field")
                               readFieldProperties (child, record.field);
                           else if (name == "fieldDisabled")
                               readFieldProperties (child, record.fieldDisabled);
                       });
}

//==============================================================================
QELPaintedDropDown::QELPaintedDropDown()
{
    setWantsKeyboardFocus (true);
}

QELPaintedDropDown::~QELPaintedDropDown()
{
    // A press on the value label may still have its update queued; AsyncUpdater expects none to be
    // pending when it is destroyed.
    cancelPendingUpdate();
}

std::unique_ptr<QELPaintedDropDown> QELPaintedDropDown::createFromProps (const LabeledFieldSkin& record)
{
    auto dropDown = std::make_unique<QELPaintedDropDown>();
    dropDown->setBounds (record.bounds);
    dropDown->setFieldLook (record.field, true);
    dropDown->setFieldLook (record.fieldDisabled, false);
    dropDown->setValueLabelProps (record.labelValue);
    dropDown->setCaptionLabelProps (record.label);
    // Comes after the labels are made, because applyTooltip() copies the tooltip only to a value
    // label that already exists.
    dropDown->setTooltip (record.toolTip);
    dropDown->setAccessibilityLabel (record.accessibilityLabel);
    return dropDown;
}

//==============================================================================
void QELPaintedDropDown::listenTo (QELLabelComponent& label)
{
    // The true also delivers events from the label's children, such as its open text editor;
    // mouseDown() tells them apart by eventComponent.
    label.addMouseListener (this, true);
    addAndMakeVisible (label);
}

void QELPaintedDropDown::setValueLabelProps (const LabelStyle& style)
{
    // The old label goes before its successor is built. Whatever was set on it directly, such as
    // input restrictions, text colour or tooltip, goes with it and has to be set again on the new
    // one.
    valueLabel.reset();
    valueLabel = QELLabelComponent::createFromProps (style);
    valueLabel->addListener (this);

    // The colours are read once and stored in the label, so a later change of look-and-feel does
    // not reach its editor through here.
    const auto& colours = getLookAndFeel();
    valueLabel->setColour (juce::Label::backgroundWhenEditingColourId,
                           colours.findColour (juce::TextEditor::backgroundColourId));
    valueLabel->setColour (juce::Label::textWhenEditingColourId, colours.findColour (juce::TextEditor::textColourId));
    valueLabel->setColour (juce::Label::outlineWhenEditingColourId,
                           colours.findColour (juce::TextEditor::highlightColourId));
    listenTo (*valueLabel);
}

void QELPaintedDropDown::setCaptionLabelProps (const LabelStyle& style)
{
    caption.reset();
    caption = QELLabelComponent::createFromProps (style);
    listenTo (*caption);
}

void QELPaintedDropDown::setFieldLook (const FieldProperties& field, bool enabled)
{
    (enabled ? fieldLook : fieldLookDisabled) = field;
    repaint();
}

//==============================================================================
void QELPaintedDropDown::clearItems()
{
    items.clear();
    // Reset by hand, since setSelectedIndex() without notification leaves the chosen index alone
    // and it would otherwise point into the next list.
    chosenIndex = -1;
    setSelectedIndex (-1);
}

void QELPaintedDropDown::setItemRecords (const juce::Array<DropDownItem>& records, int index)
{
    clearItems();

    for (auto& record : records)
        items.add (new DropDownItem (record));

    // With an empty list an index of 0 or more ends as 0 here, which setSelectedIndex() then turns
    // into -1. The chosen index stays -1, so getSelectedId() gives 0 until a choice is reported.
    setSelectedIndex (index == -1 || juce::isPositiveAndBelow (index, items.size()) ? index : 0);
}

bool QELPaintedDropDown::setItemList (const juce::StringArray& texts, const juce::StringArray& names,
                                      const juce::Array<int>& ids, const juce::Array<int>& itemFlags, int index)
{
    clearItems();

    // Checked after clearing, so a mismatch leaves an empty list and not the previous one.
    if (names.size() != ids.size())
        return false;

    for (int i = 0; i < names.size(); ++i)
    {
        auto* item = items.add (new DropDownItem());
        item->name = names[i];
        item->id = ids[i];
        // JUCE's StringArray and Array return an empty string and a zero for an index past their
        // end, so shorter lists of texts or flags need no check of their own.
        item->text = texts[i];
        item->flags = itemFlags[i];
    }

    setSelectedIndex (index == -1 || juce::isPositiveAndBelow (index, items.size()) ? index : 0);
    return true;
}

void QELPaintedDropDown::setNumberedItems (const juce::StringArray& names)
{
    juce::StringArray numbers;
    // The texts count from 1 while the ids count from 0: of 12 names the first gets the text "01"
    // and id 0, the last "12" and id 11.
    makeNumberedNames (1, names.size(), {}, {}, numbers);
    juce::Array<int> ids;

    for (int i = 0; i < names.size(); ++i)
        ids.add (i);

    setItemList (numbers, names, ids, {}, 0);
}

bool QELPaintedDropDown::addItem (const juce::String& text, const juce::String& name, int id)
{
    for (auto* item : items)
        if (item->name == name || item->id == id || (text.isNotEmpty() && item->text == text))
            return false;

    auto* item = items.add (new DropDownItem());
    item->text = text;
    item->name = name;
    item->id = id;

    // The list has just stopped being empty. Selecting nothing runs setText(), which removes the
    // dash and restores the normal tooltip.
    if (noValuesShown)
        setSelectedIndex (-1);

    return true;
}

bool QELPaintedDropDown::getItemId (int index, int& id) const
{
    // OwnedArray returns nullptr for an index outside its range, negative ones included, so this
    // test is the range check.
    if (auto* item = items[index])
    {
        id = item->id;
        return true;
    }

    return false;
}

int QELPaintedDropDown::findIndexById (int id) const
{
    // The first match wins. addItem() refuses duplicate ids but setItemList() and setItemRecords()
    // do not, so a later item with the same id cannot be reached by id.
    for (int i = 0; i < items.size(); ++i)
        if (items.getUnchecked (i)->id == id)
            return i;

    return -1;
}

//==============================================================================
juce::String QELPaintedDropDown::shownTextFor (const DropDownItem& item)
{
    // This mode wins over numbering and has a side effect on the tooltip. It uses setTooltip(),
    // not applyTooltip(): when the first selection after an empty list is made, the no-values
    // state is still on, so the name is only stored, and the setText() that follows puts it into
    // effect.
    if (tooltipFromName)
    {
        setTooltip (item.name.trim());
        return item.text;
    }

    // The text " 3 " with the name "Hall" gives "3: Hall"; only the text is trimmed.
    if (numbered)
        return item.text.trim() + ": " + item.name;

    return item.name;
}

// Calling this with the current index is a way to rewrite the label: the text and the no-values
// state are worked out again, but selectionChanged() does not run. Other methods here rely on
// that.
bool QELPaintedDropDown::setSelectedIndex (int index, bool notify)
{
    const auto previous = selectedIndex;
    const auto valid = juce::isPositiveAndBelow (index, items.size());
    selectedIndex = valid ? index : -1;

    // The label shows the new item before anyone hears of it.
    setText (valid ? shownTextFor (*items.getUnchecked (index)) : juce::String());

    if (selectedIndex != previous)
        selectionChanged();

    // Passes on the corrected index, so an invalid one is reported as a choice of nothing and
    // getSelectedId() then gives 0.
    if (notify)
        reportChoice (selectedIndex);

    return valid;
}

bool QELPaintedDropDown::selectItemById (int id, bool notify)
{
    if (isFreeValueMode())
    {
        freeText = juce::String (id);
        freeValue = id;
        setText (freeText);

        if (notify)
            reportChange (choiceKind);

        return true;
    }

    // An unknown id gives -1, which clears the shown item and, with notify, the chosen one too.
    const auto index = findIndexById (id);
    setSelectedIndex (index, notify);
    return index >= 0;
}

bool QELPaintedDropDown::selectItemByName (const juce::String& name)
{
    if (isFreeValueMode())
    {
        freeText = name;
        freeValue = numberOf (name);
        setText (name);
        return true;
    }

    for (int i = 0; i < items.size(); ++i)
        if (items.getUnchecked (i)->name == name)
            return setSelectedIndex (i);

    setSelectedIndex (-1);
    return false;
}

void QELPaintedDropDown::setText (const juce::String& text)
{
    // Must come first, because the choice of text below reads noValuesShown. It also runs while
    // value texts are hidden, so the tooltip and the field look stay right.
    updateNoValues();

    if (! showText)
        return;

    // The dash goes before the disabled text, and the disabled text before the text passed in.
    const auto shown = noValuesShown ? juce::String (noValuesText)
                                     : (! isEnabled() && getDisabledText().isNotEmpty() ? getDisabledText() : text);

    // An open editor is left alone, as juce::Label::setText() would close it and drop what the
    // user is typing. The parameter's value text is still updated.
    if (valueLabel != nullptr && ! valueLabel->isBeingEdited())
        valueLabel->setText (shown, juce::dontSendNotification);

    // The parameter interface rebuilds the accessible title when the value text changes.
    setValueText (shown);
}

// Does not touch the label. After an edit the label already shows the text; other callers have to
// show it themselves.
void QELPaintedDropDown::setFreeText (const juce::String& text, bool notify)
{
    freeText = text;
    freeValue = numberOf (text);

    if (notify)
        reportChange (choiceKind);
}

int QELPaintedDropDown::getSelectedId() const
{
    if (isFreeValueMode())
        return freeValue;

    auto* item = items[chosenIndex];
    return item != nullptr ? item->id : 0;
}

int QELPaintedDropDown::getCurrentItemId() const
{
    auto* item = items[selectedIndex];
    return item != nullptr ? item->id : 0;
}

int QELPaintedDropDown::numberOf (const juce::String& text)
{
    // getIntValue() reads the leading number and gives 0 when there is none: "12 dB" becomes 12
    // and "abc" becomes 0.
    return text.getIntValue();
}

//==============================================================================
void QELPaintedDropDown::setFreeValueMode (int mode)
{
    if (mode == freeValueMode)
        return;

    freeValueMode = mode;

    // The true discards the typed text, so an edit begun in one mode is not committed under the
    // rules of the other.
    if (valueLabel != nullptr)
        valueLabel->hideEditor (true);

    // The dash belongs to list mode only, so with a reason set a change of mode can turn it on or
    // off; setText() works that out with the new mode.
    if (noValuesReason.isNotEmpty())
        setText (isFreeValueMode() ? freeText : juce::String());
}

void QELPaintedDropDown::setValueTextColour (juce::Colour colour)
{
    if (valueLabel != nullptr)
        valueLabel->setNormalTextColour (colour);
}

void QELPaintedDropDown::setValueInputRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    if (valueLabel != nullptr)
        valueLabel->setInputRestrictions (maxLength, allowedCharacters);
}

void QELPaintedDropDown::setDirectEntry (int maxLength, const juce::String& allowedCharacters)
{
    // A negative length counts as 0, which turns typing off and lifts the editor's limit. The
    // limit goes to the current value label, so call this after setValueLabelProps().
    directEntryLength = juce::jmax (0, maxLength);
    directEntryCharacters = allowedCharacters;
    setValueInputRestrictions (directEntryLength, directEntryCharacters);
}

bool QELPaintedDropDown::startDirectEntry (juce::juce_wchar character)
{
    // Keys that produce no text arrive as character 0. With an empty set of allowed characters no
    // key can open the editor.
    if (directEntryLength == 0 || isFreeValueMode() || valueLabel == nullptr || ! isEditEnabled() || character == 0
        || ! directEntryCharacters.containsChar (character))
        return false;

    valueLabel->showEditor();

    if (auto* editor = valueLabel->getCurrentTextEditor())
    {
        // The typed key replaces the whole item text in the editor, and the caret goes behind it
        // so that the next key is appended: 1 and then 2 give "12". The false keeps the editor
        // from sending a change message.
        editor->setText (juce::String::charToString (character), false);
        editor->moveCaretToEnd();
    }

    return true;
}

void QELPaintedDropDown::chooseTypedId (const juce::String& text)
{
    const auto typed = text.trim();
    // With a length of 3 and digits allowed, " 12 " is trimmed to "12" and looked up as id 12,
    // while "1234" is too long and is never looked up.
    const auto valid = typed.isNotEmpty() && typed.length() <= directEntryLength && typed.containsOnly (directEntryCharacters);
    const auto index = valid ? findIndexById (typed.getIntValue()) : -1;

    // The label shows the shown item again until the device answers the choice.
    setSelectedIndex (selectedIndex);

    // Reported after the label has been put back, so a listener that answers within the report has
    // the last word on what is shown.
    if (index >= 0)
        reportChoice (index);
}

void QELPaintedDropDown::setValueLabelText (const juce::String& text)
{
    if (valueLabel != nullptr)
        valueLabel->setText (text, juce::dontSendNotification);
}

//==============================================================================
void QELPaintedDropDown::reportChange (int kind)
{
    sendParamChange (kind, synchronousNotification, 0);
}

void QELPaintedDropDown::reportChoice (int index)
{
    // Stored before the report, since listeners may ask getSelectedId() for the choice while they
    // handle it.
    chosenIndex = index;
    reportChange (choiceKind);
}

void QELPaintedDropDown::chooseByStep (int step)
{
    const auto count = items.size();

    if (count == 0)
        return;

    // Steps from the shown item, not the chosen one, so repeated steps before the device answers
    // ask for the same item. In a list of 5, a step of 1 from index 4 wraps to 0; with nothing
    // shown (-1), a step of 1 gives 0 and a step of -1 gives 4.
    auto index = selectedIndex + step;

    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = 0;

    reportChoice (index);
}

void QELPaintedDropDown::setNoValuesReason (const juce::String& reason)
{
    noValuesReason = reason;

    // List mode selects the shown index again, so the label's text changes along with the dash;
    // free-value mode only needs the state brought up to date.
    if (isFreeValueMode())
        updateNoValues();
    else
        setSelectedIndex (selectedIndex);
}

void QELPaintedDropDown::updateNoValues()
{
    const auto none = noValuesReason.isNotEmpty() && ! isFreeValueMode() && items.isEmpty();

    // Only a real change may go on. A second pass with the dash already on would save the reason
    // itself as the tooltip to be restored.
    if (none == noValuesShown)
        return;

    noValuesShown = none;

    if (none)
    {
        // Keeps the normal tooltip for later. applyTooltip() is used in both branches because
        // setTooltip() would only store the text while noValuesShown is set.
        tooltipWithValues = getTooltip();
        applyTooltip (noValuesReason);
    }
    else
    {
        applyTooltip (tooltipWithValues);
    }

    repaint();
}

void QELPaintedDropDown::openChooser()
{
    if (! isEnabled() || ! isEditEnabled() || noValuesShown)
        return;

    if (isFreeValueMode())
    {
        if (valueLabel != nullptr)
            valueLabel->showEditor();
    }
    else
    {
        showPopup();
    }
}

void QELPaintedDropDown::showPopup()
{
    auto menu = makeDropDownMenu (items, selectedIndex);

    // No minimum width, no column limit and the standard item height are the options' defaults.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (valueLabel != nullptr ? static_cast<juce::Component*> (valueLabel.get()) : this)
                             .withItemThatMustBeVisible (selectedIndex + 1)
                             .withDeletionCheck (*this);

    // The menu runs a nested message loop, in which anything may happen to this drop-down.
    const juce::Component::SafePointer<QELPaintedDropDown> stillHere (this);
    // Blocks until the menu closes. Members may be used afterwards only once stillHere has been
    // checked.
    const auto result = PopupMenuRunner::show (std::move (menu), options);

    if (stillHere == nullptr)
        return;

    // Results count from 1: in a list of 5, results 1 to 5 stand for indices 0 to 4, and 0 means
    // that nothing was picked. The size is read again because the list may have changed while the
    // menu was open.
    if (result > 0 && result <= items.size())
        reportChoice (result - 1);
}

void QELPaintedDropDown::handleAsyncUpdate()
{
    // openChooser() tests the state afresh, so a drop-down disabled between the press and this
    // message does not open.
    openChooser();
}

//==============================================================================
void QELPaintedDropDown::mouseDown (const juce::MouseEvent& event)
{
    if (! isEnabled())
        return;

    // Tested before the left button, so a press with both held counts as a right press.
    if (event.mods.isRightButtonDown())
    {
        reportChange (isRightClickModifier() && isModifierAssignable() ? ParamChangeKind::openModifier
                                                                       : ParamChangeKind::contextMenu);
        return;
    }

    if (! event.mods.isLeftButtonDown())
        return;

    // A left press elsewhere, on the bare field or inside the open editor, matches neither label
    // and does nothing.
    if (valueLabel != nullptr && event.eventComponent == valueLabel.get())
        // Opens once this press has been handled, from a message of its own: the list's nested
        // loop never runs inside a timer's callback, which would hold up every timer (the
        // window's repaints among them) until the framework's timer thread gives up waiting.
        triggerAsyncUpdate();
    else if (caption != nullptr && event.eventComponent == caption.get())
        reportChange (event.getNumberOfClicks() > 1 ? ParamChangeKind::doubleClick : ParamChangeKind::click);
}

void QELPaintedDropDown::enablementChanged()
{
    if (getDisabledText().isNotEmpty())
    {
        // The disabled text gives way to the shown item again, or replaces it.
        if (isFreeValueMode())
            setText (freeText);
        else
            setSelectedIndex (selectedIndex);
    }

    // Only a disabled look with a real size changes the painted field; without one paint() draws
    // the normal field in both states.
    if (fieldLookDisabled.bounds.getWidth() > 0.0f && fieldLookDisabled.bounds.getHeight() > 0.0f)
        repaint();
}

void QELPaintedDropDown::paint (juce::Graphics& g)
{
    // An empty list with a reason borrows the disabled look although the control itself is
    // enabled.
    const auto useDisabledLook = (! isEnabled() || noValuesShown) && fieldLookDisabled.bounds.getWidth() > 0.0f
                              && fieldLookDisabled.bounds.getHeight() > 0.0f;
    paintField (g, useDisabledLook ? fieldLookDisabled : fieldLook);
}

bool QELPaintedDropDown::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();

    if (const auto step = ControlGestures::keyStep (key); step != 0)
    {
        // A free value goes up with the up and right arrows and Page Up; the list goes on to
        // the next item with the down and right arrows and Page Down.
        if (isFreeValueMode())
            reportChange (getWheelStepCommand (step > 0));
        else
            chooseByStep (code == juce::KeyPress::rightKey || step < 0 ? 1 : -1);

        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        // The popup's nested loop may delete this drop-down: nothing here touches it afterwards.
        openChooser();
        // The key counts as unused, so JUCE offers it to the parent components as well.
        return false;
    }

    // Tried before the M shortcut, so an M that is among the allowed characters starts typing.
    // Ctrl and Alt combinations are left for shortcuts.
    if (! key.getModifiers().isCtrlDown() && ! key.getModifiers().isAltDown() && startDirectEntry (key.getTextCharacter()))
        return true;

    if ((code == 'M' || code == 'm') && ! key.getModifiers().isCtrlDown() && isModifierAssignable())
    {
        reportChange (ParamChangeKind::openModifier);
        return true;
    }

    return false;
}

void QELPaintedDropDown::focusGained (FocusChangeType cause)
{
    // Focus given by code, through grabKeyboardFocus(), is not reported as a click.
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        reportChange (ParamChangeKind::click);
}

std::unique_ptr<juce::AccessibilityHandler> QELPaintedDropDown::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::comboBox);
}

//==============================================================================
void QELPaintedDropDown::labelTextChanged (juce::Label* label)
{
    if (label != valueLabel.get())
        return;

    // The same committed edit is an item id in list mode with direct entry on, and otherwise the
    // new free text.
    if (directEntryLength > 0 && ! isFreeValueMode())
        chooseTypedId (label->getText());
    else
        setFreeText (label->getText(), true);
}

void QELPaintedDropDown::setTooltip (const juce::String& newTooltip)
{
    // While the reason for having no values shows, the tooltip waits for the items.
    if (noValuesShown)
        tooltipWithValues = newTooltip;
    else
        applyTooltip (newTooltip);
}

void QELPaintedDropDown::applyTooltip (const juce::String& tooltip)
{
    // Calls the base class by name, as the override in this class may only store the text. The
    // label gets a copy because JUCE's tooltip window asks the component under the mouse, which is
    // often the label.
    juce::SettableTooltipClient::setTooltip (tooltip);

    if (valueLabel != nullptr)
        valueLabel->setTooltip (tooltip);
}

void QELPaintedDropDown::getSelectedItemText (juce::String& text) const
{
    if (selectedIndex < 0)
        return;

    if (auto* item = items[selectedIndex])
        text = item->name;
    else
        text.clear();
}

juce::uint16 QELPaintedDropDown::getValue() const
{
    // The cast keeps the low 16 bits: id 65535 passes unchanged, while 65536 becomes 0 and -1
    // becomes 65535.
    return (juce::uint16) getCurrentItemId();
}

float QELPaintedDropDown::getFloatValue() const
{
    // Reads the chosen item or the free number, so during a report this already differs from
    // getValue(), which follows the shown item. A float holds whole numbers exactly up to
    // 16777216.
    return (float) getSelectedId();
}

void QELPaintedDropDown::showDeviceValue (juce::uint16 deviceValue, juce::uint16, const juce::String&)
{
    // Shows the value without notification, or the device's answer would be sent back as a new
    // choice. The chosen index is left as it was.
    selectItemById ((int) deviceValue);
}

void QELPaintedDropDown::refreshDisplay()
{
    if (caption != nullptr)
        caption->setText (getParamName(), juce::dontSendNotification);
}

void QELPaintedDropDown::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (caption != nullptr)
        applyScaleToChild (*caption, apply);

    if (valueLabel != nullptr)
        applyScaleToChild (*valueLabel, apply);
}
