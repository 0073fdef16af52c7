#pragma once

#include <array>
#include <cstddef>

/**
    A block of device parameters laid out as a grid of addresses: parameter id = base + the sum of
    each coordinate times its stride. Songs, set lists and foot-controller switches are addressed this
    way as parameters of a virtual object. Coordinates are ordered from the largest stride down; what
    lies below the last stride (the characters of a name) belongs to the same address.
*/
template <std::size_t numDimensions>
struct ParamAddressGrid
{
    struct Dimension
    {
        int stride;
        int count;
    };

    int base;
    std::array<Dimension, numDimensions> dimensions;

    /** The parameter id of an address. */
    constexpr int encode (const std::array<int, numDimensions>& coordinates) const noexcept
    {
        auto id = base;

        for (std::size_t i = 0; i < numDimensions; ++i)
            id += coordinates[i] * dimensions[i].stride;

        return id;
    }

    /** True when every coordinate lies within its count. */
    constexpr bool contains (const std::array<int, numDimensions>& coordinates) const noexcept
    {
        for (std::size_t i = 0; i < numDimensions; ++i)
            if (coordinates[i] < 0 || coordinates[i] >= dimensions[i].count)
                return false;

        return true;
    }

    /** The address of a parameter id, one output per dimension; false, leaving the outputs untouched,
        for an id outside the grid. */
    template <typename... Coordinates>
    bool decode (int paramId, Coordinates&... coordinates) const noexcept
    {
        static_assert (sizeof...(Coordinates) == numDimensions, "one output per dimension");

        auto offset = paramId - base;

        if (offset < 0 || offset >= dimensions[0].count * dimensions[0].stride)
            return false;

        std::array<int, numDimensions> address {};

        for (std::size_t i = 0; i < numDimensions; ++i)
        {
            address[i] = offset / dimensions[i].stride;
            offset %= dimensions[i].stride;
        }

        if (! contains (address))
            return false;

        std::size_t next = 0;
        ((coordinates = address[next++]), ...);
        return true;
    }
};
