/*
 * Builds the gallery entries for four toolkit widgets: a flat knob, a tri-state slider and two
 * kinds of drop-down. Each builder returns an entry whose lambda creates the widget, styles it
 * from the skin and fixed colours, brings it into the state named by the string, and hands it to a
 * Panel that owns it and gives it a margin. Skin drawings pass through rasterise() where a widget
 * takes images. Open drop-downs go through withOpenMenu(), which captures the menu as an image for
 * the Panel to paint. States without a branch of their own keep the basic set-up.
 */
#include "ToolkitGallery.h"

#include "MenuSnapshotRunner.h"

#include "widgets/QELDropDownEx.h"
#include "widgets/QELDropDownThreeSlice.h"
#include "widgets/QELFlatKnob.h"
#include "widgets/TriStateSlider.h"

#include <iostream>

namespace
{
const juce::Colour panelColour (0xff2e3034), textColour (0xffe0e3e6), captionColour (0xffb8bdc2),
    accentColour (0xffe0a030);

constexpr auto regularFont = "Fonts/DejaVuSans.ttf";

/** A panel of the editor's background colour holding one widget at (8, 8), and, for a
    drop-down that is open, the menu it opened drawn under the anchor. */
class Panel : public juce::Component
{
public:
    Panel (std::unique_ptr<juce::Component> widgetToShow, const juce::Image& menuImage = {},
           juce::Point<int> menuPosition = {})
        : widget (std::move (widgetToShow)), menu (menuImage), menuAt (menuPosition + juce::Point<int> (8, 8))
    {
        widget->setTopLeftPosition (8, 8);
        addAndMakeVisible (*widget);
        // The panel grows to hold whichever reaches further, widget or menu, plus a margin of 8. A
        // 340 x 44 widget without a menu gives 356 x 60. An invalid menu image counts as 0, so the
        // widget decides the size.
        setSize (juce::jmax (widget->getRight(), menu.isValid() ? menuAt.x + menu.getWidth() : 0) + 8,
                 juce::jmax (widget->getBottom(), menu.isValid() ? menuAt.y + menu.getHeight() : 0) + 8);
    }

    void paint (juce::Graphics& g) override { g.fillAll (panelColour); }

    // The menu is painted after the children because an open menu covers the widget where they
    // overlap.
    void paintOverChildren (juce::Graphics& g) override
    {
        if (menu.isValid())
            g.drawImageAt (menu, menuAt.x, menuAt.y);
    }

private:
    std::unique_ptr<juce::Component> widget;
    juce::Image menu;
    juce::Point<int> menuAt;
};

/** A drawing of the skin as an image of the size. */
juce::Image rasterise (const SkinManager& skin, const char* fileName, int width, int height)
{
    // The image starts transparent, so a drawing the skin cannot supply leaves a clear image of
    // the requested size, not a null one.
    juce::Image image (juce::Image::ARGB, width, height, true);

    if (auto* drawable = skin.getDrawable (fileName, false))
    {
        juce::Graphics g (image);
        // Stretching ignores the drawing's proportions and fills the whole image, which callers
        // rely on when they place or cut it by pixel.
        drawable->drawWithin (g, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    return image;
}

/** A small filled triangle pointing left, right, down or, for 'L', three list lines. */
std::unique_ptr<juce::Drawable> glyph (char direction, juce::Colour colour)
{
    // The shapes are laid out in a box 18 wide and 24 high around the middle height 12: the left
    // triangle has its tip at (5, 12), the right one at (12, 12), and the circle for 'M' is
    // centred on (9, 12). Any other character draws the list lines.
    juce::Path path;

    if (direction == '<')
        path.addTriangle (11.0f, 6.0f, 11.0f, 18.0f, 5.0f, 12.0f);
    else if (direction == '>')
        path.addTriangle (6.0f, 6.0f, 6.0f, 18.0f, 12.0f, 12.0f);
    else if (direction == 'M')
        path.addEllipse (4.0f, 7.0f, 10.0f, 10.0f);
    else
        for (auto y : { 7.0f, 11.0f, 15.0f })
            path.addRectangle (4.0f, y, 10.0f, 2.0f);

    // The full 18 x 24 box, so that every glyph keeps its place when stretched into its button.
    path.startNewSubPath (0.0f, 0.0f);
    // The two empty sub-paths draw nothing but widen the path's bounds to the box's opposite
    // corners.
    path.startNewSubPath (18.0f, 24.0f);

    auto drawable = std::make_unique<juce::DrawablePath>();
    drawable->setPath (path);
    drawable->setFill (colour);
    return drawable;
}

const juce::StringArray ampNames { "Clean", "Crunch", "Lead", "Bass", "Acoustic Sim", "Plexi 100W Jumped" };

juce::Array<DropDownItem> ampItems()
{
    juce::Array<DropDownItem> items;

    // Ids count from 0 and equal the item's index, while the visible prefix counts from 1: index 0
    // has the text "01" and the name "Clean".
    for (int i = 0; i < ampNames.size(); ++i)
    {
        DropDownItem item;
        item.text = juce::String (i + 1).paddedLeft ('0', 2);
        item.name = ampNames[i];
        item.id = i;
        item.flags = i == 5 ? 1 : 0; // the long name in the narrower second font
        items.add (item);
    }

    return items;
}

// Both drop-downs share this style. The second font is two units smaller, for the item that
// ampItems() flags with 1.
DropDownItemList::ValueStyle ampValueStyle (const SkinManager& skin)
{
    DropDownItemList::ValueStyle style;
    style.font = skin.getFont (regularFont, 13.0f);
    style.secondFont = skin.getFont (regularFont, 11.0f);
    style.colour = textColour;
    style.justification = juce::Justification::centredLeft;
    return style;
}

/** Opens the widget's popup with the real menu, and returns the panel with the menu drawn
    under the anchor; without a display the widget alone. */
template <typename DropDown>
std::unique_ptr<juce::Component> withOpenMenu (std::unique_ptr<DropDown> built, juce::Rectangle<int> anchor)
{
    // The runner is declared before the override so that it outlives it. The override has to be in
    // force when showPopupList() runs, as that call is what fills the snapshot.
    MenuSnapshotRunner runner;
    const PopupMenuRunner::ScopedOverride useRunner (runner);
    built->showPopupList();

    if (! runner.snapshot.isValid())
        std::cerr << "The open menu needs a display (run the gallery under xvfb-run); it is left out.\n";

    // The widget moves into the panel only after its popup has been run. The anchor is in the
    // widget's coordinates, so its bottom left corner is where the menu's top left corner goes.
    return std::make_unique<Panel> (std::move (built), runner.snapshot, anchor.getBottomLeft());
}

//==============================================================================
/** The flat knob at its minimum, middle and maximum, focused, and with a modifier driving it. */
GalleryEntry flatKnob()
{
    return { {}, "flatKnob", { "0", "0.5", "1", "focused", "modifier" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto knob = std::make_unique<QELFlatKnob>();
                 knob->setSize (80, 104);

                 QELFlatKnob::Look look;
                 // The knob, 56 wide from x = 12, is centred on (40, 36) in the 80 x 104
                 // component. The arc's diameter of 64 exceeds the knob's by 4 on each side, and
                 // the value label set below, { 20, 28, 40, 16 }, has the same centre.
                 look.knobRect = { 12.0f, 8.0f, 56.0f, 56.0f };
                 look.arcDiameter = 64.0f;
                 look.arcThickness = 4.0f;
                 look.shadowOffset = { 1.5f, 2.5f };
                 look.ringInset = 4;
                 look.innerDiscInset = 7;
                 look.shadow = { juce::Colour (0x90000000), juce::Colour (0x90000000) };
                 look.ring = { juce::Colour (0xff5a5e64), juce::Colour (0xff7a7e84) };
                 look.innerDisc = { juce::Colour (0xff3a3d41), juce::Colour (0xff44484d) };
                 look.valueArc = { accentColour, juce::Colour (0xffffc060) };
                 look.track = juce::Colour (0xff1e2024);
                 knob->setLook (look);

                 QELFlatKnob::Caption caption;
                 caption.shown = true;
                 // The caption takes the lowest 28 pixels, from 76 to the component's height of
                 // 104.
                 caption.rect = { 0, 76, 80, 28 };
                 caption.font = skin.getFont (regularFont, 11.0f);
                 caption.fontHeight = 11.0f;
                 caption.normalColour = captionColour;
                 caption.activeColour = accentColour;
                 caption.justification = juce::Justification::centredTop;
                 caption.text = "Drive";
                 knob->setCaption (caption);

                 // The range is given in radians: 150 degrees to either side of zero, a sweep of
                 // 300 degrees.
                 knob->setAngleRange (-150.0f * juce::MathConstants<float>::pi / 180.0f,
                                      150.0f * juce::MathConstants<float>::pi / 180.0f);
                 knob->createValueLabel ({ 20, 28, 40, 16 }, skin.getFont (regularFont, 11.0f), textColour,
                                         juce::Justification::centred);

                 // The states "focused" and "modifier" fall through to 0.3. That gives position 38
                 // on the 0 to 127 scale (0.3 * 127 = 38.1) and the text "3.0"; "0.5" gives 64 and
                 // "5.0".
                 const auto proportion = state == "0" ? 0.0f : state == "1" ? 1.0f : state == "0.5" ? 0.5f : 0.3f;
                 const auto position = (juce::uint16) juce::roundToInt (proportion * 127.0f);
                 knob->showDeviceValue (position, position, juce::String (proportion * 10.0f, 1));

                 if (state == "modifier")
                 {
                     knob->setModifierAssignable (true);
                     knob->setModifierActive (true);
                 }

                 auto panel = std::make_unique<Panel> (std::move (knob));

                 if (state == "focused")
                 {
                     // The focus colours show while the knob holds the keyboard focus, on the screen.
                     if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
                     {
                         // A component can take the keyboard focus only when it is showing in a
                         // window, so the panel goes on the desktop and becomes visible before its
                         // only child, the knob, asks for the focus. The short dispatch loop lets
                         // the resulting messages arrive before the panel is returned.
                         panel->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                         panel->setVisible (true);
                         panel->getChildComponent (0)->grabKeyboardFocus();
                         juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
                     }
                     else
                     {
                         std::cerr << "The focused knob needs a display (run the gallery under xvfb-run).\n";
                     }
                 }

                 return std::unique_ptr<juce::Component> (std::move (panel));
             },
             "<Widget/>" };
}

/** The tri-state slider with each of its labels chosen (the device then moves the thumb
    there) and with a modifier driving the parameter. */
GalleryEntry triStateSlider()
{
    return { {}, "triStateSlider", { "label1", "label2", "label3", "modifier" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto slider = std::make_unique<TriStateSlider>();
                 // The same thumb image serves both thumb arguments of init() and later the
                 // modifier's off image.
                 const auto thumb = rasterise (skin, "svg/fader/slider_thumb.svg", 73, 73);
                 slider->init ({}, { 0, 0, 116, 266 }, "Drag to change",
                               rasterise (skin, "svg/fader/slider_slot.svg", 73, 230), thumb, thumb);
                 // The slot is 230 high and the thumb 73, so the thumb's top can move from 0 to
                 // 230 - 73 = 157.
                 slider->setTravel (0, 157);
                 slider->setSteps (3);
                 slider->setLabelStyle ({ 0, 236, 116, 30 }, juce::Justification::centred, skin.getFont (regularFont),
                                        captionColour, 12.0f);
                 slider->setParamName ("Boost Mode");

                 // The modifier's thumb: the thumb with an accent ring.
                 juce::Image modifierThumb (thumb.createCopy());
                 {
                     juce::Graphics g (modifierThumb);
                     g.setColour (accentColour);
                     g.drawEllipse (juce::Rectangle<float> (73.0f, 73.0f).reduced (14.0f), 3.0f);
                 }

                 juce::DrawableImage onImage (modifierThumb), offImage (thumb);
                 slider->setModifierImages (&onImage, &offImage);

                 const char* texts[] = { "High", "Mid", "Low" };
                 // The values run against the label order: the top label "High" stands for 2 and
                 // the bottom label "Low" for 0. Both arrays have three entries, which
                 // TriStateSlider::numStates must not exceed.
                 const juce::uint16 values[] = { 2, 1, 0 };

                 for (int i = 0; i < TriStateSlider::numStates; ++i)
                 {
                     LabelStyle style;
                     style.valid = true;
                     style.x = 76;
                     // The labels follow the thumb's three stops, which lie 157 / 2 = 78.5 apart.
                     // Label centres fall at 36, 114 and 192, next to thumb centres of about 36.5,
                     // 115 and 193.5.
                     style.y = 26 + 78 * i;
                     style.width = 40;
                     style.height = 20;
                     style.text = texts[i];
                     style.font = skin.getFont (regularFont);
                     style.fontSize = 12.0f;
                     style.fontColour = textColour;
                     style.justification = juce::Justification::centredLeft;
                     slider->setStateLabel (i, style, values[i]);
                 }

                 // "label3" and "modifier" both yield 2 here; the branch below then moves
                 // "modifier" to the middle label.
                 auto chosen = state == "label1" ? 0 : state == "label2" ? 1 : 2;

                 if (state == "modifier")
                 {
                     chosen = 1;
                     slider->setModifierAssignable (true);
                     slider->setModifierActive (true);
                 }

                 // The label's press, then the device's answer with the chosen value's position.
                 auto& label = *slider->getStateLabel (chosen);
                 const auto centre = label.getLocalBounds().getCentre().toFloat();
                 const auto now = juce::Time::getCurrentTime();
                 // The press is a hand-made event: one left click at the label's centre, not
                 // dragged, with the label as both the event's component and its originator.
                 label.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                                    juce::ModifierKeys::leftButtonModifier,
                                                    juce::MouseInputSource::defaultPressure,
                                                    juce::MouseInputSource::defaultOrientation,
                                                    juce::MouseInputSource::defaultRotation,
                                                    juce::MouseInputSource::defaultTiltX,
                                                    juce::MouseInputSource::defaultTiltY, &label, &label, now, centre,
                                                    now, 1, false));
                 // The value is read back from the slider after the press instead of being taken
                 // from the array, and is then scaled from 0..2 to 0..127. Integer division gives
                 // 0, 63 and 127.
                 const auto value = (int) slider->getFloatValue();
                 slider->showDeviceValue ((juce::uint16) value, (juce::uint16) (value * 127 / 2), texts[chosen]);
                 label.setSelected (true);

                 return std::unique_ptr<juce::Component> (std::make_unique<Panel> (std::move (slider)));
             },
             "<Widget/>" };
}

/** The image-backed drop-down with its four buttons: closed, with the pointer over it (state
    image 1), disabled (state image 3), and open. */
GalleryEntry dropDownEx()
{
    return { {}, "dropDownEx", { "closed", "over", "disabled", "open" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto dropDown = std::make_unique<QELDropDownEx>();
                 dropDown->setSize (340, 44);
                 // The caption takes the top 16 pixels and the controls the row from y = 18 to 42.
                 // From left to right that row holds previous (0 to 18), next (20 to 38), this
                 // value area (40 to 300), list (302 to 320) and edit (322 to 340), with gaps of
                 // 2.
                 const juce::Rectangle<int> valueArea (40, 18, 260, 24);
                 dropDown->setValueArea (valueArea);

                 // The order fixes the state indexes: 1 is the pointer-over image and 3 the
                 // disabled one, as the setStateIndex() calls below expect. There must be an image
                 // for each of QELDropDownEx::numStates.
                 const char* images[] = { "svg/prefs/dropdown.svg", "svg/prefs/dropdown_over.svg",
                                          "svg/prefs/dropdown_down.svg", "svg/prefs/dropdown_disabled.svg" };

                 for (int i = 0; i < QELDropDownEx::numStates; ++i)
                     dropDown->setBackgroundImage (i, rasterise (skin, images[i], 260, 24));

                 QELDropDownEx::Caption caption;
                 caption.text = "Amp Type";
                 caption.font = skin.getFont (regularFont, 11.0f);
                 caption.colour = captionColour;
                 caption.rect = { 40, 0, 260, 16 };
                 caption.shiftedRight = true;
                 dropDown->setCaption (caption);

                 dropDown->setValueStyle (ampValueStyle (skin));
                 dropDown->setShowPrefix (true);
                 dropDown->setItems (ampItems(), 1);

                 const struct
                 {
                     QELDropDownEx::ButtonRole role;
                     char glyph;
                     juce::Rectangle<int> rect;
                 } buttons[] = { { QELDropDownEx::previousButton, '<', { 0, 18, 18, 24 } },
                                 { QELDropDownEx::nextButton, '>', { 20, 18, 18, 24 } },
                                 { QELDropDownEx::listButton, 'L', { 302, 18, 18, 24 } },
                                 { QELDropDownEx::editButton, 'M', { 322, 18, 18, 24 } } };

                 for (const auto& b : buttons)
                 {
                     // Each button gets the same shape in three colours, for its normal, over and
                     // down looks.
                     auto normal = glyph (b.glyph, captionColour), over = glyph (b.glyph, textColour),
                          down = glyph (b.glyph, accentColour);
                     dropDown->createButton (b.role, normal.get(), over.get(), down.get(), b.rect);
                 }

                 if (state == "over")
                 {
                     dropDown->setStateIndex (1);
                 }
                 else if (state == "disabled")
                 {
                     // The state index picks the image and setEnabled() changes the component
                     // itself, so the disabled look needs both.
                     dropDown->setStateIndex (3);
                     dropDown->setEnabled (false);
                 }
                 else if (state == "open")
                 {
                     // The popup is opened last, once items, style and buttons are set, and is
                     // anchored to the value area: its bottom left (40, 42) becomes (48, 50) in
                     // the panel.
                     return withOpenMenu (std::move (dropDown), valueArea);
                 }

                 // The explicit conversion gives this return the same type as withOpenMenu(),
                 // which the lambda's deduced return type requires.
                 return std::unique_ptr<juce::Component> (std::make_unique<Panel> (std::move (dropDown)));
             },
             "<Widget/>" };
}

/** The drop-down framed by three slices of the preferences' drop-down drawing: closed,
    showing the item in its second font, and open. */
GalleryEntry dropDownThreeSlice()
{
    return { {}, "dropDownThreeSlice", { "closed", "secondFont", "open" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
             {
                 auto dropDown = std::make_unique<QELDropDownThreeSlice>();
                 dropDown->setSize (220, 24);

                 // The drawing cut into its rounded left end, its plain middle and its arrow end.
                 const auto frame = rasterise (skin, "svg/prefs/dropdown.svg", 300, 24);
                 // The source widths 6 + 264 + 30 make up the 300 pixel drawing, the target widths
                 // 6 + 184 + 30 the 220 pixel widget. Only the middle is narrowed, so the rounded
                 // end and the arrow keep their shape.
                 dropDown->setSlice (QELDropDownThreeSlice::leftSlice, frame.getClippedImage ({ 0, 0, 6, 24 }),
                                     { 0, 0, 6, 24 });
                 dropDown->setSlice (QELDropDownThreeSlice::middleSlice, frame.getClippedImage ({ 6, 0, 264, 24 }),
                                     { 6, 0, 184, 24 });
                 dropDown->setSlice (QELDropDownThreeSlice::rightSlice, frame.getClippedImage ({ 270, 0, 30, 24 }),
                                     { 190, 0, 30, 24 });
                 dropDown->setAreas ({ 0, 0, 220, 24 }, {}, { 0, 0, 220, 24 });
                 // The text area ends at 10 + 176 = 186, just short of the arrow slice at 190.
                 dropDown->setValueStyle (ampValueStyle (skin), { 10, 0, 176, 24 });
                 // Item 5 is the one ampItems() flags for the second font; the other states show
                 // item 2, "Lead".
                 dropDown->setItems (ampItems(), state == "secondFont" ? 5 : 2);

                 if (state == "open")
                     return withOpenMenu (std::move (dropDown), { 0, 0, 220, 24 });

                 return std::unique_ptr<juce::Component> (std::make_unique<Panel> (std::move (dropDown)));
             },
             "<Widget/>" };
}
} // namespace

std::vector<GalleryEntry> makeToolkitEntries()
{
    return { flatKnob(), triStateSlider(), dropDownEx(), dropDownThreeSlice() };
}
