#pragma once

#include <juce_core/juce_core.h>

/** A fresh temporary folder for one test, deleted with its contents afterwards. */
class TestFolder
{
public:
    TestFolder() { folder.getFile().createDirectory(); }
    ~TestFolder() { folder.getFile().deleteRecursively(); }

    juce::File getFile() const { return folder.getFile(); }
    juce::File operator[] (const char* relativePath) const { return folder.getFile().getChildFile (relativePath); }

private:
    juce::TemporaryFile folder;
};
