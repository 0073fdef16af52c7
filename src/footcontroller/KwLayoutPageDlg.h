#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/KwDialogFrame.h"
#include "skin/QELResizableComponent.h"
#include "tools/LayoutPageControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3ControlManager;
class EffectLayoutManager;
class SkinManager;

/**
    A foot-controller editor dialog whose controls come from a page of the foot controller's
    editor layout (block type 56): an overlay over the whole 1280 x 932 main content that dims it
    and shows its panel in the middle. It knows nothing of the parameters itself: opening builds
    whatever the page lists for the connected firmware (the first page of the variant whose range
    admits it, and of it the controls whose own range does), bound to the foot controller (199) or
    to the object a control names; closing deletes them again.

    While it shows it polls on the parameter interval the values of the controls whose request is
    settled, and writes every change at once. It closes on its close button, Escape or a press
    outside the panel, but not while a control's text entry is open.
*/
class KwLayoutPageDlg : public juce::Component,
                        public juce::Button::Listener,
                        public juce::ChangeListener,
                        public QELResizableComponent,
                        public Z3ComponentComm
{
public:
    /** The foot controller's block type and object. */
    static constexpr int footControllerType = 56, footControllerObject = 199;

    /** What tells one dialog from another. */
    struct Design
    {
        const char* sectionName;    ///< the skin section
        const char* variantName;    ///< the variant of the layout that holds the page
        juce::Point<int> fallbackSize; ///< the panel's size when the section gives none
    };

    /** The tools the dialog builds with; any may be null. */
    struct Tools
    {
        const SkinManager* skin = nullptr;
        Ded3ControlManager* controls = nullptr;
        const EffectLayoutManager* layouts = nullptr;
    };

    ~KwLayoutPageDlg() override;

    /** Reads the panel's size, the close button and the title from the dialog's skin section. */
    void layoutFromSkin();

    /** Hides the dialog and deletes its controls; refused while a control's text entry is open. */
    void close();

    /** Takes the controls off the dialog and deletes them. */
    void clearControls();

    /** The main window's tick: while the dialog shows and the parameter interval has passed, asks
        the value of every control whose request is settled, then the watched objects' counters;
        in every case the outstanding requests are serviced. */
    void pollParameters();

    const LayoutPageControls& getControls() const noexcept { return controls; }
    const KwDialogFrame& getFrame() const noexcept { return frame; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& event) override;

    /** Drop-downs pass the wheel on to their parent: a wheel step over one of the page's
        drop-downs steps that drop-down's parameter. */
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

protected:
    KwLayoutPageDlg (const Services& deviceServices, const Tools& toolsToUse, const Design& designToUse);

    /** Messages go out for the model; shows the dialog, takes the keyboard focus and builds the
        controls of the page for the connected firmware. */
    void openFor (int model);

    /** Whether the control's value is asked raw (kind 27) rather than with its text (kind 26). */
    virtual bool asksRawValue (const QELEffectParam&) const { return false; }

    /** A last look at a reply before a control shows it. */
    virtual void adjustReply (ParamInfo&) const {}

    void onParamValueText (const ParamInfo& info) override;
    void onParamState (int a, int b, juce::uint32 value) override;

private:
    void buildControls();
    void showReply (const ParamInfo& info);

    Tools tools;
    Design design;
    KwDialogFrame frame;
    LayoutPageControls controls { *this };
    juce::uint32 lastPoll = 0;

    JUCE_DECLARE_NON_COPYABLE (KwLayoutPageDlg)
};
