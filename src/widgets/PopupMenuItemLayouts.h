#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>

/**
    The layouts of popup menu items, kept from one paint to the next: a menu paints the same items
    in the same places again and again (on every move of the highlight), and laying out their
    texts, measuring and formatting their shortcuts and building their arrows each time cost more
    than drawing them.

    A layout belongs to one item text, shortcut description, item area, font and submenu flag; any
    other item asks for a layout of its own. The store is emptied when it holds maxLayouts and one
    more is asked for.
*/
class PopupMenuItemLayouts
{
public:
    /** What a layout is made for. */
    struct Key
    {
        juce::String text;
        juce::String shortcutKeyText;
        juce::Rectangle<int> area;
        juce::Font font;
        bool hasSubMenu = false;

        bool operator== (const Key& other) const;
    };

    /** Where an item's parts go and the glyphs of its texts, positioned as Graphics::drawText()
        (the shortcut) and Graphics::drawFittedText() (the text) position them. */
    struct Layout
    {
        juce::Rectangle<float> iconArea;
        juce::Path subMenuArrow;
        juce::Rectangle<int> shortcutArea;
        juce::GlyphArrangement shortcutGlyphs;
        juce::Rectangle<int> textArea;
        juce::GlyphArrangement textGlyphs;
    };

    /** The most layouts kept. */
    static constexpr size_t maxLayouts = 256;

    /** The layout of the key, made by make (a function filling a Layout) when there is none. */
    template <typename MakeLayout>
    const Layout& find (Key&& key, MakeLayout&& make)
    {
        if (const auto found = layouts.find (key); found != layouts.end())
            return found->second;

        if (layouts.size() >= maxLayouts)
            layouts.clear();

        Layout layout;
        make (layout);
        return layouts.emplace (std::move (key), std::move (layout)).first->second;
    }

    size_t size() const noexcept { return layouts.size(); }

private:
    struct KeyHash
    {
        size_t operator() (const Key& key) const noexcept;
    };

    std::unordered_map<Key, Layout, KeyHash> layouts;
};
