// Renders the main window's content, connected to the simulated KR5, to PNG files for looking
// at the block editor below the grid:
//   kr5_editor_shots [FOLDER]
// writes editor-overview.png (no block: the preset overview), editor-amp1.png (Amp 1 clicked
// on the grid: its header with channel buttons and global-block link) and editor-amp1-bypassed.png
// (Amp 1 bypassed with Bypass/Engage: the grid cell and the header's icon), each also drawn at
// twice the size as ...-2x.png, to the folder ("gallery" in the build folder by default). Needs a display (run it under xvfb-run on a headless
// machine); the program's settings are read and written as when it runs.

#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "menus/CommandTables.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3BlockComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/GridUnitContent.h"
#include "ShotWriting.h"
#include "desktop/X11Atoms.h"
#include "widgets/QELPaintedButton.h"

#include <functional>
#include <iostream>

namespace
{
using ShotWriting::runUntil;
using ShotWriting::writeSnapshots;

constexpr int amp1 = 58, chainRow = 2, ampColumn = 1;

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
    auto* editor = content.getEditorPanel();
    auto* grid = content.getGridPanel();
    int result = 0;

    const auto overviewShown = [&]
    {
        return devices->isDeviceReady() && devices->getRunningOperations().isEmpty() && editor->areControlsEnabled()
               && editor->getWidgets().labelSceneName[0]->isVisible() && editor->getWidgets().labelSceneName[0]->getText().isNotEmpty()
               && grid->getBlock (chainRow, ampColumn)->getBlockId() == amp1;
    };

    const auto headerShown = [&]
    {
        return editor->getCurrentBlock() == amp1 && editor->getWidgets().btnChannel[0]->isVisible()
               && editor->getWidgets().dropdownGlobalBlock->isVisible();
    };

    if (! runUntil (overviewShown))
    {
        std::cerr << "the editor did not connect to the simulated KR5 and show the overview\n";
        result = 1;
    }
    else if (! writeSnapshots (content, folder, "editor-overview"))
        result = 1;
    else
    {
        grid->getBlock (chainRow, ampColumn)->setToggleState (true, juce::sendNotificationSync);

        if (! runUntil (headerShown))
        {
            std::cerr << "Amp 1's header did not show\n";
            result = 1;
        }
        else if (! writeSnapshots (content, folder, "editor-amp1"))
            result = 1;
        else
        {
            const auto bypassShown = [&]
            {
                return grid->getBlock (chainRow, ampColumn)->getBlockRecord().isBypassed()
                       && editor->getWidgets().blockIcon->getTitle() == "Bypassed";
            };

            app->getCommandTarget()->invokeCommand (CommandTables::bypassEngage);

            if (! runUntil (bypassShown))
            {
                std::cerr << "Amp 1 did not show as bypassed\n";
                result = 1;
            }
            else if (! writeSnapshots (content, folder, "editor-amp1-bypassed"))
                result = 1;
        }
    }

    app->shutdown();
    app.reset();
    return result;
}
