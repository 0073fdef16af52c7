#pragma once

#include "support/BuiltInResources.h"
#include "skin/SkinManager.h"

/** A skin manager holding the built-in archive's resources and, optionally, another document
    in place of the built-in "__components.xml". */
struct LookAndFeelTestSkin
{
    explicit LookAndFeelTestSkin (const juce::String& documentText = {})
    {
        auto archive = BuiltInResources::openArchive();
        const auto document = documentText.isEmpty()
                                  ? BuiltInResources::readEntry (*archive, "__components.xml")
                                  : juce::MemoryBlock (documentText.toRawUTF8(), documentText.getNumBytesAsUTF8());
        error = skin.loadSkinXml (document, 2.0);

        if (error.isEmpty())
            error = skin.loadResources (*archive);
    }

    /** A skin document holding these sections. */
    static juce::String documentWith (const juce::String& sections)
    {
        return "<SKIN skin=\"resources.zip\" skinEngineVersion=\"2.0\">" + sections + "</SKIN>";
    }

    SkinManager skin;
    juce::String error;
};
