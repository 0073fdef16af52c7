// kr5_make_picker_font: writes the picker's label font, resources/Fonts/DejaVuSansPicker.stf (a
// serialised juce::CustomTypeface): the glyphs of DejaVu Sans for space to tilde, and a funnel,
// the colour-filter mark, as character 214. The picker's "Filter by Color" label ends with it.
// With --menu-arrow it writes resources/Fonts/QelMenuArrow.stf instead: the same glyphs with a
// down-pointing triangle as character 214, which the manager's "Browser" menu name and its
// scratchpad arrow end with.
//
//   kr5_make_picker_font [--menu-arrow] [OUTPUT]

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr juce::juce_wchar filterMark = 214;

/** A funnel standing on the baseline, in the typeface's units (1.0 is the font height). */
juce::Path funnel()
{
    juce::Path path;
    path.startNewSubPath (0.06f, -0.70f);
    path.lineTo (0.64f, -0.70f);
    path.lineTo (0.41f, -0.40f);
    path.lineTo (0.41f, -0.08f);
    path.lineTo (0.29f, 0.0f);
    path.lineTo (0.29f, -0.40f);
    path.closeSubPath();
    return path;
}

/** A triangle pointing down, standing on the baseline. */
juce::Path downArrow()
{
    juce::Path path;
    path.addTriangle (0.08f, -0.52f, 0.62f, -0.52f, 0.35f, -0.12f);
    return path;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File resources (KR5_RESOURCES_FOLDER);
    const auto menuArrow = argc > 1 && juce::String (argv[1]) == "--menu-arrow";
    const auto outputArgument = menuArrow ? 2 : 1;
    const auto output = argc > outputArgument ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[outputArgument])
                                              : resources.getChildFile (menuArrow ? "Fonts/QelMenuArrow.stf"
                                                                                  : "Fonts/DejaVuSansPicker.stf");

    juce::MemoryBlock data;

    if (! resources.getChildFile ("Fonts/DejaVuSans.ttf").loadFileAsData (data))
    {
        std::cerr << "Cannot read DejaVuSans.ttf\n";
        return 1;
    }

    const auto source = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    juce::CustomTypeface font;
    font.setCharacteristics (menuArrow ? "Qel Menu Arrow" : "DejaVu Sans Picker", source->getAscent(), false, false, ' ');
    font.addGlyphsFromOtherTypeface (*source, ' ', '~' - ' ' + 1);
    font.addGlyph (filterMark, menuArrow ? downArrow() : funnel(), 0.70f);

    output.deleteFile();
    juce::FileOutputStream out (output);

    if (! out.openedOk() || ! font.writeToStream (out))
    {
        std::cerr << "Cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    std::cout << output.getFullPathName() << "\n";
    return 0;
}
