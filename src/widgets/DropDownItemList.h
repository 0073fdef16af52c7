#pragma once

#include "params/QELEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One entry of a drop-down's list. The image is shown beside the entry in the popup; it
    belongs to someone else (usually the skin), so copies of an item share it.
*/
struct DropDownItem
{
    juce::String text;  ///< a second text: the number of a numbered list, the picker's display text
    juce::String name;  ///< what the value label and the popup show
    int flags = 0;      ///< the toolkit drop-downs show an item with flags in their second font
    int id = 0;         ///< the value the entry stands for
    bool marked = false; ///< kept for the device-bound drop-downs; unused here
    int markColour = 0;  ///< kept for the device-bound drop-downs; unused here
    const juce::Drawable* image = nullptr;
};

/** The popup of a drop-down's items: one entry per item, numbered from 1, with the item's name
    and image, the item at the selected index ticked. */
juce::PopupMenu makeDropDownMenu (const juce::OwnedArray<DropDownItem>& items, int selectedIndex);

/**
    The items and the selected one of the toolkit drop-downs (QELDropDownEx and
    QELDropDownThreeSlice), with how they show the selected item: its name, or with the prefix
    shown its trimmed text, ": " and its name, fitted into the value area in the first value
    font, or the second for an item with flags.

    Once there are items one of them is always selected; an empty list selects none.
*/
class DropDownItemList
{
public:
    /** How the selected item is shown. */
    struct ValueStyle
    {
        juce::Font font, secondFont;
        juce::Colour colour { 0xff000000 };
        juce::Justification justification { juce::Justification::centredLeft };
    };

    /** Copies of the records, and the item at the index selected (the first item when the
        index lies outside the list). */
    void setItems (const juce::Array<DropDownItem>& records, int index);

    int size() const noexcept { return items.size(); }

    /** The selected index; -1 for an empty list. */
    int getSelectedIndex() const noexcept { return selectedIndex; }
    const DropDownItem* getSelectedItem() const noexcept { return items[selectedIndex]; }

    /** Selects the item at the index; false, changing nothing, outside the list. */
    bool select (int index);

    /** Selects the item the step away, wrapping at both ends; false for an empty list. */
    bool step (int delta);

    /** Selects the first item with the id, or the first item when none has it. */
    void selectById (int id);

    /** The selected item's id in 16 bits; 0 for an empty list. */
    juce::uint16 getSelectedId() const noexcept;

    /** The selected item's text; empty for an empty list. */
    juce::String getSelectedText() const;

    void setShowPrefix (bool shouldShow) noexcept { showPrefix = shouldShow; }
    void setValueStyle (const ValueStyle& style) { valueStyle = style; }

    /** What the value area shows for the selected item; empty for an empty list. */
    juce::String getShownText() const;

    /** Draws the shown text fitted into the area, at most 2 lines. */
    void paintValue (juce::Graphics& g, juce::Rectangle<int> area) const;

    /** The popup of the items with the selected one ticked. */
    juce::PopupMenu makeMenu() const { return makeDropDownMenu (items, selectedIndex); }

    /** Shows the menu anchored at a temporary child of the owner that covers the area, and
        waits for the choice: the chosen id, 0 for none, or -1 when the owner was deleted while
        the menu was open. */
    static int showMenuOver (juce::Component& owner, juce::Rectangle<int> area, juce::PopupMenu menu);

private:
    juce::OwnedArray<DropDownItem> items;
    int selectedIndex = -1;
    bool showPrefix = false;
    ValueStyle valueStyle;
};

/**
    The parameter interface that the toolkit drop-downs share: the selected item of their list
    is the parameter's value, its id the value sent, and a value from the device selects the
    first item with that id (the first item when none has it).
*/
class DropDownListParam : public QELEffectParam_Impl
{
public:
    const DropDownItemList& getItemList() const noexcept { return items; }
    int getSelectedIndex() const noexcept { return items.getSelectedIndex(); }

    /** The selected item's text. */
    void getSelectedItemText (juce::String& text) const override { text = items.getSelectedText(); }

    /** The selected item's id. */
    juce::uint16 getValue() const override { return items.getSelectedId(); }
    float getFloatValue() const override { return (float) items.getSelectedId(); }

    /** Selects the first item with the id, or the first item when none has it. */
    void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) override;

    void refreshDisplay() override { listChanged(); }

protected:
    /** The list or its selection changed: the drop-down shows it again. */
    virtual void listChanged() = 0;

    DropDownItemList items;
};
