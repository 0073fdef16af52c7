#pragma once

#include <juce_core/juce_core.h>

/** The model bytes of the maker's family of devices, as the device-model table names them.
    This editor's device is the KR5; models from the Zib-Fx III on are the third generation. */
namespace DeviceModel
{
constexpr juce::uint8 zibFxStandard = 0;
constexpr juce::uint8 zibFxUltra = 1;
constexpr juce::uint8 dask202 = 2;
constexpr juce::uint8 zibFx2 = 3;
constexpr juce::uint8 dask202Mk3 = 4;
constexpr juce::uint8 wq3 = 5;
constexpr juce::uint8 zibFx2Xl = 6;
constexpr juce::uint8 zibFx2XlPlus = 7;
constexpr juce::uint8 tz6 = 8;
constexpr juce::uint8 wq3Mk2 = 10;
constexpr juce::uint8 zibFx3 = 16;
constexpr juce::uint8 kr2 = 17;
constexpr juce::uint8 kr5 = 18;
constexpr juce::uint8 jd7 = 20;
constexpr juce::uint8 pl6 = 21;

/** The model byte of the probe, which every model of the maker answers. */
constexpr juce::uint8 anyDevice = 0x7F;
} // namespace DeviceModel
