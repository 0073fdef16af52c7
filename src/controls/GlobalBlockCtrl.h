#pragma once

#include "skin/FieldProperties.h"
#include "widgets/QELLabelComponent.h"

/** The skin record of the global-block control, read by readGlobalBlockCtrlProperties(). */
struct GlobalBlockCtrlStyle
{
    juce::Rectangle<int> bounds;
    FieldProperties field;  ///< painted behind the labels
    LabelStyle label;       ///< the name label
    LabelStyle labelValue;  ///< the value label, which shows the link state
};

/** Resets the style; with both a skin and an element reads "bounds" (kept when empty) and the
    "Widget" children "label", "labelValue" and "field". Other children are ignored. */
void readGlobalBlockCtrlProperties (const SkinManager* skin, const juce::XmlElement* element, GlobalBlockCtrlStyle& style);

/**
    The block editor's widget for the link between the selected block and one of the device's
    eight global blocks, G1 to G8. It shows "Linked to: G<n>" or "(Unlinked)" and offers Link,
    Link-to and Load-from, Load and Unlink in a popup menu.

    It never talks to the device: it records the chosen action with its global slot and sends a
    change message; the listener reads the pair with getAction() and sends the block command.
    The new link state comes back through setGlobalNumber().
*/
class GlobalBlockCtrl : public juce::Component,
                        public juce::ChangeBroadcaster,
                        public QELResizableComponent
{
public:
    /** What the user chose; getAction() gives the global slot that goes with it. */
    enum Action
    {
        none = 0,
        link = 1,        ///< link to the slot
        load = 2,        ///< load from the slot
        linkAndLoad = 3, ///< link to the slot and load from it
        unlink = 4,      ///< the slot is the current global number
        activated = 5    ///< the name was pressed or the control was focused by the user
    };

    /** The number of global blocks. */
    static constexpr int globalBlockCount = 8;

    GlobalBlockCtrl();
    ~GlobalBlockCtrl() override;

    /** A control at the style's bounds with its field and both labels. */
    static std::unique_ptr<GlobalBlockCtrl> create (const GlobalBlockCtrlStyle& style);

    /** Replaces the name label or the value label with a new one of the style. */
    void setNameLabelStyle (const LabelStyle& style);
    void setValueLabelStyle (const LabelStyle& style);

    /** Shows the link to global block g (1 to 8) in the label's selected colours, or
        "(Unlinked)" in its normal ones for 0. */
    void setGlobalNumber (juce::uint16 g);

    /** Takes the block id from the low half and the global number from the high half; a block
        id of 0 empties the value label. */
    void setBlock (juce::uint32 value);

    /** Stores the action and its slot under the lock; any action but none is broadcast. */
    void setAction (int newAction, juce::uint8 globalIndex);

    /** The last action, with its slot in globalIndex, both read under the lock. */
    int getAction (juce::int16& globalIndex) const;

    /** Shows the link menu and waits for the choice, which becomes the action. */
    void showLinkMenu();

    juce::uint16 getBlockId() const noexcept { return blockId; }
    juce::uint16 getGlobalNumber() const noexcept { return globalNumber; }
    const FieldProperties& getField() const noexcept { return field; }
    QELLabelComponent* getNameLabel() const noexcept { return nameLabel.get(); }
    QELLabelComponent* getValueLabel() const noexcept { return valueLabel.get(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}
    void applyScale (bool apply) override;

private:
    std::unique_ptr<QELLabelComponent> makeLabel (std::unique_ptr<QELLabelComponent> previous, const LabelStyle& style);
    static bool isWithin (const juce::Component* label, const juce::Component* target);

    int action = none;
    juce::uint16 actionGlobalIndex = 0;
    juce::CriticalSection lock;

    juce::uint16 blockId = 0;
    juce::uint16 globalNumber = 0;

    FieldProperties field;
    std::unique_ptr<QELLabelComponent> nameLabel, valueLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalBlockCtrl)
};
