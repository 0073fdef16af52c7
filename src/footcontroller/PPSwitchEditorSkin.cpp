// The per-preset switch editor's widgets: built from the skin, placed, painted and scaled.

#include "footcontroller/PPSwitchEditor.h"

#include "effects/factory/ControlManager.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr int switchColumns = 6, switchPitchX = 209, switchPitchY = 79, switchInset = 8;
constexpr juce::uint32 editorBackground = 0xff2a2a2a;

juce::Point<int> positionOf (const juce::XmlElement& element, const char* attribute = "bounds")
{
    return parseIntRectangle (element.getStringAttribute (attribute)).getPosition();
}

/** The first "Widget-<group>" child named so, or null. */
const juce::XmlElement* findInGroup (const juce::XmlElement& section, const juce::String& group, const juce::String& name)
{
    for (auto* element : section.getChildWithTagNameIterator ("Widget-" + group))
        if (element->getStringAttribute ("name") == name)
            return element;

    return nullptr;
}

/** The row placement of one "Widget-Overrides-<kind>" element: its offset and pitch. */
struct RowPlacement
{
    juce::Point<int> offset;
    int pitch = 0;
};

RowPlacement readRowPlacement (const juce::XmlElement& section, const juce::String& kind)
{
    RowPlacement placement;

    if (auto* element = section.getChildByName ("Widget-Overrides-" + kind))
    {
        placement.offset = positionOf (*element, "offset");
        placement.pitch = element->getIntAttribute ("y");
    }

    return placement;
}
} // namespace

//==============================================================================
void PPSwitchEditor::applySkin()
{
    auto* section = skin != nullptr ? skin->getSection ("PPSwitchEditor") : nullptr;

    if (section == nullptr || skin->getSkinXml() == nullptr)
        return;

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
            auto& page = name == "parentOverrides" ? overridesPage : definitionsPage;
            page.setBounds (position.x, position.y, getWidth(), getHeight() - position.y);
        }
    }
}

void PPSwitchEditor::readOverridesGroup (const juce::XmlElement& section)
{
    DropDownProperties rowStyle;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Overrides"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name == "background_field_stroke")
            readFieldProperties (element, overridesStroke);
        else if (name == "background_field_fill")
            readFieldProperties (element, overridesFill);
        else if (name == "ddLayoutPp")
            readDropDownProperties (skin, element, rowStyle);
        else if (name == "btnClearAll")
            actionButtons[clearAllButton] = makeButton (*element, overridesPage, {});
    }

    createOverrideRows (section, rowStyle);
}

void PPSwitchEditor::createOverrideRows (const juce::XmlElement& section, const DropDownProperties& rowStyle)
{
    LabelStyle headerStyle, numberStyle, typeStyle, linkStyle;

    for (auto [name, style] : { std::pair { "labelLayoutHeader", &headerStyle }, std::pair { "labelLayoutNumber", &numberStyle },
                                std::pair { "labelLayoutType", &typeStyle }, std::pair { "labelLayoutPpEdit", &linkStyle } })
        QELLabelComponent::readSkinProps (skin, findInGroup (section, "Overrides", name), *style);

    // The origin is the stroke field's corner, in the page's coordinates.
    const auto origin = overridesStroke.bounds.getPosition().toInt() - overridesPage.getPosition();
    const auto number = readRowPlacement (section, "Number"), type = readRowPlacement (section, "Type"),
               choice = readRowPlacement (section, "PP"), link = readRowPlacement (section, "PP-Edit");

    juce::StringArray texts, names { "None" };
    juce::Array<int> ids { -1 };

    for (int n = 0; n < numSwitches; ++n)
    {
        names.add ("PP# " + juce::String (n + 1));
        ids.add (n);
    }

    for (const auto& name : names)
        texts.add (name);

    int layout = 0;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Overrides-Header"))
    {
        if (layout >= numLayouts)
            break;

        const auto header = origin + positionOf (*element);
        auto headerLabel = QELLabelComponent::createFromProps (headerStyle);
        headerLabel->setTopLeftPosition (header);
        headerLabel->setText ("LAYOUT " + juce::String (layout + 1), juce::dontSendNotification);
        overridesPage.addAndMakeVisible (*headerLabel);
        layoutHeaders[(size_t) layout] = std::move (headerLabel);

        for (int s = 0; s < switchesPerLayout; ++s)
        {
            auto& row = rows[(size_t) (layout * switchesPerLayout + s)];
            const auto at = [&] (const RowPlacement& p) { return header + p.offset + juce::Point<int> (0, s * p.pitch); };

            row.number = QELLabelComponent::createFromProps (numberStyle);
            row.number->setTopLeftPosition (at (number));
            row.number->setText (juce::String (s + 1), juce::dontSendNotification);
            overridesPage.addAndMakeVisible (*row.number);

            row.type = QELLabelComponent::createFromProps (typeStyle);
            row.type->setTopLeftPosition (at (type));
            overridesPage.addAndMakeVisible (*row.type);

            row.dropDown = Z3DropDownCtrl::create (rowStyle);
            row.dropDown->setTopLeftPosition (at (choice));
            row.dropDown->setEffectId (presetSwitchObject);
            row.dropDown->setParamId ((juce::uint16) (960 + layout * switchesPerLayout + s));
            row.dropDown->setItemList (texts, names, ids, {}, -1);
            row.dropDown->setTooltip ("Click to show menu.");
            row.dropDown->addChangeListener (this);
            overridesPage.addAndMakeVisible (*row.dropDown);

            row.link = ClickableLabel::create (linkStyle);
            row.link->setTopLeftPosition (at (link));
            row.link->addChangeListener (this);
            overridesPage.addChildComponent (*row.link);
        }

        ++layout;
    }
}

//==============================================================================
void PPSwitchEditor::readFunctionsGroup (const juce::XmlElement& section)
{
    const auto* background = findInGroup (section, "Functions", "fieldBackground");

    if (background != nullptr)
        readFieldProperties (background, functionsField);

    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();
    DropDownProperties dropDownStyle;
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

        if (index < 0 || functionDropDowns[(size_t) index] != nullptr)
            continue;

        auto dropDown = SwitchEditorSupport::makeFunctionDropDown (*element, style, origin, presetSwitchObject);
        const auto slot = index % slotsPerHalf;
        dropDown->addChangeListener (this);

        if (slot >= firstValueSlot)
            definitionsPage.addChildComponent (*dropDown);
        else
            definitionsPage.addAndMakeVisible (*dropDown);

        functionDropDowns[(size_t) index] = std::move (dropDown);
    }

    createLists();
}

void PPSwitchEditor::createLists()
{
    const auto dropDownsOf = [this] (int half)
    {
        SwitchFunctionLists::DropDowns set;
        const auto base = (size_t) (half * slotsPerHalf);
        set.category = functionDropDowns[base + categorySlot].get();
        set.function = functionDropDowns[base + functionSlot].get();
        set.display = functionDropDowns[base + displaySlot].get();

        for (int i = 0; i < SwitchFunctionValues::numValues; ++i)
            set.values[(size_t) i] = functionDropDowns[base + firstValueSlot + (size_t) i].get();

        return set;
    };

    const SwitchFunctionLists::Sources sources { getServices().devices, controls, getServices().settings, picker, &bankSize };
    tapLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (0), tapValues, sources, SwitchFunctionLists::Selection::byId);
    holdLists = std::make_unique<SwitchFunctionLists> (dropDownsOf (1), holdValues, sources, SwitchFunctionLists::Selection::byId);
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
        if (colourButtons.size() >= (size_t) (numColourValues - 2) || ! style.valid)
            break;

        auto button = QELPaintedButton::createFromProps (style);
        const auto fill = parseSkinColour (element->getStringAttribute ("fillColor"));
        button->setTopLeftPosition (origin + positionOf (*element));
        button->setFillColours (fill, fill);
        button->setMouseOverColours (style.borderOver, fill, style.labelOver);
        button->setTooltip (element->getStringAttribute ("name"));
        button->setButtonText ({});
        button->setClickingTogglesState (false);
        button->addListener (this);
        definitionsPage.addAndMakeVisible (*button);
        const auto value = (int) colourButtons.size() + 1;
        colourButtons.push_back ({ std::move (button), value });
    }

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
        button->setBounds (origin.x + switchInset + switchPitchX * (i % switchColumns),
                           origin.y + switchInset + switchPitchY * (i / switchColumns), switchStyle.bounds.getWidth(),
                           switchStyle.bounds.getHeight());
        button->setClickingTogglesState (true);
        button->setRadioGroupId (radioGroup, juce::dontSendNotification);
        button->addListener (this);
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

    const auto shift = (float) selected->getX() - pageStroke.bounds.getX();
    pageStroke.bounds.setX (pageStroke.bounds.getX() + shift);
    pageFill.bounds.setX (pageFill.bounds.getX() + shift);
}

void PPSwitchEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (editorBackground));

    if (currentView == overridesView)
    {
        paintField (g, overridesStroke);
        paintField (g, pageStroke);
        paintField (g, overridesFill);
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
