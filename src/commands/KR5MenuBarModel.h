#pragma once

#include "menus/ApplicationMenus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Ded3CommandTarget;
class Ded3DeviceManager;

/**
    The main menu bar's model of this device family: it reaches the command target and the
    device manager that exist when it is built. The menus themselves are the product's.
*/
class Ded3MenuBarModel : public juce::MenuBarModel
{
public:
    Ded3MenuBarModel();

    /** Makes every menu show the current state: each is built afresh, at the latest when it
        next opens. */
    virtual void rebuildAllMenus() {}

    /** Builds one menu afresh. */
    virtual void rebuildMenu (int /*index*/) {}

    /** The menu bar's rectangle in the control bar. */
    virtual juce::Rectangle<int> getMenuBarBounds() const { return {}; }

protected:
    Ded3CommandTarget* commandTarget = nullptr;
    Ded3DeviceManager* devices = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (Ded3MenuBarModel)
};

/**
    The KR5's menu bar: Preset, Block, Tools, Settings and Help, built from the command tables
    each time a menu opens, so that every item shows the state of that moment. The command items
    go to the command target; the model handles the plain items itself: the recent presets and
    "Clear" of the Preset menu, and the block types and library entries of the Block menu.
*/
class KR5MenuBarModel final : public Ded3MenuBarModel
{
public:
    /** The application gives the Insert and Library menus and the bar's place (may be absent). */
    explicit KR5MenuBarModel (ApplicationMenus* applicationMenus = ApplicationMenus::find());
    ~KR5MenuBarModel() override;

    static constexpr int numMenus = 5;

    /** "Preset", "Block", "Tools", "Settings", "Help". */
    juce::StringArray getMenuBarNames() override;

    /** Rebuilds the menu of the index and returns a copy of it; the empty menu for an empty name
        or an index outside 0-4. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** The plain items: a recent preset or "Clear" from the Preset menu, a block type or a
        library entry from the Block menu. Anything else is ignored. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** Lets go of the menus built so far: a menu is built from the current state each time it
        opens, so building all five on every change of the bar's enabled state would be work that
        nobody sees (twice for every device operation). */
    void rebuildAllMenus() override;

    void rebuildMenu (int index) override;
    juce::Rectangle<int> getMenuBarBounds() const override;

private:
    ApplicationMenus* application = nullptr;
    std::array<std::unique_ptr<juce::PopupMenu>, numMenus> menus;
    juce::PopupMenu emptyMenu;

    JUCE_DECLARE_NON_COPYABLE (KR5MenuBarModel)
};
