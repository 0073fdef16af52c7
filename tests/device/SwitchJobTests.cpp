/*
 * Runs the jobs that copy, paste, clear, move and swap foot controller switches, layouts and
 * per-preset switches against a simulated device. Copy tests put known records into the device's
 * parameters, run a job on a worker and compare what its job data then holds. Paste tests go the
 * other way: the record or layouts must be in the job data before the job runs, and the device's
 * values or the writes it received are checked afterwards. The device keeps its parameters from
 * one job to the next within a test, and its request log has to be cleared just before a job whose
 * requests are counted.
 */
#include "PresetJobFixture.h"
#include "effects/PresetKwSwitchAddresses.h"

namespace
{
// The two parameter blocks the tests address. The expected address lists of the per-preset test
// spell 200 out, so they have to change along with presetSwitches.
constexpr int footController = 199, presetSwitches = 200;
// Exclusive upper bounds of the parameter ranges switchStores compares. A change at or past them
// goes unnoticed by the before-and-after checks.
constexpr int layoutParameterEnd = 6600, presetParameterEnd = 1600;

// Packs the argument of the single-switch jobs, with the layout above bit 16 and the switch below
// it. Layout 2, switch 5 gives 0x20005. Nothing is range checked, so that tests can pass switch 12
// on purpose.
int switchArgument (int layout, int switchIndex)
{
    return (layout << 16) | switchIndex;
}

// Packs the argument of jobSwapSwitch, one byte per field. Layout 4, source 2, target 7, mode 1
// gives 0x04020701. A value above 255 would spill into the field above it.
int moveArgument (int layout, int source, int target, int mode)
{
    return (layout << 24) | (source << 16) | (target << 8) | mode;
}

/** A valid half whose fields all differ with the seed. */
KwSwitchAction makeHalf (int seed, const juce::String& name, bool tap)
{
    KwSwitchAction half;
    half.valid = 1;
    half.category = seed + 1;
    half.function = seed + 2;
    half.displayFunc = seed + 3;
    half.displayCustom = name;

    // The offsets leave gaps between the groups of fields, so no two numbers within a tap half are
    // equal and a mixed-up field shows in a comparison. With seed 7, params[3] is 20 and links[1]
    // is 38.
    for (int j = 0; j < 6; ++j)
        half.params[(size_t) j] = seed + 10 + j;

    // Only the tap half has a ring colour parameter, so a hold half must carry 0 here to compare
    // equal after a trip through the device.
    half.ringColor = tap ? seed + 20 : 0;

    for (int k = 0; k < 3; ++k)
    {
        half.links[(size_t) k] = seed + 30 + k;
        half.views[(size_t) k] = seed + 40 + k;
    }

    return half;
}

// Builds a whole switch from one seed. The hold half's seed is 100 higher, so that swapped halves
// can't compare equal.
KwSwitchRecord makeRecord (int seed)
{
    KwSwitchRecord record;
    record.tap = makeHalf (seed, "Tap" + juce::String (seed), true);
    record.hold = makeHalf (seed + 100, "Hold" + juce::String (seed), false);
    // Stays within 0 to 23 for the seeds used here, and so never looks like -1, which stands for
    // no override. Seed 99 gives 3.
    record.perPresetOverride = seed % 24;
    return record;
}
} // namespace

class SwitchJobTest : public PresetJobTest
{
protected:
    /** Writes a half into the device's parameters directly, as the device would hold it. */
    void storeHalf (int layout, int w, bool tap, const KwSwitchAction& half)
    {
        const auto h = tap ? KwSwitchHalf::tap : KwSwitchHalf::hold;
        setValue (footController, getKwCategoryParamId (h, layout, w), (float) half.category);
        setValue (footController, getKwFunctionParamId (h, layout, w), (float) half.function);
        setValue (footController, getKwDisplayFunctionParamId (h, layout, w), (float) half.displayFunc);

        // Writes just the characters the name has. Label parameters past its end keep what they
        // held, so storing a shorter name over a longer one leaves the old tail in place.
        for (int i = 0; i < half.displayCustom.length(); ++i)
            setValue (footController, getKwCustomLabelParamId (h, layout, w) + i, (float) half.displayCustom[i]);

        for (int j = 0; j < 6; ++j)
            setValue (footController, getKwSwitchValueParamId (h, layout, w, j), (float) half.params[(size_t) j]);

        if (tap)
            setValue (footController, getKwRingColourParamId (layout, w), (float) half.ringColor);

        // The address helpers count links and views from 1 while the arrays count from 0, hence
        // the k - 1. Both helpers return block and parameter through references, as these values
        // need not sit in the foot controller's block.
        for (int k = 1; k <= 3; ++k)
        {
            int block = 0, parameter = 0;
            getKwSwitchFunctionParamId (h, layout, w, k, block, parameter);
            setValue (block, parameter, (float) half.links[(size_t) k - 1]);
            getKwSwitchParamId (h, layout, w, k, block, parameter);
            setValue (block, parameter, (float) half.views[(size_t) k - 1]);
        }
    }

    // Stores both halves and then the override, which lives in the per-preset switches' block and
    // not with the rest of the switch.
    void storeSwitch (int layout, int w, const KwSwitchRecord& record)
    {
        storeHalf (layout, w, true, record.tap);
        storeHalf (layout, w, false, record.hold);
        setValue (presetSwitches, getPresetKwOverrideParamId (layout, w), (float) record.perPresetOverride);
    }

    void storeLayoutName (int layout, const juce::String& name)
    {
        // No zeros are written after the name, so this suits a layout whose name is still empty or
        // no longer than the new one.
        for (int i = 0; i < name.length(); ++i)
            setValue (footController, getKwLayoutNameParamId (layout) + i, (float) name[i]);
    }

    /** Copies a switch with the copy job; the record it read (not valid when the copy failed). */
    KwSwitchRecord readBack (int layout, int w)
    {
        // A fresh worker keeps the job data of the job under test out of the result. The copy
        // sends requests of its own, so request counts have to be checked before calling this.
        auto worker = makeWorker();
        EXPECT_TRUE (runJob (*worker, jobCopySwitch, switchArgument (layout, w)));
        KwSwitchRecord record;
        worker->getJobData().getSwitchRecord (record);
        return record;
    }

    /** What the foot controller's and the per-preset switches' parameters hold. */
    std::vector<float> switchStores() const
    {
        return device.readParameters ([] (const SimulatedParameters& p)
                                      {
                                          std::vector<float> found;

                                          // Foot controller values come first and per-preset ones
                                          // after them, so a difference at index 6600 or above
                                          // lies in the second block.
                                          for (int parameter = 0; parameter < layoutParameterEnd; ++parameter)
                                              found.push_back (p.getValue (footController, 0, parameter));

                                          for (int parameter = 0; parameter < presetParameterEnd; ++parameter)
                                              found.push_back (p.getValue (presetSwitches, 0, parameter));

                                          return found;
                                      });
    }

    // An address holds kind, block and parameter in that order. The kind is ignored here, so a
    // request of whatever kind to that parameter counts.
    bool anyRequestTo (int block, int parameter) const
    {
        for (const auto& address : sentAddresses())
            if (address[1] == block && address[2] == parameter)
                return true;

        return false;
    }

    // Gives the record a copy job yields while devices.viewLinks is not set, as views are then not
    // requested. Works on its own copy, so the caller's record keeps its views.
    static KwSwitchRecord withoutViews (KwSwitchRecord record)
    {
        record.tap.views = {};
        record.hold.views = {};
        return record;
    }
};

//==============================================================================
TEST_F (SwitchJobTest, SwitchTwelveIsNeitherCopiedNorPasted)
{
    auto& clipboard = devices.getClipboards().getSwitchClipboard();
    clipboard = makeRecord (3);
    device.clearRequestLog();

    // A layout has switches 0 to 11, which makes 12 the first index out of range.
    EXPECT_FALSE (runOperation (ops.copySwitch, [] (PresetStateMachine& o) { o.packedArg = switchArgument (2, 12); }));
    EXPECT_EQ (devices.getClipboards().getSwitchClipboard(), makeRecord (3)) << "the clipboard keeps what it held";

    auto worker = makeWorker();
    EXPECT_FALSE (runJob (*worker, jobCopySwitch, switchArgument (2, 12)));
    // Starts from a filled record so that the comparison proves getSwitchRecord overwrites it
    // after a failed job, and doesn't merely leave it alone.
    KwSwitchRecord record = makeRecord (1);
    worker->getJobData().getSwitchRecord (record);
    EXPECT_EQ (record, KwSwitchRecord()) << "all zero, not valid, override -1";

    auto paster = makeWorker();
    paster->getJobData().setSwitchRecord (makeRecord (3));
    EXPECT_FALSE (runJob (*paster, jobPasteSwitch, switchArgument (2, 12)));
    // The log was last cleared before the first attempt, so this covers all three: the index is
    // refused before anything is sent to the device.
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (SwitchJobTest, ACopiedSwitchReachesTheClipboardWithItsRawFormsAndWithoutViews)
{
    auto stored = makeRecord (7);
    storeSwitch (2, 5, stored);

    // A params word of 0x0000FFFF is -1 in its low half; a link that cannot be read is none.
    device.changeParameters ([] (SimulatedParameters& p) { p.setRawValue (footController, getKwSwitchValueParamId (KwSwitchHalf::tap, 2, 5, 3), 0x0000FFFF); });
    int block = 0, parameter = 0;
    // Links count from 1 here, so link 2 of the hold half is the links[1] expected to be -1 below.
    getKwSwitchFunctionParamId (KwSwitchHalf::hold, 2, 5, 2, block, parameter);
    device.changeParameters ([=] (SimulatedParameters& p) { p.refuseRequestAt (paramKindRawValue, block, parameter); });

    // A name byte of 0x80 or more reads as a blank.
    setValue (footController, getKwCustomLabelParamId (KwSwitchHalf::tap, 2, 5) + 1, (float) 0xE9);
    device.clearRequestLog();

    EXPECT_TRUE (runOperation (ops.copySwitch, [] (PresetStateMachine& o) { o.packedArg = switchArgument (2, 5); }));

    auto expected = withoutViews (stored);
    expected.tap.params[3] = -1;
    expected.hold.links[1] = -1;
    expected.tap.displayCustom = "T p7";
    EXPECT_EQ (devices.getClipboards().getSwitchClipboard(), expected);
    // The tap half costs 14 requests: three single values, one text request for the whole name,
    // six params, the ring colour and three links. The hold half has no ring colour and costs 13,
    // and the override adds one. The refused link still counts as received.
    EXPECT_EQ (numReceived(), 14 + 13 + 1);

    for (int k = 1; k <= 3; ++k)
    {
        getKwSwitchParamId (KwSwitchHalf::tap, 2, 5, k, block, parameter);
        EXPECT_FALSE (anyRequestTo (block, parameter)) << "view " << k;
    }
}

TEST_F (SwitchJobTest, AnOverrideThatCannotBeReadIsNone)
{
    storeSwitch (1, 0, makeRecord (4));
    // Refuses just the raw read of this one parameter. The copy must still succeed, which readBack
    // checks, with the override falling back to -1.
    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequestAt (paramKindRawValue, presetSwitches, getPresetKwOverrideParamId (1, 0)); });

    EXPECT_EQ (readBack (1, 0).perPresetOverride, -1);
}

TEST_F (SwitchJobTest, ALayoutCopiedWithViewLinksCosts409RequestsAndOneWithoutItsNameIsLeftOut)
{
    // Makes the copy read views as well, so the record can be compared below without withoutViews.
    devices.viewLinks = true;
    storeLayoutName (4, "Gig");
    storeSwitch (4, 11, makeRecord (9));
    device.clearRequestLog();

    auto worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobCopyLayout, 4));
    // With views a switch costs 28 + 6 = 34 requests, so twelve cost 408, and the layout's name
    // adds one.
    EXPECT_EQ (numReceived(), 409);

    KwLayoutArray copied;
    worker->getJobData().getLayouts (copied);
    // Copying a single layout yields an array of one, so layout 4 is found at index 0.
    ASSERT_EQ (copied.size(), 1);
    EXPECT_EQ (copied[0]->valid, 1);
    EXPECT_EQ (copied[0]->name, "Gig");
    EXPECT_EQ (copied[0]->switches[11], makeRecord (9));

    device.changeParameters ([] (SimulatedParameters& p) { p.refuseRequestAt (paramKindValueWithText, footController, getKwLayoutNameParamId (4)); });
    auto failing = makeWorker();
    EXPECT_FALSE (runJob (*failing, jobCopyLayout, 4));
    // The array still holds the layout from the first copy, so the empty result also shows that
    // getLayouts drops earlier contents.
    failing->getJobData().getLayouts (copied);
    EXPECT_TRUE (copied.isEmpty());

    auto outOfRange = makeWorker();
    device.clearRequestLog();
    // Layouts run from 0 to 8, so 9 is refused before a request is sent.
    EXPECT_FALSE (runJob (*outOfRange, jobCopyLayout, 9));
    EXPECT_EQ (numReceived(), 0);
}

TEST_F (SwitchJobTest, NamesAreWrittenOneCharacterPerParameterCutAndPaddedWithZeros)
{
    auto record = makeRecord (2);
    record.tap.displayCustom = "FifteenCharsXYZ";
    record.hold.displayCustom = juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9!"));

    auto worker = makeWorker();
    worker->getJobData().setSwitchRecord (record);
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*worker, jobPasteSwitch, switchArgument (3, 4)));

    // Collects the values written to a range of foot controller parameters in the order writesTo
    // lists them, so the comparisons check the order as well as the characters.
    const auto charactersAt = [this] (int first, int count)
    {
        std::vector<float> found;

        for (const auto& [parameter, value] : writesTo (footController))
            if (parameter >= first && parameter < first + count)
                found.push_back (value);

        return found;
    };

    // A switch label has 11 parameters, so the last four of the 15 characters are dropped.
    EXPECT_EQ (charactersAt (getKwCustomLabelParamId (KwSwitchHalf::tap, 3, 4), 11),
               (std::vector<float> { 'F', 'i', 'f', 't', 'e', 'e', 'n', 'C', 'h', 'a', 'r' }));
    // The accented letter is two bytes in UTF-8 but one character in the string. It becomes a
    // single blank, and the five characters are followed by six zeros.
    EXPECT_EQ (charactersAt (getKwCustomLabelParamId (KwSwitchHalf::hold, 3, 4), 11),
               (std::vector<float> { 'C', 'a', 'f', ' ', '!', 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (readBack (3, 4).tap.displayCustom, "FifteenChar");

    KwLayoutArray layouts;
    layouts.add (new KwLayout());
    layouts[0]->valid = 1;
    layouts[0]->name = "Fifteen Letters";

    for (auto& switchRecord : layouts[0]->switches)
        switchRecord = makeRecord (1);

    auto paster = makeWorker();
    paster->getJobData().setLayouts (layouts);
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*paster, jobPasteLayout, 6));

    std::vector<float> expected;

    for (auto c : juce::String ("Fifteen Letters"))
        expected.push_back ((float) c);

    // A layout name has 32 parameters, so 15 characters are followed by 17 zeros, which wipe what
    // a longer earlier name left behind.
    expected.resize (32, 0.0f);
    EXPECT_EQ (charactersAt (getKwLayoutNameParamId (6), 32), expected);
}

TEST_F (SwitchJobTest, NineLayoutsPastedFromMinusOneOrFromThreeTakeTheirTargetsInOrder)
{
    KwLayoutArray layouts;

    for (int t = 0; t < 9; ++t)
    {
        auto* layout = layouts.add (new KwLayout());
        layout->valid = 1;
        layout->name = "L" + juce::String (t);

        for (int w = 0; w < 12; ++w)
        {
            layout->switches[(size_t) w] = makeRecord (w);
            // Gives each switch of the nine layouts its own override, which tells where it came
            // from: layout 2, switch 3 carries 127.
            layout->switches[(size_t) w].perPresetOverride = 100 + 12 * t + w;
        }
    }

    auto worker = makeWorker();
    worker->getJobData().setLayouts (layouts);
    device.clearRequestLog();
    EXPECT_TRUE (runJob (*worker, jobPasteLayout, -1));

    // The override of switch w in layout t sits at 960 + 12 * t + w, so pasting from -1 must put
    // layout t back at position t.
    for (int t = 0; t < 9; ++t)
        for (int w = 0; w < 12; ++w)
            EXPECT_EQ (valueOf (presetSwitches, 960 + 12 * t + w), (float) (100 + 12 * t + w)) << t << " " << w;

    // From 3 the first six fill layouts 3-8; an invalid one still uses up its target.
    layouts[1]->valid = 0;
    // Clears the overrides left by the first paste. Otherwise a target that the second paste skips
    // would still show an old number instead of -1.
    for (int parameter = 960; parameter < 960 + 108; ++parameter)
        ask (paramKindResetValue, presetSwitches, parameter, 0);

    auto fromThree = makeWorker();
    fromThree->getJobData().setLayouts (layouts);
    // The job reports failure here, yet the layouts that are valid and have a target are still
    // written, as the loop below checks.
    EXPECT_FALSE (runJob (*fromThree, jobPasteLayout, 3));

    for (int t = 0; t < 9; ++t)
    {
        // Target t takes layout t - 3. Target 3 gets 100 from layout 0, target 4 stays at -1
        // because layout 1 is invalid, and target 5 gets 124 from layout 2. Targets 0 to 2 lie
        // before the start. Checking the first switch of each layout is enough to tell them apart.
        const auto source = t - 3;
        const auto written = source >= 0 && source != 1;
        // A reset override reads "None" (-1).
        EXPECT_EQ (valueOf (presetSwitches, 960 + 12 * t), written ? (float) (100 + 12 * source) : -1.0f) << t;
    }
}

TEST_F (SwitchJobTest, LayoutsCopiedClearedAndPastedBackRestoreBothStores)
{
    // Without this the copy would leave out the views that storeSwitch puts into the device.
    devices.viewLinks = true;
    storeLayoutName (0, "Home");
    storeLayoutName (8, "Away");

    // Covers the first and last switch of a layout and both the first and last layout. The seeds
    // are 0, 11, 66 and 99, so the four records differ.
    for (auto [layout, w] : { std::pair { 0, 0 }, std::pair { 0, 11 }, std::pair { 5, 6 }, std::pair { 8, 3 } })
        storeSwitch (layout, w, makeRecord (layout * 12 + w));

    const auto before = switchStores();

    auto copier = makeWorker();
    EXPECT_TRUE (runJob (*copier, jobCopyLayout, -1));
    KwLayoutArray copied;
    copier->getJobData().getLayouts (copied);
    ASSERT_EQ (copied.size(), 9);

    auto clearer = makeWorker();
    EXPECT_TRUE (runJob (*clearer, jobClearLayout, -1));
    // Proves that the clear changed something. Without this check the final comparison would also
    // pass if neither the clear nor the paste did anything.
    EXPECT_NE (switchStores(), before);
    EXPECT_EQ (valueOf (presetSwitches, getPresetKwOverrideParamId (5, 6)), -1.0f);

    auto paster = makeWorker();
    paster->getJobData().setLayouts (copied);
    EXPECT_TRUE (runJob (*paster, jobPasteLayout, -1));

    // Overrides never set read as 0 and are written back as 0.
    EXPECT_EQ (switchStores(), before);
}

TEST_F (SwitchJobTest, MovingCopyingAndSwappingSwitches)
{
    struct Case
    {
        const char* name;
        int mode, source, target;
    };

    // Mode 1 moves, 2 copies and 3 swaps. Source and target stay the same in all three cases, so
    // only the mode explains a different outcome.
    for (const auto& c : { Case { "move", 1, 2, 7 }, Case { "copy", 2, 2, 7 }, Case { "swap", 3, 2, 7 } })
    {
        SCOPED_TRACE (c.name);
        const auto first = makeRecord (1), second = makeRecord (2);
        // Both switches are stored again on each pass, since the mode before has changed them.
        storeSwitch (4, c.source, first);
        storeSwitch (4, c.target, second);

        auto worker = makeWorker();
        EXPECT_TRUE (runJob (*worker, jobSwapSwitch, moveArgument (4, c.source, c.target, c.mode)));

        // The target ends up with the source's record in all three modes. They differ in what is
        // left at the source: a cleared switch, the same record, or the target's old one.
        EXPECT_EQ (readBack (4, c.target), withoutViews (first));

        if (c.mode == 1)
        {
            auto cleared = readBack (4, c.source);
            EXPECT_EQ (cleared.tap.category, 0);
            EXPECT_EQ (cleared.tap.displayCustom, "");
            EXPECT_EQ (cleared.hold.links, (std::array<juce::int32, 3> {}));
            // A cleared override is -1 and not 0, unlike the other fields checked here, because 0
            // is a value an override can have.
            EXPECT_EQ (cleared.perPresetOverride, -1);
        }
        else
        {
            EXPECT_EQ (readBack (4, c.source), withoutViews (c.mode == 2 ? first : second));
        }
    }
}

TEST_F (SwitchJobTest, ASwitchSwappedWithItselfOrAnArgumentPastTheLayoutsChangesNothing)
{
    storeSwitch (4, 6, makeRecord (5));
    const auto before = switchStores();
    device.clearRequestLog();

    auto worker = makeWorker();
    EXPECT_TRUE (runJob (*worker, jobSwapSwitch, moveArgument (4, 6, 6, 3)));
    // Both sides are read in full, 28 requests each, even though source and target are the same
    // switch. The count is taken before anything else is asked of the device.
    EXPECT_EQ (requestsOfKind (paramKindRawValue).size() + requestsOfKind (paramKindValueWithText).size(), 2u * 28);
    EXPECT_EQ (switchStores(), before);

    // The first argument unpacks to layout 9, one past the last, with mode 0. The second names
    // layout 8, which exists, but mode 4, which is past the three known modes.
    for (auto argument : { 0x9000000, moveArgument (8, 6, 6, 4) })
    {
        auto refused = makeWorker();
        device.clearRequestLog();
        EXPECT_FALSE (runJob (*refused, jobSwapSwitch, argument));
        // Checks writes alone, so a refused job may still have sent reads.
        EXPECT_EQ (requestsOfKind (paramKindSetValue).size(), 0u) << std::hex << argument;
    }
}

//==============================================================================
TEST_F (SwitchJobTest, PerPresetSwitchesUseTheirOwnParameters)
{
    struct Ids
    {
        int presetSwitch;
        std::vector<Address> reads;
    };

    const auto raw = paramKindRawValue, text = paramKindValueWithText;
    // Lists the 21 reads of the first and last switch in order, tap half before hold half. Single
    // values are 24 apart per field, names take 11 parameters per switch and params six: switch 23
    // has its tap name at 432 + 11 * 23 = 685 and its params from 72 + 6 * 23 = 210. The hold
    // half's addresses lie 216 or 264 higher and lack a ring colour. No links, views or override
    // are read.
    const Ids cases[] {
        { 0, { { raw, 200, 0 }, { raw, 200, 24 }, { raw, 200, 48 }, { text, 200, 432 }, { raw, 200, 72 }, { raw, 200, 73 },
               { raw, 200, 74 }, { raw, 200, 75 }, { raw, 200, 76 }, { raw, 200, 77 }, { raw, 200, 1069 },
               { raw, 200, 216 }, { raw, 200, 240 }, { raw, 200, 264 }, { text, 200, 696 }, { raw, 200, 288 }, { raw, 200, 289 },
               { raw, 200, 290 }, { raw, 200, 291 }, { raw, 200, 292 }, { raw, 200, 293 } } },
        { 23, { { raw, 200, 23 }, { raw, 200, 47 }, { raw, 200, 71 }, { text, 200, 685 }, { raw, 200, 210 }, { raw, 200, 211 },
                { raw, 200, 212 }, { raw, 200, 213 }, { raw, 200, 214 }, { raw, 200, 215 }, { raw, 200, 1092 },
                { raw, 200, 239 }, { raw, 200, 263 }, { raw, 200, 287 }, { text, 200, 949 }, { raw, 200, 426 }, { raw, 200, 427 },
                { raw, 200, 428 }, { raw, 200, 429 }, { raw, 200, 430 }, { raw, 200, 431 } } },
    };

    for (const auto& c : cases)
    {
        auto worker = makeWorker();
        device.clearRequestLog();
        EXPECT_TRUE (runJob (*worker, jobCopyPresetSwitch, c.presetSwitch));
        EXPECT_EQ (sentAddresses(), c.reads) << c.presetSwitch;
    }
}

TEST_F (SwitchJobTest, APerPresetSwitchIsCopiedClearedAndPastedBack)
{
    // The views setting must not alter what is copied, but it adds parameters to the clear.
    for (auto views : { false, true })
    {
        SCOPED_TRACE (views);
        devices.viewLinks = views;
        auto record = makeRecord (6);
        auto paster = makeWorker();
        paster->getJobData().setSwitchRecord (record);
        EXPECT_TRUE (runJob (*paster, jobPastePresetSwitch, 5));

        auto copier = makeWorker();
        EXPECT_TRUE (runJob (*copier, jobCopyPresetSwitch, 5));
        KwSwitchRecord copied;
        copier->getJobData().getSwitchRecord (copied);
        EXPECT_EQ (copied.tap.displayCustom, "Tap6");
        EXPECT_EQ (copied.hold.params, record.hold.params);
        EXPECT_EQ (copied.tap.ringColor, record.tap.ringColor);
        // The pasted record did have links, so this shows that they are lost on the way through
        // the device.
        EXPECT_EQ (copied.tap.links, (std::array<juce::int32, 3> {})) << "per-preset switches carry no links";

        // Puts a value other than 0 into one of the extra parameters, so that reading 0 after the
        // clear proves it was written.
        setValue (presetSwitches, 1093 + 5, 2.0f);
        auto clearer = makeWorker();
        device.clearRequestLog();
        EXPECT_TRUE (runJob (*clearer, jobClearPresetSwitch, 5));

        std::vector<int> extras;

        // Lists the extra parameters in the order the clear writes them, going through k first and
        // the groups within it. Switch 5 starts with 1098 and 1194, followed by 1338 and 1434 when
        // views are on. That makes six extras without views and twelve with them.
        for (int k = 0; k < 3; ++k)
        {
            extras.insert (extras.end(), { 1093 + 24 * k + 5, 1189 + 24 * k + 5 });

            if (views)
                extras.insert (extras.end(), { 1333 + 24 * k + 5, 1429 + 24 * k + 5 });
        }

        const auto clears = writesTo (presetSwitches, 15);
        // The 41 writes before the extras are 21 for the tap half, made up of three single values,
        // 11 name characters, six params and the ring colour, and 20 for the hold half, which has
        // no ring colour.
        ASSERT_EQ (clears.size(), 41u + extras.size());

        for (size_t i = 0; i < extras.size(); ++i)
            EXPECT_EQ (clears[41 + i].first, extras[i]);

        EXPECT_EQ (valueOf (presetSwitches, 1093 + 5), 0.0f);
        EXPECT_EQ (valueOf (presetSwitches, getPresetKwCategoryParamId (KwSwitchHalf::tap, 5)), 0.0f);

        auto outOfRange = makeWorker();
        device.clearRequestLog();
        // Per-preset switches run from 0 to 23, so 24 is refused without a request.
        EXPECT_FALSE (runJob (*outOfRange, jobClearPresetSwitch, 24));
        EXPECT_EQ (numReceived(), 0);
    }
}
