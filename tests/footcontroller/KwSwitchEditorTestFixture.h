#pragma once

#include "controls/DropDownCtrl.h"
#include "device/DeviceTestFixture.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/factory/ControlManager.h"
#include "footcontroller/KwSwitchEditor.h"
#include "footcontroller/TestFootControllerHost.h"
#include "simulator/SimulatedDefinitions.h"
#include "simulator/SimulatedParameters.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/ZibFxReadout.h"

#include <set>

/** What the switch editor's tests share: the fixture and the parameters they check. */
namespace KwSwitchEditorTesting
{
constexpr int kw = KwSwitchEditor::footControllerObject;
constexpr int perPreset = KwSwitchEditor::presetSwitchObject;

/** The foot controller's parameters of layout L, switch S. */
inline int tapCategoryOf (int layout, int s) { return 12 * layout + s; }
inline int tapFunctionOf (int layout, int s) { return 108 + 12 * layout + s; }
inline int holdFunctionOf (int layout, int s) { return 1080 + 12 * layout + s; }

/** The switch editor on the KR5 device manager of the fixture, talking to the simulated KR5
    through the real engine on the manual clock, built from the built-in skin. */
class KwSwitchEditorTest : public KR5DeviceTest
{
protected:
    KwSwitchEditorTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        EXPECT_TRUE (identifyKr5());
        settings.updatePollIntervals();

        // The tap and hold category definitions, as the definition query would have stored them.
        for (auto parameter : { 0, 972 })
            storeCategoryDefinition (parameter);

        // Every watched object has reported a change once: counters other than 0.
        device.changeParameters ([] (SimulatedParameters& p)
        {
            p.loadPreset (0);
            p.setGlobalSetting (SimulatedParameters::bankSizeParameter, 4.0f);
        });
        write (kw, 5000, 0.0f);

        // The preset names are known: opening the editor reads none.
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        DeviceSystemInfo system;
        const auto hasSystem = kr5.getIdentity().getSystemInfo (system);

        for (int i = 0; i < getPresetCountForModel (version, hasSystem ? &system : nullptr); ++i)
            EXPECT_TRUE (effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i)));

        parent.setBounds (0, 0, 1280, 932);
    }

    ~KwSwitchEditorTest() override
    {
        if (editor != nullptr && editor->isVisible())
            editor->closeEditor();
    }

    void storeCategoryDefinition (int parameter)
    {
        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        request.a = kw;
        request.b = parameter;
        SimulatedDefinitions::answer (request, reply);
        EXPECT_TRUE (effects.storeParamDefinition (kw, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length)));

        for (auto* name : { "None", "Bank", "Preset", "Scene", "Effect", "Utility", "Layout", "Control Switch", "Looper",
                            "Per-Preset", "External MIDI", "Setlist", "Song", "Song Section" })
            EXPECT_TRUE (effects.addParamValueName (kw, parameter, name));
    }

    /** Builds the product's editor (after the test chose its settings or skin) and opens it. */
    void openEditor()
    {
        editor = std::make_unique<KR5KwSwitchEditor> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                      &skin, nullptr, &controls);
        editor->setHost (&host);
        parent.addAndMakeVisible (*editor);
        editor->openEditor();
        settle();
        device.clearRequestLog();
    }

    void tickKr5()
    {
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
    }

    bool finishOperations()
    {
        const auto ended = tickUntil ([this] { tickKr5(); return kr5.getRunningOperations().isEmpty(); });

        for (int i = 0; i < 3; ++i)
            tickKr5();

        return ended;
    }

    /** Lets the poll interval pass, polls once and handles every reply. */
    bool pollOnce()
    {
        clock.advance (settings.getSwitchPollInterval() + 1);
        editor->pollParameters();
        return settle();
    }

    bool settle()
    {
        return tickUntil ([this] { tickKr5(); editor->pollRequests(); return editor->getOutstandingRequests().isEmpty(); });
    }

    /** A front-panel write of the simulated KR5. */
    void write (int block, int parameter, float value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.editValue (block, parameter, 0, value); });
    }

    float stored (int parameter, int block = kw) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** The (object, parameter) of every request of a kind, in order. */
    std::vector<std::pair<int, int>> requested (int kind) const
    {
        std::vector<std::pair<int, int>> ids;

        for (auto& message : received (kind))
            ids.push_back ({ message.a, message.b });

        return ids;
    }

    std::vector<std::pair<int, float>> writes() const
    {
        std::vector<std::pair<int, float>> found;

        for (auto& message : received (paramKindSetValue))
        {
            float value = 0.0f;
            std::memcpy (&value, &message.value, sizeof (value));
            found.push_back ({ message.b, value });
        }

        return found;
    }

    /** Waits until the simulated KR5 holds the value. */
    bool waitForStored (int parameter, float value)
    {
        return tickUntil ([&] { tickKr5(); editor->pollRequests(); return stored (parameter) == value; });
    }

    bool waitForWrites (size_t count, int kind = paramKindSetValue)
    {
        return tickUntil ([&] { tickKr5(); editor->pollRequests(); return received (kind).size() >= count; });
    }

    Z3DropDownCtrl* functionDropDown (bool tap, int slot) const
    {
        return editor->getFunctionDropDown (tap, slot);
    }

    juce::Button* button (const char* group, const juce::String& name) const
    {
        return dynamic_cast<juce::Button*> (editor->findWidget (group, name));
    }

    /** The grid positions drawn fully opaque. */
    std::set<int> activePositions() const
    {
        std::set<int> active;

        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            if (editor->getSwitchControl (p)->getAlpha() == 1.0f)
                active.insert (p);

        return active;
    }

    std::vector<int> numbering() const
    {
        std::vector<int> numbers;

        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            numbers.push_back (editor->getSwitchControl (p)->getSwitchNumber());

        return numbers;
    }

    FootswitchCtrl* controlShowing (int switchIndex) const
    {
        for (int p = 0; p < KwSwitchEditor::numSwitches; ++p)
            if (editor->getSwitchControl (p)->getSwitchNumber() == switchIndex)
                return editor->getSwitchControl (p);

        return nullptr;
    }

    SkinManager skin;
    KR5ControlManager controls { { &skin, &effects, nullptr, &settings, &kr5, nullptr } };
    TestFootControllerHost host;
    juce::Component parent;
    std::unique_ptr<KR5KwSwitchEditor> editor;
};
} // namespace KwSwitchEditorTesting
