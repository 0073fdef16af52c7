#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One parameter of a parameter import script: the block its symbolic id names, the name of a
    parameter of the block's type and a value in the parameter's display units. */
struct ParamScriptEntry
{
    int blockId = 0;
    juce::String param;
    float value = 0.0f;
};

/** The block ids a parameter import script may name. */
constexpr int firstScriptBlock = 37, lastScriptBlock = 205;

/** Reads a parameter import script: an XML file whose root "PARAM_IMPORT_SCRIPT" holds
    "PARAMETER" elements with a block ("effect", its symbolic id name such as "ID_DISTORT1"), a
    parameter ("param") and a value ("value", 0 when absent). The entries receive, in document
    order, the elements that name a block of ids 37-205 exactly and have a finite value; the
    others are skipped. False, leaving the entries empty, when the file does not read as XML or
    has another root. */
bool readParamImportScript (const juce::File& file, std::vector<ParamScriptEntry>& entries);
