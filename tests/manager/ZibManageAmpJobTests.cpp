/*
 * Runs the jobs that update or soft reset the amp channels of stored presets, on a worker thread
 * against a simulated KR5. A test adds presets with addJob under a row number, runs a job code,
 * and then compares the requests received, the values stored and the rows marked done. A job
 * changes to the preset, goes through both amps channel by channel, selects the channel each amp
 * had before, and saves. The layout's amp page decides which parameters are read before an update
 * and written back after it, so the fixture supplies a small page and known values for it. A
 * separate test checks how that page is chosen, without running a job.
 */
#include "ManageThreadFixture.h"
#include "manager/ManageAmpJobs.h"
#include "effects/KR5EffectLayoutManager.h"
#include "protocol/BlockTypes.h"

#include <cstring>
#include <map>
#include <tuple>

namespace
{
constexpr int amp1 = 58, amp2 = 59, preset = 12;

// Amp parameters of the simulated KR5: bypass (on/off 0..1), a level (0..10), a three-way choice
// (whole values), the type, and another knob (0..10).
constexpr int bypassParameter = 5, levelParameter = 11, choiceParameter = 22, typeParameter = 10, knobParameter = 30;

// Parameter values are stored and sent as the bit pattern of a float, so 1.0f appears as
// 1065353216 in a trace. Copying the bytes keeps the pattern exact, and values can be compared
// without a tolerance.
juce::uint32 bitsOf (float value)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

float floatOf (juce::uint32 bits)
{
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

/** A layout control of a type bound to a parameter (none for -1). */
std::unique_ptr<EditorControl> control (const char* type, int parameter)
{
    auto made = std::make_unique<EditorControl>();
    made->controlType = KR5EffectLayoutManager::findControlType (type);

    // Without this test -1 would become 65535 in the cast and look like a real parameter. A
    // control bound to none keeps its default id, as the spacer on the amp page does.
    if (parameter >= 0)
        made->parameterId = (juce::uint16) parameter;

    return made;
}

/** An amp editor page numbered 0 with the test's controls in its three lists. */
std::unique_ptr<EffectPage> ampPage()
{
    auto page = std::make_unique<EffectPage>();
    page->name = "Amp";
    // The jobs go through the three lists in this order and skip the spacer, which gives the
    // parameters 10, 11, 22, 5 and 30. The expected traces depend on it, so moving a control here
    // changes them too.
    page->pageControls.add (control ("dropdown1", typeParameter));
    page->pageControls.add (control ("knob", levelParameter));
    page->pageControls.add (control ("spacer", -1));
    page->parameterRowControls.add (control ("dropdown1", choiceParameter));
    page->parameterRowControls.add (control ("btnBypass", bypassParameter));
    page->mixerRowControls.add (control ("knobMini", knobParameter));
    return page;
}

/** A variant listing the amp types, with the pages made by the function. */
std::unique_ptr<EffectVariant> variant (const juce::String& name, std::initializer_list<int> types,
                                        std::initializer_list<std::function<std::unique_ptr<EffectPage>()>> pages)
{
    auto made = std::make_unique<EffectVariant>();
    made->setName (name);

    for (auto type : types)
        made->addValue (type);

    for (const auto& page : pages)
        made->addPage (page());

    return made;
}

/** A page numbered 0 carrying a name, by which a test tells which one was found. */
std::function<std::unique_ptr<EffectPage>()> namedPage (const juce::String& name, int pageNumber = 0)
{
    // The name and number are captured by copy, so the function can be called after the arguments
    // are gone. Each call makes a new page.
    return [=]
    {
        auto page = std::make_unique<EffectPage>();
        page->name = name;
        page->pageNumber = pageNumber;
        return page;
    };
}

/** The stored preset's value of an amp parameter in a channel; -1 when none is stored. */
using StoredValues = std::map<std::tuple<int, int, int>, juce::uint32>;

// Sets up a layout with one amp page for any type and fills both amps of preset 12. The device is
// left on preset 0 with an empty request log, so a trace holds nothing but what the job itself
// sends.
class AmpJobTest : public ManageThreadTest
{
protected:
    void SetUp() override
    {
        ManageThreadTest::SetUp();
        auto editor = std::make_unique<EditorControls> (BlockType::amplifier, "Amplifier");
        // The variant lists no types, so its page is found whatever type a channel has.
        auto all = variant ("All", {}, { ampPage });
        editor->addVariant (all);
        ASSERT_TRUE (layouts.addEditorControls (editor));

        // Preset 12 holds both amps, each with four channels; every channel has its own values.
        device.setBlockChannelCount (amp1, 4);
        device.setBlockChannelCount (amp2, 4);
        device.changeMemory ([] (SimulatedMemory& m)
                             {
                                 auto& stored = m.getPreset (preset);
                                 placeAmps (stored);

                                 for (auto block : { amp1, amp2 })
                                     for (int channel = 0; channel < 4; ++channel)
                                         for (const auto& [parameter, value] : channelValues (block, channel))
                                             stored.values[{ block, channel, parameter }] = bitsOf (value);
                             });

        // The amps' current channels, which the jobs select again at the end.
        ASSERT_TRUE (device.frontPanelChangePreset (preset));
        // The channels differ from each other and from the last one a job visits, so a missing or
        // exchanged selection at the end shows up both in the trace and on the device.
        ASSERT_TRUE (device.frontPanelSelectChannel (amp1, 2));
        ASSERT_TRUE (device.frontPanelSelectChannel (amp2, 1));
        // Leaving preset 12 means the job really has to change to it. The channels chosen above
        // stay with that preset's amps.
        ASSERT_TRUE (device.frontPanelChangePreset (0));
        device.clearRequestLog();
    }

    /** Both amps on the grid of a stored preset (the second amp in a free cell). */
    static void placeAmps (SimulatedPreset& stored)
    {
        const auto holds = [&] (int block)
        {
            return std::any_of (stored.grid.begin(), stored.grid.end(), [block] (const auto& cell) { return cell.blockId == block; });
        };

        for (auto block : { amp1, amp2 })
        {
            // An amp that is already on the grid stays where it is, so no preset ends up with the
            // same block twice.
            if (holds (block))
                continue;

            const auto free = std::find_if (stored.grid.begin() + 6, stored.grid.end(), [] (const auto& cell) { return cell.blockId == 0; });
            ASSERT_NE (free, stored.grid.end());
            free->blockId = (juce::uint16) block;
        }
    }

    /** The values the test gives an amp channel: the page's parameters. */
    static std::vector<std::pair<int, float>> channelValues (int block, int channel)
    {
        // The second amp's channels count on from the first's, so salt runs from 0 to 7 and no two
        // channels share a level. Even the highest one stays in range: 0.5 + 1.25 * 7 = 9.25,
        // while the other knob goes down to 7.5 - 0.25 * 7 = 5.75.
        const auto salt = (float) (channel + (block == amp2 ? 4 : 0));
        return { { typeParameter, (float) (channel % 3) },
                 { levelParameter, 0.5f + 1.25f * salt },
                 { choiceParameter, (float) (channel % 3) },
                 { bypassParameter, channel % 2 == 0 ? 1.0f : 0.0f },
                 { knobParameter, 7.5f - 0.25f * salt } };
    }

    StoredValues storedValues (int number) const
    {
        // The lambda returns the map by value, so a test holds a copy that the job cannot change,
        // and it can be compared with a later one.
        return device.readMemory ([number] (const SimulatedMemory& m) { return m.getPreset (number).values; });
    }

    /** The stored values of the page's parameters of both amps. */
    static StoredValues pageValuesIn (const StoredValues& values)
    {
        StoredValues page;

        for (const auto& [key, bits] : values)
            if (const auto block = std::get<0> (key); block == amp1 || block == amp2)
                page[key] = bits;

        return page;
    }

    /** The kinds and addresses of the requests received, as "kind:block/parameter=value". */
    std::vector<juce::String> requestTrace() const
    {
        std::vector<juce::String> trace;

        for (const auto& message : receivedParamMessages())
            trace.push_back (juce::String (message.kind) + ":" + juce::String (message.a) + "/" + juce::String (message.b) + "="
                             + juce::String ((juce::int32) message.value));

        return trace;
    }

    KR5EffectLayoutManager layouts;
};
} // namespace

TEST_F (AmpJobTest, UpdatingAmpChannelsReadsThePageWritesItBackAfterTheUpdateAndSavesThePreset)
{
    const auto before = pageValuesIn (storedValues (preset));
    auto thread = makeThread (&layouts);
    // The first number is the row under which the result is asked for later, the second the stored
    // preset to work on. They differ here, so mixing them up would fail.
    thread->addJob (3, preset);
    ASSERT_TRUE (runJob (*thread, zibJobUpdateAmpChannels));

    EXPECT_TRUE (thread->isJobDone (3));

    // The thread reports an empty text before the first channel, so the text of the first channel
    // is at index 1.
    juce::StringArray expectedTexts { "" };

    for (int ampNumber : { 1, 2 })
        for (auto channel : { "A", "B", "C", "D" })
            expectedTexts.add ("Preset 12: Updating AMP" + juce::String (ampNumber) + " channel " + channel);

    EXPECT_EQ (thread->getTexts(), expectedTexts);

    // One preset with two amps gives progress in steps of a half. The check accepts both values in
    // any order and rules out others, including 1.
    for (auto fraction : thread->getFractions())
        EXPECT_TRUE (fraction == 0.0 || fraction == 0.5) << fraction;

    // Each channel: selected, its type, the page's values by their control types, the update
    // carrying the channel, then the values written back by their kinds.
    std::vector<juce::String> expected { "39:0/0=12" };

    for (auto block : { amp1, amp2 })
    {
        // The record request carries what the request before left: the preset, then amp 1's channel.
        const auto b = juce::String (block);
        expected.push_back ("1:" + b + "/0=" + (block == amp1 ? "12" : "2"));

        for (int channel = 0; channel < 4; ++channel)
        {
            const auto c = juce::String (channel);
            std::map<int, float> values;

            for (const auto& [parameter, value] : channelValues (block, channel))
                values[parameter] = value;

            // The knobs' range is 0 to 10, so the device gets a tenth of the value: the level 0.5
            // of the first amp's channel A is expected as the bits of 0.05f. The division is done
            // in float, because the comparison is exact to the last bit.
            const auto normalised = [&] (int parameter) { return juce::String ((juce::int32) bitsOf (values[parameter] / 10.0f)); };

            // The type is read twice, once to choose the page and once as the first control on it.
            // All reads come before request 52, which resets the channel; a value read after it
            // would already be lost. The bypass is read with request 26 like a knob but written
            // with request 9 like a choice.
            expected.insert (expected.end(), { "22:" + b + "/0=" + c, "27:" + b + "/10=" + c, "27:" + b + "/10=" + c,
                                               "26:" + b + "/11=" + c, "27:" + b + "/22=" + c, "26:" + b + "/5=" + c,
                                               "26:" + b + "/30=" + c, "52:" + b + "/0=" + c,
                                               "9:" + b + "/10=" + juce::String ((juce::int32) bitsOf ((float) (channel % 3))),
                                               "82:" + b + "/11=" + normalised (levelParameter),
                                               "9:" + b + "/22=" + juce::String ((juce::int32) bitsOf ((float) (channel % 3))),
                                               "9:" + b + "/5=" + juce::String ((juce::int32) bitsOf (channel % 2 == 0 ? 1.0f : 0.0f)),
                                               "82:" + b + "/30=" + normalised (knobParameter) });
        }

        // The selection left by the front panel comes back after the last channel of an amp: 2 for
        // the first and 1 for the second. It has to come before the save.
        expected.push_back ("22:" + b + "/0=" + juce::String (block == amp1 ? 2 : 1));
    }

    // One save follows after both amps, so a job that ends earlier leaves the stored preset
    // untouched.
    expected.push_back ("38:0/0=12");
    EXPECT_EQ (requestTrace(), expected);

    // The update reset each channel on the device; the stored preset holds the values as before.
    EXPECT_EQ (pageValuesIn (storedValues (preset)), before);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp1); }), 2);
    EXPECT_EQ (device.readParameters ([] (const SimulatedParameters& p) { return p.getBlockChannel (amp2); }), 1);
}

TEST_F (AmpJobTest, ABypassButtonReadAsOneIsWrittenBackAsTheWholeNumberOne)
{
    auto thread = makeThread (&layouts);
    thread->addJob (3, preset);
    ASSERT_TRUE (runJob (*thread, zibJobUpdateAmpChannels));

    const auto bypassWrites = [&]
    {
        std::vector<float> written;

        // Writes of the other kind are not collected, so a bypass sent as a fraction would be
        // missing from the list. Channels A to D hold 1, 0, 1, 0, which also checks that a bypass
        // that is off is written back.
        for (const auto& message : received (paramKindSetValue))
            if (message.a == amp1 && message.b == bypassParameter)
                written.push_back (floatOf (message.value));

        return written;
    }();

    EXPECT_EQ (bypassWrites, (std::vector<float> { 1.0f, 0.0f, 1.0f, 0.0f }));
}

TEST_F (AmpJobTest, APresetWithOneAmpIsRefreshedAndSavedAndAnAmpWithoutChannelsIsOnlySelectedAgain)
{
    // Preset 13 holds no second amp: the device refuses that block's record.
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             auto& stored = m.getPreset (13);
                             // Placing both amps first makes sure that the first one is on the
                             // grid, whatever the preset held. Taking the second one off then
                             // leaves exactly the case wanted.
                             placeAmps (stored);

                             for (auto& cell : stored.grid)
                                 if (cell.blockId == amp2)
                                     cell.blockId = 0;
                         });

    auto thread = makeThread (&layouts);
    thread->addJob (0, 13);
    ASSERT_TRUE (runJob (*thread, zibJobUpdateAmpChannels));
    EXPECT_TRUE (thread->isJobDone (0)) << "a preset with one amp is saved";
    EXPECT_EQ (received (paramKindSavePreset).size(), 1u);
    // The second amp's refused record skips that amp and does not fail the preset, which is still
    // saved and marked done.
    EXPECT_EQ (received (paramKindResetBlock).size(), 4u) << "only the first amp's channels";

    // An amp of no channels: nothing is read or written, its channel is selected again.
    device.setBlockChannelCount (amp1, 0);
    device.setBlockChannelCount (amp2, 0);
    device.clearRequestLog();
    thread = makeThread (&layouts);
    thread->addJob (5, preset);
    ASSERT_TRUE (runJob (*thread, zibJobUpdateAmpChannels));

    EXPECT_TRUE (thread->isJobDone (5));
    // For each amp there is the record request and the selection of its old channel, with no read,
    // reset or write between them. The preset is saved all the same.
    EXPECT_EQ (requestTrace(), (std::vector<juce::String> { "39:0/0=12", "1:58/0=12", "22:58/0=2", "1:59/0=2", "22:59/0=1", "38:0/0=12" }));
}

TEST_F (AmpJobTest, AValueWhoseReadTimesOutIsNotWrittenBackAndTheOthersAre)
{
    const auto before = storedValues (preset);
    // The last argument is the request's value, which for a read is the channel, so the level of
    // channel B is the one that goes unanswered.
    device.dropRepliesToParameter (paramKindValueWithText, amp1, levelParameter, 1);

    auto thread = makeThread (&layouts);
    thread->addJob (3, preset);
    ASSERT_TRUE (thread->startJob (zibJobUpdateAmpChannels));
    ASSERT_TRUE (waitForEndPastTimeOuts (*thread, WorkerRequests::requestTimeoutMs,
                                         [] (const juce::Array<juce::MidiMessage>& requests)
                                         {
                                             // The clock may be moved on only while the dropped
                                             // read is the latest request. Moving it at other
                                             // times could let requests time out that the device
                                             // is about to answer, and more values would be
                                             // missing than the test means.
                                             ParamMessage last;
                                             return parseParamMessage (requests.getLast(), last) && last.kind == paramKindValueWithText
                                                    && last.a == amp1 && last.b == levelParameter && last.value == 1;
                                         }));

    EXPECT_TRUE (thread->isJobDone (3));

    std::vector<int> levelWritesPerChannel (4);
    std::vector<int> writesInChannelB;
    // A write does not say which channel it is for. The loop keeps the channel of the latest
    // selection for the first amp, and -1 until there is one, so that writes can be counted by
    // channel.
    int channel = -1;

    for (const auto& message : receivedParamMessages())
    {
        if (message.kind == paramKindSetBlockChannel && message.a == amp1)
            channel = (int) message.value;

        // Both kinds of write are looked at, since the level goes out as a fraction and the type
        // as a plain number. The range check protects the index into the four counters.
        if (message.a == amp1 && (message.kind == paramKindSetValue || message.kind == paramKindSetNormalizedValue) && channel >= 0
            && channel < 4)
        {
            if (message.b == levelParameter)
                ++levelWritesPerChannel[(size_t) channel];

            if (channel == 1)
                writesInChannelB.push_back (message.b);
        }
    }

    EXPECT_EQ (levelWritesPerChannel, (std::vector<int> { 1, 0, 1, 1 }));
    // The other four values keep their order, so the time-out leaves a gap for the level and does
    // not end the channel.
    EXPECT_EQ (writesInChannelB, (std::vector<int> { typeParameter, choiceParameter, bypassParameter, knobParameter }));

    // Channel B's level was reset by the update and not written back: the stored preset lost only it.
    auto after = storedValues (preset);
    auto expected = before;
    expected.erase ({ amp1, 1, levelParameter });
    // The level of channel B is taken out of both maps, so whatever the update left there does not
    // matter. All other values of both amps have to match.
    after.erase ({ amp1, 1, levelParameter });
    EXPECT_EQ (pageValuesIn (after), pageValuesIn (expected));
}

TEST_F (AmpJobTest, ALayoutWithoutTheAmpPageStillUpdatesAndSaves)
{
    KR5EffectLayoutManager empty;

    // The cast gives both elements the same pointer type, without which the list's type could not
    // be deduced. Having no layout manager and having one without an amp editor must lead to the
    // same result.
    for (auto* layoutManager : { static_cast<KR5EffectLayoutManager*> (nullptr), &empty })
    {
        device.clearRequestLog();
        auto thread = makeThread (layoutManager);
        thread->addJob (3, preset);
        ASSERT_TRUE (runJob (*thread, zibJobUpdateAmpChannels));

        EXPECT_TRUE (thread->isJobDone (3));
        // Two amps with four channels each give eight updates. Without a page no values are known
        // to read, so none are written back either.
        EXPECT_EQ (received (paramKindResetBlock).size(), 8u);
        EXPECT_TRUE (received (paramKindValueWithText).empty());
        EXPECT_TRUE (received (paramKindSetValue).empty());
        EXPECT_EQ (received (paramKindSavePreset).size(), 1u);
    }
}

TEST_F (AmpJobTest, SoftResettingSendsOneCommandPerChannelAfterItsChannelChange)
{
    auto thread = makeThread<RecordingKR5ManageThread> (&layouts);
    thread->addJob (3, preset);
    ASSERT_TRUE (runJob (*thread, zibJobProduct));
    EXPECT_TRUE (thread->isJobDone (3));

    std::vector<juce::String> expected { "39:0/0=12" };

    for (auto block : { amp1, amp2 })
    {
        const auto b = juce::String (block);
        expected.push_back ("1:" + b + "/0=" + (block == amp1 ? "12" : "2"));

        // The soft reset command carries no channel, its value is 0 each time. It acts on the
        // channel selected just before, so the two requests have to stay in this order.
        for (int channel = 0; channel < 4; ++channel)
            expected.insert (expected.end(), { "22:" + b + "/0=" + juce::String (channel), "176:" + b + "/16301=0" });

        expected.push_back ("22:" + b + "/0=" + juce::String (block == amp1 ? 2 : 1));
    }

    expected.push_back ("38:0/0=12");
    EXPECT_EQ (requestTrace(), expected);
    // Index 0 is the empty first text, so the first amp's channels are at 1 to 4 and the second
    // amp's at 5 to 8.
    EXPECT_EQ (thread->getTexts()[1], "Preset 12: Soft Reset of AMP1 channel A");
    EXPECT_EQ (thread->getTexts()[8], "Preset 12: Soft Reset of AMP2 channel D");

    // The soft reset leaves each channel's type and puts its other values to their defaults.
    const auto after = storedValues (preset);
    // The stored types are the channel modulo 3: channel D gives 3 % 3 = 0 and channel C gives 2.
    // The level of the second amp's channel C was 0.5 + 1.25 * 6 = 8 before the job, so the 0
    // below comes from the reset.
    EXPECT_EQ (after.at ({ amp1, 3, typeParameter }), bitsOf (0.0f));
    EXPECT_EQ (floatOf (after.at ({ amp2, 2, typeParameter })), 2.0f);
    EXPECT_EQ (floatOf (after.at ({ amp2, 2, levelParameter })), 0.0f);
}

TEST_F (AmpJobTest, AStopLeavesThePresetAtHandNotDoneAndStoredAsItWas)
{
    const auto before = storedValues (preset);

    for (auto code : { (int) zibJobUpdateAmpChannels, (int) zibJobProduct })
    {
        SCOPED_TRACE (code);
        // The replies dropped in the first pass must not carry over into the second, where another
        // request is meant to stall. The log is emptied for the same reason, as the requests are
        // counted below.
        device.clearFaults();
        device.setBlockChannelCount (amp1, 4);
        device.setBlockChannelCount (amp2, 4);
        device.clearRequestLog();

        // Amp 2's update of channel B (or its first soft reset) goes unanswered; the stop comes meanwhile.
        const auto product = code == zibJobProduct;
        const auto stallKind = product ? (int) paramKindBlockQueryGated : (int) paramKindResetBlock;
        // An update carries its channel as the value, so 1 means channel B. The soft reset carries
        // 0 for all channels, so the first one sent to the second amp already stalls.
        device.dropRepliesToParameter (stallKind, amp2, product ? 16301 : 0, product ? 0u : 1u);

        auto thread = makeThread<RecordingKR5ManageThread> (&layouts);
        thread->addJob (3, preset);
        thread->addJob (4, 13);
        ASSERT_TRUE (thread->startJob (code));

        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    const auto sent = received (stallKind);
                                    // The update stalls on the second amp's second reset and the
                                    // soft reset job on its first, hence 2 and 1. The stop is thus
                                    // requested while the first amp is finished and a reply is
                                    // still awaited.
                                    return std::count_if (sent.begin(), sent.end(), [] (const ParamMessage& m) { return m.a == amp2; })
                                           == (product ? 1 : 2);
                                }));
        thread->requestStop();
        ASSERT_TRUE (pumpUntil ([&]
                                {
                                    // The worker is waiting for a reply that will not come. Moving
                                    // the clock on lets that wait run out, so the thread can see
                                    // the stop and end.
                                    clock.advance (1000);
                                    return ! thread->isThreadRunning();
                                }));

        EXPECT_FALSE (thread->isJobDone (3));
        EXPECT_FALSE (thread->isJobDone (4));
        // By now the first amp's channels have been reset on the device, but in the preset being
        // edited. Without a save the stored copy keeps its values, which the comparison below
        // confirms.
        EXPECT_TRUE (received (paramKindSavePreset).empty());
        EXPECT_EQ (received (paramKindChangePreset).size(), 1u) << "the next preset is not touched";
        EXPECT_EQ (storedValues (preset), before);
    }
}

TEST (AmpPageChoice, TheVariantListingTheTypeElseTheFirstWithoutAListElseTheFirst)
{
    struct Case
    {
        const char* what;
        int ampType;
        // The variants are held by unique_ptr, which the copying of a Case would not allow. A
        // function that makes them can be copied, and each case builds its own set.
        std::function<std::vector<std::unique_ptr<EffectVariant>>()> variants;
        const char* found; // the name of the page found, "" for none
    };

    const auto pageWith = [] (const char* name, std::function<void (EffectPage&)> change = {})
    {
        return std::function<std::unique_ptr<EffectPage>()> ([=]
                                                             {
                                                                 auto page = namedPage (name)();

                                                                 if (change)
                                                                     change (*page);

                                                                 return page;
                                                             });
    };

    const auto list = [] (auto... made)
    {
        std::vector<std::unique_ptr<EffectVariant>> variants;
        (variants.push_back (made()), ...);
        return variants;
    };

    // Each case puts a wrong candidate before the right one where it can, so that taking the first
    // would fail. With firmware 12.00 a page from 12.01 on is too new. A page with the upper bound
    // 12.00 is already out, so that bound is exclusive, while the lower bound 12.00 still includes
    // it.
    const Case cases[] {
        { "the type is listed", 4,
          [&] { return list ([&] { return variant ("Empty", {}, { pageWith ("empty") }); },
                             [&] { return variant ("Listed", { 3, 4 }, { pageWith ("listed") }); }); },
          "listed" },
        { "no match: the first without a list", 7,
          [&] { return list ([&] { return variant ("Listed", { 3, 4 }, { pageWith ("listed") }); },
                             [&] { return variant ("Empty", {}, { pageWith ("empty") }); }); },
          "empty" },
        { "no match and none without a list: the first", 7,
          [&] { return list ([&] { return variant ("One", { 1 }, { pageWith ("one") }); },
                             [&] { return variant ("Two", { 2 }, { pageWith ("two") }); }); },
          "one" },
        { "only page 0 counts", 1,
          [&] { return list ([&] { return variant ("One", { 1 }, { namedPage ("second", 1), pageWith ("first") }); }); },
          "first" },
        { "a page for other types is passed over", 1,
          [&] { return list ([&] { return variant ("One", { 1 },
                                                   { pageWith ("other", [] (EffectPage& p) { p.selectorParameterId = 10; p.values.add (5); }),
                                                     pageWith ("mine", [] (EffectPage& p) { p.selectorParameterId = 10; p.values.add (1); }) }); }); },
          "mine" },
        { "a page of later firmware is passed over; the beta flag does not count", 1,
          [&] { return list ([&] { return variant ("One", { 1 },
                                                   { pageWith ("later", [] (EffectPage& p) { p.setLowerBound (12, 1); }),
                                                     pageWith ("older", [] (EffectPage& p) { p.setUpperBound (12, 0); }),
                                                     pageWith ("now", [] (EffectPage& p) { p.setLowerBound (12, 0); }) }); }); },
          "now" },
        { "no page 0 at all", 1, [&] { return list ([&] { return variant ("One", { 1 }, { namedPage ("second", 1) }); }); }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KR5EffectLayoutManager layouts;
        auto editor = std::make_unique<EditorControls> (BlockType::amplifier, "Amplifier");

        for (auto& made : c.variants())
            editor->addVariant (made);

        layouts.addEditorControls (editor);

        // Firmware 12.00 with the beta flag set.
        DeviceVersionInfo version;
        version.model = SimulatedKR5::model;
        // The flag makes the stored number 76. Compared as it stands it would pass the lower bound
        // of 12.01, and the page for later firmware would be found first.
        version.major = 12 | 0x40;
        ZibManageThread::Services services;
        services.layouts = &layouts;
        // The thread is never started. It is made to reach its amp jobs, and the layouts are the
        // one service set here for the search.
        ZibManageThread thread (version, services);

        const auto* page = thread.getAmpJobs().findAmpEditorPage (amp2, c.ampType);
        // No page found becomes an empty name, which is what the last case expects.
        EXPECT_EQ (page != nullptr ? page->name : juce::String(), juce::String (c.found));
    }
}

TEST_F (AmpJobTest, ARefusedPresetOrChannelChangeSkipsThatPresetAndTheNextOneFollows)
{
    // Preset 14 holds no Amp 1: the device reports the block but refuses its channels. Preset
    // 15 cannot be changed to.
    device.changeMemory ([] (SimulatedMemory& m)
                         {
                             for (auto& cell : m.getPreset (14).grid)
                                 if (cell.blockId == amp1 || cell.blockId == amp2)
                                     cell.blockId = 0;
                         });
    // The two presets fail at different steps: 15 at the preset change itself, and 14 after it,
    // when a channel of the first amp is to be selected.
    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequest (paramKindChangePreset, 15); });

    auto thread = makeThread (&layouts);
    thread->addJob (0, 14);
    thread->addJob (1, 15);
    thread->addJob (2, preset);
    ASSERT_TRUE (runJob (*thread, zibJobUpdateAmpChannels));

    EXPECT_FALSE (thread->isJobDone (0));
    EXPECT_FALSE (thread->isJobDone (1));
    // A refusal ends the work on its own preset and not the whole job, so the third preset is
    // still processed and runJob reports success.
    EXPECT_TRUE (thread->isJobDone (2));

    std::vector<juce::uint32> saved;

    for (const auto& message : received (paramKindSavePreset))
        saved.push_back (message.value);

    // The save request carries the preset number. A list holding 12 alone shows that neither of
    // the skipped presets was saved half done.
    EXPECT_EQ (saved, (std::vector<juce::uint32> { (juce::uint32) preset }));
}
