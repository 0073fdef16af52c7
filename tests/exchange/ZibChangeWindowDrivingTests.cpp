/*
 * Drives the exchange window through its native peer with mouse and key presses, then checks its
 * labels, the search bodies the service received and the prompts raised. The fixture opens the
 * window and waits until it is active; its click helpers pump messages before they return, so a
 * test can read results on the next line. Where the state during a search matters, a timer object
 * looks at the window from inside the message loop, because the click does not return until the
 * search has ended. Faults set on the service decide what a search gets back.
 */
#include "ExchangeDialogFixture.h"
#include "exchange/ZibChangeWindow.h"
#include "support/PeerInput.h"

using namespace WidgetTesting;

namespace
{
/** The exchange window on the screen against the stand-in service, driven through its peer. */
struct ExchangeWindowDrivingTest : public ExchangeDialogTest
{
    std::unique_ptr<ZibChangeWindow> window;

    ExchangeWindowDrivingTest()
    {
        window = std::make_unique<ZibChangeWindow> (const_cast<SkinManager*> (&skin()), settings.get(), nullptr);
        auto& exchange = window->getDialog();
        DeviceVersionInfo version;
        version.model = 18;
        // The product list goes in before the dialog opens and contains 18, the model of the
        // version it is opened with.
        exchange.setProductList ({ 16, 17, 18 });
        exchange.open (version, 0);
        window->setVisible (true);
        window->toFront (true);
        pumpMessages();

        // The display's focus event reaches a new window late, and the window then takes the
        // keyboard focus from whichever child has it: an edit begun before that would end.
        EXPECT_TRUE (pumpUntil ([this] { return window->isActiveWindow() && juce::Process::isForegroundProcess(); }))
            << "the window never became the active one";
        // Handles what was posted while the window became active, so that it does not mix with a
        // test's first press.
        pumpMessages();
    }

    // The window was given pointers to the base fixture's skin and settings, so it is destroyed
    // here, while those still exist.
    ~ExchangeWindowDrivingTest() override { window.reset(); }

    ZibChange& exchange() { return window->getDialog(); }

    // Presses the component and pumps messages. A search that the press starts runs to its end
    // inside this call, which is why tests compare counts and positions straight afterwards.
    void click (juce::Component& component)
    {
        PeerInput::pressOn (*window->getPeer(), component);
        pumpMessages();
    }

    void click (const char* name) { click (*exchange().findWidget (name)); }
    // Looks the name up in the details component, which has its own widgets apart from the
    // dialog's.
    void clickDetails (const char* name) { click (*exchange().getDetails()->findWidget (name)); }

    void type (const juce::String& text)
    {
        for (auto c : text)
            window->getPeer()->handleKeyPress (juce::KeyPress (c, {}, c));

        pumpMessages();
    }

    // The name must be that of a Label, since the cast's result is used without a check.
    juce::String windowText (const char* name) { return dynamic_cast<juce::Label*> (exchange().findWidget (name))->getText(); }

    juce::String position() { return dynamic_cast<juce::Label*> (exchange().getDetails()->findWidget ("labelSelectedItemIndex"))->getText(); }
};

/** Looks at the window once the service holds a search reply, then lets the replies go: from a
    timer, which the message loop runs while the search waits for its reply. */
struct HeldReplyWatcher final : private juce::Timer
{
    ZibChange& dialog;
    LocalHttpServer& server;
    // The start values are the opposite of what the test expects, so a watcher whose timer never
    // got to look fails the checks instead of passing them by default.
    bool looked = false, underway = false, searchEnabled = true, overlayShown = false;
    juce::String position;

    HeldReplyWatcher (ZibChange& d, LocalHttpServer& s) : dialog (d), server (s) { startTimer (5); }
    ~HeldReplyWatcher() override { stopTimer(); }

    // Returns early on each tick until a search reply is held, then records the window's state
    // once; the flag keeps later ticks from overwriting it.
    void timerCallback() override
    {
        if (looked || ! server.waitForStalls ("/zib-edit/search2.php", 1, 0))
            return;

        looked = true;
        underway = dialog.isSearchUnderway();
        searchEnabled = dialog.findWidget ("btnSearch")->isEnabled();
        overlayShown = dialog.findWidget ("labelTableListBoxHeaderOverlay")->isVisible();
        position = dynamic_cast<juce::Label*> (dialog.getDetails()->findWidget ("labelSelectedItemIndex"))->getText();
        // Comes after the readings: once the replies go, the search can finish and change the
        // label, the button and the overlay.
        server.releaseStalled();
    }
};
} // namespace

TEST_F (ExchangeWindowDrivingTest, ASearchShowsItIsRunningAndSaysWhyItGotNoReply)
{
    ASSERT_NE (window->getPeer(), nullptr);

    // The service holds its reply until the window has been looked at.
    service.setFault (FakeExchangeService::Fault::heldSearch);
    {
        // Made before the click, as its timer has to run while the click is still waiting for the
        // search. The block ends the watcher before the later searches.
        HeldReplyWatcher watcher (exchange(), service.getServer());
        click ("btnSearch");

        EXPECT_TRUE (watcher.looked) << "the window went on while the reply was out";
        EXPECT_TRUE (watcher.underway);
        EXPECT_EQ (watcher.position, "Searching...");
        EXPECT_FALSE (watcher.searchEnabled) << "SEARCH is grey while a search runs";
        EXPECT_TRUE (watcher.overlayShown);
    }

    EXPECT_EQ (windowText ("labelTabNumPresets"), "(40)");
    EXPECT_EQ (windowText ("labelTabNumCabs"), "(31)");
    EXPECT_EQ (position(), "1 of 40");
    EXPECT_TRUE (exchange().findWidget ("btnSearch")->isEnabled());
    EXPECT_TRUE (prompts.shown.empty());

    // Nothing listens at the address: the window says so, with the reason, once.
    juce::String unreachable;
    {
        // This server exists only to give out a url. It is gone at the closing brace, which leaves
        // an address where nothing answers.
        const LocalHttpServer closed;
        unreachable = closed.url ("/");
    }

    // Changed while the window is already open: the next search must pick up the new address
    // without the window being opened again.
    settings->getUserSettings()->setValue ("EXCHANGE_SERVER", unreachable);
    click ("btnSearch");

    EXPECT_EQ (windowText ("labelTabNumPresets"), "(0)");
    EXPECT_EQ (windowText ("labelTabNumCabs"), "(0)");
    EXPECT_EQ (position(), "0 of 0");
    // A search asks for both tabs, yet one prompt is expected rather than one for each failed
    // request.
    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "Zib-Change");
    EXPECT_EQ (prompts.shown[0].prompt.text, "Could not reach 127.0.0.1: no connection could be made. Check the address in Preferences.");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_TRUE (exchange().findWidget ("btnSearch")->isEnabled()) << "the window can search again";
}

TEST_F (ExchangeWindowDrivingTest, SearchesPagesSortsStepsAndSavesAsAUserWould)
{
    ASSERT_NE (window->getPeer(), nullptr);
    EXPECT_FALSE (exchange().findWidget ("closeSmallX")->isVisible()) << "the title bar's button closes the window";
    // The result is dropped on purpose, so that the next call has to return just the two bodies of
    // the typed search.
    newSearches();

    // No message is handled from the click to Return: a focus event of the display that reaches
    // the window late can then take the focus only after Return has been taken.
    PeerInput::pressOn (*window->getPeer(), *exchange().findWidget ("labelSearchText"), false);
    auto* editor = dynamic_cast<juce::TextEditor*> (exchange().findWidget ("editSearchTerms"));
    ASSERT_TRUE (editor->hasKeyboardFocus (false));

    for (auto c : juce::String ("crunch"))
        window->getPeer()->handleKeyPress (juce::KeyPress (c, {}, c));

    ASSERT_TRUE (editor->hasKeyboardFocus (false)) << "the typing went to the editor";
    EXPECT_EQ (editor->getText(), "crunch");
    window->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

    // Return reaches the dialog through a message of the editor; handling it searches both tabs
    // and ends once both replies are in.
    pumpMessages();
    EXPECT_FALSE (exchange().isSearchUnderway());
    auto bodies = newSearches();
    // One body for each tab.
    ASSERT_EQ (bodies.size(), 2);
    EXPECT_TRUE (bodies[1].startsWith ("terms=crunch&")) << bodies[1];
    EXPECT_EQ (windowText ("labelTabNumPresets"), "(14)");

    click ("labelClearSearchText");
    click ("btnSearch");
    EXPECT_EQ (windowText ("labelTabNumPresets"), "(40)");

    click ("labelTabOverlayCab");
    EXPECT_TRUE (exchange().isCabsTabCurrent());
    EXPECT_EQ (position(), "1 of 31");
    click ("labelTabOverlayPreset");

    // The answer has to be in place before the click, because the button's menu is answered within
    // it.
    menus.answer = 30;
    click ("btnResultsPerPage");
    // The bodies are joined so that the check holds whichever of them carries the new page size.
    EXPECT_TRUE (newSearches().joinIntoString ("|").contains ("&itemsPerPage=30&pageNumber=1"));

    auto* pagination = exchange().getPagination();
    ASSERT_TRUE (pagination->isVisible());
    click (*pagination->getNavigationButton (QELPaginationComponent::Navigation::next));
    EXPECT_EQ (exchange().getSearchState().presetQuery.page, 2);
    // With 30 to a page, page 2 starts at record 30 + 1 = 31 and holds the last 10 of the 40.
    EXPECT_EQ (position(), "31 of 40");

    auto& header = exchange().getCurrentTable()->getHeader();
    // Passing true counts visible columns only, the kind of index that getColumnPosition expects.
    // The press then lands in the middle of that column's header.
    const auto dlsColumn = header.getColumnPosition (header.getIndexOfColumnId (9, true));
    PeerInput::pressAt (*window->getPeer(), header, dlsColumn.getCentre());
    pumpMessages();
    bodies = newSearches();
    ASSERT_FALSE (bodies.isEmpty());
    // Page 2 was showing, so this also checks that a new sort order starts again from page 1.
    EXPECT_TRUE (bodies[bodies.size() - 1].contains ("&pageNumber=1&sortBy=downloads")) << bodies[bodies.size() - 1];

    // Rows count from 0, so 29 is the last of the 30 on page 1 and NEXT has to fetch page 2.
    exchange().getCurrentTable()->selectRow (29);
    pumpMessages();
    clickDetails ("btnNextPreset");
    EXPECT_EQ (exchange().getSearchState().presetQuery.page, 2) << "NEXT from the last row turns the page";
    EXPECT_EQ (position(), "31 of 40");

    // The first record of page 2, which is the selected one, number 31. Its name is the key to the
    // bytes the service holds for it.
    const auto fileName = exchange().getRecords (false)[0]->filename;
    // Queued before the click that asks for it. The name has no extension, and the file is then
    // looked for with .syx, which the save must add.
    prompts.queueFiles ({ folder["saved preset"] });
    clickDetails ("btnSaveToDisk");
    juce::MemoryBlock written;
    ASSERT_TRUE (folder["saved preset.syx"].loadFileAsData (written));
    EXPECT_EQ (written, service.getFile (false, fileName));

    window->closeButtonPressed();
    EXPECT_FALSE (window->isVisible());
}

TEST_F (ExchangeWindowDrivingTest, AHostileReplyIsRefusedWithAMessageNotACrash)
{
    ASSERT_NE (window->getPeer(), nullptr);

    for (auto fault : { FakeExchangeService::Fault::deeplyNested, FakeExchangeService::Fault::longNumber })
    {
        service.setFault (fault);
        // Emptied for each fault, so that the count of one below belongs to this search alone.
        prompts.shown.clear();
        click ("btnSearch");

        EXPECT_EQ (windowText ("labelTabNumPresets"), "(0)") << (int) fault;
        EXPECT_EQ (position(), "0 of 0") << (int) fault;
        ASSERT_EQ (prompts.shown.size(), 1u) << (int) fault;
        EXPECT_TRUE (prompts.shown[0].prompt.text.startsWith ("The exchange's reply could not be read"))
            << prompts.shown[0].prompt.text;
    }

    service.setFault (FakeExchangeService::Fault::none);
    click ("btnSearch");
    EXPECT_EQ (windowText ("labelTabNumPresets"), "(40)") << "the window still works";
}
