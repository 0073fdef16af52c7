#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Ded3ControlManager;
class EffectLayoutManager;
class ListPicker;
class QELDrawableButton;
class QELEffectParam;
class QELLabelComponent;
class SkinManager;
class Z3GraphCtrl;

/**
    The modifier editor of one parameter: a dialog over the whole main content that dims what is
    behind it and shows a centred panel with the controls of the modifier page.

    A modifier is one of the device's 32 modifier blocks (ids 3 to 34) that drives one parameter
    of a block from a controller, its source. On opening, the dialog asks the device which
    modifier, if any, drives the target parameter and binds its controls to it. Picking a source
    while none is attached asks the device to attach one and sends the source once the device
    has named it; setting the source back to none detaches it. While shown it reads the
    controls' values, the modifier's curve and the position of its marker.

    It tells its listeners (the block editor) when it opened or closed, through an asynchronous
    change message carrying the reason.
*/
class ModifierDialog final : public juce::Component,
                             public juce::Button::Listener,
                             public juce::ChangeBroadcaster,
                             public juce::ChangeListener,
                             public QELResizableComponent,
                             public Z3ComponentComm
{
public:
    /** Why the dialog last told its listeners. */
    enum UpdateReason
    {
        opened = 1,
        closed = 2
    };

    /** The modifier block type, whose first modifier's id the page is built for. */
    static constexpr int modifierBlockType = 3;
    static constexpr juce::uint16 firstModifierId = 3;

    /** The modifier parameters the dialog itself relies on. */
    static constexpr juce::uint16 sourceParam = 0, minParam = 1, maxParam = 2, channelParam = 17, markerParam = 18;

    /** The tool tip of the Min and Max readouts, which take no typed values. */
    static const char* const minMaxTooltip;

    /** The services of the page besides those of the request mix-in; any may be null. */
    struct Tools
    {
        SkinManager* skin = nullptr;
        EffectLayoutManager* layouts = nullptr;
        Ded3ControlManager* controls = nullptr;
    };

    /** The dialog over the whole 1280 x 932 design frame, hidden, with the program's services. */
    ModifierDialog();

    /** The same with the given services. */
    ModifierDialog (const Services& deviceServices, const Tools& toolsToUse);

    ~ModifierDialog() override;

    /** The picker window (not owned) that the page's drop-downs open. */
    void setPicker (ListPicker* pickerToUse) noexcept { picker = pickerToUse; }

    /** Reads the skin section "ModifierDialog": the panel's size, the close button and the title. */
    void layoutFromSkin();

    /** Opens the dialog for a parameter of a block: the codec takes the model, the controls are
        built for the connected firmware and the device is asked which modifier drives it. */
    void openForParameter (int model, juce::uint16 targetEffectId, juce::uint16 targetParameterId, const juce::String& title);

    /** The user's close (close button, Escape, a press outside the panel): refused (false) while a
        control's value is being typed. */
    bool close();

    /** Removes and deletes the dialog's parameter controls. */
    void clearControls();

    /** Stores the reason and sends an asynchronous change message to the listeners. */
    void requestUpdate (int reason);

    /** The reason last stored. */
    int getUpdateReason() const;

    /** The per-tick poll while connected: the attachment state, the values, the curve and the
        controls' enablement. */
    void pollParameters();

    /** Asks the change number of every enabled trace of the page's graphs whose last request has
        ended; with force, whatever their requests. */
    void pollGraphTraces (bool force);

    /** Attaches on a source picked while no modifier is attached, detaches on a source of 0;
        every other write goes out as usual. */
    void setParameter (const ParamEdit& edit, bool coalesce, juce::UndoManager* undoManager) override;

    /** Drops the held source write when the device refuses to attach a modifier, then hands the
        reply on as usual. */
    void handleReply (SysExTransaction* transaction) override;

    //==============================================================================
    juce::uint16 getTargetEffectId() const noexcept { return targetEffectId; }
    juce::uint16 getTargetParameterId() const noexcept { return targetParameterId; }

    /** The modifier bound to the controls; 0 while none is attached. */
    juce::uint16 getAttachedId() const noexcept { return attachedId; }

    /** The source write held until the device names the attached modifier (parameter 0xFFFF: none). */
    const ParamEdit& getPendingSourceWrite() const noexcept { return pendingWrite; }

    const juce::OwnedArray<QELEffectParam>& getControls() const noexcept { return controls; }
    QELLabelComponent* getTitleLabel() const noexcept { return titleLabel.get(); }
    QELDrawableButton* getCloseButton() const noexcept { return closeButton.get(); }
    juce::Rectangle<int> getPanelBounds() const noexcept { return panel; }
    juce::Rectangle<int> getContentBounds() const noexcept { return content; }

    /** The first control bound to the parameter; null when there is none. */
    QELEffectParam* findControl (juce::uint16 parameterId) const;

    //==============================================================================
    void applyScale (bool apply) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

protected:
    void onParamState (int a, int b, juce::uint32 value) override;
    void onGraphValue (int a, int b, juce::uint32 value) override;
    void onGraphData (int a, int b, const float* values, int count) override;
    void onParamNormalizedValue (const ParamInfo& info) override;
    void onParamValueText (const ParamInfo& info) override;
    void onParamIntegerValue (const ParamInfo& info) override;

private:
    void buildPage();
    void addControl (std::unique_ptr<QELEffectParam> control, const juce::Point<int>& layoutPosition);
    void showParamValue (const ParamInfo& info);
    void updateEnablement();
    void hideAndClear();
    Z3GraphCtrl* findGraphWithTrace (int traceIndex) const;
    bool isDue (juce::uint32 now, juce::uint32 stamp, juce::uint32 interval) const;

    Tools tools;
    ListPicker* picker = nullptr;

    juce::Rectangle<int> panel, content;

    juce::CriticalSection updateLock;
    int updateReason = 0;

    juce::uint32 valuesPolled = 0, graphPolled = 0, statePolled = 0;
    bool edited = false;

    ParamEdit pendingWrite;
    juce::uint16 targetEffectId = 0, targetParameterId = 0xFFFF;
    juce::uint16 attachedId = 0;

    std::unique_ptr<QELLabelComponent> titleLabel;
    std::unique_ptr<QELDrawableButton> closeButton;
    juce::OwnedArray<QELEffectParam> controls;

    JUCE_DECLARE_NON_COPYABLE (ModifierDialog)
};
