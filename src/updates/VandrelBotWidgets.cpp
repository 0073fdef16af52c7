/*
 * Builds the window's widgets from one section of the skin and keeps them in named slots, which
 * stay empty for whatever the skin leaves out. build() walks the section once: an entry's name
 * picks the slot, a factory makes the widget, and addWidget() stores it and puts it into the
 * window. Entries for the background colour, gradient, field and circles make no widget; their
 * values are stored for paintBackground() to draw. Since slots may be empty, code that uses them
 * has to check for null.
 */
#include "updates/VandrelBotWidgets.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/TextEditorProperties.h"

namespace
{
/** A copy of a skin drawing (".svg") or of a skin image (any other entry; the missing-image
    picture stands in for an absent one). */
std::unique_ptr<juce::Drawable> copyDrawable (const SkinManager& skin, const juce::String& entry)
{
    // The unique_ptr takes over the raw pointer, so this relies on the skin handing out a drawing
    // that the caller may delete.
    if (entry.endsWithIgnoreCase (".svg"))
        return std::unique_ptr<juce::Drawable> (skin.getDrawable (entry, true));

    auto image = std::make_unique<juce::DrawableImage>();
    image->setImage (skin.getImage (entry));
    return image;
}

// Puts a new widget into its slot and into the window, replacing one from an earlier build. The
// slot owns the widget; the window only refers to it as a child.
template <typename Widget>
void addWidget (juce::Component& window, std::unique_ptr<Widget>& slot, std::unique_ptr<Widget> widget,
                const juce::String& name)
{
    // A widget that could not be made leaves the slot as it was, so an earlier widget stays in
    // place.
    if (widget == nullptr)
        return;

    // The old widget leaves the window while it is still alive; the assignment below destroys it.
    if (slot != nullptr)
        window.removeChildComponent (slot.get());

    slot = std::move (widget);
    slot->setComponentID (name);
    // Children added later lie in front, so the order of the skin's entries decides what covers
    // what. This also makes the widget visible, so a caller that wants it hidden has to hide it
    // afterwards.
    window.addAndMakeVisible (*slot);
}

std::unique_ptr<QELLabelComponent> makeLabel (const SkinManager& skin, const juce::XmlElement& element)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (&skin, &element, style);
    return QELLabelComponent::createFromProps (style);
}

std::unique_ptr<juce::Slider> makeDelaySlider (const juce::XmlElement& element, juce::Component& window)
{
    auto slider = std::make_unique<juce::Slider> ("MIDI Buffer Delay");
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setBounds (parseIntRectangle (element.getStringAttribute ("bounds")));
    // Values snap to steps of 10 between 0 and 1000: 124 becomes 120 and 126 becomes 130.
    slider->setRange (0.0, 1000.0, 10.0);
    slider->setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
    slider->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xffd3d3d3));
    slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 56, 20);
    slider->setTextValueSuffix (" ms");
    // The value bubble appears on dragging and on hovering, as a child of the window, and a hover
    // bubble goes after 2000 ms.
    slider->setPopupDisplayEnabled (true, true, &window, 2000);
    return slider;
}

std::unique_ptr<juce::ToggleButton> makeCheckBox (const SkinManager& skin, const juce::XmlElement& element,
                                                  vbFirmwarePanelLnF& look)
{
    auto box = std::make_unique<juce::ToggleButton> (element.getStringAttribute ("text"));
    box->setBounds (parseIntRectangle (element.getStringAttribute ("bounds")));
    box->setColour (juce::TextEditor::focusedOutlineColourId, parseSkinColour (element.getStringAttribute ("focusedOutlineColor")));
    box->setColour (juce::TextButton::buttonColourId, parseSkinColour (element.getStringAttribute ("buttonColor")));
    box->setColour (juce::ToggleButton::textColourId, parseSkinColour (element.getStringAttribute ("textColor")));

    // Starts from the look's present font, so an entry with neither font attribute leaves it
    // unchanged.
    auto font = look.getFont();

    if (isSkinAttributeSet (element, "font"))
        font = juce::Font (skin.getTypeface (element.getStringAttribute ("font")));

    // The size has to follow the typeface: a font made from a typeface starts at a default height,
    // which would discard a size set before it.
    if (isSkinAttributeSet (element, "fontSize"))
        font.setHeight ((float) element.getDoubleAttribute ("fontSize"));

    look.setFont (font);
    // The box does not own the look, so it has to be detached before the look goes; build() and
    // the destructor both do that.
    box->setLookAndFeel (&look);
    return box;
}

/** Drawings placed at (positionX, positionY) with their own size. */
std::unique_ptr<juce::Drawable> placedDrawable (const SkinManager& skin, const juce::XmlElement& element)
{
    auto drawable = copyDrawable (skin, element.getStringAttribute ("image"));

    if (drawable != nullptr)
        drawable->setTopLeftPosition (element.getIntAttribute ("positionX"), element.getIntAttribute ("positionY"));

    return drawable;
}
} // namespace

VandrelBotWidgets::VandrelBotWidgets() = default;

VandrelBotWidgets::~VandrelBotWidgets()
{
    // JUCE expects no component to be using a LookAndFeel when that is destroyed. Detaching the
    // box here makes the order in which the members are destroyed irrelevant.
    if (checkHideLegacyDevices != nullptr)
        checkHideLegacyDevices->setLookAndFeel (nullptr);
}

// Fills the slots from the skin and registers the listener with the buttons. It can run again on
// the same object: widgets that the skin makes anew replace the old ones, while slots it no longer
// names keep theirs.
void VandrelBotWidgets::build (SkinManager& skin, juce::Component& window, juce::Button::Listener& listener,
                               bool hideLegacy)
{
    auto* section = skin.getSection ("VandrelBotDialog");

    // Without the section nothing is built and the slots keep what they had, which is nothing on a
    // first call.
    if (section == nullptr)
        return;

    // The tables pair a skin name with the address of its slot, one table per widget type because
    // each type has its own factory. A new widget of a listed type needs only a slot and a row
    // here.
    const std::pair<const char*, std::unique_ptr<RectTextButton>*> rectButtons[] = {
        { "btnTabSend", &btnTabSend },   { "btnTabRecv", &btnTabRecv },     { "ddDevice", &ddDevice },
        { "ddInput", &ddInput },         { "ddOutput", &ddOutput },         { "btnBrowse", &btnBrowse },
        { "btnShowFile", &btnShowFile }, { "btnBegin", &btnBegin },         { "btnCancel", &btnCancel },
        { "btnCopyright", &btnCopyright }, { "btnCheckUpdate", &btnCheckUpdate },
    };
    const std::pair<const char*, std::unique_ptr<QELLabelComponent>*> labels[] = {
        { "labelStep1", &labelStep[0] },   { "labelStep2", &labelStep[1] },
        { "labelStep3", &labelStep[2] },   { "labelStep4", &labelStep[3] },
        { "labelDescription1", &labelDescription[0] }, { "labelDescription2", &labelDescription[1] },
        { "labelDescription3", &labelDescription[2] }, { "labelDescription4", &labelDescription[3] },
        { "labelConnected", &labelConnected }, { "labelBufDelay", &labelBufDelay }, { "labelProgress", &labelProgress },
    };
    const std::pair<const char*, std::unique_ptr<QELPaintedButton>*> paintedButtons[] = {
        { "btnFirmwareAvailable", &btnFirmwareAvailable }, { "btnFirmwareReady", &btnFirmwareReady },
        { "btnRecvHelp", &btnRecvHelp },
    };
    const std::pair<const char*, std::unique_ptr<QELDrawableButton>*> drawableButtons[] = {
        { "btnManual", &btnManual }, { "btnVideo", &btnVideo }, { "btnForum", &btnForum }, { "btnSupport", &btnSupport },
    };
    const std::pair<const char*, std::unique_ptr<juce::Drawable>*> drawings[] = {
        { "svgHelpBalloon", &svgHelpBalloon }, { "svgBot", &svgBot },           { "svgBotEyeLids", &svgBotEyeLids },
        { "svgBotEyes", &svgBotEyes },         { "svgTitle", &svgTitle },       { "checkConnected", &checkConnected },
        { "checkInput", &checkInput },         { "checkOutput", &checkOutput }, { "checkTransmit", &checkTransmit },
    };

    // Finds the slot for a name in one of the tables, comparing the whole name with case. The
    // result points to the slot itself, so it is non-null for a known name even while the slot is
    // still empty.
    const auto matches = [] (const auto& table, const juce::String& name)
    {
        for (const auto& [widgetName, slot] : table)
            if (name == widgetName)
                return slot;

        // The cast gives this return the same type as the one in the loop, as a lambda with a
        // deduced return type requires; a bare nullptr would not compile.
        return decltype (table[0].second) (nullptr);
    };

    // Entries are handled in the order the walk delivers them, and that order counts for the
    // title: it is added only if svgBot has been built by then, so the robot has to come first. A
    // name that no branch knows is ignored.
    forEachSkinWidget (*section,
                       [&] (const juce::String& name, const juce::XmlElement* element)
                       {
                           const auto& e = *element;

                           if (auto* slot = matches (rectButtons, name))
                           {
                               addWidget (window, *slot, RectTextButton::createFromSkin (&skin, &e), name);

                               // The slot is still empty when the factory made nothing and no
                               // earlier widget was there.
                               if (*slot != nullptr)
                                   (*slot)->addListener (&listener);
                           }
                           else if (auto* label = matches (labels, name))
                           {
                               addWidget (window, *label, makeLabel (skin, e), name);
                           }
                           else if (auto* painted = matches (paintedButtons, name))
                           {
                               addWidget (window, *painted, QELPaintedButton::createFromSkin (&skin, &e, false), name);

                               if (*painted != nullptr)
                                   (*painted)->addListener (&listener);
                           }
                           else if (auto* drawableButton = matches (drawableButtons, name))
                           {
                               // This factory takes the listener itself, so no separate
                               // addListener() follows as it does for the other button types.
                               addWidget (window, *drawableButton,
                                          QELDrawableButton::createFromSkin (&skin, &e, name, &listener, false), name);
                           }
                           else if (auto* drawing = matches (drawings, name))
                           {
                               // The title goes with the robot only.
                               if (name == "svgTitle" && svgBot == nullptr)
                                   return;

                               addWidget (window, *drawing, placedDrawable (skin, e), name);

                               // Has to come after addWidget(), which makes every widget it adds
                               // visible. The eyes therefore start hidden.
                               if (name == "svgBotEyes" && svgBotEyes != nullptr)
                                   svgBotEyes->setVisible (false);
                           }
                           else if (name == "imgLogo")
                           {
                               auto logo = copyDrawable (skin, e.getStringAttribute ("image"));

                               if (logo != nullptr)
                               {
                                   // The picture is scaled to fit the bounds with its proportions
                                   // kept: one of 200 x 100 in an area of 100 x 100 becomes 100 x
                                   // 50, with 25 pixels free above and below.
                                   logo->setTransformToFit (parseIntRectangle (e.getStringAttribute ("bounds")).toFloat(),
                                                            juce::RectanglePlacement::centred);
                                   logo->setDescription (e.getStringAttribute ("description"));
                               }

                               addWidget (window, imgLogo, std::move (logo), name);
                           }
                           else if (name == "editorDirectory")
                           {
                               addWidget (window, editorDirectory, createTextEditorFromSkin (&skin, &e, name), name);
                           }
                           else if (name == "progressBar")
                           {
                               auto bar = std::make_unique<QELProgressBar>();
                               bar->setBounds (parseIntRectangle (e.getStringAttribute ("bounds")));

                               // Without the attribute the bar keeps the colour it already has;
                               // the foreground below works the same way.
                               if (isSkinAttributeSet (e, "backgroundColor"))
                                   bar->setColour (juce::ProgressBar::backgroundColourId,
                                                   parseSkinColour (e.getStringAttribute ("backgroundColor")));

                               if (isSkinAttributeSet (e, "foregroundColor"))
                                   bar->setColour (juce::ProgressBar::foregroundColourId,
                                                   parseSkinColour (e.getStringAttribute ("foregroundColor")));
                               addWidget (window, progressBar, std::move (bar), name);
                           }
                           else if (name == "sliderBufDelay")
                           {
                               addWidget (window, sliderBufDelay, makeDelaySlider (e, window), name);
                           }
                           else if (name == "checkHideLegacyDevices")
                           {
                               // On a second build the old box lets go of the shared look before
                               // makeCheckBox() changes its font and addWidget() destroys the box.
                               if (checkHideLegacyDevices != nullptr)
                                   checkHideLegacyDevices->setLookAndFeel (nullptr);

                               addWidget (window, checkHideLegacyDevices, makeCheckBox (skin, e, checkBoxLook), name);
                               // The saved choice is set silently and before the listener is
                               // added, so that building the window does not look like a click by
                               // the user.
                               checkHideLegacyDevices->setToggleState (hideLegacy, juce::dontSendNotification);
                               checkHideLegacyDevices->addListener (&listener);
                           }
                           else if (name == "backgroundColor")
                           {
                               backgroundColour = parseSkinColour (e.getStringAttribute ("color"));
                           }
                           else if (name == "backgroundGradient")
                           {
                               gradientBounds = parseIntRectangle (e.getStringAttribute ("bounds"));
                               gradientColour1 = parseSkinColour (e.getStringAttribute ("color1"));
                               gradientColour2 = parseSkinColour (e.getStringAttribute ("color2"));
                           }
                           else if (name == "backgroundField")
                           {
                               readFieldProperties (&e, backgroundField);
                           }
                           else if (name.startsWith ("circle"))
                           {
                               // Names count from 1 and the array from 0: "circle1" goes to index
                               // 0. A name without a number reads as 0 and gives -1, which the
                               // range check rejects, as it does numbers beyond the array.
                               const auto index = name.getTrailingIntValue() - 1;

                               if (juce::isPositiveAndBelow (index, (int) circles.size()))
                                   circles[(size_t) index] = { parseIntRectangle (e.getStringAttribute ("bounds")).toFloat(),
                                                               parseSkinColour (e.getStringAttribute ("color")) };
                           }
                           else if (name == "dropTarget")
                           {
                               // Only recorded here; paintBackground() does not draw the drop
                               // target.
                               dropTargetBounds = parseIntRectangle (e.getStringAttribute ("bounds"));
                               dropTargetColour = parseSkinColour (e.getStringAttribute ("color"));
                           }
                       });

    // Starting prompts for the two port selectors, set after the walk because the slots are filled
    // only during it.
    if (ddInput != nullptr)
        ddInput->setButtonText ("Select an Input Port");

    if (ddOutput != nullptr)
        ddOutput->setButtonText ("Select an Output Port");
}

// Paints from back to front: the plain colour, the gradient, the field and then the circles. Later
// steps cover earlier ones, so the order has to stay.
void VandrelBotWidgets::paintBackground (juce::Graphics& g, int windowWidth, bool panelShown) const
{
    g.fillAll (backgroundColour);

    auto gradientArea = gradientBounds;

    // A width of 0 in the skin stands for the full window width: bounds of 0, 0, 0, 120 in a
    // window 800 wide fill 800 x 120. The change is made on a copy, so the stored bounds keep
    // their 0 and follow the width passed in each time.
    if (gradientArea.getWidth() == 0)
        gradientArea.setWidth (windowWidth);

    // The colours run over the area's own height, with the first at its top edge and the second at
    // its bottom edge.
    g.setGradientFill (juce::ColourGradient::vertical (gradientColour1, (float) gradientArea.getY(), gradientColour2,
                                                       (float) gradientArea.getBottom()));
    g.fillRect (gradientArea);

    paintField (g, backgroundField);

    // While a panel is shown, the background ends here and the circles are left out.
    if (panelShown)
        return;

    for (const auto& circle : circles)
    {
        g.setColour (circle.colour);
        g.fillEllipse (circle.bounds);
    }
}

// Collects the step labels, descriptions and controls as one list, so that a caller can treat them
// as a group. The pointers are not owned by the list, and those of replaced widgets dangle after
// another build(), so the list should be fetched anew rather than kept.
juce::Array<juce::Component*> VandrelBotWidgets::getWizardControls() const
{
    juce::Array<juce::Component*> controls;

    for (const auto& label : labelStep)
        controls.add (label.get());

    for (const auto& label : labelDescription)
        controls.add (label.get());

    // The element type is spelled out because the slots hold different widget classes, from which
    // no common type could be deduced.
    for (auto* control : std::initializer_list<juce::Component*> { ddDevice.get(), ddInput.get(), ddOutput.get(),
                                                                   btnBrowse.get(), editorDirectory.get(),
                                                                   btnShowFile.get(), btnBegin.get(), progressBar.get(),
                                                                   btnCancel.get() })
        controls.add (control);

    // Empty slots were added as null above; removing them in one go spares callers a check on each
    // entry.
    controls.removeAllInstancesOf (nullptr);
    return controls;
}
