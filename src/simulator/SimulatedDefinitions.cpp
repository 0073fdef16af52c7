#include "SimulatedDefinitions.h"

#include "SimulatedAmpTypes.h"
#include "SimulatedBlockTypes.h"
#include "SimulatedPageDefinitions.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int shortFormSize = 32, longFormSize = 36;
constexpr int maxNameLength = 32;

/** A definition written by hand for one parameter of a run of effect ids (the instances of one
    block type). */
struct AuthoredDefinition
{
    int firstEffectId, lastEffectId, parameterId;
    SimulatedDefinitions::Definition definition;
};

SimulatedDefinitions::Definition named (int kind, int minimum, juce::StringArray names, bool longForm = false)
{
    SimulatedDefinitions::Definition definition;
    definition.kind = kind;
    definition.minimum = (float) minimum;
    definition.maximum = (float) (minimum + names.size() - 1);
    definition.valueNames = std::move (names);
    definition.longForm = longForm;
    return definition;
}

SimulatedDefinitions::Definition unnamed (int kind, float minimum, float maximum, juce::int32 scale, juce::uint16 flags,
                                          const char* units = "")
{
    SimulatedDefinitions::Definition definition;
    definition.kind = kind;
    definition.minimum = minimum;
    definition.maximum = maximum;
    definition.displayScale = scale;
    definition.flags = flags;
    definition.units = units;
    return definition;
}

constexpr juce::uint16 modifierAssignable = 1;

SimulatedDefinitions::Definition countedFromOne (SimulatedDefinitions::Definition definition)
{
    definition.textOffset = 1;
    return definition;
}

SimulatedDefinitions::Definition startingAt (float initial, SimulatedDefinitions::Definition definition)
{
    definition.initial = initial;
    return definition;
}

SimulatedDefinitions::Definition asRange (SimulatedDefinitions::Definition definition)
{
    definition.ranged = true;
    return definition;
}

SimulatedDefinitions::Definition offAt (float offValue, SimulatedDefinitions::Definition definition)
{
    definition.offValue = offValue;
    return definition;
}

juce::StringArray numberNames (int first, int last)
{
    juce::StringArray names;

    for (int n = first; n <= last; ++n)
        names.add (juce::String (n));

    return names;
}

const std::vector<AuthoredDefinition>& authoredDefinitions()
{
    static const std::vector<AuthoredDefinition> table {
        { 1, 1, 5, named (1, 0, { "Off", "On", "Follow the preset, else stay off" }) },
        { 3, 34, 0, named (1, 0, { "None", "LFO 1", "LFO 2", "Envelope", "Expression 1", "Expression 2" }) },
        { 3, 34, 17, named (1, 0, { "A", "B", "C", "D" }) },
        { 3, 34, 1, unnamed (0, 0.0f, 100.0f, 1, 0, "%") },
        { 3, 34, 2, unnamed (0, 0.0f, 100.0f, 1, 0, "%") },
        { 3, 34, 10, named (1, 0, { "Off", "Fine", "Coarse", "Switch" }) },
        { 46, 49, 9, unnamed (13, 0.0f, 1.0f, 1, modifierAssignable) },
        { 46, 49, 12, named (10, 0, { "Studio Compressor", "Optical Compressor", "Tube Compressor", "Pedal Compressor" }, true) },
        { 58, 61, 1, unnamed (0, -80.0f, 20.0f, 1, modifierAssignable, "dB") },
        { 58, 61, 2, unnamed (0, -100.0f, 100.0f, 1, modifierAssignable, "%") },
        { 58, 61, 3, named (12, 0, { "Thru", "Mute FX Out", "Mute Out" }, true) },
        { 58, 61, 5, unnamed (13, 0.0f, 1.0f, 1, modifierAssignable) }, // Bypass, which scenes and modifiers drive
        { 58, 61, 11, unnamed (0, 0.0f, 10.0f, 1, modifierAssignable, "dB") },
        { 58, 61, SimulatedAmpTypes::typeParameterId,
          named (10, 0, juce::StringArray (SimulatedAmpTypes::names, SimulatedAmpTypes::count)) },
        { 58, 61, 20, unnamed (11, 1.0f, 8.0f, 1, 0) },
        { 58, 61, 21, unnamed (14, -12.0f, 12.0f, 10, modifierAssignable) },
        { 58, 61, 22, named (2, 0, { "Low", "Mid", "High" }, true) },

        // What the editor pages and the product's option lists use: type lists named as the
        // layouts' variants, bypass, mix, pan and tempo parameters, numbered ranges and lists
        // whose names need sorting (equal names, numbers inside names).
        { 58, 61, 98, named (1, 0, { "Graphic", "Parametric", "Passive" }) },
        { 62, 65, 30, named (1, 0, { "Thru", "Mute FX Out", "Mute Out", "Mute FX In", "Mute In" }) },
        { 62, 65, 29, unnamed (0, -100.0f, 100.0f, 1, modifierAssignable, "%") },
        { 66, 69, 0, unnamed (0, 0.0f, 100.0f, 1, modifierAssignable, "%") },
        { 66, 69, 2, unnamed (0, -100.0f, 100.0f, 1, modifierAssignable, "%") },
        { 66, 69, 3, named (1, 0, { "Thru", "Mute FX Out", "Mute Out", "Mute FX In", "Mute In" }) },
        { 66, 69, 10, named (1, 0, { "Small Room", "Medium Room", "Large Room", "Small Hall", "Medium Hall", "Large Hall",
                                     "Small Chamber", "Large Chamber", "Small Plate", "Large Plate", "Studio", "Church",
                                     "Cathedral", "Cave", "Arena", "Ambience", "Gated", "Reverse", "Shimmer", "Bloom",
                                     "Small Spring", "Medium Spring", "Large Spring", "Tunnel" }) },
        { 66, 69, 24, unnamed (1, 0.0f, 8.0f, 10, 0) },
        { 66, 69, 27, unnamed (1, 1.0f, 4.0f, 10, 0) },
        { 66, 69, 64, named (1, 0, { "1/4", "1/8", "1/16", "1/4 Dot", "1/8 Triplet" }) },
        { 66, 69, 68, named (1, 0, { "classic", "vintage", "modern" }) },
        { 70, 73, 10, named (1, 0, { "Digital Mono", "Digital Stereo", "Analog Mono", "Analog Stereo", "Tape", "Ping-Pong",
                                     "Dual", "Reverse", "Ducking", "Lo-Fi", "Diffused" }) },
        { 74, 77, 59, unnamed (1, 0.0f, 3.0f, 1, 0) },
        { 74, 77, 60, unnamed (1, 0.0f, 3.0f, 1, 0) },
        { 106, 109, 0, named (1, 0, { "Tremolo", "Panner" }) },
        { 110, 113, 0, named (1, 0, { "Detune", "Fixed Harmony", "Intelligent Harmony", "Octave Divider", "Arpeggiator",
                                     "Custom Shifter", "Virtual Capo", "Whammy" }) },
        { 110, 113, 63, unnamed (1, -24.0f, 24.0f, 1, 0) },
        { 110, 113, 64, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 65, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 66, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 67, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 68, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 69, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 70, unnamed (1, 0.0f, 11.0f, 1, 0) },
        { 110, 113, 76, named (1, 0, { "major", "minor", "dorian", "mixolydian", "lydian" }) },
        { 110, 113, 107, named (1, 0, { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" }) },
        { 114, 117, 0, named (1, 0, { "Null", "Low-pass", "High-pass", "Band-pass", "Notch", "Low Shelf", "High Shelf",
                                     "Peaking", "Comb", "All-pass", "Envelope" }) },
        { 114, 117, 22, unnamed (1, 1.0f, 6.0f, 1, 0) },
        { 118, 121, 0, named (1, 0, { "Overdrive", "Blues Drive", "Treble Boost", "Mid Boost", "Distortion", "Fuzz",
                                     "Octave Fuzz", "Tape Drive", "Graphic Distortion", "Bit Crusher" }) },
        { 118, 121, 1, unnamed (0, 0.0f, 10.0f, 1, modifierAssignable, "dB") },
        { 118, 121, 3, unnamed (0, -80.0f, 20.0f, 1, modifierAssignable, "dB") },
        { 118, 121, 4, unnamed (0, 0.0f, 100.0f, 1, modifierAssignable, "%") },
        { 118, 121, 33, unnamed (1, 0.0f, 5.0f, 1, 0) },
        { 118, 121, 35, unnamed (1, 0.0f, 5.0f, 1, 0) },
        { 178, 181, 1, unnamed (1, 1.0f, 8.0f, 10, 0) },
        { 3, 34, 8, named (1, 0, { "sine", "triangle", "square", "saw up", "saw down", "random" }) },
        { 3, 34, 9, named (1, 0, { "Off", "Scene", "Channel", "Scene" }) },
        { 1, 1, 67, named (1, 0, { "Type 10", "Type 2", "type 1" }) },
        { 1, 1, 68, named (1, 0, { "Scene", "Channel", "Scene", "Preset" }) },
        { 1, 1, 69, named (1, 0, { "Off", "Tuner", "Tap Tempo" }) },
        { 2, 2, 32, unnamed (1, 24.0f, 250.0f, 1, 0, "BPM") },

        // The step sequencer of the Control block; its steps are a run below.
        { 2, 2, 34, unnamed (0, 0.05f, 20.0f, 1, modifierAssignable, "Hz") },
        { 2, 2, 35, named (1, 0, { "None", "1/4", "1/8", "1/16", "1/4 Dot", "1/8 Triplet" }) },
        { 2, 2, 36, unnamed (1, 1.0f, 32.0f, 1, 0) },
        { 2, 2, 37, named (1, 0, { "Off", "On" }) },
        { 2, 2, 111, unnamed (0, 0.0f, 1000.0f, 1, modifierAssignable, "ms") },
        { 2, 2, 127, unnamed (13, 0.0f, 1.0f, 1, 0) },
        { 1, 1, 70, named (1, 0, { "Off", "Tuner", "Tap Tempo" }) },
        { 1, 1, 73, named (1, 0, { "Input 1", "Input 2", "USB" }) },
        { 1, 1, 74, named (1, 0, { "Output 1", "Output 2", "USB" }) },
        { 1, 1, 75, named (1, 0, { "Mono", "Stereo" }) },
        { 1, 1, 83, unnamed (1, 0.0f, 1.0f, 1, 0) },
        { 1, 1, 110, unnamed (1, 0.0f, 31.0f, 1, 0) },
        { 1, 1, 8, named (1, 0, { "Off", "On" }) },
        { 1, 1, 111, named (1, 0, { "Off", "Custom" }) },
        { 1, 1, 8660, named (1, 0, { "Mixed", "Flats", "Sharps" }) },
        { 1, 1, 8661, named (1, 0, { "off", "momentary", "latching" }) },
        { 1, 1, 8662, named (1, 0, { "off", "momentary", "latching" }) },
        { 1, 1, 8663, named (1, 0, { "off", "momentary", "latching" }) },
        // The Parametric EQ's outer bands, the Amp's presence and speaker, the Cab's inputs,
        // the Looper's transport and the IR Player's cab.
        { 54, 57, 15, named (1, 0, { "Peaking", "Shelving", "Shelving Slope", "Low Cut" }) },
        { 54, 57, 19, named (1, 0, { "Peaking", "Shelving", "Shelving Slope", "High Cut" }) },
        { 54, 57, 30, named (1, 0, { "6 dB/oct", "12 dB/oct", "24 dB/oct" }) },
        { 54, 57, 31, named (1, 0, { "6 dB/oct", "12 dB/oct", "24 dB/oct" }) },
        { 58, 61, 30, unnamed (0, 0.0f, 10.0f, 1, modifierAssignable, "dB") },
        { 58, 61, 31, named (1, 0, { "Off", "On" }) },
        { 58, 61, 126, unnamed (0, 0.0f, 1.0f, 1, 0) },
        { 58, 61, 134, named (1, 0, { "Off", "4x12 Closed", "2x12 Open", "1x12 Open" }) },
        { 58, 61, 139, unnamed (0, 1000.0f, 20000.0f, 1, modifierAssignable, "Hz") },
        { 58, 61, 145, named (1, 0, { "Off", "On" }) },
        { 62, 65, 42, named (1, 0, { "Left/Right", "Left", "Right", "Sum L+R" }) },
        { 166, 169, 9, named (1, 0, { "Off", "On" }) },
        { 166, 169, 10, named (1, 0, { "Off", "On" }) },
        { 166, 169, 15, unnamed (0, 0.0f, 1.0f, 100, 0, "%") },
        { 166, 169, 16, unnamed (0, 0.0f, 100.0f, 1, 0, "%") },
        { 166, 169, 17, unnamed (0, 0.0f, 100.0f, 1, 0, "%") },
        { 166, 169, 22, unnamed (0, -60.0f, 0.0f, 1, 0, "dB") },
        // The inputs' gates, types and levels and the outputs' levels.
        { 37, 41, 0, unnamed (0, -80.0f, 0.0f, 1, 0, "dB") },
        { 37, 41, 1, unnamed (0, 1.0f, 20.0f, 1, 0, ":1") },
        { 37, 41, 2, unnamed (0, 0.0f, 2000.0f, 1, 0, "ms") },
        { 37, 41, 3, unnamed (0, 0.0f, 2000.0f, 1, 0, "ms") },
        { 37, 41, 5, unnamed (0, -80.0f, 20.0f, 1, 0, "dB") },
        { 37, 41, 7, named (1, 0, { "Type 1", "Type 2", "Type 3", "Type 4" }) },
        { 37, 41, 9, named (1, 0, { "Mode 1", "Mode 2", "Mode 3", "Mode 4" }) },
        { 42, 45, 12, unnamed (0, -80.0f, 20.0f, 1, 0, "dB") },
        { 195, 198, 0, named (1, 0, { "Factory 1", "Factory 2", "User 1", "Legacy", "Scratchpad" }) },
        { 195, 198, 1, unnamed (1, 0.0f, 1023.0f, 1, 0) },
    };

    return table;
}

/** The Pitch Shifter's harmony intervals, named with their sign: "-24" to "+24". */
juce::StringArray harmonyIntervalNames()
{
    juce::StringArray names;

    for (int semitones = -24; semitones <= 24; ++semitones)
        names.add (semitones > 0 ? "+" + juce::String (semitones) : juce::String (semitones));

    return names;
}

/** The controllers a remote function of the Global block can listen to: the 128 CCs, no
    controller, the three pedals and the pedals and switches of two foot controllers. */
/** The categories of a foot-switch half's function. */
juce::StringArray switchCategoryNames()
{
    return { "None", "Bank", "Preset", "Scene", "Effect", "Utility", "Layout", "Control Switch", "Looper",
             "Per-Preset", "External MIDI", "Setlist", "Song", "Song Section" };
}

juce::StringArray remoteSourceNames()
{
    juce::StringArray names;

    for (int cc = 0; cc <= 127; ++cc)
        names.add ("CC #" + juce::String (cc));

    names.addArray ({ "None", "Pedal 1", "Pedal 2", "Pedal 3" });

    for (auto* unit : { "KW 1", "KW 2" })
    {
        for (int i = 1; i <= 4; ++i)
            names.add (juce::String (unit) + " Pedal " + juce::String (i));

        for (int i = 1; i <= 4; ++i)
            names.add (juce::String (unit) + " Sw " + juce::String (i));
    }

    return names;
}

/** Runs of parameters defined alike: the controller sources and the custom scales' note shifts
    of the Global block, the scene controllers' values, the Pitch Shifter's harmony intervals, the
    Ten-Tap Delay's tap times, the banks, slots, dynamic-cabinet types and states of the four cabs,
    the EQ bands of the Amp and the Graphic EQ, the Outputs' scene levels and the Scene MIDI
    commands (type, channel, number, value and the test buttons of the first eight), and the 32
    steps of the sequencer (0 to 1, shown in percent). */
struct AuthoredRun
{
    int firstEffectId, lastEffectId, firstParameterId, lastParameterId;
    SimulatedDefinitions::Definition definition;
};

const std::vector<AuthoredRun>& authoredRuns()
{
    static const std::vector<AuthoredRun> table {
        { 1, 1, 148, 659, unnamed (1, 0.0f, 147.0f, 1, 0) },

        // The remote functions: the controllers that run them (named here, a number list below
        // for the blocks' bypass and channel, the looper and the external controls), the
        // program-change map (a preset number 0-511 and a scene, 0 keeping the saved one) and
        // the external controls' initial values.
        { 1, 1, 94, 106, named (1, 0, remoteSourceNames()) },
        { 1, 1, 108, 109, named (1, 0, remoteSourceNames()) },
        { 1, 1, 129, 130, named (1, 0, remoteSourceNames()) },
        { 1, 1, 7127, 7128, named (1, 0, remoteSourceNames()) },
        { 1, 1, 8306, 8306, named (1, 0, remoteSourceNames()) },
        { 1, 1, 14908, 14908, named (1, 0, remoteSourceNames()) },
        { 1, 1, 131, 132, unnamed (1, 0.0f, 511.0f, 1, 0) },
        { 1, 1, 660, 787, unnamed (1, 0.0f, 511.0f, 1, 0) },
        { 1, 1, 788, 915, unnamed (1, 0.0f, 8.0f, 1, 0) },
        { 1, 1, 1300, 1331, unnamed (1, 0.0f, 147.0f, 1, 0) },
        { 1, 1, 1332, 1347, unnamed (0, 0.0f, 100.0f, 1, 0, "%") },
        { 1, 1, 916, 1299, unnamed (1, -100.0f, 100.0f, 1, 0, "cents") },
        { 2, 2, 72, 103, unnamed (0, 0.0f, 1.0f, 100, 0, "%") },
        { 110, 113, 4, 7, named (1, 0, harmonyIntervalNames()) },
        { 158, 161, 17, 26, unnamed (0, 0.0f, 10.0f, 1, 0, "s") },
        { 62, 65, 85, 88, named (1, 0, { "Off", "Ribbon 121", "Condenser 87", "Dynamic 57", "Dynamic 421" }) },
        { 62, 65, 0, 3, named (1, 0, { "Factory 1", "Factory 2", "User 1", "Legacy", "Scratchpad" }) },
        { 62, 65, 4, 7, countedFromOne (unnamed (1, 0.0f, 1023.0f, 1, 0)) },
        { 62, 65, 24, 27, named (1, 0, { "Normal", "Mute", "Solo" }) },
        { 58, 61, 61, 68, unnamed (0, -12.0f, 12.0f, 1, modifierAssignable, "dB") },
        { 50, 53, 0, 9, unnamed (0, -12.0f, 12.0f, 1, modifierAssignable, "dB") },
        { 42, 45, 18, 25, unnamed (0, -80.0f, 20.0f, 1, modifierAssignable, "dB") },
        { 190, 190, 0, 63, named (1, 0, { "None", "Control Change", "Program Change" }) },
        { 190, 190, 64, 127, unnamed (1, 1.0f, 16.0f, 1, 0) },
        { 190, 190, 128, 255, unnamed (1, 0.0f, 127.0f, 1, 0) },
        { 190, 190, 258, 265, named (1, 0, { "Off", "On" }) },
        { 2, 2, 38, 69, unnamed (0, 0.0f, 1.0f, 100, modifierAssignable, "%") },

        // The categories of the foot-switch halves: the tap and hold halves of the nine layouts'
        // switches and of the per-preset switches.
        { 199, 199, 0, 107, named (1, 0, switchCategoryNames()) },
        { 199, 199, 972, 1079, named (1, 0, switchCategoryNames()) },
        { 200, 200, 0, 23, named (1, 0, switchCategoryNames()) },
        { 200, 200, 216, 239, named (1, 0, switchCategoryNames()) },

        // The functions of the halves, shown as their numbers: both halves of the layouts'
        // switches and of the per-preset switches.
        { 199, 199, 108, 215, unnamed (1, 0.0f, 255.0f, 1, 0) },
        { 199, 199, 1080, 1187, unnamed (1, 0.0f, 255.0f, 1, 0) },
        { 200, 200, 24, 47, unnamed (1, 0.0f, 255.0f, 1, 0) },
        { 200, 200, 240, 263, unnamed (1, 0.0f, 255.0f, 1, 0) },

        // The external MIDI commands of the control switches: the switch being edited, each
        // switch's enable setting and its four commands' type, channel, number and on and off
        // values (128, off, for a written -1).
        { 1, 1, 6999, 6999, named (1, 0, { "CS1", "CS2", "CS3", "CS4", "CS5", "CS6" }) },
        { 1, 1, 6993, 6998, named (1, 0, { "Disabled", "Enabled" }) },
        { 1, 1, 7000, 7023, named (1, 0, { "None", "Control Change", "Program Change" }) },
        { 1, 1, 7024, 7047, offAt (128.0f, unnamed (1, 1.0f, 16.0f, 1, 0)) },
        { 1, 1, 7048, 7071, unnamed (1, 0.0f, 127.0f, 1, 0) },
        { 1, 1, 7072, 7119, offAt (128.0f, unnamed (1, 0.0f, 127.0f, 1, 0)) },

        // The foot controllers' global settings.
        { 1, 1, 77, 77, asRange (unnamed (0, 0.2f, 2.0f, 100, 0, "s")) },
        { 1, 1, 78, 78, asRange (named (1, 1, numberNames (1, 12))) },
        { 1, 1, 124, 125, asRange (unnamed (0, 0.0f, 100.0f, 1, 0, "%")) },
        { 1, 1, 6009, 6009, asRange (unnamed (13, 0.0f, 1.0f, 1, 0)) },
        { 1, 1, 7121, 7126, asRange (unnamed (13, 0.0f, 1.0f, 1, 0)) },
        { 1, 1, 7129, 7130, asRange (unnamed (0, 0.0f, 100.0f, 1, 0, "%")) },
        { 1, 1, 7439, 7439, asRange (named (1, 0, { "KW6", "KW12" })) },

        // The units on the foot-controller bus: current and start-up layout and view, mirroring and
        // firmware (0 while a unit is not connected).
        { 199, 199, 2237, 2240, asRange (unnamed (1, 1.0f, 9.0f, 1, 0)) },
        { 199, 199, 5640, 5643, asRange (unnamed (1, 1.0f, 2.0f, 1, 0)) },
        { 199, 199, 5594, 5597, unnamed (1, 0.0f, 65535.0f, 1, 0) },
        { 1, 1, 3616, 3619, asRange (unnamed (1, 1.0f, 9.0f, 1, 0)) },
        { 1, 1, 8717, 8719, asRange (unnamed (1, 1.0f, 2.0f, 1, 0)) },
        { 1, 1, 3620, 3623, asRange (named (1, 0, { "Off", "On" })) },

        // The IR capture's settings: type (2 is full resolution), method and processing.
        { 1, 1, 48, 48, asRange (named (1, 0, { "Standard", "Finedex", "Plenex" })) },
        { 1, 1, 49, 49, asRange (named (1, 0, { "Mic + DI", "Mic Only" })) },
        { 1, 1, 141, 141, asRange (named (1, 0, { "None", "Auto-Trim", "Minimum Phase" })) },

        // The per-preset overrides of the layouts' switches: none (-1) until one is chosen.
        { 200, 200, 960, 1067, startingAt (-1.0f, unnamed (1, -1.0f, 23.0f, 1, 0)) },
    };

    return table;
}

void putWord (juce::uint8* data, int offset, juce::uint32 value)
{
    for (int i = 0; i < 4; ++i)
        data[offset + i] = (juce::uint8) (value >> (8 * i));
}

void putFloat (juce::uint8* data, int offset, float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    putWord (data, offset, bits);
}
} // namespace

bool SimulatedDefinitions::find (int effectId, int parameterId, Definition& out)
{
    const auto count = juce::jmax (parametersPerBlock, SimulatedBlockTypes::getParameterCount (effectId));

    if (effectId < firstEffectId || effectId > lastEffectId || ! juce::isPositiveAndBelow (parameterId, count))
        return false;

    for (const auto& row : authoredDefinitions())
    {
        if (effectId >= row.firstEffectId && effectId <= row.lastEffectId && parameterId == row.parameterId)
        {
            out = row.definition;
            return true;
        }
    }

    for (const auto& run : authoredRuns())
    {
        if (effectId >= run.firstEffectId && effectId <= run.lastEffectId && parameterId >= run.firstParameterId
            && parameterId <= run.lastParameterId)
        {
            out = run.definition;
            return true;
        }
    }

    if (const auto* type = SimulatedBlockTypes::findByEffectId (effectId);
        type == nullptr || ! SimulatedPageDefinitions::find (type->type, parameterId, out))
        out = unnamed (0, 0.0f, 10.0f, 1, 0);

    out.flags = parameterId % 2 == 0 ? modifierAssignable : 0;
    out.longForm = parameterId % 4 == 3;
    return true;
}

void SimulatedDefinitions::answer (const ParamMessage& request, ParamMessage& reply)
{
    Definition definition;

    if (find (request.a, request.b, definition))
        answerWith (definition, request, reply);
    else
        reply.status = unsupportedStatus;
}

void SimulatedDefinitions::answerWith (const Definition& definition, const ParamMessage& request, ParamMessage& reply)
{
    if (request.kind == paramKindDefinition)
    {
        if (definition.replyStatus != 0)
            reply.status = definition.replyStatus;
        else
            writeDefinition (definition, reply);

        return;
    }

    // A minimum that is no number, or too large to count from, names no value.
    const auto countable = std::isfinite (definition.minimum) && std::abs (definition.minimum) < 1.0e15f;
    const auto index = countable ? (juce::int64) (juce::int32) request.value - (juce::int64) std::llround (definition.minimum)
                                 : (juce::int64) -1;

    if (! juce::isPositiveAndBelow (index, (juce::int64) definition.valueNames.size()))
    {
        reply.status = unsupportedStatus;
        return;
    }

    const auto name = definition.valueNames[(int) index];
    reply.length = juce::jmin ((int) name.getNumBytesAsUTF8(), maxNameLength);
    std::memcpy (reply.data, name.toRawUTF8(), (size_t) reply.length);
}

void SimulatedDefinitions::writeDefinition (const Definition& definition, ParamMessage& reply)
{
    const int shift = definition.longForm ? longFormSize - shortFormSize : 0;
    std::memset (reply.data, 0, longFormSize);
    putWord (reply.data, 4, (juce::uint32) (definition.kind << 4));
    putFloat (reply.data, 8, definition.minimum);
    putFloat (reply.data, 12, definition.maximum);

    if (definition.longForm)
        putWord (reply.data, 16, unusedWord);

    putWord (reply.data, 16 + shift, (juce::uint32) definition.displayScale);
    putWord (reply.data, 20 + shift, (juce::uint32) definition.further);
    putWord (reply.data, 24 + shift, definition.valueNames.isEmpty() ? 0u : 1u);
    reply.data[28 + shift] = (juce::uint8) (definition.flags & 0xFF);
    reply.data[29 + shift] = (juce::uint8) (definition.flags >> 8);
    reply.length = definition.longForm ? longFormSize : shortFormSize;

    if (definition.replyLength > 0)
    {
        const auto length = juce::jmin (definition.replyLength, ParamMessage::maxDataLength);

        if (length > reply.length)
            std::memset (reply.data + reply.length, 0, (size_t) (length - reply.length));

        reply.length = length;
    }
}
