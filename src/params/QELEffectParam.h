#pragma once

#include "TrackedValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The codes with which a control reports a user action through QELEffectParam::sendParamChange;
    the owning panel reads them back with QELEffectParam::getChangeKind. Any other code only
    refreshes the panel. */
namespace ParamChangeKind
{
constexpr int click = 1;            ///< the control was clicked
constexpr int discreteChange = 2;   ///< a button, toggle or list choice changed the value
constexpr int openModifier = 3;     ///< right click on a control that can carry a modifier
constexpr int continuousChange = 4; ///< the value changed while dragging
constexpr int stepUpCoarse = 5;
constexpr int stepUpFine = 6;
constexpr int stepDownCoarse = 7;
constexpr int stepDownFine = 8;
constexpr int doubleClick = 9;      ///< the owner resets the parameter
constexpr int typedValue = 10;      ///< a number typed into the control was committed
constexpr int companionButton = 11; ///< a knob's companion (Global Mix) button was toggled
constexpr int contextMenu = 13;     ///< right click otherwise
} // namespace ParamChangeKind

/** A combination of the modifier keys Shift, Ctrl and Alt; it is held when exactly these keys are
    down. */
struct KeyCombo
{
    bool shift = false, ctrl = false, alt = false;
};

/**
    The binding that every control of a device parameter carries beside its Component base.

    It holds the parameter the control edits (effect id, parameter id and related ids), what the
    control needs to present it (name, units, range, value text, accessible title, wheel and edit
    settings) and a change channel: the control reports a user action with sendParamChange(),
    which stores a kind (ParamChangeKind) and a data word under the control's own lock and sends a
    change message; the owning panel, a change listener, reads them back. Values travel the other
    way through the virtual operations, which the panel calls when the device answers.

    juce::ChangeBroadcaster is a virtual base, so that a control whose other bases broadcast too
    holds one broadcaster. Everything runs on the message thread, except that an asynchronous
    sendParamChange() may come from any thread: it is the only path across threads.

    The setters call their hook only when the stored value changes. QELEffectParam_Impl gives the
    hooks and value operations their default bodies.
*/
class QELEffectParam : public virtual juce::ChangeBroadcaster
{
public:
    /** The parameter id that stands for none. */
    static constexpr juce::uint16 noParam = 0xFFFF;

    /** The message kind that keeps the default one when a value is sent. */
    static constexpr int defaultMessageKind = -1;

    /** The setting that wheelSettingsChanged() reports as changed. */
    static constexpr int wheelEnabledSetting = 0, wheelReversedSetting = 1;

    QELEffectParam();
    ~QELEffectParam() override;

    //==============================================================================
    // The operations a control implements, in the interface's order.

    /** The text of the selected item (drop-downs); empty by default. */
    virtual void getSelectedItemText (juce::String& text) const;

    /** Closes an open text entry (readouts); nothing by default. */
    virtual void endTextEntry();

    /** Whether a text entry is open; false by default. */
    virtual bool isTextEntryActive() const;

    /** Rebuilds the accessible title: the accessibility label, else the parameter name, with each
        line break turned into a space; then ": " and the value text when there is one; then
        ", Modifier Enabled" or ", Modifier Disabled" when the parameter can carry a modifier. A
        control that is a Component takes it as its title. */
    virtual void updateAccessibleTitle();

    /** Sets the value; knobs and sliders take it as a position 0-127 (above 127 counts as 127). */
    virtual void setValue (juce::uint16 newValue) = 0;

    /** The value in 16 bits: a continuous control's normalized position times 65534, a stepped
        kind's integer value, a list's selected value, 0 or 1 for buttons and toggles. */
    virtual juce::uint16 getValue() const = 0;

    /** A second value: the state of a knob's companion button. */
    virtual void setSecondValue (juce::uint16 newValue) = 0;
    virtual juce::uint16 getSecondValue() const = 0;

    /** The text a readout shows. */
    virtual void getDisplayText (juce::String& text) const = 0;

    /** The value as a float; readouts parse their text. */
    virtual float getFloatValue() const = 0;

    /** Shows a value the device reported, with its position and display text. */
    virtual void showDeviceValue (juce::uint16 deviceValue, juce::uint16 position, const juce::String& text) = 0;

    /** A second parameter control inside this one (a knob's Global Mix button), or null. */
    virtual QELEffectParam* getCompanionParam() = 0;

    /** The control's name label, or null. */
    virtual juce::Component* getCaptionComponent() = 0;

    /** Whether a drag may start from this mouse event. */
    virtual bool isOnDragHandle (const juce::MouseEvent& event) = 0;

    /** The hooks of the setters. */
    virtual void modifierActiveChanged() = 0;
    virtual void unitsChanged() = 0;
    virtual void rangeChanged() = 0;
    virtual void modifierAssignableChanged() = 0;
    virtual void editEnabledChanged() = 0;
    virtual void wheelSettingsChanged (int changedSetting) = 0;
    virtual void selectionChanged() = 0;

    /** Redraws the value and the name. */
    virtual void refreshDisplay() = 0;

    /** What a write of the control's value sends: the value and whether it is a normalised
        position 0..1 rather than an item value. */
    struct SentValue
    {
        float value = 0.0f;
        bool normalised = false;
    };

    /** The value a write sends; by default getValue() as an item value. Knobs, sliders and
        toggles send their position, drop-downs the selected item's id. */
    virtual SentValue getSentValue() const;

    /** Reports a user action: stores the kind and the data word under the lock, then notifies
        the change listeners. Synchronously (message thread only), the listeners run inside this
        call and a pending asynchronous notification is cancelled. Asynchronously (any thread), one
        change message is posted when there are listeners; messages coalesce, so a listener sees
        the last kind and data stored before its callback runs. */
    virtual void sendParamChange (int kind, bool synchronous, int data);

    //==============================================================================
    /** The kind and data word of the last sendParamChange(), read under the lock. */
    int getChangeKind() const noexcept;
    int getChangeData() const noexcept;

    //==============================================================================
    // The binding, which the control factory fills.

    juce::uint16 getEffectId() const noexcept { return effectId; }
    void setEffectId (juce::uint16 id) noexcept { effectId = id; }

    juce::uint16 getParamId() const noexcept { return paramId; }
    void setParamId (juce::uint16 id) noexcept { paramId = id; }

    int getParamKind() const noexcept { return paramKind; }
    void setParamKind (int kind) noexcept { paramKind = kind; }

    juce::uint16 getSecondaryParamId() const noexcept { return secondaryParamId; }
    void setSecondaryParamId (juce::uint16 id) noexcept { secondaryParamId = id; }

    juce::uint16 getModifierParamId() const noexcept { return modifierParamId; }
    void setModifierParamId (juce::uint16 id) noexcept { modifierParamId = id; }

    int getMessageKind() const noexcept { return messageKind; }
    void setMessageKind (int kind) noexcept { messageKind = kind; }

    bool hasDynamicParamInfo() const noexcept { return dynamicParamInfo; }
    void setDynamicParamInfo (bool isDynamic) noexcept { dynamicParamInfo = isDynamic; }

    int getWheelStepMode() const noexcept { return wheelStepMode; }
    void setWheelStepMode (int mode) noexcept { wheelStepMode = mode; }

    /** The command the control sends instead of its value; false when it sends its value. */
    bool getCommand (juce::uint16& out) const noexcept;
    void setCommand (juce::uint16 newCommand) noexcept;

    /** The dynamic id (parameter offset plus parameter id); false when the control has none. */
    bool getDynamicId (juce::uint16& out) const noexcept;
    void setDynamicId (juce::uint16 id) noexcept;

    /** Adds the id of a parameter named by the layout's "lock" attribute, unless it is listed. */
    void addLockParamId (juce::uint16 id);
    bool hasLockParamId (juce::uint16 id) const noexcept;
    const juce::Array<juce::uint16>& getLockParamIds() const noexcept { return lockParamIds; }

    /** Whether the control shows for this value of its controlling parameter: only when it has
        one and the value is listed, inverted by invertControlling. */
    bool isShownFor (juce::uint16 controllingValue) const noexcept;

    //==============================================================================
    // What the control presents. Each setter calls its hook only on a change.

    const juce::String& getParamName() const noexcept { return paramName; }
    void setParamName (const juce::String& name);

    const juce::String& getAccessibilityLabel() const noexcept { return accessibilityLabel; }
    void setAccessibilityLabel (const juce::String& label);

    const juce::String& getValueText() const noexcept { return valueText; }
    void setValueText (const juce::String& text);

    bool isModifierActive() const noexcept { return modifierActive; }
    void setModifierActive (bool isActive);

    bool isModifierAssignable() const noexcept { return modifierAssignable; }
    void setModifierAssignable (bool isAssignable);

    /** The unit id and text. setUnits() stores the id and takes the text of its row of the units
        table (empty without one); setUnitsText() leaves the id alone. */
    int getUnitsId() const noexcept { return unitsId; }
    const juce::String& getUnitsText() const noexcept { return unitsText; }
    void setUnits (int newUnitsId);
    void setUnitsText (const juce::String& text);

    /** The displayed range. A side counts as changed when it differs from the stored one, which
        a NaN on either side always does. The range stops being dirty in any case. */
    float getMinimum() const noexcept { return minimum; }
    float getMaximum() const noexcept { return maximum; }
    bool isRangeDirty() const noexcept { return rangeDirty; }
    void markRangeDirty() noexcept { rangeDirty = true; }
    void setRange (float newMinimum, float newMaximum);

    /** While editing is off, a drag on the control assigns its parameter to a performance control. */
    bool isEditEnabled() const noexcept { return editEnabled; }
    void setEditEnabled (bool shouldEdit);

    bool isWheelEnabled() const noexcept { return wheelEnabled; }
    void setWheelEnabled (bool shouldUseWheel);

    bool isWheelReversed() const noexcept { return wheelReversed; }
    void setWheelReversed (bool shouldReverse);

    /** The text shown while the control is disabled; no hook. */
    const juce::String& getDisabledText() const noexcept { return disabledText; }
    void setDisabledText (const juce::String& text) { disabledText = text; }

    /** Whether a right click on a control that can carry a modifier opens the modifier editor
        (ParamChangeKind::openModifier) rather than the context menu; no hook. */
    bool isRightClickModifier() const noexcept { return rightClickModifier; }
    void disableRightClickModifier() noexcept { rightClickModifier = false; }

    //==============================================================================
    /** The command of one wheel step: stepUpCoarse or stepUpFine up, stepDownCoarse or
        stepDownFine down, by the wheel step mode (1 coarse, 2 fine), which is swapped while
        exactly the comboFine keys are held. Controls pass up = (wheel moved up) xor
        isWheelReversed(), and ask only while the wheel is enabled. */
    int getWheelStepCommand (bool up) const noexcept;

    /** Sends the step of an arrow key: Up and Right step up, Down and Left down, fine with Ctrl.
        False, sending nothing, for any other key. */
    bool sendArrowKeyStep (const juce::KeyPress& key);

    /** True when exactly the combination's keys among Shift, Ctrl and Alt are down, by the
        framework's current modifier keys. */
    static bool isComboHeld (const KeyCombo& combo) noexcept;

    //==============================================================================
    // Plain settings, filled by the control factory and the owning panel; no hook watches them.

    /** The outstanding requests of the parameter's value, its modifier state (used while it can
        carry a modifier) and its definition (used while it is dynamic). */
    TrackedValue valueRequest, stateRequest, definitionRequest;

    /** The control is shown only for certain values of another parameter (see isShownFor()). */
    bool hasControllingParam = false;
    juce::uint16 controllingParamId = 0;
    juce::StringArray controllingStrValues; ///< the layout's texts of the controlling values
    juce::Array<juce::uint16> controllingValues;
    bool invertControlling = false;         ///< shown for every value except the listed ones

    KeyCombo comboAlt { false, false, true };   ///< Alt alone
    KeyCombo comboFine { false, true, false };  ///< Ctrl alone: swaps the wheel step mode
    KeyCombo comboPlain { false, false, false }; ///< no key: a double click resets the value

    float enabledAlpha = 1.0f, disabledAlpha = 0.6f;

    /** The time stamp of the last wheel event the control handled, so that it handles each once. */
    juce::int64 lastWheelTime = 0;

private:
    juce::CriticalSection changeLock;
    int changeKind = 0;
    int changeData = 0;

    juce::uint16 effectId = 0;
    juce::uint16 paramId = noParam;
    int paramKind = 0;
    juce::uint16 secondaryParamId = noParam;
    juce::uint16 modifierParamId = noParam;
    bool modifierAssignable = false;
    bool modifierActive = false;
    bool hasCommand = false;
    juce::uint16 command = 0;
    int unitsId = 0;
    juce::String unitsText;
    bool rangeDirty = false;
    float minimum = 0.0f, maximum = 0.0f;
    bool dynamicParamInfo = false;
    bool hasDynamicId = false;
    juce::uint16 dynamicId = 0;
    juce::Array<juce::uint16> lockParamIds;
    bool wheelEnabled = true;
    bool wheelReversed = false;
    bool editEnabled = true;
    int wheelStepMode = 1;
    int messageKind = defaultMessageKind;
    juce::String paramName;
    juce::String disabledText;
    bool rightClickModifier = true;
    juce::String accessibilityLabel;
    juce::String valueText;

    JUCE_DECLARE_NON_COPYABLE (QELEffectParam)
};

/**
    The default bodies of QELEffectParam's operations, with a value and a second value of 16 bits
    each. Every concrete control derives from it and overrides what it needs; refreshDisplay()
    stays to be written.
*/
class QELEffectParam_Impl : public QELEffectParam
{
public:
    void setValue (juce::uint16 newValue) override { value = newValue; }
    juce::uint16 getValue() const override { return value; }
    void setSecondValue (juce::uint16 newValue) override { value2 = newValue; }
    juce::uint16 getSecondValue() const override { return value2; }
    void getDisplayText (juce::String& text) const override { text.clear(); }
    float getFloatValue() const override { return 0.0f; }
    void showDeviceValue (juce::uint16, juce::uint16, const juce::String&) override {}
    QELEffectParam* getCompanionParam() override { return nullptr; }
    juce::Component* getCaptionComponent() override { return nullptr; }

    /** With a caption: whether the event began on the caption; without one: whether it began on
        the control itself. */
    bool isOnDragHandle (const juce::MouseEvent& event) override;

    void modifierActiveChanged() override { updateAccessibleTitle(); }
    void unitsChanged() override {}
    void rangeChanged() override {}
    void modifierAssignableChanged() override { updateAccessibleTitle(); }
    void editEnabledChanged() override {}
    void wheelSettingsChanged (int) override {}
    void selectionChanged() override { updateAccessibleTitle(); }

protected:
    juce::uint16 value = 0, value2 = 0;
};
