#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The model of the small menu bar inside the preset and cab manager window. The look-and-feel
    draws a menu bar whose model is of this class in the manager's menu-bar style
    ("QM-MenuBarSkin") instead of the main one.

    Its browser menu is built with the manager window's file browser; until then the bar names
    no menu, offers none and acts on nothing.
*/
class QMMenuBarModel : public juce::MenuBarModel
{
public:
    QMMenuBarModel();
    ~QMMenuBarModel() override;

    /** The names of the bar's menus: none yet. */
    juce::StringArray getMenuBarNames() override;

    /** The menu of the index: empty. */
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;

    /** A chosen item runs its command through the command manager; the model does nothing. */
    void menuItemSelected (int menuItemID, int topLevelMenuIndex) override;

    /** The manager's tab, whose menus the bar offers; it tells the bar to rebuild. */
    void setTabCode (int tab);
    int getTabCode() const noexcept { return tabCode; }

private:
    int tabCode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QMMenuBarModel)
};
