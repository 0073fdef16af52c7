/*
 * Opens the exchange window of the running program, auditions and saves what it lists, and checks
 * the outcome in the simulated KR5's own memory. The fixture first points the program at a local
 * service, waits for the connection to settle and borrows the window from the content's panels.
 * Its helpers turn menu choices and mouse clicks into commands and peer events, so a test must
 * have the window showing before it clicks. Imports end some time after the click that starts
 * them, which is why the tests poll for results instead of reading them at once.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "commands/KR5MenuBarModel.h"
#include "menus/CommandTables.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitMenus.h"
#include "exchange/ZibChangeDetailsComponent.h"
#include "exchange/ZibChangeTableListBox.h"
#include "exchange/ZibChangeWindow.h"
#include "files/cabs/CabSysEx.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedMemory.h"
#include "simulator/SimulatedParameters.h"
#include "support/ScriptedMenuRunner.h"
#include "support/exchange/FakeExchangeService.h"
#include "tools/PickerWindow.h"
#include "widgets/QelScrollableListCtrl.h"

namespace
{
/** The whole program on the simulated KR5 with the exchange service on this machine; the
    exchange window is opened from the Tools menu and driven through its own peer. */
struct ExchangeWindowProgramTest : public SimulatedWindowTest
{
    // Built with the fixture, so it has an address by the time SetUp writes it into the settings.
    FakeExchangeService service;
    // Borrowed from the panels in SetUp, null until then, and not deleted here.
    ZibChangeWindow* exchange = nullptr;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A fatal assertion in the base's SetUp returns from that function alone, so this stops
        // the fixture before it uses a half-made app.
        ASSERT_FALSE (HasFatalFailure());
        // Needs app, so it follows the base's SetUp, and it precedes the opening of the window so
        // that the searches go to the local service.
        app->getConfiguration()->getUserSettings()->setValue ("EXCHANGE_SERVER", service.getServerAddress());
        ASSERT_TRUE (settleAfterConnecting());
        ASSERT_TRUE (waitUntilIdle());
        exchange = content->getPanels().getExchangeWindow();
        ASSERT_NE (exchange, nullptr);
    }

    Z3ZibChangeDlg& dialog() const { return exchange->getDialog(); }
    ZibChangeDetailsComponent& details() const { return *dialog().getDetails(); }

    /** Chooses the Tools menu's row of the command, as a click on it does: the row invokes
        its command through the command manager. */
    void chooseToolsMenuItem (int command)
    {
        // A cast to a reference throws when the model is of another type, so a changed menu bar
        // ends the test here and not at a null pointer later.
        auto& menuBar = dynamic_cast<KR5MenuBarModel&> (*content->getControlBar()->getMenus().getMenuBarModel());
        const auto tools = menuBar.getMenuForIndex (2, "Tools");

        // The true makes the iterator descend into submenus, so the command is found at whatever
        // depth it sits under Tools.
        for (juce::PopupMenu::MenuItemIterator it (tools, true); it.next();)
        {
            const auto& item = it.getItem();

            // An item without a command manager cannot be invoked this way, so an equal ID alone
            // is not enough.
            if (item.itemID == command && item.commandManager != nullptr)
            {
                ASSERT_TRUE (item.isEnabled);
                juce::ApplicationCommandTarget::InvocationInfo info (command);
                info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
                // The false asks for a synchronous call: the command has been performed when
                // invoke returns.
                ASSERT_TRUE (item.commandManager->invoke (info, false));
                return;
            }
        }

        // Reached when no item matched. A fatal failure in a helper ends just the helper; the
        // calling test goes on to its next line.
        FAIL() << "the Tools menu lists the command";
    }

    void click (juce::Component& component)
    {
        ASSERT_TRUE (component.isShowing()) << component.getName();
        PeerInput::pressOn (*exchange->getPeer(), component);
        // The condition is never true, so tickUntil runs to its limit of 2 and gives the click's
        // messages time to be handled.
        tickUntil ([] { return false; }, 2);
    }

    /** A click on the picker's cell through the window's peer, with the message loop run between
        press and release as between the two halves of a real click: the list hears the cell's
        press before its release. */
    void clickCell (juce::Component& cell)
    {
        auto& peer = *exchange->getPeer();
        // The peer takes positions relative to itself, so the cell's centre goes from cell to
        // screen to peer coordinates.
        const auto at = peer.globalToLocal (cell.localPointToGlobal (cell.getLocalBounds().getCentre()).toFloat());
        const auto now = juce::Time::currentTimeMillis();
        const auto send = [&peer] (juce::Point<float> position, juce::ModifierKeys modifiers, juce::int64 time)
        {
            peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                   juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        };

        send (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Empty modifiers mean that no button is down, which makes this the release. The times are
        // offsets added to now, 100 and 1000 ms, and nothing waits for them to pass.
        send (at, {}, now + 100);
        // Moves the pointer 300 pixels up with no button held, so it no longer rests on the cell.
        send (at.translated (0.0f, -300.0f), {}, now + 1000);
        tickUntil ([] { return false; }, 2);
    }

    void clickDetails (const char* name) { click (*details().findWidget (name)); }

    void clickRow (int row)
    {
        auto& table = *dialog().getCurrentTable();
        // The row's rectangle is relative to the table's own corner, so scrolling is allowed for;
        // the row still has to be in view for the press to land on it.
        PeerInput::pressAt (*exchange->getPeer(), table, table.getRowPosition (row, true).getCentre());
        tickUntil ([] { return false; }, 2);
    }

    bool controlsEnabled() const { return details().findWidget ("btnPreviousPreset")->isEnabled(); }

    template <typename Reader>
    auto memory (Reader&& reader) const { return device->readMemory (std::forward<Reader> (reader)); }
};
} // namespace

TEST_F (ExchangeWindowProgramTest, AuditionsAndSavesDownloadsOnTheKr5AsAUserWould)
{
    chooseToolsMenuItem (CommandTables::zibChange);
    ASSERT_TRUE (tickUntil ([this] { return exchange->isVisible(); }, 20000)) << "once every preset name is known";
    ASSERT_NE (exchange->getPeer(), nullptr);
    ASSERT_EQ (service.getSearchBodies().size(), 2);

    // 1. Auto ticked, a preset selected with the mouse: the KR5's working preset takes it.
    clickDetails ("autoAuditionCheckbox");
    ASSERT_TRUE (details().isAutoAudition());
    // Copies the record, so the later comparison does not depend on the list keeping it.
    const auto preset = *dialog().getRecords (false)[3];
    clickRow (3);
    ASSERT_TRUE (tickUntil ([&] { return memory ([] (const SimulatedMemory& m) { return m.getEditBuffer().getName(); }) == preset.name; }, 3000));
    ASSERT_TRUE (tickUntil ([&] { return ! dialog().isPresetImportPending() && isIdle(); }, 3000));
    EXPECT_TRUE (controlsEnabled());
    // Auto audition goes off again so that selecting row 6 in step 3 does not audition that preset
    // as well.
    clickDetails ("autoAuditionCheckbox");
    ASSERT_FALSE (details().isAutoAudition());

    // 2. The Cabs tab, Scratchpad 3, AUDITION: the scratchpad holds the served cab.
    click (*dialog().findWidget ("labelTabOverlayCab"));
    ASSERT_TRUE (dialog().isCabsTabCurrent());
    const auto cab = *dialog().getRecords (true)[0];
    {
        ScriptedMenuRunner menus;
        // Menu answers count from 1 and scratchpads from 0, so answer 3 gives index 2, the index
        // also used to read the memory below.
        menus.answer = 3;
        clickDetails ("btnAuditionTo");
        ASSERT_EQ (details().getAuditionScratchpad(), 2);
    }
    clickDetails ("btnAudition");
    EXPECT_FALSE (controlsEnabled()) << "grey until the device has taken it";
    ASSERT_TRUE (tickUntil ([&] { return ! dialog().isCabImportPending() && isIdle(); }, 3000));
    EXPECT_TRUE (controlsEnabled());
    CabImage served;
    ASSERT_TRUE (parseCabSysEx (service.getFile (true, cab.filename), served));
    const auto scratchpad3 = memory ([] (const SimulatedMemory& m)
                                     { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 2)); });
    EXPECT_EQ (SimulatedMemory::getCabName (scratchpad3), cab.name);
    // The sizes must match first: the three-iterator std::equal below reads as many words from
    // served as scratchpad3 holds.
    ASSERT_EQ (scratchpad3.size(), served.words.size());
    // Compares from word 8 on, so a difference in the first 8 words would not fail this line.
    EXPECT_TRUE (std::equal (scratchpad3.begin() + 8, scratchpad3.end(), served.words.begin() + 8));

    // 3. A preset saved into location 130 through the picker; the KR5 changes to it.
    click (*dialog().findWidget ("labelTabOverlayPreset"));
    const auto saved = *dialog().getRecords (false)[6];
    clickRow (6);
    clickDetails ("btnSaveToDevice");
    auto& picker = dialog().getPicker();
    ASSERT_TRUE (picker.isVisible());
    auto* list = picker.getList();
    auto* cell = list->getCell (130);
    ASSERT_NE (cell, nullptr);
    // The cell has to be in view, as clickCell aims at its position on the screen.
    list->scrollToCell (cell);
    // Steps the test clock just past the picker's guard time before the cell is pressed.
    clock.advance ((int) PickerWindow::choiceGuardMs + 1);
    clickCell (*cell);
    EXPECT_EQ (list->getSelection().getFirstSelectedCell(), cell) << "the pressed cell is selected";
    EXPECT_TRUE (picker.findWidget ("btnSave")->isEnabled());
    click (*picker.findWidget ("btnSave"));
    ASSERT_TRUE (tickUntil ([&] { return ! picker.isVisible(); }, 10));

    // An edited working preset makes the change ask first; the scripted prompt answers OK.
    ASSERT_TRUE (tickUntil ([&] { return ! dialog().isPresetImportPending() && isIdle(); }, 3000));
    EXPECT_EQ (memory ([] (const SimulatedMemory& m) { return m.getPreset (130).getName(); }), saved.name);
    ASSERT_TRUE (tickUntil ([&] { return readDevice ([] (const SimulatedParameters& p) { return p.getCurrentPreset(); }) == 130; }, 3000));
    juce::String cachedName;
    // Polled apart from the device's memory: the program keeps its own copy of the names, which
    // follows the save later.
    ASSERT_TRUE (tickUntil ([&] { return devices->getNames().getPresetNameAt (130, cachedName) && cachedName.trim() == saved.name; }, 3000))
        << "the names are read again";

    // 4. Closing from the title bar's button (a click the framework delivers: the hidden window
    //    leaves the desktop, peer and all).
    exchange->getCloseButton()->triggerClick();
    ASSERT_TRUE (tickUntil ([&] { return ! exchange->isVisible(); }, 10));
    EXPECT_TRUE (app->getConfiguration()->get (Setting::exchangeWindowState).isNotEmpty());
}

TEST_F (ExchangeWindowProgramTest, TheCabsAuditionIntoAnyOfTheKr5sSixteenScratchpads)
{
    chooseToolsMenuItem (CommandTables::zibChange);
    ASSERT_TRUE (tickUntil ([this] { return exchange->isVisible(); }, 20000)) << "once every preset name is known";
    click (*dialog().findWidget ("labelTabOverlayCab"));
    ASSERT_TRUE (dialog().isCabsTabCurrent());
    const auto cab = *dialog().getRecords (true)[0];

    {
        ScriptedMenuRunner menus;
        // The highest answer, 16, maps to index 15, the last scratchpad.
        menus.answer = 16;
        clickDetails ("btnAuditionTo");
        ASSERT_EQ (menus.calls(), 1);

        juce::StringArray texts;

        for (auto& entry : menus.lastMenu())
            texts.add (entry.text);

        ASSERT_EQ (texts.size(), 16);
        EXPECT_EQ (texts[0], "Scratchpad 1");
        EXPECT_EQ (texts[15], "Scratchpad 16");
        ASSERT_EQ (details().getAuditionScratchpad(), 15);
    }

    clickDetails ("btnAudition");
    ASSERT_TRUE (tickUntil ([&] { return ! dialog().isCabImportPending() && isIdle(); }, 3000));
    const auto scratchpad16 = memory ([] (const SimulatedMemory& m)
                                      { return m.getCab (SimulatedMemory::cabNumber (SimulatedMemory::scratchpad, 15)); });
    EXPECT_EQ (SimulatedMemory::getCabName (scratchpad16), cab.name);
}
