// kr5_make_picker_font: writes the picker's label font, resources/Fonts/DejaVuSansPicker.stf (a
// serialised juce::CustomTypeface): the glyphs of DejaVu Sans for space to tilde, and a funnel,
// the colour-filter mark, as character 214. The picker's "Filter by Color" label ends with it.
//
//   kr5_make_picker_font [OUTPUT]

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
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File resources (KR5_RESOURCES_FOLDER);
    const auto output = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : resources.getChildFile ("Fonts/DejaVuSansPicker.stf");

    juce::MemoryBlock data;

    if (! resources.getChildFile ("Fonts/DejaVuSans.ttf").loadFileAsData (data))
    {
        std::cerr << "Cannot read DejaVuSans.ttf\n";
        return 1;
    }

    const auto source = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    juce::CustomTypeface font;
    font.setCharacteristics ("DejaVu Sans Picker", source->getAscent(), false, false, ' ');
    font.addGlyphsFromOtherTypeface (*source, ' ', '~' - ' ' + 1);
    font.addGlyph (filterMark, funnel(), 0.70f);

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
