#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/KeyedTrackedValue.h"
#include "footcontroller/KwSwitchValues.h"
#include "footcontroller/SwitchFunctionValues.h"

#include <array>

/**
    The switch editor's poll of the device and the values it keeps of the replies: the layout
    names, the twelve switches of the shown layout, the tap and hold halves of the current
    switch, the ring colours, the bank size, EZ mode and the layouts and views of the followed
    controllers. It also makes the few writes outside the function editing: the layout name, EZ
    mode and its layout and view, and the followed controllers' layouts and views.

    Requests go out through the editor's device link, whose replies the editor hands back here;
    what a reply changes is told to the listener (the editor), which shows it.
*/
class KwSwitchPoller
{
public:
    static constexpr int numLayouts = 9, numSwitches = 12, numViews = 4, numPerPreset = 24;

    /** The foot controller, the per-preset switches and the global settings. */
    static constexpr int footControllerObject = 199, presetSwitchObject = 200, globalObject = 1;

    /** Polls wait while this many messages or more wait to go out. */
    static constexpr int queueLimit = 20;

    /** Where the poll stands: the layout shown and the switch whose halves are edited. */
    struct Position
    {
        int layout = 0, switchIndex = 0;
    };

    /** What EZ mode reports: on (1) or off, the controller's index and count, its switch count,
        the layout and view it chose and the switch it selected. */
    struct EzState
    {
        TrackedValue mode, unitCount, unitIndex, switchCount, layout, view, selectedSwitch;
    };

    /** Hears what the replies changed. */
    struct Listener
    {
        virtual ~Listener() = default;

        /** The poll's layout and switch now. */
        virtual Position getPollPosition() const = 0;

        /** Whether the value drop-down of a half shows (it is then polled). */
        virtual bool isFunctionValueShown (bool tap, int valueIndex) const = 0;

        virtual void layoutNameRead (int layout, const juce::String& name) = 0;
        virtual void switchRead (int switchIndex) = 0;
        virtual void ringColourRead (int switchIndex) = 0;
        virtual void ringColoursRead() = 0;
        virtual void overrideRead (int switchIndex) = 0;
        virtual void categoryRead (bool tap) = 0;
        virtual void functionRead (bool tap) = 0;
        virtual void displayRead (bool tap) = 0;
        virtual void customLabelRead (bool tap) = 0;
        virtual void functionValueRead (bool tap, int valueIndex) = 0;
        virtual void ezModeRead() = 0;
        virtual void arrangementModeRead() = 0;
        virtual void followedLayoutRead (int layout) = 0;
        virtual void followedViewRead (int view) = 0;
    };

    /** Polls through the link (the editor) with its services; the link, the services and the
        listener outlive the poller. */
    KwSwitchPoller (Z3ComponentComm& link, const Z3ComponentComm::Services& linkServices, Listener& listenerToUse);

    //==============================================================================
    /** Learns where the device keeps its extra arrangement and EZ switch parameters. */
    void readDeviceFeatures();

    /** The tick's step: the poll while shown, when the interval has passed and the queue is
        short; the replies on every tick. */
    void pollParameters (bool shown);

    /** Forgets the current switch's halves and asks everything at the next poll, at once. */
    void resetCurrentSwitch();

    /** Asks everything at the next poll. */
    void refreshEverything() noexcept { refreshAll = true; }

    /** Forgets the arrangement the device reported. */
    void resetArrangementMode() { arrangementMode.reset (0); }

    /** Takes a value's text, and a raw value, the device sent back. */
    void takeValueText (const ParamInfo& info);
    void takeIntegerValue (const ParamInfo& info);

    //==============================================================================
    /** Follows the controllers whose flags are on (by view 1-4) and writes them the position. */
    void setFollowTargets (const std::array<bool, numViews>& followed, int layout, int view);

    /** Writes the layout and view to the followed controllers (not in EZ mode). */
    void sendFollowTargets (int layout, int view);

    /** Writes a layout's name (32 characters, 0 past the end). */
    void sendLayoutName (int layout, const juce::String& name);

    /** Turns the device's EZ mode on or off, or off. */
    void toggleEzMode();
    void leaveEzMode();

    /** EZ mode's layout or view, written to the device. */
    void chooseEzLayout (int layout);
    void chooseEzView (int view);

    //==============================================================================
    const EzState& getEzState() const noexcept { return ez; }
    bool isEzModeOn() const noexcept { return ez.mode.value == 1; }

    /** What the device last reported of switch 0-11 of the shown layout. */
    const KwSwitchValues& getSwitchValues (int switchIndex) const noexcept;

    /** What the device last reported of the current switch's tap or hold half. */
    SwitchFunctionValues& getHalfValues (bool tap) noexcept { return tap ? tapValues : holdValues; }
    const SwitchFunctionValues& getHalfValues (bool tap) const noexcept { return tap ? tapValues : holdValues; }

    /** The name of a layout as last read. */
    juce::String getLayoutName (int layout) const;

    /** The VA-6 arrangement the device reported (0 its own numbering). */
    int getArrangementMode() const noexcept { return arrangementMode.value; }

    /** The bank size of the global settings, which the function lists read. */
    const TrackedValue& getBankSize() const noexcept { return bankSize; }

    /** The default ring colour of category group 0-10, and the colour of per-preset switch 0-23. */
    int getColourDefault (int index) const noexcept;
    int getPerPresetColour (int definition) const noexcept;

private:
    struct ExtraPair
    {
        int objectId = 0, parameterId = 0xFFFF;
        bool valid() const noexcept { return parameterId != 0xFFFF && parameterId >= 0; }
    };

    bool ask (int object, TrackedValue& value, bool force, bool text, int parameterId);
    void pollCurrentHalf (bool tap, Position position);
    void pollSwitches (bool force, Position position);
    void pollEzMode (bool force);
    bool takeFollowReply (const ParamInfo& info, int value);
    void takeHalfInteger (bool tap, int offset, int value);
    void takeEzMode();
    void forgetEzChoices();
    void writeValue (int object, int parameterId, float value);

    Z3ComponentComm& comm;
    const Z3ComponentComm::Services& services;
    Listener& listener;

    std::array<ExtraPair, 2> extraPairs;
    bool extraPairsValid = false;

    TrackedValue bankSize, arrangementMode;
    std::array<TrackedValue, numLayouts> layoutNames;
    std::array<KwSwitchValues, numSwitches> switchValues;
    SwitchFunctionValues tapValues, holdValues;
    std::array<TrackedValue, 11> colourDefaults;
    std::array<TrackedValue, numPerPreset> perPresetColours;
    EzState ez;
    std::array<KeyedTrackedValue, numViews> followLayouts, followViews;
    bool following = false, refreshAll = true, hasPresetCopy = false;
    int lastPreset = -1;
    juce::uint32 lastPoll = 0;

    JUCE_DECLARE_NON_COPYABLE (KwSwitchPoller)
};
