// Reading a skin document (the XML of a skin file, as at start-up or when a skin is loaded from
// disk) and every value the program reads from it: the look-and-feel sections, the generic
// control styles, the block grids of the grid and quick-build panels, background fields, block
// styles, button properties and the value texts of every attribute. Beyond the sanitizers it
// checks that the grid cells of any skin keep their order: each cell lies right of and below the
// previous ones.

#include "FuzzSupport.h"

#include "controls/BlockComponent.h"
#include "controls/BlockGridGeometry.h"
#include "controls/factory/ControlManager.h"
#include "skin/SkinValues.h"
#include "widgets/QelLookAndFeel.h"

namespace
{
using FuzzSupport::require;

/** The skin engine version the program requires of a skin document. */
constexpr double skinEngineVersion = 2.0;

/** The grid of the main window and the quick-build palette: 6 rows of 14 and 18 cells. */
constexpr int rows = 6, maxColumns = 18;

void readBlockGrid (const SkinManager& skin, const char* sectionName)
{
    BlockGridGeometry geometry;
    geometry.read (skin.getSection (sectionName));

    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < maxColumns; ++column)
        {
            const auto cell = geometry.getCellBounds (row, column);
            const auto next = geometry.getCellBounds (row + 1, column + 1);
            require (next.getX() >= cell.getX() && next.getY() >= cell.getY(),
                     "the cells of a block grid keep their order");
        }
    }
}

void readValueTexts (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        const auto& text = element.getAttributeValue (i);
        parseSkinColour (text);
        parseSkinHexColour (text);
        parseJustification (text);
        parseIntRectangle (text);
        parseFloatRectangle (text);
        isSkinAttributeSet (element, element.getAttributeName (i));
    }
}

void readWidgets (SkinManager& skin, const juce::XmlElement& section)
{
    readValueTexts (section);

    for (auto* widget : section.getChildIterator())
    {
        readValueTexts (*widget);

        FieldProperties field;
        readFieldProperties (widget, field);

        BlockStyle style;
        readBlockStyle (skin, widget, style);

        DrawableButtonProperties button;
        QELDrawableButton::readSkinProps (&skin, widget, button);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SkinManager skin;

    if (skin.loadSkinXml (FuzzSupport::toBlock (data, size), skinEngineVersion).isNotEmpty())
        return 0;

    require (skin.getSkinXml() != nullptr && skin.getSkinArchiveName().isNotEmpty(), "a loaded skin names its archive");

    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&skin);

    KR5ControlManager controls;
    controls.loadControlStyles (&skin);

    readBlockGrid (skin, "GridUnitSkin");
    readBlockGrid (skin, "QuickBuildPanel");

    for (auto* section : skin.getSkinXml()->getChildIterator())
        readWidgets (skin, *section);

    return 0;
}
