#pragma once

#include "controls/BlockGridGeometry.h"
#include "controls/Z3BlockComponent.h"
#include "skin/QELResizableComponent.h"
#include "tools/SortedBlockList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class PresetGridRecords;
class QELLabelComponent;
class SkinManager;

/**
    The quick-build palette: 6 rows by 18 columns of block buttons, one for every block the
    connected device offers, inputs and outputs first (by id), then the others by name. A
    button is enabled only while its block is not on the grid; the main window's tick keeps
    that up to date while the panel is visible. Geometry and looks come from the skin section
    "QuickBuildPanel".
*/
class QuickBuildPanel final : public juce::Component,
                              public QELResizableComponent
{
public:
    static constexpr int numRows = 6, numColumns = 18, numButtons = numRows * numColumns;

    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 522, designWidth = 1280, designHeight = 410;

    /** The description of drags started from the palette's buttons. */
    static constexpr const char* dragDescription = "Quick Block";

    /** Builds the panel, hidden, on the program's skin and device manager (either may be absent). */
    QuickBuildPanel();

    /** Builds the panel, hidden, on the given grid records and skin (either may be null). */
    QuickBuildPanel (PresetGridRecords* records, SkinManager* skin);
    ~QuickBuildPanel() override;

    /** Lists the blocks the connected device offers, in palette order. */
    void rebuildBlockList();
    const SortedBlockList& getBlockList() const noexcept { return blockList; }

    /** Rebuilds the list, gives every button its block (emptying the buttons past the end of the
        list, so that no block of an earlier device stays on offer), sets the palette's display
        of every button, shows the panel and takes the keyboard focus. */
    void populateBlocks();

    /** Hides the panel and gives up the keyboard focus. */
    void hidePanel();

    /** The button at an index 0-107 (row by row); null outside. */
    Z3BlockComponent* getBlockButton (int index) const;

    /** The title ("Quick Build") and description labels from the skin, each as wide as its
        text; nullptr where the skin has none. */
    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    QELLabelComponent* getDescriptionLabel() const noexcept { return descriptionLabel.get(); }

    /** The bounds of the button at (row, column); false outside the palette. */
    bool getCellBounds (int row, int column, juce::Rectangle<int>& bounds) const;

    /** Enables the buttons whose block is not on the grid and disables the others; a button
        whose state changed, or whose refresh is forced, renews its title and repaints. */
    void refreshAvailability();

    /** The time of the last availability refresh, in milliseconds. */
    juce::uint32 getLastRefreshTime() const noexcept { return lastRefreshTime; }
    void setLastRefreshTime (juce::uint32 time) noexcept { lastRefreshTime = time; }

    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void readSkin();
    std::unique_ptr<QELLabelComponent> createLabel (const juce::XmlElement* widget);
    void createButtons();
    void fillButton (Z3BlockComponent& button, juce::uint16 blockId);
    void updateAvailability (Z3BlockComponent& button);

    PresetGridRecords* records = nullptr;
    SkinManager* skin = nullptr;

    SortedBlockList blockList;
    BlockStyle buttonStyle;
    BlockGridGeometry geometry;
    std::array<std::unique_ptr<Z3BlockComponent>, numButtons> buttons;
    std::unique_ptr<QELLabelComponent> titleLabel, descriptionLabel;
    juce::uint32 lastRefreshTime = 0;

    JUCE_DECLARE_NON_COPYABLE (QuickBuildPanel)
};
