/*
 * Checks the CRC-16 and XOR routines against fixed results, including null and empty input.
 */
#include "protocol/SysExChecksums.h"

#include <gtest/gtest.h>

TEST (SysExChecksums, Crc16MatchesTheKnownCheckValues)
{
    const char text[] = "123456789";
    EXPECT_EQ (updateCrc16 (0xFFFF, text, 9), 0x29B1);
    EXPECT_EQ (updateCrc16 (0x0000, text, 9), 0x31C3);
    // A length of zero or less hands back the starting value untouched.
    EXPECT_EQ (updateCrc16 (0x1234, text, 0), 0x1234);
    EXPECT_EQ (updateCrc16 (0x1234, text, -3), 0x1234);

    // Continuing a CRC over the second half equals one pass over the whole.
    EXPECT_EQ (updateCrc16 (updateCrc16 (0xFFFF, text, 4), text + 4, 5), 0x29B1);
}

TEST (SysExChecksums, XorRoutinesFoldEveryWordAndMaskTheFrameChecksum)
{
    const juce::uint8 bytes[] = { 0xF0, 0x0F, 0x01 };
    // F0 ^ 0F ^ 01 is FE, and the mask with 7F leaves 7E. Null data or a zero length gives 0.
    EXPECT_EQ (sysExChecksum (bytes, 3), 0x7E);
    EXPECT_EQ (sysExChecksum (nullptr, 3), 0);
    EXPECT_EQ (sysExChecksum (bytes, 0), 0);

    const juce::uint16 words16[] = { 0xFFFF, 0x00FF, 0x1000 };
    // FFFF ^ 00FF is FF00, and the third word makes it EF00; no mask applies here.
    EXPECT_EQ (xorChecksum16 (words16, 3), 0xFF00u ^ 0x1000u);
    EXPECT_EQ (xorChecksum16 (nullptr, 3), 0u);

    const juce::uint32 words32[] = { 0xFFFFFFFF, 0x0000FFFF };
    EXPECT_EQ (xorChecksum32 (words32, 2), 0xFFFF0000u);
    EXPECT_EQ (xorChecksum32 (words32, 0), 0u);
}
