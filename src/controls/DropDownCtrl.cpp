#include "DropDownCtrl.h"

#include "controls/SkinReading.h"
#include "skin/SkinValues.h"

void readDropDownProperties (const SkinManager* skin, const juce::XmlElement* element, DropDownProperties& props)
{
    props = DropDownProperties();

    if (skin == nullptr || element == nullptr)
        return;

    if (isSkinAttributeSet (*element, "bounds"))
        props.bounds = parseIntRectangle (element->getStringAttribute ("bounds"));

    props.accessibilityLabel = element->getStringAttribute ("accessibilityLabel");

    for (auto* child : element->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");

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
    }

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

    imageLabel = QELLabelComponent::createFromProps (style);
    imageLabel->addMouseListener (this, false);
    addAndMakeVisible (*imageLabel);
    imageLabel->toFront (false);
}

void DropDownCtrl::setModifierStyle (const ModifierGlyphStyle& style)
{
    modifierStyle = style;

    if (modifierStyle.bounds.getX() == 0.0f && modifierStyle.bounds.getY() == 0.0f)
    {
        const auto& field = props.field.bounds;
        const auto& glyph = modifierStyle.bounds;
        modifierStyle.bounds.setPosition (field.getX() + field.getWidth() / 2.0f - glyph.getWidth() / 2.0f,
                                          field.getBottom() - glyph.getHeight() / 2.0f);
    }

    repaint();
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

    if (index >= 0)
        getItemId (index, id);

    if (imageLabel == nullptr || id < 0 || id >= props.images.size())
        return;

    const auto* image = props.images.getUnchecked (id);
    auto area = juce::Rectangle<int> (0, 0, props.labelImage.width, props.labelImage.height);

    if (image != nullptr)
    {
        const auto own = image->getDrawableBounds();

        if (area.getWidth() == 0)
            area.setWidth ((int) own.getWidth());

        if (area.getHeight() == 0)
            area.setHeight ((int) own.getHeight());
    }

    imageLabel->setBackgroundImage (image, area);
    imageLabel->repaint();
}

//==============================================================================
Z3DropDownCtrl::~Z3DropDownCtrl()
{
    closePicker();
}

std::unique_ptr<Z3DropDownCtrl> Z3DropDownCtrl::create (const DropDownProperties& props)
{
    auto dropDown = std::make_unique<Z3DropDownCtrl>();
    dropDown->applyProperties (props);
    return dropDown;
}

bool Z3DropDownCtrl::attachPickerWithLists (PickerWindow* newPicker, const juce::StringArray& texts,
                                            const juce::StringArray& names, const juce::Array<int>& ids,
                                            const juce::Array<int>& itemFlags, int index)
{
    closePicker();
    picker = newPicker;
    return setItemList (texts, names, ids, itemFlags, index);
}

void Z3DropDownCtrl::attachPicker (PickerWindow* newPicker, const juce::Array<DropDownItem>& records, int index)
{
    closePicker();
    picker = newPicker;
    setItemRecords (records, index);
}

bool Z3DropDownCtrl::closePicker()
{
    if (! pickerOpen)
        return false;

    pickerOpen = false;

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
    if (listener != nullptr)
        listener->dropDownAboutToShow (*this);

    QELPaintedDropDown::showPopup();
}

void Z3DropDownCtrl::visibilityChanged()
{
    closePicker();
}

void Z3DropDownCtrl::changeListenerCallback (juce::ChangeBroadcaster*)
{
}
