#pragma once

#include "device/DeviceTestFixture.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "platform/XmlReader.h"
#include "simulator/SimulatedDefinitions.h"
#include "simulator/SimulatedParameters.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"

#include <cstring>

/**
    The foot-controller editor's dialogs on the KR5 device manager of the fixture, talking to the
    simulated KR5 through the real engine on the manual clock, with the built-in skin, block
    layouts and control factory. The effect manager knows the definitions the test asks for, as
    the definition query would have stored them.
*/
class KwDialogTest : public KR5DeviceTest
{
protected:
    KwDialogTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");

        addLayoutVocabularies (layouts);
        auto document = XmlReader::parse (BuiltInResources::readEntry (*archive, "__block_layout.xml").toString());
        EXPECT_NE (document, nullptr);

        if (document != nullptr)
            layouts.loadLayouts (*document);

        readPageLayouts (skin, *skin.getSkinXml(), layouts);
        controls.loadControlStyles (&skin);
        settings.updatePollIntervals();
        parent.setBounds (0, 0, 1280, 932);
    }

    /** Identifies the simulated KR5 at a firmware version. */
    bool connectAt (int major, int minor)
    {
        device.setFirmwareVersion (major, minor);
        return identifyKr5();
    }

    /** Stores the simulated KR5's definitions and value names of a run of parameters. */
    void learnDefinitions (int block, int first, int last)
    {
        for (int parameter = first; parameter <= last; ++parameter)
        {
            ParamMessage request, reply;
            request.kind = paramKindDefinition;
            request.a = block;
            request.b = parameter;
            SimulatedDefinitions::answer (request, reply);
            ASSERT_TRUE (effects.storeParamDefinition (block, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length)));

            SimulatedDefinitions::Definition definition;
            ASSERT_TRUE (SimulatedDefinitions::find (block, parameter, definition));

            for (auto& name : definition.valueNames)
                EXPECT_TRUE (effects.addParamValueName (block, parameter, name));
        }
    }

    /** Services the dialog's requests until every one is answered. */
    bool settle (Z3ComponentComm& dialog)
    {
        return tickUntil ([&] { dialog.pollRequests(); return dialog.getOutstandingRequests().isEmpty(); });
    }

    /** A front-panel write of the simulated KR5. */
    void write (int block, int parameter, float value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.editValue (block, parameter, 0, value); });
    }

    float stored (int block, int parameter) const
    {
        return device.readParameters ([=] (const SimulatedParameters& p) { return p.getValue (block, 0, parameter); });
    }

    /** The writes of a kind the simulated KR5 received, as (object, parameter, value). */
    std::vector<std::tuple<int, int, float>> writes (int kind = paramKindSetValue) const
    {
        std::vector<std::tuple<int, int, float>> found;

        for (auto& message : received (kind))
        {
            float value = 0.0f;
            std::memcpy (&value, &message.value, sizeof (value));
            found.emplace_back (message.a, message.b, value);
        }

        return found;
    }

    /** Lets the change messages through and waits until the simulated KR5 has this many writes. */
    bool waitForWrites (Z3ComponentComm& dialog, size_t count, int kind = paramKindSetValue)
    {
        // The simulated KR5 logs a request as it arrives and stores it on its own thread.
        return tickUntil ([&]
                          {
                              WidgetTesting::pumpMessages (1);
                              dialog.pollRequests();
                              return received (kind).size() >= count;
                          })
               && device.waitUntilIdle();
    }

    SkinManager skin;
    KR5EffectLayoutManager layouts;
    KR5ControlManager controls { Ded3ControlManager::Services { &skin, &effects, &layouts, &settings, &kr5, nullptr } };
    Z3ComponentComm::Services services { &engine, &effects, &settings, &kr5 };
    juce::Component parent;
};
