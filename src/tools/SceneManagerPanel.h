#pragma once

#include "controls/DropDownCtrl.h"
#include "devicelink/Z3ComponentComm.h"
#include "device/PresetStatus.h"
#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "tools/SceneControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Ded3CommandTarget;
class QELDrawableButton;
class QELPaintedButton;
class SceneManagerHost;
class SkinManager;

/**
    The scene manager, a panel in place of the block editor below the grid: the current preset's
    eight scenes as rows (SceneControl) against four blocks of the preset chosen as columns, with
    each block's bypass state and channel in each scene.

    The column drop-downs list the blocks on the grid and "Controllers" (block 2), inputs and
    outputs by id, the others by name; they are rebuilt whenever the grid's routing changes or the
    preset status is lost. A column keeps its block while the preset has it, else takes its
    default (Amp 1, Cab 1, Drive 1, Delay 1) when no other column shows that, else the first block
    no other column shows, else stays empty. With Tracking on, column 1 follows the block selected
    in the grid. The column menus set a block's bypass or channel in every scene; the name menu
    clears all eight scene names.

    poll() runs on every tick of the main window: while the panel shows it reads the preset
    status (current scene, names, routing) and has the rows ask for their values, unless 20 or
    more messages wait to go out; the rows' replies are serviced on every tick.
*/
class SceneManagerPanel final : public juce::Component,
                                public juce::ChangeListener,
                                public juce::Button::Listener,
                                public QELResizableComponent,
                                public Z3ComponentComm
{
public:
    /** The panel's place in the main window's design frame. */
    static constexpr int designX = 0, designY = 522, designWidth = 1280, designHeight = 410;

    static constexpr int numRows = SceneControl::numScenes, numColumns = SceneControl::numColumns;

    /** The row requests wait while this many messages or more wait to go out. */
    static constexpr int queueThreshold = 20;

    /** The blocks the columns show by default: Amp 1, Cab 1, Drive 1, Delay 1. */
    static constexpr std::array<juce::uint16, numColumns> defaultColumnBlocks { 58, 62, 118, 70 };

    /** The Control block, listed among the column blocks under this name. */
    static constexpr juce::uint16 controllersBlockId = 2;
    static constexpr const char* controllersName = "Controllers";

    /** The title of the panel's message boxes. */
    static constexpr const char* boxTitle = "Scene Manager";

    /** The ids of a column menu. */
    enum ColumnMenuIds
    {
        bypassAllScenesItem = 1,
        engageAllScenesItem = 2,
        firstChannelAllScenesItem = 3, ///< 3-6 "Channel A in All Scenes" to "Channel D in All Scenes"
        alternatingChannelsItem = 7,   ///< "A-B-C-D-A-B-C-D"
        pairedChannelsItem = 8         ///< "A-A-B-B-C-C-D-D"
    };

    /** The id of "Clear All Names" in the name menu. */
    static constexpr int clearAllNamesItem = 1;

    /** The panel at its place, hidden, with the program's services. */
    explicit SceneManagerPanel (SceneManagerHost* owner = nullptr);

    /** The same with the given services. */
    SceneManagerPanel (SceneManagerHost* owner, const Services& servicesToUse);

    ~SceneManagerPanel() override;

    //==============================================================================
    /** Shows the panel when the device model offers the scene manager, giving the panel and its
        rows the connected model; otherwise tells why in a box titled "Scene Manager" and stays
        hidden. Returns whether it shows. */
    bool showPanel();

    /** Hides the panel, gives up the keyboard focus and cancels its requests. */
    void hidePanel();

    /** The tick's step; see the class description. */
    void poll();

    /** Switches the character mask of the eight scene names. */
    void setNameCharMask (bool shouldMask);

    //==============================================================================
    /** Rebuilds the four column lists from the grid's routing and picks each column's block. */
    void refreshColumnBlocks();

    /** Picks a column's block after a refresh: the previous one while listed, else the default
        when no other column shows it, else the first block no other column shows, else none. */
    void setColumnBlockUnique (int column, int previousBlockId, int defaultBlockId);

    /** Gives a block to a column of every row. */
    void setColumnBlock (int column, juce::uint16 blockId);

    /** The block a column shows (its drop-down's current entry); 0 for none. */
    int getColumnBlock (int column) const;

    /** Sets the four columns back to their default blocks. */
    void resetColumns();

    /** A column's menu, and one of its items carried out (false when disabled or unknown). */
    juce::PopupMenu buildColumnMenu (int column);
    bool performColumnMenuItem (int column, int itemId);

    /** Blanks the eight scene names on the device: eight kind-43 messages. */
    void clearAllNames();

    bool isTracking() const noexcept { return tracking; }
    void setTracking (bool shouldTrack);

    bool isStatusValid() const noexcept { return statusValid; }
    bool needsColumnRefresh() const noexcept { return columnRefreshNeeded; }

    //==============================================================================
    SceneControl* getRow (int index) const { return juce::isPositiveAndBelow (index, numRows) ? rows[(size_t) index].get() : nullptr; }
    Z3DropDownCtrl* getColumnDropDown (int column) const { return ddBlock[(size_t) column].get(); }
    QELLabelComponent* getColumnArrow (int column) const { return labelArrow[(size_t) column].get(); }
    QELLabelComponent* getNameArrow() const noexcept { return labelSceneNameArrow.get(); }
    QELPaintedButton* getTrackingButton() const noexcept { return btnTracking.get(); }
    QELPaintedButton* getResetButton() const noexcept { return btnReset.get(); }
    juce::Button* getCloseButton() const noexcept;

    /** The rows' requests are the panel's: they are serviced and cancelled with its own. */
    void pollRequests() override;
    void cancelOutstandingRequests() override;

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void readSkin();
    void readWidget (const SkinManager& skin, const juce::XmlElement& element);
    void readPlacedWidget (const juce::XmlElement& element);
    void createRows (const SkinManager* skin, const juce::XmlElement* rowElement);
    void readPresetStatus();
    void showSceneState();
    void followGridSelection();
    void showColumnMenu (int column);
    void showNameMenu();
    void emptyColumn (int column, bool notify);
    bool isShownElsewhere (int column, int blockId) const;
    bool lists (int column, int blockId) const;
    std::unique_ptr<QELLabelComponent> makeArrow (const juce::Point<int>& position, const juce::String& title);

    SceneManagerHost* owner = nullptr;
    Ded3DeviceManager* devices = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;

    bool statusValid = false;
    PresetStatus status;
    bool columnRefreshNeeded = true;
    bool tracking = true;

    FieldProperties fieldGrid;
    juce::Point<int> rowOrigin;
    int rowOffset = 0;
    DropDownProperties columnStyle;

    std::unique_ptr<QELLabelComponent> labelSceneNum, labelSceneName, labelSceneNameArrow;
    std::unique_ptr<QELPaintedButton> btnTracking, btnReset;
    std::unique_ptr<QELDrawableButton> btnClose;
    std::array<std::unique_ptr<Z3DropDownCtrl>, numColumns> ddBlock;
    std::array<std::unique_ptr<QELLabelComponent>, numColumns> labelArrow;
    std::array<std::unique_ptr<SceneControl>, numRows> rows;

    JUCE_DECLARE_NON_COPYABLE (SceneManagerPanel)
};
