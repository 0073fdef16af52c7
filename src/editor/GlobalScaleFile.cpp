/*
 * Converts a global scale between a list of text values with its device record and a small XML
 * file. Both directions report failure as a message text and success as an empty one, so callers
 * test the result for emptiness.
 */
#include "GlobalScaleFile.h"

#include "platform/SafeFileWriter.h"
#include "platform/XmlReader.h"
#include "settings/TextHelpers.h"

namespace
{
constexpr const char* unableToOpen = "Unable to open file.";
constexpr const char* badVersion = "Bad file version.";
constexpr const char* unableToCreate = "Unable to create file.";

juce::int32 integerAttribute (const juce::XmlElement& element, const char* name)
{
    return parseLeadingInteger (element.getStringAttribute (name));
}
} // namespace

juce::String readGlobalScaleFile (const juce::File& file, juce::StringArray& values, GlobalScaleRecord& record)
{
    if (file == juce::File() || file.isDirectory())
        return unableToOpen;

    const auto root = XmlReader::parse (file);

    if (root == nullptr)
        return unableToOpen;

    // The record is filled before the version is checked, so a file refused for its version has
    // still changed it.
    record.deviceId = integerAttribute (*root, "deviceId");
    record.deviceMajor = integerAttribute (*root, "deviceMajor");
    record.deviceMinor = integerAttribute (*root, "deviceMinor");

    if (integerAttribute (*root, "version") != globalScaleFileVersion)
        return badVersion;

    // Emptied only once the file has been accepted; until then the caller's list is untouched.
    values.clear();

    for (auto* param : root->getChildWithTagNameIterator ("param"))
        values.add (param->getStringAttribute ("value"));

    return {};
}

juce::String writeGlobalScaleFile (const juce::File& file, const juce::StringArray& values, const GlobalScaleRecord& record)
{
    juce::XmlElement root ("Global-Scale");
    root.setAttribute ("version", globalScaleFileVersion);
    root.setAttribute ("deviceId", (int) record.deviceId);
    root.setAttribute ("deviceMajor", (int) record.deviceMajor);
    root.setAttribute ("deviceMinor", (int) record.deviceMinor);

    for (const auto& value : values)
        root.createNewChildElement ("param")->setAttribute ("value", value);

    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;

    // The whole document is built in memory first, so the file is replaced in one step from
    // finished contents.
    juce::MemoryOutputStream out;
    root.writeTo (out, format);

    // The empty path is tested first, so the writer is never called without a target.
    if (file == juce::File() || SafeFileWriter::replaceContents (file, out.getData(), out.getDataSize()).isNotEmpty())
        return unableToCreate;

    return {};
}
