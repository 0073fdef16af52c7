#pragma once

#include "widgets/ListCellNameEditor.h"
#include "widgets/picker/PickerItem.h"

#include <memory>

/**
    Draws one ScrollableListCell: its item as an optional icon, a number text and a name text in
    three columns, in fonts and colours that follow the cell's selected, current, hover and
    drop-highlight states.

    It holds the cell's fonts, colours, icon and columns; every change repaints the cell, and the
    name editor takes the name colour and font. The icon is a copy of its own, or the item's icon
    drawn without a copy.
*/
class ListCellPainter
{
public:
    /** What a cell is drawn as, apart from its item. */
    struct CellState
    {
        bool selected = false;
        bool current = false;
        bool hover = false;
        bool dropHighlight = false;
        bool insertBefore = false;
        bool insertAfter = false;
    };

    /** Draws an item (given by setItem() before the first paint) in the cell, which it repaints
        on every change, in the look it gives the cell's name editor. */
    ListCellPainter (juce::Component& cell, ListCellNameEditor& nameEditor);

    /** Back to the columns, icon and underlining of a new cell; fonts and colours stay. */
    void resetForReuse();

    /** Draws another item, which must live as long as the painter draws it. */
    void setItem (const PickerItem& itemToDraw) noexcept { item = &itemToDraw; }

    /** The columns inside the cell: icon, number and name. */
    void setAreas (juce::Rectangle<int> iconColumn, juce::Rectangle<int> number, juce::Rectangle<int> name);

    /** The current item's name is underlined while this is on (as it is by default). */
    void setUnderlineCurrent (bool shouldUnderline);

    /** Backgrounds of a cell under the mouse, a selected cell, and a selected cell under the
        mouse or a drag. */
    void setSelectionColours (juce::Colour hover, juce::Colour selectedColour, juce::Colour selectedHover);
    void setNumberColour (juce::Colour colour);
    juce::Colour getNumberColour() const noexcept { return numberColour; }
    void setNameSelectedColour (juce::Colour colour);
    void setNameHoverColour (juce::Colour colour);

    /** The name colour; the selected name colour too while that is transparent black (0). */
    void setTextColour (juce::Colour colour);

    /** The colour the name is drawn in. */
    juce::Colour getTextColour() const noexcept { return nameColour; }

    /** The number font (a default font when none) at the height, and its colours; a selected
        colour of 0 means colour. */
    void setNumberFont (const juce::Font* font, float height, juce::Colour colour, juce::Colour selectedColour);

    /** The name fonts, each a default font when none, at the height; selected and hover colours
        of 0 mean colour. */
    void setNameFonts (const juce::Font* plain, const juce::Font* boldFont, const juce::Font* italicFont,
                       const juce::Font* boldItalicFont, float height, juce::Colour colour,
                       juce::Colour selectedColour, juce::Colour hoverColour);

    /** The plain name font at its height. */
    juce::Font getPlainNameFont() const;

    /** The width the number and the name with a trailing "W" need. */
    int getNeededWidth (const juce::String& numberText, const juce::String& nameText) const;

    /** A copy of the drawable (none for none) drawn centred in an icon column of the width, in a
        square of the size (a negative size: the drawable's own width). */
    void setIcon (const juce::Drawable* drawable, int columnWidth, int size);

    /** As setIcon() with the item's icon, which is drawn without a copy of its own. */
    void useItemIcon (int columnWidth, int size);

    /** Whether the item's own icon is drawn; the cell hands it over before the item changes. */
    bool drawsItemIcon() const noexcept { return iconFromItem; }

    /** Keeps the icon the item drew when the item goes. */
    void keepIcon (std::shared_ptr<const juce::Drawable> itemIcon);

    bool hasIconDrawable() const noexcept { return getShownIcon() != nullptr; }
    int getIconColumnWidth() const noexcept { return iconColumnWidth; }
    int getIconSize() const noexcept { return iconSize; }

    /** True when there is an icon and the point lies in its icon column. */
    bool hitTestIcon (int x, int y) const;

    /** Draws the cell of the size in the state. */
    void paint (juce::Graphics& g, int width, int height, const CellState& state, float alpha) const;

private:
    const juce::Drawable* getShownIcon() const noexcept { return iconFromItem ? item->icon.get() : icon.get(); }
    void paintNumber (juce::Graphics& g, juce::Colour colour) const;
    void paintName (juce::Graphics& g, juce::Colour colour, bool current) const;
    void paintIcon (juce::Graphics& g, int height, float alpha) const;

    juce::Component& cell;
    const PickerItem* item = nullptr;
    ListCellNameEditor& nameEditor;
    juce::Rectangle<int> iconArea, numberArea, nameArea;
    bool underlineCurrent = true;
    juce::Colour hoverBackground { 0xffadd8e6 };
    juce::Colour selectedBackground { 0xff00008b };
    juce::Colour selectedHoverBackground { 0xffee82ee };
    juce::Font numberFont;
    float numberFontHeight = 12.0f;
    juce::Colour numberColour { 0xff000000 }, numberSelectedColour { 0xff000000 };
    std::array<juce::Font, 4> nameFonts;
    float nameFontHeight = 12.0f;
    juce::Colour nameColour { 0xff000000 }, nameSelectedColour { 0xff000000 }, nameHoverColour { 0xff000000 };
    std::shared_ptr<const juce::Drawable> icon;
    bool iconFromItem = false; ///< the item's own icon is drawn, and icon is empty
    int iconColumnWidth = -1;
    int iconSize = -1;
};
