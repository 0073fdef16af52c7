/*
 * Writes the data to a temporary file, closes it and only then moves it over the target, with
 * every failure turned into a text that names the path. An early return leaves the target alone,
 * and the temporary file is deleted by its own destructor.
 */
#include "SafeFileWriter.h"

juce::String SafeFileWriter::replaceContents (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File())
        return "No file name was given.";

    const auto folder = target.getParentDirectory();
    const auto created = folder.createDirectory();

    if (created.failed())
        return "Unable to create the folder " + folder.getFullPathName() + ": " + created.getErrorMessage();

    if (target.isDirectory())
        return "Unable to write " + target.getFullPathName() + ": a folder of that name exists.";

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile(), 16384);

        if (stream.failedToOpen())
            return "Unable to write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage();

        if (numBytes > 0 && ! stream.write (data, numBytes))
            return "Unable to write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage();

        // The stream buffers 16384 bytes, so a write error such as a full disk may show only now.
        stream.flush();

        if (stream.getStatus().failed())
            return "Unable to write " + target.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return "Unable to replace " + target.getFullPathName() + ".";

    return {};
}

juce::String SafeFileWriter::replaceContents (const juce::File& target, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    // The size counts the closing zero byte, which must not reach the file: "abc" gives 4 and
    // writes 3.
    return replaceContents (target, utf8.getAddress(), utf8.sizeInBytes() - 1);
}
