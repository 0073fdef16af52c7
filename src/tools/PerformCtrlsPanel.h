#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "files/blocklib/BlockLibraryEntry.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "tools/PerformCtrl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class BlockLibraryManager;
class Ded3CommandTarget;
class ParamValueBubble;
class PerformPanelHost;
class QELPaintedButton;

/**
    The performance controls, the Perform view in place of the grid: ten tiles of the preset's
    performance slots (block 201) on the left and ten of the global slots (block 1) on the right.

    The user selects a tile, copies and pastes slots, copies one set onto the other, clears a set,
    names the slots after their targets, and saves the preset's set to the block library
    (type 58, "Performance") or loads it from there. The panel reads the slots again whenever the
    device's change counter of 201 or 1 moves, and a hovered knob shows its value in a bubble.

    Built once by the main content, hidden; shown and hidden by command 2514. Message thread only.
*/
class PerformCtrlsPanel final : public juce::Component,
                                public juce::ChangeListener,
                                public Z3ComponentComm,
                                public QELResizableComponent,
                                public PerformCtrl::PerformListener
{
public:
    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 147, designWidth = 1280, designHeight = 375;

    /** The blocks of the two sets, and the library type of a preset's set. */
    static constexpr int presetBlock = 201, globalBlock = 1, libraryType = 58;

    static constexpr int numSlots = 10;

    /** How long the panel waits after a whole set was copied or cleared before it reads again. */
    static constexpr juce::uint32 refreshWaitMs = 2000;

    /** The menu items of the library arrow. */
    enum LibraryMenuItem
    {
        saveToLibraryItem = 1700,
        showFolderItem = 1704,
        refreshLibraryItem = 1705,
        loadFromLibraryCommand = 2002
    };

    /** The panel at its place, hidden, on the program's services. */
    explicit PerformCtrlsPanel (PerformPanelHost* hostToUse);

    /** The panel on the given services (tests). */
    PerformCtrlsPanel (PerformPanelHost* hostToUse, const Services& servicesToUse, const PerformCtrl::Tools& tools,
                       const SkinManager* skin, BlockLibraryManager* libraryToUse, Ded3CommandTarget* commandTargetToUse);

    ~PerformCtrlsPanel() override;

    /** Shows the panel after asking the device model whether the Perform view is offered (an
        information box with the reason when not); every tile is reset and read anew. */
    bool showPanel();

    /** Hides the panel, its bubble and its focus wish. */
    void hidePanel();

    /** The 33 ms step: reads the slots when due, services the requests. */
    void pollParameters();

    //==============================================================================
    /** The tiles: slot 0-9 of a group. */
    PerformCtrl* getTile (bool global, int slot) const noexcept;

    /** The first selected tile, the preset's before the global ones; null for none. */
    PerformCtrl* getSelectedTile() const noexcept;

    /** The buttons and the library arrow by skin name; null when the skin has none. */
    juce::Button* getButton (const juce::String& name) const;
    juce::Component* getLibraryArrow() const noexcept { return labelPresetArrow.get(); }
    ParamValueBubble* getValueBubble() const noexcept { return valueBubble.get(); }

    /** The slot clipboard. */
    bool hasClipboard() const noexcept { return clipboardHasData; }
    const PerformControlRecord& getClipboard() const noexcept { return clipboard; }

    /** True while the panel waits after a whole set was copied or cleared. */
    bool isWaitingForRefresh() const noexcept { return refreshWait; }

    /** The library's entry being named; null when none. */
    const BlockLibraryEntry* getPendingEntry() const noexcept { return pendingEntry.get(); }

    //==============================================================================
    /** Copies every assigned slot of one group onto the other (from the preset's with
        toGlobal set); empty slots leave their counterparts alone. */
    void copyGroup (bool toGlobal);

    /** Asks, then clears every slot of the group on "Yes". */
    void clearGroup (bool global);

    /** The library menu of the arrow; runs the chosen item. */
    juce::PopupMenu buildLibraryMenu() const;
    void showLibraryMenu();
    void runLibraryMenuItem (int itemId);

    /** The name dialog's answers. */
    void libraryNameAccepted (const juce::String& name);
    void libraryDialogCancelled();

    //==============================================================================
    void assignFromControl (int slotIndex, bool global, QELEffectParam* control) override;
    void showParamValue (const ParamInfo& valueReply) override;
    void resetRequestSlot (int effectId) override;
    void stopWatchingEffect (int effectId, int parameterId) override;
    void watchEffect (int effectId, int parameterId) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (const juce::String& name);
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

protected:
    void onBlockData (juce::uint16 id, const BlockData& data, const juce::MemoryBlock& replyBytes) override;

private:
    void layoutFromSkin (const SkinManager* skin);
    void readWidget (const SkinManager& skin, const juce::String& name, const juce::XmlElement& element);
    void createControls (bool global, int x, int y, int xSpacing, int ySpacing);
    void forEachTile (const std::function<void (PerformCtrl&)>& action) const;
    void startRefreshWait();
    void updateValueBubble (bool show, juce::Component* knob);
    void updateButtons();

    PerformPanelHost* host;
    PerformCtrl::Tools tools;
    BlockLibraryManager* library;
    Ded3CommandTarget* commandTarget;
    std::array<std::unique_ptr<PerformCtrl>, numSlots> presetTiles, globalTiles;
    std::unique_ptr<ParamValueBubble> valueBubble;
    PerformControlRecord clipboard;
    bool clipboardHasData = false;
    std::unique_ptr<BlockLibraryEntry> pendingEntry;
    bool refreshWait = false;
    juce::uint32 refreshWaitStamp = 0, valuesStamp = 0, modifierStamp = 0, knobMouseUpTime = 0;
    PerformCtrlStyle tileStyle;
    FieldProperties fieldGrid, fieldPreset, fieldGlobal;
    std::unique_ptr<QELLabelComponent> labelTitle1, labelTitle2, labelTitleArrow, labelPreset, labelPresetArrow, labelGlobal;
    std::vector<std::pair<juce::String, std::unique_ptr<QELPaintedButton>>> buttons;

    JUCE_DECLARE_NON_COPYABLE (PerformCtrlsPanel)
};
