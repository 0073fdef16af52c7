// Measures how long the editor takes to react to a click, from the press to the first change
// painted on screen: a block clicked on the grid until the editor shows it, a scene button of the
// control bar until the bar shows the scene, a preset arrow until the bar shows the preset's
// number, the Amp's Type drop-down until its list shows, a Preferences page clicked until it
// shows, a message box until it shows, and a message box that the window's tick opens (the
// editor update check's answer) from the command until it shows. The window runs connected to the simulated KR5 on its own timers; clicks reach
// it through its peer as the display sends them. Needs an X display (run it under xvfb-run on a
// machine without one).

#include "MeasureArguments.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesDialog.h"
#include "menus/CommandTables.h"
#include "device/KR5DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitWidgets.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorWidgets.h"
#include "editor/GridUnitContent.h"
#include "tools/PickerWindow.h"
#include "controls/DropDownCtrl.h"
#include "controls/Z3BlockComponent.h"
#include "desktop/PromptService.h"
#include "desktop/X11Atoms.h"
#include "protocol/ExclusivePortLock.h"
#include "settings/KR5GlobalConfiguration.h"
#include "simulator/SimulatedKR5.h"
#include "updates/UpdateAddresses.h"

// After the framework: Xlib defines names that the framework uses.
#include "MeasureEnvironment.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double giveUpMs = 5000.0;
constexpr juce::uint16 amp1 = 58;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void runMessageLoopFor (double milliseconds)
{
    const auto start = Clock::now();

    while (millisecondsSince (start) < milliseconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** Sends the pending paints of every window to the display, as its next frame would. */
void paintAllWindows()
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        juce::ComponentPeer::getPeer (i)->performAnyPendingRepaintsNow();
}

/** A press and release of the left button in the middle of a component, through its window's
    peer, then a move away so that the next press is no double click. */
void click (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr)
        return;

    const auto global = component.localPointToGlobal (component.getLocalBounds().getCentre()).toFloat();
    const auto position = peer->globalToLocal (global);
    const auto now = juce::Time::currentTimeMillis();
    const auto send = [peer] (juce::Point<float> at, juce::ModifierKeys modifiers, juce::int64 time)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, modifiers,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };

    send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), now);
    send (position, juce::ModifierKeys(), now + 1);
    send (position.translated (0.0f, -2000.0f), juce::ModifierKeys(), now + 1000);
}

/** Watches for the change every millisecond, also inside a nested message loop such as an open
    menu's; once it has come it paints, notes the time and runs what closes it again. */
class ChangeWatcher final : private juce::Timer
{
public:
    ChangeWatcher (std::function<bool()> changedToUse, std::function<void()> closeToUse)
        : changed (std::move (changedToUse)), close (std::move (closeToUse))
    {
    }

    /** Runs the action, then the message loop until the change has come and is painted: the time
        in milliseconds, or a negative number when it did not come. */
    double measure (const std::function<void()>& action)
    {
        start = Clock::now();
        result = 0.0;
        startTimer (1);
        action();

        while (result == 0.0)
        {
            if (millisecondsSince (start) > giveUpMs)
            {
                stopTimer();
                return -1.0;
            }

            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        return result;
    }

private:
    void timerCallback() override
    {
        if (result != 0.0 || ! changed())
            return;

        paintAllWindows();
        result = millisecondsSince (start);
        stopTimer();

        if (close)
            close();
    }

    std::function<bool()> changed;
    std::function<void()> close;
    Clock::time_point start;
    double result = 0.0;
};

/** The time from the action to the change painted, with nothing to close afterwards. */
double react (const std::function<void()>& action, std::function<bool()> changed)
{
    ChangeWatcher watcher (std::move (changed), {});
    return watcher.measure (action);
}

/** The reactions of one kind. */
struct Figures
{
    explicit Figures (const char* nameToUse) : name (nameToUse) {}

    const char* name;
    std::vector<double> times;
    int failures = 0;

    void add (double milliseconds)
    {
        if (milliseconds < 0.0)
            ++failures;
        else
            times.push_back (milliseconds);
    }

    void print()
    {
        if (times.empty())
        {
            std::printf ("%-38s no reaction in %d tries\n", name, failures);
            return;
        }

        std::sort (times.begin(), times.end());
        const auto at = [this] (double fraction)
        { return times[juce::jmin (times.size() - 1, (size_t) (fraction * (double) times.size()))]; };
        std::printf ("%-38s median %6.1f ms, p95 %6.1f ms, worst %6.1f ms over %d (goal: p95 under 100 ms)%s\n", name,
                     at (0.5), at (0.95), times.back(), (int) times.size(), failures > 0 ? ", some did not react" : "");
    }
};

/** True while a window other than the main window and the tooltip shows: a drop-down's list. */
bool listShowing (const juce::Component& mainWindow)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != &mainWindow && window->isShowing()
                                                      && dynamic_cast<juce::TooltipWindow*> (window) == nullptr)
            return true;

    return false;
}

/** An address on this machine where nothing listens: a port the system handed out and took back. */
juce::String closedLoopbackAddress()
{
    juce::StreamingSocket socket;

    if (! socket.createListener (0, "127.0.0.1"))
        return "http://127.0.0.1:9";

    const auto port = socket.getBoundPort();
    socket.close();
    return "http://127.0.0.1:" + juce::String (port);
}

juce::AlertWindow* findAlertWindow()
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i));
            alert != nullptr && alert->isShowing())
            return alert;

    return nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    auto rounds = 20;
    const auto exitCode = MeasureEnvironment::readCountAndRequireDisplay (argc, argv,
                                                                          "kr5_reaction_measure", "[ROUNDS]", 1000, rounds);

    if (exitCode >= 0)
        return exitCode;

    const MeasureEnvironment::TemporaryFolder home;
    ::setenv ("HOME", home.folder.getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");
    ::setenv (ExclusivePortLock::lockFolderVariable, home.folder.getFullPathName().toRawUTF8(), 1);

    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    auto app = std::make_unique<ZibEditApplication>();
    app->connectSimulatedDevice();
    app->getSimulatedDevice()->setReplyLatencyMs (0);
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive))
        return 1;

    // Connected, with the definitions read and every start-up job ended.
    auto* devices = app->getDeviceManager();
    const auto start = Clock::now();
    auto lastBusy = Clock::now();

    while (millisecondsSince (lastBusy) < 1500.0 && millisecondsSince (start) < 300000.0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        if (! devices->isDeviceReady() || devices->isOperationActive())
            lastBusy = Clock::now();
    }

    auto& content = *app->getMainWindow()->getContent();
    auto& grid = *content.getGridPanel();
    auto& editor = *content.getEditorPanel();

    // Two blocks of the grid, clicked in turn: the Amp and another.
    std::vector<Z3BlockComponent*> cells;

    for (int column = 0; column < GridUnitContent::numColumns && cells.size() < 2; ++column)
        for (int row = 0; row < GridUnitContent::numRows && cells.size() < 2; ++row)
            if (auto* cell = grid.getBlock (row, column); cell != nullptr && cell->getBlockId() != 0)
                if (cells.empty() || (cell->getBlockId() != cells.front()->getBlockId()))
                    cells.push_back (cell);

    if (cells.size() < 2)
    {
        std::fprintf (stderr, "the simulated KR5's grid has fewer than two blocks\n");
        return 1;
    }

    Figures blockClicks { "block click to the editor showing it" };

    for (int round = 0; round < rounds; ++round)
    {
        auto& cell = *cells[(size_t) round % 2];
        const auto id = cell.getBlockId();
        blockClicks.add (react ([&cell] { click (cell); }, [&editor, id] { return editor.getCurrentBlock() == id; }));
        runMessageLoopFor (300);
    }

    // The control bar's scene buttons, two in turn, and its preset arrows, up and down in turn.
    auto& bar = *content.getControlBar();
    const auto& barWidgets = bar.getWidgets();
    const auto& barDisplay = bar.getDisplay();
    Figures sceneClicks { "scene button to the bar showing it" };
    Figures presetClicks { "preset arrow to the bar showing it" };

    for (int round = 0; round < rounds; ++round)
    {
        const auto scene = 1 + round % 2;
        auto* button = barWidgets.btnScene[(size_t) scene].get();
        const auto text = juce::String::formatted ("S%02d", scene + 1);

        if (button == nullptr || ! button->isShowing())
            break;

        sceneClicks.add (react ([button] { click (*button); },
                                [button, &barDisplay, text] { return button->getToggleState() && barDisplay.getSceneText() == text; }));
        runMessageLoopFor (300);
    }

    for (int round = 0; round < rounds; ++round)
    {
        auto* arrow = round % 2 == 0 ? barWidgets.btnPresetUp.get() : barWidgets.btnPresetDown.get();
        const auto shown = barDisplay.getPresetNumberText().getIntValue();
        const auto expected = juce::String::formatted ("%03d", shown + (round % 2 == 0 ? 1 : -1));

        if (arrow == nullptr || ! arrow->isShowing())
            break;

        presetClicks.add (react ([arrow] { click (*arrow); }, [&barDisplay, expected] { return barDisplay.getPresetNumberText() == expected; }));
        runMessageLoopFor (300);
    }

    // The Amp's Type drop-down, on Amp 1.
    Figures typeList { "Amp Type drop-down to its list" };
    Z3BlockComponent* amp = nullptr;

    for (int column = 0; column < GridUnitContent::numColumns && amp == nullptr; ++column)
        for (int row = 0; row < GridUnitContent::numRows && amp == nullptr; ++row)
            if (auto* cell = grid.getBlock (row, column); cell != nullptr && cell->getBlockId() == amp1)
                amp = cell;

    if (amp != nullptr)
    {
        click (*amp);
        runMessageLoopFor (1000);

        // A long list opens in the picker, a short one in a menu.
        auto* dropDown = editor.getWidgets().dropdownType.get();
        auto* field = dropDown != nullptr ? dropDown->getValueLabel() : nullptr;
        auto& picker = *content.getPanels().getPickerWindow();
        auto& window = *app->getMainWindow();

        for (int round = 0; round < rounds && field != nullptr && field->isShowing(); ++round)
        {
            ChangeWatcher watcher ([&window, &picker] { return picker.isVisible() || listShowing (window); },
                                   [&picker]
                                   {
                                       juce::PopupMenu::dismissAllActiveMenus();
                                       picker.hidePicker();
                                   });
            typeList.add (watcher.measure ([field] { click (*field); }));
            runMessageLoopFor (200);
        }
    }

    // The Preferences pages, each clicked in turn.
    Figures pages { "Preferences page click to the page" };
    auto* target = app->getCommandTarget();
    auto& dialog = *content.getPanels().getPreferencesDialog();
    target->invokeCommand (CommandTables::preferences);
    runMessageLoopFor (300);

    for (int round = 0; round < rounds && dialog.isVisible(); ++round)
    {
        const auto index = (round + 1) % dialog.getNumCategories();

        if (auto* label = dialog.getCategoryLabel (index))
            pages.add (react ([label] { click (*label); }, [&dialog, index] { return dialog.getSelectedIndex() == index; }));

        runMessageLoopFor (100);
    }

    dialog.hideDialog();
    runMessageLoopFor (200);

    // A message box, shown and closed.
    Figures boxes { "message box to the box shown" };

    for (int round = 0; round < rounds; ++round)
    {
        boxes.add (react ([] { PromptService::showMessageAsync (PromptService::Icon::info, "Measure", "A message."); },
                          [] { return findAlertWindow() != nullptr; }));

        if (auto* alert = findAlertWindow())
            alert->exitModalState (0);

        runMessageLoopFor (200);
    }

    // A message box that the tick opens: "Check for Editor Updates..." queues the update check,
    // the tick runs it, finds no feed (the update server is a closed port on this machine) and
    // says so in a modal box ("Could not reach ..."), which is closed from inside its own loop.
    Figures tickBoxes { "update check to the tick's message box" };

    if (auto* settings = app->getConfiguration(); settings != nullptr && settings->getUserSettings() != nullptr)
    {
        settings->getUserSettings()->setValue (UpdateAddresses::serverKey, closedLoopbackAddress());

        for (int round = 0; round < rounds; ++round)
        {
            ChangeWatcher watcher ([] { return findAlertWindow() != nullptr; },
                                   []
                                   {
                                       if (auto* alert = findAlertWindow())
                                           alert->exitModalState (0);
                                   });
            tickBoxes.add (watcher.measure ([target] { target->invokeCommand (CommandTables::checkForEditorUpdates); }));
            runMessageLoopFor (200);
        }
    }

    blockClicks.print();
    sceneClicks.print();
    presetClicks.print();
    typeList.print();
    pages.print();
    boxes.print();
    tickBoxes.print();

    app->shutdown();
    app.reset();
    return 0;
}
