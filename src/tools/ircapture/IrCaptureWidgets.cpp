/*
 * Builds the window's widgets from the skin's XML, where the start of a widget's name decides its
 * kind. Fields and circles become plain data that paint() draws, while the other kinds become
 * components that add() places, shows in the parent and files by name. This set owns those
 * components and the parent only displays them, so pointers from find() and findGraph() last no
 * longer than the set.
 */
#include "tools/ircapture/IrCaptureWidgets.h"

#include "controls/Z3GraphCtrl.h"
#include "skin/SkinManager.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

namespace
{
/** The widgets the window owns itself. */
const juce::StringArray ownWidgets { "editName", "labelCabName" };

bool startsWith (const juce::String& name, const char* prefix)
{
    return name.startsWith (prefix);
}

/** A picture's place in the window; it owns the drawing it shows (a component does not own its
    children). */
class PictureHolder final : public juce::Component
{
public:
    explicit PictureHolder (std::unique_ptr<juce::Drawable> drawing) : picture (std::move (drawing))
    {
        addAndMakeVisible (*picture);
        // Neither the holder nor the drawing takes the mouse, so a click on the picture goes to
        // whatever lies behind it.
        setInterceptsMouseClicks (false, false);
    }

private:
    std::unique_ptr<juce::Drawable> picture;
};

std::unique_ptr<juce::Component> makePicture (const SkinManager* skin, const juce::XmlElement& element)
{
    std::unique_ptr<juce::Drawable> picture (skin->getDrawable (element.getStringAttribute ("image"), true));

    // A picture the skin cannot supply gives null, which add() ignores, so the window is built
    // without it.
    if (picture == nullptr)
        return nullptr;

    const auto bounds = juce::Rectangle<int>::fromString (element.getStringAttribute ("bounds"));
    // The drawing is a child of the holder, so it is fitted to the holder's own area from 0, 0;
    // the place in the panel is given to the holder alone. The centred placement keeps the
    // proportions.
    picture->setTransformToFit (bounds.withZeroOrigin().toFloat(), juce::RectanglePlacement::centred);
    auto holder = std::make_unique<PictureHolder> (std::move (picture));
    holder->setBounds (bounds);
    return holder;
}

std::unique_ptr<juce::Component> makeProgressBar (const juce::XmlElement& element)
{
    auto bar = std::make_unique<QELProgressBar>();
    bar->setBounds (juce::Rectangle<int>::fromString (element.getStringAttribute ("bounds")));
    bar->setColour (juce::ProgressBar::foregroundColourId,
                    juce::Colour::fromString (element.getStringAttribute ("foregroundColor", "FFE0A030")));
    bar->setColour (juce::ProgressBar::backgroundColourId,
                    juce::Colour::fromString (element.getStringAttribute ("backgroundColor", "FF26282B")));
    bar->setStatusText (element.getStringAttribute ("text"));
    // getProgress() is assigned through, so this sets the bar's own value; 1.0 stands for a full
    // bar.
    bar->getProgress() = 1.0;
    return bar;
}
} // namespace

// Takes the widgets out of their parent first; the array deletes them only after this body has
// run.
IrCaptureWidgets::~IrCaptureWidgets()
{
    for (auto* component : components)
        if (auto* parent = component->getParentComponent())
            parent->removeChildComponent (component);
}

// Takes over the component. Null is accepted and leaves no entry, so find() later returns null for
// that name.
void IrCaptureWidgets::add (std::unique_ptr<juce::Component> component, const juce::String& name,
                            juce::Component& parent, juce::Point<int> corner)
{
    if (component == nullptr)
        return;

    // Skin positions count from the panel's corner: a widget at 10, 20 with the corner at 100, 50
    // lands at 110, 70.
    component->setBounds (component->getBounds() + corner);
    component->setComponentID (name);

    if (auto* resizable = dynamic_cast<QELResizableComponent*> (component.get()))
    {
        // Read after the shift, so that the unscaled bounds also count from the parent's corner
        // and not from the panel's.
        const auto bounds = component->getBounds();
        resizable->setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    }

    parent.addAndMakeVisible (*component);
    // Stored before release() gives the pointer up to the array. If a name comes twice, the later
    // widget takes the map entry, while the earlier one stays owned and visible.
    byName[name] = component.get();
    components.add (component.release());
}

void IrCaptureWidgets::build (const SkinManager* skin, const juce::XmlElement& section, juce::Component& parent,
                              juce::Point<int> corner, juce::Button::Listener& listener)
{
    for (auto* element : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name.isEmpty() || ownWidgets.contains (name))
            continue;

        if (startsWith (name, "field"))
        {
            fields.emplace_back();
            readFieldProperties (element, fields.back());
            fields.back().bounds += corner.toFloat();

            // The dividers have bounds of their own and must move with the field; an empty one is
            // left as it was read.
            for (auto* divider : { &fields.back().boundsDivider1, &fields.back().boundsDivider2 })
                if (! divider->isEmpty())
                    *divider += corner.toFloat();
        }
        else if (startsWith (name, "circle"))
        {
            circles.emplace_back();
            readShapeProperties (element, circles.back());
            circles.back().bounds += corner.toFloat();
        }
        else if (startsWith (name, "label"))
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, element, style);
            add (QELLabelComponent::createFromProps (style), name, parent, corner);
        }
        else if (startsWith (name, "image"))
        {
            add (makePicture (skin, *element), name, parent, corner);
        }
        else if (startsWith (name, "btnHelp"))
        {
            // Tested before the plain "btn" prefix, which would match these names too. The
            // listener goes in through the factory here, whereas the painted buttons below are
            // given theirs afterwards.
            add (QELDrawableButton::createFromSkin (skin, element, name, &listener, false), name, parent, corner);
        }
        else if (startsWith (name, "btn"))
        {
            auto button = QELPaintedButton::createFromSkin (skin, element, true);

            // The null check in add() comes too late for this call, so the button is checked here
            // as well.
            if (button != nullptr)
                button->addListener (&listener);

            add (std::move (button), name, parent, corner);
        }
        else if (startsWith (name, "graph"))
        {
            Z3GraphCtrlProperties props;
            readZ3GraphCtrlProperties (skin, element, props);
            add (Z3GraphCtrl::create (props), name, parent, corner);
        }
        else if (name == "progressBar")
        {
            add (makeProgressBar (*element), name, parent, corner);
        }
    }
}

void IrCaptureWidgets::paint (juce::Graphics& g) const
{
    // Fields go first, so a circle that overlaps a field is drawn on top of it.
    for (const auto& field : fields)
        paintField (g, field);

    for (const auto& circle : circles)
        paintShape (g, circle);
}

juce::Component* IrCaptureWidgets::find (const juce::String& name) const
{
    const auto found = byName.find (name);
    return found != byName.end() ? found->second : nullptr;
}

Z3GraphCtrl* IrCaptureWidgets::findGraph (const juce::String& name) const
{
    // The cast gives null both for an unknown name and for a widget that is not a plot.
    return dynamic_cast<Z3GraphCtrl*> (find (name));
}

// Searches the map by its values, one by one. Since add() stores no null, a null component gives
// an empty name.
juce::String IrCaptureWidgets::getName (const juce::Component* component) const
{
    for (const auto& [name, widget] : byName)
        if (widget == component)
            return name;

    return {};
}
