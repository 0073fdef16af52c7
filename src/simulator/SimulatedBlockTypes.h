#pragma once

/**
    The block types of the simulated KR5 as its firmware knows them: for each type the run of
    effect ids of its instances, the number of parameters and channels its block records report
    and the short name they carry. The
    device reports one parameter more than the editor's catalogue counts for most types (the Foot
    Controller the same number).
*/
namespace SimulatedBlockTypes
{
    /** One block type: its effect ids firstId to lastId, its parameter and channel counts and
        its short name (at most 7 characters). */
    struct Row
    {
        int type, firstId, lastId, parameterCount, channels;
        const char* shortName;
    };

    /** The channels of an id of no type. */
    constexpr int defaultChannelCount = 4;

    /** The row of the type whose instances include the effect id; null for any other id. */
    const Row* findByEffectId (int effectId);

    /** True when the effect id is the first instance of its type. */
    bool isFirstOfType (int effectId);

    /** The parameter count of the effect id's type; 0 for an id of no type. */
    int getParameterCount (int effectId);

    /** Which instance of its type the block is, from 0 (a shunt counts among the shunts); 0 for
        an id of no type. */
    int getInstanceIndex (int effectId);

    /** The channels of the effect id's type; 0 for a shunt, defaultChannelCount for an id of no
        type. */
    int getChannelCount (int effectId);

    /** The short name of the effect id's type ("SHUNT" for a shunt); empty for an id of no type. */
    const char* getShortName (int effectId);
} // namespace SimulatedBlockTypes
