/*
 * Contrasts a plain Ded3DeviceManager with a KR5DeviceManager, then checks how the KR5's identity
 * gate follows the firmware. Each version is set on the simulated device and reaches the KR5
 * manager through the query that identifyKr5 runs, so the gate is read only after that query has
 * completed.
 */
#include "DeviceTestFixture.h"

namespace
{
/** A device manager of the generation, with none of the KR5's answers. */
class GenerationDeviceManager final : public Ded3DeviceManager
{
public:
    GenerationDeviceManager() : Ded3DeviceManager (nullptr, nullptr, nullptr) {}

protected:
    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }
};
} // namespace

TEST (DeviceAnswers, OnlyTheKR5KeepsObjectCountersAndBothColourCabNames)
{
    GenerationDeviceManager generation;
    KR5DeviceManager kr5 { nullptr, nullptr, nullptr };

    EXPECT_FALSE (generation.getCapabilities().hasObjectCounters());
    EXPECT_TRUE (kr5.getCapabilities().hasObjectCounters());

    EXPECT_TRUE (generation.getCabinets().colourCabNamesByResolution (62, nullptr, nullptr));
    EXPECT_TRUE (kr5.getCabinets().colourCabNamesByResolution (62, nullptr, nullptr));
}

TEST_F (KR5DeviceTest, TheFirmwareIdentityGateOpensOnlyAfterFirmware902)
{
    EXPECT_EQ (kr5.getFirmwareIdentityGate(), 0) << "connected, but the firmware is not known yet";

    struct Case
    {
        int major, minor;
        bool beta, open;
    };

    // 8.99 and 10.00 show that the major number decides first: 8.99 stays closed although 99 is
    // above 2, and 10.00 opens although 0 is below 2.
    for (const auto& c : { Case { 9, 2, false, false }, Case { 9, 2, true, false }, Case { 9, 3, false, true },
                           Case { 9, 3, true, true }, Case { 8, 99, false, false }, Case { 10, 0, false, true } })
    {
        SCOPED_TRACE (juce::String (c.major) + "." + juce::String (c.minor) + (c.beta ? " beta" : ""));
        device.setFirmwareVersion (c.major, c.minor, c.beta);
        ASSERT_TRUE (identifyKr5());
        EXPECT_EQ (kr5.getFirmwareIdentityGate() != 0, c.open);
    }

    // The last case left the gate open, so the 0 expected below has to come from closing the
    // ports.
    engine.closePorts();
    EXPECT_EQ (kr5.getFirmwareIdentityGate(), 0) << "no device connected, though the last one had 10.00";
}
