#pragma once

#include "controls/DropDownCtrl.h"
#include "device/DeviceTestFixture.h"
#include "controls/factory/ControlManager.h"
#include "params/QELEffectParam.h"
#include "footcontroller/TestFootControllerHost.h"
#include "simulator/SimulatedDefinitions.h"
#include "simulator/SimulatedParameters.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"

#include <cstring>

/**
    What the tests of the two foot-controller switch editors share: the KR5 device manager of the
    fixture identified against the simulated KR5, talking to it through the real engine on the
    manual clock; the built-in skin; the category definitions and preset names the editors read;
    the steps that let the device answer an editor; and the device's values read and written.

    A test class names the editor's object and its halves' category parameters, and gives the
    editor's requests and its poll step.
*/
class SwitchEditorTest : public KR5DeviceTest
{
protected:
    static constexpr int footControllerObject = 199;

    SwitchEditorTest (int objectId, std::initializer_list<int> categoryParameters)
        : editorObject (objectId)
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        EXPECT_TRUE (identifyKr5());

        // The category definitions, as the definition query would have stored them.
        for (auto parameter : categoryParameters)
            storeCategoryDefinition (parameter);

        // Every watched object has reported a change once: counters other than 0.
        device.changeParameters ([] (SimulatedParameters& p)
        {
            p.loadPreset (0);
            p.setGlobalSetting (SimulatedParameters::bankSizeParameter, 4.0f);
        });
        write (footControllerObject, 5000, 0.0f);

        // The preset names are known: opening an editor reads none.
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        DeviceSystemInfo system;
        const auto hasSystem = kr5.getIdentity().getSystemInfo (system);

        for (int i = 0; i < getPresetCountForModel (version, hasSystem ? &system : nullptr); ++i)
            EXPECT_TRUE (effects.addParamValueName (1, 0xFFFF, "Preset " + juce::String (i)));

        parent.setBounds (0, 0, 1280, 932);
    }

    /** The editor under test, whose requests settle() and the waits complete. */
    virtual Z3ComponentComm& editorComm() = 0;

    /** The editor's poll step, as the main window's timer runs it. */
    virtual void pollEditor() = 0;

    void storeCategoryDefinition (int parameter)
    {
        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        request.a = (juce::uint16) editorObject;
        request.b = (juce::uint16) parameter;
        SimulatedDefinitions::answer (request, reply);
        EXPECT_TRUE (effects.storeParamDefinition (editorObject, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length)));

        for (auto* name : { "None", "Bank", "Preset", "Scene", "Effect", "Utility", "Layout", "Control Switch", "Looper",
                            "Per-Preset", "External MIDI", "Setlist", "Song", "Song Section" })
            EXPECT_TRUE (effects.addParamValueName (editorObject, parameter, name));
    }

    /** One engine tick of the KR5 manager, as the main window runs it. */
    void tickKr5()
    {
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
    }

    /** Ticks the KR5 manager until its operations have ended and their end events are handled. */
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
        pollEditor();
        return settle();
    }

    /** Handles replies until none is outstanding. */
    bool settle()
    {
        return tickUntil ([this] { tickKr5(); editorComm().pollRequests(); return editorComm().getOutstandingRequests().isEmpty(); });
    }

    /** A front-panel write of the simulated KR5. */
    void write (int block, int parameter, float value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.editValue (block, parameter, 0, value); });
    }

    /** A value the simulated KR5 holds, of the editor's object or of another block. */
    float stored (int parameter) const { return stored (parameter, editorObject); }

    float stored (int parameter, int block) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** The parameter and value of every write of a kind the simulated KR5 received, in order. */
    std::vector<std::pair<int, float>> writes (int kind = paramKindSetValue) const
    {
        std::vector<std::pair<int, float>> found;

        for (auto& message : received (kind))
        {
            float value = 0.0f;
            std::memcpy (&value, &message.value, sizeof (value));
            found.push_back ({ message.b, value });
        }

        return found;
    }

    /** Waits until the simulated KR5 has received the writes. */
    bool waitForWrites (size_t count, int kind = paramKindSetValue)
    {
        return tickUntil ([&] { tickKr5(); editorComm().pollRequests(); return received (kind).size() >= count; });
    }

    /** Waits until the simulated KR5 holds the value of the editor's object. */
    bool waitForStored (int parameter, float value)
    {
        return tickUntil ([&] { tickKr5(); editorComm().pollRequests(); return stored (parameter) == value; });
    }

    /** Steps the function drop-down bound to a parameter of the editor's object up and down from
        4 and resets it, checking each write the simulated KR5 receives and the value it holds. */
    void checkStepsAndReset (Z3DropDownCtrl& dropDown, int parameter)
    {
        write (editorObject, parameter, 4.0f);

        struct Step
        {
            int changeKind, messageKind;
            float expected;
        };

        const Step steps[] { { ParamChangeKind::stepUpCoarse, 10, 5.0f },
                             { ParamChangeKind::stepUpFine, 12, 6.0f },
                             { ParamChangeKind::stepDownCoarse, 11, 5.0f },
                             { ParamChangeKind::stepDownFine, 13, 4.0f },
                             { ParamChangeKind::doubleClick, 15, 0.0f } };

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.messageKind);
            device.clearRequestLog();
            dropDown.sendParamChange (step.changeKind, true, 0);
            ASSERT_TRUE (waitForWrites (1, step.messageKind));
            ASSERT_TRUE (settle());
            const auto sent = received (step.messageKind);
            ASSERT_EQ (sent.size(), 1u);
            EXPECT_EQ (std::make_pair ((int) sent[0].a, (int) sent[0].b), std::make_pair (editorObject, parameter));
            EXPECT_EQ (stored (parameter), step.expected);
        }
    }

    const int editorObject;
    SkinManager skin;
    KR5ControlManager controls { { &skin, &effects, nullptr, &settings, &kr5, nullptr } };
    TestFootControllerHost host;
    juce::Component parent;
};
