/*
 * Drives the preferences dialog inside the whole running editor and checks what it shows, what it
 * stores and what it sets off in the device manager and the MIDI ports. A test first calls
 * start(), which fills the borrowed pointers, and then open(), which runs the command that shows
 * the dialog; its pages are built at the first opening and kept. Presses and keys enter through
 * the window's peer, menus and file choosers answer from scripts, and launches are recorded. Two
 * kinds of time are kept apart: tick() moves the program on the test's own clock, while messages
 * posted through JUCE need the real message loop that dispatchUntil() runs.
 */
#include "AppTestFixture.h"
#include "WindowTick.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "commands/PreferencesDialog.h"
#include "commands/PrefsCabImport.h"
#include "commands/PrefsCacheContent.h"
#include "commands/PrefsGeneralContent.h"
#include "commands/PrefsPromptsContent.h"
#include "commands/PrefsWorkspaceContent.h"
#include "controls/Z3BubbleMessage.h"
#include "device/KR5DeviceManager.h"
#include "platform/ExternalLauncher.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFunctions.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "simulator/SimulatedKR5.h"
#include "skin/KR5SkinManager.h"
#include "support/ScriptedMenuRunner.h"
#include "support/TickUntil.h"
#include "widgets/QELCheckBox.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
namespace Event = DeviceEvent;

// Both names contain "KR5", which the test of the default ports depends on: the setting stored
// there is just "KR5", and the port is found by containing it.
constexpr auto simulatedIn = "KR5 In (simulated)";
constexpr auto simulatedOut = "KR5 Out (simulated)";

/** The page order of the dialog: its skin sections and their category texts. */
const char* const sections[] = { "PreferencesGeneral", "PreferencesWorkspace", "PreferencesCache",
                                 "PreferencesPrompts", "PreferencesCabImport" };
// Runs parallel to sections: index i here is the text of section i. The two differ in wording, so
// "PreferencesCache" shows as "Refresh" and "PreferencesPrompts" as "Options".
const char* const categoryTexts[] = { "General", "Workspace", "Refresh", "Options", "Cabinet Import" };

/** Records the argument lists the launcher is asked to start. */
struct RecordingLauncher
{
    // One entry for each start, in order, so a test can check both how often something was
    // launched and with which arguments.
    std::vector<juce::StringArray> started;
    // Answers true, so the caller takes the start as successful although no process runs. The
    // lambda holds this, so the struct has to stay where it was built.
    ExternalLauncher launcher { [this] (const juce::StringArray& arguments)
                                {
                                    started.push_back (arguments);
                                    return true;
                                } };
    // Refers to launcher and so has to be declared after it: members are destroyed in reverse
    // order, and the override then ends before the launcher it points to.
    ExternalLauncher::ScopedOverride installation { launcher };
};

/** Hears the dialog's change messages and reads its change code, as the block editor does. */
struct ChangeCodeReader final : public juce::ChangeListener
{
    // Has to be set before the reader is added as a listener, because the callback uses it
    // unchecked.
    PreferencesDialog* dialog = nullptr;
    std::vector<int> codes;

    // The code is read while the message is being delivered. JUCE delivers posted change messages
    // later and may merge several into one, so a test runs the message loop before it looks at
    // codes.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (dialog->getChangeCode()); }
};

/** The whole editor with the simulated KR5 on a clock the test moves, prompts, menus and the
    launcher scripted. Presses and keys go through the window's peer, so they reach whatever
    component is under the mouse or holds the focus. */
struct PreferencesTest : public AppTest
{
    // Declared before the override that refers to it, so that it outlives the override when the
    // members are destroyed in reverse order.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ScriptedMenuRunner menus;
    RecordingLauncher launcher;

    // These pointers are borrowed from app and null until start() fills them. A test that connects
    // the device later, or starts the program a second time by itself, has to fetch the ones it
    // uses again.
    MainAppWindow* window = nullptr;
    MainContentComponent* content = nullptr;
    SimulatedKR5* device = nullptr;
    KR5DeviceManager* devices = nullptr;
    KR5GlobalConfiguration* settings = nullptr;
    MidiProcessing* midi = nullptr;
    Ded3CommandTarget* target = nullptr;

    // Runs before the fixture's members are destroyed, so the program shuts down while the manual
    // clock, the scripted menus and the recording launcher are still there.
    void TearDown() override { app->shutdown(); }

    /** Starts the program; with the device it waits until the editor is connected and ready. */
    void start (bool withDevice = true)
    {
        auto archive = builtInArchive();
        // A failed ASSERT leaves this function and not the calling test, as GoogleTest's fatal
        // checks return from the function they stand in.
        ASSERT_TRUE (app->startUp (*archive));

        if (withDevice)
            app->connectSimulatedDevice();

        // Fetched after the connection, so that device is the simulated KR5 just connected. After
        // start (false) a test which connects one later asks for it again.
        window = app->getMainWindow();
        content = window->getContent();
        device = app->getSimulatedDevice();
        devices = app->getDeviceManager();
        settings = app->getConfiguration();
        midi = app->getMidiProcessing();
        target = app->getCommandTarget();

        if (withDevice)
        {
            // Two stages: first the connection settles, ticking through the function passed in,
            // then both the device and the command target have to report ready. The tests that use
            // commands or start device operations right away build on the second stage.
            ASSERT_TRUE (settleAfterConnecting (*app, [this] (const std::function<bool()>& c, int n) { return tickUntil (c, n); }));
            ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && target->isReady(); }, 3000));
        }
    }

    // The limit counts ticks and not milliseconds. With a condition that is always false it serves
    // as a plain wait, such as the 80 ticks that give the window's port retry its chance.
    bool tickUntil (const std::function<bool()>& condition, int maximumTicks = 1000)
    {
        return TestTicks::tickUntil (
            condition, [this] { tick(); }, maximumTicks);
    }

    void tick() { tickWindow (clock, *window); }

    /** Runs the message loop (real time) until the condition holds. */
    static bool dispatchUntil (const std::function<bool()>& condition, int rounds = 200)
    {
        // The condition is tested before each round, so one that already holds costs no waiting.
        // With the default of 200 rounds of 5 ms it gives up after about a second of real time,
        // and the test's manual clock is not moved by it.
        for (int i = 0; i < rounds && ! condition(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        // Evaluated once more, because the last round may have delivered the message waited for.
        return condition();
    }

    PreferencesDialog& dialog() const { return *content->getPanels().getPreferencesDialog(); }

    void open()
    {
        // Run as a command and not as a key press, so opening does not depend on which component
        // has the keyboard focus. The dialog has to be visible as soon as the command returns.
        target->invokeCommand (CommandTables::preferences);
        ASSERT_TRUE (dialog().isVisible());
    }

    // Call it after open(): the pages come into being at the first opening, and a returned
    // reference cannot express that there is none.
    template <typename PageType>
    PageType& page() const
    {
        auto* found = dialog().findPage<PageType>();
        EXPECT_NE (found, nullptr);
        return *found;
    }

    // Gives null both when no child has the name and when the child is of another type, so a null
    // check after it covers the two cases.
    template <typename WidgetType>
    static WidgetType* widget (const PreferencesCategory& category, const juce::String& name)
    {
        return dynamic_cast<WidgetType*> (category.findChildWidget (name));
    }

    static juce::String captionOf (const PreferencesCategory& category, const juce::String& name)
    {
        auto* button = widget<QELDrawableButton> (category, name);
        return button != nullptr ? button->getValueText() : juce::String ("<missing>");
    }

    juce::ComponentPeer& peer() const { return *window->getPeer(); }

    /** A press and release of the left button at a point of the main content. */
    void pressAt (juce::Point<int> contentPoint)
    {
        // The peer expects positions relative to itself, so the point goes from the content to the
        // screen and from there to the peer.
        const auto position = peer().globalToLocal (content->localPointToGlobal (contentPoint).toFloat());
        // Event times come from the real clock, since JUCE compares them to tell a double click
        // from two single ones. The manual clock plays no part in this.
        const auto now = juce::Time::currentTimeMillis();
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
        // Empty modifiers at the same position mean that the button was let go.
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 now + 1);
        // The next press must not count as a double click.
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.translated (300, 0),
                                 juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, now + 1000);
        // Lets messages posted by the press arrive, such as a button's click, before the caller
        // checks the result.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    /** A press in the middle of a component inside the content. */
    void click (juce::Component& component)
    {
        // The press goes to whatever lies at that point, so the component has to be showing and
        // uncovered. A widget on a category page can be reached this way only while its category
        // is selected.
        pressAt (content->getLocalPoint (&component, component.getLocalBounds().getCentre()));
    }

    bool pressKey (const juce::KeyPress& key)
    {
        // Other test programs share the display and may take its focus: the dialog that had the
        // keyboard focus gets it back, as it would when the user returns to the window.
        if (dialog().isShowing() && ! dialog().hasKeyboardFocus (true))
            dialog().grabKeyboardFocus();

        // The result tells whether some component used the key. It is taken before the loop runs,
        // because the messages handled there have no influence on it.
        const auto handled = peer().handleKeyPress (key);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        return handled;
    }

    /** The category label's top-left corner in the dialog. */
    juce::Point<int> labelPosition (int index) const { return dialog().getCategoryLabel (index)->getPosition(); }

    juce::Point<int> categoryFieldCorner() const
    {
        // Derives the expected corner from the loaded skin, so the label checks follow a changed
        // skin file. The bounds text is split at its commas and the first two numbers are used: a
        // field at 10,20 gives 211 + 10 and 256 + 20, so the corner 221,276.
        auto* field = KR5SkinManager::getInstanceWithoutCreating()->getSection ("PreferencesDialog");
        const auto bounds = juce::StringArray::fromTokens (
            SkinManager::findWidget (*field, "fieldCategory")->getStringAttribute ("bounds"), ",", {});
        return { 211 + juce::roundToInt (bounds[0].getFloatValue()), 256 + juce::roundToInt (bounds[1].getFloatValue()) };
    }

    // This is the live tree that the dialog builds from, not a copy of it. Since the pages are
    // built once, a change has to be made before the opening that builds them.
    juce::XmlElement& skinXml() const { return *KR5SkinManager::getInstanceWithoutCreating()->getSkinXml(); }

    // Asks for the real state of the port, which can differ from the setting: a stored name may
    // belong to a port that is closed or refused to open.
    bool inputOpen() const { return midi->isInputOpen(); }
    bool outputOpen() const { return midi->isOutputOpen(); }
};

/** Counts one event of the device manager. */
struct EventCounter final : public juce::ChangeListener
{
    // The counter adds itself as a listener for its whole lifetime, so the device manager has to
    // outlive it.
    Ded3DeviceManager& devices;
    const int code;
    int count = 0;

    EventCounter (Ded3DeviceManager& manager, int codeToCount) : devices (manager), code (codeToCount)
    {
        devices.addChangeListener (this);
    }

    ~EventCounter() override { devices.removeChangeListener (this); }

    // The event code is read from the manager during the callback, so each notification adds one
    // or nothing. Events merely posted are not counted until they are dispatched, which is why
    // tests tick before they read the count.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { count += devices.getEvents().getEventCode() == code ? 1 : 0; }
};

/** Clicks the button as a key or an accessibility client would, and lets the click arrive. */
void triggerNow (juce::Button& button)
{
    // JUCE posts this click instead of running it at once, hence the loop after it. No mouse
    // position is involved, so it also reaches a button on a page that is not showing, but a
    // disabled button ignores it.
    button.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

void toggle (QELCheckBox& box)
{
    triggerNow (box);
}
} // namespace

//==============================================================================
TEST_F (PreferencesTest, OpensByKeyButtonAndCommandBuildingItsPagesOnce)
{
    // With the device connected and ready, the opening by keyboard shortcut is tested under the
    // conditions of normal use.
    start();
    EXPECT_EQ (dialog().getNumCategories(), 0) << "built hidden and empty";

    ASSERT_TRUE (pressKey (juce::KeyPress ('P', juce::ModifierKeys::commandModifier, 0)));
    ASSERT_TRUE (dialog().isVisible());
    ASSERT_EQ (dialog().getNumCategories(), 5);
    // The argument false asks for the dialog itself and not one of its children, so the cursor
    // keys and Escape go to it straight after opening.
    EXPECT_TRUE (dialog().hasKeyboardFocus (false));

    // The rows are 22 pixels apart and start at an inset of 2,4 from the field's corner, so label
    // 3 is expected at the corner plus 2,70.
    const auto corner = categoryFieldCorner();

    for (int i = 0; i < 5; ++i)
    {
        auto* label = dialog().getCategoryLabel (i);
        EXPECT_EQ (label->getText(), categoryTexts[i]);
        EXPECT_EQ (label->getComponentID(), juce::String (i));
        EXPECT_EQ (labelPosition (i), corner + juce::Point<int> (2, 4 + 22 * i)) << i;
        EXPECT_EQ (label->isSelected(), i == 0);
        EXPECT_EQ (dialog().getCategoryPage (i)->isVisible(), i == 0);
        EXPECT_EQ (dialog().getCategoryPage (i)->getBounds(), PreferencesDialog::getPageBounds());
    }

    EXPECT_EQ (dialog().getTitleLabel()->getText(), "Preferences");
    EXPECT_EQ (dialog().getDescriptionLabel()->getText(), "Select a category below to display preferences");
    EXPECT_EQ (dialog().getCloseButton()->getTooltip(), "Close");

    // Remembered so that the comparison after the second opening shows the same object and not
    // merely an equal page.
    auto* general = dialog().getCategoryPage (0);
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog().isVisible());

    app->getLookAndFeel().getSettingsButton()->triggerClick();
    ASSERT_TRUE (dispatchUntil ([this] { return dialog().isVisible(); })) << "the title-bar button";
    EXPECT_EQ (dialog().getCategoryPage (0), general) << "the pages are built once";
}

TEST_F (PreferencesTest, PagesTakeTheirFixedOrderWhateverTheSkinsOrderAndAGapForAMissingPage)
{
    // No device is needed, since only the building of the pages from the skin is tested.
    start (false);
    auto& xml = skinXml();

    // Reversed in the skin file.
    std::vector<juce::XmlElement*> found;

    for (auto* name : sections)
        found.push_back (xml.getChildByName (name));

    for (auto* element : found)
    {
        ASSERT_NE (element, nullptr);
        // The argument false takes the element out without deleting it, so the pointers collected
        // above stay valid for putting it back.
        xml.removeChildElement (element, false);
    }

    for (auto* element : found)
        xml.insertChildElement (element, 0);

    // Without the Workspace page.
    auto* workspace = xml.getChildByName ("PreferencesWorkspace");
    // Here the argument is true and the element is deleted. The pointer to it in found must not be
    // used any more.
    xml.removeChildElement (workspace, true);

    open();
    // Index and row part ways from here on: the index counts the pages that exist, while the row
    // is fixed for each page. "Refresh" therefore has index 1 but stands in row 2, at a vertical
    // offset of 4 + 22 * 2 = 48.
    ASSERT_EQ (dialog().getNumCategories(), 4);
    EXPECT_EQ (dialog().getCategoryLabel (0)->getText(), "General");
    EXPECT_EQ (dialog().getCategoryLabel (1)->getText(), "Refresh");
    EXPECT_EQ (dialog().getCategoryLabel (1)->getComponentID(), "1");
    EXPECT_EQ (labelPosition (1), categoryFieldCorner() + juce::Point<int> (2, 4 + 22 * 2)) << "row 2 stays empty";
    EXPECT_EQ (dialog().getCategoryLabel (3)->getText(), "Cabinet Import");

    // The cursor key moves by index and so steps over the empty row: one press leads from General
    // to the Refresh page.
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (dialog().getSelectedIndex(), 1);
    EXPECT_TRUE (dialog().getCategoryPage (1)->isVisible());
    EXPECT_NE (dynamic_cast<PrefsCacheContent*> (dialog().getCategoryPage (1)), nullptr);
}

TEST_F (PreferencesTest, WithoutItsSkinSectionOnlyTheFrameShowsUntilTheSectionExists)
{
    start (false);
    auto& xml = skinXml();
    auto* section = xml.getChildByName ("PreferencesDialog");
    // Detached and not deleted. The unique_ptr below owns the element while it is outside the
    // tree, and release() hands it back when it is added again.
    xml.removeChildElement (section, false);
    std::unique_ptr<juce::XmlElement> kept (section);

    open();
    // Without the section the dialog still opens and still closes by Escape, but builds neither
    // categories nor a close button. That attempt must not count as the one building, or the later
    // opening would stay empty.
    EXPECT_EQ (dialog().getNumCategories(), 0);
    EXPECT_EQ (dialog().getCloseButton(), nullptr);
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));

    xml.addChildElement (kept.release());
    open();
    EXPECT_EQ (dialog().getNumCategories(), 5) << "built at the later opening";
    EXPECT_NE (dialog().getCloseButton(), nullptr);
}

TEST_F (PreferencesTest, ClosesByEscapeItsButtonAndAPressOutsideAndWrapsTheCursorKeys)
{
    start();
    open();

    // Presses inside the panel and on a label keep it.
    pressAt (PreferencesDialog::getPanelBounds().getCentre());
    EXPECT_TRUE (dialog().isVisible());
    click (*dialog().getCategoryLabel (3));
    EXPECT_TRUE (dialog().isVisible());
    EXPECT_EQ (dialog().getSelectedIndex(), 3) << "a press on a label selects its category";

    // Up from General gives the last, down from there General.
    click (*dialog().getCategoryLabel (0));
    // With five categories the index wraps at both ends: 0 goes up to 4, and 4 goes down to 0.
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (dialog().getSelectedIndex(), 4);
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (dialog().getSelectedIndex(), 0);

    // F8 passes on: the pause is refused with its bubble while a panel shows.
    pressKey (juce::KeyPress (juce::KeyPress::F8Key));
    window->tick();
    juce::String refusal;
    // The expected wording is taken from the language file by its id, so the test does not repeat
    // the text itself.
    app->getLanguageTextFile()->getText (98, refusal);
    EXPECT_TRUE (content->getBubbleMessage()->isVisible());
    EXPECT_EQ (content->getBubbleMessage()->getText(), refusal);
    EXPECT_FALSE (midi->isCommPaused());

    // A point outside the panel. The dialog receives the press all the same, as its component also
    // covers the dimmed area around the panel.
    pressAt ({ 100, 100 });
    EXPECT_FALSE (dialog().isVisible());

    open();
    click (*dialog().getCloseButton());
    EXPECT_TRUE (dispatchUntil ([this] { return ! dialog().isVisible(); }));

    open();
    EXPECT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (dialog().isVisible());
}

TEST_F (PreferencesTest, ReopeningShowsTheLastCategoryRefreshedFromTheSettings)
{
    start();
    open();
    dialog().selectCategory (4);
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));

    // Changed while the dialog is closed. The pages exist already, so the new captions below can
    // only come from the refresh at opening.
    settings->set (Setting::irOutputFormat, 1);
    // An empty port setting shows an invitation to choose instead of a blank button.
    settings->set (Setting::midiOut, "");
    open();
    EXPECT_EQ (dialog().getSelectedIndex(), 4);
    EXPECT_EQ (captionOf (page<PrefsCabImport>(), "btnIrOutput"), "Normal");
    EXPECT_EQ (captionOf (page<PrefsGeneralContent>(), "btnMidiOut"), "Select an Output Port");
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));

    settings->set (Setting::irOutputFormat, 2);
    open();
    EXPECT_EQ (captionOf (page<PrefsCabImport>(), "btnIrOutput"), "Finedex");

    // A dismissed menu changes nothing.
    menus.answer = 0;
    click (*widget<QELDrawableButton> (page<PrefsCabImport>(), "btnIrOutput"));
    EXPECT_EQ (menus.calls(), 1);
    EXPECT_EQ (settings->get (Setting::irOutputFormat), 2);
    EXPECT_EQ (captionOf (page<PrefsCabImport>(), "btnIrOutput"), "Finedex");

    // The scripted answer is the id of the chosen item, and 0 stands for a dismissed menu, as with
    // JUCE's own popup menus.
    menus.answer = 1;
    click (*widget<QELDrawableButton> (page<PrefsCabImport>(), "btnIrOutput"));
    EXPECT_EQ (settings->get (Setting::irOutputFormat), 1);
    EXPECT_EQ (captionOf (page<PrefsCabImport>(), "btnIrOutput"), "Normal");
}

TEST_F (PreferencesTest, TwiceTheSizeScalesThePanelAndItsOutsidePress)
{
    start (false);
    // The test display is smaller than twice the window, so the content is sized directly.
    content->setSize (2560, 1864);
    // The presses below depend on this scale. In unscaled terms they fall at 215,225 and 200,225,
    // so the panel's left edge has to lie between the two.
    ASSERT_NEAR (dialog().getScale(), 2.0, 0.01);
    open();

    pressAt ({ 430, 450 });
    EXPECT_TRUE (dialog().isVisible()) << "inside the panel at 2x";
    pressAt ({ 400, 450 });
    EXPECT_FALSE (dialog().isVisible()) << "outside the panel at 2x";
}

TEST_F (PreferencesTest, PaintsDimmedContentAndTheDarkColoursOfThePanel)
{
    start (false);
    open();
    // Two pictures are needed: the content's shows the dimming mixed with what lies beneath, and
    // the dialog's own keeps its transparency, so the alpha can be read from it.
    const auto image = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
    const auto dialogImage = dialog().createComponentSnapshot (dialog().getLocalBounds(), true, 1.0f);

    const auto dimmed = dialogImage.getPixelAt (100, 100);
    // 0x7f is 127 of 255, so black at about half strength lies over the content.
    EXPECT_EQ (dimmed.getAlpha(), 0x7f);
    EXPECT_EQ (dimmed.getRed(), 0);

    const auto underneath = content->getChildComponent (0);
    ASSERT_NE (underneath, nullptr);
    EXPECT_LT (image.getPixelAt (100, 100).getBrightness(), 0.2f) << "the content shows through darkened";

    EXPECT_EQ (dialogImage.getPixelAt (700, 222), juce::Colour (0xff3a3d41)) << "the title strip";
    EXPECT_EQ (dialogImage.getPixelAt (380, 700), juce::Colour (0xff2e3034)) << "the body";
}

//==============================================================================
TEST_F (PreferencesTest, DeviceOperationsDisableTheCategoriesAndPages)
{
    start();
    open();
    auto& cache = page<PrefsCacheContent>();
    auto* presetButton = widget<QELPaintedButton> (cache, "presetNamesRefreshBtn");
    auto* knobButton = widget<QELDrawableButton> (page<PrefsGeneralContent>(), "btnKnobControl");
    auto* box = widget<QELCheckBox> (page<PrefsPromptsContent>(), "checkShowTooltips");
    ASSERT_TRUE (presetButton->isEnabled());

    EventCounter presetStarts (*devices, Event::refreshPresetNamesStarted);
    // Slow replies keep the refresh running long enough for the disabled state to be examined. The
    // latency goes back to 1 ms below so that the remaining names arrive within the tick limit.
    device->setReplyLatencyMs (200);
    ASSERT_TRUE (devices->getNames().startRefreshPresetNames());
    ASSERT_TRUE (tickUntil ([this] { return ! dialog().arePagesEnabled(); }));

    for (int i = 0; i < dialog().getNumCategories(); ++i)
        EXPECT_FALSE (dialog().getCategoryLabel (i)->isEnabled()) << i;

    EXPECT_FALSE (knobButton->isEnabled());
    EXPECT_FALSE (presetButton->isEnabled());
    EXPECT_FALSE (widget<QELDrawableButton> (page<PrefsCabImport>(), "btnWavImport")->isEnabled());
    // The Refresh page also follows the link, which is up here. A tick must not turn the button
    // back on while the operation still disables it.
    tick();
    EXPECT_FALSE (presetButton->isEnabled()) << "the link's ticks do not enable it while it runs";

    // A click while it runs starts nothing new.
    presetButton->setEnabled (true);
    // The button was enabled by hand because JUCE drops a click on a disabled one. So the click
    // does reach the page, which has to refuse it on its own account; the count of 1 further down
    // confirms that.
    triggerNow (*presetButton);
    presetButton->setEnabled (false);

    // Changed in the middle of the operation, so the new caption afterwards shows that the end of
    // the operation refreshes the pages.
    settings->set (Setting::knobTracking, 2);
    device->setReplyLatencyMs (1);
    ASSERT_TRUE (tickUntil ([this] { return dialog().arePagesEnabled(); }, 5000));
    EXPECT_TRUE (dialog().getCategoryLabel (2)->isEnabled());
    EXPECT_TRUE (knobButton->isEnabled());
    EXPECT_TRUE (presetButton->isEnabled());
    EXPECT_EQ (captionOf (page<PrefsGeneralContent>(), "btnKnobControl"), "Circular Knob Mode") << "refreshed";
    EXPECT_EQ (presetStarts.count, 1) << "the click during the refresh started nothing";

    // Event 1 enables without refreshing; with the link down the Refresh page goes off again.
    devices->getEvents().postEvent (Event::refreshPresetNamesStarted, 0, 0);
    // Posting only queues the event. Dispatching it by hand delivers it without a tick, so nothing
    // else in the program moves on in between.
    devices->getEvents().dispatchPendingEvent();
    EXPECT_FALSE (box->isEnabled() && knobButton->isEnabled());
    // The setting goes back to 1 while the button still shows the text for 2. That the old caption
    // remains after the failure event is the sign that no refresh took place.
    settings->set (Setting::knobTracking, 1);
    device->unplug();
    devices->getEvents().postEvent (Event::operationFailed, 0, 0);
    devices->getEvents().dispatchPendingEvent();
    EXPECT_TRUE (knobButton->isEnabled());
    EXPECT_TRUE (presetButton->isEnabled()) << "enable all";
    EXPECT_EQ (captionOf (page<PrefsGeneralContent>(), "btnKnobControl"), "Circular Knob Mode") << "no refresh";
    // The link notices the unplugging only after some ticks, and the page follows on the tick
    // after that.
    ASSERT_TRUE (tickUntil ([this] { return ! midi->isConnected(); }, 3000));
    tick();
    EXPECT_FALSE (presetButton->isEnabled()) << "the next link-down tick";
}

TEST_F (PreferencesTest, APortPairInUseDuringIdentificationOpensTheDialog)
{
    start (false);
    // Connected here and not by start(), because start() would wait for a ready device, and this
    // one is kept from identifying itself.
    app->connectSimulatedDevice();
    device = app->getSimulatedDevice();
    device->dropRepliesToFunction (SysExFunction::version);
    // The dropped version replies hold the program in this state: identification is under way and
    // the command target is not ready. The port failure has to open the dialog even then.
    ASSERT_TRUE (tickUntil ([this] { return devices->isIdentifying() && ! target->isReady(); }, 3000));

    devices->getEvents().postEvent (Event::portLockFailed, 0, 0);
    tick();
    EXPECT_TRUE (dispatchUntil ([this] { return dialog().isVisible(); }));
    EXPECT_EQ (settings->get (Setting::midiIn), "");
}

//==============================================================================
TEST_F (PreferencesTest, PortMenusListNoneASeparatorAndTheSimulatedPorts)
{
    start();
    open();
    auto& general = page<PrefsGeneralContent>();
    auto* input = widget<QELDrawableButton> (general, "btnMidiIn");
    auto* inputCheck = general.findChildWidget ("MidiInCheck");
    ASSERT_NE (input, nullptr);
    ASSERT_NE (inputCheck, nullptr);
    EXPECT_TRUE (inputCheck->isVisible());

    // Dismissed: nothing changes.
    const auto storedIn = settings->get (Setting::midiIn);
    const auto captionIn = captionOf (general, "btnMidiIn");
    click (*input);
    ASSERT_EQ (menus.calls(), 1);
    const auto& items = menus.lastMenu();
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].text, "<< none >>");
    // "<< none >>" needs an id of its own beside 0, which means a dismissed menu, and the ports,
    // which count from 1.
    EXPECT_EQ (items[0].id, -1);
    EXPECT_TRUE (items[1].separator);
    EXPECT_EQ (items[2].text, simulatedIn);
    EXPECT_EQ (settings->get (Setting::midiIn), storedIn);
    EXPECT_EQ (captionOf (general, "btnMidiIn"), captionIn);
    EXPECT_TRUE (inputOpen());

    // "<< none >>": stored as such, the input closes and stays closed.
    menus.answer = -1;
    click (*input);
    EXPECT_EQ (settings->get (Setting::midiIn), "<< none >>");
    EXPECT_EQ (captionOf (general, "btnMidiIn"), "<< none >>");
    EXPECT_FALSE (inputOpen());
    EXPECT_FALSE (inputCheck->isVisible());
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }));
    // A plain wait of 80 ticks, because the condition never holds. It gives the window the time to
    // try the port again, which it must not do after a choice of none.
    tickUntil ([] { return false; }, 80);
    EXPECT_FALSE (inputOpen()) << "the window's retry leaves it closed";

    // The simulated input: reopened, the link returns.
    menus.answer = 1;
    click (*input);
    EXPECT_EQ (settings->get (Setting::midiIn), simulatedIn);
    EXPECT_TRUE (inputOpen());
    EXPECT_TRUE (inputCheck->isVisible());
    ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && target->isReady(); }, 3000));

    // The output menu is the twin.
    menus.answer = 0;
    // Opened just to read its entries; the answer 0 leaves the output as it was.
    click (*widget<QELDrawableButton> (general, "btnMidiOut"));
    EXPECT_EQ (menus.lastMenu()[2].text, simulatedOut);
}

TEST_F (PreferencesTest, DefaultPortsReopenBothByTheModelName)
{
    start();
    open();
    auto& general = page<PrefsGeneralContent>();
    auto* reset = widget<QELPaintedButton> (general, "btnResetPort");
    ASSERT_NE (reset, nullptr);

    menus.answer = -1;
    click (*widget<QELDrawableButton> (general, "btnMidiOut"));
    click (*widget<QELDrawableButton> (general, "btnMidiIn"));
    // Both ports have to be closed first, so that finding them open below is the work of the reset
    // button.
    ASSERT_FALSE (inputOpen() || outputOpen());

    // In a disabled page the reset stays usable.
    dialog().getCategoryPage (0)->setControlsEnabled (false);
    EXPECT_TRUE (reset->isEnabled());
    EXPECT_FALSE (widget<QELDrawableButton> (general, "btnMidiIn")->isEnabled());

    click (*reset);
    // The setting and the opened port differ on purpose: "KR5" is stored and shown, while the port
    // opened is the one whose full name contains it.
    EXPECT_EQ (settings->get (Setting::midiIn), "KR5");
    EXPECT_EQ (settings->get (Setting::midiOut), "KR5");
    EXPECT_EQ (captionOf (general, "btnMidiIn"), "KR5");
    EXPECT_TRUE (inputOpen());
    EXPECT_TRUE (outputOpen());
    juce::String inName, outName;
    midi->getPortManager().getCurrentInputName (true, inName);
    midi->getPortManager().getCurrentOutputName (true, outName);
    EXPECT_EQ (inName, simulatedIn) << "opened by \"contains\"";
    EXPECT_EQ (outName, simulatedOut);
    EXPECT_TRUE (general.findChildWidget ("MidiOutCheck")->isVisible());
}

TEST_F (PreferencesTest, RefusingOrUnpluggedPortsAreShownClosedWithoutAPrompt)
{
    start();
    open();
    auto& general = page<PrefsGeneralContent>();
    auto* input = widget<QELDrawableButton> (general, "btnMidiIn");

    // The ports stay listed but refuse to open, so the choice can still be made in the menu.
    device->refusePortOpening (true);
    prompts.shown.clear();
    menus.answer = 1;
    click (*input);
    // The choice is stored even though the port did not open. Only the hidden check mark tells the
    // user, and no prompt appears.
    EXPECT_EQ (settings->get (Setting::midiIn), simulatedIn);
    EXPECT_FALSE (inputOpen());
    EXPECT_FALSE (general.findChildWidget ("MidiInCheck")->isVisible());
    EXPECT_TRUE (prompts.shown.empty());

    device->refusePortOpening (false);
    device->unplug();
    // Scanned by hand so that the list is up to date for the next menu without waiting for ticks.
    midi->scanPorts();
    menus.answer = 0;
    click (*input);
    ASSERT_GE (menus.lastMenu().size(), 1u);
    EXPECT_EQ (menus.lastMenu()[0].text, "<< none >>");

    for (size_t i = 1; i < menus.lastMenu().size(); ++i)
        EXPECT_TRUE (menus.lastMenu()[i].separator) << "unplugged: no port but \"<< none >>\"";
}

TEST_F (PreferencesTest, ARescanWhileThePortMenuIsOpenOpensTheNameItShowed)
{
    start();
    open();
    auto& general = page<PrefsGeneralContent>();

    menus.answer = 1;
    // Runs while the menu is up. The scan after unplugging changes the port list behind the open
    // menu, so an answer looked up by its place in the current list would miss. The name has to be
    // the one the menu showed.
    menus.whileOpen = [this]
    {
        device->unplug();
        midi->scanPorts();
        device->replug();
    };
    click (*widget<QELDrawableButton> (general, "btnMidiOut"));
    EXPECT_EQ (settings->get (Setting::midiOut), simulatedOut);
    EXPECT_EQ (captionOf (general, "btnMidiOut"), simulatedOut);
}

TEST_F (PreferencesTest, ValueMenusStoreTheirSettingAndAnnounceTheirCode)
{
    start();
    open();
    auto& general = page<PrefsGeneralContent>();
    ChangeCodeReader reader;
    // Set before the reader is added, since the callback uses the pointer unchecked.
    reader.dialog = &dialog();
    dialog().addChangeListener (&reader);

    struct Case
    {
        const char* button;
        const char* choice;
        // Serves twice: as the id picked in the menu and as the value the setting must hold
        // afterwards. Ids count from 1, so the entry's place in the menu's list is this number
        // minus 1.
        int stored;
        int code; // 0: none
        // A function and not a stored value, because the setting has to be read again after the
        // click.
        std::function<int()> read;
    };

    // The texts are compared exactly, and the one for the mouse wheel ends in a space. The last
    // case has code 0 and expects silence from the dialog. It also leaves the refresh rate at 3,
    // on which the intervals at the end of the test depend.
    const Case cases[] = {
        { "btnKnobControl", "Circular Knob Mode", 2, 1, [this] { return settings->get (Setting::knobTracking); } },
        { "btnKnobRing", "Low", 1, 2, [this] { return settings->get (Setting::knobContrast); } },
        { "btnMouseWheel", "Default mouse wheel/scroll action ", 1, 3,
          [this] { return settings->get (Setting::mouseScrolling); } },
        { "btnParameterRefresh", "Slow", 3, 0, [this] { return settings->get (Setting::globalRefreshRate); } },
    };

    // Moved away from 1 first, so that choosing 1 below is a real change. Closing and opening
    // again is what brings the new value into the caption.
    settings->set (Setting::mouseScrolling, 2);
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    open();
    EXPECT_EQ (captionOf (general, "btnMouseWheel"), "Reverse mouse wheel/scroll action");

    for (const auto& c : cases)
    {
        reader.codes.clear();
        menus.answer = c.stored;
        click (*widget<QELDrawableButton> (general, c.button));
        EXPECT_EQ (menus.lastMenu()[(size_t) c.stored - 1].text, c.choice) << c.button;
        EXPECT_EQ (captionOf (general, c.button), c.choice);
        EXPECT_EQ (c.read(), c.stored) << c.button;
        // Gives the change message time to arrive. Without it the codes would be read too early,
        // and the case that expects none would prove nothing.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        if (c.code != 0)
            EXPECT_EQ (reader.codes, std::vector<int> ({ c.code })) << c.button;
        else
            EXPECT_TRUE (reader.codes.empty()) << c.button;
    }

    // The reader is a local object, so it has to be taken off the dialog before the test ends.
    dialog().removeChangeListener (&reader);

    // The intervals that go with the rate "Slow". They stand in the same order as the expected
    // numbers below, and the comparison takes its length from this array, so the two have to grow
    // together.
    const juce::uint32 slow[] = { settings->getStatusPollInterval(), settings->getBlockPollInterval(),
                                  settings->getParamPollInterval(), settings->getLivePollInterval(),
                                  settings->getLivePollInterval2(), settings->getSlowPollInterval(),
                                  settings->getPanelPollInterval(), settings->getSwitchPollInterval() };
    const juce::uint32 expected[] = { 750, 500, 300, 99, 99, 1800, 300, 1500 };
    EXPECT_TRUE (std::equal (std::begin (slow), std::end (slow), std::begin (expected)));
}

TEST_F (PreferencesTest, AStoredValueOutOfRangeShowsItsClampedText)
{
    start (false);
    auto* file = app->getConfiguration()->getUserSettings();
    ASSERT_NE (file, nullptr);
    // Written under its key directly into the settings file, past the typed settings, to get a
    // value there that the menu does not offer.
    file->setValue ("KNOB_CONTRAST", 7);

    auto archive = builtInArchive();
    ASSERT_TRUE (app->startUp (*archive));
    // The second start makes the earlier pointers unusable for this test, so those needed below
    // are fetched again.
    window = app->getMainWindow();
    content = window->getContent();
    target = app->getCommandTarget();
    open();
    EXPECT_EQ (captionOf (page<PrefsGeneralContent>(), "btnKnobRing"), "High");
}

//==============================================================================
TEST_F (PreferencesTest, OptionBoxesStandInTheirColumnAndStoreTheirFlag)
{
    start();
    open();
    auto& options = page<PrefsPromptsContent>();

    const char* const names[] = { "checkCheckForUpdate", "checkShowTooltips", "checkSearchNumberAndName",
                                  "checkPromptQMLoad", "checkPromptEdited", "checkDefaultAllBanks",
                                  "checkPromptKwMlm", "checkDefaultAmpIdeal", "checkRefreshScratchpads",
                                  "checkReadPresetsAtStartup", "checkReadCabsAtStartup" };
    // Runs parallel to names: the box at index i shows the language text with the id at index i.
    const int textIds[] = { 82, 76, 81, 73, 85, 86, 87, 88, 89, 90, 91 };

    for (int i = 0; i < 11; ++i)
    {
        auto* box = widget<QELCheckBox> (options, names[i]);
        ASSERT_NE (box, nullptr) << names[i];
        // The boxes are 35 pixels apart starting at 8, so the last, with index 10, stands at 358.
        // The first one is taller than the others.
        EXPECT_EQ (box->getY(), 8 + 35 * i) << names[i];
        EXPECT_EQ (box->getHeight(), i == 0 ? 40 : 34) << names[i];
        juce::String text;
        app->getLanguageTextFile()->getText (textIds[i], text);
        EXPECT_EQ (box->getButtonText(), text) << names[i];
    }

    for (auto* absent : { "generalNotes", "checkAllowMoreThanOneInstance", "checkExportStripGlobals",
                          "notesExportStripGlobals", "checkSnapshotStripGlobals" })
        EXPECT_EQ (options.findChildWidget (absent), nullptr) << absent;

    // A click stores the flag, kept over a restart.
    auto* amp = widget<QELCheckBox> (options, "checkDefaultAmpIdeal");
    // The flag has to start as false, or the click would clear it and the restart below would show
    // nothing.
    ASSERT_FALSE (settings->get (Setting::defaultAmpIdeal));
    toggle (*amp);
    EXPECT_TRUE (settings->get (Setting::defaultAmpIdeal));

    // Initialization disables the boxes, which keep their values.
    devices->getEvents().postEvent (Event::initializationStarted, 0, 0);
    devices->getEvents().dispatchPendingEvent();
    EXPECT_FALSE (amp->isEnabled());
    EXPECT_TRUE (amp->getToggleState());
    devices->getEvents().postEvent (Event::queryDeviceVersionStarted, 0, 0);
    devices->getEvents().dispatchPendingEvent();
    EXPECT_FALSE (amp->isEnabled());
    devices->getEvents().postEvent (Event::initializationEnded, 0, 0);
    devices->getEvents().dispatchPendingEvent();
    EXPECT_TRUE (amp->isEnabled());

    app->shutdown();
    // Done after the shutdown and before the new start, so the true found below cannot be a value
    // left in memory.
    settings->set (Setting::defaultAmpIdeal, false);
    start (false);
    EXPECT_TRUE (settings->get (Setting::defaultAmpIdeal)) << "read back from the settings file";
}

TEST_F (PreferencesTest, TheTooltipBoxCreatesAndDeletesTheTooltipWindowAlsoWithTheLinkDown)
{
    start (false);
    open();
    auto* box = widget<QELCheckBox> (page<PrefsPromptsContent>(), "checkShowTooltips");
    ASSERT_TRUE (box->getToggleState());
    ASSERT_NE (app->getTooltipWindow(), nullptr);

    // Checked in both directions: the window has to be gone after the first click and created anew
    // after the second, at once and without a device.
    toggle (*box);
    EXPECT_FALSE (settings->get (Setting::showTooltips));
    EXPECT_EQ (app->getTooltipWindow(), nullptr);

    toggle (*box);
    EXPECT_TRUE (settings->get (Setting::showTooltips));
    ASSERT_NE (app->getTooltipWindow(), nullptr);
}

//==============================================================================
TEST_F (PreferencesTest, WorkspaceShowsTheFoldersAndChoosesThemThroughThePromptService)
{
    start();
    open();
    auto& workspace = page<PrefsWorkspaceContent>();
    juce::TemporaryFile temporary;
    const auto root = temporary.getFile();
    ASSERT_TRUE (root.createDirectory());
    // Deliberately never created, so the field has to show the path without testing whether the
    // folder exists.
    const auto gone = root.getChildFile ("gone");
    settings->set (Setting::snapshotsFolder, gone);
    pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
    open();

    auto* snapshots = widget<juce::TextEditor> (workspace, "snapshotEditBox");
    ASSERT_NE (snapshots, nullptr);
    EXPECT_EQ (snapshots->getText(), gone.getFullPathName()) << "a folder that is gone is still shown";
    EXPECT_EQ (widget<juce::TextEditor> (workspace, "blockLibEditBox")->getText(),
               settings->get (Setting::blocksFolder).getFullPathName());
    EXPECT_EQ (widget<juce::TextEditor> (workspace, "settingsEditBox")->getText(),
               settings->get (Setting::effectDefinitionsFolder).getFullPathName());
    EXPECT_NE (widget<juce::TextEditor> (workspace, "templatesEditBox"), nullptr);

    // No typing.
    dialog().selectCategory (1);
    snapshots->grabKeyboardFocus();
    // Text is tried in two ways, straight into the field and by a key press. Neither may change
    // the field or the stored folder.
    snapshots->insertTextAtCaret ("x");
    pressKey (juce::KeyPress ('x'));
    EXPECT_TRUE (snapshots->isReadOnly());
    EXPECT_EQ (snapshots->getText(), gone.getFullPathName());
    EXPECT_EQ (settings->get (Setting::snapshotsFolder), gone);

    struct Case
    {
        const char* button;
        int titleId;
        // Reads the setting anew at each call, so the same function gives the value before and
        // after the choice.
        std::function<juce::File()> read;
    };

    const Case cases[] = {
        { "snapshotsBrowse", 47, [this] { return settings->get (Setting::snapshotsFolder); } },
        { "blockLibBrowse", 48, [this] { return settings->get (Setting::blocksFolder); } },
        { "templatesBrowse", 49, [this] { return settings->get (Setting::templatesFolder); } },
    };

    EventCounter loads (*devices, Event::libraryLoadStarted);

    for (const auto& c : cases)
    {
        auto* button = widget<QELPaintedButton> (workspace, c.button);
        ASSERT_NE (button, nullptr);
        // A library load started by the round before keeps the pages disabled, and a click would
        // then be lost. Each round therefore waits until it has ended.
        ASSERT_TRUE (tickUntil ([this] { return ! devices->getOperations().libraryLoad.isRunning()
                                                && dialog().arePagesEnabled(); }));
        const auto before = c.read();
        const auto loadsBefore = loads.count;

        // Cancelled: nothing changes and nothing loads.
        prompts.fileRequests.clear();
        click (*button);
        ASSERT_EQ (prompts.fileRequests.size(), 1u) << c.button;
        juce::String title;
        app->getLanguageTextFile()->getText (c.titleId, title);
        EXPECT_EQ (prompts.fileRequests[0].title, title);
        EXPECT_EQ (prompts.fileRequests[0].mode, PromptService::FileRequest::Mode::chooseFolder);
        EXPECT_EQ (prompts.fileRequests[0].initialLocation, before) << "starting at the setting";
        EXPECT_EQ (c.read(), before);
        // Lets an event posted by the click reach the counter, so that an unchanged count really
        // means that no load began.
        tick();
        EXPECT_EQ (loads.count, loadsBefore);

        // Each folder is named after its button, which lets the checks after the loop find the
        // right one again.
        const auto chosen = root.getChildFile (c.button);
        ASSERT_TRUE (chosen.createDirectory());
        prompts.queueFiles ({ chosen });
        click (*button);
        EXPECT_EQ (c.read(), chosen) << c.button;

        // Of the three folders, only the one for blocks starts a library load when it is chosen.
        if (juce::String (c.button) == "blockLibBrowse")
            EXPECT_TRUE (tickUntil ([&] { return loads.count == loadsBefore + 1; })) << "a new library folder loads";
        else
            EXPECT_EQ (loads.count, loadsBefore);
    }

    EXPECT_EQ (snapshots->getText(), root.getChildFile ("snapshotsBrowse").getFullPathName());
    EXPECT_EQ (widget<juce::TextEditor> (workspace, "blockLibEditBox")->getText(),
               root.getChildFile ("blockLibBrowse").getFullPathName());

    // The library folder chosen unchanged still loads the library.
    ASSERT_TRUE (tickUntil ([this] { return ! devices->getOperations().libraryLoad.isRunning()
                                            && dialog().arePagesEnabled(); }));
    const auto loadsBefore = loads.count;
    // The same folder as already stored. The load must depend on the choice being made and not on
    // the value changing.
    prompts.queueFiles ({ settings->get (Setting::blocksFolder) });
    click (*widget<QELPaintedButton> (workspace, "blockLibBrowse"));
    EXPECT_TRUE (tickUntil ([&] { return loads.count == loadsBefore + 1; }));
}

TEST_F (PreferencesTest, ShowHandsTheSettingsFolderToTheLauncherOnlyWhenItExists)
{
    start (false);
    open();
    auto* show = widget<QELPaintedButton> (page<PrefsWorkspaceContent>(), "settingsShow");
    ASSERT_NE (show, nullptr);
    // The click goes by position on the screen, so the Workspace page has to be the one showing.
    dialog().selectCategory (1);

    juce::TemporaryFile temporary;
    // The name holds spaces and characters that a shell would act on. It has to arrive as one
    // unchanged argument, which fails if the path is ever pasted into a command line.
    const auto folder = temporary.getFile().getChildFile ("settings folder; $(rm -rf ~)");
    ASSERT_TRUE (folder.createDirectory());
    settings->set (Setting::effectDefinitionsFolder, folder);
    click (*show);
    ASSERT_EQ (launcher.started.size(), 1u);
    EXPECT_EQ (launcher.started[0][launcher.started[0].size() - 1], folder.getFullPathName()) << "one argument";

    // The parent folder exists but this one does not. The count of launches has to stay at 1.
    settings->set (Setting::effectDefinitionsFolder, folder.getChildFile ("missing"));
    click (*show);
    EXPECT_EQ (launcher.started.size(), 1u) << "nothing for a missing folder";
}

//==============================================================================
TEST_F (PreferencesTest, RefreshButtonsStartTheirOperationsAndEndWithABubble)
{
    start();
    open();
    dialog().selectCategory (2);
    auto& cache = page<PrefsCacheContent>();
    auto* presetButton = widget<QELPaintedButton> (cache, "presetNamesRefreshBtn");
    auto* definitionsButton = widget<QELPaintedButton> (cache, "blockDefsRefreshBtn");
    ASSERT_TRUE (presetButton->isEnabled());

    EventCounter presetStarts (*devices, Event::refreshPresetNamesStarted);
    click (*presetButton);
    // The counter sees the event when it is dispatched, so the start shows up only after a tick.
    EXPECT_TRUE (tickUntil ([&] { return presetStarts.count == 1; }));
    ASSERT_TRUE (tickUntil ([&cache] { return cache.getBubble().isVisible(); }, 5000));
    EXPECT_EQ (cache.getBubble().getText(), "Preset names refreshed.");
    EXPECT_TRUE (presetButton->isEnabled());

    // The bubble's life is measured on the manual clock: after 1990 ms it has to be there still,
    // and the 100 ms added below make 2090, which is past its 2000. The real 100 ms of message
    // loop between them gives a timer the chance to hide it too soon.
    clock.advance (1990);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_TRUE (cache.getBubble().isVisible()) << "still within its 2000 ms";
    clock.advance (100);
    EXPECT_TRUE (dispatchUntil ([&cache] { return ! cache.getBubble().isVisible(); })) << "gone after 2000 ms";

    // 1405 starts the same definitions read: the buttons go off and the bubble ends it.
    EventCounter definitionStarts (*devices, Event::queryAllParamDefinitionsStarted);
    // Started by the command and not by the page's button, so the page has to follow the operation
    // through the manager's events, whoever began it.
    target->invokeCommand (CommandTables::refreshAfterNewFirmware);
    ASSERT_TRUE (tickUntil ([&] { return definitionStarts.count == 1; }));
    EXPECT_FALSE (definitionsButton->isEnabled());
    EXPECT_FALSE (presetButton->isEnabled());
    // Enabled by hand so that the click gets through to the page, which then has to refuse it
    // because the read is running.
    definitionsButton->setEnabled (true);
    triggerNow (*definitionsButton);
    EXPECT_EQ (definitionStarts.count, 1) << "a click while it runs starts nothing";
    // Waits for the text and not just for visibility, as the same bubble showed the message about
    // the preset names before. Reading all definitions takes many more ticks than the names, hence
    // the high limit.
    ASSERT_TRUE (tickUntil ([&cache] { return cache.getBubble().getText() == "Block Definition file refreshed."; }, 20000));
    EXPECT_TRUE (cache.getBubble().isVisible());
    EXPECT_TRUE (presetButton->isEnabled());
}

TEST_F (PreferencesTest, WithoutAnIdentifiedDeviceOnlyTheDefinitionsRefreshStarts)
{
    start (false);
    app->connectSimulatedDevice();
    device = app->getSimulatedDevice();
    // The link comes up but the version query stays unanswered, so the device is connected without
    // ever being identified.
    device->dropRepliesToFunction (SysExFunction::version);
    ASSERT_TRUE (tickUntil ([this] { return midi->isConnected(); }, 3000));
    tickUntil ([] { return false; }, 100);

    open();
    dialog().selectCategory (2);
    auto& cache = page<PrefsCacheContent>();
    EventCounter started (*devices, Event::refreshPresetNamesStarted);
    EventCounter cabsStarted (*devices, Event::refreshCabinetNamesStarted);
    EventCounter definitionsStarted (*devices, Event::queryAllParamDefinitionsStarted);

    // Between two identification attempts, which no other operation may cross.
    ASSERT_TRUE (tickUntil ([this] { return ! devices->isIdentifying(); }, 3000));

    // The order matters: the two refreshes of names come first and have to be refused, which
    // leaves the way clear for the definitions read. Had one of them started, it would stand in
    // the way of the third.
    for (auto* name : { "presetNamesRefreshBtn", "cabNamesRefreshBtn", "blockDefsRefreshBtn" })
    {
        auto* button = widget<QELPaintedButton> (cache, name);
        button->setEnabled (true);
        triggerNow (*button);
    }

    // Delivers the posted events to the counters before they are read.
    tick();
    EXPECT_EQ (started.count, 0);
    EXPECT_EQ (cabsStarted.count, 0);
    EXPECT_EQ (definitionsStarted.count, 1);
    EXPECT_TRUE (devices->getOperations().queryAllParamDefinitions.isRunning());
}

TEST_F (PreferencesTest, AClosedPortDisablesTheRefreshButtonsAtOpeningAndOnLinkChange)
{
    start (false);
    open();
    auto& cache = page<PrefsCacheContent>();
    // This pointer is used through the whole test, also after connecting and unplugging. That
    // works because the dialog keeps its pages once they are built.
    auto* button = widget<QELPaintedButton> (cache, "cabNamesRefreshBtn");
    EXPECT_FALSE (button->isEnabled()) << "no ports at the opening";
    EXPECT_FALSE (page<PrefsGeneralContent>().findChildWidget ("MidiInCheck")->isVisible());

    // Connected while the dialog is open, so the button and the check mark have to change without
    // a new opening.
    app->connectSimulatedDevice();
    device = app->getSimulatedDevice();
    ASSERT_TRUE (settleAfterConnecting (*app, [this] (const std::function<bool()>& c, int n) { return tickUntil (c, n); }));
    ASSERT_TRUE (tickUntil ([this] { return devices->isDeviceReady() && target->isReady(); }, 3000));
    EXPECT_TRUE (button->isEnabled()) << "the link came up";
    EXPECT_TRUE (page<PrefsGeneralContent>().findChildWidget ("MidiInCheck")->isVisible());

    device->unplug();
    ASSERT_TRUE (tickUntil ([this] { return ! window->getLinkSupervisor().isConnected(); }, 3000));
    // One more tick after the link is reported down, so that the page has taken notice of it.
    tick();
    EXPECT_FALSE (button->isEnabled()) << "the link went down";
}

TEST_F (PreferencesTest, ALongNonAsciiPortNameIsListedStoredAndOpenedAsItIs)
{
    start();
    SimulatedKR5::Identity identity;
    // Read explicitly as UTF-8, since a plain char literal given to juce::String is expected to be
    // ASCII. When editing, note that a hex escape swallows any hex digits after it, so a letter
    // from a to f must not follow one directly.
    identity.inputName = juce::CharPointer_UTF8 ("KR5 Eing\xc3\xa4nge \xe2\x80\x94 B\xc3\xbchne links, zweites Ger\xc3\xa4t am langen Kabel (USB)");
    identity.outputName = "Other Out";
    identity.inputIdentifier = "second-in";
    identity.outputIdentifier = "second-out";
    SimulatedKR5 second (identity);
    // The port manager refers to this local object from here on. It has to be removed again before
    // the object goes out of scope, as the end of the test does.
    midi->getPortManager().addPortProvider (second);
    midi->scanPorts();

    open();
    auto& general = page<PrefsGeneralContent>();
    // The first menu is dismissed and serves to look up the id, because the place of the second
    // device in the list is not taken for granted.
    menus.answer = 0;
    click (*widget<QELDrawableButton> (general, "btnMidiIn"));
    // Means not found. No entry can have this id, as a menu returns 0 when it is dismissed.
    int item = 0;

    for (const auto& entry : menus.lastMenu())
        if (entry.text == identity.inputName)
            item = entry.id;

    ASSERT_NE (item, 0) << "listed with its whole name";
    menus.answer = item;
    click (*widget<QELDrawableButton> (general, "btnMidiIn"));
    EXPECT_EQ (settings->get (Setting::midiIn), identity.inputName);
    EXPECT_EQ (captionOf (general, "btnMidiIn"), identity.inputName);
    juce::String opened;
    midi->getPortManager().getCurrentInputName (true, opened);
    EXPECT_EQ (opened, identity.inputName);

    // The order counts: communication stops first, then the input that belongs to the second
    // device is closed, and only then is its provider removed, before the local object is
    // destroyed.
    midi->stopCommunication (5000);
    midi->getPortManager().closeInput();
    midi->getPortManager().removePortProvider (second);
}
