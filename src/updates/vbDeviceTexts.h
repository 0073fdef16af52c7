#pragma once

#include <juce_core/juce_core.h>

/**
    The device utility's texts: what follows a transfer of a file kind, the device's status codes
    and the model names. They are the utility's own wording, which users and support compare word
    for word.
*/
namespace vbDeviceTexts
{
/** One row of the utility's model-name table. */
struct ModelNameEntry
{
    int modelId;
    const char* name;
};

/** The utility's model names in their stored order, ended by the id -1. */
extern const ModelNameEntry utilityModelNames[];

/** The utility's name of a model id; empty for one it does not list. */
juce::String modelName (int modelId);

/** The text shown after a transfer of the file kind to the named model completed; false,
    leaving the text, for a kind that has none. */
bool transferComplete (int fileKind, const juce::String& modelName, juce::String& text);

/** The text shown after the user cancelled a transfer of the file kind; false, leaving the text,
    for a kind that has none. */
bool transferCancelled (int fileKind, const juce::String& modelName, juce::String& text);

/** The notice shown a while after a firmware-type transfer of the file kind. */
void firmwareNotice (int fileKind, const juce::String& modelName, juce::String& text);

/** The text of a device status code 0-30, "Unkown error %d" for any other. */
juce::String status (int code);
} // namespace vbDeviceTexts
