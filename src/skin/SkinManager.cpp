/*
 * Checks a skin document, turns the entries of its archive into images, drawings and typefaces,
 * and answers lookups by entry name or its hash. loadSkinXml() sets the engine version that
 * loadDocument() also checks against. loadResources() sends entries on to be decoded at once or
 * parks their bytes in two pending maps. A resource lookup first decodes a waiting entry that
 * matches, then searches the framework's image cache or a name list whose indices match those of
 * the drawables or typefaces. Entries that fail are noted in problems and do not stop the load.
 */
#include "skin/SkinManager.h"

#include "platform/XmlReader.h"
#include "platform/ZipStoredEntries.h"
#include "skin/FontData.h"
#include "skin/ImageLoader.h"
#include "skin/OutlineFontTypeface.h"
#include "skin/SvgDrawing.h"

#include <future>
#include <vector>

namespace
{
const juce::String notValidSkin ("Not a valid Skin file");

/** The archive of a skin file on disk must sit beside it: a plain file name, no folders. */
bool isPlainFileName (const juce::String& name)
{
    // Two dots are refused anywhere in the name, so "a..b.zip" fails as well as "..".
    return name.isNotEmpty() && !name.containsAnyOf ("/\\") && !name.contains ("..");
}

/** The bytes at the start of an entry that tell every image format apart. */
constexpr int imageSignatureSize = 24;

/** Reads the rest of an entry, up to one byte past the largest size decoded. */
void readRestOfEntry (juce::InputStream& stream, juce::MemoryBlock& data)
{
    // The block may already hold the signature bytes, and the stream is appended to them. With 24
    // bytes present the limit is 33554432 + 1 - 24 = 33554409 more. The one extra byte lets
    // decodeEntry() tell an entry that is too large from one of exactly the largest size, without
    // unzipping all of it.
    stream.readIntoMemoryBlock (data, (ssize_t) (SkinManager::maxEntrySize + 1 - data.getSize()));
}

/** True when the data starts as an image of a format ImageLoader reads. */
bool isImage (const juce::MemoryBlock& data)
{
    // An entry shorter than the signature is tested with the bytes it has.
    const auto signatureSize = juce::jmin (data.getSize(), (size_t) imageSignatureSize);
    return ImageLoader::recognise (data.getData(), signatureSize) != ImageLoader::Format::none;
}

/** TrueType and OpenType font entries. */
bool isOutlineFont (const juce::String& name)
{
    return name.endsWithIgnoreCase (".ttf") || name.endsWithIgnoreCase (".otf");
}

/** The entries decoded for their name, whatever their content. */
bool isDecodedByName (const juce::String& name)
{
    return name.endsWithIgnoreCase (".svg") || name.endsWithIgnoreCase (".stf") || isOutlineFont (name);
}

/** The outline fonts that an archive in memory stores without compression, by entry index. */
std::map<int, ZipStoredEntries::Bytes> findOutlineFontsInPlace (juce::ZipFile& archive, const ZipStoredEntries& stored)
{
    std::map<int, ZipStoredEntries::Bytes> fonts;

    // Fonts are keyed by entry index, not name, so two entries with the same name stay apart and
    // decodeEntries() can meet each at its own place.
    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (const auto& name = archive.getEntry (i)->filename; isOutlineFont (name))
            if (const auto bytes = stored.find (i, name); bytes.data != nullptr)
                fonts[i] = bytes;

    return fonts;
}

/** The unzipped data of the archive's outline fonts, by entry index, but for those read in place. */
std::map<int, juce::MemoryBlock> readOutlineFonts (juce::ZipFile& archive,
                                                   const std::map<int, ZipStoredEntries::Bytes>& fontsInPlace)
{
    // The outline fonts are by far the largest entries: each is unzipped on a thread of its own.
    // Their streams are all opened first and the archive is not touched again until every one is
    // read, so an archive read through a single shared stream is safe too.
    std::vector<std::pair<int, std::unique_ptr<juce::InputStream>>> streams;

    for (int i = 0; i < archive.getNumEntries(); ++i)
        if (isOutlineFont (archive.getEntry (i)->filename) && fontsInPlace.count (i) == 0)
            if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (i) })
                streams.emplace_back (i, std::move (stream));

    // Declared after streams, so it is destroyed first. A future from std::async waits for its
    // thread when destroyed, so the streams outlive the threads reading them even if an exception
    // leaves this function early.
    std::vector<std::future<juce::MemoryBlock>> reads;

    for (auto& entry : streams)
        reads.push_back (std::async (std::launch::async,
                                     [&stream = *entry.second]
                                     {
                                         juce::MemoryBlock data;
                                         readRestOfEntry (stream, data);
                                         return data;
                                     }));

    std::map<int, juce::MemoryBlock> fonts;

    // get() waits for each read in turn, so every thread has finished before the caller goes back
    // to the archive.
    for (size_t i = 0; i < reads.size(); ++i)
        fonts[streams[i].first] = reads[i].get();

    return fonts;
}
} // namespace

SkinManager::SkinManager()
    : juce::FileBasedDocument (".xml", "*.xml", "Load Skin", "Save Skin")
{
}

SkinManager::~SkinManager()
{
    skinXml.reset();
    typefaces.clear();
    drawables.clear();
    images.clear();
}

juce::String SkinManager::loadSkinXml (const juce::MemoryBlock& xmlData, double expectedVersion)
{
    skinXml.reset();
    return loadSkinXml (XmlReader::parse (xmlData), expectedVersion);
}

juce::String SkinManager::loadSkinXml (std::unique_ptr<juce::XmlElement> parsedDocument, double expectedVersion)
{
    // Kept as a member because loadDocument() runs checkDocument() without a version of its own.
    expectedEngineVersion = expectedVersion;

    const auto error = checkDocument (std::move (parsedDocument));
    skinLoaded = error.isEmpty();
    return error;
}

juce::String SkinManager::checkDocument (std::unique_ptr<juce::XmlElement> parsed)
{
    // The old document goes before the new one is checked, so a failed check leaves getSkinXml()
    // at nullptr. Element pointers taken from the old document are invalid from here on.
    skinXml.reset();

    if (parsed == nullptr || !parsed->getTagName().equalsIgnoreCase ("SKIN"))
        return notValidSkin;

    // Both values are stored before the checks below, so after a failure they can describe the
    // refused document.
    skinArchiveName = parsed->getStringAttribute ("skin");
    foundEngineVersion = parsed->getDoubleAttribute ("skinEngineVersion");

    // The comparison is exact. A missing attribute reads as 0.0 and so fails against any other
    // expected version.
    if (foundEngineVersion != expectedEngineVersion)
        return "Wrong Skin Engine Version; " + juce::String (foundEngineVersion)
               + " != " + juce::String (expectedEngineVersion);

    if (skinArchiveName.isEmpty())
        return notValidSkin;

    skinXml = std::move (parsed);
    return {};
}

juce::String SkinManager::loadResources (juce::ZipFile& archive, Decoding decoding,
                                         const ZipStoredEntries* builtInStoredEntries)
{
    problems.clear();

    // An archive file that could not be opened has no entries either, and ends here.
    if (archive.getNumEntries() == 0)
        return notValidSkin;

    decodeEntries (archive, decoding,
                   builtInStoredEntries != nullptr ? findOutlineFontsInPlace (archive, *builtInStoredEntries)
                                                   : std::map<int, ZipStoredEntries::Bytes>());
    return {};
}

bool SkinManager::decodePendingEntries (int maxEntries)
{
    // Every pass takes one entry out of its map, even one that then fails to decode, so the loop
    // moves on. Images and drawings go before typefaces. With 5 waiting and maxEntries 2, three
    // stay and the result is true.
    for (int i = 0; i < maxEntries && getNumPendingEntries() > 0; ++i)
    {
        if (! pendingEntries.empty())
            decodePending (pendingEntries.begin());
        else
            decodePendingTypeface (pendingTypefaces.begin()->first);
    }

    return getNumPendingEntries() > 0;
}

void SkinManager::decodeEntries (juce::ZipFile& archive, Decoding decoding,
                                 const std::map<int, ZipStoredEntries::Bytes>& fontsInPlace)
{
    // Entries still waiting from an earlier archive are dropped, so later lookups cannot decode
    // them.
    pendingEntries.clear();
    pendingTypefaces.clear();
    auto outlineFonts = readOutlineFonts (archive, fontsInPlace);

    // Entries are handled in archive order, whichever font thread finished first. The order
    // matters because a lookup by name finds the first of several equal names.
    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto& name = archive.getEntry (i)->filename;

        if (auto font = outlineFonts.find (i); font != outlineFonts.end())
        {
            // Unzipped fonts take the common path, so the size limit is applied to them too.
            decodeEntry (name, std::move (font->second), decoding);
        }
        else if (auto inPlace = fontsInPlace.find (i); inPlace != fontsInPlace.end())
        {
            decodeOutlineFontInPlace (name, inPlace->second);
        }
        else if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (i) })
        {
            // The content decides whether an entry is an image, whatever its name; 24 bytes tell
            // every image format apart.
            juce::MemoryBlock data;
            stream->readIntoMemoryBlock (data, imageSignatureSize);

            if (isImage (data) || isDecodedByName (name))
            {
                readRestOfEntry (*stream, data);
                decodeEntry (name, std::move (data), decoding);
            }
        }
    }
}

// Sorts an entry by content first and name second: image bytes under a name ending in ".svg" are
// treated as an image. The kinds are worked out before data is moved away, and the tests below
// rely on these stored results.
void SkinManager::decodeEntry (const juce::String& name, juce::MemoryBlock data, Decoding decoding)
{
    const auto isDrawing = name.endsWithIgnoreCase (".svg");
    const auto isTypeface = name.endsWithIgnoreCase (".stf");
    const auto isImageEntry = isImage (data);

    if (! (isImageEntry || isDecodedByName (name)))
        return;

    if (data.getSize() > maxEntrySize)
    {
        problems.add (name + ": larger than " + juce::String (maxEntrySize / (1024 * 1024)) + " MB, left out");
        return;
    }

    if ((isImageEntry || isDrawing) && decoding == Decoding::onFirstUse)
    {
        const auto key = getImageKey (name);

        if (isImageEntry)
            pendingEntries[key] = { name, std::move (data), true }; // a later entry replaces it, as in the cache
        else
            pendingEntries.emplace (key, PendingEntry { name, std::move (data), false }); // the first one is found
    }
    else if (isTypeface && decoding == Decoding::onFirstUse)
    {
        pendingTypefaces.emplace (name, std::move (data)); // the first one is found
    }
    else if (isImageEntry)
    {
        decodeImage (name, data);
    }
    else if (isDrawing)
    {
        decodeDrawing (name, data);
    }
    else
    {
        // Serialised typefaces arrive here only when decoding now, but outline fonts do so in both
        // modes, as neither waiting branch takes them.
        decodeTypeface (name, std::move (data), isTypeface);
    }
}

// The iterator must point at an entry in the map and is invalid afterwards. The entry is used up
// whether or not its decoding succeeds, so a broken one is reported once and not tried again.
void SkinManager::decodePending (std::map<juce::int64, PendingEntry>::iterator entry) const
{
    // Taken out first: the decoding may not find it waiting again.
    const auto pending = std::move (entry->second);
    pendingEntries.erase (entry);

    if (pending.isImage)
        decodeImage (pending.name, pending.data);
    else
        decodeDrawing (pending.name, pending.data);
}

void SkinManager::decodePendingImage (juce::int64 hashCode) const
{
    const auto entry = pendingEntries.find (hashCode);

    // A drawing waiting under this key is left alone, since decoding it would put nothing in the
    // image cache.
    if (entry != pendingEntries.end() && entry->second.isImage)
        decodePending (entry);
}

void SkinManager::decodePendingDrawing (const juce::String& name) const
{
    const auto entry = pendingEntries.find (getImageKey (name));

    // The map is keyed by hash, so the name is compared as well: another name with the same hash
    // must not be decoded in its place.
    if (entry != pendingEntries.end() && ! entry->second.isImage && entry->second.name == name)
        decodePending (entry);
}

void SkinManager::decodePendingTypeface (const juce::String& name) const
{
    // Taken out first, as the other entries are; the name given may be the entry's own.
    auto entry = pendingTypefaces.extract (name);

    // The key is read from the extracted node, which lives until this function returns. A name
    // that is not waiting gives an empty node and nothing happens.
    if (! entry.empty())
        decodeTypeface (entry.key(), std::move (entry.mapped()), true);
}

void SkinManager::decodeImage (const juce::String& name, const juce::MemoryBlock& data) const
{
    const auto image = ImageLoader::load (data);

    if (! image.isValid())
    {
        problems.add (name + ": not a readable image, left out");
        return;
    }

    // The framework's cache releases an image some time after nothing else refers to it. This list
    // holds a reference for as long as the manager lives, so lookups by key keep finding the
    // image.
    images.add (image);
    juce::ImageCache::addImageToCache (image, getImageKey (name));
}

void SkinManager::decodeDrawing (const juce::String& name, const juce::MemoryBlock& data) const
{
    const auto svg = XmlReader::parse (data);
    auto drawable = svg != nullptr ? createDrawableFromSvg (*svg) : nullptr;

    if (drawable == nullptr)
        problems.add (name + ": not a readable SVG drawing, left out");

    // A failed drawing is listed too, with nullptr, to keep the names and drawables at equal
    // indices. Looking it up then gives nullptr.
    drawableNames.add (name);
    drawables.add (drawable.release());
}

void SkinManager::decodeTypeface (const juce::String& name, juce::MemoryBlock data, bool isSerialised) const
{
    juce::Typeface::Ptr typeface;

    // Serialised data is checked before CustomTypeface reads it. Data that fails leaves typeface
    // null, which addTypeface() reports.
    if (isSerialised && isReadableTypefaceStream (data))
    {
        // The stream reads data without copying it; the block outlives the stream, as it belongs
        // to the caller's argument.
        juce::MemoryInputStream in (data, false);
        typeface = new juce::CustomTypeface (in);
    }
    else if (! isSerialised)
    {
        typeface = OutlineFontTypeface::create (std::move (data));
    }

    addTypeface (name, typeface);
}

// Takes the place of decodeEntry() for fonts read where they lie, so it repeats the size check. A
// font that is too large is not listed at all, while one that fails to decode is listed as null;
// getTypeface() uses the fallback for both.
void SkinManager::decodeOutlineFontInPlace (const juce::String& name, ZipStoredEntries::Bytes font)
{
    if (font.size > maxEntrySize)
        problems.add (name + ": larger than " + juce::String (maxEntrySize / (1024 * 1024)) + " MB, left out");
    else
        addTypeface (name, OutlineFontTypeface::createInPlace (font.data, font.size));
}

void SkinManager::addTypeface (const juce::String& name, juce::Typeface::Ptr typeface) const
{
    if (typeface == nullptr)
        problems.add (name + ": not a readable font, the fallback font is used");

    // Name and typeface are added together, null included, because getTypeface() uses the index of
    // one list in the other.
    typefaceNames.add (name);
    typefaces.add (typeface);
}

// The element returned belongs to skinXml and is valid only until the next document is loaded.
juce::XmlElement* SkinManager::getSection (const juce::String& sectionName) const
{
    if (skinXml == nullptr)
        return nullptr;

    for (auto* child : skinXml->getChildIterator())
        if (child->getTagName().equalsIgnoreCase (sectionName))
            return child;

    return nullptr;
}

juce::XmlElement* SkinManager::findWidget (const juce::XmlElement& section, const juce::String& widgetName)
{
    // The tag is matched ignoring case, but the widget's name must match exactly.
    for (auto* child : section.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Widget") && child->getStringAttribute ("name") == widgetName)
            return child;

    return nullptr;
}

juce::Drawable* SkinManager::getDrawable (const juce::String& fileName, bool createCopy) const
{
    decodePendingDrawing (fileName);
    // An unlisted name gives index -1, for which OwnedArray returns nullptr. The pending drawing
    // has to be decoded first, as that is what adds its name.
    auto* drawable = drawables[drawableNames.indexOf (fileName)];

    if (createCopy && drawable != nullptr)
        return drawable->createCopy().release();

    return drawable;
}

juce::Typeface::Ptr SkinManager::getTypeface (const juce::String& fileName) const
{
    decodePendingTypeface (fileName);
    // Searched only after the decoding above, which may have just appended the name.
    auto index = typefaceNames.indexOf (fileName);

    if (index < 0 || typefaces[index] == nullptr)
    {
        // The fallback may itself still be waiting, so it is decoded before its index is sought.
        // If it is not listed either, index is -1 and the result is nullptr.
        decodePendingTypeface (fallbackTypefaceName);
        index = typefaceNames.indexOf (fallbackTypefaceName);
    }

    return index >= 0 ? typefaces[index] : nullptr;
}

juce::Font SkinManager::getFont (const juce::String& fileName, float height) const
{
    if (auto typeface = getTypeface (fileName))
        return juce::Font (typeface).withHeight (height);

    return juce::Font().withHeight (height);
}

juce::Image SkinManager::getCachedImage (juce::int64 hashCode) const
{
    decodePendingImage (hashCode);
    const auto image = juce::ImageCache::getFromHashCode (hashCode);

    if (image.isValid())
        return image;

    // Reached when the key has no image, including one whose decoding has just failed. The
    // fallback is decoded only when first needed.
    const auto fallbackKey = getImageKey (fallbackImageName);
    decodePendingImage (fallbackKey);
    return juce::ImageCache::getFromHashCode (fallbackKey);
}

juce::Image SkinManager::findImage (const juce::String& fileName) const
{
    const auto key = getImageKey (fileName);
    decodePendingImage (key);
    return juce::ImageCache::getFromHashCode (key);
}

//==============================================================================
juce::String SkinManager::getDocumentTitle()
{
    const auto file = getFile();

    if (file != juce::File() && file.existsAsFile())
        return file.getFileNameWithoutExtension();

    return "Unnamed";
}

juce::Result SkinManager::loadDocument (const juce::File& file)
{
    const auto error = checkDocument (XmlReader::parse (file));

    if (error.isNotEmpty())
        return juce::Result::fail (error);

    const auto archiveName = skinArchiveName.substring (0, 256);

    // Checked before the path is built, because getChildFile() follows parent folders and absolute
    // paths.
    if (!isPlainFileName (archiveName))
        return juce::Result::fail (notValidSkin);

    juce::ZipFile archive (file.getParentDirectory().getChildFile (archiveName));
    const auto resourcesError = loadResources (archive, Decoding::now);
    return resourcesError.isEmpty() ? juce::Result::ok() : juce::Result::fail (resourcesError);
}

juce::Result SkinManager::saveDocument (const juce::File&)
{
    return juce::Result::fail ("Couldn't create Skin file.");
}

juce::File SkinManager::getLastDocumentOpened()
{
    return {};
}

void SkinManager::setLastDocumentOpened (const juce::File&) {}
