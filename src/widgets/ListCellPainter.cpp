/*
 * Paints one cell of a list: background, number, name, drop line and icon, in that order. The
 * setters store colours, fonts, areas and the icon, and paint combines them with the cell's state
 * and the item's own overrides before handing the number, name and icon to their helpers. paint
 * and useItemIcon read through item without a check, so it has to be set before either is called.
 * The name editor is kept in the look of the plain name font.
 */
#include "ListCellPainter.h"

namespace
{
// The values index nameFonts, so their order must match the order in which setNameFonts fills it.
enum NameFontSlot
{
    plainFont = 0,
    boldFont,
    italicFont,
    boldItalicFont
};

// A missing font falls back to JUCE's default; the height does not matter here, as it is applied
// when the font is used.
juce::Font fontOrDefault (const juce::Font* font)
{
    return font != nullptr ? *font : juce::Font();
}

int widthRoundedUp (const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil (font.getStringWidthFloat (text));
}

/** The area shrunk by one pixel on every side, never below an empty size. */
juce::Rectangle<float> boxInside (juce::Rectangle<int> area)
{
    return { (float) area.getX() + 1.0f, (float) area.getY() + 1.0f, (float) juce::jmax (area.getWidth() - 2, 0),
             (float) juce::jmax (area.getHeight() - 2, 0) };
}

// Alpha and all colour channels must be 0, as in a default-constructed juce::Colour. The setters
// take this value to mean that no colour was given.
bool isTransparentBlack (juce::Colour colour)
{
    return colour.getARGB() == 0;
}
} // namespace

ListCellPainter::ListCellPainter (juce::Component& cellToPaint, ListCellNameEditor& cellNameEditor)
    : cell (cellToPaint)
    , nameEditor (cellNameEditor)
{
}

// Resets areas, underline and icon only; colours and fonts stay for the next item. It does not
// repaint.
void ListCellPainter::resetForReuse()
{
    iconArea = numberArea = nameArea = {};
    underlineCurrent = true;
    icon.reset();
    iconFromItem = false;
    iconColumnWidth = -1;
    iconSize = -1;
}

void ListCellPainter::setAreas (juce::Rectangle<int> iconColumn, juce::Rectangle<int> number, juce::Rectangle<int> name)
{
    iconArea = iconColumn;
    numberArea = number;
    nameArea = name;
    cell.repaint();
}

void ListCellPainter::setUnderlineCurrent (bool shouldUnderline)
{
    if (underlineCurrent != shouldUnderline)
    {
        underlineCurrent = shouldUnderline;
        cell.repaint();
    }
}

//==============================================================================
void ListCellPainter::setSelectionColours (juce::Colour hoverColour, juce::Colour selectedColour,
                                           juce::Colour selectedHover)
{
    hoverBackground = hoverColour;
    selectedBackground = selectedColour;
    selectedHoverBackground = selectedHover;
    cell.repaint();
}

void ListCellPainter::setNumberColour (juce::Colour colour)
{
    numberColour = colour;
    cell.repaint();
}

void ListCellPainter::setNameSelectedColour (juce::Colour colour)
{
    nameSelectedColour = colour;
    cell.repaint();
}

void ListCellPainter::setNameHoverColour (juce::Colour colour)
{
    nameHoverColour = colour;
    cell.repaint();
}

void ListCellPainter::setTextColour (juce::Colour colour)
{
    nameColour = colour;

    // The selected colour follows only while none has been given. After a first call with red, a
    // second with blue makes the name blue but leaves the selected name red.
    if (isTransparentBlack (nameSelectedColour))
        nameSelectedColour = colour;

    cell.repaint();
}

void ListCellPainter::setNumberFont (const juce::Font* font, float height, juce::Colour colour,
                                     juce::Colour selectedColour)
{
    numberFont = fontOrDefault (font);
    numberFontHeight = height;
    numberColour = colour;
    numberSelectedColour = isTransparentBlack (selectedColour) ? colour : selectedColour;
    cell.repaint();
}

void ListCellPainter::setNameFonts (const juce::Font* plain, const juce::Font* boldOne, const juce::Font* italicOne,
                                    const juce::Font* boldItalicOne, float height, juce::Colour colour,
                                    juce::Colour selectedColour, juce::Colour hoverColour)
{
    nameFonts = { fontOrDefault (plain), fontOrDefault (boldOne), fontOrDefault (italicOne),
                  fontOrDefault (boldItalicOne) };
    nameFontHeight = height;
    nameColour = colour;
    nameSelectedColour = isTransparentBlack (selectedColour) ? colour : selectedColour;
    nameHoverColour = isTransparentBlack (hoverColour) ? colour : hoverColour;
    // Must come after the assignments above, since getPlainNameFont reads the new fonts and
    // height.
    nameEditor.setLook (nameColour, getPlainNameFont());
    cell.repaint();
}

juce::Font ListCellPainter::getPlainNameFont() const
{
    return nameFonts[plainFont].withHeight (nameFontHeight);
}

// Each text is rounded up on its own, and the extra "W" leaves about one wide letter of room after
// the name: 14.2 and 80.6 give 15 + 81 = 96.
int ListCellPainter::getNeededWidth (const juce::String& numberText, const juce::String& nameText) const
{
    return widthRoundedUp (numberFont.withHeight (numberFontHeight), numberText)
           + widthRoundedUp (getPlainNameFont(), nameText + "W");
}

//==============================================================================
void ListCellPainter::setIcon (const juce::Drawable* drawable, int columnWidth, int size)
{
    // The painter keeps its own copy, so the caller's drawable may go away afterwards.
    icon = drawable != nullptr ? drawable->createCopy() : nullptr;
    iconFromItem = false;
    // A negative size asks for the drawable's own width, rounded up: 15.3 becomes 16. Without a
    // drawable the size is stored as given.
    iconSize = size < 0 && icon != nullptr ? (int) std::ceil (icon->getDrawableBounds().getWidth()) : size;
    iconColumnWidth = columnWidth;
    cell.repaint();
}

// Switches from the painter's own icon to the item's, which is not copied here. A negative size is
// resolved as in setIcon.
void ListCellPainter::useItemIcon (int columnWidth, int size)
{
    icon.reset();
    iconFromItem = item->icon != nullptr;
    const auto* shown = getShownIcon();
    iconSize = size < 0 && shown != nullptr ? (int) std::ceil (shown->getDrawableBounds().getWidth()) : size;
    iconColumnWidth = columnWidth;
    cell.repaint();
}

// Shares ownership of the picture, so it stays alive even if the item lets go of it. Column width
// and size keep their values, and no repaint is asked for.
void ListCellPainter::keepIcon (std::shared_ptr<const juce::Drawable> itemIcon)
{
    icon = std::move (itemIcon);
    iconFromItem = false;
}

// The hit area comes from setAreas, but paintIcon works from the column width given with the icon,
// so a new column width has to reach both.
bool ListCellPainter::hitTestIcon (int x, int y) const
{
    return getShownIcon() != nullptr && iconArea.contains (x, y);
}

//==============================================================================
void ListCellPainter::paint (juce::Graphics& g, int w, int h, const CellState& state, float alpha) const
{
    const auto nonEmpty = item->numberText.isNotEmpty() || item->nameText.isNotEmpty();
    auto background = juce::Colours::transparentBlack;
    auto numberText = numberColour;
    auto nameText = nameColour;

    // The first matching state wins: selection, then hover, then drop highlight, then the item's
    // own background. An empty cell can show only the selection. Drop highlight alone changes the
    // background but, unlike hover, not the name's colour.
    if (state.selected)
    {
        background = state.hover || state.dropHighlight ? selectedHoverBackground : selectedBackground;
        numberText = numberSelectedColour;
        nameText = nameSelectedColour;
    }
    else if (nonEmpty && state.hover)
    {
        background = hoverBackground;
        nameText = nameHoverColour;
    }
    else if (nonEmpty && state.dropHighlight)
    {
        background = hoverBackground;
    }
    else if (nonEmpty && item->backgroundSet)
    {
        background = item->backgroundColour;
    }

    if (! background.isTransparent())
    {
        g.setColour (background);
        // Leaves one pixel column free at each side: a width of 100 fills 98 pixels from x = 1.
        // The jmax calls keep very small cells from giving negative sizes.
        g.fillRect (1, 0, juce::jmax (w - 2, 0), juce::jmax (h, 0));
    }

    // Applied after the state was examined, so the item's own number colour holds even in a
    // selected cell.
    if (item->numberColourSet)
        numberText = item->numberColour;

    paintNumber (g, numberText);
    paintName (g, nameText, state.current);

    if (state.dropHighlight && nonEmpty && w > 0 && (state.insertBefore || state.insertAfter))
    {
        // With a height of 20 the line lies at y = 1 or y = 19; insertBefore wins when both are
        // set.
        const auto y = state.insertBefore ? 1 : h - 1;
        g.setColour (juce::Colours::black);
        g.fillRect (0, y, w, 1);
    }

    paintIcon (g, h, alpha);
}

void ListCellPainter::paintNumber (juce::Graphics& g, juce::Colour colour) const
{
    // The mark has to be filled before the text is drawn, or it would cover the number.
    if (item->colourMarkSet)
    {
        g.setColour (item->colourMark);
        g.fillRoundedRectangle (boxInside (numberArea), item->colourMarkRadius);
    }

    g.setFont (numberFont.withHeight (numberFontHeight));
    g.setColour (colour);
    g.drawText (item->numberText, numberArea, juce::Justification (item->numberJustification), true);
}

void ListCellPainter::paintName (juce::Graphics& g, juce::Colour colour, bool current) const
{
    const auto heavy = current || item->bold;
    // The current item counts as bold, so a current italic item gets the bold italic font.
    const auto slot = heavy && item->italic ? boldItalicFont : heavy ? boldFont : item->italic ? italicFont : plainFont;
    // withHeight returns a copy, so the underline set next does not stick to the stored font.
    auto font = nameFonts[(size_t) slot].withHeight (nameFontHeight);
    font.setUnderline (current && underlineCurrent);

    if (item->innerFillSet)
    {
        g.setColour (item->innerFillColour);
        g.fillRoundedRectangle (boxInside (nameArea), item->innerFillRadius);
    }

    g.setFont (font);
    g.setColour (colour);
    g.drawText (item->nameText, nameArea, juce::Justification (item->nameJustification), true);
}

void ListCellPainter::paintIcon (juce::Graphics& g, int height, float alpha) const
{
    const auto* shown = getShownIcon();

    if (! item->hasIcon || shown == nullptr)
        return;

    const auto side = iconSize;
    // Centres the square in the icon column and the cell height: a column of 40, height 21 and
    // side 16 give x = 20 - 8 = 12 and y = 10 - 8 = 2. An icon larger than its space starts at 0.
    const juce::Rectangle<float> square ((float) juce::jmax (0, iconColumnWidth / 2 - side / 2),
                                         (float) juce::jmax (0, height / 2 - side / 2), (float) side, (float) side);
    // stretchToFit fills the whole square, so a drawable that is not square is distorted instead
    // of letterboxed.
    shown->drawWithin (g, square, juce::RectanglePlacement::stretchToFit, alpha);
}
