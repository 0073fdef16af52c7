/*
 * Loads named strings from an XML file through XmlReader and writes the whole set back through
 * SafeFileWriter. The constructor loads once. After that a change arrives in propertyChanged(),
 * which sets needsWriting and then starts the timer, saves at once or leaves it at that, depending
 * on the options. The timer, the destructor and save requests from callers meet in save(), which
 * clears needsWriting only after a successful write.
 */
#include "XmlPropertiesFile.h"

#include "platform/SafeFileWriter.h"
#include "platform/XmlReader.h"

#include <map>

XmlPropertiesFile::XmlPropertiesFile (const juce::File& propertiesFile, const Options& fileOptions)
    : juce::PropertySet (false)
    , file (propertiesFile)
    , options (fileOptions)
{
    loadedOk = load();
}

XmlPropertiesFile::~XmlPropertiesFile()
{
    // A change still waiting for the timer would be lost without this.
    saveIfNeeded();
}

bool XmlPropertiesFile::load()
{
    if (! file.exists())
        return true;

    const auto document = XmlReader::parse (file);

    if (document == nullptr || ! document->hasTagName (rootTag))
        return false;

    // Collected first: adding to the set one key at a time would search it for every key.
    std::map<juce::String, juce::String> entries;

    for (auto* entry : document->getChildWithTagNameIterator (entryTag))
    {
        const auto key = entry->getStringAttribute (keyAttribute);

        if (key.isEmpty())
            continue;

        const auto* element = entry->getFirstChildElement();
        // A child element takes precedence over the "val" attribute, and a key that occurs twice
        // keeps its last value.
        entries[key] = element != nullptr
                           ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                           : entry->getStringAttribute (valueAttribute);
    }

    const juce::ScopedLock scopedLock (getLock());
    // Adding to the underlying array directly bypasses propertyChanged(), so loading does not mark
    // the values for saving.
    getAllProperties().addMap (entries);
    return true;
}

bool XmlPropertiesFile::saveIfNeeded()
{
    const juce::ScopedLock scopedLock (getLock());
    return ! needsWriting || save();
}

bool XmlPropertiesFile::save()
{
    const juce::ScopedLock scopedLock (getLock());
    // A JUCE timer repeats until stopped. After a failed save needsWriting stays set, but nothing
    // retries until the next change or save call.
    stopTimer();

    if (options.doNotSave || file == juce::File() || file.isDirectory())
        return false;

    juce::XmlElement document (rootTag);
    const auto& keys = getAllProperties().getAllKeys();
    const auto& values = getAllProperties().getAllValues();

    // Prepended from the last entry: appending would walk the list of entries each time.
    for (int i = keys.size(); --i >= 0;)
    {
        auto entry = std::make_unique<juce::XmlElement> (entryTag);
        entry->setAttribute (keyAttribute, keys[i]);

        if (auto element = XmlReader::parse (values[i]))
            entry->addChildElement (element.release());
        else
            entry->setAttribute (valueAttribute, values[i]);

        document.prependChildElement (entry.release());
    }

    if (SafeFileWriter::replaceContents (file, document.toString()).isNotEmpty())
        return false;

    needsWriting = false;
    return true;
}

void XmlPropertiesFile::propertyChanged()
{
    needsWriting = true;

    // Each change restarts the countdown, so a burst of changes ends in one write.
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void XmlPropertiesFile::timerCallback()
{
    saveIfNeeded();
}
