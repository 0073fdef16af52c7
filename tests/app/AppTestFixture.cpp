#include "AppTestFixture.h"

InMemoryArchive::InMemoryArchive (std::initializer_list<std::pair<juce::String, juce::String>> entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& [name, contents] : entries)
        builder.addEntry (new juce::MemoryInputStream (contents.toRawUTF8(), contents.getNumBytesAsUTF8(), true), 0,
                          name, juce::Time::getCurrentTime());

    {
        juce::MemoryOutputStream out (zipData, false);
        builder.writeToStream (out, nullptr);
    }

    archive = std::make_unique<ResourceArchive> (zipData.getData(), zipData.getSize());
}

juce::String AppTest::builtInEntry (const juce::String& name)
{
    return builtInArchive()->readEntry (name).toString();
}
