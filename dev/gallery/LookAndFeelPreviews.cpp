/*
 * Draws menus, a menu bar, window decorations and a tooltip by calling a look-and-feel's own
 * measuring and drawing methods on plain components. The functions at the end wrap the private
 * preview classes and pass ownership to the caller; the look-and-feel is held by reference and
 * must outlive the result. A real menu goes through rowsOf, which flattens it to MenuRow values,
 * and then popupMenu, which measures the rows once and reuses the areas at every paint.
 * popupMenuWithSubmenu joins two such previews and measures rows again to place the second.
 */
#include "LookAndFeelPreviews.h"

namespace LookAndFeelPreviews
{
namespace
{
class PopupMenuPreview final : public juce::Component
{
public:
    PopupMenuPreview (juce::LookAndFeel& lookAndFeelToUse, std::vector<MenuRow> rowsToShow)
        : lookAndFeel (lookAndFeelToUse), rows (std::move (rowsToShow))
    {
        // The border is kept on all four sides. With a border of 2 and two rows 20 high, the rows
        // start at y 2 and 22 and the height is 42 + 2 = 44.
        const auto border = lookAndFeel.getPopupMenuBorderSize();
        int width = 0, y = border;

        for (auto& row : rows)
        {
            int itemWidth = 0, itemHeight = 0;
            // The measuring call takes a single string, so the shortcut is appended behind a gap
            // to reserve its width; drawing passes the two separately.
            const auto measured = row.shortcut.isNotEmpty() ? row.text + "   " + row.shortcut : row.text;
            lookAndFeel.getIdealPopupMenuItemSize (measured, row.separator, -1, itemWidth, itemHeight);
            areas.push_back ({ border, y, 0, itemHeight });
            width = juce::jmax (width, itemWidth);
            y += itemHeight;
        }

        // The widest row is known only after the first pass, so the common width is filled in
        // here.
        for (auto& area : areas)
            area.setWidth (width);

        setSize (width + 2 * border, y + border);
    }

    void paint (juce::Graphics& g) override
    {
        lookAndFeel.drawPopupMenuBackground (g, getWidth(), getHeight());

        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];

            if (row.header)
                lookAndFeel.drawPopupMenuSectionHeader (g, areas[i], row.text);
            else
                lookAndFeel.drawPopupMenuItem (g, areas[i], row.separator, row.enabled, row.highlighted, row.ticked,
                                               row.subMenu, row.text, row.shortcut, nullptr, nullptr);
        }
    }

private:
    juce::LookAndFeel& lookAndFeel;
    std::vector<MenuRow> rows;
    // Runs parallel to rows: areas[i] is the place of rows[i], and paint relies on both having the
    // same length.
    std::vector<juce::Rectangle<int>> areas;
};

class MenuBarPreview final : public juce::Component
{
public:
    MenuBarPreview (juce::LookAndFeel& lookAndFeelToUse, std::unique_ptr<juce::MenuBarModel> modelToShow, int width,
                    int height, int openIndexToShow)
        : lookAndFeel (lookAndFeelToUse), model (std::move (modelToShow)), bar (model.get()), openIndex (openIndexToShow)
    {
        // The real bar stands behind the preview so that the look-and-feel sees its model and state.
        addChildComponent (bar);
        bar.setBounds (0, 0, width, height);
        setSize (width, height);
    }

    juce::MenuBarComponent& getBar() noexcept { return bar; }

    void paint (juce::Graphics& g) override
    {
        lookAndFeel.drawMenuBarBackground (g, getWidth(), getHeight(), false, bar);
        const auto names = model->getMenuBarNames();
        int x = 0;

        for (int i = 0; i < names.size(); ++i)
        {
            // Items are drawn at their own origin and clipped to their width; the saved state
            // undoes both before the next one. Widths of 40 and 50 put three items at x 0, 40 and
            // 90.
            const auto width = lookAndFeel.getMenuBarItemWidth (bar, i, names[i]);
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, 0);
            g.reduceClipRegion (0, 0, width, getHeight());
            lookAndFeel.drawMenuBarItem (g, width, getHeight(), i, names[i], false, i == openIndex, openIndex >= 0, bar);
            x += width;
        }
    }

private:
    juce::LookAndFeel& lookAndFeel;
    // Declared before bar, which is built with this pointer: members are destroyed in reverse, so
    // the bar goes before its model.
    std::unique_ptr<juce::MenuBarModel> model;
    juce::MenuBarComponent bar;
    int openIndex;
};

class WindowPreview final : public juce::Component
{
public:
    WindowPreview (QelLookAndFeel& lookAndFeelToUse, const juce::String& titleToShow, bool isActive, bool maximised)
        : lookAndFeel (lookAndFeelToUse),
          title (titleToShow),
          active (isActive),
          frame (titleToShow, juce::Colour (windowBackground), juce::DocumentWindow::allButtons, false),
          grip (this, nullptr)
    {
        // The order fixes the indices used below and in resized: 0 minimise, 1 maximise, 2 close.
        for (auto type : { juce::DocumentWindow::minimiseButton, juce::DocumentWindow::maximiseButton,
                           juce::DocumentWindow::closeButton })
            addAndMakeVisible (buttons.add (lookAndFeel.createDocumentWindowButton (type)));

        buttons[1]->setToggleState (maximised, juce::dontSendNotification);
        addAndMakeVisible (grip);
    }

    void resized() override
    {
        lookAndFeel.positionDocumentWindowButtons (frame, 0, 0, getWidth(), lookAndFeel.getTitlebarHeight(),
                                                   buttons[0], buttons[1], buttons[2], false);
        // Cuts a square from the bottom right corner: in a window of 400 by 300 it starts at (382,
        // 282).
        grip.setBounds (getLocalBounds().removeFromBottom (gripSize).removeFromRight (gripSize));
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (windowBackground));
        lookAndFeel.drawTitleBar (g, getWidth(), lookAndFeel.getTitlebarHeight(), title, active);
    }

private:
    static constexpr juce::uint32 windowBackground = 0xFF26282B;
    static constexpr int gripSize = 18;

    QelLookAndFeel& lookAndFeel;
    juce::String title;
    bool active;
    // Never put on the desktop; it only serves as the DocumentWindow argument that positioning the
    // buttons requires.
    juce::DocumentWindow frame;
    juce::OwnedArray<juce::Button> buttons;
    juce::ResizableCornerComponent grip;
};

class TooltipPreview final : public juce::Component
{
public:
    TooltipPreview (QelLookAndFeel& lookAndFeelToUse, const juce::String& textToShow)
        : lookAndFeel (lookAndFeelToUse), text (textToShow)
    {
        // Only the size of the result is used. The area of 2000 by 2000 leaves the text ample
        // room.
        const auto bounds = lookAndFeel.getTooltipBounds (text, {}, { 0, 0, 2000, 2000 });
        setSize (bounds.getWidth(), bounds.getHeight());
    }

    void paint (juce::Graphics& g) override { lookAndFeel.drawTooltip (g, text, getWidth(), getHeight()); }

private:
    QelLookAndFeel& lookAndFeel;
    juce::String text;
};
} // namespace

std::unique_ptr<juce::Component> popupMenu (juce::LookAndFeel& lookAndFeel, std::vector<MenuRow> rows)
{
    return std::make_unique<PopupMenuPreview> (lookAndFeel, std::move (rows));
}

std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;

    // Visits the menu's own items and does not descend into submenus. The highlighted flag keeps
    // its default of false.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        MenuRow row;
        row.text = item.text;
        row.shortcut = item.shortcutKeyDescription;
        row.separator = item.isSeparator;
        row.header = item.isSectionHeader;
        row.ticked = item.isTicked;
        row.subMenu = item.subMenu != nullptr;
        row.enabled = item.isEnabled;
        rows.push_back (row);
    }

    return rows;
}

std::unique_ptr<juce::Component> popupMenuWithSubmenu (juce::LookAndFeel& lookAndFeel, const juce::PopupMenu& menu)
{
    /** The menu and its open submenu side by side. */
    struct Preview final : public juce::Component
    {
        // Adding a child by reference does not transfer ownership, so these pointers keep both
        // menus alive.
        std::unique_ptr<juce::Component> main, open;
    };

    auto rows = rowsOf (menu);
    const juce::PopupMenu* submenu = nullptr;
    int submenuRow = -1;

    // Stops with submenuRow at the first item that has a submenu, for example 2 for the third
    // item. Without one it ends at the last row, but is then not used.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next() && submenu == nullptr;)
    {
        ++submenuRow;
        submenu = it.getItem().subMenu.get();
    }

    auto preview = std::make_unique<Preview>();

    if (submenu != nullptr)
    {
        rows[(size_t) submenuRow].highlighted = true;
        preview->open = popupMenu (lookAndFeel, rowsOf (*submenu));
    }

    // Passes a copy, because the rows are measured again below.
    preview->main = popupMenu (lookAndFeel, rows);
    preview->addAndMakeVisible (*preview->main);
    preview->setSize (preview->main->getWidth(), preview->main->getHeight());

    if (preview->open != nullptr)
    {
        // The submenu opens level with its row, beside the menu.
        const auto border = lookAndFeel.getPopupMenuBorderSize();
        int y = border;

        for (int i = 0; i < submenuRow; ++i)
        {
            int w = 0, h = 0;
            lookAndFeel.getIdealPopupMenuItemSize (rows[(size_t) i].text, rows[(size_t) i].separator, -1, w, h);
            y += h;
        }

        // The submenu's first row lies one border below its top, so the border is taken off to
        // level the rows. With a border of 2 and two rows of 20 above, y is 42 and the submenu's
        // top 40.
        preview->open->setTopLeftPosition (preview->main->getRight(), y - border);
        preview->addAndMakeVisible (*preview->open);
        preview->setSize (preview->open->getRight(), juce::jmax (preview->main->getBottom(), preview->open->getBottom()));
    }

    return preview;
}

std::unique_ptr<juce::Component> menuBar (juce::LookAndFeel& lookAndFeel, std::unique_ptr<juce::MenuBarModel> model,
                                          int width, int height, int openIndex, bool enabled)
{
    auto preview = std::make_unique<MenuBarPreview> (lookAndFeel, std::move (model), width, height, openIndex);
    // Set on the hidden bar, as that is the component the drawing calls receive.
    preview->getBar().setEnabled (enabled);
    return preview;
}

std::unique_ptr<juce::Component> window (QelLookAndFeel& lookAndFeel, const juce::String& title, int width,
                                         int height, bool active, bool maximised)
{
    auto preview = std::make_unique<WindowPreview> (lookAndFeel, title, active, maximised);
    // Setting the size triggers resized, which places the buttons and the grip.
    preview->setSize (width, height);
    return preview;
}

std::unique_ptr<juce::Component> tooltip (QelLookAndFeel& lookAndFeel, const juce::String& text)
{
    return std::make_unique<TooltipPreview> (lookAndFeel, text);
}
} // namespace LookAndFeelPreviews
