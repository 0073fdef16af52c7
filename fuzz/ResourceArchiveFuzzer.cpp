// Reading a resource archive (a zip file, as the built-in archive and the firmware utility's
// archive are read at start-up, and as archives from outside will be): the skin document of its
// "__components.xml", then every entry through SkinManager::loadResources (images through
// ImageLoader, SVG drawings with the pictures they embed, serialised typefaces and font files),
// and then each image, drawing and typeface that loaded is drawn. Beyond the sanitizers it checks
// that every entry the program decodes either loaded or is named among the reported problems.

#include "FuzzSupport.h"

#include "skin/ImageLoader.h"
#include "skin/SkinManager.h"

namespace
{
using FuzzSupport::require;

/** The skin engine version the program requires of a skin document. */
constexpr double skinEngineVersion = 2.0;

bool isNamedAmongProblems (const SkinManager& skin, const juce::String& name)
{
    for (const auto& problem : skin.getProblems())
        if (problem.startsWith (name + ": "))
            return true;

    return false;
}

/** The kind of resource an entry becomes, as SkinManager classifies it: by content first. */
enum class Kind
{
    other,
    image,
    drawing,
    typeface
};

Kind classify (juce::ZipFile& archive, int index)
{
    const auto name = archive.getEntry (index)->filename;
    std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (index));

    if (stream == nullptr)
        return Kind::other;

    juce::MemoryBlock start;
    stream->readIntoMemoryBlock (start, 24);

    if (ImageLoader::recognise (start.getData(), start.getSize()) != ImageLoader::Format::none)
        return Kind::image;

    if (name.endsWithIgnoreCase (".svg"))
        return Kind::drawing;

    for (auto* extension : { ".stf", ".ttf", ".otf" })
        if (name.endsWithIgnoreCase (extension))
            return Kind::typeface;

    return Kind::other;
}

void checkAndDraw (SkinManager& skin, juce::ZipFile& archive)
{
    juce::Image canvas (juce::Image::ARGB, 48, 32, true);
    juce::Graphics g (canvas);

    for (int i = 0; i < archive.getNumEntries(); ++i)
    {
        const auto name = archive.getEntry (i)->filename;

        switch (classify (archive, i))
        {
            case Kind::image:
            {
                const auto image = juce::ImageCache::getFromHashCode (SkinManager::getImageKey (name));
                require (image.isValid() || isNamedAmongProblems (skin, name), "an image entry is cached or reported");

                if (image.isValid())
                {
                    require (ImageLoader::isWithinLimits (image.getWidth(), image.getHeight()),
                             "a cached image lies within the size limits");
                    g.drawImageAt (image, 0, 0);
                }

                break;
            }

            case Kind::drawing:
            {
                auto* drawable = skin.getDrawable (name, false);
                require (drawable != nullptr || isNamedAmongProblems (skin, name), "a drawing is loaded or reported");

                if (drawable != nullptr)
                    drawable->drawWithin (g, canvas.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);

                break;
            }

            case Kind::typeface:
            {
                const auto typeface = skin.getTypeface (name);
                require (typeface != nullptr || isNamedAmongProblems (skin, name), "a font is loaded or reported");

                if (typeface != nullptr)
                {
                    g.setFont (juce::Font (typeface).withHeight (14.0f));
                    g.drawText ("KR5 Ag\xc3\xa9", canvas.getBounds(), juce::Justification::centred);
                }

                break;
            }

            case Kind::other:
                break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Drawings are components: the framework wants its message manager, on this thread, as the
    // program has it. It is never deleted: a static one would shut the framework down after the
    // framework's own statics are gone.
    static auto* gui = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::ZipFile archive (new juce::MemoryInputStream (data, size, true), true);

    {
        SkinManager skin;

        if (auto* components = archive.getEntry ("__components.xml"))
        {
            std::unique_ptr<juce::InputStream> stream (archive.createStreamForEntry (*components));
            juce::MemoryBlock document;

            if (stream != nullptr)
                stream->readIntoMemoryBlock (document, 1 << 20);

            skin.loadSkinXml (document, skinEngineVersion);
        }

        const auto error = skin.loadResources (archive);
        require (error.isEmpty() == (archive.getNumEntries() > 0), "only an archive without entries is refused");

        checkAndDraw (skin, archive);
    }

    // The framework's cache keeps images until its timer purges them; between inputs nothing holds them.
    juce::ImageCache::releaseUnusedImages();
    return 0;
}
