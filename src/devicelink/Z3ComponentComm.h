#pragma once

#include "device/ParamEdit.h"
#include "ParameterAction.h"
#include "devicelink/BlockSetCnt.h"
#include "protocol/BlockDataTransfer.h"
#include "protocol/DeviceModels.h"
#include "protocol/ParamMessageCodec.h"

#include <array>
#include <memory>

class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class EffectManager;
class MidiProcessing;
class SysExTransaction;
struct ParamInfo;

namespace juce
{
class UndoManager;
}

/** One assignment of a performance control: what writeIndexedRecord() writes to the device. */
struct PerformControlRecord
{
    /** The device's types of performance control. */
    enum ControlType
    {
        none = 0,
        knobOrSlider = 1,
        dropDown = 2,
        toggle = 7
    };

    int index = 0;       ///< 0-9
    bool global = false; ///< a global control, else one of the current preset
    int controlType = none;
    int effectId = 0;
    int parameterId = 0;
    juce::String blockLabel;     ///< the block's name, up to 16 characters
    juce::String parameterLabel; ///< the parameter's name, up to 16 characters
};

/**
    The mix-in through which panels (and a few other owners) talk to the device.

    An owner sends typed requests; each goes out as a transaction on the MIDI engine and stays in
    the owner's list of outstanding requests until pollRequests(), run from the main window's tick,
    finds it finished and hands its reply to the typed callback of its kind. The callbacks do
    nothing here; owners override the ones they need.

    setParameter() is the single entry of every parameter write. While a write of a parameter is
    in flight, further writes of it wait in a coalescing slot, where each replaces the one before;
    the last goes out once the write in flight has finished, however it finished. So a knob drag
    sends at most one write per finished write. A write handed over with an undo manager becomes
    an undo step (ParameterAction); rapid edits of one parameter join one step.

    Everything here runs on the owner's thread (the message thread for panels); only the
    transactions' own state is shared with the MIDI engine, through their locks.
*/
class Z3ComponentComm
{
public:
    /** The services the mix-in works with; any may be null. */
    struct Services
    {
        MidiProcessing* midi = nullptr;
        EffectManager* effects = nullptr;
        Ded3GlobalConfiguration* settings = nullptr;
        Ded3DeviceManager* devices = nullptr;
    };

    /** Owner flags of the outstanding requests. */
    enum RequestFlags
    {
        keepRequest = 1,      ///< the sender deletes the transaction, not pollRequests()
        requestProcessed = 2, ///< set once pollRequests() has handled it
        alertOnTimeout = 4    ///< a time-out is reported to the user
    };

    /** The model the mix-in's messages are built for until its owner sets the connected one. */
    static constexpr int initialModel = DeviceModel::zibFx3;

    /** How long a request may go without an answer. */
    static constexpr juce::uint32 requestTimeoutMs = 3000;

    /** How close together edits of one parameter must be to join one undo step. */
    static constexpr juce::uint32 undoJoinWindowMs = 100;

    /** The number of coalescing slots. */
    static constexpr int numSlots = 2;

    /** The most floats a graph reply carries; onGraphData() gets as many as arrived. */
    static constexpr int graphValueCount = 128;

    /** Takes the program's services from the singleton container (any may be absent). */
    Z3ComponentComm();

    /** The program's services as the singleton container holds them (any may be null). */
    static Services getProgramServices();

    /** Works with the given services. */
    explicit Z3ComponentComm (const Services& servicesToUse);

    /** Outstanding requests that the sender does not keep are handed to the MIDI engine, which
        cancels them and deletes each once it lets go of it. */
    virtual ~Z3ComponentComm();

    //==============================================================================
    /** The codec whose model every message of the mix-in carries. */
    ParamMessageCodec& getCodec() noexcept { return codec; }

    /** Sets the model the messages are built for (the owner does so for the connected device). */
    void setModel (int model) noexcept { codec.setModel (model); }

    /** The requests that have not been handled yet, oldest first. */
    const juce::Array<SysExTransaction*>& getOutstandingRequests() const noexcept { return outstanding; }

    /** The blocks whose change counters pollObjectValues() asks for. */
    BlockSetCnt& getWatchedObjects() noexcept { return watchedObjects; }

    //==============================================================================
    /** Queues a request (3000 ms, one reply expected, owner flags 0) and lists it as
        outstanding. The pointer stays valid until pollRequests() has handled it, unless the caller
        sets keepRequest. Null without a MIDI engine. */
    SysExTransaction* sendRequest (const juce::MidiMessage& message);

    /** The typed queries: a parameter message of the kind shown (0 for models other than 16-18),
        whose reply reaches the callback named. */
    SysExTransaction* requestParamValueText (int effectId, int parameterId);       ///< 26, onParamValueText
    void requestParamNormalizedValue (int effectId, int parameterId);              ///< 25, onParamNormalizedValue
    SysExTransaction* requestParamIntegerValue (int effectId, int parameterId);    ///< 27, onParamIntegerValue
    void requestGraphValue (int effectId, int index);                              ///< 34, onGraphValue
    SysExTransaction* requestGraphData (int effectId, int index);                  ///< 35, onGraphData
    SysExTransaction* requestParamState (int effectId, int parameterId);           ///< 57, onParamState
    SysExTransaction* requestAttachModifier (int effectId, int parameterId);       ///< 58, onParamState
    SysExTransaction* requestDetachModifier (int modifierId);                      ///< 59 (b = 0)
    SysExTransaction* requestParamDefinition (int effectId, int parameterId);      ///< 28, onParamDefinition

    /** A command to a block (kind 114 on models 16 and 17, 121 on model 18) with the command in
        the second id and the integer value. */
    SysExTransaction* sendBlockCommand (int effectId, int value, int command);

    /** Asks the change counter of every watched block whose request is not pending, when the
        device keeps counters; a request unanswered for 3000 ms is asked again. */
    void pollObjectValues();

    /** Asks a block's data (function 0x1F); the replies reach onBlockData(). */
    SysExTransaction* requestBlockData (int effectId);

    /** Switches the tuner mode: function 0x12 with the one mode byte (0x1E enters tuner
        mode, 0x08 leaves it). */
    SysExTransaction* setTunerActive (juce::uint8 modeByte);

    /** Sends a MIDI control change on the device's MIDI channel; it counts as done once sent. */
    SysExTransaction* sendControlChange (int controller, int value);

    /** Queues a message the device does not answer (3000 ms, no reply expected): it counts as
        done once sent and is listed as outstanding. Null without a MIDI engine. */
    SysExTransaction* sendWithoutReply (const juce::MidiMessage& message);

    /** Writes a name of up to 10 bytes, two per parameter (NameParameterValues), into five
        parameters from the first (kind 9, neither coalesced nor undoable). */
    void setNameParameters (int effectId, int firstParameterId, const juce::String& text);

    //==============================================================================
    /** Writes a parameter. With an undo manager the write becomes an undoable edit, which comes
        back here without one. Without, the write goes out at once, or, with coalesce set while a
        write of the same parameter and kind is in flight in slot 0, waits there in place of any
        earlier waiting value. */
    virtual void setParameter (const ParamEdit& edit, bool coalesce, juce::UndoManager* undoManager);

    /** The same rule on coalescing slot 0 or 1, always coalescing; any other slot is ignored. For
        two parameters that one control drives together. */
    void setParameterInSlot (const ParamEdit& edit, int slotIndex);

    /** Turns the edit into an undoable action on the undo manager: it joins the current step
        when it is an edit of the same parameter and kind made through this mix-in less than
        100 ms after the previous one, or at any distance while an edit gesture is open; the
        window slides with every edit. */
    void performParameterEdit (juce::UndoManager* undoManager, const ParamEdit& edit, bool coalesce);

    /** Opens or closes an edit gesture: while a mouse button is held on a control, the edits of
        its parameter join one undo step however slowly they come. */
    void setEditGestureOpen (bool isOpen) noexcept { editGestureOpen = isOpen; }

    /** The performance control assignment: a run of kind-9 writes (nothing for an index above 9). */
    virtual void writeIndexedRecord (const PerformControlRecord& record);

    //==============================================================================
    /** Services the outstanding requests from the oldest on, stopping at the first still
        pending: a finished one reaches its callback (a time-out is reported only with
        alertOnTimeout), is taken off the list and deleted unless kept. Then each coalescing slot
        whose write has finished sends its waiting value. */
    virtual void pollRequests();

    /** Asks the MIDI engine to drop every outstanding request not yet in flight; pollRequests()
        takes them off the list once the engine reports them cancelled. */
    virtual void cancelOutstandingRequests();

    /** Dispatches a finished parameter request's reply to the callback of its kind. */
    virtual void handleReply (SysExTransaction* transaction);

    //==============================================================================
    // What a coalescing slot holds, for tests and diagnostics.
    struct SlotState
    {
        bool armed = false;         ///< holds one unit of the settings' poll hold
        ParamEdit pending;          ///< effect id 0: nothing waits
        SysExTransaction* inFlight = nullptr;
        ParamEdit inFlightEdit;
    };

    const SlotState& getSlot (int index) const noexcept { return slots[(size_t) (index & 1)]; }

    /** The most recent undoable edit made through this mix-in. */
    const ParameterAction::Record& getLastEdit() const noexcept { return lastEdit; }

    /** The index of the last graph reply. */
    int getLastGraphIndex() const noexcept { return lastGraphIndex; }

protected:
    //==============================================================================
    // The reply callbacks; a and b are the reply's two ids (as a rule block and parameter).
    virtual void onParamValueText (const ParamInfo&) {}
    virtual void onParamNormalizedValue (const ParamInfo&) {}
    virtual void onParamIntegerValue (const ParamInfo&) {}
    virtual void onGraphValue (int /*a*/, int /*b*/, juce::uint32 /*value*/) {}
    virtual void onGraphData (int /*a*/, int /*b*/, const float* /*values*/, int /*count*/) {}
    virtual void onParamState (int /*a*/, int /*b*/, juce::uint32 /*value*/) {}
    virtual void onParamDefinition (int /*a*/, int /*b*/) {}
    virtual void onKind122Reply (int /*a*/, juce::uint32 /*value*/) {}
    virtual void onResult (int /*status*/) {}
    virtual void onBlockData (juce::uint16 /*id*/, const BlockData&, const juce::MemoryBlock& /*replyBytes*/) {}
    virtual void onNamedItem (int /*a*/, int /*b*/, int /*zero*/, const juce::String& /*name*/) {}
    virtual void onNameReply (const juce::String& /*name*/, int /*value*/) {}
    virtual void onKind88Reply (int /*a*/, juce::uint32 /*value*/) {}
    virtual void onKind90Reply (int /*a*/, juce::uint32 /*value*/) {}
    virtual void onObjectValue (int /*a*/, juce::uint32 /*value*/) {}
    virtual void onOtherReply (SysExTransaction*) {}

    const Services& getServices() const noexcept { return services; }

private:
    void applyCoalescingRule (const ParamEdit& edit, bool coalesce, SlotState& slot);
    SysExTransaction* sendWrite (const ParamEdit& edit);
    SysExTransaction* sendParam (int kind, int a, int b, juce::uint32 value);
    void sendWaitingEdits();
    void finishRequest (SysExTransaction* transaction);
    void dispatch (SysExTransaction* transaction);
    void dispatchParamMessage (int kind, const juce::MidiMessage& reply);
    void fillParamInfo (ParamInfo& info, int rule, bool withText) const;
    int scaleToInteger (int rule, float value) const;
    bool isModel (int first, int last) const noexcept;

    Services services;
    juce::Array<SysExTransaction*> outstanding;
    ParamMessageCodec codec;
    std::unique_ptr<ParamMessage> reply;
    std::array<SlotState, numSlots> slots;
    std::array<float, graphValueCount> graphBuffer {};
    int lastGraphIndex = 0;
    BlockSetCnt watchedObjects;
    ParameterAction::Record lastEdit;
    bool editGestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (Z3ComponentComm)
};
