#pragma once

#include "widgets/ListGridLayout.h"
#include "widgets/ListItemModel.h"
#include "widgets/ScrollableListCell.h"

/**
    How the cells of a QelScrollableListCtrl look and how its background is drawn: the number
    and name fonts and colours, the backgrounds of hovered and selected cells, the icon of items
    without one, the name editor's restrictions, and the text drawn while the list has no cells.

    Fonts and colours reach the present cells at once; everything else reaches a cell when the
    list dresses it for showing (dress()).
*/
class ListCellStyle
{
public:
    /** The style of the list's cells; the list component is repainted when its own drawing
        changes, and the model forgets the widths measured in fonts that change. */
    ListCellStyle (juce::Component& list, const juce::OwnedArray<ScrollableListCell>& cells,
                   const ListGridLayout& layout, ListItemModel& model);

    /** The number font (a default font when none), its height and colour. */
    void setNumberFont (const juce::Font* font, float height, juce::Colour colour);

    /** The four name fonts (each a default font when none), their height and the name colour
        (also used under the mouse and when selected). */
    void setNameFonts (const juce::Font* plain, const juce::Font* bold, const juce::Font* italic,
                       const juce::Font* boldItalic, float height, juce::Colour colour);

    /** Backgrounds of a cell under the mouse, a selected cell, and a selected cell under the
        mouse or a drag. */
    void setCellColours (juce::Colour hover, juce::Colour selected, juce::Colour selectedHover);

    /** The icon of cells whose item has none: a copy of the image, or of the drawable. */
    void setMarkerImage (const juce::Image& image);
    void setDefaultIcon (const juce::Drawable* drawable);

    /** The text drawn while the list has no cells. */
    void setEmptyText (const juce::String& text, const juce::Font& font, juce::Colour colour, int justification,
                       juce::Rectangle<int> area);

    void setBackground (bool fill, juce::Colour colour);
    void setUnderlineCurrent (bool shouldUnderline) noexcept { underlineCurrent = shouldUnderline; }

    /** Whether cells that get no item can be renamed. */
    void setCellsEditable (bool editable) noexcept { cellsEditable = editable; }
    bool areCellsEditable() const noexcept { return cellsEditable; }

    /** The name editor's maximum length (0: no limit) and allowed characters (empty: any). */
    void setEditRestrictions (int maxLength, const juce::String& allowedCharacters);

    /** The number font and the plain name font at their heights, and the larger height. */
    juce::Font getNumberFontAtHeight() const { return numberFont.withHeight (numberFontHeight); }
    juce::Font getPlainNameFontAtHeight() const { return nameFonts[0].withHeight (nameFontHeight); }
    float getFontHeight() const noexcept { return juce::jmax (numberFontHeight, nameFontHeight); }

    /** Gives the cell the fonts, colours, icon, columns and edit restrictions; a cell with an
        item gets its item's icon or the default icon. */
    void dress (ScrollableListCell& cell, bool hasItem) const;

    /** The list's background, and the empty text when the list has no cells. */
    void paintList (juce::Graphics& g, bool hasCells) const;

private:
    juce::Component& list;
    const juce::OwnedArray<ScrollableListCell>& cells;
    const ListGridLayout& layout;
    ListItemModel& model;

    juce::Font numberFont;
    float numberFontHeight = 12.0f;
    juce::Colour numberColour { 0xff000000 }, numberSelectedColour { 0xff000000 };
    std::array<juce::Font, 4> nameFonts;
    float nameFontHeight = 12.0f;
    juce::Colour nameColour { 0xff000000 }, nameHoverColour { 0xff000000 }, nameSelectedColour { 0xff000000 };
    juce::Colour hoverBackground { 0xffadd8e6 };
    juce::Colour selectedBackground { 0xff00008b };
    juce::Colour selectedHoverBackground { 0xffee82ee };
    juce::Colour editorOutlineColour;
    bool fillBackground = false;
    juce::Colour backgroundColour { 0xffffffff };
    bool underlineCurrent = true;
    bool cellsEditable = false;
    int editMaxLength = 0;
    juce::String editAllowedCharacters;
    std::unique_ptr<juce::Drawable> defaultIcon;
    juce::String emptyText;
    juce::Font emptyTextFont;
    juce::Colour emptyTextColour;
    int emptyTextJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyTextArea;
};
