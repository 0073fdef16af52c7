/*
 * Checks how a skin manager reads a skin document and a resource archive, and what its look-ups
 * then return. loadSkinXml() and loadResources() can be used apart from each other and report by
 * an error text that is empty on success, while loadDocument() starts from a file on disk. Images,
 * drawings and typefaces are looked up by entry name, and fallback entries in the archive stand in
 * for images and typefaces that are absent or do not decode. Decoding happens at loading or at
 * first use, and both have to end in the same results and problems.
 */
#include "FaultyResources.h"
#include "SkinTestArchive.h"
#include "skin/KR5SkinManager.h"
#include "skin/OutlineFontTypeface.h"

#include "platform/XmlReader.h"
#include "support/BuiltInResources.h"
#include "support/JuceXmlBreakers.h"
#include <gtest/gtest.h>

namespace
{
// The attributes go in as raw XML, so the caller supplies the quotes. The single child section
// gives getSection() something to find, and the text ends exactly at the closing bracket, which
// the test of malformed documents relies on when it cuts off one character.
juce::String skinDocument (const juce::String& rootAttributes, const juce::String& tag = "SKIN")
{
    return "<?xml version=\"1.0\"?>\n<" + tag + " " + rootAttributes + "><PopupMenuSkin fontColor=\"FF102030\"/></"
           + tag + ">";
}

const juce::String goodRoot ("skin=\"resources.zip\" skinEngineVersion=\"2.0\"");

} // namespace

TEST (SkinManager, TheRootMustBeSkinInAnyCase)
{
    // An empty error marks a case that must load. The tag has to match as a whole, so SKINS is
    // refused although it begins with SKIN, and an empty text gives the same error as one that is
    // not XML.
    const struct
    {
        juce::String text;
        juce::String error;
    } cases[] = {
        { skinDocument (goodRoot), {} },
        { skinDocument (goodRoot, "skin"), {} },
        { skinDocument (goodRoot, "Skin"), {} },
        { skinDocument (goodRoot, "SKINS"), "Not a valid Skin file" },
        { "this is not XML", "Not a valid Skin file" },
        { {}, "Not a valid Skin file" },
    };

    for (auto& c : cases)
    {
        // A new manager for each case keeps a document loaded by one case from satisfying the
        // next.
        SkinManager skin;
        EXPECT_EQ (skin.loadSkinXml (skinText (c.text), 2.0), c.error) << c.text;
        EXPECT_EQ (skin.isSkinLoaded(), c.error.isEmpty());
        EXPECT_EQ (skin.getSkinXml() != nullptr, c.error.isEmpty());
    }
}

TEST (SkinManager, EngineVersionAndArchiveName)
{
    // Versions are compared as numbers, so 2.00 meets the required 2.0, and a missing version
    // reads as 0. A missing or empty archive name makes the document invalid even when the version
    // matches.
    const struct
    {
        juce::String attributes;
        juce::String error;
    } cases[] = {
        { "skin=\"resources.zip\" skinEngineVersion=\"2.00\"", {} },
        { "skin=\"resources.zip\" skinEngineVersion=\"2.01\"", "Wrong Skin Engine Version; 2.01 != 2" },
        { "skin=\"resources.zip\"", "Wrong Skin Engine Version; 0 != 2" },
        { "skin=\"\" skinEngineVersion=\"2.0\"", "Not a valid Skin file" },
        { "skinEngineVersion=\"2.0\"", "Not a valid Skin file" },
    };

    for (auto& c : cases)
    {
        SkinManager skin;
        EXPECT_EQ (skin.loadSkinXml (skinText (skinDocument (c.attributes)), 2.0), c.error) << c.attributes;
        EXPECT_EQ (skin.isSkinLoaded(), c.error.isEmpty());
    }
}

TEST (SkinManager, AFailedLoadDropsTheEarlierDocument)
{
    SkinManager skin;
    ASSERT_EQ (skin.loadSkinXml (skinText (skinDocument (goodRoot)), 2.0), juce::String());
    // The section is stored as PopupMenuSkin, so this look-up also shows that section names are
    // matched without regard to case.
    ASSERT_NE (skin.getSection ("popupmenuskin"), nullptr);

    // The document is the one that has just loaded; only the required version differs. The refusal
    // must still clear the earlier document, so that no section of it can be reached after a
    // failed load.
    EXPECT_EQ (skin.loadSkinXml (skinText (skinDocument (goodRoot)), 2.5), "Wrong Skin Engine Version; 2 != 2.5");
    EXPECT_FALSE (skin.isSkinLoaded());
    EXPECT_EQ (skin.getSkinXml(), nullptr);
    EXPECT_EQ (skin.getSection ("PopupMenuSkin"), nullptr);
}

TEST (SkinManager, ImageKeysAreTheStringHash)
{
    // The hash multiplies by 101 for each character: 'a', 'b' and 'c' are 97, 98 and 99, so (97 *
    // 101 + 98) * 101 + 99 = 999494. Upper and lower case have different codes, so keys depend on
    // case.
    EXPECT_EQ (SkinManager::getImageKey ("abc"), 999494);
    EXPECT_NE (SkinManager::getImageKey ("png/a.png"), SkinManager::getImageKey ("png/A.png"));
}

TEST (SkinManager, EntriesAreClassifiedByContentBeforeName)
{
    // The PNG named .svg has to become an image and not a drawing. The text named .svg becomes
    // neither, and it does not make the load fail.
    SkinTestArchive builder;
    builder.add ("svg/KeyArrow.SVG", SkinTestArchive::makeSvg())
        .add ("png/disguised.svg", SkinTestArchive::makePng (4, 4, juce::Colours::green))
        .add ("svg/broken.svg", juce::String ("no drawing here"))
        .add ("notes.txt", juce::String ("ignored"));
    auto archive = builder.open();

    SkinManager skin;
    EXPECT_EQ (skin.loadResources (*archive), juce::String());

    EXPECT_NE (skin.getDrawable ("svg/KeyArrow.SVG", false), nullptr);
    // Unlike section names, entry names are matched with their case.
    EXPECT_EQ (skin.getDrawable ("svg/keyarrow.svg", false), nullptr);
    EXPECT_EQ (skin.getDrawable ("png/disguised.svg", false), nullptr);
    EXPECT_EQ (skin.getDrawable ("svg/broken.svg", false), nullptr);
    EXPECT_EQ (skin.getImage ("png/disguised.svg").getWidth(), 4);
}

TEST (SkinManager, MalformedSkinDocumentsAndDrawingsAreRefused)
{
    auto inputs = JuceXmlBreakers::all();
    // Dropping the last character leaves the closing tag as "</SKIN", so a document that is sound
    // up to its very end has to be refused too.
    inputs.push_back (skinText (skinDocument (goodRoot).dropLastCharacters (1)));

    // Each input takes three ways in: as the bytes of a skin document, as a drawing in an archive
    // and as a file on disk. A bad document is an error for the caller, whereas a bad drawing is
    // only left out.
    for (const auto& input : inputs)
    {
        SkinManager skin;
        EXPECT_EQ (skin.loadSkinXml (input, 2.0), "Not a valid Skin file") << input.toString();
        EXPECT_FALSE (skin.isSkinLoaded());

        SkinTestArchive builder;
        // The good drawing follows the broken one, which shows that loading goes on after an entry
        // that cannot be read.
        builder.add ("svg/broken.svg", input).add ("svg/good.svg", SkinTestArchive::makeSvg());
        auto archive = builder.open();
        EXPECT_EQ (skin.loadResources (*archive), juce::String());
        EXPECT_EQ (skin.getDrawable ("svg/broken.svg", false), nullptr) << input.toString();
        EXPECT_NE (skin.getDrawable ("svg/good.svg", false), nullptr);

        juce::TemporaryFile skinFile (".xml");
        ASSERT_TRUE (skinFile.getFile().replaceWithData (input.getData(), input.getSize()));
        const auto result = skin.loadDocument (skinFile.getFile());
        EXPECT_EQ (result.getErrorMessage(), "Not a valid Skin file") << input.toString();
    }
}

TEST (SkinManager, TheBuiltInDocumentsReadAsJucesParserReadsThem)
{
    auto archive = BuiltInResources::openArchive();
    // Counts the entries compared, so that the test cannot pass by finding nothing to compare.
    int documents = 0;

    for (int i = 0; i < archive->getNumEntries(); ++i)
    {
        const auto name = archive->getEntry (i)->filename;

        if (! name.endsWithIgnoreCase (".xml") && ! name.endsWithIgnoreCase (".svg"))
            continue;

        const auto data = BuiltInResources::readEntry (*archive, name);
        const auto ours = XmlReader::parse (data);
        const auto juces = juce::parseXML (data.toString());
        ASSERT_NE (ours, nullptr) << name;
        ASSERT_NE (juces, nullptr) << name;
        // Passing false means that the order of the attributes counts as well, so both parsers
        // have to deliver them in the same sequence.
        EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false)) << name;
        ++documents;
    }

    EXPECT_GE (documents, 10);
}

TEST (SkinManager, AnEmptyArchiveIsNotASkin)
{
    SkinTestArchive builder;
    auto archive = builder.open();

    SkinManager skin;
    // Having no entries at all is an error. An archive whose only entry does not decode still
    // loads, as the font test below shows with broken.ttf.
    EXPECT_EQ (skin.loadResources (*archive), "Not a valid Skin file");
}

TEST (SkinManager, UnknownImageKeysGiveTheFallbackImage)
{
    // The widths tell the images apart: 5 is the entry asked for, 3 is the fallback.
    SkinTestArchive builder;
    builder.add ("png/CaseTest-Stop.png", SkinTestArchive::makePng (5, 5, juce::Colours::red))
        .add ("missing_image_release.png", SkinTestArchive::makePng (3, 3, juce::Colours::magenta));
    auto archive = builder.open();

    SkinManager skin;
    ASSERT_EQ (skin.loadResources (*archive), juce::String());

    EXPECT_EQ (skin.getImage ("png/CaseTest-Stop.png").getWidth(), 5);
    // A key made from a name in another case finds no entry, and neither does a name without its
    // folder; both give the fallback.
    EXPECT_EQ (skin.getCachedImage (SkinManager::getImageKey ("png/casetest-stop.png")).getWidth(), 3);
    EXPECT_EQ (skin.getImage ("CaseTest-Stop.png").getWidth(), 3);
}

TEST (SkinManager, DrawableCopiesBelongToTheCaller)
{
    SkinTestArchive builder;
    builder.add ("svg/copy.svg", SkinTestArchive::makeSvg());
    auto archive = builder.open();

    SkinManager skin;
    ASSERT_EQ (skin.loadResources (*archive), juce::String());

    // With false the manager keeps ownership and returns the same pointer at each look-up, so this
    // one must not be deleted. With true each call makes a new drawing that the caller has to
    // delete, hence the unique_ptr.
    auto* own = skin.getDrawable ("svg/copy.svg", false);
    std::unique_ptr<juce::Drawable> first (skin.getDrawable ("svg/copy.svg", true));
    std::unique_ptr<juce::Drawable> second (skin.getDrawable ("svg/copy.svg", true));

    ASSERT_NE (own, nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_NE (first.get(), own);
    first.reset();
    second.reset();
    // Looked up again after both copies are gone, to show that deleting them leaves the manager's
    // own drawing in place.
    EXPECT_EQ (skin.getDrawable ("svg/copy.svg", false), own);
    EXPECT_EQ (skin.getDrawable ("svg/absent.svg", true), nullptr);
}

TEST (SkinManager, UnknownFontsFallBackAndNeverUseANullTypeface)
{
    auto builtIn = BuiltInResources::openArchive();
    const auto fallbackFont = BuiltInResources::readEntry (*builtIn, "_missing_font.stf");
    // readEntry() gives an empty block for an absent entry, so this stops the test before an empty
    // fallback font could mislead the checks below.
    ASSERT_GT (fallbackFont.getSize(), 0u);

    SkinTestArchive withoutFallback;
    withoutFallback.add ("broken.ttf", juce::String ("not a font"));
    auto archive = withoutFallback.open();

    SkinManager bare;
    ASSERT_EQ (bare.loadResources (*archive), juce::String());
    // Without a fallback entry in the archive the typeface is null. getFont() must cope with that
    // and still return a font of the height asked for.
    EXPECT_EQ (bare.getTypeface ("Fonts/absent.ttf"), nullptr);
    EXPECT_EQ (bare.getTypeface ("broken.ttf"), nullptr);
    EXPECT_EQ (bare.getFont ("Fonts/absent.ttf", 17.0f).getHeight(), 17.0f);

    SkinTestArchive withFallback;
    withFallback.add ("_missing_font.stf", fallbackFont);
    auto fallbackArchive = withFallback.open();

    SkinManager skin;
    ASSERT_EQ (skin.loadResources (*fallbackArchive), juce::String());
    auto fallback = skin.getTypeface ("_missing_font.stf");
    ASSERT_NE (fallback, nullptr);
    EXPECT_EQ (skin.getTypeface ("Fonts/absent.ttf"), fallback);
    EXPECT_EQ (skin.getFont ("Fonts/absent.ttf", 12.0f).getTypefacePtr(), fallback);
    // A width above zero shows that the fallback typeface can really measure text, not just that a
    // pointer was returned.
    EXPECT_GT (skin.getFont ("Fonts/absent.ttf", 12.0f).getStringWidthFloat ("KR5"), 0.0f);
}

// The stored entries of an archive whose bytes are never freed (one built into the program) are
// given with it: its outline fonts stored as they are are then read where they lie, and measure as
// the deflated ones do.
TEST (SkinManager, OutlineFontsStoredInABuiltInArchiveAreReadWhereTheyLie)
{
    auto builtIn = BuiltInResources::openArchive();
    const auto font = BuiltInResources::readEntry (*builtIn, "Fonts/DejaVuSans.ttf");
    ASSERT_GT (font.getSize(), 0u);

    SkinTestArchive builder;
    // Level 0 stores the bytes unchanged, while the entry without a level is deflated. Both hold
    // the same font, so any difference in the measurements would come from the way it is read.
    builder.add ("Fonts/stored.ttf", font, 0)
        .add ("Fonts/deflated.ttf", font)
        .add ("Fonts/broken.ttf", juce::MemoryBlock ("not a font", 10), 0);
    // The stream below does not copy these bytes, and the stored entries refer to the same memory.
    // The block is declared ahead of the archive and the manager so that it is destroyed after
    // them.
    const auto bytes = builder.write();
    juce::ZipFile archive (new juce::MemoryInputStream (bytes, false), true);
    const ZipStoredEntries stored (bytes.getData(), bytes.getSize());
    ASSERT_NE (stored.find (0, "Fonts/stored.ttf").data, nullptr);

    SkinManager skin;
    ASSERT_EQ (skin.loadResources (archive, SkinManager::Decoding::onFirstUse, &stored), juce::String());
    // The broken font is reported without any look-up, even though decoding is left for the first
    // use: outline fonts are examined while loading.
    EXPECT_EQ (skin.getProblems(),
               juce::StringArray ("Fonts/broken.ttf: not a readable font, the fallback font is used"));
    // The archive has no fallback font, so the look-up gives null in spite of the wording of the
    // problem.
    EXPECT_EQ (skin.getTypeface ("Fonts/broken.ttf"), nullptr);

    const auto reference = OutlineFontTypeface::create (font);
    ASSERT_NE (reference, nullptr);

    for (auto* name : { "Fonts/stored.ttf", "Fonts/deflated.ttf" })
    {
        const auto typeface = skin.getTypeface (name);
        ASSERT_NE (typeface, nullptr) << name;
        EXPECT_EQ (typeface->getName(), reference->getName()) << name;
        const juce::String text ("Tower Yoke -12.5 dB");
        EXPECT_FLOAT_EQ (typeface->getStringWidth (text), reference->getStringWidth (text)) << name;
    }
}

TEST (SkinManager, AnEntryThatDoesNotDecodeIsLeftOutAndReportedWhileTheRestLoads)
{
    using FaultyResources::PngFault;

    auto builtIn = BuiltInResources::openArchive();
    const auto fallbackFont = BuiltInResources::readEntry (*builtIn, "_missing_font.stf");
    ASSERT_GT (fallbackFont.getSize(), 0u);

    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        // The reported problem is the entry's name, a colon and this text.
        const char* problem;
    } cases[] = {
        { "png/corrupt-idat.png", FaultyResources::makePng (PngFault::corruptIdat), "not a readable image, left out" },
        { "png/bad-filter.png", FaultyResources::makePng (PngFault::badFilter), "not a readable image, left out" },
        { "png/crc-error.png", FaultyResources::makePng (PngFault::crcError), "not a readable image, left out" },
        { "png/bit-length-repeat.png", FaultyResources::makePng (PngFault::bitLengthRepeat), "not a readable image, left out" },
        { "Fonts/looping.stf", FaultyResources::makeLoopingTypeface(), "not a readable font, the fallback font is used" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SkinTestArchive builder;
        // The sound image comes before the faulty entry and the fallbacks come after it, so the
        // checks cover entries on both sides of the fault.
        builder.add ("png/sound-before.png", FaultyResources::makePng (PngFault::none))
            .add (c.name, c.data)
            .add ("missing_image_release.png", SkinTestArchive::makePng (3, 3, juce::Colours::magenta))
            .add ("_missing_font.stf", fallbackFont);
        auto archive = builder.open();

        SkinManager skin;
        // An entry that does not decode is no error of the load. It appears only in getProblems(),
        // and it does so at once because decoding is not deferred here.
        EXPECT_EQ (skin.loadResources (*archive), juce::String());
        EXPECT_EQ (skin.getProblems(), juce::StringArray (juce::String (c.name) + ": " + c.problem));

        EXPECT_EQ (skin.getImage ("png/sound-before.png").getWidth(), FaultyResources::pngWidth);
        // Both look-ups hold for every case: a faulty PNG is no typeface and a faulty font is no
        // image, so whichever kind the name belongs to, each call ends at its fallback.
        EXPECT_EQ (skin.getImage (c.name).getWidth(), 3) << "the fallback image stands in";
        const auto fallback = skin.getTypeface ("_missing_font.stf");
        ASSERT_NE (fallback, nullptr);
        EXPECT_EQ (skin.getTypeface (c.name), fallback);
    }
}

TEST (SkinManager, EntriesLeftForTheirFirstUseGiveWhatDecodingAtOnceGives)
{
    using FaultyResources::PngFault;

    auto builtIn = BuiltInResources::openArchive();
    SkinTestArchive builder;
    builder.add ("png/deferred-wide.png", SkinTestArchive::makePng (7, 2, juce::Colours::red))
        .add ("png/deferred-corrupt.png", FaultyResources::makePng (PngFault::corruptIdat))
        .add ("svg/deferred-arrow.svg", SkinTestArchive::makeSvg())
        .add ("svg/deferred-broken.svg", juce::String ("no drawing here"))
        .add ("missing_image_release.png", SkinTestArchive::makePng (3, 3, juce::Colours::magenta))
        .add ("_missing_font.stf", BuiltInResources::readEntry (*builtIn, "_missing_font.stf"))
        .add ("Fonts/deferred-looping.stf", FaultyResources::makeLoopingTypeface());
    auto archive = builder.open();

    SkinManager now;
    ASSERT_EQ (now.loadResources (*archive, SkinManager::Decoding::now), juce::String());
    EXPECT_EQ (now.getNumPendingEntries(), 0);

    SkinManager later;
    ASSERT_EQ (later.loadResources (*archive, SkinManager::Decoding::onFirstUse), juce::String());
    // The seven are three images, two drawings and two typefaces. The look-ups below count them
    // down, so their order matters to the numbers expected.
    EXPECT_EQ (later.getNumPendingEntries(), 7) << "every image, drawing and serialised typeface waits";
    EXPECT_TRUE (later.getProblems().isEmpty()) << "nothing is decoded yet";
    // The fallback typeface is fetched first, so that the failing font looked up next takes just
    // one more entry off the count, from 6 to 5.
    const auto fallbackFont = later.getTypeface ("_missing_font.stf");
    EXPECT_NE (fallbackFont, nullptr);
    EXPECT_EQ (later.getNumPendingEntries(), 6);
    EXPECT_EQ (later.getTypeface ("Fonts/deferred-looping.stf"), fallbackFont) << "left out once decoded";
    EXPECT_EQ (later.getNumPendingEntries(), 5);

    const auto image = later.getImage ("png/deferred-wide.png");
    EXPECT_EQ (image.getWidth(), 7);
    EXPECT_EQ (image.getPixelAt (3, 1), juce::Colours::red);
    EXPECT_EQ (later.getNumPendingEntries(), 4) << "only what was looked up is decoded";
    EXPECT_NE (later.getDrawable ("svg/deferred-arrow.svg", false), nullptr);
    EXPECT_EQ (later.getDrawable ("svg/deferred-broken.svg", false), nullptr);
    // Problems are listed in the order in which the look-ups met them, here the font before the
    // drawing.
    EXPECT_EQ (later.getProblems(),
               juce::StringArray ("Fonts/deferred-looping.stf: not a readable font, the fallback font is used",
                                  "svg/deferred-broken.svg: not a readable SVG drawing, left out"));
    EXPECT_FALSE (later.findImage ("png/absent.png").isValid()) << "no stand-in where none is asked for";
    // Two entries were left after the drawings. This look-up decodes the corrupt image and then
    // the fallback image that replaces it, which brings the count to 0.
    EXPECT_EQ (later.getImage ("png/deferred-corrupt.png").getWidth(), 3) << "the fallback stands in once decoded";
    EXPECT_EQ (later.getNumPendingEntries(), 0);
    // The order of the problems depends on when each entry was decoded, so the lists are sorted
    // before they are compared.
    const auto sorted = [] (juce::StringArray texts)
    {
        texts.sort (false);
        return texts;
    };
    EXPECT_EQ (sorted (later.getProblems()), sorted (now.getProblems())) << "the same entries are left out";

    SkinManager stepped;
    ASSERT_EQ (stepped.loadResources (*archive, SkinManager::Decoding::onFirstUse), juce::String());
    // The argument is the largest number of entries to decode in one call, and the result tells
    // whether some are still waiting: 7 - 2 = 5 gives true. Asking for 10 then decodes the
    // remaining 5 and gives false.
    EXPECT_TRUE (stepped.decodePendingEntries (2));
    EXPECT_EQ (stepped.getNumPendingEntries(), 5);
    EXPECT_FALSE (stepped.decodePendingEntries (10));
    EXPECT_EQ (stepped.getNumPendingEntries(), 0);
    EXPECT_EQ (sorted (stepped.getProblems()), sorted (now.getProblems()));
    EXPECT_EQ (stepped.getImage ("png/deferred-wide.png").getWidth(), 7);
    EXPECT_NE (stepped.getDrawable ("svg/deferred-arrow.svg", false), nullptr);
    EXPECT_NE (stepped.getTypeface ("_missing_font.stf"), nullptr);

    // A typeface looked up before it is decoded falls back as one decoded at once: to the fallback
    // typeface, which itself waits for its first use.
    SkinManager unlooked;
    ASSERT_EQ (unlooked.loadResources (*archive, SkinManager::Decoding::onFirstUse), juce::String());
    EXPECT_EQ (unlooked.getTypeface ("Fonts/absent.stf"), unlooked.getTypeface ("_missing_font.stf"));
    // Without this check the comparison above would also hold if both look-ups returned null.
    EXPECT_NE (unlooked.getTypeface ("Fonts/absent.stf"), nullptr);
}

TEST (SkinManager, SavingIsRefusedAndWritesNothing)
{
    // createTempFile() only chooses an unused name and creates nothing, so a file found there
    // afterwards could only come from saveDocument().
    const auto file = juce::File::createTempFile (".xml");
    SkinManager skin;

    const auto result = skin.saveDocument (file);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (result.getErrorMessage(), "Couldn't create Skin file.");
    EXPECT_FALSE (file.exists());
}

TEST (SkinManager, ASkinOnDiskLoadsOnlyTheArchiveBesideIt)
{
    // Used only for its unique name, which becomes a folder here.
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());

    {
        // The inner block closes the output stream, so the archive is completely written before a
        // skin refers to it.
        juce::ZipFile::Builder archive;
        archive.addEntry (new juce::MemoryInputStream (SkinTestArchive::makePng (6, 2, juce::Colours::blue), true), 0,
                          "png/ondisk.png", SkinTestArchive::entryTime());
        juce::FileOutputStream zipOut (folder.getChildFile ("ondisk.zip"));
        ASSERT_TRUE (archive.writeToStream (zipOut, nullptr));
    }

    // Only the plain name of an archive that exists beside the skin file loads. A name with a path
    // in it, with either kind of slash, is refused with the same error as an absent archive.
    const struct
    {
        juce::String archiveName;
        bool loads;
    } cases[] = {
        { "ondisk.zip", true },       { "../ondisk.zip", false }, { "sub/ondisk.zip", false },
        { "sub\\ondisk.zip", false }, { "absent.zip", false },
    };

    for (auto& c : cases)
    {
        const auto skinFile = folder.getChildFile ("skin.xml");
        // The file is rewritten for each case. The version is 0 because loadDocument() is given no
        // required version.
        ASSERT_TRUE (
            skinFile.replaceWithText (skinDocument ("skin=\"" + c.archiveName + "\" skinEngineVersion=\"0\"")));

        SkinManager skin;
        const auto result = skin.loadDocument (skinFile);
        EXPECT_EQ (result.wasOk(), c.loads) << c.archiveName;

        if (!c.loads)
        {
            EXPECT_EQ (result.getErrorMessage(), "Not a valid Skin file");
        }
    }

    // The folder has to be removed with its contents, since the temporary file object can delete
    // an empty folder but not a filled one.
    folder.deleteRecursively();
}

TEST (SkinManager, TheBuiltInArchiveLoads)
{
    auto archive = BuiltInResources::openArchive();
    ASSERT_GT (archive->getNumEntries(), 0);

    KR5SkinManager skin;
    // The skin document is itself an entry of the archive, so it is read from there first.
    ASSERT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), juce::String());
    ASSERT_EQ (skin.loadResources (*archive), juce::String());
    EXPECT_EQ (skin.getSkinArchiveName(), "resources.zip");

    for (auto* section : { "PopupMenuSkin", "MenuBarSkin", "QM-MenuBarSkin", "AlertWindowSkin", "TitlebarSkin",
                           "TooltipSkin", "ScrollbarSkin", "TableHeaderSkin", "GenericDialog", "ColorFilterMenu" })
        EXPECT_NE (skin.getSection (section), nullptr) << section;

    EXPECT_NE (skin.getTypeface ("Fonts/DejaVuSans.ttf"), nullptr);
    EXPECT_NE (skin.getTypeface ("Fonts/DejaVuSans-Bold.ttf"), nullptr);
    EXPECT_NE (skin.getTypeface ("Fonts/DejaVuSansCondensed.stf"), nullptr);
    // This is not null because the built-in archive brings its own fallback typeface.
    EXPECT_NE (skin.getTypeface ("Fonts/absent.ttf"), nullptr);
    EXPECT_TRUE (skin.getImage (SkinManager::fallbackImageName).isValid());
    EXPECT_NE (skin.getDrawable ("svg/titlebar/pause.svg", false), nullptr);
    // Decoding is not deferred here, so an empty list covers the archive's other images, drawings
    // and fonts as well as those looked up above.
    EXPECT_TRUE (skin.getProblems().isEmpty()) << skin.getProblems().joinIntoString ("\n");

    for (auto* layout : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
    {
        auto root = juce::parseXML (BuiltInResources::readEntry (*archive, layout).toString());
        // Stops the test on a layout that does not parse, as root is dereferenced next.
        ASSERT_NE (root, nullptr) << layout;
        EXPECT_EQ (root->getTagName(), "CONFIG");
        EXPECT_EQ (root->getStringAttribute ("name"), "KR5-Edit");
        EXPECT_EQ (root->getIntAttribute ("version"), 1);
        auto* device = root->getChildByName ("Device");
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->getIntAttribute ("model"), 18);
        EXPECT_EQ (device->getIntAttribute ("majorVersion"), 3);
    }
}

TEST (SkinManager, TheProductSkinManagerIsASingleton)
{
    auto* first = KR5SkinManager::getInstance();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (KR5SkinManager::getInstance(), first);
    KR5SkinManager::deleteInstance();
    EXPECT_EQ (KR5SkinManager::getInstanceWithoutCreating(), nullptr) << "a look-up never recreates it";

    auto* next = KR5SkinManager::getInstance();
    ASSERT_NE (next, nullptr) << "the next service container makes one of its own";
    // The new instance is not compared with the first, since it may be allocated at the same
    // address.
    EXPECT_EQ (KR5SkinManager::getInstanceWithoutCreating(), next);
    // Leaves no instance behind for the tests that run after this one.
    KR5SkinManager::deleteInstance();
}
