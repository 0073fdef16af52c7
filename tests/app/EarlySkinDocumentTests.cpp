#include "app/EarlySkinDocument.h"
#include "app/ResourceArchive.h"
#include "platform/XmlReader.h"

#include <gtest/gtest.h>

// The document parsed beside start-up is the built-in one, read where it lies: it is handed over
// once, for exactly those bytes, and is the document a parse of them gives.
TEST (EarlySkinDocument, HandsOverTheBuiltInDocumentOnceForExactlyItsBytes)
{
    auto archive = ResourceArchive::openBuiltIn();
    juce::MemoryBlock unzipped;
    const auto bytes = archive->getEntryBytes ("__components.xml", unzipped);
    ASSERT_NE (bytes.data, nullptr);
    const auto reference = XmlReader::parse (bytes.data, bytes.size);
    ASSERT_NE (reference, nullptr);

    EarlySkinDocument early ("__components.xml");
    auto taken = early.take (bytes);
    ASSERT_TRUE (taken.has_value());
    ASSERT_NE (*taken, nullptr);
    EXPECT_TRUE ((*taken)->isEquivalentTo (reference.get(), false));
    EXPECT_FALSE (early.take (bytes).has_value()) << "taken once";

    // The same content elsewhere is another document: a skin from disk is parsed by its reader.
    const juce::MemoryBlock copy (bytes.data, bytes.size);
    EarlySkinDocument other ("__components.xml");
    EXPECT_FALSE (other.take ({ copy.getData(), copy.getSize() }).has_value());
    EXPECT_FALSE (other.take (bytes).has_value()) << "the parse was given up for the other bytes";
}

TEST (EarlySkinDocument, AnEntryThatIsAbsentOrNotStoredWhereItLiesIsNotParsed)
{
    auto archive = ResourceArchive::openBuiltIn();

    for (auto* name : { "absent.xml", "missing_image_release.png" })
    {
        SCOPED_TRACE (name);
        juce::MemoryBlock unzipped;
        const auto bytes = archive->getEntryBytes (name, unzipped);
        EarlySkinDocument early (name);
        EXPECT_FALSE (early.take (bytes).has_value());
    }
}
