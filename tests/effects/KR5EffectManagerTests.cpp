/*
 * Checks how KR5EffectManager turns raw reply blocks into stored parameter definitions, and how it
 * builds the label text of a modifier. Each test starts with a fresh manager from the fixture,
 * writes through storeParamDefinition or addParamValueName and reads back through
 * getParamDefinition, which may map the parameter id to another one first. The label tests extend
 * the same fixture with a layout manager, because the name of a target parameter can come from the
 * control bound to it.
 */
#include "EffectTestSupport.h"
#include "effects/KR5EffectManager.h"
#include "support/TestFolder.h"

using namespace EffectTest;

namespace
{
struct KR5EffectManagerTest : public ::testing::Test
{
    KR5EffectManager effects;
};
} // namespace

TEST_F (KR5EffectManagerTest, BothReplyLayoutsStoreTheSameDefinition)
{
    // The flag word 0x0001 and the named-values word 1 end up as one number: bit 15 is 0x8000, so
    // the stored flags read 0x8001.
    const Reply reply { 0x30, -12.5f, 24.0f, 7, 9, 1, 0x0001 };
    KR5EffectManager longForm;

    ASSERT_TRUE (effects.storeParamDefinition (compressor1, 4, makeReply (reply, 32)));
    ASSERT_TRUE (longForm.storeParamDefinition (compressor1, 4, makeReply (reply, 36)));

    const auto stored = effects.getParamDefinition (compressor1, 4);
    ASSERT_NE (stored.get(), nullptr);
    EXPECT_EQ (stored->getProperties(), (ParamDefinition::Properties { 0x30, -12.5f, 24.0f, 7, 9, 0x8001 }))
        << "the string flag word sets bit 15";
    EXPECT_EQ (longForm.getParamDefinition (compressor1, 4)->getProperties(), stored->getProperties())
        << "the 36-byte reply's word at 16-19 is not used";
    EXPECT_TRUE (stored->hasChanged());

    // `stored` is not fetched again after this second store, so the new flags show up in it only
    // if the manager updates the existing object. With no named values, bit 15 stays clear and
    // 0x0100 is stored as it came.
    Reply unnamed = reply;
    unnamed.namedValues = 0;
    unnamed.flags = 0x0100;
    ASSERT_TRUE (effects.storeParamDefinition (compressor1, 4, makeReply (unnamed, 36)));
    EXPECT_EQ (stored->getProperties().flags, 0x0100) << "the same definition, replaced";
}

TEST_F (KR5EffectManagerTest, RepliesOfOtherLengthsStoreADefinitionOfZerosAndMarkItChanged)
{
    const Reply reply { 0x30, -12.5f, 24.0f, 7, 9, 1, 0x0001 };

    for (const size_t size : { 0, 31, 33, 35, 40 })
    {
        SCOPED_TRACE ((int) size);
        // The manager lives through the whole loop, so every pass first puts back real values;
        // otherwise the zeros checked below could be left over from the pass before.
        ASSERT_TRUE (effects.storeParamDefinition (compressor1, 2, makeReply (reply, 32)));
        const auto stored = effects.getParamDefinition (compressor1, 2);
        // Clearing the mark makes the later check prove that the odd-length reply set it, not the
        // full reply just stored.
        stored->setChanged (false);

        // Bytes that a 32-byte layout would read as values count for nothing at another length.
        auto data = makeReply (reply, 36);
        // Resizing keeps the leading bytes of the reply and fills only added space with zeros, so
        // at 31, 33, 35 and 40 bytes there is still real data that must be ignored.
        data.setSize (size, true);
        EXPECT_TRUE (effects.storeParamDefinition (compressor1, 2, data));
        EXPECT_EQ (stored->getProperties(), (ParamDefinition::Properties { 0, 0.0f, 0.0f, 0, 0, 0 })) << "replaced by zeros";
        EXPECT_TRUE (stored->hasChanged());

        // Parameter 3 is missing only on the first pass, with the empty block. Later passes
        // replace the definition created then.
        EXPECT_TRUE (effects.storeParamDefinition (compressor1, 3, juce::MemoryBlock (size, true)));
        const auto created = effects.getParamDefinition (compressor1, 3);
        ASSERT_NE (created.get(), nullptr) << "created when missing";
        EXPECT_EQ (created->getProperties(), (ParamDefinition::Properties { 0, 0.0f, 0.0f, 0, 0, 0 }));
        EXPECT_TRUE (created->hasChanged());
    }
}

TEST_F (KR5EffectManagerTest, EffectsWithoutABlockTypeStoreNothing)
{
    for (const int effectId : { 0, 500, shunt })
    {
        SCOPED_TRACE (effectId);
        EXPECT_FALSE (effects.storeParamDefinition (effectId, 4, makeReply ({})));
    }

    EXPECT_FALSE (effects.hasDefinitions());
}

TEST_F (KR5EffectManagerTest, TheModifierChannelAlwaysReachesFour)
{
    for (const int modifier : { firstModifierId, 34 })
    {
        // A reported 100 comes back as 4 too, so the maximum is overwritten and not merely raised
        // to a minimum of four.
        for (const float reported : { 3.0f, 100.0f, -1.0f })
        {
            Reply reply;
            reply.maximum = reported;
            ASSERT_TRUE (effects.storeParamDefinition (modifier, KR5EffectManager::modifierChannelParameter, makeReply (reply)));
            EXPECT_FLOAT_EQ (effects.getParamDefinition (modifier, 17)->getProperties().maximum, 4.0f);
        }
    }

    // These two stores differ from the special case in one part each: the parameter beside it, and
    // the same parameter of another effect. Both keep the 24 that a default Reply carries.
    ASSERT_TRUE (effects.storeParamDefinition (firstModifierId, 16, makeReply ({})));
    EXPECT_FLOAT_EQ (effects.getParamDefinition (firstModifierId, 16)->getProperties().maximum, 24.0f);
    ASSERT_TRUE (effects.storeParamDefinition (compressor1, 17, makeReply ({})));
    EXPECT_FLOAT_EQ (effects.getParamDefinition (compressor1, 17)->getProperties().maximum, 24.0f) << "only the modifiers'";
}

TEST_F (KR5EffectManagerTest, ArrayElementsShareTheDefinitionOfTheirFirst)
{
    struct Case
    {
        int effectId, parameterId, sharedId;
    };

    // The cases lie at the edges of each run. The foot controller's runs are 108 ids long, so 0 to
    // 107 share 0 and 972 to 1079 share 972, while 108 and 971 stand for themselves. Effect 200
    // does the same with runs of 24: 23 maps to 0, 239 to 216, and 240 is its own again.
    const Case cases[] = {
        { footControllerId, 0, 0 },       { footControllerId, 50, 0 },      { footControllerId, 107, 0 },
        { footControllerId, 108, 108 },   { footControllerId, 971, 971 },   { footControllerId, 972, 972 },
        { footControllerId, 1079, 972 },  { footControllerId, 1080, 1080 }, { 200, 23, 0 },
        { 200, 24, 24 },                  { 200, 215, 215 },                { 200, 239, 216 },
        { 200, 240, 240 },                { globalId, 6992, 6992 },         { globalId, 6998, 6993 },
        { globalId, 6999, 6999 },         { globalId, 7000, 7000 },         { globalId, 7023, 7000 },
        { globalId, 7024, 7024 },         { globalId, 7047, 7024 },         { globalId, 7048, 7048 },
        { 201, 50, 50 },
    };

    // Names are added under the shared ids only. An element such as foot controller parameter 50
    // has no definition of its own at this point, so the lookup below succeeds only through the
    // mapping.
    for (const auto& c : cases)
        ASSERT_TRUE (effects.addParamValueName (c.effectId, c.sharedId, juce::String (c.sharedId)));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.effectId) + ", " + juce::String (c.parameterId));
        const auto definition = effects.getParamDefinition (c.effectId, c.parameterId);
        ASSERT_NE (definition.get(), nullptr);
        EXPECT_EQ (definition->getId(), c.sharedId);
    }

    // Storing uses the id as given, whereas getParamDefinition maps it first. Going through the
    // effect definition avoids the mapping and shows that the entry for 50 exists.
    ASSERT_TRUE (effects.storeParamDefinition (footControllerId, 50, makeReply ({})));
    EXPECT_EQ (effects.getParamDefinition (footControllerId, 50)->getId(), 0)
        << "an element's own definition is stored but never looked up";
    EXPECT_NE (effects.findEffectDefinition (56)->findParamDefinition (50), nullptr);
}

TEST_F (KR5EffectManagerTest, TheDeviceHasNoModifierFiles)
{
    TestFolder folder;
    EXPECT_FALSE (effects.exportModifiers (folder["modifiers.csv"]));
    EXPECT_FALSE (folder["modifiers.csv"].exists());

    // The file exists this time, so the refusal to import cannot be put down to a missing file.
    ASSERT_TRUE (folder["modifiers.csv"].replaceWithText ("Modifier Id, Effect Id\n"));
    EXPECT_FALSE (effects.importModifiers (folder["modifiers.csv"]));
}

//==============================================================================
namespace
{
/** Modifier 1 (effect id 3) as the device reports it, with value names for its sources. */
struct ModifierLabelTest : public KR5EffectManagerTest
{
    ModifierLabelTest()
    {
        // The order of the names sets their values: None is 0, LFO 1 is 1 and LFO 2 is 2.
        for (const auto* name : { "None", "LFO 1", "LFO 2" })
            effects.addParamValueName (firstModifierId, 0, name);

        // The control's name holds a line break, which the label must turn into a space: "Gain
        // Stage".
        addPage (*addEditor (layouts, amplifierType, { "Clean" }).getVariant (0)).pageControls.add (makeControl (20, "Gain\nStage"));
    }

    void report (int parameterId, int value)
    {
        ASSERT_TRUE (effects.storeParamInfo (0, makeInfo (firstModifierId, parameterId, {}, value)));
    }

    // The call has to succeed even for a modifier that is not in use, since "Not Used" is a label
    // and not a failure.
    juce::String label (int modifierId = firstModifierId)
    {
        juce::String text;
        EXPECT_TRUE (effects.getModifierLabel (modifierId, &layouts, text));
        return text;
    }

    KR5EffectLayoutManager layouts;
};
} // namespace

TEST_F (ModifierLabelTest, AModifierWithoutASourceIsNotUsedWhateverItsTarget)
{
    EXPECT_EQ (label(), "01 : Not Used") << "nothing reported";

    // The target is reported before any source, to show that it stays out of the label until the
    // source has a value.
    report (8, amp1);
    report (9, 20);
    EXPECT_EQ (label(), "01 : Not Used") << "no source reported";

    report (0, 0);
    EXPECT_EQ (label(), "01 : Not Used");
    // Labels count from the first modifier: effect id 3 is 01, so 34 is 32.
    EXPECT_EQ (label (34), "32 : Not Used");
}

TEST_F (ModifierLabelTest, ASourceNamesItselfAndItsTarget)
{
    report (0, 2);
    EXPECT_EQ (label(), "01 : LFO 2") << "no target reported";

    report (8, amp1);
    EXPECT_EQ (label(), "01 : LFO 2 : Amp 1") << "no target parameter reported";

    report (9, 20);
    EXPECT_EQ (label(), "01 : LFO 2 : Amp 1 (Gain Stage)");

    report (9, 99);
    EXPECT_EQ (label(), "01 : LFO 2 : Amp 1") << "a parameter no control binds has no label";

    // The fixture adds no control for this effect, so its parameter name does not depend on one
    // bound there.
    report (8, controlId);
    report (9, 40);
    EXPECT_EQ (label(), "01 : LFO 2 : Control (Sequencer 3)");

    // Value 9 lies past the three names. The source then reads "Not Used" as it does for value 0,
    // but here the target is still appended.
    report (0, 9);
    EXPECT_EQ (label(), "01 : Not Used : Control (Sequencer 3)") << "a source without a name";
}
