/*
 * Supplies a menu bar with no menus and stores a tab number, whose every setting tells the bar its
 * items changed.
 */
#include "manager/menu/QMMenuBarModel.h"

QMMenuBarModel::QMMenuBarModel() = default;

QMMenuBarModel::~QMMenuBarModel() = default;

juce::StringArray QMMenuBarModel::getMenuBarNames()
{
    return {};
}

juce::PopupMenu QMMenuBarModel::getMenuForIndex (int, const juce::String&)
{
    return {};
}

void QMMenuBarModel::menuItemSelected (int, int)
{
}

void QMMenuBarModel::setTabCode (int tab)
{
    tabCode = tab;
    menuItemsChanged();
}
