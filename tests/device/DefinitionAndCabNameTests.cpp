/*
 * Checks how replies about parameter definitions and value names reach the effect manager, and how
 * cabinet value names are read back from it. The reply tests encode a message with the codec and
 * pass it straight to the handlers of a worker whose thread does not run, so no request is sent.
 * The cabinet tests fill the name lists by hand and then ask the KR5's device manager, whose
 * answer depends on the firmware version it has identified. Both groups judge the outcome by the
 * fixture's effects object.
 */
#include "DeviceTestFixture.h"
#include "effects/EffectCatalogue.h"

namespace
{
constexpr int compressorType = 7;

/** The worker thread that reads definitions, built but never started. */
class DefinitionReplyTest : public SimulatedDeviceTest
{
protected:
    // The kind is that of a definition for the value-name replies too; the name handler accepts
    // them all the same. The data has to fit into the reply's data array, as the whole block is
    // copied.
    juce::MidiMessage makeReply (int a, int b, int status, const juce::MemoryBlock& data)
    {
        ParamMessage reply;
        reply.kind = paramKindDefinition;
        reply.a = a;
        reply.b = b;
        reply.status = status;
        reply.length = (juce::int32) data.getSize();
        data.copyTo (reply.data, 0, data.getSize());

        ParamMessageCodec codec;
        codec.setModel (SimulatedKR5::model);
        juce::MidiMessage message;
        codec.buildMessage (message, reply);
        return message;
    }

    juce::MemoryBlock nameData (const juce::String& name)
    {
        // getNumBytesAsUTF8 does not count the terminating zero, so "Studio" becomes 6 bytes of
        // data.
        return { name.toRawUTF8(), name.getNumBytesAsUTF8() };
    }

    const int compressor = getFirstEffectIdOfType (compressorType);
    KR5DeviceManagerThread worker { &engine, &devices, DeviceVersionInfo(), "Definitions" };
};
} // namespace

TEST_F (DefinitionReplyTest, ADefinitionReplyIsStoredOnlyWithStatusZero)
{
    juce::MemoryBlock definition (32, true);
    definition[24] = 1; // the device names each value

    // The refused reply comes first, while nothing is stored for parameter 3, so the null pointer
    // shows that status 1 did not even create an entry.
    EXPECT_FALSE (worker.getDefinitionJobs().handleParamDefinitionReply (makeReply (compressor, 3, 1, definition)));
    EXPECT_EQ (effects.getParamDefinition (compressor, 3).get(), nullptr);

    EXPECT_TRUE (worker.getDefinitionJobs().handleParamDefinitionReply (makeReply (compressor, 3, 0, definition)));
    EXPECT_TRUE (effects.getParamDefinition (compressor, 3)->getProperties().hasNamedValues());

    // A reply of another length stores a definition of zeros, which names no value.
    EXPECT_TRUE (worker.getDefinitionJobs().handleParamDefinitionReply (makeReply (compressor, 4, 0, juce::MemoryBlock (33, true))));
    ASSERT_NE (effects.getParamDefinition (compressor, 4).get(), nullptr);
    EXPECT_EQ (effects.getParamDefinition (compressor, 4)->getProperties(), ParamDefinition::Properties {});
    EXPECT_FALSE (worker.getDefinitionJobs().handleParamDefinitionReply (makeReply (0, 3, 0, definition)));
}

TEST_F (DefinitionReplyTest, ValueNameRepliesExtendTheNameList)
{
    // Each accepted name goes to the end of the list, so the order of the replies decides which
    // value a name belongs to.
    EXPECT_TRUE (worker.getDefinitionJobs().handleValueNameReply (makeReply (compressor, 12, 0, nameData ("Studio"))));
    EXPECT_TRUE (worker.getDefinitionJobs().handleValueNameReply (makeReply (compressor, 12, 0, nameData ("Optical"))));
    EXPECT_FALSE (worker.getDefinitionJobs().handleValueNameReply (makeReply (compressor, 12, 2, nameData ("Refused"))));
    EXPECT_FALSE (worker.getDefinitionJobs().handleValueNameReply (makeReply (0, 12, 0, nameData ("No block"))));

    EXPECT_EQ (effects.getParamDefinition (compressor, 12)->getValueNames(), juce::StringArray ({ "Studio", "Optical" }));
}

namespace
{
class CabValueNameTest : public KR5DeviceTest
{
protected:
    // Gives each list a single name, so value 0 is the one value with a name: list 3 answers "Cab
    // type 3" for it.
    void addCabValueNames()
    {
        for (int type = 0; type < Ded3DeviceManager::numCabValueNameLists; ++type)
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::firstCabValueNameList + type,
                                       "Cab type " + juce::String (type));
    }
};
} // namespace

TEST_F (CabValueNameTest, NamesAreReadOnlyFromFirmwareThatHasThem)
{
    addCabValueNames();
    juce::String name;
    EXPECT_FALSE (kr5.getCabinets().getCabValueName (1, 0, name)) << "before the device is identified";

    struct Case
    {
        int major, minor;
        bool beta, gateOpen;
    };

    // The cases lie on both sides of the gate: 4.99 is still closed and 5.00 is open, as a beta
    // too.
    for (const auto& c : { Case { 4, 99, false, false }, Case { 5, 0, false, true }, Case { 5, 0, true, true },
                           Case { 12, 0, false, true } })
    {
        SCOPED_TRACE (juce::String (c.major) + "." + juce::String (c.minor) + (c.beta ? " beta" : ""));
        device.setFirmwareVersion (c.major, c.minor, c.beta);
        // The device is identified again for each case, so the gate is judged by the version it
        // now reports.
        ASSERT_TRUE (identifyKr5());
        EXPECT_EQ (kr5.getCapabilities().supportsCabValueNames(), c.gateOpen);

        // The preset text shows that a refused call leaves the caller's string as it was.
        name = "kept";
        EXPECT_EQ (kr5.getCabinets().getCabValueName (3, 0, name), c.gateOpen);
        EXPECT_EQ (name, c.gateOpen ? "Cab type 3" : "kept");
    }

    // The loop ended with firmware 12.00 and an open gate, so it is the indexes that are refused
    // from here on.
    EXPECT_FALSE (kr5.getCabinets().getCabValueName (0, 1, name)) << "past the end of the list";
    EXPECT_FALSE (kr5.getCabinets().getCabValueName (4, 0, name)) << "no fifth cabinet type";
    EXPECT_FALSE (kr5.getCabinets().getCabValueName (-1, 0, name));
}

TEST_F (CabValueNameTest, ResettingEmptiesTheUserAndSecondListsOnly)
{
    addCabValueNames();

    for (const auto list : { Ded3DeviceManager::userCabNamesList, Ded3DeviceManager::secondCabList })
    {
        effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, list, "Mine");
        // A value is stored beside the name, so the reset has to empty both lists of the
        // definition.
        effects.getParamDefinition (Ded3DeviceManager::cabinetBlockId, list)->addValue (2);
    }

    kr5.getCabinets().resetCabNameLists();

    for (const auto list : { Ded3DeviceManager::userCabNamesList, Ded3DeviceManager::secondCabList })
    {
        // The definition itself outlives the reset; it is used here without a null check.
        const auto definition = effects.getParamDefinition (Ded3DeviceManager::cabinetBlockId, list);
        int value = 0;
        EXPECT_EQ (definition->getNumValueNames(), 0);
        EXPECT_FALSE (definition->getValue (0, value));
    }

    EXPECT_EQ (effects.getParamDefinition (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::firstCabValueNameList)
                   ->getNumValueNames(),
               1);
}
