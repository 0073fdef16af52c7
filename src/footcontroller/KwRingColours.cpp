/*
 * Works out which colour each foot switch's LED ring shows and keeps the colour swatches in step
 * with the current switch. createSwatches() has to run first, since it collects the buttons and
 * the ring images that refresh() uses. refresh() reads the polled values, resolves the colour
 * through override, per-preset function, own colour and function default, and puts the matching
 * image on the control. A swatch click goes the other way and writes the parameter.
 */
#include "footcontroller/KwRingColours.h"

#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/KwSwitchEditorWidgets.h"
#include "footcontroller/KwSwitchParameters.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** The colour values: 0 Default, 1-11 the swatches, 12 Off. */
constexpr int defaultColour = 0, offColour = 12, numSwatchColours = 11;

constexpr int looperCategory = 8, perPresetCategory = 9, numPerPreset = 24;

/** The looper functions' own colours, by function 0-5. */
constexpr int looperColours[] { 1, 4, 2, 5, 7, 9 };

const juce::XmlElement* findFunctionsElement (const juce::XmlElement& section, const juce::String& name)
{
    for (auto* element : section.getChildWithTagNameIterator ("Widget-Functions"))
        if (element->getStringAttribute ("name") == name)
            return element;

    return nullptr;
}
constexpr int numSwitches = KwSwitchEditor::numSwitches;
} // namespace

KwRingColours::KwRingColours (KwSwitchEditor& editorToServe, const SkinManager* skinToRead, const KwSwitchPoller& pollerToRead)
    : editor (editorToServe), skin (skinToRead), poller (pollerToRead)
{
}

//==============================================================================
void KwRingColours::createSwatches (const juce::XmlElement& section, juce::Point<int> origin, KwSwitchEditorWidgets& widgets)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (skin, findFunctionsElement (section, "color_btn_props"), style);

    // The swatches are numbered by their order in the skin.
    for (auto* element : section.getChildWithTagNameIterator ("Widget-color"))
    {
        // Without a usable style no swatch is made at all. The limit keeps swatch values within 1
        // to 11, as 12 already stands for Off.
        if (! style.valid || (int) colourSwatches.size() >= numSwatchColours)
            break;

        auto button = SwitchEditorSupport::makeColourSwatch (*element, style, origin, editor);
        const auto value = (int) colourSwatches.size() + 1;
        // The raw pointer is stored before the button is moved into the widgets, which take over
        // ownership. The swatches therefore must not be used after the widgets are gone.
        colourSwatches.push_back ({ button.get(), value });
        widgets.add ("Functions", "color" + juce::String (value), std::move (button));
    }

    // These two buttons come from the skin's own widgets and are left out if missing. They follow
    // the eleven colours in the list, which also fixes their place in the focus order.
    for (auto [name, value] : { std::pair { "btnColorOff", offColour }, std::pair { "btnColorDefault", defaultColour } })
        if (auto* button = dynamic_cast<QELPaintedButton*> (widgets.find ("Functions", name)))
            colourSwatches.push_back ({ button, value });

    if (auto* selection = findFunctionsElement (section, "color-selection"))
    {
        selectionImage = selection->getStringAttribute ("image");
        selectionPlacement = parseFloatRectangle (selection->getStringAttribute ("placement"));
    }

    // The order matters, as refresh() uses the colour value as the index: the first image belongs
    // to Default (0), the thirteenth to Off (12).
    for (auto* ring : section.getChildWithTagNameIterator ("Widget-ring"))
        ringImages.add (ring->getStringAttribute ("image"));
}

//==============================================================================
int KwRingColours::getDefaultRingColour (int category, int function) const
{
    // The device's default colours of categories 1-7, then of 10-13.
    if (category >= 1 && category <= 7)
        return poller.getColourDefault (category - 1);

    if (category >= 10 && category <= 13)
        return poller.getColourDefault (category - 3);

    // The looper's colours are fixed here instead of read from the device. Function 3 gives colour
    // 5; a function outside 0 to 5 gives Off.
    if (category == looperCategory)
        return juce::isPositiveAndBelow (function, (int) std::size (looperColours)) ? looperColours[function] : offColour;

    return offColour;
}

void KwRingColours::refresh (int switchIndex)
{
    const auto own = juce::isPositiveAndBelow (switchIndex, numSwitches) ? poller.getSwitchValues (switchIndex).ringColour.value
                                                                         : defaultColour;

    if (switchIndex == editor.getCurrentSwitch())
    {
        auto* selection = skin != nullptr && selectionImage.isNotEmpty() ? skin->getDrawable (selectionImage, false) : nullptr;

        for (const auto& swatch : colourSwatches)
        {
            const auto on = swatch.value == own;
            swatch.button->setToggleState (on, juce::dontSendNotification);

            // Off and Default show their selection by toggle state alone; the selection image is
            // laid over the eleven colours.
            if (swatch.value > defaultColour && swatch.value < offColour)
                swatch.button->setImages (on ? selection : nullptr, on ? selection : nullptr, on ? selection : nullptr,
                                          selectionPlacement);
        }
    }

    if (! juce::isPositiveAndBelow (switchIndex, numSwitches))
        return;

    // The colour the switch shows: its own, a per-preset switch's, or its function's default.
    const auto& values = poller.getSwitchValues (switchIndex);
    const auto override = values.perPresetOverride.value;
    auto shown = own;

    // Without an override the tap half decides. A per-preset function shows that switch's colour
    // even if this switch has its own colour; other functions give their default when the own
    // colour is Default.
    if (override < 0)
    {
        // The function's value counts from 1, the stored colours from 0: PP# 24 reads colour 23. A
        // value outside 1 to 24 falls back to the switch's own colour.
        const auto definition = values.tapValue1.value;

        if (values.tapCategory.value == perPresetCategory)
            shown = definition >= 1 && definition <= numPerPreset ? poller.getPerPresetColour (definition - 1) : own;
        else if (own == defaultColour)
            shown = getDefaultRingColour (values.tapCategory.value, values.tapFunction.value);
    }
    else
    {
        // An override beats the switch's own colour. If the per-preset switch is itself set to
        // Default, the default follows the overriding function, not the tap function it replaces.
        shown = override < numPerPreset ? poller.getPerPresetColour (override) : own;

        if (shown == defaultColour)
            shown = getDefaultRingColour (values.perPresetCategory.value, values.perPresetFunction.value);
    }

    auto* control = editor.controlShowing (switchIndex);

    if (control == nullptr || skin == nullptr || ! juce::isPositiveAndBelow (shown, ringImages.size()))
        return;

    const auto& name = ringImages[shown];

    // Comparing the image names avoids a repaint when the ring already shows this colour, which
    // matters as refresh() is called often with unchanged values.
    if (auto* drawable = skin->getDrawable (name, false); drawable != nullptr && control->getRingImageName() != name)
    {
        control->setRingImage (name, drawable);
        control->repaint();
    }
}

void KwRingColours::refreshAll()
{
    for (int s = 0; s < numSwitches; ++s)
        refresh (s);
}

bool KwRingColours::handleSwatchClick (juce::Button* button)
{
    for (const auto& swatch : colourSwatches)
    {
        if (button == swatch.button)
        {
            // The click changes no toggle state here; refresh() selects the swatch from the polled
            // value.
            editor.setParameter (ParamEdit { (juce::uint16) KwSwitchEditor::footControllerObject,
                                             (juce::uint16) KwSwitchParameters::ringColourOf (editor.getCurrentLayout(),
                                                                                              editor.getCurrentSwitch()),
                                             paramKindSetValue, (float) swatch.value },
                                 false, nullptr);
            return true;
        }
    }

    return false;
}

void KwRingColours::addFocusOrder (juce::Array<juce::Component*>& order) const
{
    for (const auto& swatch : colourSwatches)
        order.add (swatch.button);
}
