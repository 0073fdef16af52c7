/*
 * Compares and hashes the keys of the layout store; equality takes in the font, the hash does not.
 */
#include "widgets/PopupMenuItemLayouts.h"

bool PopupMenuItemLayouts::Key::operator== (const Key& other) const
{
    return area == other.area && hasSubMenu == other.hasSubMenu && text == other.text
        && shortcutKeyText == other.shortcutKeyText && font == other.font;
}

size_t PopupMenuItemLayouts::KeyHash::operator() (const Key& key) const noexcept
{
    // Equal keys still hash alike without the font; keys that differ only there collide and
    // operator== separates them.
    auto hash = (size_t) key.text.hash();

    for (const auto value : { (size_t) key.shortcutKeyText.hash(), (size_t) key.area.getX(), (size_t) key.area.getY(),
                              (size_t) key.area.getWidth(), (size_t) key.area.getHeight(), (size_t) key.hasSubMenu })
        hash = hash * 1000003u ^ value;

    return hash;
}
