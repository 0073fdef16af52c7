#pragma once

/**
    Songs and set lists are parameters of the Global block (effect id 1). A name takes five
    consecutive parameters; the decoders give false for an id outside the block they decode.
*/

constexpr int globalEffectId = 1;
constexpr int numSongs = 128;
constexpr int numSongSections = 6;
constexpr int numSetLists = 4;
constexpr int numSetListPositions = 32;

/** The set list the device has selected (0-3). */
constexpr int currentSetListParamId = 14888;

/** The scene a section with scene value 0 calls up (same encoding: 0 the preset's default). */
constexpr int sectionSceneFallbackParamId = 119;

/** The parameters one name takes. */
constexpr int nameParamCount = 5;

/** Song s (0-127): its name. */
int getSongNameParamId (int song);
bool decodeSongNameParamId (int paramId, int& song);

/** Section k (0-5) of song s: its name. */
int getSongSectionNameParamId (int song, int section);
bool decodeSongSectionNameParamId (int paramId, int& song, int& section);

/** Section k of song s: the preset it calls up. */
int getSongSectionPresetParamId (int song, int section);
bool decodeSongSectionPresetParamId (int paramId, int& song, int& section);

/** Section k of song s: the scene it calls up. */
int getSongSectionSceneParamId (int song, int section);
bool decodeSongSectionSceneParamId (int paramId, int& song, int& section);

/** Position p (0-31) of set list l (0-3): the song in that slot. */
int getSetListSlotParamId (int setList, int position);
bool decodeSetListSlotParamId (int paramId, int& setList, int& position);

/** Set list l: its name. */
int getSetListNameParamId (int setList);
bool decodeSetListNameParamId (int paramId, int& setList);
