/*
 * Shows a component's tip after the pointer has rested on it, driven by mouse events from the
 * program's windows. Enter and move events lead to pointerAt(), which remembers the component and
 * its tip and either shows the tip at once or sets a due time. The timer callback checks that time
 * and the live pointer before it calls showTip(). The remembered component is also watched for
 * hiding and deletion, so that its tip goes with it.
 */
#include "ProgramTooltipWindow.h"

#include "desktop/DisplayUsableArea.h"
#include "platform/MillisecondClock.h"

#include <algorithm>

namespace
{
/** A tip that hid this recently gives way to the next at once, without a new delay. */
constexpr juce::uint32 recentHideMilliseconds = 500;

/** A pointer that moves farther than this from where it rested waits out the delay again. */
constexpr float restingDistance = 12.0f;

// The signed difference survives the 32-bit counter's wrap: a stamp 16 before the wrap and a now
// 16 after it differ by 32, so the stamp is reached. This holds while the two lie less than 2^31
// ms, about 24 days, apart.
bool hasReached (juce::uint32 now, juce::uint32 stamp) noexcept
{
    return (juce::int32) (now - stamp) >= 0;
}
} // namespace

ProgramTooltipWindow::ProgramTooltipWindow (int millisecondsBeforeTipAppears)
    : juce::Component ("tooltip"), delayMilliseconds (juce::jmax (1, millisecondsBeforeTipAppears))
{
    setAlwaysOnTop (true);
    setOpaque (true);
    setAccessible (false);

    juce::Desktop::getInstance().addFocusChangeListener (this);
    listenToTheProgramsWindows();
}

ProgramTooltipWindow::~ProgramTooltipWindow()
{
    hideTip();
    setComponentUnderPointer (nullptr);
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    // Windows deleted in the meantime have turned to null in the list and need no removal.
    for (auto& window : listenedWindows)
        if (window != nullptr)
            window->removeMouseListener (this);
}

// Keeps the remembered component and tip, so after a press the next move over the same tip waits
// out the full delay. The hide time is stamped only if a tip was on show; a cancelled wait does
// not earn the next tip an immediate start.
void ProgramTooltipWindow::hideTip()
{
    stopTimer();

    if (! isVisible())
        return;

    tipShowing.clear();
    removeFromDesktop();
    setVisible (false);
    hideTime = MillisecondClock::getMilliseconds();
    everHidden = true;
}

void ProgramTooltipWindow::paint (juce::Graphics& g)
{
    getLookAndFeel().drawTooltip (g, tipShowing, getWidth(), getHeight());
}

float ProgramTooltipWindow::getDesktopScaleFactor() const
{
    // Follows the component the tip belongs to, so a scaled window gets a tip of matching size.
    if (auto* component = componentUnderPointer.getComponent())
        return juce::Component::getApproximateScaleFactorForComponent (component);

    return juce::Component::getDesktopScaleFactor();
}

//==============================================================================
void ProgramTooltipWindow::mouseEnter (const juce::MouseEvent& e)
{
    // The pointer has run onto the tip itself, which would cover what lies beneath.
    if (e.eventComponent == this)
        hideTip();
    else if (e.eventComponent != nullptr)
        pointerAt (*e.eventComponent, e.getScreenPosition());
}

void ProgramTooltipWindow::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr)
        pointerAt (*e.eventComponent, e.getScreenPosition());
}

void ProgramTooltipWindow::mouseExit (const juce::MouseEvent& e)
{
    // An exit from a component other than the remembered one must not cancel the current tip.
    if (e.eventComponent != nullptr && e.eventComponent == componentUnderPointer.getComponent())
        forgetComponentUnderPointer();
}

void ProgramTooltipWindow::mouseDown (const juce::MouseEvent&)
{
    hideTip();
}

void ProgramTooltipWindow::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    hideTip();
}

void ProgramTooltipWindow::globalFocusChanged (juce::Component*)
{
    // A window that takes the focus may be new; the program in the background shows no tips.
    listenToTheProgramsWindows();

    if (! juce::Process::isForegroundProcess())
        forgetComponentUnderPointer();
}

void ProgramTooltipWindow::componentVisibilityChanged (juce::Component& component)
{
    if (! component.isVisible())
        forgetComponentUnderPointer();
}

void ProgramTooltipWindow::componentBeingDeleted (juce::Component& component)
{
    // Detached and cleared by hand, so that the call below finds no previous component and leaves
    // the dying one alone.
    component.removeComponentListener (this);
    componentUnderPointer = nullptr;
    forgetComponentUnderPointer();
}

void ProgramTooltipWindow::timerCallback()
{
    const auto now = MillisecondClock::getMilliseconds();

    // The framework's timer and the program's clock need not agree; wait for the clock.
    if (! hasReached (now, dueTime))
    {
        // pointerAt() may move the due time without restarting the timer. With a delay of 700, a
        // timer started at 1000 and a far move at 1400, it fires at 1700 and waits the 400 left
        // until 2100.
        startTimer (juce::jmax (1, (int) (dueTime - now)));
        return;
    }

    stopTimer();
    auto* component = componentUnderPointer.getComponent();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();

    // The pointer is asked again, because it may have left during the delay without an event
    // arriving here.
    if (component == nullptr || source.getComponentUnderMouse() != component)
        return;

    // No tip where the last press was: the pointer has not moved since it clicked.
    const auto position = source.getScreenPosition().roundToInt();

    if (source.getLastMouseDownPosition().roundToInt() == position)
        return;

    // Read afresh, as the component may have changed its tip during the wait.
    tipUnderPointer = tipFor (*component);

    if (tipUnderPointer.isNotEmpty())
        showTip (position);
}

//==============================================================================
void ProgramTooltipWindow::listenToTheProgramsWindows()
{
    listenedWindows.removeIf ([] (const auto& window) { return window == nullptr; });
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent (i);
        const auto listened = std::any_of (listenedWindows.begin(), listenedWindows.end(),
                                           [window] (const auto& w) { return w == window; });

        if (window != nullptr && window != this && ! listened)
        {
            // True brings in the events of all nested children, so one registration per window is
            // enough.
            window->addMouseListener (this, true);
            listenedWindows.add (window);
        }
    }
}

void ProgramTooltipWindow::pointerAt (juce::Component& component, juce::Point<int> screenPosition)
{
    const auto tip = tipFor (component);

    if (tip.isEmpty())
    {
        forgetComponentUnderPointer();
        return;
    }

    // The text is compared too, since one component may give different tips for its different
    // parts.
    const auto otherTip = &component != componentUnderPointer.getComponent() || tip != tipUnderPointer;
    setComponentUnderPointer (&component);
    tipUnderPointer = tip;
    // With a tip hidden at 5000, another one shows at once at 5400 but waits at 5600. The
    // everHidden flag keeps the initial hide time of 0 from counting as a real one.
    const auto now = MillisecondClock::getMilliseconds();

    // A tip on show, or one that has just hidden, gives way to the next at once.
    if (otherTip && (isVisible() || (everHidden && MillisecondClock::distance (now, hideTime) < recentHideMilliseconds)))
    {
        showTip (screenPosition);
        return;
    }

    // The same tip is already on show and stays where it appeared instead of following the
    // pointer.
    if (isVisible())
        return;

    // Distance is measured from the rest position, not the last event, so jitter within 12 leaves
    // the delay running while a slow drift adds up and restarts it.
    if (otherTip || ! isTimerRunning() || restPosition.getDistanceFrom (screenPosition) > restingDistance)
    {
        restPosition = screenPosition;
        dueTime = now + (juce::uint32) delayMilliseconds;

        if (! isTimerRunning())
            startTimer (delayMilliseconds);
    }
}

void ProgramTooltipWindow::showTip (juce::Point<int> screenPosition)
{
    stopTimer();

    if (tipShowing != tipUnderPointer)
    {
        tipShowing = tipUnderPointer;
        repaint();
    }

    // The position in the display's pixels, then in this window's scale.
    auto& desktop = juce::Desktop::getInstance();
    // With a global scale of 1.5 and a component scale of 3, a pointer at 200 is at 300 physical
    // and 100 in the tip's own units.
    const auto physical = screenPosition.toFloat() * desktop.getGlobalScaleFactor();
    const auto scaled = (physical / getDesktopScaleFactor()).roundToInt();
    const auto* display = desktop.getDisplays().getDisplayForPoint (screenPosition);
    const auto area = display != nullptr ? getUsableArea (*display) : desktop.getDisplays().getTotalBounds (true);

    setBounds (getLookAndFeel().getTooltipBounds (tipShowing, scaled, area));
    setVisible (true);
    // The tip ignores keys and clicks, so it does not take input from the window below.
    addToDesktop (juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary
                  | juce::ComponentPeer::windowIgnoresKeyPresses | juce::ComponentPeer::windowIgnoresMouseClicks);
    // False raises the window without giving it the keyboard focus.
    toFront (false);
}

void ProgramTooltipWindow::setComponentUnderPointer (juce::Component* component)
{
    auto* previous = componentUnderPointer.getComponent();

    if (previous == component)
        return;

    // At most one component carries this listener through here, so the old one is released before
    // the new one is attached.
    if (previous != nullptr)
        previous->removeComponentListener (this);

    componentUnderPointer = component;

    if (component != nullptr)
        component->addComponentListener (this);
}

void ProgramTooltipWindow::forgetComponentUnderPointer()
{
    hideTip();
    setComponentUnderPointer (nullptr);
    tipUnderPointer.clear();
}

juce::String ProgramTooltipWindow::tipFor (juce::Component& component)
{
    // An empty tip makes pointerAt() forget the component, so this check also ends a tip or a wait
    // under way.
    if (! juce::Process::isForegroundProcess() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};

    if (auto* client = dynamic_cast<juce::TooltipClient*> (&component))
        if (! component.isCurrentlyBlockedByAnotherModalComponent())
            return client->getTooltip();

    return {};
}
