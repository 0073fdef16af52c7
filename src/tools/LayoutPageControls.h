#pragma once

#include "device/ParamEdit.h"
#include "params/QELEffectParam.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class BlockSetCnt;
class Ded3ControlManager;
class EffectLayoutManager;
class EffectManager;
class EffectPage;
struct ParamInfo;

/**
    The controls of one editor-layout page built into a tool panel outside the block editor (the
    tuner's settings, the preset levelling page): it finds the page for the firmware, builds and
    owns its controls, shows the device's replies in them and turns their changes into parameter
    writes. The panel that owns it listens to the controls and sends the writes.
*/
class LayoutPageControls final
{
public:
    /** The controls report their changes to the listener. */
    explicit LayoutPageControls (juce::ChangeListener& listener);
    ~LayoutPageControls();

    /** The first page numbered 0 of the block type's variant (the first variant for an empty
        name) whose firmware range holds the version; nullptr when there is none. */
    static const EffectPage* findPage (const EffectLayoutManager* layouts, int blockType, const juce::String& variantName,
                                       int major, int minor);

    /** Where and how the controls of a page go. */
    struct Placement
    {
        juce::Component* parent = nullptr; ///< the component the controls are added to
        juce::Point<int> offset;          ///< added to every control's layout position
        double scale = 1.0;               ///< the panel's scale, handed to every control
    };

    /** Deletes the controls, then builds those of the page (page controls, parameter rows, mixer
        rows) that the firmware admits, bound to the effect id (or the block a control names
        itself), each watched in the object list, listened to, given the next focus order from 1,
        moved by the offset and added visible to the parent. Returns the number built. */
    int build (const EffectPage& page, int effectId, int major, int minor, Ded3ControlManager& factory,
               const EffectLayoutManager& layouts, BlockSetCnt& watched, const Placement& placement);

    /** Stops listening to the controls, takes them off their parents and deletes them. */
    void clear();

    /** The control bound to the block and parameter, or the companion of the control whose
        second parameter it is; nullptr for none. */
    QELEffectParam* find (int blockId, int parameterId) const;

    /** The control that sent a change message, or nullptr. */
    QELEffectParam* findSender (juce::ChangeBroadcaster* source) const;

    /** Shows a value reply in the control: ends its value request, sets its text and shows the
        value as a knob, drop-down, toggle, meter or other control does. */
    static void showReply (QELEffectParam& control, const ParamInfo& info);

    /** A parameter write and whether it may replace a waiting write of the same parameter. */
    struct Write
    {
        ParamEdit edit;
        bool coalesce = true;
    };

    /** The write a control's last change asks for, by its change kind: a chosen value (its sent
        value, normalised or not), a step, a reset or a typed value divided by the parameter's
        display scale (when that is not 0). None for other kinds and for an unbound control. */
    static std::optional<Write> makeWrite (const QELEffectParam& control, const EffectManager* effects);

    const juce::OwnedArray<QELEffectParam>& getControls() const noexcept { return controls; }
    bool isEmpty() const noexcept { return controls.isEmpty(); }

private:
    juce::ChangeListener& listener;
    juce::OwnedArray<QELEffectParam> controls;

    JUCE_DECLARE_NON_COPYABLE (LayoutPageControls)
};
