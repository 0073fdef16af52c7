#pragma once

#include <juce_events/juce_events.h>

/**
    Named text values kept in an XML properties file: the root "PROPERTIES" holds one "VALUE"
    element per entry, with the key in "name" and the value in "val", or, for a value that is
    itself an XML element, that element inside. It is the form that juce::PropertiesFile reads
    and writes, but this file is read through XmlReader and never through JUCE's own XML parser,
    so a damaged or hostile file reads as invalid instead of crashing or hanging the program.

    As with juce::PropertiesFile, a change marks the values for saving, which happens after the
    delay of the options and when the object is deleted. Saving writes the whole file through
    SafeFileWriter, with the entries in the order of their keys after a load.
*/
class XmlPropertiesFile : public juce::PropertySet,
                          private juce::Timer
{
public:
    struct Options
    {
        /** How long after a change the values are written: at once for 0, and only by save(),
            saveIfNeeded() or the destructor for less than 0. */
        int millisecondsBeforeSaving = 3000;

        /** For a file that the program only reads: save() then always fails. */
        bool doNotSave = false;
    };

    /** Reads the file's values; see isValidFile(). */
    XmlPropertiesFile (const juce::File& file, const Options& options);

    /** Writes any values changed since the last save. */
    ~XmlPropertiesFile() override;

    /** True when the file was absent or read as a properties file. False for a file that could
        not be read, is not well-formed XML, or has another root: then no value was read. */
    bool isValidFile() const noexcept { return loadedOk; }

    /** The file that the values are read from and written to. */
    const juce::File& getFile() const noexcept { return file; }

    /** Writes the values when one has changed since the last save. Returns false when that write
        failed. */
    bool saveIfNeeded();

    /** Writes the values now. Returns false when the file may not or could not be written. */
    bool save();

    static constexpr const char* rootTag = "PROPERTIES";
    static constexpr const char* entryTag = "VALUE";
    static constexpr const char* keyAttribute = "name";
    static constexpr const char* valueAttribute = "val";

protected:
    void propertyChanged() override;

private:
    const juce::File file;
    const Options options;
    bool loadedOk = false;
    bool needsWriting = false;

    bool load();
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (XmlPropertiesFile)
};
