// kr5_make_arrows_font: writes the symbol font resources/Fonts/QelArrows.stf (a serialised
// juce::CustomTypeface) anew with its arrow, character 201, as it is, and the drop-down mark, a
// triangle pointing down, as character 214. The exchange dialog's page-size button and
// scratchpad button end their labels with the mark; their letters come from the fallback
// typeface. Running it again gives the same font.
//
//   kr5_make_arrows_font [FONT]

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
constexpr juce::juce_wchar arrow = 201, dropDownMark = 214;

/** A triangle pointing down, standing on the baseline, in the typeface's units (1.0 is the
    font height). */
juce::Path triangle()
{
    juce::Path path;
    path.addTriangle (0.08f, -0.52f, 0.62f, -0.52f, 0.35f, -0.16f);
    return path;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    const juce::File resources (KR5_RESOURCES_FOLDER);
    const auto fontFile = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                   : resources.getChildFile ("Fonts/QelArrows.stf");

    juce::FileInputStream in (fontFile);

    if (! in.openedOk())
    {
        std::cerr << "Cannot read " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    juce::Typeface::Ptr source (new juce::CustomTypeface (in));
    juce::Path arrowPath;

    if (! source->getOutlineForGlyph (arrow, arrowPath))
    {
        std::cerr << fontFile.getFullPathName() << " has no arrow\n";
        return 1;
    }

    juce::CustomTypeface font;
    font.setCharacteristics (source->getName(), source->getAscent(), false, false, ' ');
    font.addGlyph (arrow, arrowPath, source->getStringWidth (juce::String::charToString (arrow)));
    font.addGlyph (dropDownMark, triangle(), 0.70f);

    juce::MemoryOutputStream out;

    if (! font.writeToStream (out) || ! fontFile.replaceWithData (out.getData(), out.getDataSize()))
    {
        std::cerr << "Cannot write " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    std::cout << fontFile.getFullPathName() << "\n";
    return 0;
}
