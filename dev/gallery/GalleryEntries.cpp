/*
 * Assembles the complete list of sample components for the gallery, each with the states it can be
 * drawn in. An entry holds a skin section, a name, its states, a builder and, where no skin style
 * is used, a sample style of its own. A typical builder reads the style element into a property
 * record, creates the widget from it, moves it to the origin, shows it and only then brings it
 * into the requested state through setters or made-up mouse and key events. The factories for
 * single widgets come first, then the parts drawn by the look-and-feel, and makeGalleryEntries
 * joins them with the lists from the other gallery sources. The look-and-feel parts need the
 * program's own look-and-feel installed as the default, and open menus and message boxes also need
 * a display.
 */
#include "BackupGallery.h"
#include "IrCaptureGallery.h"
#include "FirmwareOfferGallery.h"
#include "BoundControlGallery.h"
#include "BrowserGallery.h"
#include "BundleGallery.h"
#include "ExchangeGallery.h"
#include "DeviceControlGallery.h"
#include "FootControllerGallery.h"
#include "FootswitchGallery.h"
#include "SendDialogGallery.h"
#include "UtilityGallery.h"
#include "GalleryEntries.h"
#include "LibraryGallery.h"
#include "LookAndFeelPreviews.h"
#include "MenuSnapshotRunner.h"
#include "PageGallery.h"
#include "PaletteGallery.h"
#include "SetListGallery.h"
#include "ToolkitGallery.h"

#include "controls/CabNumReadout.h"
#include "controls/PelvoxControl.h"
#include "editor/EffectEditorMenus.h"
#include "menus/QMMenuBarModel.h"
#include "platform/MillisecondClock.h"
#include "skin/SkinValues.h"
#include "widgets/GenericDialogContent.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELControlField.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELGraphDisplay.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELLine.h"
#include "widgets/QELMeter.h"
#include "widgets/QELMultiLineLabelComponent.h"
#include "widgets/QELPaginationComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELPaintedDropDown.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderBar.h"
#include "widgets/QELSliderComponent.h"
#include "widgets/QELToggleButton.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/RectTextButton.h"
#include "widgets/TextEditorProperties.h"
#include "widgets/ZibFxReadout.h"

#include <iostream>

namespace
{
/** A mouse-enter event for a component, as the framework would send it. */
juce::MouseEvent mouseEnterEvent (juce::Component& component)
{
    // One time and one point serve both as the event's and as the mouse-down's, so the event
    // carries no elapsed time and no drag distance. The empty braces mean that no button is held.
    // A component of 100 by 20 gets the event at (50, 10).
    const auto now = juce::Time::getCurrentTime();
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, centre, now, 1, false);
}

//==============================================================================
/** A label of a style, with a text and, for styles the factory sizes itself, a width. */
GalleryEntry label (const char* name, const juce::String& text, juce::StringArray states, int width = 0)
{
    // The builder runs after this function has returned, so it keeps copies of the text and the
    // width. The states are needed only by the entry and are moved into it.
    return { "GenericControls", name, std::move (states),
             [text, width] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 LabelStyle style;
                 QELLabelComponent::readSkinProps (&skin, &element, style);
                 // Any text the style brings along is replaced in every state: by nothing for
                 // "empty", otherwise by the caller's sample. This has to happen before the label
                 // is created from the style.
                 style.text = state == "empty" ? juce::String() : text;
                 auto built = QELLabelComponent::createFromProps (style);
                 // Whatever position the style's bounds give, the sample starts at 0,0. The other
                 // builders do the same.
                 built->setTopLeftPosition (0, 0);

                 // A width of 0 keeps the size the factory chose. The section label passes 240,
                 // for example, and keeps its height.
                 if (width > 0)
                     built->setSize (width, built->getHeight());

                 built->setVisible (true);

                 // States without a branch, such as "normal" and "empty", leave the label as it
                 // was built. A new state name therefore needs a branch here, or it looks the same
                 // as "normal".
                 if (state == "hover")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "selected")
                     built->setSelected (true);
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A readout of a style showing a value, with units when given. */
GalleryEntry readout (const char* name, const juce::String& value, const juce::String& units)
{
    // The four states are the same for every readout; only the value and the units differ, and
    // both are copied into the builder because it runs later.
    return { "GenericControls", name, { "idle", "hover", "editing", "disabled" },
             [value, units] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 ZibFxReadoutProperties props;
                 ZibFxReadout::readSkinProps (&skin, &element, props);
                 auto built = ZibFxReadout::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 // The units are set even when there are none, as for the readout showing "64", so
                 // the sample never depends on a default.
                 built->setUnitsText (units);
                 built->setValueText (value);

                 // The state comes last, once units and value are in place. "idle" has no branch
                 // and stays as built.
                 if (state == "hover")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "editing")
                     built->showTextEditor();
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A painted button of a style with a label. */
GalleryEntry button (const char* name, const juce::String& text)
{
    // Unlike the labels, all painted buttons share one list of states, so a style added to the
    // list at the end is shown in all five.
    return { "GenericControls", name, { "normal", "over", "down", "toggled", "disabled" },
             [text] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 QELPaintedButtonStyle style;
                 QELPaintedButton::readSkinProps (&skin, &element, style);
                 auto built = QELPaintedButton::createFromProps (style);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName (text);

                 // Over and down are forced on the button directly, with no mouse event. This
                 // comes after setVisible, because showing a button can reset its state to that of
                 // the real mouse.
                 if (state == "over")
                     built->setState (juce::Button::buttonOver);
                 else if (state == "down")
                     built->setState (juce::Button::buttonDown);
                 else if (state == "toggled")
                 {
                     // The toggled look is reached through a device value of 1 on a button that
                     // was made toggleable first, not through a direct call that sets the toggle
                     // state.
                     built->setToggleable (true);
                     built->showDeviceValue (1, 0, {});
                 }
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

//==============================================================================
/** A drop-down with the menu it opened drawn below its value label, as it would drop down. */
class DropDownWithMenu : public juce::Component
{
public:
    // Takes over the drop-down and keeps a copy of the image handle; JUCE images share their
    // pixels, so this is cheap. An image that is not valid has no width or height, and the
    // component then is just as large as the drop-down needs.
    DropDownWithMenu (std::unique_ptr<QELPaintedDropDown> dropDownToShow, const juce::Image& menuImage)
        : dropDown (std::move (dropDownToShow)), menu (menuImage)
    {
        addAndMakeVisible (*dropDown);
        // The label's bounds are relative to its parent but are used here as this component's own
        // coordinates. That only works while the drop-down stays at 0,0, where dropDown() puts it.
        const auto value = dropDown->getValueLabel()->getBounds();
        menuPosition = { value.getX(), value.getBottom() };
        // The component grows to hold both parts. With a drop-down of 100 by 40, a label whose
        // lower left corner is at (0, 40) and a menu of 120 by 150, it becomes 120 by 190.
        setSize (juce::jmax (dropDown->getWidth(), menuPosition.x + menu.getWidth()),
                 juce::jmax (dropDown->getHeight(), menuPosition.y + menu.getHeight()));
    }

    // Drawn after the children, so the menu covers whatever part of the drop-down it overlaps, as
    // a real menu window would.
    void paintOverChildren (juce::Graphics& g) override
    {
        if (menu.isValid())
            g.drawImageAt (menu, menuPosition.x, menuPosition.y);
    }

private:
    // Owned here, since the builder gives the drop-down away and returns only this wrapper.
    std::unique_ptr<QELPaintedDropDown> dropDown;
    juce::Image menu;
    juce::Point<int> menuPosition;
};

/** A drop-down of a style showing one of a list of amp names. */
GalleryEntry dropDown (const char* name, const juce::String& caption)
{
    // The four states come from two kinds of component: "open" returns the drop-down inside a
    // wrapper with its menu, the others return the drop-down itself.
    return { "GenericControls", name, { "closed", "hovered", "disabled", "open" },
             [caption] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 LabeledFieldSkin record;
                 readLabeledFieldSkin (&skin, &element, record);
                 auto built = QELPaintedDropDown::createFromProps (record);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName (caption);
                 // Names and values run in parallel: six names, and the values 0 to 5 in the same
                 // order. A name added to one list needs its value in the other.
                 built->setItemList ({}, { "Clean", "Crunch", "Lead", "Bass", "Acoustic Sim", "Plexi 100W Jumped" },
                                     { 0, 1, 2, 3, 4, 5 }, {}, 1);

                 if (state == "hovered")
                 {
                     // The enter event goes to the value label, with the label as its component
                     // and its centre as the position, because the hover look belongs to that
                     // label and not to the whole drop-down.
                     built->getValueLabel()->mouseEnter (mouseEnterEvent (*built->getValueLabel()));
                 }
                 else if (state == "disabled")
                 {
                     // The replacement text is given before the control is disabled, so it is
                     // already there when the disabled look is drawn.
                     built->setDisabledText ("N/A");
                     built->setEnabled (false);
                 }
                 else if (state == "open")
                 {
                     // While the override is in scope, the popup goes to this runner, which leaves
                     // a picture of the menu in its snapshot. The runner is declared before the
                     // override that refers to it, so it is also destroyed after it.
                     MenuSnapshotRunner runner;
                     const PopupMenuRunner::ScopedOverride useRunner (runner);
                     built->showPopup();

                     // A missing picture is not fatal: a message goes to the error stream and the
                     // entry shows the drop-down alone, because the wrapper draws only a valid
                     // image.
                     if (! runner.snapshot.isValid())
                         std::cerr << "The open menu needs a display (run the gallery under xvfb-run); it is left out.\n";

                     // The snapshot is handed over before the runner goes out of scope, so the
                     // wrapper holds its own reference to the picture.
                     return std::unique_ptr<juce::Component> (new DropDownWithMenu (std::move (built), runner.snapshot));
                 }

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

//==============================================================================
/** A component that paints a field or a shape of a sample style. */
class DecorationSample : public juce::Component
{
public:
    // The painter is kept and called on each repaint, long after the builder has returned. It must
    // therefore capture what it draws by value, never a reference to the style element or to a
    // local.
    DecorationSample (std::function<void (juce::Graphics&)> painterToUse, int width, int height)
        : painter (std::move (painterToUse))
    {
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override { painter (g); }

private:
    std::function<void (juce::Graphics&)> painter;
};

// Sample styles of the decorations, whose skin styles come with the windows that draw them.
const char* const fieldStyle =
    "<Widget name=\"sampleField\" bounds=\"0.5,0.5,159,63\" radius=\"3\" fillColor=\"FF3A3D41\""
    " gradient_valid=\"1\" gradient_vertical=\"1\" gradient_clr1=\"00000000\" gradient_clr2=\"60000000\""
    " gradient_offset1=\"0\" gradient_offset2=\"64\" stroke=\"1\" strokeColor=\"FF5A5E64\""
    " boundsDivider1=\"8,31.5,144,1\" boundsDivider2=\"79.5,8,1,48\" dividerColor=\"FF5A5E64\"/>";

// The distance between copies is larger than the shape: 24 wide and repeated every 36 leaves gaps
// of 12.
const char* const shapeStyle = "<Widget name=\"sampleShape\" bounds=\"4,4,24,24\" fillColor=\"FFE0A030\" deltaX=\"36\"/>";

// The line runs at y 6, the middle of a box 12 high, which leaves room above and below for any
// thickness the sample uses.
const char* const lineStyle = "<Widget name=\"sampleLine\" bounds=\"0,0,160,12\" ptStartX=\"0\" ptStartY=\"6\""
                              " ptStopX=\"160\" ptStopY=\"6\" dashLengths=\"4,2\" color=\"FFB8BDC2\" lineThickness=\"1\"/>";

// A field with two labels as nested widgets. The caption covers y 0 to 16 and so straddles the
// field's upper edge at 8.5; its background colour is opaque, so that the outline does not run
// through the text.
const char* const controlFieldStyle =
    "<Widget name=\"sampleControlField\" bounds=\"0,0,200,72\" useAlpha=\"1\" alphaDisabled=\"0.4\">"
    "<Widget name=\"field_control\" bounds=\"0.5,8.5,199,63\" radius=\"3\" fillColor=\"FF3A3D41\""
    " stroke=\"1\" strokeColor=\"FF5A5E64\"/>"
    "<Widget name=\"label\" bounds=\"10,0,52,16\" text=\"Input\" font=\"Fonts/DejaVuSans.ttf\" fontSize=\"11\""
    " textJustify=\"centred\" borderSize=\"0\" normalTextColor=\"FFB8BDC2\" normalBgColor=\"FF2E3034\"/>"
    "<Widget name=\"label2\" bounds=\"12,30,176,20\" text=\"Level -12.0 dB\" font=\"Fonts/DejaVuSans.ttf\""
    " fontSize=\"13\" fontColor=\"FFE0E3E6\" textJustify=\"centredLeft\" borderSize=\"0\"/>"
    "</Widget>";

// The style travels with the entry, so no skin section is named and the builder needs nothing from
// the skin.
GalleryEntry fieldSample()
{
    const auto build = [] (const SkinManager&, const juce::XmlElement& element, const juce::String&)
    {
        // The properties are read once here and copied into the painter, which then no longer
        // needs the XML element. The field is 159 by 63 at an offset of 0.5, so a stroke 1 unit
        // wide centred on its edge exactly fills the outer units of the 160 by 64 sample.
        FieldProperties field;
        readFieldProperties (&element, field);
        return std::make_unique<DecorationSample> ([field] (juce::Graphics& g) { paintField (g, field); }, 160, 64);
    };

    return { {}, "sampleField", { "normal" }, build, fieldStyle };
}

// All three states use the same style and differ only in the corner radius, which the builder sets
// itself.
GalleryEntry shapeSample()
{
    const auto build = [] (const SkinManager&, const juce::XmlElement& element, const juce::String& state)
    {
        ShapeProperties shape;
        readShapeProperties (&element, shape);
        // Replaces any radius from the style. A radius of 24 is the full width of the 24 by 24
        // shape, which rounds it into an ellipse; 6 rounds just the corners and 0 leaves them
        // square.
        shape.radius = state == "ellipse" ? 24.0f : state == "rounded" ? 6.0f : 0.0f;

        // deltaX repeats the shape, as the owners of shapes use it.
        const auto paintRow = [shape] (juce::Graphics& g)
        {
            // Each repaint moves a fresh copy. The captured shape has to keep its place, or the
            // row would wander further right with each repaint.
            auto repeated = shape;

            // The copy moves after each pass, so the shape is painted at x 4, then 40, then 76.
            for (int i = 0; i < 3; ++i, repeated.bounds.translate ((float) shape.deltaX, 0.0f))
                paintShape (g, repeated);
        };

        // The last of the three shapes ends at 76 + 24 = 100, so a width of 112 holds the whole
        // row.
        return std::make_unique<DecorationSample> (paintRow, 112, 32);
    };

    return { {}, "sampleShape", { "ellipse", "rounded", "plain" }, build, shapeStyle };
}

// The states are variations of one style, made by changing the properties between reading and
// creating the line.
GalleryEntry lineSample()
{
    const auto build = [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
    {
        QelLineProperties props;
        QELLine::readSkinProps (&skin, &element, props);

        // The style is dashed, 4 on and 2 off. Every state other than "dashed" clears the pattern,
        // which includes "thinnest": that one is a solid line too.
        if (state != "dashed")
            props.dashLengths.clear();

        // A thickness of 0 asks for the thinnest line the component draws. It has to be set before
        // the line is created from the properties.
        if (state == "thinnest")
            props.lineThickness = 0.0f;

        auto line = QELLine::createFromProps (props);
        line->setVisible (true);
        return std::unique_ptr<juce::Component> (std::move (line));
    };

    return { {}, "sampleLine", { "dashed", "solid", "thinnest" }, build, lineStyle };
}

// Uses the nested sample style above, so the caption, the value text and the field are all built
// from one element.
GalleryEntry controlFieldSample()
{
    const auto build = [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
    {
        ControlFieldProperties props;
        QELControlField::readSkinProps (&skin, &element, props);
        auto field = QELControlField::createFromProps (props);
        field->setTopLeftPosition (0, 0);
        field->setVisible (true);
        // One call covers both states: "enabled" passes true, "disabled" false.
        field->setEnabled (state != "disabled");
        return std::unique_ptr<juce::Component> (std::move (field));
    };

    return { {}, "sampleControlField", { "enabled", "disabled" }, build, controlFieldStyle };
}

//==============================================================================
/** The expert pages' slider bar at a value, by fill mode, with its modifier glyph, editing and
    disabled. */
GalleryEntry sliderBar (const char* name)
{
    // The state names are more than labels here. The builder takes the fill mode and the
    // percentage out of them, so a new name of the form "fill1-20" works without further code.
    return { "GenericControls", name,
             { "fill0-30", "fill1-70", "fill2-25", "fill2-75", "fill2-middle", "modifier-off", "modifier-on", "editing",
               "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 QELSliderBarProperties props;
                 readQELSliderBarProperties (&skin, &element, props);
                 auto built = QELSliderBar::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName ("Feedback");
                 built->setUnitsText ("%");
                 // The "disabled" state depends on this: it never calls setEnabled but sends the
                 // value text "(off)", whose first character switches the bar off.
                 built->setDisableOnLeadingChar();

                 // The digit right after "fill" is the mode: "fill2-75" gives 2. All other states
                 // use mode 0.
                 const auto fillMode = state.startsWith ("fill") ? state.substring (4, 5).getIntValue() : 0;
                 // "middle" has to be tested before "fill", because "fill2-middle" matches both
                 // and its last part is no number; read as one it would give 0. So "fill2-middle"
                 // is 50, "fill2-75" is 75, and states without a percentage, such as "editing",
                 // take 40.
                 const auto percent = state.endsWith ("middle")  ? 50
                                    : state.startsWith ("fill") ? state.fromLastOccurrenceOf ("-", false, false).getIntValue()
                                                                : 40;
                 built->setFillMode (fillMode);
                 // The bar takes a proportion and a finished text side by side: 75 becomes 0.75
                 // and "75.0 %". Nothing here derives one from the other, so both must come from
                 // the same number.
                 built->setDisplayValue ((float) percent / 100.0f, juce::String (percent) + ".0 %");

                 if (state.startsWith ("modifier"))
                 {
                     // Both modifier states make the bar assignable; only "modifier-on" also marks
                     // the modifier as active. The difference between the two pictures is thus the
                     // glyph's own state and not its presence.
                     built->setModifierAssignable (true);
                     built->setModifierActive (state == "modifier-on");
                 }
                 else if (state == "editing")
                 {
                     // Typing is started with the Return key, the way a user would start it from
                     // the keyboard, so the editor opens with the value set above.
                     built->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                 }
                 else if (state == "disabled")
                 {
                     // Same proportion as the default of 40 percent; only the text changes, and
                     // its leading bracket disables the bar.
                     built->setDisplayValue (0.4f, "(off)");
                 }

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** Where a fader's parts lie, in the sizes of the built-in fader images. */
struct FaderLayout
{
    // The layouts are written as plain brace lists in makeGalleryEntries, which fill the fields
    // strictly in this order. Moving or inserting a field means changing all three fader layouts
    // with it. The image names are string literals, so a copied layout may keep the pointers.
    const char* slotImage;
    const char* thumbImage;
    const char* trackImage; ///< may be null
    // The slot and the thumb are placed within the component, not relative to each other. For the
    // vertical fader the slot covers y 38 to 268, and the thumb rectangle starts at y 205.
    juce::Rectangle<int> size, slotRect, thumbRect;
    // The two ends of the thumb's way in units of the component; the smaller end comes first, also
    // for a vertical fader (28 and 205).
    int travelMin, travelMax;
    bool vertical;
    juce::Rectangle<int> readoutRect, captionRect;
    // Mode 5 grows the indicator from the bottom and mode 4 from the middle; the centre below has
    // to match, 0 for the former and 0.5 for the latter.
    int indicatorMode;
    juce::Rectangle<float> indicatorRect;
    float indicatorCentre;
};

/** A drawing of the skin as an image of the size. */
juce::Image rasterise (const SkinManager& skin, const char* fileName, juce::Rectangle<int> size)
{
    // The image starts out fully transparent. If the skin has no such drawing, the result is still
    // a valid image of the right size, only empty. Of the rectangle just the width and height
    // count, so a slot at (0, 38) sized 73 by 230 gives an image of 73 by 230.
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);

    // With false the drawing stays with the skin and must not be deleted here. scrollableList asks
    // with true and takes over what it gets.
    if (auto* drawable = skin.getDrawable (fileName, false))
    {
        // The graphics context lives only inside this block, so drawing has ended before the image
        // is returned. Stretching ignores the drawing's proportions and fills the whole image.
        juce::Graphics g (image);
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    return image;
}

/** A fader built in code from the fader images of the skin, with a readout, a caption and an
    indicator, at several values, editing and disabled. Its layout is its style: the entry's
    sample style is an empty widget. */
GalleryEntry fader (const char* name, FaderLayout layout)
{
    // The layout is captured by value, because the caller's brace list is gone by the time the
    // builder runs.
    return { {}, name, { "low", "mid", "high", "editing", "disabled" },
             [layout] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto built = std::make_unique<QELSliderComponent>();
                 built->init (layout.size, layout.size, "Drag to change", {}, {}, {});
                 // The images are borrowed from the skin. The orientation goes in as a flag, and 0
                 // stands for a horizontal fader.
                 built->setImages (skin.getDrawable (layout.slotImage, false), layout.slotRect,
                                   skin.getDrawable (layout.thumbImage, false), layout.thumbRect,
                                   layout.vertical ? QELSliderComponent::vertical : 0);

                 // Only the vertical fader has a track drawing. It is turned into an image of the
                 // slot's size first, because the background is passed as an image and not as a
                 // drawing.
                 if (layout.trackImage != nullptr)
                     built->setBackgroundImage (rasterise (skin, layout.trackImage, layout.slotRect), layout.slotRect);

                 // The travel is given separately from the images, so a layout with another thumb
                 // size needs its ends adjusted as well.
                 built->setTravel (layout.travelMin, layout.travelMax);
                 built->createReadout (layout.readoutRect, {}, skin.getFont ("Fonts/DejaVuSans.ttf"), 13.0f,
                                       juce::Colour (0xffe0e3e6), juce::Justification::centred, {}, 0.8f);
                 built->setReadoutBackgroundColour (juce::Colour (0xff3a3d41));
                 built->setUnitsText ("dB");
                 built->setLabelStyle (layout.captionRect, juce::Justification::centred,
                                       skin.getFont ("Fonts/DejaVuSans.ttf"), juce::Colour (0xffb8bdc2), 11.0f);
                 built->setIndicatorStyle (layout.indicatorMode, layout.indicatorRect, 2.0f, juce::Colour (0xffe0a030),
                                           0.6f, layout.indicatorCentre);
                 built->setParamName ("Level");
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);

                 // "mid", "editing" and "disabled" all sit at 0.5, so these three pictures differ
                 // only in their state.
                 const auto proportion = state == "low" ? 0.2f : state == "high" ? 0.85f : 0.5f;
                 // The text maps the proportion to a range of -10 to 10: 0.2 reads "-6.0 dB", 0.5
                 // "0.0 dB" and 0.85 "7.0 dB". The fader does not work this out; it shows the text
                 // it is given.
                 built->setDisplayedValue (proportion, juce::String (proportion * 20.0f - 10.0f, 1) + " dB");

                 // As with the slider bar, the Return key opens the editor, after the value is set
                 // and the fader is visible.
                 if (state == "editing")
                     built->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             },
             "<Widget/>" };
}

//==============================================================================
/** The list style's attributes, as the windows that show a list read them. */
void applyListStyle (const SkinManager& skin, const juce::XmlElement& element, QelScrollableListCtrl& list)
{
    // Loads the font one attribute names at the size another one gives, or at 13 when the style
    // has no size. It captures by reference and must not be kept beyond this function.
    const auto fontOf = [&] (const char* attribute, const char* size)
    {
        return skin.getFont (element.getStringAttribute (attribute), (float) element.getDoubleAttribute (size, 13.0));
    };

    // Five fonts from two sizes: the number font has its own, the four name fonts share one. Their
    // line heights therefore stay equal when a cell changes between plain, bold and italic.
    const auto number = fontOf ("fontNumber", "numbersFontSize");
    const auto plain = fontOf ("fontPresetName", "namesFontSize");
    const auto bold = fontOf ("fontBold", "namesFontSize");
    // The slant is applied on top of the font the style names, so the name is italic even where
    // that font is an upright one.
    const auto italic = fontOf ("fontItalic", "namesFontSize").italicised();
    const auto boldItalic = fontOf ("fontItalicBold", "namesFontSize").italicised();
    const auto colour = [&] (const char* attribute) { return parseSkinColour (element.getStringAttribute (attribute)); };

    list.setScrollBarThickness();
    // An attribute missing from the style reads as 0, so a list style has to give the cell width,
    // the cell height and the icon column.
    list.getLayout().setCellSize (element.getIntAttribute ("cellWidth"), element.getIntAttribute ("cellHeight"));
    list.getLayout().setIconColumnWidth (element.getIntAttribute ("columnWidthSpacer"));
    list.getStyle().setNumberFont (&number, number.getHeight(), colour ("numbersColor"));
    list.getStyle().setNameFonts (&plain, &bold, &italic, &boldItalic, plain.getHeight(), colour ("namesColor"));
    list.getStyle().setCellColours (colour ("mouseOverColor"), colour ("selectionColor"), colour ("overlappingColor"));
    list.getStyle().setBackground (true, colour ("backgroundColor"));
    list.getStyle().setDefaultIcon (skin.getDrawable (element.getStringAttribute ("cellIcon"), false));
    // The text for an empty list is placed within the list's current bounds. The list must already
    // have its final size when this function is called, as it has in scrollableList, which passes
    // the size to the constructor.
    list.getStyle().setEmptyText ("No presets in this bank", plain, colour ("emptyListColor"), juce::Justification::centred,
                       list.getLocalBounds());
}

/** Forty presets over several columns: selected, current, hovered, boxed, marked and icon cells,
    a drag with its insertion line and range, the open name editor, and the empty list. */
GalleryEntry scrollableList()
{
    // One set of forty items serves three of the states; "empty" builds none. Which cells look
    // special is fixed by their index, and the states below refer to the same indexes.
    return { "GenericControls", "scrollableList", { "cells", "dragging", "editing", "empty" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 // Only the width and height of the style's bounds are used; the list itself is
                 // created at 0,0.
                 const auto bounds = parseIntRectangle (element.getStringAttribute ("bounds"));
                 auto list = std::make_unique<QelScrollableListCtrl> (0, 0, bounds.getWidth(), bounds.getHeight());
                 applyListStyle (skin, element, *list);
                 // Several cells are selected further down, which needs multiple selection
                 // switched on beforehand.
                 list->getSelection().setMultiSelect (true);
                 list->getDragAndDrop().setDragId ("gallery");

                 const char* names[] = { "Clean Machine", "Crunch Box", "Plexi Lead", "Bass DI", "Acoustic Sim",
                                         "Ambient Swell", "Tape Echo", "Rhythm Comp" };
                 const char* icons[] = { "svg/indicator-icon-standardres.svg", "svg/indicator-icon-finedex.svg",
                                         "svg/indicator-icon-plenex.svg" };
                 juce::OwnedArray<PickerItem> items;

                 // No items at all for "empty", so the list has only its text to show.
                 for (int i = 0; i < (state == "empty" ? 0 : 40); ++i)
                 {
                     auto* item = items.add (new PickerItem());
                     item->value = i;
                     item->numberText = "  " + juce::String (i).paddedLeft ('0', 3) + "  "; // as the picker numbers
                     item->numberJustification = juce::Justification::centred;
                     // Eight names repeated five times, with the round as a suffix: item 0 is
                     // "Clean Machine 1", item 13 "Ambient Swell 2". The last one, 39, stays
                     // nameless to show an empty slot.
                     item->nameText = i == 39 ? juce::String() : juce::String (names[i % 8]) + " " + juce::String (i / 8 + 1);
                     item->bold = i == 11;
                     item->italic = i == 12;

                     // Items 16, 17 and 18 get the three icons in order, which is why the index is
                     // shifted by 16.
                     if (i >= 16 && i < 19)
                     {
                         // Asking with true yields a drawing the item may own, so releasing the
                         // item does not touch the one held by the skin.
                         item->icon.reset (skin.getDrawable (icons[i - 16], true));
                         item->hasIcon = true;
                     }
                 }

                 // Without this guard the "empty" state would write through null pointers, because
                 // an OwnedArray answers an index outside its range with null.
                 if (! items.isEmpty())
                 {
                     // Each of the items 2 to 6 carries one colour feature, so every feature can
                     // be judged alone: a mark, an inner fill, a number colour, a highlight and a
                     // background. Each colour comes with a flag that says it is set.
                     items[2]->colourMarkSet = true;
                     items[2]->colourMark = juce::Colour (0xff4e9a52);
                     items[3]->innerFillSet = true;
                     items[3]->innerFillColour = juce::Colour (0xff3a3d41);
                     items[4]->numberColourSet = true;
                     items[4]->numberColour = juce::Colour (0xff888888);
                     items[5]->highlightSet = true;
                     items[5]->highlightColour = juce::Colour (0xffb8453c);
                     items[6]->backgroundSet = true;
                     items[6]->backgroundColour = juce::Colour (0xff3a3d41);
                     // Item 9 has the icon flag but no drawing of its own, unlike items 16 to 18.
                     // It is also marked as editable, and the "editing" state opens its name
                     // editor.
                     items[9]->hasIcon = true;
                     items[9]->setNameEditFlag (PickerItem::editable, true);
                 }

                 // A move drag, whose drop can go before or after a cell.
                 if (state == "dragging")
                 {
                     // Every item is changed, not just the dragged ones, since any cell may be the
                     // one under the drag.
                     for (auto* item : items)
                     {
                         item->setCellFlag (PickerItem::swapAllowed, false);
                         item->setCellFlag (PickerItem::copyAllowed, false);
                         item->setCellFlag (PickerItem::insertPositions, true);
                     }
                 }

                 juce::Array<PickerItem*> pointers;
                 pointers.addArray (items);
                 // The items have to be complete by now: marks, icons and drag flags are set
                 // above. The calls to getCell below need the cells that come from this call, so
                 // they cannot move ahead of it.
                 list->resetCells (pointers);

                 if (state == "cells")
                 {
                     // Three cells are selected in two ways: 9 by its id, then 13 and 14 added to
                     // it. Cell 14 is also hovered and 20 only hovered, so the picture shows hover
                     // both on top of a selection and without one.
                     list->getSelection().selectItemById (9, false);
                     list->getSelection().setCellSelected (13, true, false, false);
                     list->getSelection().setCellSelected (14, true, false, false);
                     list->getCell (14)->setHover (true);
                     list->getCell (20)->setHover (true);
                 }
                 else if (state == "dragging")
                 {
                     // Cells 1 and 2 play the dragged selection. The drop side is separate: cell
                     // 10 shows the insertion line, and cells 21 to 23 show a highlighted range.
                     list->getSelection().setCellSelected (1, true, true, false);
                     list->getSelection().setCellSelected (2, true, false, false);
                     list->getDragAndDrop().setDropHighlight (10, true);

                     for (int i = 21; i < 24; ++i)
                         list->getDragAndDrop().setDropHighlight (i, true);

                     // The point lies one unit below the cell's top edge, well inside its upper
                     // half, so the line marks the place before cell 10 and not after it.
                     list->getCell (10)->updateInsertPosition (juce::Point<int> (10, 1));
                 }
                 else if (state == "editing")
                 {
                     // The cell is selected before its editor opens. It has to be number 9, the
                     // one item marked as editable above.
                     list->getSelection().setCellSelected (9, true, true, false);
                     list->getCell (9)->showEditor();
                 }

                 return std::unique_ptr<juce::Component> (std::move (list));
             } };
}

/** Two panes with the splitter between them at 40 % of its travel. */
class SplitPanes : public juce::Component
{
public:
    // The component is made to reach the right and lower end of the travel, counted from 0,0, so
    // an area that does not start at the origin still fits. The position is set last, after the
    // splitter has its parent.
    SplitPanes (std::unique_ptr<QELWindowSplitter> splitterToShow, juce::Rectangle<int> travel)
        : splitter (std::move (splitterToShow))
    {
        setSize (travel.getRight(), travel.getBottom());
        addAndMakeVisible (*splitter);
        splitter->setPositionProportion (0.4, false);
    }

    // The panes follow the splitter's position at the time of painting and are not stored. For a
    // vertical bar 8 wide at x 100 in an area 300 wide, they cover 0 to 100 and 108 to 300; the
    // darker colour painted first remains in the strip between them.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff26282b));
        g.setColour (juce::Colour (0xff2e3034));
        const auto area = getLocalBounds();

        if (splitter->isVertical())
        {
            g.fillRect (area.withRight (splitter->getX()));
            g.fillRect (area.withLeft (splitter->getRight()));
        }
        else
        {
            g.fillRect (area.withBottom (splitter->getY()));
            g.fillRect (area.withTop (splitter->getBottom()));
        }
    }

private:
    // Owned here and asked for its position on each repaint, so it has to live as long as this
    // component.
    std::unique_ptr<QELWindowSplitter> splitter;
};

GalleryEntry windowSplitter()
{
    return { "GenericControls", "windowSplitter", { "vertical", "horizontal" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto splitter = QELWindowSplitter::createFromSkin (&skin, element);
                 juce::Rectangle<int> travel;
                 // getArea writes its answer into the rectangle passed in.
                 splitter->getArea (travel);

                 if (state == "horizontal")
                 {
                     // The skin's splitter is vertical, so the horizontal sample turns its area
                     // around: the old height becomes the width and a third of the old width the
                     // height. An area of 600 by 300 becomes 300 by 200.
                     travel = travel.withSize (travel.getHeight(), travel.getWidth() / 3);
                     splitter->setArea (travel);
                     splitter->setVertical (false);
                     // The bar's old width is its thickness and becomes the height; it is read
                     // before the resize takes effect. A bar 8 wide in the area above ends up 300
                     // by 8.
                     splitter->setSize (travel.getWidth(), splitter->getWidth());
                     splitter->setDotSize (24, 4); // the skin's dot, lying along the bar
                 }

                 // The turned area goes along, so that the sample's size matches the direction of
                 // the bar.
                 return std::unique_ptr<juce::Component> (new SplitPanes (std::move (splitter), travel));
             } };
}

//==============================================================================
/** A mouse event at the position on the component, with the buttons held. */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys buttons)
{
    // The general form of mouseEnterEvent: the caller picks the point, in the component's own
    // coordinates, and the buttons. It still reports a single click and no drag, with the press at
    // the same time and place.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, buttons,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

/** Where a knob's parts lie, in the sizes of the built-in knob drawings. */
struct KnobLayout
{
    // Filled by brace lists in makeGalleryEntries, so the order of the fields is part of their
    // meaning. The two names refer to string literals and stay valid when the layout is copied.
    const char* bodyImage;
    const char* pointerImage;
    juce::Rectangle<int> size;
    juce::Point<float> centre;
    // The body and the pointer are squares around the same centre, so the pointer turns about the
    // middle of the body. A side of 58.85 around (41.5, 60) spans x 12.075 to 70.925 and y 30.575
    // to 89.425.
    float bodySide, pointerSide;
    juce::Rectangle<int> readoutRect;
    // The small knob sets this because its readout and its caption share one rectangle: the value
    // may appear there only while it is being typed.
    bool readoutHidden;
    juce::Rectangle<int> captionRect;
    bool globalMix;
};

/** A knob built in code from the built-in knob drawings, turned over 300 degrees: at its
    minimum, middle and maximum, with the Global Mix toggle on, typing a value and disabled by
    its value text. Its layout is its style: the entry's sample style is an empty widget. */
GalleryEntry knob (const char* name, KnobLayout layout)
{
    // The first three names are also values: the builder compares them to find the knob's
    // position, so they cannot be renamed freely.
    juce::StringArray states { "0", "0.5", "1", "editing", "disabled" };

    // Inserted at index 3, after the three positions and before "editing". A knob without the
    // toggle never gets this state, so the builder need not check again before it switches the
    // toggle on.
    if (layout.globalMix)
        states.insert (3, "globalMixOn");

    return { {}, name, states,
             [layout] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto built = std::make_unique<QELRotaryKnob>();
                 built->setBounds (layout.size);
                 // Turns a side length into a square around the knob's centre. It refers to the
                 // captured layout and is used only during this call.
                 const auto square = [&layout] (float side)
                 { return juce::Rectangle<float> (side, side).withCentre (layout.centre); };
                 built->setKnobDrawables (skin.getDrawable (layout.bodyImage, false), square (layout.bodySide),
                                          skin.getDrawable (layout.pointerImage, false), square (layout.pointerSide));

                 QELRotaryKnob::ReadoutProperties readout;
                 // The properties are filled in completely and passed in one go, before the knob
                 // is shown or given a value.
                 readout.bounds = layout.readoutRect;
                 readout.fieldColour = juce::Colour (0xff3a3d41);
                 readout.font = skin.getFont ("Fonts/DejaVuSans.ttf");
                 readout.fontHeight = 13.0f;
                 readout.fontColour = juce::Colour (0xffe0e3e6);
                 readout.justification = juce::Justification::centred;
                 readout.minHorzScale = 0.8f;
                 readout.hideUntilTyping = layout.readoutHidden;
                 built->setReadoutProps (readout);

                 built->createNameLabel (layout.captionRect, juce::Colour (0xffb8bdc2),
                                         skin.getFont ("Fonts/DejaVuSans.ttf"), juce::Justification::centredTop, 11.0f);
                 built->setParamName ("Drive");
                 built->setSweepAngle (300.0f);
                 // Tells the knob that a value text starting with a bracket means disabled; the
                 // last state below sends "(off)" to use it.
                 built->setDisablingChar (true, '(');

                 // The drawing for the released button is passed twice, so two of its looks are
                 // the same and only the pressed one differs. The button lies at the lower left,
                 // from y 96 to 116, beside the caption that begins at y 100.
                 if (layout.globalMix)
                     built->createGlobalMixButton (skin.getDrawable ("svg/knob/globalmix_up.svg", false),
                                                   skin.getDrawable ("svg/knob/globalmix_up.svg", false),
                                                   skin.getDrawable ("svg/knob/globalmix_down.svg", false),
                                                   { 0, 96, 20, 20 });

                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);

                 // The states that are not positions share 0.35, away from both ends and the
                 // middle, so their pictures cannot be taken for one of the first three.
                 const auto value = state == "0" ? 0.0f : state == "1" ? 1.0f : state == "0.5" ? 0.5f : 0.35f;
                 // The text shows ten times the proportion with one decimal: 0.35 reads "3.5" and
                 // 1 reads "10.0".
                 built->setDisplayedValue (value, juce::String (value * 10.0f, 1));

                 // The toggle is driven by the knob's second value, so it changes without touching
                 // the position set above. For "disabled" it is the other way round: the position
                 // is sent again unchanged and only the text differs.
                 if (state == "globalMixOn")
                     built->setSecondValue (1);
                 else if (state == "editing")
                     built->showValueEditor();
                 else if (state == "disabled")
                     built->setDisplayedValue (value, "(off)");

                 return std::unique_ptr<juce::Component> (std::move (built));
             },
             "<Widget/>" };
}

/** A drawable button of a style in its states; toggleable ones also toggled on. */
GalleryEntry drawableButton (const char* section, const char* name, bool toggleable, juce::String sample = {})
{
    // "on" is inserted at index 3, which gives normal, over, down, on, disabled. Buttons that are
    // not toggleable keep the four states.
    juce::StringArray states { "normal", "over", "down", "disabled" };

    if (toggleable)
        states.insert (3, "on");

    // The section and the sample are alternatives: a button from the skin names its section and
    // has no sample, while the gallery's own button passes a sample and no section.
    return { section, name, states,
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 DrawableButtonProperties props;
                 QELDrawableButton::readSkinProps (&skin, &element, props);
                 auto built = QELDrawableButton::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);

                 // The caption is read here and not with the other properties. An element without
                 // this attribute skips the whole block, and the button stays without a label.
                 if (element.hasAttribute ("caption"))
                 {
                     const auto font = skin.getFont ("Fonts/DejaVuSans.ttf");
                     // The label begins 24 units in, past a square image 20 high, and its 72 units
                     // end exactly at the sample's width of 96.
                     built->setLabel ({ 24, 0, 72, 20 }, juce::Justification::centredLeft, &font, {}, 12.0f);
                     built->setLabelColours (juce::Colour (0xffb8bdc2), juce::Colour (0xffe0e3e6),
                                             juce::Colour (0xffe0a030));
                     built->setValueText (element.getStringAttribute ("caption"));
                     // Called once the label, its colours and its text are all set, so that the
                     // display reflects the three together.
                     built->refreshDisplay();
                 }

                 // Worked out after any label was added and the button was placed, and shared by
                 // the over and down events.
                 const auto centre = built->getLocalBounds().getCentre().toFloat();

                 if (state == "over")
                 {
                     built->mouseEnter (mouseEventAt (*built, centre, {}));
                 }
                 else if (state == "down")
                 {
                     // An enter event comes before the press, the order in which a real mouse
                     // would cause them. The press then carries the left button, while the enter
                     // events carry none.
                     built->mouseEnter (mouseEventAt (*built, centre, {}));
                     built->mouseDown (mouseEventAt (*built, centre, juce::ModifierKeys::leftButtonModifier));
                 }
                 else if (state == "on")
                 {
                     // The button has to be toggleable before its toggle state is set; no listener
                     // is told about the change.
                     built->setToggleable (true);
                     built->setToggleState (true, juce::dontSendNotification);
                 }
                 else if (state == "disabled")
                 {
                     built->setEnabled (false);
                 }

                 return std::unique_ptr<juce::Component> (std::move (built));
             },
             std::move (sample) };
}

// Normal and over use the same drawing and differ only in opacity, 0.8 against 1. Pressing swaps
// the drawing.
const char* const drawableButtonStyle =
    "<Widget name=\"sampleDrawableButton\" bounds=\"0,0,96,20\" imageNormal=\"svg/knob/globalmix_up.svg\""
    " imageOver=\"svg/knob/globalmix_up.svg\" imageDown=\"svg/knob/globalmix_down.svg\" caption=\"Global Mix\""
    " useOpacity=\"1\" opacityNormal=\"0.8\" opacityOver=\"1\" opacityDown=\"1\"/>";

//==============================================================================
/** A meter on its slot: the style's area with the slot 2 units around the bar. */
class MeterSample : public juce::Component
{
public:
    // The component has the size of the whole style area, while the meter keeps the place its own
    // style gave it. For the internal meter that is a bar of 8 by 230 at (16, 8) in an area of 40
    // by 274.
    MeterSample (std::unique_ptr<QELMeter> meterToShow, juce::Rectangle<int> area) : meter (std::move (meterToShow))
    {
        setSize (area.getWidth(), area.getHeight());
        addAndMakeVisible (*meter);
    }

    // The slot follows the meter's bounds: for the bar just named it is 12 by 234 at (14, 6). The
    // meter is a child and so is painted over it, which leaves a rim of 2 units.
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colour (0xff292929));
        g.fillRect (meter->getBounds().expanded (2));
    }

private:
    // The wrapper is the sole owner; the builder gives the meter up when it hands it over.
    std::unique_ptr<QELMeter> meter;
};

/** A meter of a style at levels in decibels ("-12dB") on its range, or proportions ("0.4")
    for a meter without a scale. */
GalleryEntry meter (const char* section, const char* name, juce::StringArray states, float minimumDb,
                    float maximumDb, juce::String sample = {})
{
    // The range is captured for the decibel states only. A meter driven by proportions passes 0
    // for both ends, and they are never used.
    return { section, name, std::move (states),
             [minimumDb, maximumDb] (const SkinManager&, const juce::XmlElement& element, const juce::String& state)
             {
                 MeterProperties props;
                 // The bar's style is the nested widget named "meter"; the outer element
                 // contributes only its bounds, read further down. A meter style without that
                 // child would leave nothing to read.
                 QELMeter::readSkinProps (element.getChildByAttribute ("name", "meter"), props);
                 auto bar = QELMeter::createFromProps (props);

                 if (state.endsWith ("dB"))
                 {
                     // The state name holds the level: "-12dB" loses its last two characters and
                     // becomes -12.
                     const auto decibels = state.dropLastCharacters (2).getFloatValue();
                     const auto gain = bar->getScaleMode() == MeterProperties::gainScale;
                     // The meter expects a linear level but a range in decibels. On a gain scale
                     // the level is an amplitude, so -12 dB is 10^(-12/20), about 0.25; on the
                     // other scales it is a power, and -12 dB is 10^(-12/10), about 0.063. With
                     // the wrong divisor the bar would stand at half or at twice the decibels in
                     // its state name.
                     bar->setLevel (std::pow (10.0f, decibels / (gain ? 20.0f : 10.0f)), minimumDb, maximumDb);
                 }
                 else
                 {
                     bar->setNormalizedLevel (state.getFloatValue());
                 }

                 // Taken from the outer element, so the sample includes the room around the bar
                 // and not just the bar.
                 const auto area = parseIntRectangle (element.getStringAttribute ("bounds"));
                 return std::unique_ptr<juce::Component> (new MeterSample (std::move (bar), area));
             },
             std::move (sample) };
}

// Has the same shape as the skin's meter styles, an outer area with a nested "meter", so the same
// builder can read it. Its on and off colours come in three pairs: normal, before clipping and
// clipping.
const char* const internalVuMeterStyle =
    "<Widget name=\"sampleMeterVuInternal\" bounds=\"0,0,40,274\">"
    "<Widget name=\"meter\" bounds=\"16,8,8,230\" type=\"vu_internal\" fillColorOn=\"qelUniversalBlue\""
    " fillColorOff=\"black\" fillColorOnPreClip=\"qelYellow\" fillColorOffPreClip=\"FF3A3016\""
    " fillColorOnClip=\"FF961400\" fillColorOffClip=\"FF371E1E\"/></Widget>";

//==============================================================================
/** A graph display on the background of the editor pages' graphs: black, a 2-unit frame and
    dividers in dark grey. */
class GraphSample : public juce::Component
{
public:
    // The size is fixed at 338 by 200, and the display is inset by 2 on each side, which makes it
    // 334 by 196. graph() gives it that very size beforehand, so mouse positions sent there remain
    // right here.
    GraphSample (std::unique_ptr<QELGraphDisplay> displayToShow, int rows, int columns)
        : display (std::move (displayToShow)), horizontalDividers (rows), verticalDividers (columns)
    {
        setSize (338, 200);
        display->setBounds (getLocalBounds().reduced (2));
        addAndMakeVisible (*display);
    }

    void paint (juce::Graphics& g) override
    {
        // Inset by 1, so that the frame, 2 units wide and centred on this edge, covers exactly the
        // outer 2 units and ends where the display begins.
        const auto area = getLocalBounds().toFloat().reduced (1.0f);
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (area, 7.0f);
        g.setColour (juce::Colour (0xff292929));

        for (int i = 1; i <= horizontalDividers; ++i)
        {
            // n dividers cut the area into n + 1 equal parts. With three of them in a height of
            // 198 the parts are 49.5 high, and the lines lie at y 50.5, 100 and 149.5.
            const auto y = area.getY() + (float) i * area.getHeight() / (float) (horizontalDividers + 1);
            g.drawLine (area.getX(), y, area.getRight(), y, 1.0f);
        }

        for (int i = 1; i <= verticalDividers; ++i)
        {
            // The same rule across the width: five dividers in 336 units stand 56 apart, the first
            // at x 57.
            const auto x = area.getX() + (float) i * area.getWidth() / (float) (verticalDividers + 1);
            g.drawLine (x, area.getY(), x, area.getBottom(), 1.0f);
        }

        // Drawn last, so the frame covers the ends of the dividers.
        g.drawRoundedRectangle (area, 7.0f, 2.0f);
    }

private:
    std::unique_ptr<QELGraphDisplay> display;
    int horizontalDividers, verticalDividers;
};

/** A curve of n samples of the function over 0..1. */
std::vector<float> curveOf (int n, const std::function<float (float)>& function)
{
    // n has to be at least 2, because the positions are divided by n - 1. Both ends are included:
    // with 31 samples, sample 0 is at 0, sample 15 at 0.5 and sample 30 at 1.
    std::vector<float> samples ((size_t) n);

    for (int i = 0; i < n; ++i)
        samples[(size_t) i] = function ((float) i / (float) (n - 1));

    return samples;
}

/** The graph display in each of its modes, with a dot and, for the responses, the cursor. */
GalleryEntry graph()
{
    // All states go through the same display and background. What changes is the mode switched on,
    // the curves handed over and the number of dividers behind them.
    return { {}, "graph", { "line", "bipolar", "bars", "concatenate" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 const auto blue = parseSkinColour ("qelUniversalBlue");
                 const auto yellow = parseSkinColour ("qelYellow");
                 auto display = std::make_unique<QELGraphDisplay>();
                 // Given its size before the mouse moves below are sent, since their positions are
                 // meant within this size.
                 display->setSize (334, 196);
                 display->setDotColour (yellow);
                 display->setFilledDots (true);
                 // The grid for the two response graphs. The bars change only the rows, and the
                 // concatenated taps change both.
                 auto rows = 3, columns = 5;

                 if (state == "line" || state == "bipolar")
                 {
                     // A low shelf and a peak, and the sum of both, on a logarithmic frequency axis.
                     const auto bump = [] (float x, float centre, float width)
                     { return std::exp (-(x - centre) * (x - centre) / (2.0f * width * width)); };
                     // The shelf is a smooth step: about 0.35 at the left end, half of that,
                     // 0.175, at x 0.3, and almost nothing beyond 0.6.
                     const auto shelf = curveOf (256, [] (float x) { return 0.35f / (1.0f + std::exp ((x - 0.3f) * 20.0f)); });
                     // A negative peak, so a dip: -0.45 at its centre at x 0.68, and about -0.27
                     // at 0.07 to either side.
                     const auto peak = curveOf (256, [&bump] (float x) { return -0.45f * bump (x, 0.68f, 0.07f); });
                     std::vector<float> sum (shelf.size());

                     // The curves can be added sample by sample because both were made with 256
                     // points over the same range.
                     for (size_t i = 0; i < sum.size(); ++i)
                         sum[i] = shelf[i] + peak[i];

                     if (state == "line")
                     {
                         // Without the bipolar mode the curve has to lie between 0 and 1, so zero
                         // is lifted to half height. The bottom of the dip then comes out near
                         // 0.05, still inside the graph.
                         for (auto& v : sum)
                             v += 0.5f;

                         display->setCurveData (0, sum.data(), (int) sum.size(), blue, 2.0f, -1);
                     }
                     else
                     {
                         // In bipolar mode the curves keep their sign and need no offset. The sum
                         // goes in as curve 2, after its two parts, and is drawn with a wider
                         // line.
                         display->setBipolar (true);
                         display->setCurveData (0, shelf.data(), (int) shelf.size(), juce::Colour (0xffcc0000), 1.5f, -1);
                         display->setCurveData (1, peak.data(), (int) peak.size(), juce::Colour (0xff00cc00), 1.5f, -1);
                         display->setCurveData (2, sum.data(), (int) sum.size(), blue, 2.0f, -1);
                     }

                     // The dot sits on the sum, which is curve 0 in the one state and curve 2 in
                     // the other. The value 0.68 is the centre of the dip, so the dot marks its
                     // lowest point.
                     display->setDotShown (state == "line" ? 0 : 2, true);
                     display->setDotFromValue (state == "line" ? 0 : 2, 0.68f);
                     display->setCursor (true, 20.0f, 20000.0f, "Hz", skin.getFont ("Fonts/DejaVuSans.ttf", 14.0f),
                                         juce::Colour (0xffd3d3d3), { 6, 4 });
                     // The cursor follows the mouse, so a move with no button held has to be sent
                     // before there is one to see.
                     display->mouseMove (mouseEventAt (*display, { 210.0f, 100.0f }, {}));
                 }
                 else if (state == "bars")
                 {
                     // The levels stay between 0.15 and 0.75, so no bar vanishes and none reaches
                     // the top. The last factor lowers the humps towards the right, down to half
                     // at x 1.
                     const auto levels = curveOf (31, [] (float x) { return 0.15f + 0.6f * std::abs (std::sin (x * 7.0f)) * (1.0f - 0.5f * x); });
                     display->setBarMode (true, 2);
                     display->setCurveData (0, levels.data(), (int) levels.size(), blue, 1.0f, -1);
                     display->setDotShown (0, true);
                     // Bars are picked by index and not by value: 12 is the thirteenth bar, at x
                     // 0.4 with a level of about 0.31.
                     display->setDotIndex (0, 12);
                     display->setCursor (true, 20.0f, 20000.0f, "Hz", skin.getFont ("Fonts/DejaVuSans.ttf", 14.0f),
                                         juce::Colour (0xffd3d3d3), { 6, 4 });
                     display->mouseMove (mouseEventAt (*display, { 90.0f, 100.0f }, {}));
                     rows = 5;
                 }
                 else
                 {
                     // Four taps' decays, one after another, the third one hidden.
                     display->setConcatenate (true);
                     // The decays swing to both sides of zero, which takes the bipolar mode.
                     display->setBipolar (true);
                     display->setClamp (true);

                     for (int tap = 0; tap < 4; ++tap)
                     {
                         // Each tap is weaker than the one before: the heights are 0.9, 0.7, 0.5
                         // and 0.3, and the lines get thinner along with them, 2.0, 1.6, 1.2 and
                         // 0.8.
                         const auto height = 0.9f - 0.2f * (float) tap;
                         // Starts at the full height, since the cosine is 1 at x 0, then dies away
                         // to less than 2 percent of it at the end.
                         const auto decay = curveOf (40, [height] (float x) { return height * std::exp (-4.0f * x) * std::cos (x * 18.0f); });
                         display->setCurveData (tap, decay.data(), (int) decay.size(), blue, 2.0f - 0.4f * (float) tap, -1);
                     }

                     // Curves count from 0, so 2 is the third tap. The dot goes on curve 1, which
                     // remains visible.
                     display->setCurveVisible (2, false);
                     display->setDotShown (1, true);
                     display->setDotIndex (1, 10);
                     rows = 2;
                     columns = 2;
                 }

                 // The display moves into the wrapper, which sets its final bounds and draws the
                 // grid chosen above.
                 return std::unique_ptr<juce::Component> (new GraphSample (std::move (display), rows, columns));
             },
             "<Widget/>" };
}

/** A press of the left mouse button at the position. */
juce::MouseEvent pressEvent (juce::Component& component, juce::Point<float> position)
{
    // The same event as mouseEventAt gives with the left button held: a first click, not yet
    // dragged, with the press at the given point.
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                             &component, now, position, now, 1, false);
}

/** The dynamic cabinet's speaker with its microphone at the start of its travel, in its middle
    and disabled. */
GalleryEntry pelvox (const char* name)
{
    // Starts, like most builders here, from a style in GenericControls; the three states need no
    // value text.
    return { "GenericControls", name, { "start", "centre", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 PelvoxControlProperties props;
                 readPelvoxControlProperties (&skin, &element, props);
                 auto built = PelvoxControl::create (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);

                 // "start" has no branch and shows the position the control has when it is
                 // created. The centre needs both axes, since each call moves only one.
                 if (state == "centre")
                 {
                     built->setSpeakerPosition (PelvoxControl::horizontal, 0.5f);
                     built->setSpeakerPosition (PelvoxControl::vertical, 0.5f);
                 }
                 else if (state == "disabled")
                 {
                     built->setEnabled (false);
                 }

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** The cab number readout with its caption, showing a number or typing one. */
GalleryEntry cabNumber (const char* name)
{
    // The sample number is the same in all three states, so the pictures differ in the state
    // alone.
    return { "GenericControls", name, { "idle", "editing", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 CabNumReadoutProperties props;
                 readCabNumReadoutProperties (&skin, &element, props);
                 auto built = CabNumReadout::create (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 built->setParamName ("Cab 1");
                 // The display is refreshed once the caption is known, and the number is written
                 // after that.
                 built->refreshDisplay();
                 built->setValueText ("128");

                 // The editor belongs to the readout inside the control, so it is opened there,
                 // while disabling applies to the control as a whole.
                 if (state == "editing")
                     built->getReadout()->showTextEditor();
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A toggle of a style; "down" is the moment of the press, which flips it. */
GalleryEntry toggle (const char* name)
{
    return { "GenericControls", name, { "off", "on", "over", "down", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto built = QELToggleButton::createFromSkin (&skin, &element);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 // Only "on" starts switched on. "down" starts from off, so the flip caused by the
                 // press shows the switch going on.
                 built->setToggleState (state == "on");

                 // The hover event goes to the centre of the whole component, but the press is
                 // aimed at the centre of the button area. A point beside that area would not
                 // count as a press on the switch.
                 if (state == "over")
                     built->mouseEnter (mouseEnterEvent (*built));
                 else if (state == "down")
                     built->mouseDown (pressEvent (*built, built->getButtonArea().getCentre().toFloat()));
                 else if (state == "disabled")
                     built->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

/** A check box of a skin style, or of the gallery's sample style when one is given. */
GalleryEntry checkBox (const char* name, const char* sampleStyle = "")
{
    // A style given by the caller leaves the section blank, so the entry does not refer to the
    // skin's generic controls.
    return { juce::String (sampleStyle).isEmpty() ? "GenericControls" : "", name,
             { "off", "on", "over", "disabled", "disabledOn" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 CheckBoxProperties props;
                 QELCheckBox::readSkinProps (&skin, &element, props);
                 auto built = QELCheckBox::createFromProps (props);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 // Two independent settings make up the states: "on" and "disabledOn" are ticked,
                 // and both names starting with "disabled" are switched off. "disabledOn" is thus
                 // ticked and disabled at once.
                 built->setToggleState (state == "on" || state == "disabledOn", juce::dontSendNotification);
                 built->setEnabled (! state.startsWith ("disabled"));

                 // Set after the box is visible, since showing a button can put it back in the
                 // state of the real mouse.
                 if (state == "over")
                     built->setState (juce::Button::buttonOver);

                 return std::unique_ptr<juce::Component> (std::move (built));
             },
             sampleStyle };
}

/** A check box whose tick box the look-and-feel draws, as dialogs without a square box show it. */
const char* const lookAndFeelTickBoxStyle = R"(<Widget bounds="0,0,0,20" text="Show tooltips"
    font="Fonts/DejaVuSans.ttf" fontSize="13" textJustify="centredLeft" textColor="FFE0E3E6"
    buttonColor="FF5A5E64" tickColor="FFE0A030" focusedOutlineColor="FFE0A030"/>)";

/** An LED of a style, lit while enabled. */
GalleryEntry led (const char* name)
{
    // The builder captures the name as a bare pointer and uses it later, so callers have to pass a
    // string literal or something else that lives as long as the entry.
    return { "GenericControls", name, { "on", "off" },
             [name] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto built = QELLedComponent::createFromSkin (&skin, &element, name);
                 built->setTopLeftPosition (0, 0);
                 built->setVisible (true);
                 // The enabled state is the light itself; there is no separate call that switches
                 // the LED on.
                 built->setEnabled (state == "on");
                 return std::unique_ptr<juce::Component> (std::move (built));
             } };
}

//==============================================================================
/** A text editor of the gallery's own style, empty with its placeholder or with a text. */
const char* const textEditorStyle = R"(<Widget name="sampleTextEditor" bounds="0,0,240,30"
    font="Fonts/DejaVuSans.ttf" fontSize="13" caretVisible="1" selectAllWhenFocused="1"
    colorBackground="FF3A3D41" colorText="FFE0E3E6" colorHighlight="FF8C6A2E" colorHighlightText="FFE0E3E6"
    colorBoxOutline="FF5A5E64" colorFocusOutline="FFE0A030" colorBoxShadow="00000000"
    emptyText="Search presets" emptyTextColor="FF7A7E84" textJustify="centredLeft"/>)";

GalleryEntry textEditor()
{
    // Both states are built from the style above, which also supplies the placeholder text.
    return { {}, "sampleTextEditor", { "placeholder", "text" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto editor = createTextEditorFromSkin (&skin, &element, "search");
                 editor->setTopLeftPosition (0, 0);
                 editor->setVisible (true);

                 // Only "text" fills the editor; left empty, it shows the placeholder. The false
                 // keeps the change from being announced.
                 if (state == "text")
                     editor->setText ("Plexi Lead", false);

                 return std::unique_ptr<juce::Component> (std::move (editor));
             },
             textEditorStyle };
}

/** The exchange window's page bar on a page of 10. */
GalleryEntry paginationBar()
{
    // The three pages are the first, one in the middle and the last, where the controls for moving
    // back and forward can differ.
    return { "ZibChangeDlg", "PaginationWidget", { "page1", "page4", "page10" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto bar = std::make_unique<QELPaginationComponent> (&skin, &element);
                 // 95 items at 10 to a page make 10 pages, the last with only 5 items. The count
                 // is set first, so that page 10 exists when it is asked for.
                 bar->setItemCount (95, 10);
                 // The page is the number at the end of the state name: "page4" gives 4 and
                 // "page10" gives 10, so pages count from 1.
                 bar->setCurrentPage (state.getTrailingIntValue());
                 bar->setTopLeftPosition (0, 0);
                 return std::unique_ptr<juce::Component> (std::move (bar));
             } };
}

/** An explanation of the firmware utility. */
GalleryEntry multiLineLabel()
{
    // The sample style is just a name. Size, colours, font and text are all passed to the
    // constructor, so changing the sample means changing the code here and not a style.
    return { {}, "sampleMultiLineLabel", { "normal" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String&)
             {
                 return std::unique_ptr<juce::Component> (new QELMultiLineLabelComponent (
                     &skin, 0, 0, 320, 72, "note",
                     "Keep the KR5 connected and switched on while the firmware is sent. The transfer takes "
                     "several minutes; the unit restarts by itself when it is done.",
                     juce::Colour (0xff2e3034), juce::Colour (0xffb8bdc2), "Fonts/DejaVuSans.ttf"));
             },
             R"(<Widget name="sampleMultiLineLabel"/>)" };
}

/** A progress bar at 40 %, showing the percentage or a status text, and one whose progress is
    unknown. */
GalleryEntry progressBar()
{
    // The style holds only a name here as well; neither the skin nor the element is used.
    return { {}, "sampleProgressBar", { "percent", "status", "unknown" },
             [] (const SkinManager&, const juce::XmlElement&, const juce::String& state)
             {
                 auto bar = std::make_unique<QELProgressBar>();
                 bar->setBounds (0, 0, 320, 20);
                 bar->setVisible (true);

                 // A status text takes the place of the percentage; the progress of 0.4 is set for
                 // this state too, so the filled part is the same in both.
                 if (state == "status")
                     bar->setStatusText ("Sending firmware... block 212 of 530");

                 // The visible bar moves towards its value on its own timer; the gallery lets it get there.
                 bar->getProgress() = state == "unknown" ? -1.0 : 0.4;
                 // Runs the message loop for 800 ms, so building each of the three states takes
                 // that long, and other waiting messages are handled meanwhile. It has to be
                 // called on the message thread, in a build that permits modal loops.
                 juce::MessageManager::getInstance()->runDispatchLoopUntil (800);

                 return std::unique_ptr<juce::Component> (std::move (bar));
             },
             R"(<Widget name="sampleProgressBar"/>)" };
}

/** A tab of the firmware utility drawn from shapes, in its looks: off, off under the mouse, on,
    on under the mouse, and disabled. */
juce::String rectTextButtonStyle (const char* name, bool shadow)
{
    // The text begins with a space, because it is inserted straight after the last attribute of a
    // label. Without a shadow nothing is inserted and the label just closes.
    const juce::String shadowAttributes = shadow ? R"( useDropshadow="1" dropshadowRadius="3" dropshadowColor="C0000000" dropshadowOffset="0,1,0,0")"
                                                 : "";
    // Fills, outlines, dots and texts are repeated for the combinations of btnState and mouseOver
    // that need another colour. The shadow attributes go to the three state labels and not to the
    // master label. The name is inserted as it is, so it must not contain quotes or other XML
    // characters.
    return juce::String ("<Widget name=\"") + name + R"(" bounds="0,0,132,32" isToggle="1" toolTip="Back up the device">
          <shape type="rect_fill" bounds="0,0,132,32" radius="3" color="FF3A3D41" btnState="buttonNormal"/>
          <shape type="rect_fill" bounds="0,0,132,32" radius="3" color="FF4A4E54" btnState="buttonNormal" mouseOver="1"/>
          <shape type="rect_fill" bounds="0,0,132,32" radius="3" color="FF4A4E54" btnState="buttonOver"/>
          <shape type="rect_fill" bounds="0,0,132,32" radius="3" color="FF26282B" btnState="buttonDown"/>
          <shape type="rect_fill" bounds="0,0,132,32" radius="3" color="FF2E3034" btnState="buttonDown" mouseOver="1"/>
          <shape type="rect_line" bounds="0.5,0.5,131,31" radius="3" color="FF5A5E64" lineThickness="1"/>
          <shape type="rect_line" bounds="0.5,0.5,131,31" radius="3" color="FFB8BDC2" lineThickness="1" btnState="buttonNormal" mouseOver="1"/>
          <shape type="rect_line" bounds="0.5,0.5,131,31" radius="3" color="FF5A5E64" lineThickness="1" btnState="buttonDown" mouseOver="1"/>
          <shape type="ellipse_fill" bounds="12,12,8,8" color="FF7A7E84" btnState="buttonNormal"/>
          <shape type="ellipse_fill" bounds="12,12,8,8" color="FFB8BDC2" btnState="buttonNormal" mouseOver="1"/>
          <shape type="ellipse_fill" bounds="12,12,8,8" color="FFE0A030" btnState="buttonDown"/>
          <shape type="ellipse_fill" bounds="12,12,8,8" color="FFF0B848" btnState="buttonDown" mouseOver="1"/>
          <shape type="rect_fill" bounds="8,28,116,3" color="FFE0A030" btnState="buttonDown"/>
          <shape type="rect_fill" bounds="8,28,116,3" color="FFF0B848" btnState="buttonDown" mouseOver="1"/>
          <image image="svg/dropdown/arrow.svg" imageBounds="62,2,8,5" opacityNormal="0.8" btnState="buttonDown"/>
          <label text="Back up" bounds="24,0,90,32" color="FFB8BDC2" textJustify="centredLeft"
                 font="Fonts/DejaVuSans.ttf" fontSize="13" btnState="buttonNormal")" + shadowAttributes + R"(/>
          <label text="Back up" bounds="24,0,90,32" color="FFFFFFFF" textJustify="centredLeft" mouseOver="1"
                 font="Fonts/DejaVuSans.ttf" fontSize="13" btnState="buttonNormal")" + shadowAttributes + R"(/>
          <label text="Back up" bounds="24,0,90,32" color="FFE0A030" textJustify="centredLeft"
                 font="Fonts/DejaVuSans-Bold.ttf" fontSize="13" btnState="buttonDown")" + shadowAttributes + R"(/>
          <master_label text="F5" bounds="84,0,44,32" color="FF7A7E84" textJustify="centredRight"
                        font="Fonts/DejaVuSans.ttf" fontSize="11"/>
        </Widget>)";
}

GalleryEntry rectTextButton (const char* name, bool shadow)
{
    // The plain and the shadowed button share the builder; their whole difference is in the style
    // text made for the entry.
    return { {}, name, { "normal", "normalOver", "down", "downOver", "disabled" },
             [] (const SkinManager& skin, const juce::XmlElement& element, const juce::String& state)
             {
                 auto button = RectTextButton::createFromSkin (&skin, &element);
                 button->setTopLeftPosition (0, 0);
                 button->setVisible (true);
                 // "down" and "downOver" are the toggled-on looks and not a pressed mouse button:
                 // here the state name's start sets the toggle.
                 button->setToggleState (state.startsWith ("down"), juce::dontSendNotification);

                 // The end of the name adds the mouse, so "downOver" is toggled on and hovered.
                 // The two checks together cover four of the five states.
                 if (state.endsWith ("Over"))
                     button->setState (juce::Button::buttonOver);
                 else if (state == "disabled")
                     button->setEnabled (false);

                 return std::unique_ptr<juce::Component> (std::move (button));
             },
             rectTextButtonStyle (name, shadow) };
}

//==============================================================================
QelLookAndFeel& skinLookAndFeel()
{
    // The cast is to a reference, so with another default look-and-feel it throws std::bad_cast
    // rather than returning null. The program's look-and-feel has to be installed as the default
    // before these parts are built.
    return dynamic_cast<QelLookAndFeel&> (juce::LookAndFeel::getDefaultLookAndFeel());
}

/** A skin section that the look-and-feel reads as a whole; its entry is named after it. */
GalleryEntry lookAndFeelPart (const char* section, juce::StringArray states,
                              std::function<std::unique_ptr<juce::Component> (const juce::String& state)> build)
{
    // Adapts a builder that needs only the state. The skin and the element are dropped because the
    // look-and-feel already holds the style of the section. The section's name is used twice, as
    // the section and as the entry's name.
    return { section, section, std::move (states),
             [build] (const SkinManager&, const juce::XmlElement&, const juce::String& state) { return build (state); } };
}

/** The main window's menus. */
struct MainMenus final : public juce::MenuBarModel
{
    // Only the names are drawn. The menus themselves are never opened here, so they are empty and
    // selecting does nothing.
    juce::StringArray getMenuBarNames() override { return { "File", "Edit", "Preset", "Tools", "Window", "Help" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

/** The manager's menu bar with the one menu the manager window gives it. */
struct ManagerMenus final : public QMMenuBarModel
{
    // Only the names are overridden; everything else about the bar comes from the base model.
    juce::StringArray getMenuBarNames() override { return { "Browser" }; }
};

/** A message box as the framework shows it on Linux. It lays itself out on the screen, so it is
    drawn only where there is a display (under xvfb-run on a machine without one). */
GalleryEntry alertWindow()
{
    // The single state is just a name, and the builder does not look at it.
    return lookAndFeelPart ("AlertWindowSkin", { "warning" },
                            [] (const juce::String&)
                            {
                                auto alert = std::make_unique<juce::AlertWindow> (
                                    "KR5-Edit",
                                    "The device you selected is in use by another Vandrel Audio application.",
                                    juce::MessageBoxIconType::WarningIcon);
                                // The second argument is the value the box returns when the button
                                // is clicked.
                                alert->addButton ("OK", 1);
                                return std::unique_ptr<juce::Component> (std::move (alert));
                            });
}

/** The About box's body as the program shows it, its button under the mouse and pressed, and
    a body with an icon beside its text instead of the logo. */
GalleryEntry aboutBox()
{
    // "about" is the resting look, and the next two are the same body with a mouse event on its
    // button. "icon" is a different body and shares only the style.
    return lookAndFeelPart ("GenericDialog", { "about", "buttonOver", "buttonDown", "icon" },
                            [] (const juce::String& state)
                            {
                                // Takes its style from the installed look-and-feel, not from the
                                // skin passed to other builders.
                                auto body = std::make_unique<GenericDialogContent> (
                                    skinLookAndFeel().getGenericDialogStyle());

                                // Returns early, so the icon variant gets no logo, version text or
                                // link. It also sets the text of its button itself.
                                if (state == "icon")
                                {
                                    body->iconKind = GenericDialogContent::warningIcon;
                                    body->setMessage ("The preset could not be saved.\nThe device did not answer.");
                                    body->setButtonText ("OK");
                                    return std::unique_ptr<juce::Component> (std::move (body));
                                }

                                body->showLogo();
                                body->setMessage (juce::String (juce::CharPointer_UTF8 (
                                    "Version 1.03.21\n\nCopyright \xc2\xa9 Vandrel Audio 2014-2026")));
                                body->setHyperlink ("For updates please visit https://www.vandrelaudio.com/kr5-edit",
                                                    "https://www.vandrelaudio.com/kr5-edit");

                                // The pointer is declared in the condition to reach both branches.
                                // The press is aimed at the button's own drawn area, as for the
                                // toggles; "about" matches neither branch.
                                if (auto* button = body->getButton(); state == "buttonOver")
                                    button->mouseEnter (mouseEnterEvent (*button));
                                else if (state == "buttonDown")
                                    button->mouseDown (pressEvent (*button, button->getButtonArea().getCentre().toFloat()));

                                return std::unique_ptr<juce::Component> (std::move (body));
                            });
}

std::vector<GalleryEntry> lookAndFeelParts()
{
    using namespace LookAndFeelPreviews;

    // The parts are listed in braces, and a vector copies from such a list, so an entry and all
    // that its builder captures have to be copyable.
    std::vector<GalleryEntry> parts {
        lookAndFeelPart ("PopupMenuSkin", { "open" },
                         [] (const juce::String&)
                         {
                             // Makes a plain row from a text and an optional shortcut; the lines
                             // below then change one flag each, so that every kind of row appears
                             // once.
                             const auto row = [] (const char* text, const char* shortcut = "")
                             {
                                 MenuRow made;
                                 made.text = text;
                                 made.shortcut = shortcut;
                                 return made;
                             };

                             auto header = row ("Preset");
                             header.header = true;
                             // Shortcuts as the framework describes them to a menu.
                             auto saveAs = row ("Save Preset As...", "ctrl + shift + S");
                             // Stands for the row under the mouse, since a preview that is only
                             // drawn has no mouse of its own.
                             saveAs.highlighted = true;
                             auto revert = row ("Revert Preset", "Ctrl+R");
                             revert.enabled = false;
                             // Has no text, because a separator is only a line.
                             auto separator = row ("");
                             separator.separator = true;
                             auto tooltips = row ("Show Tooltips");
                             tooltips.ticked = true;
                             auto recent = row ("Recent Presets");
                             // Marks the row as leading to a further menu; no such menu is
                             // attached in this preview.
                             recent.subMenu = true;
                             auto refresh = row ("Refresh After New Firmware", "ctrl + shift + F12");

                             // The order here is the order on screen: the header first and the
                             // separator between the preset commands and the rest. The shortcuts
                             // come in different spellings, with key names joined by plus signs
                             // and one as a quoted character.
                             return popupMenu (skinLookAndFeel(), { header, row ("Save Preset", "shortcut: 'S'"), saveAs,
                                                                    revert, separator, tooltips, recent, refresh });
                         }),
        // The block editor's menus as it builds them: the channel menu of an amp with six
        // channels and a channel on the clipboard, and the Shift menu of a four-channel block.
        GalleryEntry { {}, "editorChannelMenu", { "sixChannels" },
                       [] (const SkinManager&, const juce::XmlElement&, const juce::String&)
                       { return popupMenu (skinLookAndFeel(), rowsOf (EffectEditorMenus::buildChannelMenu (6, true, "Amp 1-B", nullptr))); },
                       "<Widget/>" },
        GalleryEntry { {}, "editorParamMenu", { "fourChannels" },
                       [] (const SkinManager&, const juce::XmlElement&, const juce::String&)
                       { return popupMenuWithSubmenu (skinLookAndFeel(), EffectEditorMenus::buildParamContextMenu (4, true)); },
                       "<Widget/>" },
        lookAndFeelPart ("MenuBarSkin", { "normal", "open", "disabled" },
                         [] (const juce::String& state)
                         {
                             // The number is the index of the open menu, counted from 0, and -1
                             // means none: 1 opens "Edit". The last argument is false only for
                             // "disabled".
                             return menuBar (skinLookAndFeel(), std::make_unique<MainMenus>(), 420, 24,
                                             state == "open" ? 1 : -1, state != "disabled");
                         }),
        lookAndFeelPart ("QM-MenuBarSkin", { "normal", "open" },
                         [] (const juce::String& state)
                         {
                             // The manager's bar has a single menu, so index 0 is the only one
                             // that can be open.
                             return menuBar (skinLookAndFeel(), std::make_unique<ManagerMenus>(), 200, 22,
                                             state == "open" ? 0 : -1, true);
                         }),
        lookAndFeelPart ("TitlebarSkin", { "active", "inactive", "maximised", "main" },
                         [] (const juce::String& state)
                         {
                             // "main" changes only the title. Everything except "inactive" counts
                             // as active, so "maximised" is an active window too.
                             return window (skinLookAndFeel(), state == "main" ? "KR5-Edit" : "About KR5-Edit", 420,
                                            110, state != "inactive", state == "maximised");
                         }),
        lookAndFeelPart ("TooltipSkin", { "normal" },
                         [] (const juce::String&)
                         { return tooltip (skinLookAndFeel(), "Pause or resume communication with the device"); }),
        lookAndFeelPart ("TableHeaderSkin", { "sorted", "sortedBackwards" },
                         [] (const juce::String& state)
                         {
                             // The three column widths, 50, 200 and 120, add up to the 370 given
                             // as the header's size, so the columns fill it exactly. Column ids
                             // count from 1, and id 2, the name, is the sorted one.
                             auto header = std::make_unique<juce::TableHeaderComponent>();
                             header->addColumn ("#", 1, 50);
                             header->addColumn ("Name", 2, 200);
                             header->addColumn ("Modified", 3, 120);
                             // True sorts forwards, so "sorted" and "sortedBackwards" differ only
                             // in the direction of the arrow.
                             header->setSortColumnId (2, state == "sorted");
                             header->setSize (370, 22);
                             header->setVisible (true);
                             return std::unique_ptr<juce::Component> (std::move (header));
                         }),
    };

    // Without a display there is no primary one and the pointer is null. The message box is then
    // not even listed, so the number of entries depends on the machine.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        parts.push_back (alertWindow());

    // Added outside the brace list so that it follows the message box when there is one.
    parts.push_back (aboutBox());

    return parts;
}
} // namespace

std::vector<GalleryEntry> makeGalleryEntries()
{
    // Calls the factories in this order, and the entries keep it. The texts and sizes are sample
    // data chosen per style: a label whose factory picks its own size passes no width, and a
    // meter's states must lie within the range given next to them. For a new style of a known
    // widget one more line here is enough.
    std::vector<GalleryEntry> entries {
        label ("labelPage", "Page 1", { "normal", "hover", "selected", "disabled" }),
        label ("labelSliderTicks", "0     5     10", { "normal" }, 96),
        label ("sectionLabel", "Output", { "normal", "empty", "disabled" }, 240),
        label ("labelBold", "PC 1", { "normal", "disabled" }),
        label ("labelCabName", "4x12 Vintage 30", { "normal", "hover", "empty", "disabled" }),
        label ("labelModifier", "LFO 1", { "normal", "hover" }),
        label ("labelSeperator", {}, { "normal" }, 240),
        label ("emptyControl", {}, { "normal" }),
        label ("labelMenuArrow", juce::String::charToString ((juce::juce_wchar) 201), { "normal", "hover" }),
        label ("labelExpertHeader", "EXTERNAL CONTROL", { "normal", "hover" }),
        label ("labelNamLoader", "clean-amp.nam", { "normal", "empty" }),
        readout ("readoutValueFloat", "12.0", "ms"),
        readout ("readoutValueInt", "64", {}),
        readout ("readoutMidiBlock", "12", {}),
        button ("btnRectangle", "Button"),
        button ("btnRectangleLong", "Long button"),
        button ("btnSquare", "A"),
        sliderBar ("sliderExpert"),
        pelvox ("pelvoxControl"),
        cabNumber ("readoutCabNumber"),
        // The fader images in the geometry of the device's fader styles: the vertical fader grows
        // its indicator from the bottom (mode 5 about 0), the horizontal one from its middle.
        fader ("fader", { "svg/fader/slider_slot.svg", "svg/fader/slider_thumb.svg", "svg/fader/slider_track.svg",
                          { 0, 0, 73, 320 }, { 0, 38, 73, 230 }, { 0, 205, 73, 73 }, 28, 205, true,
                          { 2, 6, 69, 18 }, { 0, 280, 73, 40 }, 5, { 34.5f, 64.5f, 4.0f, 177.0f }, 0.0f }),
        fader ("faderHorizontal", { "svg/fader/hslider_slot.svg", "svg/fader/hslider_thumb.svg", nullptr,
                                    { 0, 0, 182, 80 }, { 4, 22, 174, 40 }, { 0, 22, 40, 40 }, 1, 141, false,
                                    { 56, 2, 69, 18 }, { 0, 62, 182, 18 }, 4, { 21.0f, 40.0f, 140.0f, 4.0f }, 0.5f }),
        fader ("faderMini", { "svg/fader/mini_slot.svg", "svg/fader/mini_thumb.svg", nullptr,
                              { 0, 0, 35, 285 }, { 0, 45, 35, 220 }, { 0, 45, 35, 23 }, 49, 239, true,
                              { 0, 0, 35, 18 }, { 0, 265, 35, 18 }, 5, { 16.0f, 60.5f, 3.0f, 190.0f }, 0.0f }),
        dropDown ("dropdown1", "Amp Type"),
        dropDown ("dropdown1p5", "Amp Type"),
        dropDown ("dropdownNoLabel", {}),
        dropDown ("dropdownCompact", {}),
        dropDown ("dropdownLeftLabel", "Amp Type"),
        fieldSample(),
        shapeSample(),
        lineSample(),
        controlFieldSample(),
        knob ("knob", { "svg/knob/knob_body.svg", "svg/knob/knob_pointer.svg", { 0, 0, 83, 136 }, { 41.5f, 60.0f },
                        58.85f, 46.2f, { 2, 6, 79, 18 }, false, { 0, 100, 83, 36 }, true }),
        knob ("knobMini", { "svg/knob/knob_body_small.svg", "svg/knob/knob_pointer_small.svg", { 0, 0, 80, 76 },
                            { 40.0f, 29.0f }, 51.36f, 39.36f, { 0, 58, 80, 18 }, true, { 0, 58, 80, 18 }, false }),
        drawableButton ("TitlebarSkin", "pauseButton", true),
        drawableButton ({}, "sampleDrawableButton", false, drawableButtonStyle),
        meter ("GenericControls", "meterGainVert", { "-40dB", "-12dB", "0dB" }, -60.0f, 0.0f),
        meter ("GenericControls", "meterGainHeadroom", { "-40dB", "-12dB", "0dB" }, -60.0f, 0.0f),
        meter ("GenericControls", "meterVuVert", { "-20dB", "0dB", "10dB" }, -40.0f, 20.0f),
        meter ("GenericControls", "meterRelVertNoReadout", { "0.25", "0.75" }, 0.0f, 0.0f),
        meter ({}, "sampleMeterVuInternal", { "-20dB", "6dB", "16dB" }, -40.0f, 20.0f, internalVuMeterStyle),
        graph(),
        toggle ("toggleSwitch"),
        toggle ("toggleButton"),
        checkBox ("checkBox"),
        checkBox ("checkBoxRight"),
        checkBox ("sampleLafCheckBox", lookAndFeelTickBoxStyle),
        led ("ledSave"),
        led ("ledTempo"),
        scrollableList(),
        windowSplitter(),
        textEditor(),
        paginationBar(),
        multiLineLabel(),
        progressBar(),
        rectTextButton ("sampleRectTextButton", false),
        rectTextButton ("sampleRectTextButtonShadow", true),
    };

    // The temporary vector lives until the loop ends, and its entries are moved, not copied, into
    // the full list. These parts call on the look-and-feel only when they are built, not when they
    // are listed.
    for (auto& part : lookAndFeelParts())
        entries.push_back (std::move (part));

    // Every group below is added in the same way. A new group needs its header at the top and a
    // loop like this one; without the loop its entries do not reach the list.
    for (auto& part : makeToolkitEntries())
        entries.push_back (std::move (part));

    for (auto& part : makePaletteEntries())
        entries.push_back (std::move (part));

    for (auto& part : makePageEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeLibraryEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeBoundControlEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeDeviceControlEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeBrowserEntries())
        entries.push_back (std::move (part));

    // The switch buttons come first and the editors that arrange such switches follow in the next
    // loop.
    for (auto& part : makeFootswitchEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeFootControllerEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeUtilityEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeExchangeEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeSetListEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeBundleEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeSendDialogEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeBackupEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeIrCaptureEntries())
        entries.push_back (std::move (part));

    for (auto& part : makeFirmwareOfferEntries())
        entries.push_back (std::move (part));

    // Every builder in the list is still unused at this point: no component exists until an entry
    // is asked for one of its states.
    return entries;
}
