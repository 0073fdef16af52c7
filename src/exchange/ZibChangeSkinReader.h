#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SkinManager;
class ZibChange;
struct ZibChangeWidgets;

/**
    Builds the exchange dialog's widgets from its skin section "ZibChangeDlg": the dialog's bounds,
    background and logo, the widgets it names into the dialog's widget set, and the looks of the
    search label, the search header and the scrollbar background. The search and filter editors
    are made only when the dialog first opens (createTextEditors()): while any text editor exists,
    the framework reads the pointer's position from the display ten times a second. The dialog
    owns it.
*/
class ZibChangeSkinReader
{
public:
    /** The reader of the dialog's skin (which may be null) into its widget set. */
    ZibChangeSkinReader (ZibChange& dialog, SkinManager* skin, ZibChangeWidgets& widgets);

    ~ZibChangeSkinReader();

    /** Reads the section, when the skin has it. */
    void read();

    /** Makes the search and filter editors that the section named, once. */
    void createTextEditors();

private:
    void readSection (const juce::XmlElement& section);
    void readWidget (const juce::String& name, const juce::XmlElement& element);
    juce::Component* add (const juce::String& name, std::unique_ptr<juce::Component> widget);
    void readLabel (const juce::String& name, const juce::XmlElement& element);
    void readPaintedButton (const juce::String& name, const juce::XmlElement& element);
    void readDropDown (const juce::String& name, const juce::XmlElement& element);
    void readEditor (const juce::String& name, const juce::XmlElement& element);
    void readTable (const juce::String& name, const juce::XmlElement& element);
    static void readRectangle (const juce::XmlElement& element, juce::Rectangle<int>& bounds, juce::Colour& colour);
    void readSplitter (const juce::String& name, const juce::XmlElement& element);
    void readDetails (const juce::String& name, const juce::XmlElement& element);

    ZibChange& dialog;
    SkinManager* skin;
    ZibChangeWidgets& widgets;

    /** The skin entries of the search and filter editors, until they are made. */
    std::vector<std::unique_ptr<juce::XmlElement>> textEditorWidgets;

    JUCE_DECLARE_NON_COPYABLE (ZibChangeSkinReader)
};
