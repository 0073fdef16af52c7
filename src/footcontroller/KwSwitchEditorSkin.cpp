// The switch editor's widgets: built from the skin, placed, painted and scaled.

#include "footcontroller/KwSwitchEditor.h"

#include "controls/DropDownCtrl.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr juce::uint32 editorBackground = 0xff2a2a2a;

/** The layout buttons "1"-"8": two rows of four at this step. */
constexpr int layoutButtonStep = 29, layoutButtonsPerRow = 4;

/** The switch grid from the Switches group's origin: the first column, the column step and the
    two rows. */
constexpr int gridLeft = 200, gridStep = 150, lowerRowY = 119, upperRowY = 7, switchesPerRow = 6;

// The name is one character shorter than the 32 places sendLayoutName writes, so the last place
// gets 0 for a name typed within this limit.
constexpr int layoutNumberLength = 3, layoutNameLength = 31;

// paint spells these keys out as literals, so the separator has to match there: the group "Layout"
// and the name "btnEZMode" give "Layout/btnEZMode".
juce::String keyOf (const juce::String& group, const juce::String& name)
{
    return group + "/" + name;
}

// The skin's position is relative to the origin, which stays at zero except in the Functions
// group. The result is null when no button can be made from the style, and buildGroup then adds
// nothing.
std::unique_ptr<QELPaintedButton> makePaintedButton (const SkinManager* skin, const juce::XmlElement& element,
                                                     juce::Point<int> origin)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, &element, style);
    auto button = QELPaintedButton::createFromProps (style);

    if (button != nullptr)
    {
        button->setTopLeftPosition (origin + style.bounds.getPosition());
        button->setButtonText (style.labelText);
        // A click must not flip the toggle state by itself: the editor sets it to show what is in
        // force, as refreshEzMode does for "btnEZMode".
        button->setClickingTogglesState (false);
    }

    return button;
}
} // namespace

//==============================================================================
void KwSwitchEditor::buildFromSkin()
{
    // Without the section no widgets are built, yet the switch controls still are. The groups come
    // first because the Switches background sets switchOrigin, from which createSwitchControls
    // places its controls.
    auto* section = skin != nullptr ? skin->getSection ("KwSwitchEditor") : nullptr;

    if (section != nullptr && skin->getSkinXml() != nullptr)
        for (auto* group : { "Layout", "Switches", "Functions" })
            buildGroup (*section, group);

    readFootswitchProperties (skin, skin != nullptr ? skin->getSection ("KwFootSwitch") : nullptr, switchStyle);
    createSwitchControls();
}

void KwSwitchEditor::buildGroup (const juce::XmlElement& section, const juce::String& group)
{
    // The Functions group places its widgets from its background field; the others use the
    // window's coordinates.
    juce::Point<int> origin;

    // The origin gets a pass of its own, because the background may come after other widgets in
    // the skin and its position is needed before the first one is placed.
    if (group == "Functions")
        for (auto* element : section.getChildWithTagNameIterator ("Widget-" + group))
            if (element->getStringAttribute ("name") == "fieldBackground")
                origin = parseFloatRectangle (element->getStringAttribute ("bounds")).getPosition().toInt();

    // The start of the name decides the kind of widget, and a name that matches nothing, such as
    // "dropdown_props", is passed over. The exact "btnLayout" is tested before "btn", or it would
    // become a single button and not the row of numbered ones.
    for (auto* element : section.getChildWithTagNameIterator ("Widget-" + group))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.startsWith ("field"))
        {
            FieldProperties field;
            readFieldProperties (element, field);

            if (group == "Switches" && name == "fieldBackground")
                switchOrigin = { (int) field.bounds.getX(), (int) field.bounds.getY() };

            fields.emplace_back (keyOf (group, name), field);
        }
        else if (name.startsWith ("label"))
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, element, style);
            auto label = QELLabelComponent::createFromProps (style);
            label->setTopLeftPosition (origin + juce::Point<int> (style.x, style.y));
            // Lets clicks pass through the label to whatever lies beneath it.
            label->setInterceptsMouseClicks (false, false);

            // A width of 0 in the style leaves the width to the text.
            if (style.width == 0)
                label->fitWidthToText();

            addWidget (group, name, std::move (label));
        }
        else if (name == "btnLayout")
        {
            createLayoutButtons (*element);
        }
        else if (name.startsWith ("btn"))
        {
            std::unique_ptr<juce::Button> button;

            // The upImage attribute tells the two button kinds apart. A drawable button is made
            // without the origin, so only painted ones are shifted by it.
            if (element->hasAttribute ("upImage"))
                button = QELDrawableButton::createFromSkin (skin, element, name, nullptr, false);
            else
                button = makePaintedButton (skin, *element, origin);

            if (button != nullptr)
            {
                button->addListener (this);
                addWidget (group, name, std::move (button));
            }
        }
        else if (name.startsWith ("edit"))
        {
            ZibFxReadoutProperties props;
            ZibFxReadout::readSkinProps (skin, element, props);
            auto readout = ZibFxReadout::createFromProps (props);
            readout->setResendUnchanged (false);

            // The number field accepts the digits 1-9 only, so a 0 cannot be typed.
            if (name == "editLayoutNumber")
                readout->setInputRestrictions (layoutNumberLength, "123456789");
            else
                readout->setInputRestrictions (layoutNameLength, ZibFxReadoutProperties::printableAscii());

            readout->addChangeListener (this);
            addWidget (group, name, std::move (readout));
        }
        else if (name.startsWith ("dd"))
        {
            DropDownProperties props;
            readDropDownProperties (skin, element, props);
            auto dropDown = Z3DropDownCtrl::create (props);
            dropDown->setTopLeftPosition (origin + props.bounds.getPosition());
            dropDown->addChangeListener (this);
            addWidget (group, name, std::move (dropDown));
        }
    }

    if (group == "Functions")
    {
        // The shared style is read before the drop-downs that use it are made. Without a
        // "dropdown_props" element they start from default properties.
        DropDownProperties style;

        for (auto* element : section.getChildWithTagNameIterator ("Widget-Functions"))
            if (element->getStringAttribute ("name") == "dropdown_props")
                readDropDownProperties (skin, element, style);

        createFunctionDropDowns (section, style, origin);
        createColourSwatches (section, origin);
        prepareOverrideSection();
    }

    // The master button is an ordinary widget of the Layout group, found by its name, while
    // createLayoutButtons stores the numbered ones in the places before it.
    if (auto* master = dynamic_cast<juce::Button*> (findWidget ("Layout", "btnLayoutMaster")))
        layoutButtons[masterLayout] = master;
}

void KwSwitchEditor::createFunctionDropDowns (const juce::XmlElement& section, const DropDownProperties& style,
                                              juce::Point<int> origin)
{
    using namespace SwitchEditorSupport;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto name = element->getStringAttribute ("name");
        const auto index = functionIndexOf (name);

        // A negative index marks a name without a slot. When a name comes twice, the first widget
        // stays, so the stored pointer remains good.
        if (index < 0 || functionDropDowns[(size_t) index] != nullptr)
            continue;

        auto dropDown = makeFunctionDropDown (*element, style, origin, footControllerObject);
        dropDown->addChangeListener (this);
        // The plain pointer is taken before the widget moves into the widgets map, which owns it.
        // The hiding below has to follow addWidget, since that makes the widget visible.
        functionDropDowns[(size_t) index] = dropDown.get();
        addWidget ("Functions", name, std::move (dropDown));

        // The value drop-downs show once the function gives their slot a caption.
        if (index % slotsPerHalf >= firstValueSlot)
            functionDropDowns[(size_t) index]->setVisible (false);
    }

    // The lists are given copies of the pointers, so the drop-downs must be stored by now.
    createFunctionLists();

    // The custom labels wait, disabled, for a display choice of "Custom".
    for (auto tap : { true, false })
        refreshDisplayControls (tap);
}

void KwSwitchEditor::createFunctionLists()
{
    using namespace SwitchEditorSupport;

    // The tap half's pointers come first and the hold half's start slotsPerHalf places later, so
    // half 1 begins at 1 * slotsPerHalf.
    const auto dropDownsOf = [this] (int half)
    {
        SwitchFunctionLists::DropDowns set;
        const auto base = (size_t) (half * slotsPerHalf);
        set.category = functionDropDowns[base + categorySlot];
        set.function = functionDropDowns[base + functionSlot];
        set.display = functionDropDowns[base + displaySlot];

        for (size_t i = 0; i < (size_t) SwitchFunctionValues::numValues; ++i)
            set.values[i] = functionDropDowns[base + firstValueSlot + i];

        return set;
    };

    const auto& deviceServices = getServices();
    // The poller supplies the bank size and both halves' values, so it must exist before the
    // Functions group is built.
    const SwitchFunctionLists::Sources sources { deviceServices.devices, controls, deviceServices.settings, picker, &poller->getBankSize() };
    tapLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (0), poller->getHalfValues (true), sources, SwitchFunctionLists::Selection::byId);
    holdLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (1), poller->getHalfValues (false), sources, SwitchFunctionLists::Selection::byId);
}

void KwSwitchEditor::createLayoutButtons (const juce::XmlElement& element)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, &element, style);

    for (int i = 0; i < masterLayout; ++i)
    {
        auto button = QELPaintedButton::createFromProps (style);

        // The buttons share one style, so if one cannot be made the rest are not tried.
        if (button == nullptr)
            return;

        // Button "6" has i = 5, which gives column 5 % 4 = 1 and row 5 / 4 = 1, so it stands 29 to
        // the right of the first button and 29 below it.
        button->setTopLeftPosition (style.bounds.getPosition()
                                    + juce::Point<int> (layoutButtonStep * (i % layoutButtonsPerRow),
                                                        layoutButtonStep * (i / layoutButtonsPerRow)));
        button->setParamName (juce::String (i + 1));
        button->setButtonText (juce::String (i + 1));
        button->setClickingTogglesState (false);
        button->addListener (this);
        layoutButtons[(size_t) i] = button.get();
        addWidget ("Layout", "btnLayout" + juce::String (i + 1), std::move (button));
    }
}

// Takes ownership and files the widget under its key. Names must be unique within a group, because
// a second widget with the same key replaces and destroys the first, along with the target of any
// plain pointer to it.
void KwSwitchEditor::addWidget (const juce::String& group, const juce::String& name, std::unique_ptr<juce::Component> widget)
{
    if (widget == nullptr)
        return;

    widget->setName (name);
    addAndMakeVisible (*widget);
    widgets[keyOf (group, name)] = std::move (widget);
}

// Returns null for a widget the skin does not define, so callers test the result; the editor
// remains the owner.
juce::Component* KwSwitchEditor::findWidget (const juce::String& group, const juce::String& name) const
{
    const auto found = widgets.find (keyOf (group, name));
    return found != widgets.end() ? found->second.get() : nullptr;
}

void KwSwitchEditor::createSwitchControls()
{
    for (int p = 0; p < numSwitches; ++p)
    {
        auto control = std::make_unique<FootswitchCtrl> ("footswitch");
        control->applyStyle (switchStyle);
        control->setSwitchNumber ((juce::uint16) p);
        // Controls 0-5 fill the lower row and 6-11 the upper: p = 8 stands in column 2 of the
        // upper row, at x = 200 + 2 * 150 = 500 and y = 7 from switchOrigin.
        const auto column = p % switchesPerRow;
        const auto y = p < switchesPerRow ? lowerRowY : upperRowY;
        control->setBounds (switchOrigin.x + gridLeft + gridStep * column, switchOrigin.y + y,
                            switchStyle.bounds.getWidth(), switchStyle.bounds.getHeight());
        control->setClickingTogglesState (false);
        control->setDragListener (this);
        control->addListener (this);
        control->addMouseListener (this, false);
        addAndMakeVisible (*control);
        switchControls[(size_t) p] = std::move (control);
    }
}

//==============================================================================
void KwSwitchEditor::setFocusOrder()
{
    juce::Array<juce::Component*> order;

    for (auto* button : layoutButtons)
        order.add (button);

    for (auto* name : { "btnShowEdits1", "btnShowEdits2", "btnShowEdits3", "btnShowEdits4", "btnShowEditsHelp",
                        "btnEZMode", "btnDevices", "btnCsMidi", "btnFSConfig" })
        order.add (findWidget ("Layout", name));

    for (auto* name : { "btnShow3", "btnShow6", "btnShow12", "ddShowAs", "btnShowAsHelp", "btnFunctionLcd", "btnFunctionFuncs" })
        order.add (findWidget ("Switches", name));

    // The upper row holds the higher numbers, so it is listed first to move the focus from top to
    // bottom and left to right.
    for (auto p : { 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5 })
        order.add (switchControls[(size_t) p].get());

    addFunctionsFocusOrder (order);
    SwitchEditorSupport::numberFocusOrder (order);
}

void KwSwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorBackground));

    // The outer loop runs over the keys, so the fields are painted in this order and not in the
    // skin's: the layout name field goes over the layout background. Fields that are not listed
    // are not painted here.
    for (auto* key : { "Layout/fieldBackground", "Layout/fieldLayoutName", "Switches/fieldBackground", "Functions/fieldBackground" })
        for (auto& [name, field] : fields)
            if (name == key)
                paintField (g, field);
}

void KwSwitchEditor::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}
