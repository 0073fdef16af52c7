#pragma once

#include <juce_core/juce_core.h>

/** What a global-scale file records of the device it was saved from; 0 for an absent attribute. */
struct GlobalScaleRecord
{
    juce::int32 deviceId = 0;
    juce::int32 deviceMajor = 0; ///< the firmware's major number as the device reports it, beta flag included
    juce::int32 deviceMinor = 0;
};

/** The extension of global-scale files, and the pattern their choosers show. */
constexpr const char* globalScaleExtension = ".glblscale";
constexpr const char* globalScalePattern = "*.glblscale";

/** The version that global-scale files carry and the reader accepts. */
constexpr int globalScaleFileVersion = 1;

/** Reads a global-scale file: an XML document whose root (of any name) carries "version",
    "deviceId", "deviceMajor" and "deviceMinor", read into the record, and one "param" child per
    value, whose "value" texts (empty when absent) replace the values in document order.
    Returns "Unable to open file." for no file, a folder or a file that is no XML document, and
    "Bad file version." for a version other than 1, leaving the values as they were; the empty
    text on success. */
juce::String readGlobalScaleFile (const juce::File& file, juce::StringArray& values, GlobalScaleRecord& record);

/** Writes the values as a global-scale file of the record's device: root "Global-Scale" with
    "version" 1, "deviceId", "deviceMajor" and "deviceMinor", one "param" with "value" per value;
    UTF-8, CR LF, wrapped at 60 characters, whole or not at all. Returns "Unable to create file."
    when it cannot be written, else the empty text. */
juce::String writeGlobalScaleFile (const juce::File& file, const juce::StringArray& values, const GlobalScaleRecord& record);
