#pragma once

#include "protocol/DeviceInfo.h"

/** Two slot counts that the connected device reports; the cab numbers of location kind 1 count from
    their sum (third generation) or from the second (earlier models). */
struct CabSlotCounts
{
    juce::int16 firstCount = 0, secondCount = 0;
};

/**
    The number that a 0x7A cab header carries for a location of a device, taken modulo 65536.

    The location is a kind (0-3) and a slot index. By model:

    | Model      | Kind 1     | Kind 2        | Kind 3 | Kind 0 and others |
    |------------|------------|---------------|--------|-------------------|
    | 3          | slot + b   | slot AND 0xFF | 127    | 127               |
    | 6, 7, 8    | slot + b   | slot          | 0x3FFF | 0x3FFF            |
    | 16, 17, 18 | slot + b   | slot + 2048   | slot   | 0x3FFF            |
    | 20, 21     | slot + b   | slot          | slot   | 0x3FFF            |
    | others     | 0          | 0             | 0      | 0                 |

    The offset b: on model 3, 100 with a firmware major below 20, else the second count; on models
    6 and 7, 512 with a firmware major below 20, else the second count; on model 8 the second count;
    from model 16 on the sum of both counts. Without counts a count reads 0, except that model 8
    then takes 512 and the models from 16 on 4096. Firmware majors are compared without their beta
    flag.
*/
juce::uint16 cabNumberForLocation (const DeviceVersionInfo& device, const CabSlotCounts* counts, int locationKind, int slot);
