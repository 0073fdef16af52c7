#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SkinManager;

/** What a grid cell's global-block badge is built from. */
struct GlobalBlockLabelStyle
{
    juce::Rectangle<int> bounds;
    juce::Font font;
    juce::Colour textColour, fillColour, ringColour;
};

/** The badge's style from the grid skin's widget "globalBlockBadge": its bounds in the cell,
    "font" and "fontSize", "fontColor", "fillColor" and "ringColor". Without the widget (or a
    value of it), a 15-pixel accent disc with dark bold figures in the top-right corner of a
    cell of the width, clear of the block's icon. */
GlobalBlockLabelStyle readGlobalBlockLabelStyle (const SkinManager* skin, const juce::XmlElement* widget, int cellWidth);

/**
    The badge a grid cell shows on a block linked to a global block: the global block's number
    in a filled, ringed circle. It lets mouse clicks through to the cell.
*/
class GlobalBlockLabel final : public juce::Label
{
public:
    explicit GlobalBlockLabel (const GlobalBlockLabelStyle& style);

    void paint (juce::Graphics& g) override;

private:
    juce::Colour fillColour, ringColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalBlockLabel)
};
