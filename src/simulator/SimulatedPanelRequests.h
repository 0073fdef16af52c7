#pragma once

#include "protocol/ParamMessage.h"

#include <vector>

class SimulatedParameters;

/**
    The simulated KR5's answers to what the editor's panels ask of its parameters: value writes
    in device units, normalised, stepped and reset; the normalised value, the tuner's readings
    and the level meters (kind 25); the blocks' channels, bypass states and global-block links in
    a scene; the graph traces and their change numbers; the global-block commands and the change
    counters. Every answer reads and changes the parameters' state, which stays with the owner;
    the meters and the Realtime Analyzer keep their own count of the requests answered.
*/
class SimulatedPanelRequests
{
public:
    /** Answers the panel requests for the parameters, which own it. */
    explicit SimulatedPanelRequests (SimulatedParameters& parametersToServe);

    /** Fills reply for a panel request; false for a request the device refuses or that is not
        a panel request. */
    bool answer (const ParamMessage& request, ParamMessage& reply);

    /** Kinds 9-16 and 82: stores the value in the block's current channel, marks the preset
        edited, moves the block's change counter and echoes the value with its display text. */
    void storeValue (const ParamMessage& request, ParamMessage& reply);

    /** The display text a value's reply carries: the text shown in place of the value's, else
        its description. */
    void writeValueText (int block, int parameter, ParamMessage& reply) const;

    /** The floats of a graph trace (graphPoints of them); every trace of an Amp is its EQ curve. */
    std::vector<float> getGraphTrace (int block, int trace) const;

private:
    /** Kind 121: links a block to a global block, loads the global block's values, or both. */
    void linkGlobalBlock (const ParamMessage& request, ParamMessage& reply);

    /** The Amp's EQ curve: the response of its eight bands (parameters 61-68, in dB) across
        the audible range, each point in dB over 12 so that a flat EQ is a line at 0. */
    std::vector<float> getAmpEqResponse (int block) const;

    /** True for the level meters of the blocks (the amplifier's gain and tone monitors, the
        looper's level, the outputs' left and right meters): kind 25 on them answers a level that
        moves with every request; an output that is not on the grid answers a non-zero status. */
    static bool isMeterParameter (int block, int parameter);

    /** True for the left and right meters (parameters 16 and 17) of an output block. */
    static bool isOutputMeter (int block, int parameter);

    /** True for the Realtime Analyzer's blocks. */
    static bool isAnalyzer (int block);

    SimulatedParameters& owner;
    int meterSteps = 0;     // kind-25 meter requests answered
    int analyzerFrames = 0; // kind-34 analyzer requests answered

    JUCE_DECLARE_NON_COPYABLE (SimulatedPanelRequests)
};
