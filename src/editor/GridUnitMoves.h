#pragma once

#include "controls/GridSliderComponent.h"
#include "device/GridRoutingEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GridUnitContent;

/**
    The row and column moves of the grid panel: a drag of a selector button down-highlights the
    dragged line, shows it as a snapshot that follows the button, shows the other blocks shifted
    as the move would leave them, and on release asks the command target to move the line
    ("Move Block"). The panel owns one; it listens to the panel's two selectors.
*/
class GridUnitMoves final : public GridSliderComponent::Listener
{
public:
    /** The moves of the panel (which outlives them). */
    explicit GridUnitMoves (GridUnitContent& panel) noexcept : owner (panel) {}
    ~GridUnitMoves() override;

    /** A snapshot of a row (column -1), a column (row -1), a cell, or the whole panel (both -1),
        shown over the grid while a row or column is dragged; it replaces the previous one.
        While it exists the block refresh and the rebuild wait. */
    void createDragImage (int row, int column);
    void moveDragImage (int dx, int dy);
    void removeDragImage();
    juce::ImageComponent* getDragImage() const noexcept { return dragImage.get(); }

    /** Deselects all blocks, then dims (or undims) every block. */
    void setBlocksDimmed (bool shouldBeDimmed);

    /** Shows the routing shifted as a move of a row (codes 6, 7) or a column (4, 5) by the
        distance would leave it, without cables; a move outside the grid shows it unshifted. */
    void previewMove (int first, int code, int distance);

    /** Gives each cell the block id of its entry (0 past the list's end) and draws the cables
        of the entries' masks. The block records are not read. */
    void showRoutingPreview (const juce::Array<GridRoutingEntry>& routing);

    /** True while the cells show a preview instead of the applied routing. */
    bool isPreviewShown() const noexcept { return previewShown; }

    /** Forgets that a preview shows (the panel rebuilt from the applied routing). */
    void previewEnded() noexcept { previewShown = false; }

    /** While a preview shows, shows the status copy's routing instead. */
    void showAppliedRouting();

    void sliderDragStarted (GridSliderButton& button) override;
    void sliderDragMoved (GridSliderButton& button) override;
    void sliderDragEnded (GridSliderButton& button) override;

private:
    GridUnitContent& owner;
    std::unique_ptr<juce::ImageComponent> dragImage;
    juce::Rectangle<int> dragButtonBounds;
    juce::uint16 savedSelectedId = 0;
    bool previewShown = false;

    JUCE_DECLARE_NON_COPYABLE (GridUnitMoves)
};
