#pragma once

#include "controls/DropDownCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "devicelink/Z3ComponentComm.h"
#include "params/TrackedValue.h"
#include "widgets/QELLabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class Ded3CommandTarget;
class SkinManager;

/**
    One row of the scene manager: scene i of the current preset. It shows the scene number (a
    button that selects the scene), an arrow that opens the scene menu (copy, swap, all blocks),
    the scene's name (renamed by double-click) and, for each of the panel's four column blocks,
    that block's Bypass button and channel drop-down in this scene.

    The values come only from the device: the panel's poll has the row ask, every interval, for
    each column block's channel (kind 88) and bypass state (kind 90) in its scene and for the
    modifier attached to its bypass parameter (kind 57), one request of each at a time. Changes go
    out as the current scene's messages (18 bypass, 22 channel) on the current scene's row and as
    per-scene messages (89, 87, with the scene as a data byte) on the others; nothing is shown
    until the device answers the next poll.

    The row listens to the device manager: from the start of "Copy Scene" or "Swap Scenes" to the
    device's next event the name cannot be edited. Everything runs on the message thread.
*/
class SceneControl final : public juce::Component,
                           public juce::ChangeListener,
                           public juce::Label::Listener,
                           public Z3ComponentComm
{
public:
    static constexpr int numColumns = 4;
    static constexpr int numScenes = 8;

    /** The scene index before the panel sets one. */
    static constexpr int noScene = 255;

    /** The bypass parameter id of a column without one. */
    static constexpr juce::uint16 noBypassParameter = 0xFFFF;

    /** The longest scene name, and the characters it may hold (printable ASCII). */
    static constexpr int maxNameLength = 31;
    static const juce::String nameCharacters;

    /** The title of the row's message boxes. */
    static constexpr const char* boxTitle = "Scene Manager";

    /** The ids of the scene menu. */
    enum MenuIds
    {
        firstCopyItem = 1, ///< 1-8 "Copy to Scene n"
        copyToAllItem = 9,
        copyToEndItem = 10,
        firstSwapItem = 101, ///< 101-108 "Swap with Scene n"
        bypassAllItem = 201,
        engageAllItem = 202,
        firstAllChannelItem = 203 ///< 203-206 "Set to Ch. A" to "Set to Ch. D"
    };

    /** What a column shows: its block (0 none), the block's bypass parameter and its channel
        count (0 until read from the block's record). */
    struct ColumnKey
    {
        juce::uint16 blockId = 0;
        juce::uint16 bypassParamId = noBypassParameter;
        int channelCount = 0;
    };

    /** The requests of one column: scene bypass (90), modifier state (57), scene channel (88). */
    struct ColumnRequests
    {
        TrackedValue bypass, modifier, channel;
    };

    /** A row styled from the skin element "SceneControl" (none builds no widgets), talking to
        the device through the services. */
    SceneControl (const Services& servicesToUse, const SkinManager* skin, const juce::XmlElement* element);
    ~SceneControl() override;

    //==============================================================================
    /** Stores the scene index and labels the scene button with index + 1. */
    void setSceneIndex (int index);
    int getSceneIndex() const noexcept { return sceneIndex; }

    /** Shows a column's block: its key, an enabled Bypass button for a block, the modifier
        glyph where the bypass parameter can carry one; the channel list is emptied and the
        column's requests forgotten, so that the next poll reads the new block at once. */
    void setColumnBlock (int column, juce::uint16 blockId);
    const ColumnKey& getColumnKey (int column) const { return keys[(size_t) column]; }
    ColumnRequests& getColumnRequests (int column) { return requests[(size_t) column]; }

    /** Marks the row current when its scene is the current one and lights its scene button
        accordingly, without notification. */
    void setCurrent (int currentScene);
    bool isCurrent() const noexcept { return current; }

    /** Shows the name unless the name is being edited. */
    void setName (const juce::String& text);

    /** Sets a block's channel in a scene: kind 22 when it is this row's scene and the row is
        current, else kind 87 with the scene. */
    void setChannel (int scene, juce::uint16 blockId, int channel);

    /** Sets a block's bypass (1) or engages it (0) in a scene, for a block that can be
        bypassed only: kind 18 on the current row's own scene, else kind 89 with the scene. */
    void setBypass (int scene, juce::uint16 blockId, int value);

    /** Switches the name's character mask (the skin dims the characters from its index on). */
    void setCharMaskEnabled (bool shouldMask);

    /** What opens the modifier editor for a block's parameter, with the device model and the
        editor's title; without one editModifier() does nothing. */
    using ModifierOpener = std::function<void (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title)>;
    void setModifierOpener (ModifierOpener opener) { openModifier = std::move (opener); }

    //==============================================================================
    /** Fills the channel list of every column whose block's channel count is not known yet and
        is now in its record. */
    void fillChannelLists();

    /** The value poll: the channel lists, then, once the poll interval has passed since the
        last, the requests of every column block that are not on the way: channel (88), bypass
        (90) and, for a block with a bypass parameter, its modifier (57). */
    void pollValues();

    /** The Bypass button's click: refused with a message while a modifier drives the block's
        bypass parameter, else the opposite of the bypass state last read. */
    void toggleBypass (int column);

    /** Opens the modifier editor for the column block's bypass parameter, titled "Edit
        Modifier: <block> - <parameter>"; nothing while the button's modifier glyph is off. */
    void editModifier (int column);

    /** The title editModifier() gives the modifier editor. */
    juce::String getModifierTitle (int column) const;

    /** Sets every block of the grid that can be set so (its record's last word 0) to bypassed
        (1) or engaged (0) in this row's scene. */
    void setAllBlocksBypass (int value);

    /** Sets every block of the grid with more channels than the channel's index to it. */
    void setAllBlocksChannel (int channel);

    //==============================================================================
    /** The scene menu as showSceneMenu() offers it. */
    juce::PopupMenu buildSceneMenu() const;

    /** Shows the scene menu at the arrow and carries out the choice. */
    void showSceneMenu();

    /** Carries out a scene menu item; false for an id that is not one or is disabled. */
    bool performSceneMenuItem (int itemId);

    //==============================================================================
    QELPaintedButton* getSceneButton() const noexcept { return btnScene.get(); }
    QELLabelComponent* getSceneArrow() const noexcept { return labelSceneArrow.get(); }
    QELLabelComponent* getNameLabel() const noexcept { return labelName.get(); }
    Z3PaintedButton* getBypassButton (int column) const { return btnBypass[(size_t) column].get(); }
    Z3DropDownCtrl* getChannelDropDown (int column) const { return ddChannel[(size_t) column].get(); }

    void paint (juce::Graphics& g) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;

protected:
    void onParamState (int a, int b, juce::uint32 value) override;
    void onKind88Reply (int a, juce::uint32 value) override;
    void onKind90Reply (int a, juce::uint32 value) override;

private:
    void readSkin (const SkinManager& skin, const juce::XmlElement& element);
    void readPlacedWidget (const juce::XmlElement& child);
    void sendSceneMessage (int currentKind, int sceneKind, int scene, juce::uint16 blockId, juce::uint32 value);
    void sendSceneRequest (int kind, juce::uint16 blockId);
    void fillChannelList (int column, int count);
    void handleDeviceEvent();
    juce::Array<juce::uint16> getGridBlocks() const;
    int findColumn (const juce::ChangeBroadcaster* source) const;
    bool supportsSceneSwap() const;

    Ded3DeviceManager* devices = nullptr;
    Ded3CommandTarget* commandTarget = nullptr;
    ModifierOpener openModifier;

    int sceneIndex = noScene;
    bool current = false;
    juce::uint32 lastPollTime = 0;

    std::array<ColumnKey, numColumns> keys;
    std::array<ColumnRequests, numColumns> requests;

    Z3PaintedButtonProperties bypassStyle;
    DropDownProperties channelStyle;

    std::unique_ptr<QELPaintedButton> btnScene;
    std::unique_ptr<QELLabelComponent> labelSceneArrow, labelName;
    std::array<std::unique_ptr<Z3PaintedButton>, numColumns> btnBypass;
    std::array<std::unique_ptr<Z3DropDownCtrl>, numColumns> ddChannel;

    JUCE_DECLARE_NON_COPYABLE (SceneControl)
};
