#pragma once

#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

class SkinManager;
class Z3GraphCtrl;

/**
    The skin widgets of the IR capture window, read from the section "IrCaptureDialog": labels,
    the three step fields and their circles (painted by the window), the two method pictures,
    the four action buttons, the help buttons, the three plots and the progress bar. The name
    field and the target's cab-name label are the window's own; this set only finds their
    elements.

    Widget positions in the skin count from the panel's top-left corner.
*/
class IrCaptureWidgets final
{
public:
    IrCaptureWidgets() = default;
    ~IrCaptureWidgets();

    /** Reads the section's widgets and adds them visible to the parent, moved by the corner; the
        buttons report to the listener. */
    void build (const SkinManager* skin, const juce::XmlElement& section, juce::Component& parent,
                juce::Point<int> corner, juce::Button::Listener& listener);

    /** Paints the step fields and circles. */
    void paint (juce::Graphics& g) const;

    /** The widget of that skin name, or null. */
    juce::Component* find (const juce::String& name) const;

    /** The plot of that skin name, or null. */
    Z3GraphCtrl* findGraph (const juce::String& name) const;

    /** The skin name of a widget, empty for none of these. */
    juce::String getName (const juce::Component* component) const;

private:
    void add (std::unique_ptr<juce::Component> component, const juce::String& name, juce::Component& parent,
              juce::Point<int> corner);

    juce::OwnedArray<juce::Component> components;
    std::map<juce::String, juce::Component*> byName;
    std::vector<FieldProperties> fields;
    std::vector<ShapeProperties> circles;

    JUCE_DECLARE_NON_COPYABLE (IrCaptureWidgets)
};
