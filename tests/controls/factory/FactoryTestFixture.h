#pragma once

#include "device/Ded3DeviceManager.h"
#include "controls/factory/ControlManager.h"
#include "effects/EditorControl.h"
#include "effects/EffectCatalogue.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/PageLayout.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "device/DeviceManagerThread.h"
#include "skin/KR5ImageDepot.h"
#include "support/WidgetTesting.h"


/** A device manager whose cab-name colouring answer a test chooses. */
class ColouringDeviceManager final : public Ded3DeviceManager
{
public:
    explicit ColouringDeviceManager (Ded3GlobalConfiguration& config) : Ded3DeviceManager (&config)
    {
        setCabinets (std::make_unique<Cabinets> (*this));
    }

    bool colourCabNames = true;

    /** The name and the resolution kind of every cab the cabinets are asked for. */
    juce::String cabName { "4x12 Vintage" };
    int cabKind = 0;

    std::unique_ptr<DeviceManagerThread> createWorkerThread (const juce::String&) override { return nullptr; }

    /** Makes the preset status valid, on the scene. */
    void setScene (int scene)
    {
        std::array<juce::uint8, PresetStatus::size> bytes {};
        bytes[8] = (juce::uint8) scene;
        PresetStatus status;
        status.setFromData (bytes.data(), bytes.size());
        getRecords().setPresetStatus (status);
    }

private:
    /** The generic cabinets, colouring names as the test chooses. */
    struct Cabinets final : public CabinetBanks
    {
        explicit Cabinets (ColouringDeviceManager& d) : CabinetBanks (d), devices (d) {}
        bool colourCabNamesByResolution (int, const EditorControl*, const PageLayout*) const override { return devices.colourCabNames; }

        bool getCabName (int, int, juce::String& name, int& value) const override
        {
            name = devices.cabName;
            value = devices.cabKind;
            return true;
        }

        ColouringDeviceManager& devices;
    };
};

/**
    The product's control factory over the built-in skin, an effect manager, settings, a device
    manager and an image depot of its own, with helpers that make layout items and definitions.
*/
class FactoryTest : public WidgetTesting::BuiltInSkinTest
{
protected:
    FactoryTest()
    {
        factory.loadControlStyles (&skin());
    }

    /** A layout item of the type on the parameter. */
    static Z3EditorControl item (const juce::String& type, int paramId, const juce::String& name = "Item")
    {
        Z3EditorControl control;
        control.controlType = KR5EffectLayoutManager::findControlType (type);
        control.parameterId = (juce::uint16) paramId;
        control.name = name;
        control.row = 0;
        control.column = 0;
        return control;
    }

    /** Gives the parameter a definition: value kind, range, display scale and flags. */
    void define (int effectId, int paramId, int kind, float minimum, float maximum, int scale = 1,
                 juce::uint16 flags = 0, const juce::StringArray& valueNames = {})
    {
        EffectManager::DefinitionValues values;
        values.effectId = effectId;
        values.parameterId = paramId;
        values.info = kind << 4;
        values.minimum = minimum;
        values.maximum = maximum;
        values.further1 = scale;
        ASSERT_TRUE (effects.setParamDefinition (values, flags));

        for (auto& name : valueNames)
            effects.addParamValueName (effectId, paramId, name);
    }

    std::unique_ptr<QELEffectParam> create (int effectId, const EditorControl& control, const PageLayout* page = nullptr,
                                            bool alternate = false)
    {
        return factory.createControl (effectId, control, page, alternate, nullptr);
    }

    template <typename Control>
    static Control* as (const std::unique_ptr<QELEffectParam>& control)
    {
        return dynamic_cast<Control*> (control.get());
    }

    /** The first parameter of the effect's block type in the class list, or -1. */
    static int firstParamOf (const CatalogueTable<ParamClassEntry>& table, int effectId)
    {
        for (auto& entry : table)
            if (entry.type == getEffectType ((juce::uint16) effectId))
                return entry.paramId;

        return -1;
    }

    static constexpr int reverb = 66;

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5EffectManager effects;
    ColouringDeviceManager devices { settings };
    KR5ImageDepot depot;
    KR5ControlManager factory { { const_cast<SkinManager*> (&skin()), &effects, nullptr, &settings, &devices, &depot } };
};
