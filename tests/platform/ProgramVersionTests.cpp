/*
 * Checks that the version's text, its separate numbers, its packed form and the version JUCE was
 * built with all agree.
 */
#include "platform/ProgramVersion.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (ProgramVersion, NumbersAndTextAgree)
{
    const auto parts = juce::StringArray::fromTokens (ProgramVersion::text, ".", {});

    ASSERT_EQ (parts.size(), 3) << ProgramVersion::text;
    EXPECT_EQ (parts[0].getIntValue(), ProgramVersion::majorNumber);
    EXPECT_EQ (parts[1].getIntValue(), ProgramVersion::minorNumber);
    EXPECT_EQ (parts[2].getIntValue(), ProgramVersion::buildNumber);
    // Version 1.02.3 would pack to 65536 + 512 + 3 = 66051. Minor and build must stay below 256,
    // or they would carry into the part above.
    EXPECT_EQ (ProgramVersion::packed,
               ProgramVersion::majorNumber * 65536 + ProgramVersion::minorNumber * 256 + ProgramVersion::buildNumber);

    // The minor part is shown with two digits, as it always was.
    EXPECT_EQ (parts[1].length(), 2);
    EXPECT_STREQ (JUCE_APPLICATION_VERSION_STRING, ProgramVersion::text);
}
