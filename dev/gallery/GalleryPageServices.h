#pragma once

// The services that gallery views of pages and panels share: the shipped layouts, the control
// factory over the gallery's skin, a device model without a device, and replies handed to a
// panel as its poll would receive them.

#include "device/Ded3DeviceManager.h"
#include "device/DeviceManagerThread.h"
#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "protocol/ParamMessage.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/KR5ImageDepot.h"

class Z3ComponentComm;

/** A device manager that runs no jobs: the pages only ask it for channels and the scene. */
class PageDeviceManager final : public Ded3DeviceManager
{
public:
    explicit PageDeviceManager (Ded3GlobalConfiguration& config) : Ded3DeviceManager (&config) {}

    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }
};

/** The entry of that exact name in the resource archive built into the program; empty when
    there is none. */
juce::MemoryBlock readShippedEntry (const juce::String& name);

/** Reads the shipped layout documents into the manager, as start-up does. */
void loadShippedLayouts (KR5EffectLayoutManager& layouts);

/** The services a page needs, built once over the skin the gallery loaded. */
struct PageServices
{
    explicit PageServices (const SkinManager& skin)
        : factory ({ const_cast<SkinManager*> (&skin), &effects, &layouts, &settings, &devices, &depot })
    {
        factory.loadControlStyles (&skin);
        loadShippedLayouts (layouts);

        if (auto* root = skin.getSkinXml())
            readPageLayouts (skin, *root, layouts);
    }

    /** Asks the simulated KR5 for the parameter's definition and value names, once. */
    void learnDefinition (int effectId, int paramId)
    {
        if (effects.getParamDefinition (effectId, paramId) != nullptr)
            return;

        ParamMessage request;
        request.kind = paramKindDefinition;
        request.a = (juce::uint16) effectId;
        request.b = (juce::uint16) paramId;
        ParamMessage reply = request;
        SimulatedDefinitions::answer (request, reply);

        if (reply.status != 0 || ! effects.storeParamDefinition (effectId, paramId, juce::MemoryBlock (reply.data, (size_t) reply.length)))
            return;

        const auto definition = effects.getParamDefinition (effectId, paramId);
        const auto properties = definition->getProperties();

        if (! properties.hasNamedValues())
            return;

        for (auto v = (int) properties.minimum; v <= (int) properties.maximum; ++v)
        {
            request.kind = paramKindValueName;
            request.value = (juce::uint32) v;
            ParamMessage name = request;
            SimulatedDefinitions::answer (request, name);

            if (name.status == 0)
                effects.addParamValueName (effectId, paramId, juce::String::fromUTF8 ((const char*) name.data, name.length));
        }
    }

    KR5EffectManager effects;
    KR5EffectLayoutManager layouts;
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    PageDeviceManager devices { settings };
    KR5ImageDepot depot;
    KR5ControlManager factory;
};

/** The page services over the skin, built at the first call. */
PageServices& servicesFor (const SkinManager& skin);

/** A KR5 device model that knows a connected KR5 of firmware 12.00 and runs no jobs. */
std::unique_ptr<KR5DeviceManager> makeFirmware12Device (PageServices& services);

/** Hands a panel a reply of the device to one of its requests, as its poll would; the value is
    the reply's 32 value bits. */
void reportReply (Z3ComponentComm& panel, int kind, int block, int parameter, juce::uint32 value, const juce::String& text = {});

/** Hands a panel a reply whose value is a floating-point number, as its poll would. */
void reportFloatReply (Z3ComponentComm& panel, int kind, int block, int parameter, float value, const juce::String& text = {});
