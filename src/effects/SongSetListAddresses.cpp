/*
 * Maps songs, their sections and the set lists to parameter ids of the Global block and back. Each
 * kind of data has one grid, a base id with a stride and a count per index, and the encoder and
 * decoder of that kind share it, so a changed base moves both directions together.
 */
#include "effects/SongSetListAddresses.h"

#include "effects/ParamAddressGrid.h"

namespace
{
// Song 2's name starts at 8721 + 2 * 5 = 8731. The 128 names end at 9360, right below the section
// names.
constexpr ParamAddressGrid<1> songNames { 8721, { { { nameParamCount, numSongs } } } };
// A song's six section names take 30 ids together, so section 2 of song 1 starts at 9361 + 30 + 10
// = 9401.
constexpr ParamAddressGrid<2> sectionNames { 9361, { { { nameParamCount * numSongSections, numSongs },
                                                       { nameParamCount, numSongSections } } } };
// These 768 ids end at 13968. Id 13969 belongs to no grid here, so the scene base can't be derived
// by adding up sizes.
constexpr ParamAddressGrid<2> sectionPresets { 13201, { { { numSongSections, numSongs }, { 1, numSongSections } } } };
constexpr ParamAddressGrid<2> sectionScenes { 13970, { { { numSongSections, numSongs }, { 1, numSongSections } } } };
constexpr ParamAddressGrid<2> setListSlots { 14739, { { { numSetListPositions, numSetLists },
                                                        { 1, numSetListPositions } } } };
// The four names fill 14868-14887, right below currentSetListParamId.
constexpr ParamAddressGrid<1> setListNames { 14868, { { { nameParamCount, numSetLists } } } };
} // namespace

int getSongNameParamId (int song)
{
    return songNames.encode ({ song });
}

bool decodeSongNameParamId (int paramId, int& song)
{
    return songNames.decode (paramId, song);
}

int getSongSectionNameParamId (int song, int section)
{
    return sectionNames.encode ({ song, section });
}

bool decodeSongSectionNameParamId (int paramId, int& song, int& section)
{
    return sectionNames.decode (paramId, song, section);
}

int getSongSectionPresetParamId (int song, int section)
{
    return sectionPresets.encode ({ song, section });
}

bool decodeSongSectionPresetParamId (int paramId, int& song, int& section)
{
    return sectionPresets.decode (paramId, song, section);
}

int getSongSectionSceneParamId (int song, int section)
{
    return sectionScenes.encode ({ song, section });
}

bool decodeSongSectionSceneParamId (int paramId, int& song, int& section)
{
    return sectionScenes.decode (paramId, song, section);
}

int getSetListSlotParamId (int setList, int position)
{
    return setListSlots.encode ({ setList, position });
}

bool decodeSetListSlotParamId (int paramId, int& setList, int& position)
{
    return setListSlots.decode (paramId, setList, position);
}

int getSetListNameParamId (int setList)
{
    return setListNames.encode ({ setList });
}

bool decodeSetListNameParamId (int paramId, int& setList)
{
    return setListNames.decode (paramId, setList);
}
