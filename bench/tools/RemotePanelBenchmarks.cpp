// Building the MIDI/remote panel, as the block editor does the first time it shows the Global
// block's page "MIDI/Remote": the six tabs with every control the device defines (the blocks of
// the KR5's standard pool on the Bypass and Channel tabs, the 386 controls of the Mapping tab,
// each "To Preset" with the list of the device's 512 preset names), then the first paint of the
// panel with its Mapping tab in front. The definitions are those the simulated KR5 gives, learnt
// once before the measurement. The goal is to build it in 250 ms or less, so that the page opens
// without a visible stall.

#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "protocol/DeviceModels.h"
#include "protocol/ParamMessage.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/SkinManager.h"
#include "tools/MidiRemotePanel.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
/** A connected KR5 of firmware 12.00 as the device model knows it after start-up: its standard
    blocks, the definitions of the Global parameters the panel binds and 512 preset names. */
struct RemoteDevice
{
    RemoteDevice()
    {
        BuiltInSkin::load (skin);
        factory.loadControlStyles (&skin);

        DeviceVersionInfo version;
        version.major = 12;
        version.model = DeviceModel::kr5;
        devices.getIdentity().setDeviceVersion (version);
        devices.getIdentity().setSystemInfo ({}, true);
        devices.getRecords().rebuildEffectsPool();

        for (auto [first, last] : { std::pair { 94, 106 }, { 108, 111 }, { 129, 132 }, { 148, 915 }, { 1300, 1347 },
                                    { 7127, 7128 }, { 8306, 8306 }, { 14908, 14908 } })
            for (int parameter = first; parameter <= last; ++parameter)
                learn (parameter);

        for (int i = 0; i < 512; ++i)
            effects.addParamValueName (MidiRemotePanel::globalBlockId, 0xFFFF, (i % 3 == 0 ? "Clean " : "Lead ") + juce::String (i));
    }

    void learn (int parameter)
    {
        SimulatedDefinitions::Definition definition;

        if (! SimulatedDefinitions::find (MidiRemotePanel::globalBlockId, parameter, definition))
            return;

        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        SimulatedDefinitions::answerWith (definition, request, reply);
        effects.storeParamDefinition (MidiRemotePanel::globalBlockId, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length));

        for (auto& name : definition.valueNames)
            effects.addParamValueName (MidiRemotePanel::globalBlockId, parameter, name);
    }

    SkinManager skin;
    KR5EffectManager effects;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5DeviceManager devices { &settings, nullptr, &effects };
    KR5ControlManager factory { Ded3ControlManager::Services { &skin, &effects, nullptr, &settings, &devices, nullptr } };
};

RemoteDevice& sharedDevice()
{
    static RemoteDevice device;
    return device;
}

void buildRemotePanel (benchmark::State& state)
{
    auto& device = sharedDevice();
    const auto paint = state.range (0) != 0;
    juce::Image canvas (juce::Image::ARGB, MidiRemotePanel::panelWidth, MidiRemotePanel::panelHeight, true);
    int controls = 0;

    for (auto _ : state)
    {
        MidiRemotePanel panel (nullptr, nullptr, MidiRemotePanel::Services { &device.factory, &device.devices });

        if (paint)
        {
            panel.setCurrentTabIndex (MidiRemotePanel::mappingTab);
            juce::Graphics g (canvas);
            panel.paintEntireComponent (g, false);
        }

        controls = 0;

        for (int tab = 0; tab < MidiRemotePanel::numTabs; ++tab)
            controls += panel.getTabControls (tab).size();
    }

    state.counters["controls"] = controls;
}
} // namespace

BENCHMARK (buildRemotePanel)->Arg (0)->Arg (1)->ArgName ("paint")->Unit (benchmark::kMillisecond);
