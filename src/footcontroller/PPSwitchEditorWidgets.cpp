/*
 * Builds the widgets of the per-preset switch editor from skin elements and afterwards updates
 * their colours, rings, focus order and background. build() reads the groups in a fixed order,
 * since field positions read early decide where later widgets go. It registers the editor as the
 * listener of buttons and drop-downs, so input goes straight there and not through this class. The
 * widgets are owned here, while the editor and its pages are their parent components. Once built,
 * they are found by number through getters that return null for a widget that doesn't exist.
 */
#include "footcontroller/PPSwitchEditorWidgets.h"

#include "controls/factory/ControlManager.h"
#include "footcontroller/PPOverridesPage.h"
#include "footcontroller/PPSwitchEditor.h"
#include "footcontroller/PPSwitchSkinReading.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELPaintedButton.h"

using namespace PPSwitchSkinReading;

namespace
{
// With 24 buttons the grid has four rows; the last one, button 23, is in column 5 of row 3, at 8 +
// 5 * 209 = 1053 across and 8 + 3 * 79 = 245 down from the origin.
constexpr int switchColumns = 6, switchPitchX = 209, switchPitchY = 79, switchInset = 8;

using Editor = PPSwitchEditor;
constexpr auto presetSwitchObject = Editor::presetSwitchObject;
// One auto declaration needs the same deduced type for all its names, so a constant of another
// type has to get a declaration of its own.
constexpr auto numColourValues = Editor::numColourValues, defaultColour = Editor::defaultColour, offColour = Editor::offColour;
constexpr auto categorySlot = Editor::categorySlot, functionSlot = Editor::functionSlot, displaySlot = Editor::displaySlot,
               customSlot = Editor::customSlot, firstValueSlot = Editor::firstValueSlot, slotsPerHalf = Editor::slotsPerHalf;

// The arrays are sized by this class's counts but indexed with the editor's enumerators, so the
// build stops if the two sets of numbers drift apart.
static_assert (PPSwitchEditorWidgets::numSwitches == Editor::numSwitches
               && PPSwitchEditorWidgets::numActionButtons == Editor::numActionButtons);
} // namespace

// Only stores the references; no widget exists until build() is called. The editor and the skin
// must outlive this object, which owns neither.
PPSwitchEditorWidgets::PPSwitchEditorWidgets (PPSwitchEditor& editorToFill, const SkinManager* skinToRead)
    : editor (editorToFill), skin (skinToRead)
{
}

// Defaulted here and not in the header, where the label and painted button classes are only
// forward declared: deleting them needs the complete types.
PPSwitchEditorWidgets::~PPSwitchEditorWidgets() = default;

//==============================================================================
void PPSwitchEditorWidgets::build (PPOverridesPage& overridesPage, juce::Component& definitionsPage)
{
    auto* section = skin != nullptr ? skin->getSection ("PPSwitchEditor") : nullptr;

    // Leaving here keeps the arrays filled with null pointers and the ring list empty, and the
    // getters and showRing() cope with both.
    if (section == nullptr || skin->getSkinXml() == nullptr)
        return;

    readPageGroup (*section, overridesPage, definitionsPage);
    readOverridesGroup (*section, overridesPage);

    // The stroke's corner is where the button grid starts, so it must be known before
    // createSwitchButtons() runs.
    if (auto* stroke = findInGroup (*section, "Switches", "background_field_stroke"))
        readFieldProperties (stroke, switchesStroke);

    if (auto* fill = findInGroup (*section, "Switches", "background_field_fill"))
        readFieldProperties (fill, switchesFill);

    readFunctionsGroup (*section, definitionsPage);

    // Kept in skin order, because showRing() uses the colour as an index into this list: the first
    // ring element is colour 0.
    for (auto* ring : section->getChildWithTagNameIterator ("Widget-ring"))
        ringImages.add (ring->getStringAttribute ("image"));

    // All definition buttons share this one style, including their width and height, so it has to
    // be filled in before they are made.
    readPPFootSwitchProperties (skin, skin->getSection ("PerPresetFootSwitch"), switchStyle);
    createSwitchButtons (definitionsPage);
}

void PPSwitchEditorWidgets::readPageGroup (const juce::XmlElement& section, PPOverridesPage& overridesPage,
                                           juce::Component& definitionsPage)
{
    int pageIndex = 0;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Page"))
    {
        const auto name = element->getStringAttribute ("name");

        // A button element beyond the size of the array matches no later branch either and is
        // skipped.
        if (name == "button" && pageIndex < (int) pageButtons.size())
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, element, style);
            auto label = ClickableLabel::create (style);
            label->addChangeListener (&editor);
            // Page buttons are children of the editor itself, so they stay on screen whichever
            // page is hidden.
            editor.addAndMakeVisible (*label);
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
            auto& page = name == "parentOverrides" ? static_cast<juce::Component&> (overridesPage) : definitionsPage;
            // The page reaches from its skin position down to the editor's bottom edge: at y 60 in
            // an editor 800 high it is 740 high. The editor must therefore have its size before
            // build() is called.
            page.setBounds (position.x, position.y, editor.getWidth(), editor.getHeight() - position.y);
        }
    }
}

void PPSwitchEditorWidgets::readOverridesGroup (const juce::XmlElement& section, PPOverridesPage& overridesPage)
{
    if (auto* element = findInGroup (section, "Overrides", "btnClearAll"))
        actionButtons[Editor::clearAllButton] = makeButton (*element, overridesPage, {});

    overridesPage.readSkin (skin, section);
}

//==============================================================================
void PPSwitchEditorWidgets::readFunctionsGroup (const juce::XmlElement& section, juce::Component& definitionsPage)
{
    // Read ahead of the loop because the field's corner is part of every origin below. If the
    // element is missing, functionsField keeps its default bounds.
    const auto* background = findInGroup (section, "Functions", "fieldBackground");

    if (background != nullptr)
        readFieldProperties (background, functionsField);

    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();
    DropDownProperties dropDownStyle;
    const juce::XmlElement* colourTemplate = nullptr;

    static constexpr std::pair<const char*, Editor::ActionButton> buttonNames[] {
        { "btnTapCopy", Editor::tapCopyButton },     { "btnTapPaste", Editor::tapPasteButton },
        { "btnTapClear", Editor::tapClearButton },   { "btnHoldCopy", Editor::holdCopyButton },
        { "btnHoldPaste", Editor::holdPasteButton }, { "btnHoldClear", Editor::holdClearButton },
        { "btnLayoutLinks", Editor::layoutLinksButton },
    };

    for (auto* element : section.getChildWithTagNameIterator ("Widget-Functions"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.startsWith ("label"))
        {
            auto label = makeLabel (*element, definitionsPage, origin);

            // A missing attribute reads as 0, which leaves the label's own line count alone.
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

        // Tested for every element, but none of these names begins with "label" or equals a name
        // handled above, so no element is used twice. A null from makeButton() leaves the slot
        // empty.
        for (const auto& [buttonName, which] : buttonNames)
            if (name == buttonName)
                actionButtons[(size_t) which] = makeButton (*element, definitionsPage, origin);
    }

    createFunctionDropDowns (section, dropDownStyle, definitionsPage);
    createColourButtons (section, colourTemplate, definitionsPage);
}

void PPSwitchEditorWidgets::createFunctionDropDowns (const juce::XmlElement& section, const DropDownProperties& style,
                                                     juce::Component& definitionsPage)
{
    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();

    for (auto* element : section.getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto index = SwitchEditorSupport::functionIndexOf (element->getStringAttribute ("name"));

        if (index < 0 || functionDropDowns[(size_t) index] != nullptr)
            continue;

        auto dropDown = SwitchEditorSupport::makeFunctionDropDown (*element, style, origin, presetSwitchObject);
        // The tap half's indexes come first, then the hold half's, so the remainder is the slot
        // within either: index slotsPerHalf + 1 is slot 1 of the hold half.
        const auto slot = index % slotsPerHalf;
        dropDown->addChangeListener (&editor);

        if (slot >= firstValueSlot)
            definitionsPage.addChildComponent (*dropDown);
        else
            definitionsPage.addAndMakeVisible (*dropDown);

        functionDropDowns[(size_t) index] = std::move (dropDown);
    }

}

void PPSwitchEditorWidgets::createColourButtons (const juce::XmlElement& section, const juce::XmlElement* templateElement,
                                                 juce::Component& definitionsPage)
{
    const auto origin = functionsField.bounds.getPosition().toInt() - definitionsPage.getPosition();
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, templateElement, style);

    for (auto* element : section.getChildWithTagNameIterator ("Widget-color"))
    {
        if (colourButtons.size() >= (size_t) (numColourValues - 2) || ! style.valid)
            break;

        auto button = SwitchEditorSupport::makeColourSwatch (*element, style, origin, editor);
        definitionsPage.addAndMakeVisible (*button);
        // Taken from the size before the push, so the swatches get 1, 2, 3 and so on in skin
        // order. Reordering the skin's elements changes which value a swatch stands for.
        const auto value = (int) colourButtons.size() + 1;
        colourButtons.push_back ({ std::move (button), value });
    }

    for (auto [name, value] : { std::pair { "btnColorOff", (int) offColour }, std::pair { "btnColorDefault", (int) defaultColour } })
    {
        if (auto* element = findInGroup (section, "Functions", name))
        {
            auto button = makeButton (*element, definitionsPage, origin);
            // A click must not flip the button by itself: showSelectedColour() sets the on state
            // from the colour in use.
            button->setClickingTogglesState (false);
            colourButtons.push_back ({ std::move (button), value });
        }
    }
}

void PPSwitchEditorWidgets::createSwitchButtons (juce::Component& definitionsPage)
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
        // Buttons with the same nonzero group id and the same parent exclude each other, so
        // switching one on switches the previous one off.
        button->setRadioGroupId (radioGroup, juce::dontSendNotification);
        button->addListener (&editor);
        button->addMouseListener (&editor, false);
        definitionsPage.addAndMakeVisible (*button);
        switchButtons[(size_t) i] = std::move (button);
    }
}

std::unique_ptr<QELPaintedButton> PPSwitchEditorWidgets::makeButton (const juce::XmlElement& element, juce::Component& parent,
                                                                     juce::Point<int> origin)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, &element, style);
    auto button = QELPaintedButton::createFromProps (style);

    // Nothing has been added to the parent at this point, so the caller simply gets null.
    if (button == nullptr)
        return nullptr;

    button->setTopLeftPosition (origin + style.bounds.getPosition());
    button->addListener (&editor);
    parent.addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<QELLabelComponent> PPSwitchEditorWidgets::makeLabel (const juce::XmlElement& element, juce::Component& parent,
                                                                     juce::Point<int> origin)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);
    auto label = QELLabelComponent::createFromProps (style);
    label->setTopLeftPosition (origin + juce::Point<int> (style.x, style.y));
    // Labels let clicks through to whatever lies under them.
    label->setInterceptsMouseClicks (false, false);

    if (style.width == 0)
        label->fitWidthToText();

    parent.addAndMakeVisible (*label);
    return label;
}

//==============================================================================
void PPSwitchEditorWidgets::setFocusOrder()
{
    // Holds the widgets in the order the focus visits them, with null where the skin supplied
    // none.
    juce::Array<juce::Component*> order;

    for (auto& button : switchButtons)
        order.add (button.get());

    for (auto& colour : colourButtons)
        order.add (colour.button.get());

    const auto addHalf = [&] (bool tap)
    {
        const auto first = tap ? Editor::tapCopyButton : Editor::holdCopyButton;

        for (int b = 0; b < 3; ++b)
            order.add (actionButtons[(size_t) (first + b)].get());

        // Display and custom are reached after slots 4 to 9. The casts make every entry an int,
        // since a braced list needs a single type.
        for (auto slot : { (int) categorySlot, (int) functionSlot, 4, 5, 6, 7, 8, 9, (int) displaySlot, (int) customSlot })
            order.add (getFunctionDropDown (tap, slot));
    };

    addHalf (true);
    addHalf (false);
    order.add (actionButtons[Editor::layoutLinksButton].get());

    SwitchEditorSupport::numberFocusOrder (order);
}

void PPSwitchEditorWidgets::placePageBackground (int view)
{
    // Null for a view out of range or a button the skin lacks; the background then stays where it
    // was.
    auto* selected = getPageButton (view);

    if (selected == nullptr)
        return;

    const auto shift = (float) selected->getX() - pageStroke.bounds.getX();
    pageStroke.bounds.setX (pageStroke.bounds.getX() + shift);
    pageFill.bounds.setX (pageFill.bounds.getX() + shift);
}

void PPSwitchEditorWidgets::paintFields (juce::Graphics& g, int view, const PPOverridesPage& overridesPage) const
{
    if (view == Editor::overridesView)
    {
        paintField (g, overridesPage.getFieldStroke());
        paintField (g, pageStroke);
        paintField (g, overridesPage.getFieldFill());
        paintField (g, pageFill);
        return;
    }

    paintField (g, switchesStroke);
    paintField (g, pageStroke);
    paintField (g, switchesFill);
    paintField (g, pageFill);
    // Painted last, so none of the other fields can cover it.
    paintField (g, functionsField);
}

//==============================================================================
void PPSwitchEditorWidgets::showSelectedColour (int colour)
{
    // Null without a skin or an image name; the selected swatch then shows its toggle state only.
    auto* selection = skin != nullptr && selectionImage.isNotEmpty() ? skin->getDrawable (selectionImage, false) : nullptr;

    for (auto& entry : colourButtons)
    {
        const auto on = entry.value == colour;
        // Sent without notification, so showing a colour doesn't come back to the editor as if the
        // user had clicked. A colour that matches no entry switches every button off.
        entry.button->setToggleState (on, juce::dontSendNotification);

        // Only the swatches, whose values lie strictly between default and off, carry the image.
        // Passing null to the others in that range removes the mark from the swatch selected
        // before.
        if (entry.value > defaultColour && entry.value < offColour)
            entry.button->setImages (on ? selection : nullptr, on ? selection : nullptr, on ? selection : nullptr,
                                     selectionPlacement);
    }
}

void PPSwitchEditorWidgets::showRing (int n, int colour)
{
    auto* button = getSwitchButton (n);

    // The colour has to be an index into the ring images: with 13 of them, 0 to 12 are accepted
    // and 13 or -1 leaves the button as it is.
    if (button == nullptr || ! juce::isPositiveAndBelow (colour, ringImages.size()))
        return;

    const auto& name = ringImages[colour];

    // The name stored on the button tells whether the ring changes at all, so repeated calls with
    // the same colour cost neither a drawable nor a repaint.
    if (button->getRingImageName() != name && skin != nullptr)
    {
        button->setRingImage (name, skin->getDrawable (name, false));
        button->repaint();
    }
}

int PPSwitchEditorWidgets::colourValueOf (const juce::Button* button) const noexcept
{
    // Compares addresses, so any button may be passed in, including those that have nothing to do
    // with colours.
    for (auto& entry : colourButtons)
        if (button == entry.button.get())
            return entry.value;

    return -1;
}

//==============================================================================
PPFootSwitchCtrl* PPSwitchEditorWidgets::getSwitchButton (int n) const noexcept
{
    return juce::isPositiveAndBelow (n, numSwitches) ? switchButtons[(size_t) n].get() : nullptr;
}

Z3DropDownCtrl* PPSwitchEditorWidgets::getFunctionDropDown (bool tap, int slot) const noexcept
{
    // The slot is checked, not the final index: a tap slot of slotsPerHalf would still be inside
    // the array but would return the hold half's slot 0.
    return juce::isPositiveAndBelow (slot, (int) slotsPerHalf)
               ? functionDropDowns[(size_t) ((tap ? 0 : slotsPerHalf) + slot)].get()
               : nullptr;
}

QELPaintedButton* PPSwitchEditorWidgets::getColourButton (int value) const noexcept
{
    // Searches by value and not by position, because off and default are stored after the swatches
    // and either may be absent.
    for (auto& entry : colourButtons)
        if (entry.value == value)
            return entry.button.get();

    return nullptr;
}

QELPaintedButton* PPSwitchEditorWidgets::getActionButton (int which) const noexcept
{
    return juce::isPositiveAndBelow (which, numActionButtons) ? actionButtons[(size_t) which].get() : nullptr;
}

ClickableLabel* PPSwitchEditorWidgets::getPageButton (int view) const noexcept
{
    // A view's number is the position of its button among the skin's button elements, so their
    // order there must match the editor's view numbers.
    return juce::isPositiveAndBelow (view, numPageButtons) ? pageButtons[(size_t) view].get() : nullptr;
}
