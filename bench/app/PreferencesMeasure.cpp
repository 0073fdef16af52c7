// Measures "Preferences..." from the command to the shown dialog: the first opening, which
// builds the dialog's five pages from the skin, and later ones, which refresh every page from
// the settings. Connected to the simulated KR5. Needs an X display (run it under xvfb-run on a
// machine without one).
//
// Given a folder, it then also renders every page to PNG there, connected and again with the
// output port closed: preferences-<n>-<page>-connected.png and ...-output-closed.png.

#include "MeasureArguments.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/MainContentPanels.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "menus/CommandTables.h"
#include "commands/Ded3CommandTarget.h"
#include "commands/PreferencesCategory.h"
#include "commands/PreferencesDialog.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "device/KR5DeviceManager.h"
#include "desktop/X11Atoms.h"

#include <chrono>
#include <cstdio>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int rounds = 100;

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

/** Shows each page in turn and writes the content, with the dialog over it, to a PNG file. */
bool renderPages (juce::Component& content, PreferencesDialog& dialog, const juce::File& folder, const char* state)
{
    for (int index = 0; index < dialog.getNumCategories(); ++index)
    {
        dialog.selectCategory (index);
        const auto image = content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
        const auto name = "preferences-" + juce::String (index) + "-"
                        + dialog.getCategoryPage (index)->getPageName().replaceCharacter (' ', '-').toLowerCase()
                        + "-" + state + ".png";
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return false;

        std::printf ("wrote %s\n", file.getFullPathName().toRawUTF8());
    }

    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::String folderName;
    const auto arguments = MeasureArguments::readOptionalFolder (argc, argv, "kr5_preferences_measure", "[FOLDER]",
                                                                 folderName);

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

    while (! devices->isDeviceReady() && millisecondsSince (connectStart) < 30000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    auto* target = app->getCommandTarget();
    auto& dialog = *app->getMainWindow()->getContent()->getPanels().getPreferencesDialog();

    auto start = Clock::now();
    target->invokeCommand (CommandTables::preferences);
    const auto first = millisecondsSince (start);

    if (! dialog.isVisible() || dialog.getNumCategories() != 5)
    {
        std::fprintf (stderr, "the preferences did not open with their five pages\n");
        return 1;
    }

    double total = 0.0, worst = 0.0;

    for (int round = 0; round < rounds; ++round)
    {
        dialog.hideDialog();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

        start = Clock::now();
        target->invokeCommand (CommandTables::preferences);
        const auto later = millisecondsSince (start);
        total += later;
        worst = juce::jmax (worst, later);
    }

    std::printf ("Preferences..., first opening (builds the pages): %.3f ms (goal: under 50 ms)\n", first);
    std::printf ("Preferences..., later openings: mean %.3f ms, worst %.3f ms\n", total / rounds, worst);

    if (folderName.isNotEmpty())
    {
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (folderName));
        folder.createDirectory();
        auto& content = *app->getMainWindow()->getContent();
        bool written = renderPages (content, dialog, folder, "connected");

        auto* settings = app->getConfiguration();
        const auto output = settings->get (Setting::midiOut);
        settings->set (Setting::midiOut, "<< none >>");
        target->invokeCommand (CommandTables::reopenMidiOutput);
        runMessageLoopFor (1500);
        dialog.hideDialog();
        target->invokeCommand (CommandTables::preferences);
        written = written && renderPages (content, dialog, folder, "output-closed");
        settings->set (Setting::midiOut, output); // the settings file keeps the user's port

        if (! written)
        {
            std::fprintf (stderr, "the pictures could not be written\n");
            return 1;
        }
    }

    app->shutdown();
    app.reset();
    return 0;
}
