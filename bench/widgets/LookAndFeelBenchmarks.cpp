// Painting the window parts that the skin-driven look-and-feel draws, as a frame of the main window
// with a menu open: the top of a 1280-pixel window, its title bar with the three skin buttons and
// its menu bar of six menus, and below it an open popup menu of 40 items (a header, separators,
// ticked items, items with shortcuts and submenus, one highlighted), drawn into one image.

#include "widgets/QelLookAndFeel.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int popupItemCount = 40;

struct MainMenus final : public juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Edit", "Preset", "Tools", "Window", "Help" }; }
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};

/** The built-in skin's look-and-feel, a main window with its menu bar, and the popup's items. */
struct Frame
{
    Frame()
    {
        BuiltInSkin::load (skin);
        lookAndFeel.setSkin (&skin);

        window.setLookAndFeel (&lookAndFeel);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (lookAndFeel.getTitlebarHeight());
        window.setResizable (true, false);
        window.setMenuBar (&menus, 24);
        window.setBounds (0, 0, 1280, 800);
        window.setVisible (true);

        layOutPopup();
    }

    ~Frame() { window.setMenuBar (nullptr); window.setLookAndFeel (nullptr); }

    void layOutPopup()
    {
        const auto border = lookAndFeel.getPopupMenuBorderSize();
        int width = 0, y = border;

        for (int i = 0; i < popupItemCount; ++i)
        {
            Item item;
            item.text = "Preset item " + juce::String (i + 1);
            item.separator = i % 10 == 9;
            item.ticked = i % 7 == 3;
            item.subMenu = i % 13 == 5;
            item.highlighted = i == 12;
            item.shortcut = i % 4 == 0 ? "Ctrl+Shift+" + juce::String (i % 10) : i % 4 == 1 ? "shortcut: 'K'" : "";

            int itemWidth = 0, itemHeight = 0;
            lookAndFeel.getIdealPopupMenuItemSize (item.text + "   " + item.shortcut, item.separator, -1, itemWidth,
                                                   itemHeight);
            item.area = { border, y, 0, itemHeight };
            width = juce::jmax (width, itemWidth);
            y += itemHeight;
            items.push_back (item);
        }

        for (auto& item : items)
            item.area.setWidth (width);

        popupBounds = { 120, 52, width + 2 * border, y + border };
    }

    void paint (juce::Graphics& g)
    {
        {
            // The window's body is not the look-and-feel's.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, 0, window.getWidth(), window.getMenuBarComponent()->getBottom());
            window.paintEntireComponent (g, false);
        }

        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (popupBounds.getPosition());
        lookAndFeel.drawPopupMenuBackground (g, popupBounds.getWidth(), popupBounds.getHeight());
        lookAndFeel.drawPopupMenuSectionHeader (g, items.front().area, "Presets");

        for (size_t i = 1; i < items.size(); ++i)
        {
            const auto& item = items[i];
            lookAndFeel.drawPopupMenuItem (g, item.area, item.separator, true, item.highlighted, item.ticked,
                                           item.subMenu, item.text, item.shortcut, nullptr, nullptr);
        }
    }

    struct Item
    {
        juce::String text, shortcut;
        bool separator = false, ticked = false, subMenu = false, highlighted = false;
        juce::Rectangle<int> area;
    };

    SkinManager skin;
    QelLookAndFeel lookAndFeel;
    MainMenus menus;
    juce::DocumentWindow window { "KR5-Edit", juce::Colour (0xff26282b), juce::DocumentWindow::allButtons, false };
    std::vector<Item> items;
    juce::Rectangle<int> popupBounds;
};

void paintWindowWithOpenMenu (benchmark::State& state)
{
    Frame frame;
    juce::Image image (juce::Image::ARGB, 1280, 800, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        frame.paint (g);
        benchmark::DoNotOptimize (image.getPixelAt (10, 10));
    }

    state.counters["popup_items"] = popupItemCount;
}
} // namespace

BENCHMARK (paintWindowWithOpenMenu)->Unit (benchmark::kMillisecond)->Iterations (1000);
