// The per-preset switch editor's widgets: built from the skin, placed, painted and scaled.

#include "footcontroller/PPSwitchEditor.h"

#include "controls/factory/ControlManager.h"
#include "footcontroller/PPSwitchSkinReading.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELPaintedButton.h"

using namespace PPSwitchSkinReading;

namespace
{
// Cells of the definition buttons' grid: the pitches run from one left or top edge to the next, so
// they have to exceed the skin's button size for a gap to remain.
constexpr int switchColumns = 6, switchPitchX = 209, switchPitchY = 79, switchInset = 8;
constexpr juce::uint32 editorBackground = 0xff2a2a2a;
} // namespace

//==============================================================================
void PPSwitchEditor::applySkin()
{
    auto* section = skin != nullptr ? skin->getSection ("PPSwitchEditor") : nullptr;

    // Without a skin, its section or its XML the method leaves before anything is made: buttons,
    // drop-downs and both function lists stay unset.
    if (section == nullptr || skin->getSkinXml() == nullptr)
        return;

    // The page group has to come first: it places the Definitions page, and the later groups
    // subtract that page's position to turn editor coordinates into page coordinates.
    readPageGroup (*section);
    readOverridesGroup (*section);

    if (auto* stroke = findInGroup (*section, "Switches", "background_field_stroke"))
        readFieldProperties (stroke, switchesStroke);

    if (auto* fill = findInGroup (*section, "Switches", "background_field_fill"))
        readFieldProperties (fill, switchesFill);

    readFunctionsGroup (*section);

    for (auto* ring : section->getChildWithTagNameIterator ("Widget-ring"))
        ringImages.add (ring->getStringAttribute ("image"));

    readPPFootSwitchProperties (skin, skin->getSection ("PerPresetFootSwitch"), switchStyle);
    createSwitchButtons();
}

void PPSwitchEditor::readPageGroup (const juce::XmlElement& section)
{
    // Counts page buttons only, so the first "button" element gets index 0 whatever other elements
    // stand between them.
    int pageIndex = 0;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Page"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name == "button" && pageIndex < (int) pageButtons.size())
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, element, style);
            auto label = ClickableLabel::create (style);
            label->addChangeListener (this);
            addAndMakeVisible (*label);
            pageButtons[(size_t) pageIndex++] = std::move (label);
        }
        else if (name == "background_page_stroke")
        {
            readFieldProperties (element, pageStroke);
        }
        else if (name == "background_page_fill")
        {
            readFieldProperties (element, pageFill);
        }
        else if (name == "parentOverrides" || name == "parentDefinitions")
        {
            const auto position = positionOf (*element);
            // The cast gives both branches the type juce::Component, so the reference binds to the
            // real page and one setBounds() call serves either.
            auto& page = name == "parentOverrides" ? static_cast<juce::Component&> (*overridesPage) : definitionsPage;
            page.setBounds (position.x, position.y, getWidth(), getHeight() - position.y);
        }
    }
}

void PPSwitchEditor::readOverridesGroup (const juce::XmlElement& section)
{
    // An empty origin means the button's skin position counts from the page's own corner, unlike
    // the Definitions page's widgets, which are offset by their field.
    if (auto* element = findInGroup (section, "Overrides", "btnClearAll"))
        actionButtons[clearAllButton] = makeButton (*element, *overridesPage, {});

    overridesPage->readSkin (skin, section);
}

//==============================================================================
void PPSwitchEditor::readFunctionsGroup (const juce::XmlElement& section)
{
    const auto* background = findInGroup (section, "Functions", "fieldBackground");

    if (background != nullptr)
        readFieldProperties (background, functionsField);

    // Skin positions count from the field's corner, the field is in editor coordinates and the
    // widgets are children of the page. With the field at (20, 180) and the page at (0, 60) the
    // origin is (20, 120), so a label at (10, 5) goes to (30, 125) on the page.
    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();
    DropDownProperties dropDownStyle;
    // Points into the skin's XML and is used only during this call. It and the drop-down style are
    // gathered in the loop and used after it, so their place among the elements doesn't matter.
    const juce::XmlElement* colourTemplate = nullptr;

    static constexpr std::pair<const char*, ActionButton> buttonNames[] {
        { "btnTapCopy", tapCopyButton },   { "btnTapPaste", tapPasteButton },   { "btnTapClear", tapClearButton },
        { "btnHoldCopy", holdCopyButton }, { "btnHoldPaste", holdPasteButton }, { "btnHoldClear", holdClearButton },
        { "btnLayoutLinks", layoutLinksButton },
    };

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Functions"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.startsWith ("label"))
        {
            auto label = makeLabel (*element, definitionsPage, origin);

            if (element->getIntAttribute ("maxLineCount") > 1)
                label->setMaxLineCount (element->getIntAttribute ("maxLineCount"));

            // The owned array takes over the pointer, so the label must be released here or it
            // would be deleted twice.
            functionLabels.add (label.release());
        }
        else if (name == "dropdown_props")
        {
            readDropDownProperties (skin, element, dropDownStyle);
        }
        else if (name == "color_btn_props")
        {
            colourTemplate = element;
        }
        else if (name == "color-selection")
        {
            selectionImage = element->getStringAttribute ("image");
            selectionPlacement = parseFloatRectangle (element->getStringAttribute ("placement"));
        }

        for (const auto& [buttonName, which] : buttonNames)
            if (name == buttonName)
                actionButtons[(size_t) which] = makeButton (*element, definitionsPage, origin);
    }

    createFunctionDropDowns (section, dropDownStyle);
    createColourButtons (section, colourTemplate);
}

void PPSwitchEditor::createFunctionDropDowns (const juce::XmlElement& section, const DropDownProperties& style)
{
    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();

    for (auto* element : section.getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto index = SwitchEditorSupport::functionIndexOf (element->getStringAttribute ("name"));

        // Names without an index are passed over, and of two elements for the same slot the first
        // wins.
        if (index < 0 || functionDropDowns[(size_t) index] != nullptr)
            continue;

        auto dropDown = SwitchEditorSupport::makeFunctionDropDown (*element, style, origin, presetSwitchObject);
        const auto slot = index % slotsPerHalf;
        dropDown->addChangeListener (this);

        // Value drop-downs start hidden, since addChildComponent() adds without showing; code that
        // needs one has to make it visible.
        if (slot >= firstValueSlot)
            definitionsPage.addChildComponent (*dropDown);
        else
            definitionsPage.addAndMakeVisible (*dropDown);

        functionDropDowns[(size_t) index] = std::move (dropDown);
    }

    // Only now are all drop-downs in place, and createLists() takes their raw pointers.
    createLists();
}

void PPSwitchEditor::createLists()
{
    const auto dropDownsOf = [this] (int half)
    {
        // The set only borrows the drop-downs, and a member is null where the skin had no element
        // for its slot.
        SwitchFunctionLists::DropDowns set;
        const auto base = (size_t) (half * slotsPerHalf);
        set.category = functionDropDowns[base + categorySlot].get();
        set.function = functionDropDowns[base + functionSlot].get();
        set.display = functionDropDowns[base + displaySlot].get();

        // The value slots must be consecutive: value i is taken from firstValueSlot + i of the
        // half.
        for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
            set.values[(size_t) i] = functionDropDowns[base + firstValueSlot + (size_t) i].get();

        return set;
    };

    const SwitchFunctionLists::Sources sources { getServices().devices, controls, getServices().settings, picker, &bankSize };
    // Half 0 begins at index 0 and half 1 at slotsPerHalf; each list gets its own half's values
    // but the same sources.
    tapLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (0), tapValues, sources, SwitchFunctionLists::Selection::byId);
    holdLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (1), holdValues, sources, SwitchFunctionLists::Selection::byId);
    // Both halves belong to the same device, so both lists get the same version; setting one alone
    // would make them disagree.
    tapLists->setDeviceVersion (modelId, firmwareMajor, firmwareMinor);
    holdLists->setDeviceVersion (modelId, firmwareMajor, firmwareMinor);
}

void PPSwitchEditor::createColourButtons (const juce::XmlElement& section, const juce::XmlElement* templateElement)
{
    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, templateElement, style);

    for (auto* element : section.getChildWithTagNameIterator ("Widget-color"))
    {
        // Swatches stop two short of numColourValues because the off and default buttons take the
        // remaining two values. Without a valid style there are no swatches, yet those two buttons
        // are still made from their own elements.
        if (colourButtons.size() >= (size_t) (numColourValues - 2) || ! style.valid)
            break;

        auto button = SwitchEditorSupport::makeColourSwatch (*element, style, origin, *this);
        definitionsPage.addAndMakeVisible (*button);
        const auto value = (int) colourButtons.size() + 1;
        colourButtons.push_back ({ std::move (button), value });
    }

    // These come after the swatches because a swatch's value is derived from the vector's size.
    // The casts give both pairs one type, as the braced list requires.
    for (auto [name, value] : { std::pair { "btnColorOff", (int) offColour }, std::pair { "btnColorDefault", (int) defaultColour } })
    {
        if (auto* element = findInGroup (section, "Functions", name))
        {
            auto button = makeButton (*element, definitionsPage, origin);
            button->setClickingTogglesState (false);
            colourButtons.push_back ({ std::move (button), value });
        }
    }
}

void PPSwitchEditor::createSwitchButtons()
{
    const auto origin = switchesStroke.bounds.getPosition().toInt() - definitionsPage.getPosition();
    constexpr int radioGroup = 6;

    for (int i = 0; i < numSwitches; ++i)
    {
        auto button = std::make_unique<PPFootSwitchCtrl> ("footswitch");
        button->applyStyle (switchStyle);
        button->setSwitchNumber ((juce::uint16) i);
        // The remainder gives the column and the quotient the row. Button 8 is in column 2 of row
        // 1: x is 8 + 2 * 209 = 426 and y is 8 + 79 = 87, both from the origin.
        button->setBounds (origin.x + switchInset + switchPitchX * (i % switchColumns),
                           origin.y + switchInset + switchPitchY * (i / switchColumns), switchStyle.bounds.getWidth(),
                           switchStyle.bounds.getHeight());
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroup, juce::dontSendNotification);
        button->addListener (this);
        // The button listener gets clicks and state changes; this adds the raw mouse events on the
        // button itself, with false leaving out its child components.
        button->addMouseListener (this, false);
        definitionsPage.addAndMakeVisible (*button);
        switchButtons[(size_t) i] = std::move (button);
    }
}

std::unique_ptr<QELPaintedButton> PPSwitchEditor::makeButton (const juce::XmlElement& element, juce::Component& parent,
                                                              juce::Point<int> origin)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, &element, style);
    auto button = QELPaintedButton::createFromProps (style);

    if (button == nullptr)
        return nullptr;

    button->setTopLeftPosition (origin + style.bounds.getPosition());
    button->addListener (this);
    parent.addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<QELLabelComponent> PPSwitchEditor::makeLabel (const juce::XmlElement& element, juce::Component& parent,
                                                              juce::Point<int> origin)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);
    label->setTopLeftPosition (origin + juce::Point<int> (style.x, style.y));
    label->setInterceptsMouseClicks (false, false);

    // A width of 0 in the skin asks for a label as wide as its text.
    if (style.width == 0)
        label->fitWidthToText();

    parent.addAndMakeVisible (*label);
    return label;
}

//==============================================================================
void PPSwitchEditor::setFocusOrder()
{
    juce::Array<juce::Component*> order;

    for (auto& button : switchButtons)
        order.add (button.get());

    for (auto& colour : colourButtons)
        order.add (colour.button.get());

    const auto addHalf = [&] (bool tap)
    {
        // Relies on copy, paste and clear following each other in the enumeration for each half,
        // as first + 0, 1 and 2 fetch them.
        const auto first = tap ? tapCopyButton : holdCopyButton;

        for (int b = 0; b < 3; ++b)
            order.add (actionButtons[(size_t) (first + b)].get());

        for (auto slot : { (int) categorySlot, (int) functionSlot, 4, 5, 6, 7, 8, 9, (int) displaySlot, (int) customSlot })
            order.add (getFunctionDropDown (tap, slot));
    };

    addHalf (true);
    addHalf (false);
    order.add (actionButtons[layoutLinksButton].get());

    SwitchEditorSupport::numberFocusOrder (order);
}

void PPSwitchEditor::placePageBackground()
{
    auto* selected = getPageButton (currentView);

    if (selected == nullptr)
        return;

    // Measured before either field moves, then applied to both, so the fill keeps its offset to
    // the stroke. With the stroke at 10, the fill at 12 and the button at 130 the shift is 120,
    // giving 130 and 132; a second call shifts by 0.
    const auto shift = (float) selected->getX() - pageStroke.bounds.getX();
    pageStroke.bounds.setX (pageStroke.bounds.getX() + shift);
    pageFill.bounds.setX (pageFill.bounds.getX() + shift);
}

void PPSwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorBackground));

    if (currentView == overridesView)
    {
        // Both strokes go first and both fills after them, so wherever the page field and the page
        // button's background overlap, the fills cover the outlines and the areas join.
        paintField (g, overridesPage->getFieldStroke());
        paintField (g, pageStroke);
        paintField (g, overridesPage->getFieldFill());
        paintField (g, pageFill);
        return;
    }

    paintField (g, switchesStroke);
    paintField (g, pageStroke);
    paintField (g, switchesFill);
    paintField (g, pageFill);
    paintField (g, functionsField);
}

void PPSwitchEditor::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}
