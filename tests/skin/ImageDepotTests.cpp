#include "skin/KR5ImageDepot.h"

#include <gtest/gtest.h>

namespace
{
void addRecord (ImageDepot& depot, const juce::String& name)
{
    auto record = std::make_unique<Z3BLOCK_IMAGES>();
    record->name = name;
    depot.addBlockImages (std::move (record));
}

juce::String nameOf (const Z3BLOCK_IMAGES* record)
{
    return record != nullptr ? record->name : juce::String ("none");
}
} // namespace

TEST (KR5ImageDepot, FindsBlockImagesByEffectId)
{
    KR5ImageDepot depot;
    EXPECT_EQ (depot.findEffectImage (58), nullptr);

    for (auto* name : { "shunt", "Amp", "Drive", "IRPlayer", "Global", "amp", "Input3", "Compressor" })
        addRecord (depot, name);

    addRecord (depot, "Amp");
    EXPECT_FALSE (depot.addBlockImages (nullptr));
    depot.assignEffectIds();

    const struct
    {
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
    EXPECT_TRUE (depot.getBlockImages()[3]->effectIds.isEmpty());
}

TEST (KR5ImageDepot, ReplacingAnIconDeletesThePreviousOne)
{
    KR5ImageDepot depot;
    depot.setCabResolutionIcon (ImageDepot::CabResolution::finedex, std::make_unique<juce::DrawableRectangle>());
    juce::Component::SafePointer<juce::Drawable> first (
        depot.getCabResolutionIcon (ImageDepot::CabResolution::finedex));
    ASSERT_NE (first.getComponent(), nullptr);

    depot.setCabResolutionIcon (ImageDepot::CabResolution::finedex, std::make_unique<juce::DrawableRectangle>());
    EXPECT_EQ (first.getComponent(), nullptr);
    EXPECT_NE (depot.getCabResolutionIcon (ImageDepot::CabResolution::finedex), nullptr);
    EXPECT_EQ (depot.getCabResolutionIcon (ImageDepot::CabResolution::plenex), nullptr);
}

TEST (KR5ImageDepot, IsASingletonThatIsNeverRecreated)
{
    auto* depot = KR5ImageDepot::getInstance();
    ASSERT_NE (depot, nullptr);
    EXPECT_EQ (KR5ImageDepot::getInstance(), depot);
    KR5ImageDepot::deleteInstance();
    EXPECT_EQ (KR5ImageDepot::getInstance(), nullptr);
}

TEST (ColoredMenuItem, PaintsItsColourNameAndHoverOutlineInItsOwnArea)
{
    juce::Component menu;
    menu.setSize (120, 40);
    ColoredMenuItem item ("Blue", juce::Colour (0xff3f7fbf));
    menu.addAndMakeVisible (item);
    item.setBounds (2, 0, 100, 20);

    EXPECT_EQ (item.getHoverOutlineArea(), juce::Rectangle<int> (2, 2, 96, 16));

    const auto image = item.createComponentSnapshot (item.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xff3f7fbfu);
    EXPECT_EQ (image.getPixelAt (98, 18).getARGB(), 0xff3f7fbfu);
}
