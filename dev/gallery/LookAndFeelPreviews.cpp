#include "LookAndFeelPreviews.h"

namespace LookAndFeelPreviews
{
namespace
{
class PopupMenuPreview final : public juce::Component
{
public:
    PopupMenuPreview (QelLookAndFeel& lookAndFeelToUse, std::vector<MenuRow> rowsToShow)
        : lookAndFeel (lookAndFeelToUse), rows (std::move (rowsToShow))
    {
        const auto border = lookAndFeel.getPopupMenuBorderSize();
        int width = 0, y = border;

        for (auto& row : rows)
        {
            int itemWidth = 0, itemHeight = 0;
            const auto measured = row.shortcut.isNotEmpty() ? row.text + "   " + row.shortcut : row.text;
            lookAndFeel.getIdealPopupMenuItemSize (measured, row.separator, -1, itemWidth, itemHeight);
            areas.push_back ({ border, y, 0, itemHeight });
            width = juce::jmax (width, itemWidth);
            y += itemHeight;
        }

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
    QelLookAndFeel& lookAndFeel;
    std::vector<MenuRow> rows;
    std::vector<juce::Rectangle<int>> areas;
};

class MenuBarPreview final : public juce::Component
{
public:
    MenuBarPreview (QelLookAndFeel& lookAndFeelToUse, std::unique_ptr<juce::MenuBarModel> modelToShow, int width,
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
            const auto width = lookAndFeel.getMenuBarItemWidth (bar, i, names[i]);
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (x, 0);
            g.reduceClipRegion (0, 0, width, getHeight());
            lookAndFeel.drawMenuBarItem (g, width, getHeight(), i, names[i], false, i == openIndex, openIndex >= 0, bar);
            x += width;
        }
    }

private:
    QelLookAndFeel& lookAndFeel;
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
        const auto bounds = lookAndFeel.getTooltipBounds (text, {}, { 0, 0, 2000, 2000 });
        setSize (bounds.getWidth(), bounds.getHeight());
    }

    void paint (juce::Graphics& g) override { lookAndFeel.drawTooltip (g, text, getWidth(), getHeight()); }

private:
    QelLookAndFeel& lookAndFeel;
    juce::String text;
};
} // namespace

std::unique_ptr<juce::Component> popupMenu (QelLookAndFeel& lookAndFeel, std::vector<MenuRow> rows)
{
    return std::make_unique<PopupMenuPreview> (lookAndFeel, std::move (rows));
}

std::unique_ptr<juce::Component> menuBar (QelLookAndFeel& lookAndFeel, std::unique_ptr<juce::MenuBarModel> model,
                                          int width, int height, int openIndex, bool enabled)
{
    auto preview = std::make_unique<MenuBarPreview> (lookAndFeel, std::move (model), width, height, openIndex);
    preview->getBar().setEnabled (enabled);
    return preview;
}

std::unique_ptr<juce::Component> window (QelLookAndFeel& lookAndFeel, const juce::String& title, int width,
                                         int height, bool active, bool maximised)
{
    auto preview = std::make_unique<WindowPreview> (lookAndFeel, title, active, maximised);
    preview->setSize (width, height);
    return preview;
}

std::unique_ptr<juce::Component> tooltip (QelLookAndFeel& lookAndFeel, const juce::String& text)
{
    return std::make_unique<TooltipPreview> (lookAndFeel, text);
}
} // namespace LookAndFeelPreviews
