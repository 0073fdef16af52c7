#pragma once

#include <iterator>

/**
    The Amp types of the simulated KR5: the texts of the values of the Amp block's type parameter
    (id 10), value 0 first. The editor's layout documents name the Amp variants they describe after
    some of them, so these names and those variants go together.
*/
namespace SimulatedAmpTypes
{
/** The Amp block's type parameter. */
constexpr int typeParameterId = 10;

/** The type names by value. */
constexpr const char* names[] = {
    "Studio Clean",        "Jazz Clean",          "British 50W Normal", "British 50W Bright",
    "Tweed Low",           "Tweed High",          "Class-A 30 Boost",   "Class-A 30 Normal",
    "Triple Rect Vintage", "Triple Rect Modern",  "USA Lead",           "USA Rhythm",
};

constexpr int count = (int) std::size (names);
} // namespace SimulatedAmpTypes
