#pragma once

/**
    The block types of the simulated KR5 as its firmware knows them: for each type the run of
    effect ids of its instances and the number of parameters its block records report. The
    device reports one parameter more than the editor's catalogue counts for most types (the Foot
    Controller the same number).
*/
namespace SimulatedBlockTypes
{
    /** One block type: its effect ids firstId to lastId and its parameter count. */
    struct Row
    {
        int type, firstId, lastId, parameterCount;
    };

    /** The row of the type whose instances include the effect id; null for any other id. */
    const Row* findByEffectId (int effectId);

    /** True when the effect id is the first instance of its type. */
    bool isFirstOfType (int effectId);

    /** The parameter count of the effect id's type; 0 for an id of no type. */
    int getParameterCount (int effectId);
} // namespace SimulatedBlockTypes
