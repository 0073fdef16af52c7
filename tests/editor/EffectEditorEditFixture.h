#pragma once

#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/DeviceTestFixture.h"
#include "editor/EffectEditorEventRouter.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorEdits.h"
#include "editor/EffectEditorPages.h"
#include "effects/EditorControl.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"
#include "support/BuiltInResources.h"
#include "support/FakeEffectEditorHost.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"
#include "widgets/QELRotaryKnob.h"

#include <cmath>
#include <cstring>

/** The block editor panel over the real engine and a simulated KR5, with the helpers the edit
    tests share. */
namespace EditorEditTesting
{
constexpr juce::uint16 amp = 58, reverb = 66, sceneMidi = 190, presetKw = 200, global = 1;
constexpr juce::uint16 crossover = 142, synth = 130, controllers = 2;
constexpr juce::uint16 ampGain = 12, ampBass = 13, reverbType = 10;

/** A control of no particular class whose typed number the test sets. */
struct TypedControl final : public juce::Component,
                            public QELEffectParam_Impl
{
    float getFloatValue() const override { return typed; }
    void refreshDisplay() override {}

    float typed = 0.0f;
};

/** The block editor panel on the KR5 device manager of the fixture, talking to the simulated KR5
    through the program's MIDI engine, with Amp 1 and Reverb 1 on its grid and Amp 1 shown. */
class EditorEditTest : public KR5DeviceTest
{
protected:
    EditorEditTest()
    {
        EXPECT_TRUE (identifyKr5());
        device.changeParameters ([] (SimulatedParameters& p)
        {
            p.placeBlock (3, amp);
            p.placeBlock (4, reverb);
        });
        editor.setModel (SimulatedKR5::model);
        editor.showBlock (amp, false);
        settle();
        device.clearRequestLog();
    }

    /** A control of the layout type bound to the parameter of the block (0: the current one),
        listed on the page and heard by the panel. */
    template <typename Control = QELEffectParam>
    Control* addControl (const juce::String& type, juce::uint16 block, juce::uint16 param)
    {
        Z3EditorControl item;
        item.controlType = KR5EffectLayoutManager::findControlType (type);
        item.parameterId = param;
        item.name = "Item";
        item.row = item.column = 0;
        auto control = KR5ControlManager::getInstanceWithoutCreating()->createControl (block, item, nullptr, false, nullptr);
        EXPECT_NE (control, nullptr) << type;
        return list<Control> (std::move (control), block);
    }

    TypedControl* addTypedControl (juce::uint16 block, juce::uint16 param, float typed)
    {
        auto control = std::make_unique<TypedControl>();
        control->setParamId (param);
        control->typed = typed;
        return list<TypedControl> (std::move (control), block);
    }

    template <typename Control>
    Control* list (std::unique_ptr<QELEffectParam> control, juce::uint16 block)
    {
        control->setEffectId (block);
        control->addChangeListener (&editor.getRouter());
        auto* typed = dynamic_cast<Control*> (control.get());
        editor.getPageControls().add (control.release());
        return typed;
    }

    /** Reports the change kind as the control does and lets the panel's writes reach the device. */
    void change (QELEffectParam* control, int kind)
    {
        control->sendParamChange (kind, true, 0);
        settle();
    }

    /** Services the panel until every request of it is answered. */
    void settle()
    {
        tickUntil ([this]
        {
            editor.pollRequests();
            return editor.getOutstandingRequests().isEmpty();
        });
    }

    std::vector<ParamMessage> writes() const
    {
        std::vector<ParamMessage> found;

        for (auto& message : receivedParamMessages())
            if ((message.kind >= 9 && message.kind <= 16) || message.kind == paramKindSetNormalizedValue)
                found.push_back (message);

        return found;
    }

    static float valueOf (const ParamMessage& message)
    {
        float value = 0.0f;
        std::memcpy (&value, &message.value, sizeof (value));
        return value;
    }

    float deviceValue (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    float deviceNormalisedValue (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getNormalisedValue (block, 0, parameter); });
    }

    void define (int effectId, int paramId, int valueClass, float minimum, float maximum, int divisor)
    {
        EffectManager::DefinitionValues values;
        values.effectId = effectId;
        values.parameterId = paramId;
        values.info = valueClass << 4;
        values.minimum = minimum;
        values.maximum = maximum;
        values.further1 = divisor;
        ASSERT_TRUE (effects.setParamDefinition (values, 0));
    }

    void setFirmware (int major)
    {
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        version.major = (juce::uint8) major;
        version.minor = 0;
        kr5.getIdentity().setDeviceVersion (version);
    }

    ScriptedPromptService prompts;
    FakeEffectEditorHost host;
    KR5EffectEditorContent editor { &host, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
};

struct Expected
{
    int kind, block, param;
    float value;
};

inline void expectWrites (const std::vector<ParamMessage>& found, const std::vector<Expected>& expected, const char* what)
{
    ASSERT_EQ (found.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        float value = 0.0f;
        std::memcpy (&value, &found[i].value, sizeof (value));
        EXPECT_EQ (found[i].kind, expected[i].kind) << what << " #" << i;
        EXPECT_EQ (found[i].a, expected[i].block) << what << " #" << i;
        EXPECT_EQ (found[i].b, expected[i].param) << what << " #" << i;
        EXPECT_NEAR (value, expected[i].value, 1.0e-4f) << what << " #" << i;
    }
}
} // namespace EditorEditTesting
