#pragma once

#include "skin/SkinManager.h"

#include <KR5Resources.h>

#include <iostream>

/** Loads the skin built into the program, with its resources, into the skin manager, for the
    developer programs that draw its widgets; false (with the reason on the error stream) when
    the skin does not load. */
inline bool loadBuiltInSkin (SkinManager& skin)
{
    juce::ZipFile archive (new juce::MemoryInputStream (KR5Resources::resources_zip,
                                                        (size_t) KR5Resources::resources_zipSize, false),
                           true);
    juce::MemoryBlock document;

    if (auto* entry = archive.getEntry ("__components.xml"))
        if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (*entry) })
            stream->readIntoMemoryBlock (document);

    const auto failure = skin.loadSkinXml (document, 2.0);

    if (failure.isNotEmpty())
    {
        std::cerr << "The built-in skin does not load: " << failure << "\n";
        return false;
    }

    skin.loadResources (archive);
    return true;
}
