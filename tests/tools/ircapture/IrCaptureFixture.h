/*
 * Drives an IR capture dialog against a simulated device, with a scripted picker in place of the
 * user's choices. The constructor loads the skin, layouts, setting definitions and cab names
 * before the dialog gets its parent component. A test then shows the dialog, clicks its buttons
 * and polls until a condition holds; polling is what lets the dialog work through the device's
 * answers. What the dialog sent is read back from the device's request log.
 */
#pragma once

#include "device/DeviceTestFixture.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "tools/ircapture/IrCaptureDialog.h"
#include "tools/ircapture/IrCaptureSaveTarget.h"
#include "platform/XmlReader.h"
#include "protocol/IrCaptureMessages.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"
#include "widgets/picker/ListPicker.h"

/** A picker that records what it was asked to show and answers as the test scripts it. */
class RecordingPicker final : public ListPicker, public juce::ChangeBroadcaster
{
public:
    // Each call replaces what the previous one left, so the fields describe the latest showing.
    void showPicker (juce::ChangeListener* listener, const juce::Array<PickerItem*>& items, const juce::Array<PickerBank>* shownBanks,
                     int selected, bool, const juce::String&) override
    {
        // Without this, a listener from an earlier showing would also be told of the next answer.
        removeAllChangeListeners();
        addChangeListener (listener);
        shown.clear();

        // Items are copied by value, so a test can still read them after the caller's pointers are
        // gone.
        for (auto* item : items)
            shown.push_back (*item);

        // A null bank list becomes an empty array, so banks from an earlier showing don't linger.
        banks = shownBanks != nullptr ? *shownBanks : juce::Array<PickerBank>();
        selectedValue = selected;
        visible = true;
    }

    void hidePicker() override
    {
        // An answer given after hiding reaches no listener, though getSelection still returns it.
        removeAllChangeListeners();
        visible = false;
    }

    int getSelection (int& firstValue) const override
    {
        firstValue = answerValue;
        return answerCode;
    }

    /** Answers as the user would: the code and the value, announced synchronously. */
    void answer (int code, int value)
    {
        // Both fields are set before the message because the listener runs inside the send and may
        // call getSelection there.
        answerCode = code;
        answerValue = value;
        sendSynchronousChangeMessage();
    }

    // These controls have no effect here; of what they are told, just the title is kept.
    void setManageVisible (bool) override {}
    void setRefreshVisible (bool) override {}
    void setSaveCancelVisible (bool) override {}
    void setSortButtonVisible (bool, bool) override {}
    bool isSortAlphabetical() const override { return false; }
    void setTitle (bool, const juce::String& text) override { title = text; }
    void setJumpButtonsVisible (bool) override {}
    void setControlsEnabled (bool) override {}
    void setMarkMode (int, int) override {}
    bool isPinned() const noexcept override { return false; }
    juce::ChangeBroadcaster& getAnswerBroadcaster() noexcept override { return *this; }

    std::vector<PickerItem> shown;
    juce::Array<PickerBank> banks;
    int selectedValue = -1, answerCode = 0, answerValue = 0;
    bool visible = false;
    juce::String title;
};

/**
    The IR capture window over the KR5 device manager of the fixture, with the built-in skin and
    layouts, the capture settings' definitions as the simulated KR5 gives them, a recording
    picker, and the simulated KR5's captures kept busy for busyMs.
*/
class IrCaptureTest : public KR5DeviceTest
{
protected:
    static constexpr juce::uint32 busyMs = 400;
    static constexpr int userSlots = 16;

    IrCaptureTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        controlFactory.loadControlStyles (&skin);
        addLayoutVocabularies (layouts);
        readPageLayouts (skin, *skin.getSkinXml(), layouts);
        layouts.loadLayouts (*XmlReader::parse (BuiltInResources::readEntry (*archive, "__block_layout.xml").toString()));

        EXPECT_TRUE (identifyKr5());

        for (auto parameter : { IrCaptureDialog::irTypeParam, IrCaptureDialog::methodParam, IrCaptureDialog::processingParam })
            loadDefinition (IrCaptureDialog::globalBlock, parameter);

        // The user bank's names, as "Initialization" reads them.
        for (int slot = 0; slot < userSlots; ++slot)
            EXPECT_TRUE (effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList,
                                                    "Cab " + juce::String (slot + 1)));

        settings.set (Setting::globalRefreshRate, 1);
        device.changeIrCapture ([] (SimulatedIrCapture& capture) { capture.setBusyMs (busyMs); });
        parent.setBounds (0, 0, 1280, 932);
        parent.addAndMakeVisible (dialog);
    }

    // The body runs before any member is destroyed, so the dialog closes while its picker, skin
    // and layouts still exist.
    ~IrCaptureTest() override { dialog.close(); }

    // Has the simulator encode a definition reply and stores its bytes, then adds the value names
    // separately. A definition that isn't found ends this call alone; the constructor goes on with
    // the next parameter.
    void loadDefinition (int block, int parameter)
    {
        SimulatedDefinitions::Definition definition;
        ASSERT_TRUE (SimulatedDefinitions::find (block, parameter, definition));
        ParamMessage request, reply;
        request.kind = paramKindDefinition;
        request.a = block;
        request.b = parameter;
        SimulatedDefinitions::answerWith (definition, request, reply);
        EXPECT_TRUE (effects.storeParamDefinition (block, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length)));

        for (auto& name : definition.valueNames)
            effects.addParamValueName (block, parameter, name);
    }

    /** Polls the window (the clock moving on) until the condition holds. */
    template <typename Condition>
    bool pollUntil (Condition&& condition)
    {
        // The class name is needed because this one-argument template hides the base's version,
        // which also takes the step to run.
        return SimulatedDeviceTest::pollUntil (std::forward<Condition> (condition), [this] { dialog.poll(); });
    }

    /** Shows the window with a name and polls until the device's settings have been read. */
    void showNamed (const juce::String& name)
    {
        dialog.show();
        dialog.getNameEditor()->setText (name);
        // An empty request list could also be seen before anything was sent, so three received
        // values are required as well.
        EXPECT_TRUE (pollUntil ([&] { return received (paramKindValueWithText).size() >= 3 && dialog.getOutstandingRequests().isEmpty(); }));
    }

    void setIrType (int type)
    {
        // Changes the setting on the device's side; nothing is told to the dialog here.
        device.changeParameters ([type] (SimulatedParameters& p) { p.setGlobalSetting (IrCaptureDialog::irTypeParam, (float) type); });
    }

    /** The codes of the 0x40 requests the simulated KR5 received, in order. */
    std::vector<int> captureCodes() const
    {
        std::vector<int> codes;

        // Other functions share the log, so the function byte is tested first; the code is the
        // first payload byte.
        for (auto& message : device.getRequestLog())
            if (message.getRawData()[SysExFrame::functionPosition] == SysExFunction::function40)
                codes.push_back (message.getRawData()[SysExFrame::payloadPosition]);

        return codes;
    }

    // Counts over the whole log: codes 1, 2, 1 give 2 for code 1.
    int count (int code) const
    {
        const auto codes = captureCodes();
        return (int) std::count (codes.begin(), codes.end(), code);
    }

    /** Clicks a button of the window as the user does. */
    void click (const juce::String& name)
    {
        // The cast gives null for a missing widget and for one that isn't a button; either fails
        // here before the click.
        auto* button = dynamic_cast<juce::Button*> (dialog.findWidget (name));
        ASSERT_NE (button, nullptr) << name;
        // triggerClick only posts a message, so the queue is pumped to run the handler before
        // returning.
        button->triggerClick();
        WidgetTesting::pumpMessages();
    }

    /** Runs a capture to its end; the states the window went through are recorded. */
    void captureAndFetch()
    {
        click ("btnCapture");
        // Recorded before polling, so states.back() below has an element to read.
        states.push_back (dialog.getCaptureState());
        EXPECT_TRUE (pollUntil ([&]
                                {
                                    // Repeats are dropped: polls seeing 1, 1, 2 add 1 and 2. A
                                    // state that comes and goes between two checks isn't recorded.
                                    if (states.back() != dialog.getCaptureState())
                                        states.push_back (dialog.getCaptureState());

                                    return dialog.getResult().hasIr() && dialog.getResult().hasCab() && ! dialog.isBusy();
                                }));
    }

    std::vector<float> syntheticIr (int samples) const { return SimulatedIrCapture::makeSyntheticIr (samples); }

    // Members are built in this order and destroyed in reverse, so the dialog is gone before the
    // objects whose addresses it was given.
    SkinManager skin;
    KR5EffectLayoutManager layouts;
    KR5ControlManager controlFactory { Ded3ControlManager::Services { &skin, &effects, &layouts, &settings, &kr5, nullptr } };
    RecordingPicker picker;
    IrCaptureDialog dialog { Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                             IrCaptureDialog::Tools { &skin, &layouts, &controlFactory, &picker } };
    juce::Component parent;
    std::vector<int> states;
};
