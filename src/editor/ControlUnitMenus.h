#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ControlUnitContent;
class Ded3MenuBarModel;

/**
    The control bar's menus: the main menu bar (its model and component) and the popup menus of
    the scene picker, the snapshot arrow, the save button and the recent presets.

    The bar owns one; the menu bar component is the bar's child.
*/
class ControlUnitMenus final
{
public:
    /** The menus of the bar (which outlives them). */
    explicit ControlUnitMenus (ControlUnitContent& bar);
    ~ControlUnitMenus();

    /** Takes over the menu bar's model: builds its menus, lets it watch the command target's
        command manager and shows a menu bar for it at the model's rectangle. */
    void setMenuBarModel (std::unique_ptr<Ded3MenuBarModel> model);

    /** The main menu bar's model and component; nullptr until the product's bar builds them. */
    Ded3MenuBarModel* getMenuBarModel() const noexcept { return menuBarModel.get(); }
    juce::MenuBarComponent* getMenuBar() const noexcept { return menuBar.get(); }

    /** Rebuilds the menu bar's menus (their enabled states); nothing without a model. */
    void rebuildMenus();

    /** Opens the menu of the scene picker, the snapshot arrow (with the snapshots taken, whose
        choice loads one) or the save button and acts on the choice; nothing for another
        component. */
    void showPopupMenuFor (juce::Component* component);

    /** The recent presets under the preset picker; a choice changes the preset or clears the
        list. Nothing while the list is empty. */
    void showRecentPresetsMenu();

private:
    ControlUnitContent& bar;

    // The bar goes before its model.
    std::unique_ptr<Ded3MenuBarModel> menuBarModel;
    std::unique_ptr<juce::MenuBarComponent> menuBar;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitMenus)
};
