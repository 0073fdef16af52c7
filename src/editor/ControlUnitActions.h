#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;

/**
    What the control bar's buttons, labels, entries and menus do: the commands they invoke, the
    scene steps, the tempo tapped in, the masking of the preset and scene names, the CPU box and
    the amps' information popup.

    The bar owns one and hands it the change messages of its widgets and its button clicks.
*/
class ControlUnitActions final : public juce::MouseListener
{
public:
    /** The actions of the bar (which outlives it). */
    explicit ControlUnitActions (ControlUnitContent& bar) noexcept : owner (bar) {}

    /** Carries out a widget's change; false when the broadcaster is no parameter widget. */
    bool handleWidgetChange (juce::ChangeBroadcaster* source);

    /** Carries out a click of the preset and scene arrows, the pickers and the logo. */
    void handleButtonClick (juce::Button* button);

    /** A click on the amp information icon opens or closes the amp information popup, as a
        click on the amp labels beside it does. */
    void mouseUp (const juce::MouseEvent& event) override;

    /** True after a first tap, until a second one within 2000 ms sets the tempo. */
    bool isTapArmed() const noexcept { return tapArmed; }

private:
    void invoke (int commandId);
    void stepScene (int step);
    void tapTempo();
    void applyNameMask (bool masked);
    void toggleAmpInfoPopup();

    ControlUnitContent& owner;
    bool tapArmed = false;
    juce::uint32 firstTapTime = 0;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitActions)
};
