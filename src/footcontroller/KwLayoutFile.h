#pragma once

#include "device/KwLayout.h"
#include "protocol/DeviceInfo.h"

#include <juce_core/juce_core.h>

/**
    The layout files of the foot-switch editor (.kwlayout): the writer of version 2, the readers
    of versions 1 and 2, and the remapping of block references between device models and
    firmware versions.
*/
class KwLayoutFile
{
public:
    /** Writes the layouts as a layout file (version 2) of the device: empty on success, else
        "Unable to create file.". An earlier file stays as it was when the write fails. */
    static juce::String write (const juce::File& file, const KwLayoutArray& layouts, const DeviceVersionInfo& device);

    /** Reads a layout file of either version: appends its layouts, fills the file's identity and
        remaps the block references for the device. Empty on success, else "Unable to open
        file." or "Bad file version.". */
    static juce::String read (const juce::File& file, KwLayoutArray& layouts, DeviceVersionInfo& fileIdentity,
                              const DeviceVersionInfo& device);

    /** Appends every "KW-Layout" of a version-2 root; "Bad file." without a root. */
    static juce::String readLayoutsV2 (const juce::XmlElement* root, KwLayoutArray& layouts);

    /** Reads a version-1 root (one layout, no links and no overrides); "Bad file." without a root. */
    static juce::String readLayoutV1 (const juce::XmlElement* root, KwLayout& layout);

    /** Moves value 1 of every block-category half of the valid layouts from the file's block list
        to the device's (-1 where the device's list has no such block); nothing when the file
        comes from the same model and firmware. */
    static void remapBlockValues (KwLayoutArray& layouts, const DeviceVersionInfo& fileIdentity, const DeviceVersionInfo& device);

private:
    KwLayoutFile() = delete;
};
