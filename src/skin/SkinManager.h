#pragma once

#include "platform/ZipStoredEntries.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <map>

/**
    The skin: one XML document (root "SKIN") and the resources of its zip archive.

    loadSkinXml() parses and checks the document, loadResources() decodes every entry of the
    archive once: images (through ImageLoader) go into the framework's image cache under the 64-bit hash of their
    entry name, ".svg" entries become drawables, ".stf" entries custom typefaces and ".ttf" /
    ".otf" entries OutlineFontTypefaces. The outline fonts, by far the largest entries, are
    unzipped on threads of their own, or read where they lie when the archive is built into the
    program and stores them without compression; the archive is otherwise read on the calling
    thread. Lookups then run on the message thread for the life of the program.

    At start-up the images, drawables and ".stf" typefaces can wait (Decoding::onFirstUse): their
    bytes are kept, and each is decoded by the first lookup that needs it, or by
    decodePendingEntries(), which the program calls in small steps once its window shows. Either
    way a lookup gives what an immediate decoding would have given.

    It is also a juce::FileBasedDocument, so a skin file with its archive beside it can be
    loaded from disk; saving is not supported.
*/
class SkinManager : public juce::FileBasedDocument
{
public:
    SkinManager();
    ~SkinManager() override;

    /** The archive entry used when an image key is not cached. */
    static constexpr const char* fallbackImageName = "missing_image_release.png";
    /** The typeface name used when a font name is not listed. */
    static constexpr const char* fallbackTypefaceName = "_missing_font.stf";

    /** Parses the skin document and checks its root, engine version and archive name.
        Returns an empty text on success, else the failure text. */
    juce::String loadSkinXml (const juce::MemoryBlock& xmlData, double expectedEngineVersion);

    /** As loadSkinXml() above, for a document already parsed (nullptr when it could not be). */
    juce::String loadSkinXml (std::unique_ptr<juce::XmlElement> parsedDocument, double expectedEngineVersion);

    /** When loadResources() decodes the images and drawables. */
    enum class Decoding
    {
        now,       ///< every entry before loadResources() returns
        onFirstUse ///< outline fonts now; the other entries at their first lookup or decodePendingEntries()
    };

    /** Decodes every entry of the archive into images, drawables and typefaces (or, with
        Decoding::onFirstUse, keeps the bytes of all but the outline fonts for later). An entry
        that does not decode is left out and noted in getProblems(); the others still load.

        When the archive's data is built into the program, and so is never freed, its stored
        entries can be given: the outline fonts among them are then read where they lie, with no
        copy. Returns an empty text on success, else the failure text. */
    juce::String loadResources (juce::ZipFile& archive, Decoding decoding = Decoding::now,
                                const ZipStoredEntries* builtInStoredEntries = nullptr);

    /** Decodes up to maxEntries of the entries that still wait for their first use. Returns true
        while some still wait. */
    bool decodePendingEntries (int maxEntries);

    /** The number of entries that still wait for their first use. */
    int getNumPendingEntries() const noexcept { return (int) (pendingEntries.size() + pendingTypefaces.size()); }

    /** The entries that the last loadResources() or loadDocument() left out, one text each:
        the entry's name and why. An entry that waits for its first use is in it once decoded. */
    const juce::StringArray& getProblems() const noexcept { return problems; }

    /** The largest archive entry that is decoded, in bytes. */
    static constexpr size_t maxEntrySize = 32 * 1024 * 1024;

    /** The root element of the loaded skin, or nullptr. */
    juce::XmlElement* getSkinXml() const noexcept { return skinXml.get(); }

    /** True after a loadSkinXml() that succeeded. */
    bool isSkinLoaded() const noexcept { return skinLoaded; }

    /** The archive file name that the skin's root attribute "skin" names. */
    const juce::String& getSkinArchiveName() const noexcept { return skinArchiveName; }

    /** The first child of the root with this tag (ignoring case), or nullptr. */
    juce::XmlElement* getSection (const juce::String& sectionName) const;

    /** The first child of the section with the tag "Widget" whose "name" is widgetName. */
    static juce::XmlElement* findWidget (const juce::XmlElement& section, const juce::String& widgetName);

    /** The drawable of this ".svg" entry, or nullptr. Without createCopy the manager keeps
        ownership; with it the caller owns the new copy. */
    juce::Drawable* getDrawable (const juce::String& fileName, bool createCopy) const;

    /** The typeface of this font entry; a name that is not listed (or that failed to decode)
        gives the typeface of "_missing_font.stf", which may be nullptr too. */
    juce::Typeface::Ptr getTypeface (const juce::String& fileName) const;

    /** A font of the named skin typeface at the given height. Falls back to
        "_missing_font.stf" and then to the framework's default font; never built from a
        null typeface. */
    juce::Font getFont (const juce::String& fileName, float height = 14.0f) const;

    /** The key under which the image of this archive entry is cached. */
    static juce::int64 getImageKey (const juce::String& fileName) { return fileName.hashCode64(); }

    /** The image cached under this key, else the fallback image (invalid if that is absent). */
    juce::Image getCachedImage (juce::int64 hashCode) const;

    /** getCachedImage() of the key of this entry name. */
    juce::Image getImage (const juce::String& fileName) const { return getCachedImage (getImageKey (fileName)); }

    /** The image of this entry name, or an invalid image when the skin has none (no fallback). */
    juce::Image findImage (const juce::String& fileName) const;

    //==============================================================================
    juce::String getDocumentTitle() override;
    juce::Result loadDocument (const juce::File& file) override;
    juce::Result saveDocument (const juce::File& file) override;
    juce::File getLastDocumentOpened() override;
    void setLastDocumentOpened (const juce::File& file) override;

private:
    juce::String checkDocument (std::unique_ptr<juce::XmlElement> parsed);
    /** An image or drawable whose bytes wait for their first use. */
    struct PendingEntry
    {
        juce::String name;
        juce::MemoryBlock data;
        bool isImage = false;
    };

    void decodeEntries (juce::ZipFile& archive, Decoding decoding,
                        const std::map<int, ZipStoredEntries::Bytes>& fontsInPlace);
    void decodeEntry (const juce::String& name, juce::MemoryBlock data, Decoding decoding);
    void decodePending (std::map<juce::int64, PendingEntry>::iterator entry) const;
    void decodePendingImage (juce::int64 hashCode) const;
    void decodePendingDrawing (const juce::String& name) const;
    void decodePendingTypeface (const juce::String& name) const;
    void decodeImage (const juce::String& name, const juce::MemoryBlock& data) const;
    void decodeDrawing (const juce::String& name, const juce::MemoryBlock& data) const;
    void decodeTypeface (const juce::String& name, juce::MemoryBlock data, bool isSerialised) const;
    void decodeOutlineFontInPlace (const juce::String& name, ZipStoredEntries::Bytes font);
    void addTypeface (const juce::String& name, juce::Typeface::Ptr typeface) const;

    std::unique_ptr<juce::XmlElement> skinXml;
    juce::String skinArchiveName;
    double expectedEngineVersion = 0.0;
    double foundEngineVersion = 0.0;
    bool skinLoaded = false;

    // A lookup may decode an entry that waits for its first use: these fill in behind const lookups.
    mutable juce::StringArray drawableNames;
    mutable juce::OwnedArray<juce::Drawable> drawables;
    mutable juce::Array<juce::Image> images;
    mutable std::map<juce::int64, PendingEntry> pendingEntries; // by the hash of the entry name
    mutable std::map<juce::String, juce::MemoryBlock> pendingTypefaces; // serialised, by entry name
    mutable juce::StringArray typefaceNames;
    mutable juce::Array<juce::Typeface::Ptr> typefaces;
    mutable juce::StringArray problems;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinManager)
};
