#pragma once

#include "ChoiceTable.h"
#include "PreferencesCategory.h"

class Ded3CommandTarget;
class KR5GlobalConfiguration;
class MidiProcessing;
class QELDrawableButton;
class QELLabelComponent;
class QELPaintedButton;

/**
    The General page: the MIDI input and output ports (the only place a user picks them), and the
    knob mode, ring brightness, mouse-wheel action and refresh rate of the editor's controls.

    A port choice is stored and reopens that port through the command target ("Midi Open"); a
    control setting is announced to the block editor through the dialog's change code; a new
    refresh rate sets the poll intervals again.
*/
class PrefsGeneralContent : public PreferencesCategory,
                            public juce::Button::Listener,
                            public juce::ChangeListener
{
public:
    PrefsGeneralContent (const juce::String& name, PreferencesDialog& owner);
    ~PrefsGeneralContent() override;

    /** The port captions from MIDI_IN and MIDI_OUT, the value captions from their settings. */
    void refreshFromSettings() override;

    /** The six menu buttons; not "Use Default Ports", not the labels. */
    void setControlsEnabled (bool shouldBeEnabled) override;

    /** The input-port menu: "<< none >>", a separator and the listed inputs. A choice is stored
        in MIDI_IN and reopens the input; a dismissed menu changes nothing. */
    virtual void chooseInputPort();

    /** The output-port twin of chooseInputPort(). */
    virtual void chooseOutputPort();

    /** Shows a tick beside each port that is open (or released by a pause). */
    void updatePortChecks();

    /** Stores the default port names for both directions and reopens both ports. */
    void resetPorts();

    /** Shows the table's menu at the button; the chosen value (its caption set), or 0 for a
        dismissed menu. */
    int showChoiceMenu (QELDrawableButton& button, const ChoiceTable* table);

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void choosePort (bool isInput);
    void applyChoice (QELDrawableButton& button, int value);

    KR5GlobalConfiguration* settings = nullptr;
    MidiProcessing* midi = nullptr;
    Ded3CommandTarget* commands = nullptr;

    std::vector<std::unique_ptr<QELLabelComponent>> labels;
    std::unique_ptr<QELDrawableButton> btnMidiIn, btnMidiOut, midiInCheck, midiOutCheck;
    std::unique_ptr<QELDrawableButton> btnKnobControl, btnKnobRing, btnMouseWheel, btnParameterRefresh;
    std::unique_ptr<QELPaintedButton> btnResetPort;

    JUCE_DECLARE_NON_COPYABLE (PrefsGeneralContent)
};
