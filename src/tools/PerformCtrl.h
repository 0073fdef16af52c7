#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "params/TrackedValue.h"
#include "skin/QELResizableComponent.h"
#include "widgets/QELLabelComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class Ded3ControlManager;
class EffectLayoutManager;
class ImageDepot;
class QELEffectParam;
class SkinManager;

/** The skin look of a performance tile, the "PerformCtrl" section. */
struct PerformCtrlStyle
{
    juce::Rectangle<int> bounds;
    int borderWidth = 1, borderWidthOver = 2, borderWidthDown = 2;
    juce::Colour borderColour { 0xff444444 }, borderColourOver { juce::Colours::white }, borderColourDown { 0xffe0a030 };
    float borderRadius = 6.0f;
    juce::Colour fillColour { 0xff141414 };
    LabelStyle label1, label2;
    juce::Point<int> knobPosition, togglePosition, dropDownPosition; ///< where the bound control stands, by kind
};

/** Reads the "PerformCtrl" section: bounds, the border width and colour of the three states,
    "borderRadius", "fillColor", the "label1" and "label2" label styles and the bound control's
    positions "placementKnob", "placementToggle" and "placementDropdown" (x, y). Without a section
    the style keeps its defaults. */
void readPerformCtrlStyle (const SkinManager* skin, const juce::XmlElement* section, PerformCtrlStyle& style);

/**
    One performance slot: a tile that shows a copy of a parameter control the user keeps at hand,
    a knob, drop-down or toggle bound to any parameter of the preset, with two labels.

    The device keeps the slot as five values of block 201 (the preset's ten slots) or block 1
    (the ten global ones): its type (0 empty, 1 knob, 2 drop-down, 7 toggle), the target effect
    and parameter, and two labels of 16 characters, one per parameter. The tile reads them
    (refreshDefinition()), builds the bound control from them, writes the user's edits of that
    control to its target, writes the labels the user types and clears, moves and swaps slots by
    drag and drop of the labels (Ctrl held: move, else swap). A control dragged from the block
    editor ("EFFECT_TO_PERFORM") is handed to the owner, who writes the slot.

    Every change goes to the device and comes back through the following definition replies.
    Message thread only.
*/
class PerformCtrl final : public juce::Button,
                          public juce::ChangeListener,
                          public juce::Label::Listener,
                          public juce::DragAndDropTarget,
                          public QELResizableComponent,
                          public Z3ComponentComm
{
public:
    /** The slot's owner: what the tile asks of the panel. */
    class PerformListener
    {
    public:
        virtual ~PerformListener() = default;

        /** A control of the block editor was dropped on the slot (null: none given). */
        virtual void assignFromControl (int slotIndex, bool global, QELEffectParam* control) = 0;

        /** A value of the bound control arrived. */
        virtual void showParamValue (const ParamInfo& valueReply) = 0;

        /** The slot is about to be written; its old target's change counter is to be read anew. */
        virtual void resetRequestSlot (int effectId) = 0;

        /** The slot no longer shows a parameter of the effect. */
        virtual void stopWatchingEffect (int effectId, int parameterId) = 0;

        /** The slot shows a parameter of the effect now. */
        virtual void watchEffect (int effectId, int parameterId) = 0;
    };

    /** The drag descriptions the tiles know. */
    static constexpr const char* effectDragDescription = "EFFECT_TO_PERFORM";
    static constexpr const char* performDragDescription = "PERFORM_TO_PERFORM";

    /** The drag modes of a slot drag. */
    enum DragMode
    {
        noDrag = 0,
        moveDrag = 1,
        swapDrag = 2
    };

    /** The definition values of a slot, in the order replies are matched. */
    enum DefinitionValue
    {
        typeValue,
        effectValue,
        parameterValue,
        label1Value,
        label2Value,
        numDefinitionValues
    };

    /** The tiles' radio group: one tile of the panel is selected. */
    static constexpr int radioGroup = 7;

    /** The longest label. */
    static constexpr int labelLength = 16;

    /** The services the tile works with: requests, and the factory that builds its controls. */
    struct Tools
    {
        Ded3ControlManager* controls = nullptr;
        EffectLayoutManager* layouts = nullptr;
        ImageDepot* imageDepot = nullptr;
    };

    /** An empty tile named "Perform Ctrl" on the given services. */
    PerformCtrl (const Services& servicesToUse, const Tools& toolsToUse);
    ~PerformCtrl() override;

    /** Sets the slot (0-9) and its group (global: block 1, else block 201) with its five
        definition values. */
    void setSlot (int index, bool isGlobal);
    int getSlotIndex() const noexcept { return slotIndex; }
    bool isGlobal() const noexcept { return global; }

    void setListener (PerformListener* newListener) noexcept { listener = newListener; }

    /** Gives the tile its look: size, borders, the two labels. */
    void applyStyle (const PerformCtrlStyle& newStyle);

    //==============================================================================
    /** Asks the device for the five definition values. */
    void refreshDefinition();

    /** Forgets the definition: type 0, target effect 0, parameter 0xFFFF, nothing pending. */
    void resetDefinition();

    /** The slot as the tile shows it; false (out untouched) while it has no bound control. */
    bool getAssignment (PerformControlRecord& out) const;

    /** Writes the record into this slot; the tile's index and group replace the record's. */
    void assignFrom (PerformControlRecord record);

    /** Removes the bound control and empties the labels; with write, writes an empty slot first. */
    void clearSlot (bool write);

    /** Names the slot after its target: label 1 the block, label 2 the parameter; then writes
        it. Nothing while the slot has no bound control. */
    void resetLabels();

    /** Writes a label: 16 character parameters from the first, 0 past the end of the text. */
    void writeLabel (int blockId, int firstParameterId, const juce::String& labelText);

    /** The target effect of the bound control; 0 while there is none. */
    int getTargetEffectId() const noexcept;

    /** The bound control, or null. */
    QELEffectParam* getBoundControl() const noexcept { return control.get(); }

    /** The two labels. */
    QELLabelComponent* getLabel (int number) const noexcept { return number == 1 ? label1.get() : label2.get(); }

    /** Asks the bound control's value (kind 26), flagging its request. */
    void requestTargetValue();

    /** Asks the bound control's modifier state, when it can carry one and no request waits. */
    void requestModifierState();

    /** The drag state. */
    bool isDragging() const noexcept { return dragging; }
    int getDragMode() const noexcept { return dragMode; }

    /** Sets the drag mode from the Ctrl key (move while held, else swap) with its cursor. */
    void updateDragMode();

    /** The slot written when the record is: resets the old target's counter first. */
    void writeIndexedRecord (const PerformControlRecord& record) override;

    //==============================================================================
    void paintButton (juce::Graphics& g, bool shouldDrawAsHighlighted, bool shouldDrawAsDown) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void labelTextChanged (juce::Label* label) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

    /** What an edit of the bound control writes: (kind, value, coalesced); kind -1 writes nothing.
        A control in MIDI-CC mode (QELEffectParam::getCommand) sends its controller with value 0
        for change kinds 2 and 4 instead. */
    struct EditWrite
    {
        int kind = -1;
        float value = 0.0f;
        bool coalesce = true;
    };

    /** The write of a change of the control by its change kind, for its target. */
    EditWrite convertEdit (const QELEffectParam& source, int changeKind) const;

protected:
    void onParamValueText (const ParamInfo& info) override { onValueText (info); }
    void onParamIntegerValue (const ParamInfo& info) override { onValueText (info); }
    void onParamState (int a, int b, juce::uint32 value) override;

private:
    struct Definition
    {
        int effectId = 0, parameterId = 0;
        TrackedValue value;
    };

    void onValueText (const ParamInfo& info);
    void rebuildControl();
    bool isTargetBeingRead();
    void showTargetValue (const ParamInfo& info);
    void sendEdit (QELEffectParam& source);
    PerformControlRecord getSlotRecord() const;
    bool isLabel (const juce::Component* component) const noexcept;
    bool isOwnMouseEvent (const juce::MouseEvent& event) const noexcept;
    std::unique_ptr<QELLabelComponent> makeLabel (const LabelStyle& labelStyle);

    Tools tools;
    std::array<Definition, numDefinitionValues> definitions;
    int slotIndex = 0;
    bool global = false;
    PerformListener* listener = nullptr;
    PerformCtrlStyle style;
    std::unique_ptr<QELLabelComponent> label1, label2;
    std::unique_ptr<QELEffectParam> control;
    int boundEffectId = 0, boundParameterId = 0;
    bool rebuildDue = false; ///< a definition value changed; the control is built once all are read
    bool dragging = false;
    int dragMode = noDrag;

    JUCE_DECLARE_NON_COPYABLE (PerformCtrl)
};
