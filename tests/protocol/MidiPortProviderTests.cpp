#include "protocol/MidiPortProvider.h"
#include "protocol/PortManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
/** Collects what the process writes to its standard error while it lives. */
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        std::fflush (stderr);
        savedDescriptor = ::dup (STDERR_FILENO);
        auto* target = std::fopen (file.getFile().getFullPathName().toRawUTF8(), "w");
        ::dup2 (::fileno (target), STDERR_FILENO);
        std::fclose (target);
    }

    ~StandardErrorCapture() { restore(); }

    /** Ends the capture and returns what was written. */
    juce::String finish()
    {
        restore();
        return file.getFile().loadFileAsString();
    }

private:
    void restore()
    {
        if (savedDescriptor < 0)
            return;

        std::fflush (stderr);
        ::dup2 (savedDescriptor, STDERR_FILENO);
        ::close (savedDescriptor);
        savedDescriptor = -1;
    }

    juce::TemporaryFile file;
    int savedDescriptor = -1;
};

struct NullCallback final : public juce::MidiInputCallback
{
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override {}
};
} // namespace

TEST (SystemMidiPortProvider, WithoutAMidiServiceTheSystemIsNeverAskedAndNothingIsPrinted)
{
    int checks = 0;
    SystemMidiPortProvider provider ([&checks] { ++checks; return false; });
    NullCallback callback;
    StandardErrorCapture standardError;

    for (int scan = 0; scan < 3; ++scan)
    {
        EXPECT_TRUE (provider.getAvailableInputs().isEmpty());
        EXPECT_TRUE (provider.getAvailableOutputs().isEmpty());
    }

    EXPECT_EQ (provider.openInput ("20:0", callback), nullptr);
    EXPECT_EQ (provider.openOutput ("20:0"), nullptr);

    EXPECT_EQ (standardError.finish(), juce::String());
    EXPECT_EQ (checks, 8) << "every call checks again, so a service that appears later is found";
}

TEST (SystemMidiPortProvider, ScansOfThePortManagerPrintNothing)
{
    // With a sequencer ALSA lists its ports quietly; without one (as on build machines) it must
    // not be asked, or it prints an error on every scan.
    PortManager ports;
    StandardErrorCapture standardError;

    for (int scan = 0; scan < 3; ++scan)
        ports.scanPorts();

    EXPECT_EQ (standardError.finish(), juce::String());
}
