/*
 * Checks what an effect manager learns and stores, and how a parameter's display label is found
 * from it. Definitions belong to a block type, so whatever one compressor teaches is read back
 * through another, while parameter states belong to a single effect id and channel. The two meet
 * when a state without text takes its text from the value names of the shared definition. Firmware
 * version and identity also steer the data: a change of either drops the learnt definitions, and
 * the version decides which layout pages can supply a label. The label tests at the end add a
 * small hand-built layout to the same fixture.
 */
#include "effects/EffectParameterLabels.h"
#include "EffectTestSupport.h"
#include "effects/EffectCatalogue.h"

using namespace EffectTest;

namespace
{
struct EffectManagerTest : public ::testing::Test
{
    // Googletest builds a new fixture for each test, so a test starts with no definitions, no
    // instance records and firmware version 0.0.
    GenerationEffectManager effects;
};
} // namespace

// Tries both ways of writing a definition and the lookup on each id, then checks that the refused
// calls left nothing behind.
TEST_F (EffectManagerTest, EffectZeroShuntsAndUnknownIdsHaveNoDefinitions)
{
    struct Case
    {
        const char* what;
        int effectId;
    };

    // The shunt cases take both ends of the range, 1024 and 1087, and one id inside it, 1030. The
    // wide id is 65536 + 46: cut to 16 bits it would become 46, a real compressor, so the range
    // has to be checked before any narrowing.
    for (const auto& c : { Case { "none", 0 }, Case { "first shunt", 1024 }, Case { "a shunt", shunt }, Case { "last shunt", 1087 },
                           Case { "not in the catalogue", 500 }, Case { "wider than 16 bits", 0x10000 + compressor1 },
                           Case { "negative", -1 } })
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (effects.addParamValueName (c.effectId, 4, "Name"));
        EXPECT_FALSE (effects.setParamDefinition ({ c.effectId, 4, 0x10, 0.0f, 1.0f, 0, 0 }, 0));
        EXPECT_EQ (effects.getParamDefinition (c.effectId, 4).get(), nullptr);
    }

    EXPECT_FALSE (effects.hasDefinitions()) << "nothing was created for them";
    // The same trap for parameters: 0x10000 cut to 16 bits would land on parameter 0.
    EXPECT_FALSE (effects.addParamValueName (compressor1, 0x10000, "Name")) << "parameter ids are 16 bits";
}

// Teaches one block type through two of its instances and reads the result through a third id,
// which works because the effect id is first turned into its type.
TEST_F (EffectManagerTest, LookupsNeverCreateAndInstancesOfATypeShareItsDefinitions)
{
    // The lookup comes first, on an empty manager, so that an entry created by reading would show
    // in the next check.
    EXPECT_EQ (effects.getParamDefinition (compressor1, 4).get(), nullptr);
    EXPECT_FALSE (effects.hasDefinitions());

    // The parameters are first met in the order 4, 9, 2, which is neither ascending nor
    // descending, so the index checks below can tell learning order from sorting. The second name
    // for parameter 4 extends the existing definition.
    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Soft"));
    ASSERT_TRUE (effects.addParamValueName (compressor2, 4, "Hard"));
    ASSERT_TRUE (effects.setParamDefinition ({ compressor2, 9, 0xD0, 0.0f, 1.0f, 3, 4 }, 0x8001));
    ASSERT_TRUE (effects.addParamValueName (compressor1, 2, "Later"));

    // Effect id 49 was never written to. It still finds the names given through 46 and 47, since
    // all three ids lead to the compressor type.
    const auto definition = effects.getParamDefinition (49, 4);
    ASSERT_NE (definition.get(), nullptr);
    EXPECT_EQ (definition->getValueNames(), juce::StringArray ({ "Soft", "Hard" }));
    EXPECT_TRUE (definition->hasChanged());
    // The flags, passed apart from the other fields when the definition was set, come back as the
    // last property.
    EXPECT_EQ (effects.getParamDefinition (compressor1, 9)->getProperties(),
               (ParamDefinition::Properties { 0xD0, 0.0f, 1.0f, 3, 4, 0x8001 }));

    const auto compressors = effects.findEffectDefinition (compressorType);
    ASSERT_NE (compressors.get(), nullptr);
    ASSERT_EQ (compressors->getNumParamDefinitions(), 3);
    EXPECT_EQ (compressors->getParamDefinition (0)->getId(), 4) << "kept in the order learnt";
    EXPECT_EQ (compressors->getParamDefinition (1)->getId(), 9);
    EXPECT_EQ (compressors->getParamDefinition (2)->getId(), 2);
    // Three definitions take the indexes 0 to 2, so index 3 is the first one past the end and
    // yields null.
    EXPECT_EQ (compressors->getParamDefinition (3).get(), nullptr);
    EXPECT_EQ (compressors->addParamDefinition (9), compressors->findParamDefinition (9)) << "one definition per id";

    // The starting text shows whether a call wrote to its output. Index 1 is "Hard"; index 2 is
    // past the two names, and parameter 5 has no definition at all.
    juce::String name ("kept");
    EXPECT_TRUE (effects.getValueName (compressor2, 4, 1, name));
    EXPECT_EQ (name, "Hard");
    EXPECT_FALSE (effects.getValueName (compressor2, 4, 2, name));
    EXPECT_FALSE (effects.getValueName (compressor2, 5, 0, name));
    EXPECT_EQ (name, "Hard") << "a failed lookup leaves the text alone";
}

TEST_F (EffectManagerTest, CabinetValuesGoToTheFirstCabinetsType)
{
    // The first argument differs between the calls, 1234 and then 0, yet both values must reach
    // the same list: it does not select the type.
    ASSERT_TRUE (effects.addCabinetParamValue (1234, 0xFFF3, 7));
    ASSERT_TRUE (effects.addCabinetParamValue (0, 0xFFF3, 9));

    const auto list = effects.getParamDefinition (64, 0xFFF3);
    ASSERT_NE (list.get(), nullptr) << "every cabinet shares the definitions of cabinet 1";
    EXPECT_EQ (list->getValues(), juce::Array<int> ({ 7, 9 }));
    // Compares addresses, not contents: ids 64 and 62 must reach the same object, so that a change
    // made through one is seen through the other.
    EXPECT_EQ (list.get(), effects.getParamDefinition (cab1, 0xFFF3).get());
}

// Runs a chain of list edits on one definition and checks after each that the changed flag agrees
// with the reported success.
TEST_F (EffectManagerTest, ListOperationsReportTheirRangeAndSetTheChangedFlagOnlyOnChange)
{
    // One name and one value make index 0 valid and index 1 the first past the end in both lists.
    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "One"));
    const auto definition = effects.getParamDefinition (compressor1, 4);
    definition->addValue (10);

    struct Step
    {
        const char* what;
        std::function<bool()> run;
        bool succeeds;
    };

    // The steps build on each other, so their order matters: the rename leaves "First", the later
    // add makes "First, Two", and the value goes from 10 to 11 before the list is emptied. The two
    // calls wrapped with "return true" have no failing case here.
    const Step steps[] = {
        { "rename inside", [&] { return definition->setValueName (0, "First"); }, true },
        { "rename past the end", [&] { return definition->setValueName (1, "Second"); }, false },
        { "rename before the start", [&] { return definition->setValueName (-1, "None"); }, false },
        { "set a value inside", [&] { return definition->setValue (0, 11); }, true },
        { "set a value past the end", [&] { return definition->setValue (1, 12); }, false },
        { "add a name", [&] { definition->addValueName ("Two"); return true; }, true },
        { "clear the values", [&] { definition->clearValues(); return true; }, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Adding the first name and value, and each successful step, leaves the flag set. Without
        // this reset a failed step would seem to have changed something.
        definition->setChanged (false);
        EXPECT_EQ (step.run(), step.succeeds);
        EXPECT_EQ (definition->hasChanged(), step.succeeds);
    }

    EXPECT_EQ (definition->getValueNames(), juce::StringArray ({ "First", "Two" }));
    juce::String name ("kept");
    int value = -1;
    // With two names left, index 2 is just past the end, and with the values cleared even index 0
    // is. Both outputs must keep what they held before.
    EXPECT_FALSE (definition->getValueName (2, name));
    EXPECT_FALSE (definition->getValue (0, value));
    EXPECT_EQ (name, "kept");
    EXPECT_EQ (value, -1);

    // The last step left the definition marked as changed, and this test still holds it. The
    // manager answers for its current definitions only, so after the clear it reports no change.
    effects.clearDefinitions();
    EXPECT_FALSE (effects.isAnyDefinitionChanged());
    ASSERT_TRUE (effects.addParamValueName (compressor1, 5, "New"));
    EXPECT_TRUE (effects.isAnyDefinitionChanged());
}

// Definitions are shared between the manager and its callers: clearing gives up the manager's hold
// and does not destroy what a caller still uses.
TEST_F (EffectManagerTest, ADefinitionACallerHoldsOutlivesAClear)
{
    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Held"));
    const auto held = effects.getParamDefinition (compressor1, 4);
    const auto heldType = effects.findEffectDefinition (compressorType);

    effects.clearDefinitions();
    EXPECT_FALSE (effects.hasDefinitions());
    EXPECT_EQ (effects.getParamDefinition (compressor1, 4).get(), nullptr);

    // Writing to the detached definition must still work, and the held type must still list that
    // very object.
    held->addValueName ("Still here");
    EXPECT_EQ (held->getValueNames(), juce::StringArray ({ "Held", "Still here" }));
    EXPECT_EQ (heldType->findParamDefinition (4), held);

    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Fresh"));
    // Since the old definition is still held, its address cannot be reused, so differing pointers
    // do prove a new object. The names confirm it: neither "Held" nor "Still here" has carried
    // over.
    EXPECT_NE (effects.getParamDefinition (compressor1, 4), held) << "the store starts a new one";
    EXPECT_EQ (effects.getParamDefinition (compressor1, 4)->getValueNames(), juce::StringArray ("Fresh"));
}

//==============================================================================
TEST_F (EffectManagerTest, AStoredEmptyTextIsFilledFromTheValueNames)
{
    // Parameters 12 and 13 get the same index, 2, and differ only in having a text. Both go to
    // channel 1, not to the default channel, so a mixed-up channel would show.
    ASSERT_TRUE (effects.storeParamInfo (1, makeInfo (compressor1, 12, {}, 2)));
    ASSERT_TRUE (effects.storeParamInfo (1, makeInfo (compressor1, 13, "From the device", 2)));

    ParamInfo info;
    ASSERT_TRUE (effects.getParamInfo (compressor1, 12, 1, info));
    EXPECT_EQ (info.text, "") << "no definition, no text";
    EXPECT_EQ (info.intValue, 2);

    // The names are taught through compressor 2 and read through compressor 1, so the filling has
    // to go by the block type. They arrive after the state was stored, which rules out a text
    // fixed at storing time.
    for (const auto* name : { "Studio", "Optical", "Tube" })
        effects.addParamValueName (compressor2, 12, name);

    // These names would give "C" for index 2, so the text that is returned shows which source was
    // preferred.
    for (const auto* name : { "A", "B", "C" })
        effects.addParamValueName (compressor2, 13, name);

    ASSERT_TRUE (effects.getParamInfo (compressor1, 12, 1, info));
    EXPECT_EQ (info.text, "Tube") << "the third value name";
    ASSERT_TRUE (effects.getParamInfo (compressor1, 13, 1, info));
    EXPECT_EQ (info.text, "From the device");

    // Storing again replaces the earlier state of parameter 12. Index 7 is beyond the three names,
    // and the call still succeeds, with an empty text.
    ASSERT_TRUE (effects.storeParamInfo (1, makeInfo (compressor1, 12, {}, 7)));
    ASSERT_TRUE (effects.getParamInfo (compressor1, 12, 1, info));
    EXPECT_EQ (info.text, "") << "an index past the names gives no text";

    info.text = "untouched";

    // The state lies in channel 1 alone. Neither the other channels nor the out-of-range 4 and -1
    // may answer, or touch the output.
    for (const auto channel : { 0, 2, 3, 4, -1 })
        EXPECT_FALSE (effects.getParamInfo (compressor1, 12, channel, info)) << channel;

    // Compressor 2 shares the definitions but not the states: nothing was stored for it. Parameter
    // 14 was stored for neither.
    EXPECT_FALSE (effects.getParamInfo (compressor2, 12, 1, info));
    EXPECT_FALSE (effects.getParamInfo (compressor1, 14, 1, info));
    EXPECT_EQ (info.text, "untouched");
}

// Separates two kinds of refusal: an unsuitable effect id leaves no record, while a bad channel is
// noticed only after the record exists.
TEST_F (EffectManagerTest, StoringStateRefusesEffectZeroShuntsAndOtherChannels)
{
    EXPECT_FALSE (effects.storeParamInfo (0, makeInfo (shunt, 3, "x")));
    EXPECT_EQ (effects.findInstance (shunt), nullptr) << "nothing stored for a shunt";
    EXPECT_FALSE (effects.storeParamInfo (0, makeInfo (0, 3, "x")));
    EXPECT_EQ (effects.findInstance (0), nullptr);

    EXPECT_FALSE (effects.storeParamInfo (4, makeInfo (amp1, 3, "x")));
    // The record is fetched once and read again after three more stores, so the pointer has to
    // stay valid while its channels grow.
    const auto* record = effects.findInstance (amp1);
    ASSERT_NE (record, nullptr) << "the record is made before the channel is checked";
    juce::Array<ParamInfo> list;

    for (int channel = 0; channel < EffectInstanceRecord::numChannels; ++channel)
    {
        // An existing channel without entries is a success with an empty list, unlike a channel
        // out of range, which fails.
        ASSERT_TRUE (record->getChannelList (channel, list));
        EXPECT_TRUE (list.isEmpty());
    }

    ASSERT_TRUE (effects.storeParamInfo (2, makeInfo (amp1, 3, "first")));
    ASSERT_TRUE (effects.storeParamInfo (2, makeInfo (amp1, 4, "other")));
    // Repeats parameter 3 after parameter 4 was added. The entry is replaced where it stands, so
    // "second" is at index 0 and the list keeps two entries.
    ASSERT_TRUE (effects.storeParamInfo (2, makeInfo (amp1, 3, "second")));
    ASSERT_TRUE (record->getChannelList (2, list));
    ASSERT_EQ (list.size(), 2) << "one entry per parameter id";
    EXPECT_EQ (list[0].text, "second");
    EXPECT_EQ (list[1].text, "other");
}

// Uses a record on its own, without a manager, so its checks on effect id and channel are seen
// directly.
TEST_F (EffectManagerTest, AnInstanceRecordKeepsItsFieldsAndCopiesLabels)
{
    EffectInstanceRecord record (amp2);
    EXPECT_EQ (record.getState(), 255);
    EXPECT_EQ (record.getMarker(), 0xDEAD0000u);
    // Both fields are first moved off their defaults of 255 and 0xDEAD0000; otherwise the resets
    // would have nothing to prove.
    record.setState (3);
    record.setMarker (7);
    record.resetState();
    record.resetMarker();
    EXPECT_EQ (record.getState(), 255);
    EXPECT_EQ (record.getMarker(), 0xDEAD0000u);

    auto info = makeInfo (amp2, 8, "Label");
    info.word = 1;
    info.byte = 2;
    info.secondWord = 3;
    info.thirdWord = 4;
    info.value = 0.5f;
    info.rawBlock[31] = 9;
    // A record takes states for its own effect id only, here 59, and refuses one made for 58.
    EXPECT_FALSE (record.storeParamInfo (0, makeInfo (amp1, 8, "another effect's")));
    ASSERT_TRUE (record.storeParamInfo (0, info));

    ParamInfo copy;
    ASSERT_TRUE (record.getParamInfo (8, 0, copy));
    EXPECT_EQ (copy.rawBlock[31], 9);
    EXPECT_EQ (copy.thirdWord, 4);
    EXPECT_FLOAT_EQ (copy.value, 0.5f);

    ParamLabel label;
    ASSERT_TRUE (record.getParamLabel (8, 0, label));
    EXPECT_EQ (label.text, "Label");
    // The four numbers were stored as 1, 2, 3 and 4, so a field lost on the way into the label
    // would bring the sum below 10.
    EXPECT_EQ (label.word + label.byte + label.secondWord + label.thirdWord, 10);

    record.clearChannel (0);
    // Channel 7 does not exist; clearing it has to be harmless.
    record.clearChannel (7);
    EXPECT_FALSE (record.getParamInfo (8, 0, copy));
    juce::Array<ParamInfo> list;
    EXPECT_FALSE (record.getChannelList (4, list));

    // Both ids are 0 here, so comparing them would find a match. The record must refuse because it
    // has no effect of its own.
    EffectInstanceRecord unset;
    EXPECT_FALSE (unset.storeParamInfo (0, makeInfo (0, 1, "x"))) << "a record without an effect id stores nothing";
}

//==============================================================================
TEST_F (EffectManagerTest, AnotherFirmwareVersionClearsTheDefinitionsOnce)
{
    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Before"));
    effects.setFirmwareVersion (3, 1);
    EXPECT_FALSE (effects.hasDefinitions()) << "0.0 was stored before";

    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Learnt on 3.1"));
    effects.setFirmwareVersion (3, 1);
    EXPECT_TRUE (effects.hasDefinitions()) << "the same version keeps them";

    effects.setFirmwareVersion (3, 2);
    EXPECT_FALSE (effects.hasDefinitions());

    int major = 0, minor = 0;
    effects.getFirmwareVersion (major, minor);
    // Folds both parts into one number: 3 * 100 + 2 = 302.
    EXPECT_EQ (major * 100 + minor, 302);
}

// The identity follows the rule of the version, with one addition: passing null clears even when
// nothing differs.
TEST_F (EffectManagerTest, TheFirmwareIdentityClearsForNoneOrAnotherBlock)
{
    EffectManager::FirmwareIdentity first {}, second {};
    first.fill (1);
    second.fill (2);

    // Set before anything is learnt, because a block unlike the stored one would clear the
    // definitions.
    effects.setFirmwareIdentity (&first);
    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Learnt"));
    effects.setFirmwareIdentity (&first);
    EXPECT_TRUE (effects.hasDefinitions()) << "the stored block keeps them";

    effects.setFirmwareIdentity (&second);
    EXPECT_FALSE (effects.hasDefinitions());
    EXPECT_EQ (effects.getFirmwareIdentity(), second);

    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Learnt"));
    effects.setFirmwareIdentity (nullptr);
    EXPECT_FALSE (effects.hasDefinitions());
    // Null also resets the stored block to zeros, which is the starting point of the last check.
    EXPECT_EQ (effects.getFirmwareIdentity(), EffectManager::FirmwareIdentity {});

    ASSERT_TRUE (effects.addParamValueName (compressor1, 4, "Learnt"));
    effects.setFirmwareIdentity (nullptr);
    EXPECT_FALSE (effects.hasDefinitions()) << "none clears even when the block was zero";
}

//==============================================================================
namespace
{
/** An amplifier editor with two variants, "Clean" and "Lead", and the delay's, "Tape". */
struct ParameterLabelTest : public EffectManagerTest
{
    // Parameter 21 is bound twice on the first Clean page, in the parameter row and in the mixer
    // row, to show which one is found first. Parameter 20 exists in both amplifier variants under
    // different names, so the label reveals the variant chosen. The second Clean page applies from
    // firmware 9.0 on. The references returned by the helpers point into objects owned by the
    // layouts.
    ParameterLabelTest()
    {
        auto& amp = addEditor (layouts, amplifierType, { "Clean", "Lead" });
        auto& clean = addPage (*amp.getVariant (0));
        clean.pageControls.add (makeControl (20, "Gain\nStage", "Gain Stage of the Preamp"));
        clean.parameterRowControls.add (makeControl (21, "Bass"));
        clean.mixerRowControls.add (makeControl (22, "Level\r\nOut"));
        clean.mixerRowControls.add (makeControl (21, "Second Bass"));

        auto& cleanLater = addPage (*amp.getVariant (0));
        cleanLater.setLowerBound (9, 0);
        cleanLater.pageControls.add (makeControl (23, "From 9.00"));

        addPage (*amp.getVariant (1)).parameterRowControls.add (makeControl (20, "Lead Gain"));

        // "Tape" is deliberately the second variant: falling back to the first would give "Time"
        // instead of "Wow".
        auto& delay = addEditor (layouts, delayType, { "Digital", "Tape" });
        addPage (*delay.getVariant (1)).pageControls.add (makeControl (5, "Wow"));
        addPage (*delay.getVariant (0)).pageControls.add (makeControl (5, "Time"));
    }

    // Asks for a label with the fixture's layouts. The text starts as "stale", so an empty result
    // means the call cleared it. The return value is handed out only when the caller passes
    // somewhere to put it.
    juce::String label (int effectId, int parameterId, bool useLong = false, bool* found = nullptr)
    {
        juce::String text ("stale");
        const auto result = effects.getLabels().getParameterLabel (effectId, parameterId, useLong, &layouts, text);

        if (found != nullptr)
            *found = result;

        return text;
    }

    KR5EffectLayoutManager layouts;
};
} // namespace

TEST_F (ParameterLabelTest, ControlParameters38To69AreTheSequencerSteps)
{
    juce::String text;
    // Without layouts the call returns false, yet the step name is filled in, since it is computed
    // from the id: 40 - 38 + 1 = 3. The last step is 69 - 38 + 1 = 32.
    EXPECT_FALSE (effects.getLabels().getParameterLabel (controlId, 40, false, nullptr, text));
    EXPECT_EQ (text, "Sequencer 3");

    EXPECT_EQ (label (controlId, 38), "Sequencer 1");
    EXPECT_EQ (label (controlId, 69), "Sequencer 32");
    EXPECT_EQ (label (controlId, 70), "") << "past the steps the layouts decide";
    EXPECT_EQ (label (globalId, 40), "") << "only the Control block has them";
}

// Walks one parameter through the choices behind a label: the variant by type text, then the pages
// allowed by the firmware, then the first control bound to the parameter.
TEST_F (ParameterLabelTest, TheFirstBoundControlOfTheTypesVariantGivesTheLabel)
{
    bool found = false;
    EXPECT_EQ (label (amp1, 20, false, &found), "Gain Stage") << "no type text: the first variant";
    EXPECT_TRUE (found);
    EXPECT_EQ (label (amp1, 20, true), "Gain Stage of the Preamp");
    // "Second Bass" is bound to 21 as well, but the parameter row is met before the mixer row.
    EXPECT_EQ (label (amp1, 21, true), "Bass") << "an empty long name falls back to the name";
    EXPECT_EQ (label (amp1, 22), "Level Out") << "a two-line label comes back on one line";

    EXPECT_EQ (label (amp1, 99, false, &found), "");
    EXPECT_FALSE (found) << "no control binds it";
    // The manager is still at version 0.0, below the page's lower bound, so the control is passed
    // over as if it were not there.
    EXPECT_EQ (label (amp1, 23, false, &found), "") << "its page needs firmware 9.00";
    EXPECT_FALSE (found);

    effects.setFirmwareVersion (9, 0);
    EXPECT_EQ (label (amp1, 23, false, &found), "From 9.00");
    EXPECT_TRUE (found);

    const auto typeParameter = getTypeParamId (amp1);
    // Only amplifier 2 gets a type text, in lower case. Amplifier 1 has none stored and stays with
    // the first variant.
    ASSERT_TRUE (effects.storeParamInfo (0, makeInfo (amp2, typeParameter, "lead")));
    EXPECT_EQ (label (amp2, 20), "Lead Gain") << "the variant named by the type text, ignoring case";
    EXPECT_EQ (label (amp1, 20), "Gain Stage") << "each instance by its own type";

    ASSERT_TRUE (effects.storeParamInfo (0, makeInfo (amp2, typeParameter, "Unknown Model")));
    EXPECT_EQ (label (amp2, 20), "Gain Stage") << "a type without a variant falls back to the first";

    // The type text comes back as it was stored, even though no variant carries that name.
    juce::String typeText;
    EXPECT_TRUE (effects.getLabels().getTypeText (amp2, typeText));
    EXPECT_EQ (typeText, "Unknown Model");
}

TEST_F (ParameterLabelTest, TheDelayTakesItsTypeFromParameter11)
{
    // Both candidate parameters are stored with different texts. Reading the type from the first
    // would lead to "Time", from parameter 11 to "Wow".
    ASSERT_TRUE (effects.storeParamInfo (0, makeInfo (delay1, getTypeParamId (delay1), "Digital")));
    ASSERT_TRUE (effects.storeParamInfo (0, makeInfo (delay1, 11, "Tape")));
    EXPECT_EQ (label (delay1, 5), "Wow");
}

TEST_F (ParameterLabelTest, BlocksWithoutAnEditorOrTypeGiveNothing)
{
    // Starts as true so that the false below must have been written by the call.
    bool found = true;
    EXPECT_EQ (label (compressor1, 20, false, &found), "");
    EXPECT_FALSE (found);
    EXPECT_EQ (label (0, 20, false, &found), "");
    EXPECT_FALSE (found);

    juce::String text ("stale");
    // An ordinary parameter has no computed name, so without layouts there is no label, and the
    // old text is cleared.
    EXPECT_FALSE (effects.getLabels().getParameterLabel (amp1, 20, false, nullptr, text));
    EXPECT_EQ (text, "");

    EXPECT_FALSE (effects.getLabels().getTypeText (globalId, text)) << "Global has no type parameter";
    EXPECT_FALSE (effects.getLabels().getTypeText (shunt, text));
    EXPECT_FALSE (effects.getLabels().getTypeText (amp1, text)) << "nothing stored for its type";
}
