/*
 * Runs the tuner page against a simulated KR5. The page's poll() sends requests through the
 * engine, the simulated device answers, and later polls move the answers into labels, indicator
 * and settings controls. A test usually calls connect(), then showAndRead(), then changes
 * something on the device and polls until the page shows it. Results are read from the widgets,
 * from rendered pixels or from the device's request log. Time-outs and intervals follow a clock
 * the tests advance by hand, so polling alone does not make them expire.
 */
#include "controls/DropDownCtrl.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/DeviceTestFixture.h"
#include "device/KR5DeviceManagerThread.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "controls/factory/PageLayoutReader.h"
#include "platform/XmlReader.h"
#include "protocol/SysExFunctions.h"
#include "support/BuiltInResources.h"
#include "support/PanelServices.h"
#include "tools/TunerContent.h"
#include "widgets/QELControlField.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

#include <map>
#include <set>

namespace
{
const auto* const services = ::testing::AddGlobalTestEnvironment (new PanelServices());

using Reading = SimulatedParameters::TunerReading;

// The offsets switch and the note-name style are parameters of the Global block, not of the tuner
// block, which holds the four readings.
constexpr int globalBlock = 1, offsetsParameter = 8, styleParameter = 8660;

/**
    The tuner page on a KR5 device manager identified against the simulated KR5 (firmware 12.00
    unless a test sets another before identifying), with the built-in skin, the block layouts
    and the control factory. The device manager has a polling thread that is never started, so
    that the pauses show in its flags and no status poll mixes into the traffic.
*/
class TunerTest : public KR5DeviceTest
{
protected:
    // The members, tuner included, are already built when this body runs: the page received
    // pointers to the layouts and controls, and these are filled here. The vocabularies go in
    // before the layouts are loaded, and the layouts before the skin's page layouts are read with
    // them.
    TunerTest()
    {
        addLayoutVocabularies (layouts);
        auto archive = BuiltInResources::openArchive();
        auto document = XmlReader::parse (BuiltInResources::readEntry (*archive, "__block_layout.xml").toString());
        EXPECT_NE (document, nullptr);

        // GoogleTest's fatal assertions cannot be used in a constructor, so the failure is
        // recorded above and the load is skipped by hand.
        if (document != nullptr)
            layouts.loadLayouts (*document);

        readPageLayouts (skin(), *skin().getSkinXml(), layouts);
        controls.loadControlStyles (&skin());
    }

    // The polling thread was given the addresses of the engine and the device manager. It is
    // removed here, before the members and the base fixture are destroyed.
    ~TunerTest() override { kr5.getWorkers().setPollingThread (nullptr); }

    // The instance is fetched without creating it, so the skin manager has to exist before the
    // fixture is built; a null pointer would be dereferenced here.
    static SkinManager& skin() { return *KR5SkinManager::getInstanceWithoutCreating(); }

    /** Identifies the KR5 at that firmware, gives it a polling thread (not started) and teaches
        the effect manager the definitions of the offsets switch and the note-name style. */
    void connect (int major = 12, int minor = 0)
    {
        // The version is set first because identification reads it from the device.
        device.setFirmwareVersion (major, minor);
        ASSERT_TRUE (identifyKr5());
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);
        kr5.getWorkers().setPollingThread (std::make_unique<KR5DeviceManagerThread> (&engine, &kr5, version, "PollingThread"));

        tuner.setModel (SimulatedKR5::model);

        // The definitions are requested through the page, so settle() below can wait for them as
        // it does for the page's other requests.
        for (auto parameter : { offsetsParameter, styleParameter })
            tuner.requestParamDefinition (globalBlock, parameter);

        ASSERT_TRUE (settle());
        ASSERT_NE (effects.getParamDefinition (globalBlock, styleParameter), nullptr);
        // Identification and definitions leave traffic behind; with the log emptied, a test counts
        // just what it causes itself.
        device.clearRequestLog();
    }

    /** Polls the page (the main window's tick) until the condition holds. */
    template <typename Condition>
    bool pollUntil (Condition&& condition)
    {
        // The page is polled before the condition is looked at, so at least one poll happens even
        // when the condition already holds.
        return tickUntil ([&]
                          {
                              tuner.poll();
                              return condition();
                          });
    }

    /** Polls until every request of the page is answered. */
    bool settle()
    {
        // Both sides have to be quiet: a reply may still be queued on the device, or have been
        // sent without the page having dealt with it.
        return pollUntil ([&] { return tuner.getOutstandingRequests().isEmpty() && device.getNumPendingReplies() == 0; });
    }

    /** Shows the page and polls until every reading has been answered once. */
    bool showAndRead()
    {
        tuner.showPanel();
        return pollUntil ([&] { return readingsAnswered() && tuner.getOutstandingRequests().isEmpty(); });
    }

    bool readingsAnswered()
    {
        for (int slot = 0; slot < TunerContent::numSlots; ++slot)
        {
            // A slot counts as answered when it is not pending and has had a reply. The style slot
            // is excused when the firmware has no such parameter, since it is not asked then and
            // waiting for it would not end.
            const auto& tracked = tuner.getSlot ((TunerContent::Slot) slot);

            if (tracked.pending || (tracked.replyCount == 0 && (slot != TunerContent::styleSlot || tuner.hasNoteNameParameter())))
                return false;
        }

        return true;
    }

    /** Plays a reading into the tuner and polls until the page shows it. */
    bool play (const Reading& reading)
    {
        device.frontPanelPlayTunerNote (reading);
        // The values are compared exactly, so they must reach the page unrounded. The note is not
        // part of the condition: a test that needs it waits for the note label as well.
        return pollUntil ([&]
                          {
                              return tuner.getCents() == reading.cents && tuner.getFrequency() == reading.frequency
                                     && tuner.getStringIndex() == (int) reading.string;
                          });
    }

    /** Changes a global setting on the device, as its own menus do. */
    void setGlobal (int parameter, float value)
    {
        device.changeParameters ([&] (SimulatedParameters& p) { p.setGlobalSetting (parameter, value); });
    }

    bool deviceTunerOn() const
    {
        return device.readParameters ([] (const SimulatedParameters& p) { return p.isTunerActive(); });
    }

    /** The data bytes of the tuner messages the simulated KR5 received, in order. */
    std::vector<int> tunerModeBytes() const
    {
        std::vector<int> bytes;

        // Picks out the tuner messages by their function byte and keeps the first payload byte:
        // the tests expect 0x1E on showing and 0x08 on closing.
        for (auto& message : device.getRequestLog())
            if (message.getRawData()[SysExFrame::functionPosition] == SysExFunction::tuner)
                bytes.push_back (message.getRawData()[SysExFrame::payloadPosition]);

        return bytes;
    }

    /** The kind-25 requests of one parameter the simulated KR5 received. */
    int readingRequests (int block, int parameter) const
    {
        int count = 0;

        // Counts requests received, whether or not they were answered, which is what the tests on
        // repeated asking need.
        for (auto& message : receivedParamMessages())
            count += message.kind == paramKindNormalizedValue && message.a == block && message.b == parameter ? 1 : 0;

        return count;
    }

    bool pollsEnabled() const
    {
        return kr5.getWorkers().isStatusPollingEnabled() && kr5.getWorkers().isGridPollingEnabled();
    }

    // Not the opposite of pollsEnabled(): with one poll on and the other off both return false, so
    // a half-done switch fails either check.
    bool pollsPaused() const
    {
        return ! kr5.getWorkers().isStatusPollingEnabled() && ! kr5.getWorkers().isGridPollingEnabled();
    }

    juce::Image render()
    {
        // Painting into a cleared image needs no window on the desktop; the pixels keep the page's
        // own transparency.
        juce::Image image (juce::Image::ARGB, tuner.getWidth(), tuner.getHeight(), true);
        juce::Graphics g (image);
        tuner.paintEntireComponent (g, true);
        return image;
    }

    // The page holds pointers to the layouts and the controls, and the controls hold one to the
    // layouts, so the order of these three members matters for building and for destruction.
    KR5EffectLayoutManager layouts;
    KR5ControlManager controls { Ded3ControlManager::Services { &skin(), &effects, &layouts, &settings, &kr5, nullptr } };
    TunerContent tuner { TunerContent::Services { { &engine, &effects, &settings, &kr5 }, &skin(), &controls, &layouts } };
};

/** A mouse press on the page at a point of the page. */
void pressAt (TunerContent& page, juce::Point<int> point)
{
    // The event goes straight to mouseDown(), past JUCE's hit test, so the page needs no window
    // and alone decides whether the point lies in its box.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent event (source, point.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &page, &page, juce::Time::getCurrentTime(),
                                  point.toFloat(), juce::Time::getCurrentTime(), 1, false);
    page.mouseDown (event);
}

/** True when a pixel within one of x on row y is the colour, give or take a little blending. */
bool hasColourNear (const juce::Image& image, float x, int y, juce::Colour colour)
{
    // Looks at three neighbouring pixels, because a line at a fractional x is blended over two of
    // them; a difference below 24 in each channel still counts as the colour.
    for (int dx = -1; dx <= 1; ++dx)
    {
        const auto pixel = image.getPixelAt (juce::roundToInt (x) + dx, y);

        if (std::abs (pixel.getRed() - colour.getRed()) < 24 && std::abs (pixel.getGreen() - colour.getGreen()) < 24
            && std::abs (pixel.getBlue() - colour.getBlue()) < 24)
            return true;
    }

    return false;
}

// triggerClick() posts its click as a message, so nothing has happened until the message loop has
// run.
void runMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}
} // namespace

//==============================================================================
TEST_F (TunerTest, BuildsItsWidgetsFromTheSkinHidden)
{
    EXPECT_FALSE (tuner.isVisible());
    EXPECT_EQ (tuner.getBounds(), juce::Rectangle<int> (0, 0, 1280, 932));

    ASSERT_NE (tuner.getTitleLabel(), nullptr);
    EXPECT_EQ (tuner.getTitleLabel()->getText(), "Tuner");
    EXPECT_EQ (tuner.getTitleLabel()->getBounds(), TunerContent::getTitleBounds());

    ASSERT_NE (tuner.getCloseButton(), nullptr);
    EXPECT_EQ (tuner.getCloseButton()->getTooltip(), "Close");
    ASSERT_NE (tuner.getSettingsButton(), nullptr);
    EXPECT_EQ (tuner.getSettingsButton()->getTooltip(), "Toggle the Tuner parameter display.");
    EXPECT_TRUE (tuner.getSettingsButton()->getClickingTogglesState());

    ASSERT_NE (tuner.getOffsetsLabel(), nullptr);
    EXPECT_EQ (tuner.getOffsetsLabel()->getText(), "*** OFFSETS ACTIVE ***");
    EXPECT_FALSE (tuner.getOffsetsLabel()->isVisible());

    for (auto* label : { tuner.getNoteLabel(), tuner.getStringLabel(), tuner.getFrequencyLabel(), tuner.getCentsLabel() })
    {
        ASSERT_NE (label, nullptr);
        EXPECT_TRUE (TunerContent::getInnerBounds().contains (label->getBounds())) << label->getName();
    }

    EXPECT_EQ (tuner.getNoteLabel()->getFont().getHeight(), 120.0f);
    // The box starts at (268, 216); the field's position is given as an offset from that corner
    // and works out as (304, 346).
    EXPECT_EQ (tuner.getTunerFieldBounds(), juce::Rectangle<float> (268 + 36, 216 + 130, 672, 72));

    ASSERT_NE (tuner.getSettingsField(), nullptr);
    EXPECT_EQ (tuner.getSettingsField()->getBounds(), TunerContent::getSettingsFieldBounds());
    EXPECT_FALSE (tuner.getSettingsField()->isVisible());
    // The field's fill equals the inner area's colour checked in the next test.
    EXPECT_EQ (tuner.getSettingsField()->getField().fillColor, juce::Colour (0xFF2D2D2D));
}

TEST_F (TunerTest, WithoutTheSkinSectionThePageDrawsItsBoxAlone)
{
    TunerContent bare { TunerContent::Services { { &engine, &effects, &settings, &kr5 }, nullptr, nullptr, nullptr } };
    EXPECT_EQ (bare.getNoteLabel(), nullptr);
    EXPECT_EQ (bare.getSettingsButton(), nullptr);
    EXPECT_TRUE (bare.getTunerFieldBounds().isEmpty());

    // setVisible() makes the page paintable without showPanel(), so no tuner mode is involved.
    bare.setVisible (true);
    juce::Image image (juce::Image::ARGB, 1280, 932, true);
    juce::Graphics g (image);
    bare.paintEntireComponent (g, true);
    // Two points in the middle column: y 500 is well inside the box, y 230 is 14 pixels below its
    // top edge.
    EXPECT_EQ (image.getPixelAt (640, 500), juce::Colour (0xFF2D2D2D)) << "the inner area";
    EXPECT_EQ (image.getPixelAt (640, 230), juce::Colour (0xFF444444)) << "the title strip";
}

//==============================================================================
TEST_F (TunerTest, ShowingEntersTunerModeAndPausesTheDevicePolls)
{
    connect();
    // Checked first so that the pause seen after showPanel() can only come from showing the page.
    ASSERT_TRUE (pollsEnabled());

    tuner.showPanel();
    EXPECT_TRUE (tuner.isVisible());
    EXPECT_TRUE (pollsPaused());
    ASSERT_TRUE (settle());

    // One message enters tuner mode; the polls that follow must not repeat it.
    EXPECT_EQ (tunerModeBytes(), (std::vector<int> { 0x1E }));
    EXPECT_TRUE (deviceTunerOn());
    EXPECT_FALSE (tuner.getOffsetsLabel()->isVisible());
}

TEST_F (TunerTest, EveryWayOfClosingLeavesTunerModeAndResumesThePolls)
{
    connect();

    struct Case
    {
        const char* name;
        std::function<void (TunerContent&)> close;
    };

    // The close button needs runMessages() because its click arrives as a message. The point (100,
    // 100) lies left of and above the box, which starts at (268, 216).
    const Case cases[] = {
        { "Escape", [] (TunerContent& page) { EXPECT_TRUE (page.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); } },
        { "Close", [] (TunerContent& page) { page.getCloseButton()->triggerClick(); runMessages(); } },
        { "a press outside the box", [] (TunerContent& page) { pressAt (page, { 100, 100 }); } },
        { "closing the panels", [] (TunerContent& page) { page.hidePanel(); } },
    };

    for (const auto& c : cases)
    {
        // One page goes through all four cases, so the log is emptied for each to hold one pair of
        // enter and leave messages.
        device.clearRequestLog();
        ASSERT_TRUE (showAndRead()) << c.name;
        ASSERT_TRUE (deviceTunerOn()) << c.name;

        c.close (tuner);
        EXPECT_FALSE (tuner.isVisible()) << c.name;
        EXPECT_TRUE (pollsEnabled()) << c.name;
        // The device's state may be read only after the leave message has got there.
        ASSERT_TRUE (settle()) << c.name;
        EXPECT_EQ (tunerModeBytes(), (std::vector<int> { 0x1E, 0x08 })) << c.name;
        EXPECT_FALSE (deviceTunerOn()) << c.name;
    }
}

TEST_F (TunerTest, APressInsideTheBoxOrAnotherKeyKeepsThePage)
{
    connect();
    ASSERT_TRUE (showAndRead());

    pressAt (tuner, TunerContent::getBoxBounds().getCentre());
    // The top left corner itself belongs to the box, so a press on it keeps the page open.
    pressAt (tuner, { 268, 216 });
    // The result false hands the key on to whoever else wants it.
    EXPECT_FALSE (tuner.keyPressed (juce::KeyPress ('a')));
    ASSERT_TRUE (settle());

    EXPECT_TRUE (tuner.isVisible());
    EXPECT_TRUE (deviceTunerOn());
    EXPECT_TRUE (pollsPaused());
    EXPECT_EQ (tunerModeBytes(), (std::vector<int> { 0x1E }));
}

TEST_F (TunerTest, HidingAHiddenPageSendsNothing)
{
    connect();
    tuner.hidePanel();
    ASSERT_TRUE (settle());
    // A second leave message would show up here as 0x08.
    EXPECT_TRUE (tunerModeBytes().empty());
}

//==============================================================================
TEST_F (TunerTest, TheReadingsReachTheirLabels)
{
    // 2.01 is the first firmware in these tests with the note-name parameter; the next test shows
    // 2.00 without it.
    connect (2, 1);
    ASSERT_TRUE (showAndRead());
    EXPECT_TRUE (tuner.hasNoteNameParameter());

    EXPECT_EQ (tuner.getNoteLabel()->getText(), "A ") << "the default steady A";
    EXPECT_EQ (tuner.getFrequencyLabel()->getText(), "440.0 Hz");
    EXPECT_EQ (tuner.getCentsLabel()->getText(), "0.0 C");
    EXPECT_EQ (tuner.getStringLabel()->getText(), "5 String");

    // The values are note, frequency, cents and string. Note 14 is taken modulo 12, giving 2;
    // 440.04 and -12.34 are shown with one decimal as 440.0 and -12.3; the string counts from 0
    // but is shown from 1.
    ASSERT_TRUE (play ({ 14.0f, 440.04f, -12.34f, 0.0f }));
    EXPECT_EQ (tuner.getNoteIndex(), 2);
    EXPECT_EQ (tuner.getNoteLabel()->getText(), "B ") << "note 14 is B, style 0 on firmware 2.01";
    EXPECT_EQ (tuner.getFrequencyLabel()->getText(), "440.0 Hz");
    EXPECT_EQ (tuner.getCentsLabel()->getText(), "-12.3 C");
    EXPECT_EQ (tuner.getStringLabel()->getText(), "1 String") << "string 0 is the first";
}

TEST_F (TunerTest, BeforeFirmware201TheNotesAreUnpaddedFlatsAndNoStyleIsAsked)
{
    connect (2, 0);
    ASSERT_TRUE (showAndRead());
    EXPECT_FALSE (tuner.hasNoteNameParameter());

    ASSERT_TRUE (play ({ 14.0f, 493.9f, 0.0f, 1.0f }));
    // The names here have no trailing space, unlike "B " on 2.01, so the comparison also proves
    // the unpadded table is in use.
    ASSERT_TRUE (pollUntil ([&] { return tuner.getNoteLabel()->getText() == "B"; }));
    ASSERT_TRUE (play ({ 4.0f, 277.2f, 0.0f, 1.0f }));
    ASSERT_TRUE (pollUntil ([&] { return tuner.getNoteLabel()->getText() == "Db"; }));
    // Without the parameter the style is not merely ignored, it is not requested at all.
    EXPECT_EQ (readingRequests (globalBlock, styleParameter), 0);
}

TEST_F (TunerTest, TheDevicesNoteNameStyleChoosesTheNames)
{
    connect (2, 1);

    struct Case
    {
        float style;
        float note;
        const char* name;
    };

    // Style 0 mixes sharps and Ab, style 1 gives flats and style 2 sharps, while the unknown style
    // 3 gives an empty name. Notes count from A, so 4 is C# or Db. Note -3 wraps to 9, which is
    // F#.
    const Case cases[] = {
        { 0.0f, 4.0f, "C#" }, { 1.0f, 4.0f, "Db" }, { 2.0f, 4.0f, "C#" }, { 2.0f, 1.0f, "A#" },
        { 1.0f, 9.0f, "Gb" }, { 0.0f, 11.0f, "Ab" }, { 3.0f, 4.0f, "" }, { 0.0f, -3.0f, "F#" },
    };

    ASSERT_TRUE (showAndRead());

    for (const auto& c : cases)
    {
        setGlobal (styleParameter, c.style);
        // The style has to reach the page before the note is played, or the label could be built
        // with the previous style's table.
        ASSERT_TRUE (pollUntil ([&] { return tuner.getNoteNameStyle() == (int) c.style; })) << c.style;
        // Frequency, cents and string are the same in every case, so play() could return before
        // the new note is in; the label is awaited instead.
        device.frontPanelPlayTunerNote ({ c.note, 440.0f, 0.0f, 0.0f });
        EXPECT_TRUE (pollUntil ([&] { return tuner.getNoteLabel()->getText() == c.name; }))
            << "style " << c.style << ", note " << c.note << ": " << tuner.getNoteLabel()->getText();
    }
}

TEST_F (TunerTest, TheNoteNameTables)
{
    EXPECT_EQ (TunerContent::getNoteName (2, true, 0), "B ");
    EXPECT_EQ (TunerContent::getNoteName (2, false, 0), "B");
    EXPECT_EQ (TunerContent::getNoteName (2, true, 3), "");
    // The lookup itself does not wrap: 12 and -1 are out of range and give an empty name, so a raw
    // note must be reduced to 0 to 11 beforehand.
    EXPECT_EQ (TunerContent::getNoteName (12, true, 0), "");
    EXPECT_EQ (TunerContent::getNoteName (-1, false, 0), "");
    EXPECT_EQ (TunerContent::getNoteName (6, false, 2), "Eb") << "without the parameter the style plays no part";
}

TEST_F (TunerTest, TheOffsetsLabelFollowsTheDevicesOffsetsSwitch)
{
    connect();
    ASSERT_TRUE (showAndRead());
    EXPECT_FALSE (tuner.getOffsetsLabel()->isVisible());

    setGlobal (offsetsParameter, 1.0f);
    EXPECT_TRUE (pollUntil ([&] { return tuner.getOffsetsLabel()->isVisible(); }));
    // The label's visibility and the stored value come from the same answer, so no further wait is
    // needed.
    EXPECT_EQ (tuner.getOffsetsValue(), 1);

    setGlobal (offsetsParameter, 0.0f);
    EXPECT_TRUE (pollUntil ([&] { return ! tuner.getOffsetsLabel()->isVisible(); }));

    // Shown again with the offsets on, the label waits hidden for the device's answer.
    setGlobal (offsetsParameter, 1.0f);
    ASSERT_TRUE (pollUntil ([&] { return tuner.getOffsetsLabel()->isVisible(); }));
    tuner.hidePanel();
    tuner.showPanel();
    // Nothing has been polled since showPanel(), so the old answer would be visible here if it
    // were kept.
    EXPECT_FALSE (tuner.getOffsetsLabel()->isVisible());
    EXPECT_TRUE (pollUntil ([&] { return tuner.getOffsetsLabel()->isVisible(); }));
}

TEST_F (TunerTest, ARefusedReadingKeepsItsTextAndIsAskedAgainAfterItsTimeOut)
{
    connect();
    ASSERT_TRUE (showAndRead());
    ASSERT_TRUE (play ({ 3.0f, 261.6f, 1.0f, 2.0f }));

    // The tuner leaves on the device's own switch: the readings are refused from now on.
    device.changeParameters ([] (SimulatedParameters& p) { p.setTunerActive (false); });
    // The device now has a new reading that it refuses to give; 300 Hz on the label would mean a
    // refusal was taken for a value.
    device.frontPanelPlayTunerNote ({ 5.0f, 300.0f, 20.0f, 3.0f });
    device.clearRequestLog();
    // Waits for the one request that is refused. The log was emptied just before, so the count
    // starts at 0.
    ASSERT_TRUE (pollUntil ([&] { return readingRequests (TunerContent::tunerBlock, TunerContent::frequencyParameter) == 1; }));
    ASSERT_TRUE (settle());

    // The clock stands still during these polls, so even ten of them must not produce a second
    // request.
    for (int i = 0; i < 10; ++i)
        tuner.poll();

    EXPECT_EQ (tuner.getFrequencyLabel()->getText(), "261.6 Hz");
    EXPECT_EQ (readingRequests (TunerContent::tunerBlock, TunerContent::frequencyParameter), 1) << "pending until its time-out";

    // One millisecond past the time-out releases the slot, and the next poll asks again.
    clock.advance (TrackedValue::defaultTimeoutMs + 1);
    ASSERT_TRUE (pollUntil ([&] { return readingRequests (TunerContent::tunerBlock, TunerContent::frequencyParameter) == 2; }));
}

//==============================================================================
TEST_F (TunerTest, OnASlowLinkNoReadingIsAskedTwiceBeforeItsAnswer)
{
    connect();
    device.setReplyLatencyMs (150);
    tuner.showPanel();
    std::map<std::pair<int, int>, int> answered;

    // Three seconds of ticks: the engine sends one request at a time, each answered 150 ms later.
    for (int tick = 0; tick < 90; ++tick)
    {
        clock.advance (33);
        // The clock moves the replies; this wait and the short real sleep let the threads deliver
        // them before the page polls.
        ASSERT_TRUE (device.waitUntilIdle());
        juce::Thread::sleep (2);
        tuner.poll();

        std::set<std::pair<int, int>> waiting;

        for (auto* request : tuner.getOutstandingRequests())
        {
            ParamMessage message;

            // Finished requests may still be in the list until the page has handled them. Only
            // pending ones that parse as parameter messages count as waiting.
            if (request->getState() != SysExTransaction::pending || ! parseParamMessage (request->getRequest(), message))
                continue;

            // insert() returns false in second for a pair already present, which means two open
            // requests for one parameter.
            EXPECT_TRUE (waiting.insert ({ message.a, message.b }).second)
                << "asked twice: " << message.a << "/" << message.b << " at tick " << tick;
        }
    }

    // Block 35 with 1 to 4 holds the tuner readings; block 1 with 8 and 8660 is the offsets switch
    // and the note-name style.
    for (auto [block, parameter] : { std::pair<int, int> { 35, 1 }, { 35, 2 }, { 35, 3 }, { 35, 4 }, { 1, 8 }, { 1, 8660 } })
    {
        const auto asked = readingRequests (block, parameter);
        EXPECT_GE (asked, 2) << block << "/" << parameter << ": asked again once answered";
        EXPECT_LE (asked, 5) << block << "/" << parameter;
    }
}

TEST_F (TunerTest, AReadingWhoseReplyNeverComesIsAskedAgainOnlyAfterItsTimeOut)
{
    connect();
    device.dropRepliesToParameter (paramKindNormalizedValue, TunerContent::tunerBlock, TunerContent::centsParameter, 0);
    tuner.showPanel();

    // An answered frequency beside a single request for the cents shows that a lost reply holds up
    // its own slot and not the others.
    ASSERT_TRUE (pollUntil ([&]
                            {
                                return readingRequests (35, 3) == 1
                                       && tuner.getSlot (TunerContent::frequencySlot).replyCount > 0;
                            }));

    // Polls twenty times without advancing the clock, with short real sleeps for the other
    // threads.
    const auto pollAWhile = [this]
    {
        for (int i = 0; i < 20; ++i)
        {
            tuner.poll();
            juce::Thread::sleep (1);
        }
    };

    pollAWhile();
    // 100 ms short of the time-out the slot stays pending; the later advance of 200 puts it 100 ms
    // past.
    clock.advance (TrackedValue::defaultTimeoutMs - 100);
    pollAWhile();
    EXPECT_EQ (readingRequests (35, 3), 1) << "still within its time-out";
    EXPECT_TRUE (tuner.getSlot (TunerContent::centsSlot).pending);

    clock.advance (200);
    EXPECT_TRUE (pollUntil ([&] { return readingRequests (35, 3) == 2; }));
}

//==============================================================================
TEST_F (TunerTest, TheIndicatorAndTheArrowsFollowTheCents)
{
    connect();
    ASSERT_TRUE (showAndRead());

    const auto field = tuner.getTunerFieldBounds();
    // One tick stands for ten cents: the field is 672 pixels wide, half of it holds five ticks, so
    // a tick is 67.2 pixels.
    const auto tick = field.getWidth() / 2.0f / 5.0f;
    const auto y = juce::roundToInt (field.getCentreY());
    const juce::Point<int> flatArrow { 268 + 231, 216 + 319 }, sharpArrow { 268 + 512, 216 + 319 };
    const juce::Colour on { 0xFF00CCFF }, off { 0xFF003E4D };

    struct Case
    {
        float cents;
        float indicatorX; ///< from the field's centre
        bool flat, sharp;
    };

    // Cents are cut to whole numbers towards zero and held within 50 either way: -2.9 counts as -2
    // and sits 13.44 pixels left, 3.5 counts as 3, and 75 stops at the fifth tick. Both arrows
    // light while the whole cents are within 2 of zero; from 3 on, just the arrow of that side.
    const Case cases[] = {
        { 0.0f, 0.0f, true, true },
        { -2.9f, -2.0f * tick / 10.0f, true, true },
        { -3.0f, -3.0f * tick / 10.0f, true, false },
        { 2.9f, 2.0f * tick / 10.0f, true, true },
        { 3.5f, 3.0f * tick / 10.0f, false, true },
        { 75.0f, 5.0f * tick, false, true },
        { -80.0f, -5.0f * tick, true, false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (play ({ 0.0f, 440.0f, c.cents, 4.0f })) << c.cents;
        const auto x = field.getCentreX() + c.indicatorX;
        EXPECT_FLOAT_EQ (tuner.getIndicatorCentre (c.cents), x) << c.cents;

        const auto image = render();
        EXPECT_EQ (image.getPixelAt (juce::roundToInt (x), y), juce::Colours::white) << c.cents;
        // Six pixels to the right the white has ended, so the indicator is a narrow mark and not a
        // filled area.
        EXPECT_NE (image.getPixelAt (juce::roundToInt (x) + 6, y), juce::Colours::white) << c.cents;
        EXPECT_EQ (image.getPixelAt (flatArrow.x, flatArrow.y), c.flat ? on : off) << c.cents;
        EXPECT_EQ (image.getPixelAt (sharpArrow.x, sharpArrow.y), c.sharp ? on : off) << c.cents;
    }
}

TEST_F (TunerTest, TheScaleHasFiveTicksASideAndALongerCentreTick)
{
    connect();
    ASSERT_TRUE (showAndRead());
    // At -25 cents the indicator stands midway between the second and third tick on the left,
    // where it covers none of the points looked at below.
    ASSERT_TRUE (play ({ 0.0f, 440.0f, -25.0f, 4.0f }));
    const auto image = render();
    const auto field = tuner.getTunerFieldBounds();
    const auto centre = juce::roundToInt (field.getCentreX());
    const auto step = field.getWidth() / 10.0f;
    const juce::Colour cent { 0xFF00CCFF };

    for (int i = 1; i <= 5; ++i)
    {
        // Two pixels below the field's top edge, where ordinary ticks are already drawn.
        const auto y = (int) field.getY() + 2;
        EXPECT_TRUE (hasColourNear (image, field.getCentreX() + (float) i * step, y, cent)) << i;
        EXPECT_TRUE (hasColourNear (image, field.getCentreX() - (float) i * step, y, cent)) << -i;
        // Half a step away from a tick there must be no tick colour, or a solid bar would pass the
        // two checks above.
        EXPECT_FALSE (hasColourNear (image, field.getCentreX() + ((float) i - 0.5f) * step, y, cent)) << "between the ticks";
    }

    EXPECT_EQ (image.getPixelAt (centre, (int) field.getY() - 3), cent) << "the centre tick stands out above";
    EXPECT_EQ (image.getPixelAt (centre, (int) field.getBottom() + 3), cent) << "and below";
    // An ordinary tick must not reach three pixels above the field; that height is what sets the
    // centre tick apart.
    EXPECT_NE (image.getPixelAt (centre + juce::roundToInt (step), (int) field.getY() - 3), cent);
    // A point outside the box: half-transparent black, so whatever lies beneath the page shows
    // through darkened.
    EXPECT_EQ (image.getPixelAt (10, 10), juce::Colour (0x7F000000)) << "the editor dimmed";
}

//==============================================================================
TEST_F (TunerTest, SettingsBuildTheTunerControlsAndStopTheReadings)
{
    connect();
    ASSERT_TRUE (showAndRead());

    tuner.getSettingsButton()->triggerClick();
    // The click is a message; the controls are built when it is handled, so they cannot be looked
    // at before.
    runMessages();
    ASSERT_TRUE (tuner.getSettingsButton()->getToggleState());
    ASSERT_TRUE (tuner.getSettingsField()->isVisible());

    const auto& settingsControls = tuner.getSettingsControls();
    ASSERT_EQ (settingsControls.size(), 12);

    for (auto* control : settingsControls)
    {
        EXPECT_EQ (control->getEffectId(), globalBlock);
        auto* component = Ded3ControlManager::asComponent (control);
        ASSERT_NE (component, nullptr);
        // The controls are children of the settings field, so hiding the field hides them too.
        EXPECT_EQ (component->getParentComponent(), tuner.getSettingsField());
        EXPECT_TRUE (component->isVisible());
        EXPECT_TRUE (tuner.getSettingsField()->getLocalBounds().contains (component->getBounds())) << control->getParamName();
    }

    // Positions in this list are relied on here and in the next test, which takes index 5 for the
    // offsets switch.
    EXPECT_EQ (settingsControls[0]->getParamId(), 5) << "the reference first";
    EXPECT_EQ (settingsControls[4]->getParamId(), 8660) << "the accidentals";

    // Counting starts with the first settings pass; requests of the tuner display made before are
    // dropped.
    device.clearRequestLog();
    const auto interval = settings.getParamPollInterval();
    ASSERT_EQ (interval, 100u);

    // One pass at once, then one per interval.
    tuner.poll();
    ASSERT_TRUE (settle());
    EXPECT_EQ (tuner.getLastSettingsPollTime(), clock.now());
    const auto firstPassTime = tuner.getLastSettingsPollTime();

    // The interval must be exceeded, not just reached: 100 ms after the first pass nothing
    // happens, at 101 ms the second pass starts.
    clock.advance (interval);
    ASSERT_TRUE (settle());
    EXPECT_EQ (tuner.getLastSettingsPollTime(), firstPassTime) << "not before the interval has passed";
    clock.advance (1);
    ASSERT_TRUE (settle());
    EXPECT_EQ (tuner.getLastSettingsPollTime(), firstPassTime + interval + 1);

    EXPECT_EQ (readingRequests (TunerContent::tunerBlock, TunerContent::noteParameter), 0) << "the readings stop";
    int valueRequests = 0, counterRequests = 0;

    // Controls ask for their values in one of two message kinds, so both are added up. The change
    // counter is asked once per pass, and there were two passes.
    for (auto& message : receivedParamMessages())
    {
        valueRequests += (message.kind == paramKindValueWithText || message.kind == paramKindRawValue) ? 1 : 0;
        counterRequests += message.kind == paramKindObjectValue && message.a == globalBlock ? 1 : 0;
    }

    EXPECT_GE (valueRequests, 12) << "every control asked";
    EXPECT_EQ (counterRequests, 2) << "the Global block's change counter on each pass";

    // A reply for each control shows that the requests were not only sent but also handed back to
    // the control that made them.
    for (auto* control : settingsControls)
        EXPECT_GE (control->valueRequest.replyCount, 1) << control->getParamName();

    EXPECT_NE (dynamic_cast<Z3DropDownCtrl*> (settingsControls[4]), nullptr) << "the accidentals, a drop-down";
}

TEST_F (TunerTest, ASettingsEditWritesTheDevicesTunerSetting)
{
    connect();
    ASSERT_TRUE (showAndRead());
    tuner.getSettingsButton()->triggerClick();
    runMessages();
    ASSERT_EQ (tuner.getSettingsControls().size(), 12);

    // The cast doubles as a check that the offsets switch was built as a toggle; the assertion
    // after it stops the test before a null pointer is used.
    auto* useOffsets = dynamic_cast<Z3ToggleCtrl*> (tuner.getSettingsControls()[5]);
    ASSERT_NE (useOffsets, nullptr);
    ASSERT_EQ (useOffsets->getParamId(), offsetsParameter);

    // Again two stages: the click has to be handled, then the write has to reach the device before
    // its value is read.
    useOffsets->getButton()->triggerClick();
    runMessages();
    ASSERT_TRUE (settle());

    const auto stored = device.readParameters ([] (const SimulatedParameters& p)
                                               { return p.getValue (globalBlock, 0, offsetsParameter); });
    EXPECT_EQ (stored, 1.0f);

    // Back on the display the label shows the offsets the edit switched on.
    tuner.getSettingsButton()->triggerClick();
    runMessages();
    EXPECT_FALSE (tuner.getSettingsField()->isVisible());
    // Switching back to the display deletes the controls; it does not just hide the field.
    EXPECT_TRUE (tuner.getSettingsControls().isEmpty());
    // The page learns of the change from the device's next answer, like any other change of the
    // switch.
    EXPECT_TRUE (pollUntil ([&] { return tuner.getOffsetsLabel()->isVisible(); }));
}

TEST_F (TunerTest, ClosingWithSettingsOnDeletesTheControlsAndTheNextShowStartsWithTheDisplay)
{
    connect();
    ASSERT_TRUE (showAndRead());
    // The field may have children of its own, so the number before opening the settings is kept
    // for comparison, not zero.
    const auto fieldChildren = tuner.getSettingsField()->getNumChildComponents();
    tuner.getSettingsButton()->triggerClick();
    runMessages();
    ASSERT_FALSE (tuner.getSettingsControls().isEmpty());

    // Escape has to do three things here: leave tuner mode, remove the controls from the field and
    // put the settings button back to off.
    ASSERT_TRUE (tuner.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (tuner.getSettingsControls().isEmpty());
    EXPECT_EQ (tuner.getSettingsField()->getNumChildComponents(), fieldChildren);
    EXPECT_FALSE (tuner.getSettingsButton()->getToggleState());
    ASSERT_TRUE (settle());
    EXPECT_FALSE (deviceTunerOn());

    device.clearRequestLog();
    ASSERT_TRUE (showAndRead());
    EXPECT_FALSE (tuner.getSettingsField()->isVisible());
    // A note reading requested again proves that the page is back in display mode, since the
    // settings view stops these requests.
    EXPECT_GE (readingRequests (TunerContent::tunerBlock, TunerContent::noteParameter), 1) << "the display polls again";
}
