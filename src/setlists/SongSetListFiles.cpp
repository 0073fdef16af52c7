/*
 * Converts songs and set lists to and from XML files and runs the export and import steps around
 * that, from the file dialog to the start of a writing job. The songs and setLists arrays are the
 * meeting point: an export writes what they already hold, so they must be filled beforehand, and
 * an import refills them from the chosen file before passing them to a worker. File methods report
 * failure as a text, empty for success, and the import and export methods show that text to the
 * user.
 */
#include "setlists/SongSetListFiles.h"

#include "device/Ded3DeviceManager.h"
#include "platform/SafeFileWriter.h"
#include "platform/XmlReader.h"
#include "desktop/PromptService.h"
#include "setlists/SongSetListThread.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/FileHelpers.h"

namespace
{
// The root names also tell the two kinds of file apart when reading: a set-list file renamed to
// the songs extension is still refused, because its root differs.
constexpr const char* songsRoot = "All-Songs";
constexpr const char* setListsRoot = "Setlists";
constexpr const char* songsExtension = ".qel-songs";
constexpr const char* setListsExtension = ".qel-setlist";
constexpr const char* badFile = "Bad file.";
constexpr const char* unableToCreate = "Unable to create file.";

// Turns ".qel-songs" into the dialog filter "*.qel-songs".
juce::String getPattern (const juce::String& extension)
{
    return "*" + extension;
}
} // namespace

SongSetListFiles::SongSetListFiles (Context contextToUse) : context (std::move (contextToUse))
{
}

void SongSetListFiles::warn (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, Ded3DeviceManager::productName, text);
}

bool SongSetListFiles::confirmOverwrite (const juce::String& question)
{
    return PromptService::confirm (PromptService::Icon::info, Ded3DeviceManager::productName, question);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SongSetListFiles::createRoot (const juce::String& name) const
{
    auto root = std::make_unique<juce::XmlElement> (name);
    root->setAttribute ("version", 1);
    // The context must hold a device version whenever a file is written; unlike the settings, it
    // is not tested for null.
    root->setAttribute ("deviceId", (int) context.deviceVersion->model);
    root->setAttribute ("deviceMajor", context.deviceVersion->major);
    root->setAttribute ("deviceMinor", context.deviceVersion->minor);
    return root;
}

juce::String SongSetListFiles::writeDocument (const juce::XmlElement& root, const juce::File& file)
{
    // Lines end in CR LF on every platform, and the empty dtd means no document type line is
    // written.
    juce::XmlElement::TextFormat format;
    format.newLineChars = "\r\n";
    format.lineWrapLength = 60;
    format.dtd = {};
    // An empty result from the writer means success. Its own error text is dropped in favour of
    // one fixed message.
    return SafeFileWriter::replaceContents (file, root.toString (format)).isEmpty() ? juce::String() : unableToCreate;
}

// Returns null for a missing file, unparsable XML or a different root, and leaves the header
// untouched in those cases.
std::unique_ptr<juce::XmlElement> SongSetListFiles::readDocument (const juce::File& file, const juce::String& rootName,
                                                                DeviceVersionInfo& header)
{
    if (file == juce::File() || ! file.existsAsFile())
        return {};

    auto root = XmlReader::parse (file);

    if (root == nullptr || ! root->hasTagName (rootName))
        return {};

    // The header is reset first so that nothing from an earlier file remains; an attribute that is
    // absent reads as 0.
    header = DeviceVersionInfo();
    header.model = (juce::uint8) root->getIntAttribute ("deviceId");
    header.major = root->getIntAttribute ("deviceMajor");
    header.minor = root->getIntAttribute ("deviceMinor");
    return root;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> SongSetListFiles::createSongElement (const SongRecord& record)
{
    auto element = std::make_unique<juce::XmlElement> ("Song");
    element->setAttribute ("id", record.number);
    element->setAttribute ("name", record.name);

    // A section carries no index in the file, its place being its order. Every section is
    // therefore written, even an unnamed one, since skipping one would shift those after it when
    // read back.
    for (const auto& section : record.sections)
    {
        auto* child = element->createNewChildElement ("Section");
        child->setAttribute ("name", section.name);
        child->setAttribute ("preset", section.preset);
        child->setAttribute ("scene", section.scene);
    }

    return element;
}

void SongSetListFiles::readSongElement (const juce::XmlElement& element, SongRecord& record)
{
    // Starting from a fresh record gives sections the file lacks their default values instead of
    // those of a record used before.
    record = SongRecord();
    record.number = element.getIntAttribute ("id");
    record.name = element.getStringAttribute ("name");
    size_t index = 0;

    for (auto* child : element.getChildWithTagNameIterator ("Section"))
    {
        // Surplus sections are ignored, which keeps the index inside the record's array.
        if (index >= record.sections.size())
            break;

        auto& section = record.sections[index++];
        section.name = child->getStringAttribute ("name");
        section.preset = child->getIntAttribute ("preset");
        section.scene = child->getIntAttribute ("scene");
    }
}

juce::String SongSetListFiles::writeSongsFile (const juce::File& file)
{
    auto root = createRoot (songsRoot);

    // addChildElement takes ownership of the element, hence release().
    for (const auto& record : songs)
        root->addChildElement (createSongElement (record).release());

    return writeDocument (*root, file);
}

juce::String SongSetListFiles::readSongsFile (const juce::File& file, DeviceVersionInfo& header)
{
    // Cleared before the file is opened, so after a failed read the array is empty rather than
    // holding songs from an earlier export or import.
    songs.clear();
    const auto root = readDocument (file, songsRoot, header);

    if (root == nullptr)
        return badFile;

    for (auto* element : root->getChildWithTagNameIterator ("Song"))
    {
        SongRecord record;
        readSongElement (*element, record);
        songs.add (record);
    }

    // A document with the right root but no songs counts as bad too, so an import never asks about
    // overwriting 0 songs.
    return songs.isEmpty() ? badFile : juce::String();
}

juce::String SongSetListFiles::writeSetListFile (const juce::File& file)
{
    auto root = createRoot (setListsRoot);

    for (const auto& record : setLists)
    {
        auto* element = root->createNewChildElement ("Setlist");
        element->setAttribute ("id", record.number);
        element->setAttribute ("name", record.name);

        // All slots are written in order without a slot number, so the third SongId element is
        // slot index 2 when read back.
        for (const auto songId : record.songIds)
            element->createNewChildElement ("SongId")->setAttribute ("id", songId);
    }

    return writeDocument (*root, file);
}

juce::String SongSetListFiles::readSetListFile (const juce::File& file, DeviceVersionInfo& header)
{
    setLists.clear();
    const auto root = readDocument (file, setListsRoot, header);

    if (root == nullptr)
        return badFile;

    for (auto* element : root->getChildWithTagNameIterator ("Setlist"))
    {
        SetListRecord record;
        record.number = element->getIntAttribute ("id");
        record.name = element->getStringAttribute ("name");
        size_t slot = 0;

        for (auto* songId : element->getChildWithTagNameIterator ("SongId"))
        {
            // Entries beyond the last slot are dropped; with fewer entries, the remaining slots
            // keep the record's defaults.
            if (slot >= record.songIds.size())
                break;

            record.songIds[slot++] = songId->getIntAttribute ("id");
        }

        setLists.add (record);
    }

    return setLists.isEmpty() ? badFile : juce::String();
}

//==============================================================================
juce::File SongSetListFiles::getExportFolder() const
{
    // Settings are optional: without them the documents folder is offered each time. Exports and
    // imports remember their folders separately.
    if (auto* settings = context.settings)
        return settings->get (Setting::mruFolder);

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File SongSetListFiles::getImportFolder() const
{
    if (auto* settings = context.settings)
        return settings->get (Setting::importFolder);

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void SongSetListFiles::storeExportFolder (const juce::File& chosen)
{
    // Keeps the folder of the chosen file, not the file itself; without settings the choice is
    // forgotten.
    if (auto* settings = context.settings)
        settings->set (Setting::mruFolder, chosen.getParentDirectory());
}

void SongSetListFiles::storeImportFolder (const juce::File& chosen)
{
    if (auto* settings = context.settings)
        settings->set (Setting::importFolder, chosen.getParentDirectory());
}

// Returns an empty File when the user cancels, which the callers take as a silent end of the
// export.
juce::File SongSetListFiles::chooseExportFile (const juce::String& title, const juce::String& baseName,
                                             const juce::String& extension)
{
    const auto folder = getExportFolder();
    juce::File proposed = folder.getChildFile (baseName + extension);
    makeUniqueFilePath (folder, baseName, extension, true, proposed);

    auto chosen = PromptService::chooseFileToSave (title, proposed, getPattern (extension));

    if (chosen == juce::File())
        return {};

    // Stored before the extension is added, which makes no difference to the folder.
    storeExportFolder (chosen);

    // A typed "gig" becomes "gig.qel-songs" and "gig.xml" becomes "gig.xml.qel-songs", while
    // "GIG.QEL-SONGS" stays as it is because case is ignored.
    if (! chosen.getFileName().endsWithIgnoreCase (extension))
        chosen = juce::File (chosen.getFullPathName() + extension);

    return chosen;
}

juce::File SongSetListFiles::chooseImportFile (const juce::String& title, const juce::String& extension)
{
    const auto chosen = PromptService::chooseFileToOpen (title, getImportFolder(), getPattern (extension));

    // A cancelled dialog leaves the remembered folder alone, and the empty File goes back to the
    // caller.
    if (chosen != juce::File())
        storeImportFolder (chosen);

    return chosen;
}

//==============================================================================
void SongSetListFiles::exportSongs()
{
    const auto file = chooseExportFile ("Export Songs", "all-songs", songsExtension);

    if (file == juce::File())
        return;

    if (const auto error = writeSongsFile (file); error.isNotEmpty())
        warn (error);
}

void SongSetListFiles::exportSetLists()
{
    // The proposed name follows the number of set lists held: one gives "setlist", otherwise
    // "setlist-all".
    const auto file = chooseExportFile ("Export Setlists", setLists.size() == 1 ? "setlist" : "setlist-all",
                                        setListsExtension);

    if (file == juce::File())
        return;

    if (const auto error = writeSetListFile (file); error.isNotEmpty())
        warn (error);
}

void SongSetListFiles::importSongs()
{
    const auto file = chooseImportFile ("Import Songs", songsExtension);

    if (file == juce::File())
        return;

    DeviceVersionInfo header;

    if (const auto error = readSongsFile (file, header); error.isNotEmpty())
    {
        warn (error);
        return;
    }

    const auto question = juce::String::formatted ("You are about to overwrite %d songs.\nDo you want to continue?",
                                                    songs.size());

    // Nothing has been sent to the device up to here. Declining leaves it unchanged, though the
    // songs array now holds the file's content.
    if (! confirmOverwrite (question))
        return;

    // No worker is given while another job is held; the import then ends without writing.
    if (auto* thread = context.createWorker())
        thread->writeAllSongs (songs);
}

void SongSetListFiles::importSetLists()
{
    const auto file = chooseImportFile ("Import Setlists", setListsExtension);

    if (file == juce::File())
        return;

    DeviceVersionInfo header;

    if (const auto error = readSetListFile (file, header); error.isNotEmpty())
    {
        warn (error);
        return;
    }

    // A file with one set list is meant for the device's current set list, and the question says
    // so; with more, the question gives their number.
    const auto single = setLists.size() == 1;
    const auto question = single ? juce::String ("You are about to overwrite the current setlist.\nDo you want to continue?")
                                 : juce::String::formatted ("You are about to overwrite %d setlists.\nDo you want to continue?",
                                                            setLists.size());

    if (! confirmOverwrite (question))
        return;

    // The current set list is fetched after the confirmation, so the one selected at that moment
    // is passed on. For several set lists -1 is passed instead.
    if (auto* thread = context.createWorker())
        thread->writeSetLists (single ? context.getCurrentSetList() : -1, setLists);
}
