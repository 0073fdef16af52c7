/*
 * Passes hand-built replies to the two reply handlers of a worker whose thread is not started, and
 * checks what the effect manager holds afterwards. A reply is encoded by the codec for the
 * simulated KR5's model, so the handlers decode a real message, and their return value tells
 * whether it was stored.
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
    juce::MidiMessage makeReply (int a, int b, int status, const juce::MemoryBlock& data)
    {
        ParamMessage reply;
        // Definition and value-name replies are built with the same kind here, and the name
        // handler accepts it.
        reply.kind = 28;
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

    EXPECT_FALSE (worker.handleParamDefinitionReply (makeReply (compressor, 3, 1, definition)));
    // The entry can be used before a definition has been stored, so its changed flag, not a null
    // pointer, shows that the refused reply left it alone.
    EXPECT_FALSE (effects.getParamDefinition (compressor, 3)->hasChanged());

    EXPECT_TRUE (worker.handleParamDefinitionReply (makeReply (compressor, 3, 0, definition)));
    EXPECT_TRUE (effects.getParamDefinition (compressor, 3)->getProperties().hasNamedValues());

    // A definition has 32 bytes; one byte more is refused although status and effect are valid.
    EXPECT_FALSE (worker.handleParamDefinitionReply (makeReply (compressor, 4, 0, juce::MemoryBlock (33, true))));
    EXPECT_FALSE (worker.handleParamDefinitionReply (makeReply (0, 3, 0, definition)));
}

TEST_F (DefinitionReplyTest, ValueNameRepliesExtendTheNameList)
{
    // Accepted names are appended in the order of the replies, and the two refused ones leave the
    // list at two.
    EXPECT_TRUE (worker.handleValueNameReply (makeReply (compressor, 12, 0, nameData ("Studio"))));
    EXPECT_TRUE (worker.handleValueNameReply (makeReply (compressor, 12, 0, nameData ("Optical"))));
    EXPECT_FALSE (worker.handleValueNameReply (makeReply (compressor, 12, 2, nameData ("Refused"))));
    EXPECT_FALSE (worker.handleValueNameReply (makeReply (0, 12, 0, nameData ("No block"))));

    EXPECT_EQ (effects.getParamDefinition (compressor, 12)->getValueNames(), juce::StringArray ({ "Studio", "Optical" }));
}
