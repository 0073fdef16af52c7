// Measures what the menu bar costs while the editor is connected to the simulated KR5 and polls
// it: the command target's state of all 225 commands (each takes a snapshot under the device
// manager's locks), and building the five main menus as opening them does. Needs an X display
// (run it under xvfb-run on a machine without one).

#include "MeasureArguments.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/KR5MenuBarModel.h"
#include "device/KR5DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitMenus.h"
#include "desktop/X11Atoms.h"
#include "simulator/SimulatedKR5.h"

#include <chrono>
#include <cstdio>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int rounds = 200;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

void runMessageLoopFor (int milliseconds)
{
    const auto start = Clock::now();

    while (millisecondsSince (start) < milliseconds)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
} // namespace

int main (int argc, char** argv)
{
    const auto arguments = MeasureArguments::checkCount (argc, argv, 0, "kr5_menu_measure", "");

    if (arguments != MeasureArguments::Result::run)
        return MeasureArguments::exitCodeOf (arguments);

    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    auto app = std::make_unique<ZibEditApplication>();
    app->connectSimulatedDevice();
    auto archive = ResourceArchive::openBuiltIn();

    if (! app->startUp (*archive))
        return 1;

    auto* devices = app->getDeviceManager();
    const auto connectStart = Clock::now();

    while (! (devices->isDeviceReady() && devices->getRecords().isStatusValid()) && millisecondsSince (connectStart) < 30000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    if (! devices->isDeviceReady())
    {
        std::fprintf (stderr, "the simulated KR5 did not connect\n");
        return 1;
    }

    runMessageLoopFor (1000); // polling settles

    auto* target = app->getCommandTarget();
    auto* content = app->getMainWindow()->getContent();
    auto& model = *content->getControlBar()->getMenus().getMenuBarModel();
    juce::Array<juce::CommandID> ids;
    target->getAllCommands (ids);

    double infoTotal = 0.0, menusTotal = 0.0, infoWorst = 0.0, menusWorst = 0.0;
    const auto names = model.getMenuBarNames();

    for (int round = 0; round < rounds; ++round)
    {
        auto start = Clock::now();

        for (auto id : ids)
        {
            juce::ApplicationCommandInfo info (id);
            target->getCommandInfo (id, info);
        }

        const auto info = millisecondsSince (start);
        start = Clock::now();

        for (int index = 0; index < names.size(); ++index)
            model.getMenuForIndex (index, names[index]);

        const auto menus = millisecondsSince (start);
        infoTotal += info;
        menusTotal += menus;
        infoWorst = juce::jmax (infoWorst, info);
        menusWorst = juce::jmax (menusWorst, menus);

        // Let the polling thread and the window's tick run between rounds, as between two menu
        // openings.
        runMessageLoopFor (5);
    }

    std::printf ("getCommandInfo, all %d commands: mean %.3f ms, worst %.3f ms\n", ids.size(), infoTotal / rounds, infoWorst);
    std::printf ("the five main menus built:      mean %.3f ms, worst %.3f ms (goal: under 5 ms)\n",
                 menusTotal / rounds, menusWorst);

    app->shutdown();
    app.reset();
    return 0;
}
