/*
 * Reads drop-down styles from the skin and builds two controls from them: one that shows an image
 * for the current item, and one derived from it that can open its list in a shared picker window.
 * A style is applied in one pass, and each later selection looks up its image in the stored record
 * by item id. The picker is borrowed, and pickerOpen tells whether it currently shows this
 * control's list. Its answers come back as change messages, which become a reported choice or a
 * plain click.
 */
#include "DropDownCtrl.h"

#include "controls/SkinReading.h"
#include "skin/SkinValues.h"
#include "widgets/picker/ListPicker.h"

void readDropDownProperties (const SkinManager* skin, const juce::XmlElement* element, DropDownProperties& props)
{
    props = DropDownProperties();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    props.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");

    forEachSkinWidget (*element,
                       [&] (const juce::String& name, const juce::XmlElement* child)
                       {
                           if (name == "label")
                               QELLabelComponent::readSkinProps (skin, child, props.label);
                           else if (name == "labelValue")
                               QELLabelComponent::readSkinProps (skin, child, props.labelValue);
                           else if (name == "labelImage")
                               QELLabelComponent::readSkinProps (skin, child, props.labelImage);
                           else if (name == "field")
                               readFieldProperties (child, props.field);
                           else if (name == "fieldDisabled")
                               readFieldProperties (child, props.fieldDisabled);
                           else if (name == "modifier")
                               readModifierGlyphStyle (child, props.modifier);
                       });

    // The position of the child in the skin becomes the item id its image belongs to, so
    // reordering these children reassigns the images.
    for (auto* child : element->getChildWithTagNameIterator ("LabelImage"))
        props.images.add (SkinReading::findDrawable (*skin, child->getStringAttribute ("image")));
}

//==============================================================================
DropDownCtrl::~DropDownCtrl()
{
    imageLabel.reset();
}

std::unique_ptr<DropDownCtrl> DropDownCtrl::create (const DropDownProperties& props)
{
    auto dropDown = std::make_unique<DropDownCtrl>();
    dropDown->applyProperties (props);
    dropDown->setAccessibilityLabel (props.accessibilityLabel);
    return dropDown;
}

void DropDownCtrl::applyProperties (const DropDownProperties& newProps)
{
    // The record is stored first because the later steps read it: setModifierStyle() takes the
    // field's bounds from props, not from its argument.
    props = newProps;
    setBounds (props.bounds);
    setFieldLook (props.field, true);
    setFieldLook (props.fieldDisabled, false);
    setCaptionLabelProps (props.label);
    setValueLabelProps (props.labelValue);
    setLabelStyle (props.labelImage);
    setModifierStyle (props.modifier);
}

void DropDownCtrl::setLabelStyle (const LabelStyle& style)
{
    if (imageLabel != nullptr)
        removeChildComponent (imageLabel.get());

    // As a child on top, the label would keep mouse presses from the drop-down, so the drop-down
    // listens to it. The listener is tied to the component, so it has to be added again for each
    // new label.
    imageLabel = QELLabelComponent::createFromProps (style);
    imageLabel->addMouseListener (this, false);
    addAndMakeVisible (*imageLabel);
    imageLabel->toFront (false);
}

void DropDownCtrl::setModifierStyle (const ModifierGlyphStyle& style)
{
    modifierStyle = style;

    // A position of exactly (0, 0) means that the skin gave no place. For a field at x 10, 100
    // wide, with its bottom at 30, a glyph of 12 by 8 goes to x = 10 + 50 - 6 = 54 and y = 30 - 4
    // = 26, half above the edge and half below.
    if (modifierStyle.bounds.getX() == 0.0f && modifierStyle.bounds.getY() == 0.0f)
    {
        const auto& field = props.field.bounds;
        const auto& glyph = modifierStyle.bounds;
        modifierStyle.bounds.setPosition (field.getX() + field.getWidth() / 2.0f - glyph.getWidth() / 2.0f,
                                          field.getBottom() - glyph.getHeight() / 2.0f);
    }

    repaint();
}

void DropDownCtrl::setImage (const juce::Drawable* drawable, juce::Rectangle<int> area)
{
    if (imageLabel != nullptr)
        imageLabel->setBackgroundImage (drawable, area);
}

void DropDownCtrl::paint (juce::Graphics& g)
{
    QELPaintedDropDown::paint (g);

    if (isModifierAssignable())
        ModifierGlyph::draw (g, modifierStyle, isModifierActive());
}

void DropDownCtrl::selectionChanged()
{
    QELPaintedDropDown::selectionChanged();

    const auto index = getSelectedIndex();
    int id = 0;

    // With no current item the id stays 0, which selects the first image.
    if (index >= 0)
        getItemId (index, id);

    if (imageLabel == nullptr || id < 0 || id >= props.images.size())
        return;

    const auto* image = props.images.getUnchecked (id);
    auto area = juce::Rectangle<int> (0, 0, props.labelImage.width, props.labelImage.height);

    if (image != nullptr)
    {
        const auto own = image->getDrawableBounds();

        // A width or height of 0 in the style takes that side from the drawing, cut to whole
        // pixels, each side by itself. A style of 0 by 20 with a drawing of 31.6 by 18 gives an
        // area of 31 by 20.
        if (area.getWidth() == 0)
            area.setWidth ((int) own.getWidth());

        if (area.getHeight() == 0)
            area.setHeight ((int) own.getHeight());
    }

    setImage (image, area);
    imageLabel->repaint();
}

//==============================================================================
Z3DropDownCtrl::~Z3DropDownCtrl()
{
    // The picker is not owned and may outlive this control, so it must not be left showing a list
    // whose owner is gone.
    closePicker();
}

std::unique_ptr<Z3DropDownCtrl> Z3DropDownCtrl::create (const DropDownProperties& props)
{
    auto dropDown = std::make_unique<Z3DropDownCtrl>();
    dropDown->applyProperties (props);
    return dropDown;
}

bool Z3DropDownCtrl::attachPickerWithLists (ListPicker* newPicker, const juce::StringArray& texts,
                                            const juce::StringArray& names, const juce::Array<int>& ids,
                                            const juce::Array<int>& itemFlags, int index)
{
    // This has to come before the pointer is replaced, since closePicker() hides whatever picker
    // points to at that moment.
    closePicker();
    picker = newPicker;
    return setItemList (texts, names, ids, itemFlags, index);
}

void Z3DropDownCtrl::attachPicker (ListPicker* newPicker, const juce::Array<DropDownItem>& records, int index)
{
    closePicker();
    picker = newPicker;
    setItemRecords (records, index);
}

bool Z3DropDownCtrl::closePicker()
{
    if (! pickerOpen)
        return false;

    // The flag is cleared before the picker is hidden, so that a nested call, made while the focus
    // or visibility changes, returns at once instead of closing twice.
    pickerOpen = false;

    if (picker != nullptr)
        picker->hidePicker();

    // Focus comes back from the picker only while the control is on screen, because a component
    // that is not showing cannot take it.
    if (isShowing())
        grabKeyboardFocus();

    return true;
}

void Z3DropDownCtrl::setPickerMarkMode (juce::uint8 mode, int group) noexcept
{
    markMode = mode;
    markGroup = group;
}

void Z3DropDownCtrl::showPopup()
{
    // The listener may refill the items, so the count is compared with the threshold only
    // afterwards.
    if (listener != nullptr)
        listener->dropDownAboutToShow (*this);

    const auto shiftHeld = juce::ModifierKeys::currentModifiers.isShiftDown();

    if (picker != nullptr && (getItemCount() >= pickerThreshold || shiftHeld))
        openPicker();
    else
        DropDownCtrl::showPopup();
}

void Z3DropDownCtrl::openPicker()
{
    juce::OwnedArray<PickerItem> records;

    for (int i = 0; i < getItemCount(); ++i)
    {
        const auto* item = getItem (i);

        if (item == nullptr)
            continue;

        auto* record = records.add (new PickerItem());
        record->numberText = item->text;
        record->numberJustification = juce::Justification::centred;
        // The value is the index in the full list, not in the records. If item 2 is null and
        // skipped, item 3 still answers with 3, which is what changeListenerCallback() checks and
        // reports.
        record->value = i;
        record->nameText = item->name.trim();
        record->key = juce::String (item->flags);
        record->colourMarkSet = item->marked;
        record->colourMark = juce::Colour ((juce::uint32) item->markColour);

        if (item->image != nullptr)
        {
            record->icon = item->image->createCopy();
            record->hasIcon = true;
        }
    }

    // The records belong to this method and are deleted when it returns, so these pointers hold
    // only for the duration of the call below.
    juce::Array<PickerItem*> pointers;
    pointers.addArray (records.begin(), records.size());

    picker->showPicker (this, pointers, nullptr, getSelectedIndex(), false, {});
    picker->setManageVisible (false);
    picker->setRefreshVisible (false);
    picker->setMarkMode (markMode, markGroup);
    pickerOpen = true;
}

void Z3DropDownCtrl::visibilityChanged()
{
    closePicker();
}

void Z3DropDownCtrl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Messages from a picker that has since been replaced, or from another broadcaster, do not
    // concern this list.
    if (picker == nullptr || source != &picker->getAnswerBroadcaster())
        return;

    int chosen = 0;
    const auto event = picker->getSelection (chosen);

    if (event == pickerClosed)
    {
        closePicker();
        sendParamChange (ParamChangeKind::click, false, 0);
    }
    else if (event == pickerChosen)
    {
        // A late answer may name an item of a list that was refilled since: that is no choice.
        if (juce::isPositiveAndBelow (chosen, getItemCount()))
            reportChoice (chosen);

        // A pinned picker stays open and pickerOpen stays true, so further choices can follow from
        // the same list.
        if (! picker->isPinned())
            closePicker();
    }
}
