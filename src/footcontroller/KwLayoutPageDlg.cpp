/*
 * Runs a dialog whose controls exist only while it is open. openFor finds the page that fits the
 * connected firmware and builds its controls; close deletes them again. In between, pollParameters
 * asks for values, showReply hands a reply to the control with its parameter number, and
 * changeListenerCallback sends a user's change to the device. The frame supplies the panel
 * rectangle that places the controls, so layoutFromSkin has to run before buildControls, as the
 * constructor sees to.
 */
#include "footcontroller/KwLayoutPageDlg.h"

#include "effects/EffectInstanceRecord.h"
#include "controls/DropDownCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "controls/factory/ControlManager.h"
#include "params/ParamUnits.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/SkinManager.h"

namespace
{
constexpr int designWidth = 1280, designHeight = 932;
} // namespace

// The two structs are copied, but the tools they point to are not owned and are used again at
// every opening, so they have to outlive that use.
KwLayoutPageDlg::KwLayoutPageDlg (const Services& deviceServices, const Tools& toolsToUse, const Design& designToUse)
    : Z3ComponentComm (deviceServices),
      tools (toolsToUse),
      design (designToUse)
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    setVisible (false);
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    layoutFromSkin();
}

KwLayoutPageDlg::~KwLayoutPageDlg()
{
    // The controls go first, which also closes any list still open.
    clearControls();
    frame.clear (*this);
}

void KwLayoutPageDlg::layoutFromSkin()
{
    const auto* section = tools.skin != nullptr ? tools.skin->getSection (design.sectionName) : nullptr;
    const auto width = section != nullptr ? section->getIntAttribute ("width") : 0;
    const auto height = section != nullptr ? section->getIntAttribute ("height") : 0;

    // Width and height fall back separately: a section with width 700 and no height gives a panel
    // of 700 by fallbackSize.y.
    frame.setPanelSize (width > 0 ? width : design.fallbackSize.x, height > 0 ? height : design.fallbackSize.y);
    frame.build (tools.skin, section, *this, *this);
}

//==============================================================================
void KwLayoutPageDlg::openFor (int model)
{
    setModel (model);
    // Makes the last poll look long past, so the first tick after opening need not wait out an
    // interval counted from an earlier showing.
    lastPoll = 0;
    setVisible (true);
    toFront (false);

    if (isShowing())
        grabKeyboardFocus();

    // Comes after setVisible because the focus check in buildControls depends on the dialog
    // showing.
    buildControls();
}

void KwLayoutPageDlg::buildControls()
{
    // Old controls and their watched objects are dropped first, so opening twice in a row does not
    // pile them up.
    clearControls();
    getWatchedObjects().clear();

    DeviceVersionInfo version;

    if (auto* devices = getServices().devices)
        devices->getIdentity().getVersionInfo (version, true);

    const auto* page = LayoutPageControls::findPage (tools.layouts, footControllerType, design.variantName, version.major,
                                                     version.minor);

    // Without a fitting page or a control manager the dialog stays open with an empty panel.
    if (page == nullptr || tools.controls == nullptr)
        return;

    // Page coordinates start below the title strip, at the panel's left edge.
    const auto origin = frame.getPanel().getPosition() + juce::Point<int> (0, KwDialogFrame::titleHeight);
    controls.build (*page, footControllerObject, version.major, version.minor, *tools.controls, *tools.layouts,
                    getWatchedObjects(), { this, origin, getScale() });

    for (auto* control : controls.getControls())
    {
        if (auto* component = Ded3ControlManager::asComponent (control))
        {
            component->setHasFocusOutline (true);

            // The first control that accepts keys takes the focus, but only if neither the dialog
            // nor one of its children holds it. Labels are passed over even when they accept keys.
            if (component->getWantsKeyboardFocus() && dynamic_cast<juce::Label*> (component) == nullptr && isShowing()
                && ! hasKeyboardFocus (true))
                component->grabKeyboardFocus();
        }
    }
}

void KwLayoutPageDlg::clearControls()
{
    // A list still open for a control goes with it.
    for (auto* control : controls.getControls())
        if (auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control))
            dropDown->closePicker();

    controls.clear();
}

void KwLayoutPageDlg::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    for (auto* control : controls.getControls())
    {
        auto* dropDown = dynamic_cast<Z3DropDownCtrl*> (control);

        // The wheel may have turned over a child of the drop-down, so its children count as part
        // of it.
        if (dropDown == nullptr
            || (event.originalComponent != dropDown && ! dropDown->isParentOf (event.originalComponent)))
            continue;

        // Reversal flips the direction: an upward turn passes true normally and false on a
        // reversed drop-down. A disabled drop-down, or one with its wheel off, still uses up the
        // event, so nothing behind it scrolls.
        if (dropDown->isEnabled() && dropDown->isWheelEnabled())
            dropDown->sendParamChange (dropDown->getWheelStepCommand ((wheel.deltaY > 0) != dropDown->isWheelReversed()),
                                       false, 0);
        return;
    }

    juce::Component::mouseWheelMove (event, wheel);
}

void KwLayoutPageDlg::close()
{
    // The close button, Escape and a press outside all come through here, so this one check keeps
    // a control from being deleted while its text entry is open.
    for (auto* control : controls.getControls())
        if (KwDialogFrame::isEditing (*control))
            return;

    setVisible (false);
    clearControls();
}

//==============================================================================
void KwLayoutPageDlg::pollParameters()
{
    auto* settings = getServices().settings;
    const auto interval = settings != nullptr ? settings->getParamPollInterval() : 0u;
    const auto now = MillisecondClock::getMilliseconds();

    // An interval of 0, also used without settings, turns value polling off. With an interval of
    // 100 and a last poll at 1000, the tick at 1100 still waits and the one at 1101 asks.
    if (isVisible() && interval != 0 && MillisecondClock::distance (now, lastPoll) > interval)
    {
        auto& watched = getWatchedObjects();

        for (auto* control : controls.getControls())
        {
            // Skips controls bound to no parameter and those whose earlier request is not settled,
            // so questions do not pile up on a slow connection.
            if (control->getParamId() == QELEffectParam::noParam || ! watched.isParamSettled (control))
                continue;

            if (asksRawValue (*control))
                requestParamIntegerValue (control->getEffectId(), control->getParamId());
            else
                requestParamValueText (control->getEffectId(), control->getParamId());

            control->valueRequest.beginRequest (now);
        }

        watched.setAllSeen();
        pollObjectValues();
        lastPoll = now;
    }

    // Stands outside the interval check so that requests already sent are serviced on every tick,
    // even while the dialog is hidden.
    pollRequests();
}

void KwLayoutPageDlg::onParamValueText (const ParamInfo& info)
{
    showReply (info);
}

void KwLayoutPageDlg::showReply (const ParamInfo& info)
{
    // Works on a copy because adjustReply may change the reply. The search uses the adjusted
    // number, so the hook also has a say in which control receives it; the first match takes it.
    auto adjusted = info;
    adjustReply (adjusted);

    for (auto* control : controls.getControls())
    {
        if ((int) control->getParamId() != adjusted.parameterId)
            continue;

        control->setUnits (findUnitInText (adjusted.text));
        LayoutPageControls::showReply (*control, adjusted);
        return;
    }
}

// The second argument is compared with the parameter number; any value other than 0 marks the
// control's modifier as active.
void KwLayoutPageDlg::onParamState (int, int b, juce::uint32 value)
{
    for (auto* control : controls.getControls())
    {
        if ((int) control->getParamId() == b)
        {
            control->setModifierActive (value != 0);
            return;
        }
    }
}

void KwLayoutPageDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A source that is none of the page's controls is ignored, as is a change for which makeWrite
    // yields nothing.
    if (auto* control = controls.findSender (source))
        if (const auto write = LayoutPageControls::makeWrite (*control, getServices().effects))
            setParameter (write->edit, write->coalesce, nullptr);
}

//==============================================================================
void KwLayoutPageDlg::buttonClicked (juce::Button* button)
{
    if (button == frame.getCloseButton())
        close();
}

bool KwLayoutPageDlg::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    close();
    // Escape counts as handled even when close refuses because of an open text entry.
    return true;
}

void KwLayoutPageDlg::mouseDown (const juce::MouseEvent& event)
{
    if (frame.isOutsidePanel (event, *this))
        close();
}

void KwLayoutPageDlg::paint (juce::Graphics& g)
{
    frame.paint (g, *this);
}

void KwLayoutPageDlg::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
    frame.applyScale (getScale(), apply);

    // Rescales the controls that exist now; those built later receive the current scale in
    // buildControls. Controls that are not resizable components are skipped.
    for (auto* control : controls.getControls())
        if (auto* resizable = dynamic_cast<QELResizableComponent*> (control))
            resizable->setScale (getScale(), apply);
}
