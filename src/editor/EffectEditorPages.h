#pragma once

#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class EditorControl;
class EffectEditorContent;
class EffectPage;
class EffectVariant;
class MidiRemotePanel;
class PageLayout;
class QELEffectParam;
class QELLabelComponent;

/**
    The block editor's pages: the ten page buttons, the variant of the block and the page they
    offer, the page remembered for each block type, and the build of a page's controls from the
    layout model into the panel (with their cached values).

    The panel owns one; the page buttons and the controls are the panel's children.
*/
class EffectEditorPages final
{
public:
    /** The number of page buttons and of block types a page is remembered for. */
    static constexpr int numPageButtons = 10, numBlockTypes = 59;

    /** A page button and the page it shows (not owned; null while the slot is empty). */
    struct PageSlot
    {
        std::unique_ptr<QELLabelComponent> button;
        EffectPage* page = nullptr;
    };

    /** The pages of the panel (which outlives them). */
    explicit EffectEditorPages (EffectEditorContent& panel);
    ~EffectEditorPages();

    /** Creates the page buttons from the "labelPage" style, hidden and disabled. */
    void createPageButtons();

    /** Chooses the block's variant by its selector value and the firmware, refreshes the page
        buttons and, when the selected page changed, builds it. */
    void rebuildPages();

    /** Fills the ten slots with the current variant's pages that pass their tests and selects
        the page remembered for the block type (the first when that slot is not filled). */
    void updatePageButtons();

    /** Shows the page button as selected, remembers its slot and makes its page current. */
    void showPage (QELLabelComponent* label);

    /** What a click on a page button does: shows its page and builds it. */
    void openPage (QELLabelComponent* label);

    /** Opens the filled slot at the index, wrapping past either end; false, changing nothing,
        while a tool panel is in front or no page button shows. */
    bool selectPage (int index);

    /** Opens the filled page step slots after the selected one (before it for a negative
        step), as selectPage() does. */
    bool stepPage (int step);

    /** Disables and hides the ten page buttons. */
    void hidePages();

    /** Forgets the variant and the page after a block switch (the buttons stay as they are). */
    void forgetPage() noexcept;

    /** Replaces the page controls by those of the current page, with their cached values. */
    void buildPageControls();

    /** Creates, adds and lists the controls of one list of the page that the firmware admits. */
    void addLayoutControls (const PageLayout& layout, const juce::OwnedArray<EditorControl>& items, bool mixer);

    /** Shows the block-library widgets while the page offers the library and the block is an
        ordinary block. */
    void updateLibraryVisibility (juce::uint16 blockId);

    /** Applies MOUSE_SCROLLING (1 normal, 2 reversed, 3 off) to every page control. */
    void applyMouseScrolling();

    /** Applies KNOB_CONTRAST (1: 0.5, 2: 0.75, else 1.0) to the knobs' arcs and the meters. */
    void applyKnobContrast();

    /** 1 for knobs and sliders, 2 for drop-downs, 7 for toggles and painted buttons, else 0. */
    static int getPerformKind (QELEffectParam* control);

    /** The page button whose change message this is, or null. */
    QELLabelComponent* findPageButton (const juce::ChangeBroadcaster* source) const;

    QELLabelComponent* getPageButton (int slot) const;
    EffectPage* getPageOfSlot (int slot) const;
    EffectVariant* getCurrentVariant() const noexcept { return currentVariant; }
    EffectPage* getCurrentPage() const noexcept { return currentPage; }
    int getRememberedPage (int blockType) const;
    MidiRemotePanel* getEmbeddedPanel() const noexcept { return embeddedPanel.get(); }
    bool isPageShown() const noexcept { return pageShown; }

    /** The page's frame, its fill and the mixer divider, which the panel paints. */
    bool isMixerDividerShown() const noexcept { return hasMixerDivider; }
    const FieldProperties& getMixerDivider() const noexcept { return mixerDivider; }
    const FieldProperties& getPageStroke() const noexcept { return paramPageStroke; }
    const FieldProperties& getPageFill() const noexcept { return paramPageFill; }

private:
    friend class EffectEditorContent;

    bool pagePasses (const EffectPage& page, int major, int minor) const;

    /** The embedded MIDI/remote panel's place: from where the page layout puts its first control
        to the far corner of the page frame, as far inside the frame as that control stands
        below its top; the panel's own size there without a frame. */
    juce::Rectangle<int> getRemotePanelArea (const PageLayout& layout) const;
    void stackShownPageButtons();
    void addWatcherLabels();
    void requestForeignBlocks();
    void pushInitialValues();

    EffectEditorContent& owner;
    std::array<PageSlot, numPageButtons> pageButtons;
    juce::Rectangle<int> firstPageButtonBounds; ///< the skin's place of the first page button
    std::array<int, numBlockTypes> rememberedPage {};
    EffectVariant* currentVariant = nullptr;
    EffectPage* currentPage = nullptr;
    EffectPage* pageState = nullptr;
    std::unique_ptr<MidiRemotePanel> embeddedPanel;
    bool pageShown = false;
    FieldProperties paramPageStroke, paramPageFill, mixerDivider;
    int mixerDividerX = 0;
    bool hasMixerDivider = false;

    JUCE_DECLARE_NON_COPYABLE (EffectEditorPages)
};
