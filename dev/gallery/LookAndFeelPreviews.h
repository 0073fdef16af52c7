#pragma once

#include "widgets/QelLookAndFeel.h"

/**
    Components that draw the look-and-feel's window parts through its own drawing operations, as
    the framework's windows call them, without opening a window: an open popup menu, a menu bar
    with one of its menus open, a document window's title bar and resize grip, a tooltip.
*/
namespace LookAndFeelPreviews
{
/** One row of a popup menu. */
struct MenuRow
{
    juce::String text;
    juce::String shortcut;
    bool separator = false, header = false, ticked = false, subMenu = false, enabled = true, highlighted = false;
};

/** An open popup menu of the rows, sized as the framework sizes its items. */
std::unique_ptr<juce::Component> popupMenu (juce::LookAndFeel& lookAndFeel, std::vector<MenuRow> rows);

/** The rows of a menu's own items, as the program builds it: texts, shortcut texts, section
    headers, separators, ticks, enabled states and the submenus' titles. */
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu);

/** An open popup menu with its first submenu open beside the submenu's row, which shows
    highlighted. */
std::unique_ptr<juce::Component> popupMenuWithSubmenu (juce::LookAndFeel& lookAndFeel, const juce::PopupMenu& menu);

/** A menu bar of the model's menus, the one at openIndex open (none for -1). */
std::unique_ptr<juce::Component> menuBar (juce::LookAndFeel& lookAndFeel, std::unique_ptr<juce::MenuBarModel> model,
                                          int width, int height, int openIndex, bool enabled);

/** A window of the size with the title: its title bar with the three skin buttons, the
    maximise button on when maximised, a plain body and the resize grip in its corner. */
std::unique_ptr<juce::Component> window (QelLookAndFeel& lookAndFeel, const juce::String& title, int width,
                                         int height, bool active, bool maximised);

/** A tooltip window showing the text. */
std::unique_ptr<juce::Component> tooltip (QelLookAndFeel& lookAndFeel, const juce::String& text);
} // namespace LookAndFeelPreviews
