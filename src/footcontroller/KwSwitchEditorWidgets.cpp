/*
 * Turns the skin's XML elements into the editor's child components and keeps them reachable under
 * a "group/name" key. build() works through the Layout, Switches and Functions groups and then
 * makes the switch grid, which depends on the origin that the Switches background field left in
 * switchOrigin. The widgets map and switchControls own the components, while layoutButtons and
 * functionDropDowns hold plain pointers to components the map owns. Elements whose names start
 * with "field" become no component: their properties are stored and drawn by paintFields().
 */
#include "footcontroller/KwSwitchEditorWidgets.h"

#include "controls/DropDownCtrl.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/SwitchEditorSupport.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The layout buttons "1"-"8": two rows of four at this step. */
constexpr int layoutButtonStep = 29, layoutButtonsPerRow = 4;

/** The switch grid from the Switches group's origin: the first column, the column step and the
    two rows. */
constexpr int gridLeft = 200, gridStep = 150, lowerRowY = 119, upperRowY = 7, switchesPerRow = 6;

// Character limits for typed input: the first is for the layout number, the second for the other
// readouts.
constexpr int layoutNumberLength = 3, layoutNameLength = 31;

// "Layout" and "btnLayout3" give "Layout/btnLayout3". paintFields() spells such keys out in full,
// so the separator has to stay the same in both places.
juce::String keyOf (const juce::String& group, const juce::String& name)
{
    return group + "/" + name;
}

// The skin's position is relative to the origin, so a group can be moved as a whole. The result is
// null when no button could be made from the style, and the caller has to test for it.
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
        // A click only notifies the listeners; the toggle state changes only when code sets it.
        button->setClickingTogglesState (false);
    }

    return button;
}
// The Master button's index in layoutButtons. The numbered buttons take the indices below it, so
// it also serves as their count.
constexpr int masterLayout = KwSwitchEditor::masterLayout;
} // namespace

KwSwitchEditorWidgets::KwSwitchEditorWidgets (KwSwitchEditor& editorToFill, const SkinManager* skinToRead)
    : editor (editorToFill), skin (skinToRead)
{
}

KwSwitchEditorWidgets::~KwSwitchEditorWidgets() = default;

//==============================================================================
void KwSwitchEditorWidgets::build (const GroupBuilt& functionsBuilt)
{
    // The section can be non-null only when the skin is, which lets the test below dereference the
    // skin.
    auto* section = skin != nullptr ? skin->getSection ("KwSwitchEditor") : nullptr;

    if (section != nullptr && skin->getSkinXml() != nullptr)
        for (auto* group : { "Layout", "Switches", "Functions" })
            buildGroup (*section, group, functionsBuilt);

    // The style must be read before createSwitchControls(), which takes the size and look of every
    // control from it. Both steps run without a skin too.
    readFootswitchProperties (skin, skin != nullptr ? skin->getSection ("KwFootSwitch") : nullptr, switchStyle);
    createSwitchControls();
}

// Chooses the kind of widget by the prefix of the element's name; an element matching none of the
// prefixes is passed over.
void KwSwitchEditorWidgets::buildGroup (const juce::XmlElement& section, const juce::String& group,
                                        const GroupBuilt& functionsBuilt)
{
    // The Functions group places its widgets from its background field; the others use the
    // window's coordinates.
    juce::Point<int> origin;

    // A pass of its own, because the background element may come after widgets that are placed
    // from it. The origin stays at 0, 0 for the other groups.
    if (group == "Functions")
        for (auto* element : section.getChildWithTagNameIterator ("Widget-" + group))
            if (element->getStringAttribute ("name") == "fieldBackground")
                origin = parseFloatRectangle (element->getStringAttribute ("bounds")).getPosition().toInt();

    for (auto* element : section.getChildWithTagNameIterator ("Widget-" + group))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.startsWith ("field"))
        {
            FieldProperties field;
            readFieldProperties (element, field);

            // Kept for createSwitchControls(), which places the grid from this point; it remains
            // 0, 0 if the skin has no such field.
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
            // Clicks on a label go through to whatever lies beneath it.
            label->setInterceptsMouseClicks (false, false);

            if (style.width == 0)
                label->fitWidthToText();

            add (group, name, std::move (label));
        }
        else if (name == "btnLayout")
        {
            // One element serves as the pattern for all the numbered buttons. The exact name has
            // to be tested before the "btn" prefix, which would match as well and make a single
            // button.
            createLayoutButtons (*element);
        }
        else if (name.startsWith ("btn"))
        {
            std::unique_ptr<juce::Button> button;

            if (element->hasAttribute ("upImage"))
                button = QELDrawableButton::createFromSkin (skin, element, name, nullptr, false);
            else
                button = makePaintedButton (skin, *element, origin);

            if (button != nullptr)
            {
                // Listeners are attached before add(), since the local pointer is empty once
                // ownership has moved.
                button->addListener (&editor);
                add (group, name, std::move (button));
            }
        }
        else if (name.startsWith ("edit"))
        {
            ZibFxReadoutProperties props;
            ZibFxReadout::readSkinProps (skin, element, props);
            auto readout = ZibFxReadout::createFromProps (props);
            readout->setResendUnchanged (false);

            // Zero is not among the characters accepted for the layout number; other readouts take
            // printable ASCII.
            if (name == "editLayoutNumber")
                readout->setInputRestrictions (layoutNumberLength, "123456789");
            else
                readout->setInputRestrictions (layoutNameLength, ZibFxReadoutProperties::printableAscii());

            readout->addChangeListener (&editor);
            add (group, name, std::move (readout));
        }
        else if (name.startsWith ("dd"))
        {
            DropDownProperties props;
            readDropDownProperties (skin, element, props);
            auto dropDown = Z3DropDownCtrl::create (props);
            dropDown->setTopLeftPosition (origin + props.bounds.getPosition());
            dropDown->addChangeListener (&editor);
            add (group, name, std::move (dropDown));
        }
    }

    if (group == "Functions")
    {
        // The shared style comes from the "dropdown_props" element, whose name does not start with
        // "dd" and so made no widget in the loop above.
        DropDownProperties style;

        for (auto* element : section.getChildWithTagNameIterator ("Widget-Functions"))
            if (element->getStringAttribute ("name") == "dropdown_props")
                readDropDownProperties (skin, element, style);

        createFunctionDropDowns (section, style, origin);
        // Called last, so the editor can already find the group's own widgets. The callback must
        // hold a target, as calling an empty std::function throws.
        functionsBuilt (section, origin);
    }

    // The cast passes a null through, so the entry stays null while no Master button has been
    // built.
    if (auto* master = dynamic_cast<juce::Button*> (find ("Layout", "btnLayoutMaster")))
        layoutButtons[masterLayout] = master;
}

void KwSwitchEditorWidgets::createFunctionDropDowns (const juce::XmlElement& section, const DropDownProperties& style,
                                              juce::Point<int> origin)
{
    using namespace SwitchEditorSupport;

    for (auto* element : section.getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto name = element->getStringAttribute ("name");
        const auto index = functionIndexOf (name);

        // Skips names that belong to no slot, and lets the first element for a slot win over later
        // ones.
        if (index < 0 || functionDropDowns[(size_t) index] != nullptr)
            continue;

        auto dropDown = makeFunctionDropDown (*element, style, origin, KwSwitchEditor::footControllerObject);
        dropDown->addChangeListener (&editor);
        functionDropDowns[(size_t) index] = dropDown.get();
        // add() makes the drop-down visible, so the value slots can only be hidden after it. The
        // remainder below removes the half from the index, giving tap and hold the same rule.
        add ("Functions", name, std::move (dropDown));

        // The value drop-downs show once the function gives their slot a caption.
        if (index % slotsPerHalf >= firstValueSlot)
            functionDropDowns[(size_t) index]->setVisible (false);
    }
}

void KwSwitchEditorWidgets::createLayoutButtons (const juce::XmlElement& element)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, &element, style);

    for (int i = 0; i < masterLayout; ++i)
    {
        auto button = QELPaintedButton::createFromProps (style);

        // All the buttons share one style; giving up here leaves the remaining entries null.
        if (button == nullptr)
            return;

        // Fills a row before starting the next: button "6" has i = 5, so column 1 and row 1, and
        // sits 29 to the right of and 29 below the first.
        button->setTopLeftPosition (style.bounds.getPosition()
                                    + juce::Point<int> (layoutButtonStep * (i % layoutButtonsPerRow),
                                                        layoutButtonStep * (i / layoutButtonsPerRow)));
        button->setParamName (juce::String (i + 1));
        button->setButtonText (juce::String (i + 1));
        button->setClickingTogglesState (false);
        button->addListener (&editor);
        layoutButtons[(size_t) i] = button.get();
        add ("Layout", "btnLayout" + juce::String (i + 1), std::move (button));
    }
}

void KwSwitchEditorWidgets::add (const juce::String& group, const juce::String& name, std::unique_ptr<juce::Component> widget)
{
    if (widget == nullptr)
        return;

    widget->setName (name);
    editor.addAndMakeVisible (*widget);
    // A second widget under the same key destroys the first, so a name whose pointer is held in
    // layoutButtons or functionDropDowns must not be used again.
    widgets[keyOf (group, name)] = std::move (widget);
}

juce::Component* KwSwitchEditorWidgets::find (const juce::String& group, const juce::String& name) const
{
    const auto found = widgets.find (keyOf (group, name));
    return found != widgets.end() ? found->second.get() : nullptr;
}

void KwSwitchEditorWidgets::createSwitchControls()
{
    for (int p = 0; p < numSwitches; ++p)
    {
        auto control = std::make_unique<FootswitchCtrl> ("footswitch");
        control->applyStyle (switchStyle);
        control->setSwitchNumber ((juce::uint16) p);
        const auto column = p % switchesPerRow;
        const auto y = p < switchesPerRow ? lowerRowY : upperRowY;
        // Positions count from the left of the lower row. Position 8 is column 2 of the upper row,
        // so it lies at 200 + 2 * 150 = 500 across and 7 down from the group's origin.
        control->setBounds (switchOrigin.x + gridLeft + gridStep * column, switchOrigin.y + y,
                            switchStyle.bounds.getWidth(), switchStyle.bounds.getHeight());
        control->setClickingTogglesState (false);
        control->setDragListener (&editor);
        control->addListener (&editor);
        // The editor also receives the control's own mouse events, besides its clicks and drags;
        // false leaves out events of components nested in the control.
        control->addMouseListener (&editor, false);
        editor.addAndMakeVisible (*control);
        // Stored here and not through add(), so find() does not know the switch controls.
        switchControls[(size_t) p] = std::move (control);
    }
}

//==============================================================================
Z3DropDownCtrl* KwSwitchEditorWidgets::getFunctionDropDown (bool tap, int slot) const noexcept
{
    using namespace SwitchEditorSupport;

    // Without this check a tap slot equal to slotsPerHalf would reach the hold half's first entry.
    if (slot < 0 || slot >= slotsPerHalf)
        return nullptr;

    return functionDropDowns[(size_t) ((tap ? 0 : slotsPerHalf) + slot)];
}

FootswitchCtrl* KwSwitchEditorWidgets::getSwitchControl (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, numSwitches) ? switchControls[(size_t) position].get() : nullptr;
}

void KwSwitchEditorWidgets::paintFields (juce::Graphics& g) const
{
    // The outer loop fixes the painting order whatever the order in the skin, so the layout-name
    // field lands on top of its background. Fields with other keys are not painted here.
    for (auto* key : { "Layout/fieldBackground", "Layout/fieldLayoutName", "Switches/fieldBackground", "Functions/fieldBackground" })
        for (auto& [name, field] : fields)
            if (name == key)
                paintField (g, field);
}
