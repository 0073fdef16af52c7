/*
 * Fills an image depot with records that have only a name and checks which record an effect id or
 * a block type leads to, then checks the depot's ownership of icons and colour items, its
 * singleton calls and the painting of a coloured menu item. The order of calls matters for the
 * look-ups: records are added first, assignEffectIds then gives them ids according to their names,
 * and a look-up by block type also needs a catalogue function that turns the type into an effect
 * id.
 */
#include "effects/EffectCatalogue.h"
#include "skin/KR5ImageDepot.h"
#include "skin/QELResizableComponent.h"
#include "skin/SkinValues.h"

#include <gtest/gtest.h>

namespace
{
// The name is all that the look-ups under test need. Ownership of the record passes to the depot.
void addRecord (ImageDepot& depot, const juce::String& name)
{
    auto record = std::make_unique<Z3BLOCK_IMAGES>();
    record->name = name;
    depot.addBlockImages (std::move (record));
}

// Gives a null result a printable name, so the case tables can expect "none" and a failure shows
// which record was found.
juce::String nameOf (const Z3BLOCK_IMAGES* record)
{
    return record != nullptr ? record->name : juce::String ("none");
}
} // namespace

TEST (KR5ImageDepot, FindsBlockImagesByEffectId)
{
    KR5ImageDepot depot;
    EXPECT_EQ (depot.findEffectImage (58), nullptr);

    // The order fixes the indexes used at the end: the first "Amp" is 1, "IRPlayer" is 3, and the
    // second "Amp", added after the loop, is 8.
    for (auto* name : { "shunt", "Amp", "Drive", "IRPlayer", "Global", "amp", "Input3", "Compressor" })
        addRecord (depot, name);

    addRecord (depot, "Amp");
    EXPECT_FALSE (depot.addBlockImages (nullptr));
    depot.assignEffectIds();

    const struct
    {
        // The ids test the ends of ranges: 1087 is still a shunt and 1088 is not, 120 is a Drive
        // and 121 is not. 58 + 65536 has the same low 16 bits as 58 and must find the same record.
        int effectId;
        const char* name;
    } cases[] = {
        { 1024, "shunt" }, { 1087, "shunt" },    { 1088, "none" }, { 118, "Drive" },      { 120, "Drive" },
        { 121, "none" },   { 58, "Amp" },        { 59, "Amp" },    { 58 + 65536, "Amp" }, { 1, "Global" },
        { 39, "Input3" },  { 47, "Compressor" }, { 195, "none" },  { 0, "none" },
    };

    for (auto& c : cases)
        EXPECT_EQ (nameOf (depot.findEffectImage (c.effectId)), c.name) << c.effectId;

    // The first record in skin order wins; the second "Amp" holds the same ids.
    EXPECT_EQ (depot.findEffectImage (58), depot.getBlockImages()[1]);
    EXPECT_TRUE (depot.getBlockImages()[8]->hasEffectId (58));
    // "IRPlayer" is a record whose name gets no effect ids, so no id can lead to it.
    EXPECT_TRUE (depot.getBlockImages()[3]->effectIds.isEmpty());
}

TEST (KR5ImageDepot, FindsABlockTypeByItsFirstEffectIdInTheCatalogue)
{
    KR5ImageDepot depot;

    for (auto* name : { "Drive", "Amp", "shunt" })
        addRecord (depot, name);

    depot.assignEffectIds();
    // Types are derived from effect ids here, so the test doesn't depend on how the types are
    // numbered.
    const auto ampType = getEffectType (58);
    EXPECT_EQ (depot.findBlockTypeImage (ampType), nullptr) << "no catalogue given yet";

    // From here a look-up takes two steps: the type of 119, for example, gives the first effect id
    // of that type, and that id finds the "Drive" record.
    depot.setBlockTypeCatalogue (getFirstEffectIdOfType);

    const struct
    {
        int blockType;
        const char* name;
    } cases[] = {
        { ampType, "Amp" },
        { getEffectType (119), "Drive" },
        { getEffectType (1030), "shunt" },
        { getEffectType (66), "none" }, // a Reverb type, but no "Reverb" record
        { -1, "none" },
        { 999, "none" }, // a type that no id-to-type pair holds
    };

    for (auto& c : cases)
        EXPECT_EQ (nameOf (depot.findBlockTypeImage (c.blockType)), c.name) << c.blockType;
}

TEST (KR5ImageDepot, ClearingEmptiesTheRecordsAndTheColourItems)
{
    KR5ImageDepot depot;
    addRecord (depot, "Amp");
    depot.colourItems.add (new ColoredMenuItem ("Red", juce::Colours::red));
    // A SafePointer becomes null when its component is deleted, so the check below proves deletion
    // and not just removal from the array.
    juce::Component::SafePointer<juce::Component> item (depot.colourItems.getFirst());

    depot.clearObjects();
    EXPECT_TRUE (depot.colourItems.isEmpty());
    EXPECT_EQ (item.getComponent(), nullptr);
    // The two clearing calls are separate: the block records outlast clearObjects and go only with
    // clearBlockImages.
    EXPECT_EQ (depot.getBlockImages().size(), 1);

    depot.clearBlockImages();
    EXPECT_TRUE (depot.getBlockImages().isEmpty());
}

TEST (KR5ImageDepot, ReplacingAnIconDeletesThePreviousOne)
{
    KR5ImageDepot depot;
    depot.setCabResolutionIcon (ImageDepot::CabResolution::finedex, std::make_unique<juce::DrawableRectangle>());
    // Watches the first icon, because a plain pointer couldn't show whether the replacement
    // deleted it.
    juce::Component::SafePointer<juce::Drawable> first (
        depot.getCabResolutionIcon (ImageDepot::CabResolution::finedex));
    ASSERT_NE (first.getComponent(), nullptr);

    depot.setCabResolutionIcon (ImageDepot::CabResolution::finedex, std::make_unique<juce::DrawableRectangle>());
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_NE (depot.getCabResolutionIcon (ImageDepot::CabResolution::finedex), nullptr);
    // Each resolution has its own slot, so setting one leaves the other empty.
    EXPECT_EQ (depot.getCabResolutionIcon (ImageDepot::CabResolution::plenex), nullptr);
}

TEST (KR5ImageDepot, IsASingletonThatALookUpNeverRecreates)
{
    auto* depot = KR5ImageDepot::getInstance();
    ASSERT_NE (depot, nullptr);
    EXPECT_EQ (KR5ImageDepot::getInstance(), depot);
    KR5ImageDepot::deleteInstance();
    EXPECT_EQ (KR5ImageDepot::getInstanceWithoutCreating(), nullptr);

    // The new pointer isn't compared with the old one, since the allocator may hand out the same
    // address again.
    auto* next = KR5ImageDepot::getInstance();
    ASSERT_NE (next, nullptr) << "the next service container makes one of its own";
    EXPECT_EQ (KR5ImageDepot::getInstanceWithoutCreating(), next);
    // Leaves no instance behind for the tests that run after this one.
    KR5ImageDepot::deleteInstance();
}

TEST (ColoredMenuItem, PaintsItsColourNameAndHoverOutlineInItsOwnArea)
{
    juce::Component menu;
    menu.setSize (120, 40);
    ColoredMenuItem item ("Blue", juce::Colour (0xff3f7fbf));
    menu.addAndMakeVisible (item);
    // The item sits at x = 2 in its parent, yet the outline below starts at 2 and not at 4: it is
    // in the item's own coordinates, 2 pixels in from each side.
    item.setBounds (2, 0, 100, 20);

    EXPECT_EQ (item.getHoverOutlineArea(), juce::Rectangle<int> (2, 2, 96, 16));

    const auto image = item.createComponentSnapshot (item.getLocalBounds(), false, 1.0f);
    // Both sampled pixels lie just outside the outline area, which ends at column 97 and row 17,
    // so they show the plain fill.
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xff3f7fbfu);
    EXPECT_EQ (image.getPixelAt (98, 18).getARGB(), 0xff3f7fbfu);
}

TEST (ColoredMenuItem, ATransparentItemShowsItsNameOverTheMenuBackground)
{
    const juce::Colour menuBackground (0xff2e3034);
    ColoredMenuItem item ("None", parseSkinColour ("00000000"));
    item.setTextStyle ({}, 14.0f, juce::Colour (0xffe0e3e6));
    item.setBounds (0, 0, 100, 20);

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    juce::Graphics g (image);
    g.fillAll (menuBackground);
    // Painting onto the filled image lets a transparent item show what lies beneath it.
    item.paintEntireComponent (g, false);

    EXPECT_EQ (image.getPixelAt (2, 2), menuBackground) << "no fill over the background";

    int textPixels = 0;

    // The background has a brightness of about 0.2 and the text colour about 0.9, so 0.6 separates
    // letter pixels from the rest.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            textPixels += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;

    EXPECT_GT (textPixels, 10) << "the name is drawn";
}

TEST (ColoredMenuItem, TheHoverOutlineIsTheSkinsDashedOutlineInBlack)
{
    juce::Image outlined (juce::Image::ARGB, 40, 20, true), dashed (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (outlined);
        strokeRectOutline (g, { 2, 2, 36, 16 }, 1.0f);
    }
    {
        juce::Graphics g (dashed);
        drawDashedRect (g, { 2, 2, 36, 16 }, juce::Colours::black, 1.0f);
    }

    int inked = 0;

    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // ASSERT stops at the first difference instead of reporting up to 800 of them.
            ASSERT_EQ (outlined.getPixelAt (x, y), dashed.getPixelAt (x, y)) << x << "," << y;
            inked += outlined.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }

    // Row 2 is the outline's top edge. Of its columns, 4 to 35 are counted, which keeps clear of
    // the corners.
    int gapsOnTopEdge = 0;

    for (int x = 4; x < 36; ++x)
        gapsOnTopEdge += outlined.getPixelAt (x, 2).getAlpha() == 0 ? 1 : 0;

    // Two blank images would also compare equal, so some ink is required.
    EXPECT_GT (inked, 20);
    EXPECT_GT (gapsOnTopEdge, 8) << "dashed, not solid";
}
