#include "GlobalScaleFile.h"

#include "platform/XmlReader.h"
#include "settings/TextHelpers.h"

namespace
{
constexpr const char* unableToOpen = "Unable to open file.";
constexpr const char* badVersion = "Bad file version.";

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

    record.deviceId = integerAttribute (*root, "deviceId");
    record.deviceMajor = integerAttribute (*root, "deviceMajor");
    record.deviceMinor = integerAttribute (*root, "deviceMinor");

    if (integerAttribute (*root, "version") != globalScaleFileVersion)
        return badVersion;

    values.clear();

    for (auto* param : root->getChildWithTagNameIterator ("param"))
        values.add (param->getStringAttribute ("value"));

    return {};
}
