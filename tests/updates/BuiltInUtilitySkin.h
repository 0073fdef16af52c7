/*
 * Loads the utility's skin XML and its resources from the archive built into the program; a load
 * error shows up as a failed expectation in the test using it.
 */
#pragma once

#include "KR5Resources.h"
#include "skin/SkinManager.h"

#include <gtest/gtest.h>

/** The utility's skin from its built-in archive, as the launcher loads it. */
struct BuiltInUtilitySkin
{
    BuiltInUtilitySkin()
    {
        juce::MemoryBlock xml;

        /* Without that entry there is no stream, and xml stays empty. */
        if (std::unique_ptr<juce::InputStream> stream { zip.createStreamForEntry (zip.getIndexOfFileName ("__components.xml")) })
            stream->readIntoMemoryBlock (xml);

        EXPECT_TRUE (skin.loadSkinXml (xml, 2.0).isEmpty());
        EXPECT_TRUE (skin.loadResources (zip).isEmpty());
    }

    /* Reads the built-in data in place, without a copy; the zip owns the stream. */
    juce::ZipFile zip { new juce::MemoryInputStream (KR5Resources::utility_zip, (size_t) KR5Resources::utility_zipSize, false),
                        true };
    SkinManager skin;
};
