// Renders the main window's content with the scene manager open, connected to the simulated KR5,
// to PNG files:
//   kr5_scene_manager_shots [FOLDER]
// writes sceneManagerPanel-connected.png (the eight scenes against the four default columns,
// with scene 2's Amp 1 on channel B and scene 3's bypassed) and sceneManagerPanel-renaming.png
// (scene 5's name being typed), each also drawn at twice the size as ...-2x.png, to the folder
// ("gallery" in the build folder by default). Needs a display (run it under xvfb-run on a
// headless machine); the program's settings are read and written as when it runs.

#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "device/KR5DeviceManager.h"
#include "ShotWriting.h"
#include "desktop/X11Atoms.h"
#include "simulator/SimulatedKR5.h"
#include "tools/SceneManagerPanel.h"

#include <iostream>

namespace
{
using ShotWriting::runUntil;
using ShotWriting::writeSnapshots;

constexpr int amp1 = 58;

/** True once every row shows its columns' channel lists and has read its bypass states. */
bool rowsShowTheirValues (const SceneManagerPanel& panel, int expectedChannel)
{
    for (int index = 0; index < SceneManagerPanel::numRows; ++index)
    {
        auto& row = *panel.getRow (index);

        for (int column = 0; column < SceneManagerPanel::numColumns; ++column)
            if (row.getColumnKey (column).blockId != 0 && row.getChannelDropDown (column)->getSelectedIndex() < 0)
                return false;
    }

    return panel.getRow (1)->getChannelDropDown (0)->getCurrentItemId() == expectedChannel
           && panel.getRow (2)->getBypassButton (0)->getToggleState();
}
} // namespace

int main (int argc, char* argv[])
{
    prepareX11WindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = ShotWriting::outputFolder (argc, argv);
    auto archive = ResourceArchive::openBuiltIn();
    auto app = ShotWriting::startOnSimulator (*archive);

    if (app == nullptr)
        return 1;

    auto* devices = app->getDeviceManager();
    auto& content = *app->getMainWindow()->getContent();
    auto& panel = *content.getPanels().getSceneManagerPanel();
    auto* device = app->getSimulatedDevice();
    int result = 0;

    if (! runUntil ([&] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); }))
    {
        std::cerr << "the editor did not connect to the simulated KR5\n";
        result = 1;
    }
    else
    {
        device->changeParameters (
            [] (SimulatedParameters& p)
            {
                p.setSceneChannel (amp1, 1, 1);
                p.setSceneBypass (amp1, 2, true);
            });
        app->getCommandTarget()->invokeCommand (CommandTables::sceneManager);

        if (! runUntil ([&] { return panel.isVisible() && rowsShowTheirValues (panel, 1); }))
        {
            std::cerr << "the scene manager did not show the scenes\n";
            result = 1;
        }
        else if (! writeSnapshots (content, folder, "sceneManagerPanel-connected"))
            result = 1;
        else
        {
            auto& name = *panel.getRow (4)->getNameLabel();
            name.showEditor();

            if (auto* editor = name.getCurrentTextEditor())
                editor->setText ("Solo with delay", false);

            if (! name.isBeingEdited() || ! writeSnapshots (content, folder, "sceneManagerPanel-renaming"))
                result = 1;

            name.hideEditor (true);
        }
    }

    app->shutdown();
    app.reset();
    return result;
}
