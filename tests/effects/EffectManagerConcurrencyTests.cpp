/*
 * Runs a worker thread that repeatedly clears and refills the effect definitions while the test's
 * own thread reads labels, value names, definitions and parameter infos. Every stored text is
 * derived from its parameter id and value index, so the reader can recognise a mixed-up result
 * without knowing how far the worker has got. A lookup that finds nothing is accepted, since it
 * may fall just after a clear. The second test checks that a definition obtained before a clear
 * stays usable afterwards.
 */
#include "effects/EffectParameterLabels.h"
#include "EffectTestSupport.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectManager.h"

#include <atomic>
#include <thread>

using namespace EffectTest;

namespace
{
constexpr int numParameters = 40;

/** The name a writer gives value index of a parameter, so that a reader can check what it saw. */
juce::String nameFor (int parameterId, int index)
{
    return "P" + juce::String (parameterId) + " V" + juce::String (index);
}

/**
    A definitions job on a worker: it clears the definitions, stores a definition and three value
    names for each parameter of the amplifier and the compressor, and starts again, while the test's
    own thread reads labels, value names and definitions as the panels do.
*/
struct EffectManagerConcurrencyTest : public ::testing::Test
{
    EffectManagerConcurrencyTest()
    {
        auto& page = addPage (*addEditor (layouts, amplifierType, { "Clean", "Lead" }).getVariant (1));

        // The line break in the control's text is expected back as a space, so "Label\n5" is read
        // as "Label 5".
        for (int id = 0; id < numParameters; ++id)
            page.pageControls.add (makeControl (id, "Label\n" + juce::String (id)));

        // Stores "Lead" as the amplifier's type, matching the variant that holds the controls. The
        // worker stores infos for amp2 only, so this one is not overwritten.
        effects.storeParamInfo (0, makeInfo (amp1, getTypeParamId (amp1), "Lead"));
    }

    void runDefinitionsJob (int passes)
    {
        Reply reply;
        reply.namedValues = 1;

        for (int pass = 0; pass < passes; ++pass)
        {
            effects.clearDefinitions();
            cleared.store (pass + 1);

            for (int id = 0; id < numParameters; ++id)
            {
                for (const auto effectId : { amp1, compressor1 })
                {
                    effects.storeParamDefinition (effectId, id, makeReply (reply));

                    for (int index = 0; index < 3; ++index)
                        effects.addParamValueName (effectId, id, nameFor (id, index));
                }

                // Comes after the value names because the info is stored with an empty text and
                // only the index id % 3. The reader expects the matching name in its place:
                // parameter 5 has index 2 and must read "P5 V2".
                effects.storeParamInfo (pass % 4, makeInfo (amp2, id, {}, id % 3));
            }
        }
    }

    KR5EffectManager effects;
    KR5EffectLayoutManager layouts;
    std::atomic<int> cleared { 0 };
};
} // namespace

TEST_F (EffectManagerConcurrencyTest, PanelsReadWhileAWorkerStoresAndClears)
{
    constexpr int passes = 60;
    std::atomic<bool> done { false };
    std::thread worker ([&]
    {
        runDefinitionsJob (passes);
        done.store (true);
    });

    int labelsRead = 0;

    while (! done.load())
    {
        for (int id = 0; id < numParameters; ++id)
        {
            juce::String label;

            if (effects.getLabels().getParameterLabel (amp1, id, false, &layouts, label))
            {
                EXPECT_EQ (label, "Label " + juce::String (id));
                ++labelsRead;
            }

            juce::String name;

            if (effects.getValueName (compressor1, id, 1, name))
            {
                EXPECT_EQ (name, nameFor (id, 1));
            }

            // The definition is held for the whole block, so a clear by the worker cannot destroy
            // it during the loop. It may have any number of names from none to three, so only
            // their prefix is checked.
            if (const auto definition = effects.getParamDefinition (amp1, id))
            {
                for (const auto& held : definition->getValueNames())
                    EXPECT_TRUE (held.startsWith ("P" + juce::String (id) + " V"));
            }

            ParamInfo info;

            for (int channel = 0; channel < EffectInstanceRecord::numChannels; ++channel)
            {
                if (effects.getParamInfo (amp2, id, channel, info) && info.text.isNotEmpty())
                {
                    EXPECT_EQ (info.text, nameFor (id, id % 3));
                }
            }

            // The result depends on timing and is ignored; the call is here to run against the
            // worker's writes.
            effects.isAnyDefinitionChanged();
        }
    }

    worker.join();
    EXPECT_EQ (cleared.load(), passes);
    EXPECT_GT (labelsRead, 0);
    // Each pass clears first and then stores, so after the join the last pass has left a complete
    // set of 40.
    EXPECT_EQ (effects.findEffectDefinition (amplifierType)->getNumParamDefinitions(), numParameters);
}

TEST_F (EffectManagerConcurrencyTest, ADefinitionHeldByAPanelSurvivesTheWorkersClear)
{
    effects.addParamValueName (amp1, 5, nameFor (5, 0));
    const auto held = effects.getParamDefinition (amp1, 5);
    ASSERT_NE (held.get(), nullptr);

    std::thread worker ([this] { runDefinitionsJob (3); });
    worker.join();

    // The worker gave parameter 5 three names in each pass. The held definition still has its
    // single one, so the new names went to another object.
    EXPECT_EQ (held->getValueNames(), juce::StringArray (nameFor (5, 0))) << "the held one left the store untouched";
    EXPECT_NE (effects.getParamDefinition (amp1, 5), held);
    held->addValueName ("still usable");
    EXPECT_EQ (held->getNumValueNames(), 2);
}
