/*
 * Checks the arithmetic that maps songs, set lists and foot-switch settings to parameter ids, and
 * the decoders that turn an id back into its indices. The literal ids pin base and stride, so a
 * change shows up even if encoder and decoder still agree with each other. The sweeps walk the
 * index ranges, record ids in AddressClaims to catch overlapping blocks, and compare the highest
 * id with the effect's parameter count. The other tests hold the edges, where an id or slot out of
 * range must be refused.
 */
#include "effects/EffectCatalogue.h"
#include "effects/PresetKwSwitchAddresses.h"
#include "effects/SongSetListAddresses.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** Claims parameter ids for one object and reports any id claimed twice. */
class AddressClaims
{
public:
    // Takes count consecutive ids from first. emplace leaves an existing entry alone, so on a
    // clash the message can name both the new claimant and the one that came first.
    void claim (int first, int count, const juce::String& what)
    {
        for (int id = first; id < first + count; ++id)
        {
            auto [it, isNew] = owners.emplace (id, what);
            EXPECT_TRUE (isNew) << id << " claimed by " << what << " and " << it->second;
        }
    }

    // The map is sorted by id, so its last entry is the highest. At least one id must have been
    // claimed, since rbegin of an empty map cannot be dereferenced.
    int highest() const { return owners.rbegin()->first; }

private:
    std::map<int, juce::String> owners;
};

const KwSwitchHalf halves[] = { KwSwitchHalf::hold, KwSwitchHalf::tap };
} // namespace

TEST (SongSetListAddresses, KnownAddresses)
{
    // With 32 positions to a list, list 2 position 31 is offset 2 * 32 + 31 = 95, and 14739 + 95 =
    // 14834.
    EXPECT_EQ (getSetListSlotParamId (2, 31), 14834);
    EXPECT_EQ (getSongNameParamId (0), 8721);
    // A section name takes 5 ids and a song has 6 sections, so song 1 skips 30 ids and section 2
    // another 10.
    EXPECT_EQ (getSongSectionNameParamId (1, 2), 9361 + 30 + 10);
    EXPECT_EQ (getSongSectionPresetParamId (3, 5), 13201 + 18 + 5);
    // Presets and scenes take one id per section, so a song is 6 ids wide here: 127 * 6 = 762,
    // which makes this id 14737.
    EXPECT_EQ (getSongSectionSceneParamId (127, 5), 13970 + 762 + 5);
    EXPECT_EQ (getSetListNameParamId (3), 14868 + 15);

    int setList = -1, position = -1;
    ASSERT_TRUE (decodeSetListSlotParamId (14834, setList, position));
    EXPECT_EQ (setList, 2);
    EXPECT_EQ (position, 31);

    int song = -1, section = -1;
    // The fifth id of the name must lead to the same song and section as its first, so the
    // character offset has to be dropped.
    ASSERT_TRUE (decodeSongSectionNameParamId (9361 + 30 + 10 + 4, song, section)); // the name's last character
    EXPECT_EQ (song, 1);
    EXPECT_EQ (section, 2);
}

TEST (SongSetListAddresses, EveryAddressDecodesBackAndNoneOverlap)
{
    AddressClaims claims;

    for (int s = 0; s < numSongs; ++s)
    {
        int a = -1, b = -1;
        claims.claim (getSongNameParamId (s), 5, "song name");
        ASSERT_TRUE (decodeSongNameParamId (getSongNameParamId (s), a));
        EXPECT_EQ (a, s);

        for (int k = 0; k < numSongSections; ++k)
        {
            claims.claim (getSongSectionNameParamId (s, k), 5, "section name");
            claims.claim (getSongSectionPresetParamId (s, k), 1, "section preset");
            claims.claim (getSongSectionSceneParamId (s, k), 1, "section scene");

            using Encode = int (*) (int, int);
            using Decode = bool (*) (int, int&, int&);
            const std::pair<Encode, Decode> sectionCodecs[] = {
                { getSongSectionNameParamId, decodeSongSectionNameParamId },
                { getSongSectionPresetParamId, decodeSongSectionPresetParamId },
                { getSongSectionSceneParamId, decodeSongSectionSceneParamId },
            };

            for (auto [encode, decode] : sectionCodecs)
            {
                ASSERT_TRUE (decode (encode (s, k), a, b));
                EXPECT_EQ (a, s);
                EXPECT_EQ (b, k);
            }
        }
    }

    for (int l = 0; l < numSetLists; ++l)
    {
        int a = -1, b = -1;
        claims.claim (getSetListNameParamId (l), 5, "set-list name");
        ASSERT_TRUE (decodeSetListNameParamId (getSetListNameParamId (l), a));
        EXPECT_EQ (a, l);

        for (int p = 0; p < numSetListPositions; ++p)
        {
            claims.claim (getSetListSlotParamId (l, p), 1, "set-list slot");
            ASSERT_TRUE (decodeSetListSlotParamId (getSetListSlotParamId (l, p), a, b));
            EXPECT_EQ (a, l);
            EXPECT_EQ (b, p);
        }
    }

    EXPECT_LT (claims.highest(), getParamCount (globalEffectId));
}

TEST (SongSetListAddresses, IdsOutsideABlockDoNotDecode)
{
    // 7 is a marker: a decoder that refuses an id must leave its output arguments as they were,
    // which the last two checks confirm.
    int a = 7, b = 7;

    EXPECT_FALSE (decodeSongNameParamId (8720, a));
    EXPECT_FALSE (decodeSongNameParamId (9361, a));
    EXPECT_FALSE (decodeSetListSlotParamId (14738, a, b));
    EXPECT_FALSE (decodeSetListSlotParamId (14867, a, b));
    EXPECT_FALSE (decodeSetListNameParamId (14888, a));
    EXPECT_FALSE (decodeSongSectionSceneParamId (0, a, b));
    EXPECT_EQ (a, 7);
    EXPECT_EQ (b, 7);
}

TEST (KwSwitchAddresses, LinkAndViewSlots)
{
    struct Case
    {
        bool (*lookup) (KwSwitchHalf, int, int, int, int&, int&);
        KwSwitchHalf half;
        int layout, switchIndex, slot, paramId;
        bool valid;
    };

    // A switch's index is layout * 12 + switch, so layout 1 switch 2 gives 14 and layout 8 switch
    // 11 gives 107. A slot holds 9 * 12 = 108 ids, with the four tap slots before the hold slots:
    // hold slot 4 of the links starts at 4730 + 7 * 108 = 5486, and 5486 + 107 = 5593.
    for (auto c : { Case{ getKwSwitchFunctionParamId, KwSwitchHalf::hold, 8, 11, 4, 5593, true },
                    Case{ getKwSwitchFunctionParamId, KwSwitchHalf::tap, 0, 0, 1, 4730, true },
                    Case{ getKwSwitchFunctionParamId, KwSwitchHalf::tap, 1, 2, 2, 4838 + 14, true },
                    Case{ getKwSwitchFunctionParamId, KwSwitchHalf::tap, 1, 2, 5, 14, false },
                    Case{ getKwSwitchFunctionParamId, KwSwitchHalf::hold, 1, 2, 0, 14, false },
                    Case{ getKwSwitchParamId, KwSwitchHalf::tap, 0, 0, 1, 5645, true },
                    Case{ getKwSwitchParamId, KwSwitchHalf::hold, 8, 11, 4, 6401 + 107, true },
                    Case{ getKwSwitchParamId, KwSwitchHalf::hold, 8, 11, -1, 107, false } })
    {
        int blockId = -1, paramId = -1;
        // Slots run from 1 to 4. For 5, 0 or -1 the lookup returns false yet still writes both
        // outputs: the block id, and the bare switch index with no slot base, such as 14 or 107.
        EXPECT_EQ (c.lookup (c.half, c.layout, c.switchIndex, c.slot, blockId, paramId), c.valid);
        EXPECT_EQ (blockId, footControllerEffectId);
        EXPECT_EQ (paramId, c.paramId);
    }
}

TEST (KwSwitchAddresses, EveryAddressDecodesBackAndNoneOverlap)
{
    AddressClaims claims;
    int blockId = 0, paramId = 0;

    for (int layout = 0; layout < numKwLayouts; ++layout)
    {
        int l = -1, w = -1, j = -1;
        claims.claim (getKwLayoutNameParamId (layout), 32, "layout name");
        // Offset 31 is the last of the name's 32 ids, so the decoder must accept the run to its
        // end and not just its start.
        ASSERT_TRUE (decodeKwLayoutNameParamId (getKwLayoutNameParamId (layout) + 31, l));
        EXPECT_EQ (l, layout);

        for (int sw = 0; sw < numKwSwitches; ++sw)
        {
            claims.claim (getKwRingColourParamId (layout, sw), 1, "ring colour");

            for (auto half : halves)
            {
                claims.claim (getKwCategoryParamId (half, layout, sw), 1, "category");
                claims.claim (getKwFunctionParamId (half, layout, sw), 1, "function");
                claims.claim (getKwDisplayFunctionParamId (half, layout, sw), 1, "display function");
                claims.claim (getKwCustomLabelParamId (half, layout, sw), 11, "custom label");

                for (int slot = 1; slot <= numKwLinkSlots; ++slot)
                {
                    ASSERT_TRUE (getKwSwitchFunctionParamId (half, layout, sw, slot, blockId, paramId));
                    claims.claim (paramId, 1, "link");
                    ASSERT_TRUE (getKwSwitchParamId (half, layout, sw, slot, blockId, paramId));
                    claims.claim (paramId, 1, "view");
                }

                ASSERT_TRUE (decodeKwCategoryParamId (half, getKwCategoryParamId (half, layout, sw), l, w));
                // Packs both indices into one number so a single check covers them: layout 8
                // switch 11 becomes 811. Switch numbers stay below 100, so two different valid
                // pairs cannot give the same number.
                EXPECT_EQ (l * 100 + w, layout * 100 + sw);
                ASSERT_TRUE (decodeKwFunctionParamId (half, getKwFunctionParamId (half, layout, sw), l, w));
                EXPECT_EQ (l * 100 + w, layout * 100 + sw);

                for (int value = 0; value < numKwSwitchValues; ++value)
                {
                    auto id = getKwSwitchValueParamId (half, layout, sw, value);
                    claims.claim (id, 1, "switch value");
                    ASSERT_TRUE (decodeKwSwitchValueParamId (half, id, l, w, j));
                    EXPECT_EQ (l * 10000 + w * 100 + j, layout * 10000 + sw * 100 + value);
                }
            }
        }
    }

    // These ids depend on the switch alone, so they are claimed outside the layout loop; inside it
    // they would clash with themselves.
    for (int sw = 0; sw < numKwSwitches; ++sw)
        claims.claim (getKwSwitchTextsParamId (sw), 1, "switch texts");

    EXPECT_LT (claims.highest(), getParamCount (footControllerEffectId));
}

TEST (KwSwitchAddresses, HalvesDecodeOnlyTheirOwnIds)
{
    int l = -1, w = -1, j = -1;

    // Tap categories end at 107 and hold categories start at 972, so a decoder given the wrong
    // half must refuse the id instead of turning it into an index.
    EXPECT_EQ (getKwCategoryParamId (KwSwitchHalf::tap, 8, 11), 107);
    EXPECT_EQ (getKwCategoryParamId (KwSwitchHalf::hold, 0, 0), 972);
    EXPECT_FALSE (decodeKwCategoryParamId (KwSwitchHalf::tap, 972, l, w));
    EXPECT_FALSE (decodeKwFunctionParamId (KwSwitchHalf::hold, 108, l, w));
    EXPECT_FALSE (decodeKwSwitchValueParamId (KwSwitchHalf::tap, 1296, l, w, j));
    EXPECT_FALSE (decodeKwLayoutNameParamId (1943, l));
    EXPECT_EQ (l, -1);
}

TEST (PresetKwSwitchAddresses, LinkAndViewSlots)
{
    struct Case
    {
        bool (*lookup) (KwSwitchHalf, int, int, int&, int&);
        KwSwitchHalf half;
        int presetSwitch, slot, paramId;
        bool valid;
    };

    // The preset tables have no layouts: with 24 switches a slot is 24 ids wide. Hold slot 4 of
    // the links starts at 1093 + 7 * 24 = 1261, and switch 3 adds 3. Slot 0 fails but still yields
    // the bare switch number 5.
    for (auto c : { Case{ getPresetKwSwitchFunctionParamId, KwSwitchHalf::tap, 0, 1, 1093, true },
                    Case{ getPresetKwSwitchFunctionParamId, KwSwitchHalf::hold, 3, 4, 1261 + 3, true },
                    Case{ getPresetKwSwitchParamId, KwSwitchHalf::tap, 23, 2, 1357 + 23, true },
                    Case{ getPresetKwSwitchParamId, KwSwitchHalf::hold, 0, 1, 1429, true },
                    Case{ getPresetKwSwitchParamId, KwSwitchHalf::hold, 5, 0, 5, false } })
    {
        int blockId = -1, paramId = -1;
        EXPECT_EQ (c.lookup (c.half, c.presetSwitch, c.slot, blockId, paramId), c.valid);
        EXPECT_EQ (blockId, presetKwEffectId);
        EXPECT_EQ (paramId, c.paramId);
    }
}

TEST (PresetKwSwitchAddresses, EveryAddressDecodesBackAndNoneOverlap)
{
    AddressClaims claims;
    int blockId = 0, paramId = 0, a = -1, b = -1;

    for (int sw = 0; sw < numPresetKwSwitches; ++sw)
    {
        claims.claim (getPresetKwRingColourParamId (sw), 1, "ring colour");

        for (auto half : halves)
        {
            claims.claim (getPresetKwCategoryParamId (half, sw), 1, "category");
            claims.claim (getPresetKwFunctionParamId (half, sw), 1, "function");
            claims.claim (getPresetKwDisplayFunctionParamId (half, sw), 1, "display function");
            claims.claim (getPresetKwCustomLabelParamId (half, sw), 11, "custom label");

            for (int value = 0; value < numKwSwitchValues; ++value)
                claims.claim (getPresetKwSwitchValueParamId (half, sw, value), 1, "switch value");

            for (int slot = 1; slot <= numKwLinkSlots; ++slot)
            {
                ASSERT_TRUE (getPresetKwSwitchFunctionParamId (half, sw, slot, blockId, paramId));
                claims.claim (paramId, 1, "link");
                ASSERT_TRUE (getPresetKwSwitchParamId (half, sw, slot, blockId, paramId));
                claims.claim (paramId, 1, "view");
            }

            ASSERT_TRUE (decodePresetKwCategoryParamId (half, getPresetKwCategoryParamId (half, sw), a));
            EXPECT_EQ (a, sw);
            ASSERT_TRUE (decodePresetKwFunctionParamId (half, getPresetKwFunctionParamId (half, sw), a));
            EXPECT_EQ (a, sw);
        }
    }

    for (int layout = 0; layout < numKwLayouts; ++layout)
    {
        for (int sw = 0; sw < numKwSwitches; ++sw)
        {
            claims.claim (getPresetKwOverrideParamId (layout, sw), 1, "override");
            ASSERT_TRUE (decodePresetKwOverrideParamId (getPresetKwOverrideParamId (layout, sw), a, b));
            EXPECT_EQ (a * 100 + b, layout * 100 + sw);
        }
    }

    EXPECT_EQ (getPresetKwCategoryParamId (KwSwitchHalf::hold, 0), 216);
    // A switch has six values, so switch 1 value 2 is offset 1 * 6 + 2 = 8 from the hold base.
    EXPECT_EQ (getPresetKwSwitchValueParamId (KwSwitchHalf::hold, 1, 2), 288 + 6 + 2);
    EXPECT_EQ (getPresetKwCustomLabelParamId (KwSwitchHalf::tap, 2), 432 + 22);
    // Equality, not just less-than: the last claimed id must be the block's final parameter.
    EXPECT_EQ (claims.highest(), getParamCount (presetKwEffectId) - 1);
}

TEST (PresetKwSwitchAddresses, HalvesDecodeOnlyTheirOwnIds)
{
    int a = -1, b = -1;

    // 216 is the first hold category and 23 the last tap one, so each half is given an id that
    // belongs to the other.
    EXPECT_FALSE (decodePresetKwCategoryParamId (KwSwitchHalf::tap, 216, a));
    EXPECT_FALSE (decodePresetKwCategoryParamId (KwSwitchHalf::hold, 23, a));
    EXPECT_FALSE (decodePresetKwFunctionParamId (KwSwitchHalf::tap, 48, a));
    // Overrides fill 960 to 1067, 9 * 12 = 108 ids; these two lie just outside.
    EXPECT_FALSE (decodePresetKwOverrideParamId (959, a, b));
    EXPECT_FALSE (decodePresetKwOverrideParamId (1068, a, b));
    EXPECT_EQ (a, -1);
}
