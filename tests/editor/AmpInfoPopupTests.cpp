#include "device/DeviceTestFixture.h"
#include "editor/AmpInfoPopup.h"
#include "simulator/SimulatedAmpTypes.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"

namespace
{
constexpr int amp1Cell = 12, amp2Cell = 18;

/** The amp information popup on the KR5 device manager of the fixture, which polls the
    simulated KR5's status through the polling job on the manual clock; the popup sits in a
    parent component of the main content's size. */
class AmpInfoPopupTest : public KR5DeviceTest
{
protected:
    AmpInfoPopupTest()
    {
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");

        EXPECT_TRUE (identifyKr5());
        kr5.getWorkers().setModelSyncEnabled (true);

        for (auto* name : SimulatedAmpTypes::names)
            effects.addParamValueName (AmpInfoPopup::amp1Block, AmpInfoPopup::ampTypeParameter, name);

        popup = std::make_unique<AmpInfoPopup> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 }, &skin);
        parent.setBounds (0, 0, 1280, 932);
        parent.addChildComponent (*popup);
        popup->updateDeviceInfo();
        startPollingJob();
    }

    ~AmpInfoPopupTest() override
    {
        popup.reset();
        kr5.getWorkers().signalWorkerThreadsToExit();
    }

    /** One tick of the main window for the device model and the popup. */
    void tickWindow()
    {
        kr5.getEvents().dispatchPendingEvent();
        kr5.runOperations (false);
        kr5.getWorkers().syncFromPollingThread();
        popup->pollDevice();
    }

    template <typename Condition>
    bool tickWindowUntil (Condition&& condition, juce::uint32 step = 50)
    {
        return tickUntil ([&]
                          {
                              clock.advance (step);
                              tickWindow();
                              return condition();
                          });
    }

    /** Puts the amps into the simulated KR5's edit buffer (0 leaves one out) and waits until the
        device model holds the new grid with its records. */
    void loadAmps (bool withAmp1, bool withAmp2)
    {
        device.changeMemory ([=] (SimulatedMemory& memory)
        {
            auto& cells = memory.getEditBuffer().grid;
            cells.fill ({});
            cells[0] = { 42, 0 };

            if (withAmp1)
                cells[amp1Cell] = { AmpInfoPopup::amp1Block, 0 };

            if (withAmp2)
                cells[amp2Cell] = { AmpInfoPopup::amp2Block, 0 };
        });

        // A preset change makes the polling job read the status and the records again.
        device.changeParameters ([] (SimulatedParameters&) {});
        ASSERT_TRUE (device.frontPanelEditValue (42, 0, 0, 0.5f));
        ASSERT_TRUE (tickWindowUntil ([&]
        {
            auto& records = kr5.getRecords();
            GridBlockRecord record;
            return records.isStatusValid() && records.findBlockCell (42) == 0
                   && (records.findBlockCell (AmpInfoPopup::amp1Block) >= 0) == withAmp1
                   && (records.findBlockCell (AmpInfoPopup::amp2Block) >= 0) == withAmp2
                   && (! withAmp1 || (records.getGridBlock (AmpInfoPopup::amp1Block, record) && record.getParameterCount() > 0))
                   && (! withAmp2 || (records.getGridBlock (AmpInfoPopup::amp2Block, record) && record.getParameterCount() > 0));
        }));
    }

    /** Sets an amp's type in each channel on the simulated KR5's front panel. */
    void setTypes (int block, std::array<int, 4> types)
    {
        for (int channel = 0; channel < 4; ++channel)
            ASSERT_TRUE (device.frontPanelEditValue (block, AmpInfoPopup::ampTypeParameter, channel, (float) types[(size_t) channel]));
    }

    std::vector<juce::String> labelTexts() const
    {
        std::vector<juce::String> texts;

        for (int amp = 0; amp < 2; ++amp)
            for (int channel = 0; channel < 4; ++channel)
                texts.push_back (popup->getChannelLabel (amp, channel)->getText());

        return texts;
    }

    /** The block-data requests (function 0x1F) the simulated KR5 received for a block. */
    int blockDataRequests (int block) const
    {
        int count = 0;

        for (auto& message : device.getRequestLog())
        {
            const auto* bytes = message.getRawData();

            if (bytes[SysExFrame::functionPosition] == SysExFunction::blockDataRequest
                && (bytes[SysExFrame::functionPosition + 1] | (bytes[SysExFrame::functionPosition + 2] << 7)) == block)
                ++count;
        }

        return count;
    }

    /** Shows the popup and polls until no request is outstanding. */
    void showAndSettle()
    {
        popup->setVisible (true);
        ASSERT_TRUE (tickWindowUntil ([this] { return popup->getOutstandingRequests().isEmpty() && ! labelTexts()[0].isEmpty(); }, 100));
    }

    /** A popup on the fixture's generic device manager, which keeps no change counters and has
        no second amp, holding a copy of the KR5 manager's preset. */
    std::unique_ptr<AmpInfoPopup> makeGenericPopup()
    {
        PresetStatus status;
        EXPECT_TRUE (kr5.getRecords().getPresetStatus (status));
        devices.getRecords().setPresetStatus (status);

        for (int cell = 0; cell < Ded3DeviceManager::numGridCells; ++cell)
        {
            if (auto record = kr5.getRecords().getGridRecord (cell); ! record.isEmpty())
            {
                EXPECT_TRUE (devices.getRecords().placeBlockRecord (record));
            }
        }

        auto generic = std::make_unique<AmpInfoPopup> (Z3ComponentComm::Services { &engine, &effects, &settings, &devices }, &skin);
        parent.addChildComponent (*generic);
        generic->updateDeviceInfo();
        generic->setModel (SimulatedKR5::model);
        return generic;
    }

    static juce::String typeText (int amp, int channel, int type)
    {
        return "Amp " + juce::String (amp) + ": (" + juce::String::charToString ((juce::juce_wchar) ('A' + channel)) + ") "
               + SimulatedAmpTypes::names[type];
    }

    SkinManager skin;
    juce::Component parent;
    std::unique_ptr<AmpInfoPopup> popup;
};
} // namespace

TEST_F (AmpInfoPopupTest, TheLabelsShowEachChannelsTypeOrNotUsed)
{
    struct Case
    {
        bool amp1, amp2;
        std::vector<juce::String> expected;
    };

    const auto notUsed1 = juce::String ("Amp 1: Not Used"), notUsed2 = juce::String ("Amp 2: Not Used");

    // Channel D of Amp 1 holds a type beyond the names: an empty text.
    const Case cases[] {
        { true, true, { typeText (1, 0, 0), typeText (1, 1, 3), typeText (1, 2, 5), {},
                        typeText (2, 0, 7), typeText (2, 1, 6), typeText (2, 2, 1), typeText (2, 3, 2) } },
        { true, false, { typeText (1, 0, 0), typeText (1, 1, 3), typeText (1, 2, 5), {},
                         notUsed2, notUsed2, notUsed2, notUsed2 } },
        { false, false, { notUsed1, notUsed1, notUsed1, notUsed1, notUsed2, notUsed2, notUsed2, notUsed2 } },
        { false, true, { notUsed1, notUsed1, notUsed1, notUsed1,
                         typeText (2, 0, 7), typeText (2, 1, 6), typeText (2, 2, 1), typeText (2, 3, 2) } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.amp1) + juce::String ((int) c.amp2));
        popup->setVisible (false);
        loadAmps (c.amp1, c.amp2);

        if (c.amp1)
            setTypes (AmpInfoPopup::amp1Block, { 0, 3, 5, SimulatedAmpTypes::count + 4 });

        if (c.amp2)
            setTypes (AmpInfoPopup::amp2Block, { 7, 6, 1, 2 });

        for (int amp = 0; amp < 2; ++amp)
            for (int channel = 0; channel < 4; ++channel)
                popup->getChannelLabel (amp, channel)->setText ("(old)", juce::dontSendNotification);

        showAndSettle();
        EXPECT_EQ (labelTexts(), c.expected);
    }
}

TEST_F (AmpInfoPopupTest, ADeviceWithoutASecondAmpNeverTouchesTheAmp2Labels)
{
    loadAmps (true, true);
    setTypes (AmpInfoPopup::amp1Block, { 1, 2, 3, 4 });

    auto generic = makeGenericPopup();
    auto& single = *generic;
    ASSERT_FALSE (single.isAmp2Enabled());

    device.clearRequestLog();
    single.setVisible (true);
    ASSERT_TRUE (tickWindowUntil ([&]
    {
        single.pollDevice();
        return single.getOutstandingRequests().isEmpty() && single.getChannelLabel (0, 0)->getText().isNotEmpty();
    }, 100));

    EXPECT_EQ (single.getChannelLabel (0, 1)->getText(), typeText (1, 1, 2));

    for (int channel = 0; channel < 4; ++channel)
        EXPECT_EQ (single.getChannelLabel (1, channel)->getText(), "");

    EXPECT_GT (blockDataRequests (AmpInfoPopup::amp1Block), 0);
    EXPECT_EQ (blockDataRequests (AmpInfoPopup::amp2Block), 0);
}

TEST_F (AmpInfoPopupTest, AReplyTooShortForChannelCShowsAAndBOnly)
{
    loadAmps (true, false);
    setTypes (AmpInfoPopup::amp1Block, { 4, 8, 9, 10 });
    GridBlockRecord record;
    ASSERT_TRUE (kr5.getRecords().getGridBlock (AmpInfoPopup::amp1Block, record));
    const auto stride = record.getParameterCount();

    // The device answers the block's data cut off inside channel C: A and B complete.
    device.changeMemory ([stride] (SimulatedMemory& memory)
    {
        auto values = memory.getBlockData (AmpInfoPopup::amp1Block);
        values.resize ((size_t) (2 * stride + AmpInfoPopup::ampTypeParameter));
        memory.storeBlockData (AmpInfoPopup::amp1Block, std::move (values));
    });

    showAndSettle();
    EXPECT_EQ (labelTexts()[0], typeText (1, 0, 4));
    EXPECT_EQ (labelTexts()[1], typeText (1, 1, 8));
    EXPECT_EQ (labelTexts()[2], "Amp 1: Not Used");
    EXPECT_EQ (labelTexts()[3], "Amp 1: Not Used");
}

TEST_F (AmpInfoPopupTest, NoDefinitionsYetGiveEmptyTextsUntilTheyAreRead)
{
    loadAmps (true, false);
    setTypes (AmpInfoPopup::amp1Block, { 1, 1, 1, 1 });
    effects.clearDefinitions();
    popup->updateDeviceInfo();

    // Shown: read at once, and once more when the change counter is first known. Both reads end
    // before the names come, so only reading again can name the types.
    popup->setVisible (true);
    ASSERT_TRUE (tickWindowUntil ([this] { return blockDataRequests (AmpInfoPopup::amp1Block) >= 2 && popup->getOutstandingRequests().isEmpty(); }, 100));
    EXPECT_EQ (labelTexts()[0], "");

    for (auto* name : SimulatedAmpTypes::names)
        effects.addParamValueName (AmpInfoPopup::amp1Block, AmpInfoPopup::ampTypeParameter, name);

    popup->updateDeviceInfo();
    ASSERT_TRUE (tickWindowUntil ([this] { return labelTexts()[0] == typeText (1, 0, 1); }, 100));
}

TEST_F (AmpInfoPopupTest, PollsFollowTheRefreshRateAndTheChangeCounters)
{
    loadAmps (true, false);
    setTypes (AmpInfoPopup::amp1Block, { 1, 2, 3, 4 });
    settings.set (Setting::globalRefreshRate, 2);
    tickWindow();

    // Shown: asked at once. The counter, unknown until then, is read beside it, and its first
    // value differs from none: one more read. From then on nothing while the counter stays.
    device.clearRequestLog();
    popup->setVisible (true);
    clock.advance (201);
    popup->pollDevice();
    ASSERT_TRUE (tickUntil ([&] { popup->pollDevice(); return popup->getOutstandingRequests().isEmpty(); }));
    EXPECT_EQ (blockDataRequests (AmpInfoPopup::amp1Block), 1);

    const auto pollAndSettle = [this]
    {
        clock.advance (201);
        popup->pollDevice();
        return tickUntil ([&] { popup->pollDevice(); return popup->getOutstandingRequests().isEmpty(); });
    };

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE (pollAndSettle());

    EXPECT_EQ (labelTexts()[1], typeText (1, 1, 2));
    const auto settled = blockDataRequests (AmpInfoPopup::amp1Block);
    EXPECT_EQ (settled, 2);

    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE (pollAndSettle());

    EXPECT_EQ (blockDataRequests (AmpInfoPopup::amp1Block), settled) << "the counter did not move";

    // A type changed on the front panel moves the counter: read once more, and the label follows.
    ASSERT_TRUE (device.frontPanelEditValue (AmpInfoPopup::amp1Block, AmpInfoPopup::ampTypeParameter, 1, 9.0f));
    ASSERT_TRUE (tickUntil ([&]
    {
        clock.advance (201);
        popup->pollDevice();
        return labelTexts()[1] == typeText (1, 1, 9);
    }));
    EXPECT_EQ (blockDataRequests (AmpInfoPopup::amp1Block), settled + 1);

    // Between two polls of 200 ms the popup sends nothing (the polling job's own requests aside).
    ASSERT_TRUE (tickUntil ([&] { popup->pollDevice(); return popup->getOutstandingRequests().isEmpty(); }));
    device.clearRequestLog();
    clock.advance (150);
    popup->pollDevice();
    clock.advance (50);
    popup->pollDevice();
    EXPECT_TRUE (popup->getOutstandingRequests().isEmpty());
    ASSERT_TRUE (device.waitUntilIdle());
    EXPECT_EQ (blockDataRequests (AmpInfoPopup::amp1Block), 0);
    EXPECT_TRUE (received (paramKindObjectValue).empty());

    // Hiding and showing asks again at once.
    popup->setVisible (false);
    popup->setVisible (true);
    clock.advance (1);
    popup->pollDevice();
    ASSERT_TRUE (tickUntil ([&] { popup->pollDevice(); return blockDataRequests (AmpInfoPopup::amp1Block) == 1; }));
}

TEST_F (AmpInfoPopupTest, WithoutCountersAnOutstandingRequestIsNotRepeatedUntilItTimesOut)
{
    loadAmps (true, false);
    auto generic = makeGenericPopup();
    device.dropRepliesToFunction (SysExFunction::blockDataRequest);
    device.clearRequestLog();
    generic->setVisible (true);
    clock.advance (101);
    generic->pollDevice();
    ASSERT_TRUE (tickUntil ([&] { return blockDataRequests (AmpInfoPopup::amp1Block) == 1; }));

    // Polls every 101 ms up to 3000 ms after the request: none asks again.
    for (int i = 0; i < 29; ++i)
    {
        clock.advance (101);
        generic->pollDevice();
    }

    clock.advance (3000 - 29 * 101);
    generic->pollDevice();
    ASSERT_TRUE (device.waitUntilIdle());
    EXPECT_EQ (blockDataRequests (AmpInfoPopup::amp1Block), 1) << "3000 ms: still waiting";

    clock.advance (101);
    generic->pollDevice();
    ASSERT_TRUE (tickUntil ([&] { return blockDataRequests (AmpInfoPopup::amp1Block) == 2; }));
}

TEST_F (AmpInfoPopupTest, PressesAndKeysClose)
{
    juce::Component other, launcher, inside;
    launcher.setName (AmpInfoPopup::launcherName);
    parent.addAndMakeVisible (other);
    parent.addAndMakeVisible (launcher);
    other.setBounds (0, 0, 100, 100);
    launcher.setBounds (100, 0, 100, 100);


    struct Case
    {
        juce::Component* target;
        juce::uint32 after;
        bool closes;
    };

    for (const auto& c : { Case { &other, 11, true }, Case { &launcher, 50, false }, Case { &other, 10, false },
                           Case { popup.get(), 50, true } })
    {
        popup->setVisible (true);
        clock.advance (c.after);
        popup->mouseDown (WidgetTesting::mouseEventIn (*c.target));
        EXPECT_EQ (! popup->isVisible(), c.closes) << c.target->getName() << " " << (int) c.after;
        popup->setVisible (false);
    }

    popup->setVisible (true);
    EXPECT_FALSE (popup->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (popup->isVisible());
    EXPECT_TRUE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (popup->isVisible());
}

TEST (AmpInfoPopupSkin, TheLabelsArePlacedInTwoColumnsOfFourRows)
{
    SkinManager skin;
    const juce::String text = "<SKIN skin=\"x.zip\" skinEngineVersion=\"2.0\"><AmpInfoPopup bounds=\"0,0,400,120\" "
                              "backgroundColor=\"FF000000\" xOffsetLabel1=\"10\" xOffsetLabel2=\"210\"/></SKIN>";
    ASSERT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");

    AmpInfoPopup popup (Z3ComponentComm::Services {}, &skin);
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (0, 0, 400, 120));
    EXPECT_EQ (popup.getChannelLabel (0, 2)->getBounds(), juce::Rectangle<int> (10, 60, 190, 30));
    EXPECT_EQ (popup.getChannelLabel (1, 2)->getBounds(), juce::Rectangle<int> (210, 60, 410, 30));
    EXPECT_EQ (popup.getChannelLabel (1, 3)->getBounds(), juce::Rectangle<int> (210, 90, 410, 30));

    juce::Image image (juce::Image::ARGB, 400, 120, true);
    juce::Graphics g (image);
    popup.paint (g);
    EXPECT_EQ (image.getPixelAt (5, 5).getARGB(), 0xffe7e7e7) << "any colour gives the light grey";

    // Building again replaces the labels.
    popup.buildFromSkin();
    EXPECT_EQ (popup.getNumChildComponents(), 8);
}
