// Renders the block editor of the main window, connected to the simulated KR5 with the
// definitions read, to PNG files for looking at the pages as the device fills them:
//   kr5_block_pages_shots [FOLDER]
// writes pages-amp1.png (Amp 1's first page), pages-amp1-eq.png (its EQ page with the curve),
// pages-chorus1.png (Chorus 1's first page) and pages-delay1.png (Delay 1's first page), each
// also drawn at twice the size as ...-2x.png, to the folder ("gallery" in the build folder by
// default). Needs a display (run it under xvfb-run on a headless machine); the program's
// settings are read and written as when it runs.

#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "commands/Ded3CommandTarget.h"
#include "controls/Z3BlockComponent.h"
#include "device/KR5DeviceManager.h"
#include "editor/EffectEditorContent.h"
#include "editor/EffectEditorPages.h"
#include "editor/GridUnitContent.h"
#include "effects/EffectPage.h"
#include "ShotWriting.h"
#include "desktop/X11Atoms.h"

#include <iostream>

namespace
{
using ShotWriting::runUntil;

constexpr int amp1 = 58, chorus1 = 78, delay1 = 70;

/** Lets the page poll its values for a while, so that every control shows the device's. */
void settle (KR5DeviceManager& devices)
{
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    runUntil ([&] { return juce::Time::getMillisecondCounter() >= until && devices.getRunningOperations().isEmpty(); });
}

bool showBlock (GridUnitContent& grid, EffectEditorContent& editor, int blockId)
{
    for (int row = 0; row < 6; ++row)
    {
        for (int column = 0; column < 14; ++column)
        {
            if (auto* block = grid.getBlock (row, column); block != nullptr && block->getBlockId() == blockId)
            {
                block->setToggleState (true, juce::sendNotificationSync);
                return runUntil ([&] { return editor.getCurrentBlock() == blockId && ! editor.getPageControls().isEmpty(); });
            }
        }
    }

    return false;
}

bool openPage (EffectEditorContent& editor, const juce::String& name)
{
    auto& pages = editor.getPages();

    for (int slot = 0; slot < EffectEditorPages::numPageButtons; ++slot)
    {
        if (auto* page = pages.getPageOfSlot (slot); page != nullptr && page->name == name)
        {
            pages.openPage (pages.getPageButton (slot));
            return runUntil ([&] { return pages.getCurrentPage() == page && ! editor.getPageControls().isEmpty(); });
        }
    }

    return false;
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

    auto& devices = *app->getDeviceManager();
    auto& content = *app->getMainWindow()->getContent();
    auto& editor = *content.getEditorPanel();
    auto& grid = *content.getGridPanel();
    auto result = 0;

    const auto ready = [&]
    {
        return devices.isDeviceReady() && devices.getRecords().isStatusValid() && app->getCommandTarget()->isReady()
               && editor.isEnabled() && devices.getRunningOperations().isEmpty();
    };

    if (! runUntil (ready) || ! devices.getNames().startQueryAllParamDefinitions()
        || ! runUntil ([&] { return ! devices.getOperations().queryAllParamDefinitions.isRunning(); }, 60000))
    {
        std::cerr << "the program did not connect to the simulated KR5 and read its definitions\n";
        result = 1;
    }
    else
    {
        struct Shot
        {
            int blockId;
            const char* page;
            const char* name;
        };

        for (const auto& shot : { Shot { amp1, nullptr, "pages-amp1" }, Shot { amp1, "EQ", "pages-amp1-eq" },
                                  Shot { chorus1, nullptr, "pages-chorus1" }, Shot { delay1, nullptr, "pages-delay1" } })
        {
            if (! showBlock (grid, editor, shot.blockId) || (shot.page != nullptr && ! openPage (editor, shot.page)))
            {
                std::cerr << "could not show " << shot.name << "\n";
                result = 1;
                continue;
            }

            settle (devices);

            if (! ShotWriting::writeSnapshots (editor, folder, shot.name))
                result = 1;
        }
    }

    app->shutdown();
    app.reset();
    return result;
}
