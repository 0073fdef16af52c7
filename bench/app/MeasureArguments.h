#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>

/**
    The command lines of the measurement programs: each takes at most one argument of its own, and
    anything else (an option of another tool, a second argument, a number that is not one) prints
    the program's usage and ends it with usageExitCode, before it has done or written anything.
*/
namespace MeasureArguments
{
/** The exit code of a command line the program does not take. */
constexpr int usageExitCode = 2;

/** What the reading of a command line decided. */
enum class Result
{
    run,       ///< the arguments were read: go on
    helpShown, ///< --help printed the usage: end with 0
    refused    ///< the usage was printed as an error: end with usageExitCode
};

inline void printUsage (std::FILE* stream, const char* program, const char* usage)
{
    std::fprintf (stream, "usage: %s %s\n       %s --help\n", program, usage, program);
}

/** --help alone shows the usage; more than maxArguments arguments are refused. */
inline Result checkCount (int argc, char** argv, int maxArguments, const char* program, const char* usage)
{
    if (argc == 2 && juce::String (argv[1]) == "--help")
    {
        printUsage (stdout, program, usage);
        return Result::helpShown;
    }

    if (argc - 1 > maxArguments)
    {
        std::fprintf (stderr, "%s: too many arguments\n", program);
        printUsage (stderr, program, usage);
        return Result::refused;
    }

    return Result::run;
}

/** An optional whole number from 1 to maximum, left as it is when absent. */
inline Result readOptionalCount (int argc, char** argv, const char* program, const char* usage, int maximum, int& count)
{
    if (const auto result = checkCount (argc, argv, 1, program, usage); result != Result::run || argc < 2)
        return result;

    const juce::String text (argv[1]);

    if (! text.containsOnly ("0123456789") || text.length() > 9 || text.getIntValue() < 1 || text.getIntValue() > maximum)
    {
        std::fprintf (stderr, "%s: \"%s\" is not a number from 1 to %d\n", program, argv[1], maximum);
        printUsage (stderr, program, usage);
        return Result::refused;
    }

    count = text.getIntValue();
    return Result::run;
}

/** An optional folder, which must not look like an option; empty when absent. */
inline Result readOptionalFolder (int argc, char** argv, const char* program, const char* usage, juce::String& folder)
{
    if (const auto result = checkCount (argc, argv, 1, program, usage); result != Result::run || argc < 2)
        return result;

    const juce::String text (argv[1]);

    if (text.isEmpty() || text.startsWithChar ('-'))
    {
        std::fprintf (stderr, "%s: unknown option \"%s\"\n", program, argv[1]);
        printUsage (stderr, program, usage);
        return Result::refused;
    }

    folder = text;
    return Result::run;
}

/** The exit code for a result other than run. */
inline int exitCodeOf (Result result)
{
    return result == Result::helpShown ? 0 : usageExitCode;
}
} // namespace MeasureArguments
