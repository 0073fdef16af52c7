/*
 * Keeps one set of fonts, colours, icon and edit rules for a whole list and hands it to the list's
 * cells. Font and colour setters store the values and push them to the present cells; the icon,
 * underlining and edit rules wait for the next dress(). dress() applies the list-wide look first
 * and then lets the cell's item override parts of it. paintList() draws what lies behind the cells
 * from the background and empty-text settings, whose setters repaint the list.
 */
#include "ListCellStyle.h"

namespace
{
juce::Font fontOrDefault (const juce::Font* font)
{
    return font != nullptr ? *font : juce::Font();
}
} // namespace

// The cells, layout and model are held by reference and must outlive the style. The outline colour
// is read once here, so a later look-and-feel change does not reach it.
ListCellStyle::ListCellStyle (juce::Component& listToDraw, const juce::OwnedArray<ScrollableListCell>& listCells,
                              const ListGridLayout& listLayout, ListItemModel& listModel)
    : list (listToDraw)
    , cells (listCells)
    , layout (listLayout)
    , model (listModel)
    , editorOutlineColour (listToDraw.getLookAndFeel().findColour (juce::Label::outlineColourId))
{
}

void ListCellStyle::setNumberFont (const juce::Font* font, float height, juce::Colour colour)
{
    numberFont = fontOrDefault (font);
    numberFontHeight = height;
    // Widths measured in the old font no longer hold, so the model must drop them whenever the
    // number font or its height changes.
    model.forgetNumberWidths();
    numberColour = numberSelectedColour = colour;

    for (auto* cell : cells)
        cell->getPainter().setNumberFont (&numberFont, numberFontHeight, numberColour, numberSelectedColour);
}

void ListCellStyle::setNameFonts (const juce::Font* plain, const juce::Font* bold, const juce::Font* italic,
                                  const juce::Font* boldItalic, float height, juce::Colour colour)
{
    nameFonts = { fontOrDefault (plain), fontOrDefault (bold), fontOrDefault (italic), fontOrDefault (boldItalic) };
    nameFontHeight = height;
    nameColour = nameHoverColour = nameSelectedColour = colour;
    model.forgetNameWidths();

    // The empty colours are transparent black, which the painter takes as "same as the name
    // colour" for selected and hovered names.
    for (auto* cell : cells)
        cell->getPainter().setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], nameFontHeight,
                                         nameColour, {}, {});
}

void ListCellStyle::setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHover)
{
    hoverBackground = hover;
    selectedBackground = selected;
    selectedHoverBackground = selectedHover;

    for (auto* cell : cells)
        cell->getPainter().setSelectionColours (hoverBackground, selectedBackground, selectedHoverBackground);
}

// Shares defaultIcon with setDefaultIcon(), so the later call wins. JUCE images share their pixels
// when copied plainly; createCopy() keeps later drawing into the caller's image out of the icon.
void ListCellStyle::setMarkerImage (const juce::Image& image)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image.createCopy());
    defaultIcon = std::move (drawable);
}

// Null removes the default icon. Present cells are not touched.
void ListCellStyle::setDefaultIcon (const juce::Drawable* drawable)
{
    defaultIcon = drawable != nullptr ? drawable->createCopy() : nullptr;
}

void ListCellStyle::setEmptyText (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                  int justification, juce::Rectangle<int> area)
{
    emptyText = text;
    emptyTextFont = font;
    emptyTextColour = colour;
    emptyTextJustification = justification;
    emptyTextArea = area;
    list.repaint();
}

void ListCellStyle::setBackground (bool fill, juce::Colour colour)
{
    fillBackground = fill;
    backgroundColour = colour;
    list.repaint();
}

void ListCellStyle::setEditRestrictions (int maxLength, const juce::String& allowedCharacters)
{
    editMaxLength = maxLength;
    editAllowedCharacters = allowedCharacters;
}

// The cell's slot must already show its item, because the overrides are read from there. Later
// steps overwrite earlier ones, so the item's own settings have to follow the list's.
void ListCellStyle::dress (ScrollableListCell& cell, bool hasItem) const
{
    auto& painter = cell.getPainter();
    auto& nameEditor = cell.getNameEditor();
    painter.setNumberFont (&numberFont, numberFontHeight, numberColour, numberSelectedColour);
    painter.setNameFonts (&nameFonts[0], &nameFonts[1], &nameFonts[2], &nameFonts[3], nameFontHeight, nameColour,
                          nameSelectedColour, nameHoverColour);
    painter.setSelectionColours (hoverBackground, selectedBackground, selectedHoverBackground);
    nameEditor.setOutlineColour (editorOutlineColour);
    painter.setUnderlineCurrent (underlineCurrent);
    nameEditor.setRestrictions (editMaxLength, editAllowedCharacters);

    const auto& item = cell.getSlot().getItem();

    // With no item, or when neither the item nor the list has an icon, the painter's icon is left
    // as it was.
    if (hasItem)
    {
        const auto columnWidth = layout.getIconArea().getWidth();

        // Only negative values fall back to the layout: with a 24-pixel column, an iconAreaWidth
        // of -1 gives 24, while 0 stays 0. The default icon uses -1 as its size, meaning the
        // drawable's own width.
        if (item.icon != nullptr)
            painter.useItemIcon (item.iconAreaWidth < 0 ? columnWidth : item.iconAreaWidth,
                                 item.iconSize < 0 ? layout.iconWidthOf (item.icon) : item.iconSize);
        else if (defaultIcon != nullptr)
            painter.setIcon (defaultIcon.get(), columnWidth, -1);
    }

    painter.setAreas (layout.getIconArea(), layout.getNumberArea(), layout.getNameArea());

    // Must follow setNameFonts(), which sets the name colour too and would undo the highlight.
    if (item.highlightSet)
        painter.setTextColour (item.highlightColour);

    if (item.getNameEditFlag (PickerItem::ownEditRestrictions))
        nameEditor.setRestrictions (item.maxNameLength, item.allowedCharacters);
}

void ListCellStyle::paintList (juce::Graphics& g, bool hasCells) const
{
    if (fillBackground)
        g.fillAll (backgroundColour);

    if (! hasCells && emptyText.isNotEmpty())
    {
        g.setFont (emptyTextFont);
        g.setColour (emptyTextColour);
        // Allows up to 100 lines; a scale of 0 selects JUCE's default limit for squeezing text.
        g.drawFittedText (emptyText, emptyTextArea, emptyTextJustification, 100, 0.0f);
    }
}
