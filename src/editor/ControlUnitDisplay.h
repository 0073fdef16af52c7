#pragma once

#include "ControlUnitStatus.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ControlUnitContent;
class ZibFxReadout;

/**
    What the control bar shows of the device: the preset number and name, the scene and its
    buttons, the edited mark and save LED, the amp summaries, the CPU load, the beat LED and the
    lit tool button, and the texts shown, for the window and for tests.

    The bar owns one; the widgets it fills are the bar's.
*/
class ControlUnitDisplay final
{
public:
    /** The display of the bar (which outlives it). */
    explicit ControlUnitDisplay (ControlUnitContent& bar);

    //==============================================================================
    /** Shows the preset number, name, scene number and name, edited mark and save LED. */
    void updatePresetDisplay();

    /** The preset number entry's text: the number plus the display offset, at least 3 digits. */
    void updatePresetNumberText();

    /** Lights the button of the current scene. */
    void updateSceneButtons();

    /** The "Amp 1: " and "Amp 2: " texts from the status's amp summary. */
    void updateAmpInfoLabels();

    /** The CPU label, meter, warning and overload labels and information button for a load in
        percent. */
    void updateCpuDisplay (float loadPercent);

    /** Lights the beat LED once per beat period for 100 ms; lit throughout while no tempo is
        known. */
    void updateTempoLed();

    /** Lights at most one tool button for the panel in front, and the block information button
        while the grid shows block information. */
    void updateToolButtons();

    /** The refresh of everything shown: the preset, CPU and amp texts only when what they are
        made from has changed since they were last shown (an entry closing counts as a change),
        the buttons and the beat LED always. */
    void refreshShown (float loadPercent);

    /** Sets an entry's shown text; nothing for an absent entry. */
    static void setEntryText (ZibFxReadout* entry, const juce::String& text);

    //==============================================================================
    /** The texts shown. */
    juce::String getConnectionText() const;
    juce::String getDeviceText() const;
    juce::String getPresetNumberText() const;
    juce::String getPresetNameText() const;
    juce::String getSceneText() const;
    juce::String getSceneNameText() const;
    juce::String getTempoText() const;
    bool isEditedShown() const;

private:
    bool isPresetShown() const;
    bool areAmpsShown() const;
    bool isEntryOpen() const;

    ControlUnitContent& bar;

    // What the texts were last made from.
    ControlUnitStatus shownStatus;
    int shownNumberOffset = 0;
    bool presetShown = false, shownEntryOpen = false;
    bool ampsShown = false, shownSecondAmp = false;
    bool cpuShown = false;
    float shownLoad = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ControlUnitDisplay)
};
