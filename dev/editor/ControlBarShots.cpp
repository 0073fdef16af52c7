// Renders the control bar of the main window, connected to the simulated KR5, to PNG files:
//   kr5_control_bar_shots [FOLDER]
// writes controlbar-connected.png (preset 3, which runs both amps), controlbar-cpu-warning.png
// (a load of 90 %), controlbar-cpu-overload.png (a preset over the limit) and
// controlbar-disconnected.png (the link dropped), controlbar-entry-open.png (the preset name's
// inline editor open), controlbar-name-mask.png (the name mask on), controlbar-file-drop.png (a file
// dragged over the bar, the preset and scene fields outlined) and controlbar-scene-menu.png
// (the scene picker's menu open, drawn over the bar), each also drawn at twice the size as ...-2x.png,
// to the folder ("gallery" in the build folder by default). Needs a display (run it under
// xvfb-run on a headless machine); the program's settings are read and written as when it runs.

#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "app/ResourceArchive.h"
#include "app/ZibEditApplication.h"
#include "commands/Ded3CommandTarget.h"
#include "menus/CommandTables.h"
#include "device/KR5DeviceManager.h"
#include "editor/ControlUnitContent.h"
#include "editor/ControlUnitDisplay.h"
#include "editor/ControlUnitEntries.h"
#include "editor/ControlUnitFileDrop.h"
#include "ShotWriting.h"
#include "desktop/X11Atoms.h"
#include "simulator/SimulatedKR5.h"
#include "widgets/TablePopupMenus.h"

#include <functional>
#include <iostream>

namespace
{
using ShotWriting::runUntil;
using ShotWriting::writeSnapshots;

constexpr int dualAmpPreset = 3;

/** Writes NAME.png and NAME-2x.png of the bar with the open popup menu drawn over it where it
    shows on the screen. */
bool writeMenuSnapshots (juce::Component& bar, juce::Component& menuWindow, const juce::File& folder, const juce::String& name)
{
    const auto menuArea = bar.getLocalArea (nullptr, menuWindow.getScreenBounds());
    const auto area = bar.getLocalBounds().getUnion (menuArea);

    for (const auto scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                           juce::roundToInt ((float) area.getHeight() * scale), true);
        {
            juce::Graphics g (image);
            g.drawImageAt (bar.createComponentSnapshot (bar.getLocalBounds(), true, scale),
                           juce::roundToInt ((float) -area.getX() * scale), juce::roundToInt ((float) -area.getY() * scale));
            g.drawImageAt (menuWindow.createComponentSnapshot (menuWindow.getLocalBounds(), true, scale),
                           juce::roundToInt ((float) (menuArea.getX() - area.getX()) * scale),
                           juce::roundToInt ((float) (menuArea.getY() - area.getY()) * scale));
        }

        const auto file = folder.getChildFile (name + (scale > 1.0f ? "-2x.png" : ".png"));
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return false;

        std::cout << "wrote " << file.getFullPathName() << "\n";
    }

    return true;
}

/** Waits for the state and writes its pictures; false (with the reason) when it did not come. */
bool shoot (ControlUnitContent& bar, const juce::File& folder, const juce::String& name,
            const std::function<bool()>& shown, const char* missing)
{
    if (! runUntil (shown))
    {
        std::cerr << missing << "\n";
        return false;
    }

    // One more round of ticks, so that the LEDs and meter have drawn what the texts show.
    runUntil ([] { return false; }, 300);
    return writeSnapshots (bar, folder, name);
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

    auto& device = *app->getSimulatedDevice();
    auto* devices = app->getDeviceManager();
    auto& bar = *app->getMainWindow()->getContent()->getControlBar();
    const auto& widgets = bar.getWidgets();

    const auto ready = [&] { return devices->isDeviceReady() && devices->getRunningOperations().isEmpty(); };

    if (! runUntil (ready))
    {
        std::cerr << "the program did not connect to the simulated KR5\n";
        return 1;
    }

    device.frontPanelChangePreset (dualAmpPreset);
    const auto fullPreset = [&]
    {
        return bar.getDisplay().getPresetNumberText() == "003" && widgets.labelInfoAmp2->getText().contains ("(A) ")
               && widgets.labelInfoAmp1->getText().contains ("(A) ") && bar.getDisplay().getTempoText().isNotEmpty()
               && bar.areControlsEnabled();
    };

    auto ok = shoot (bar, folder, "controlbar-connected", fullPreset, "the bar did not show preset 3 with both amps");

    if (! ok)
        std::cerr << "shown: " << bar.getDisplay().getPresetNumberText() << " | " << widgets.labelInfoAmp1->getText() << " | "
                  << widgets.labelInfoAmp2->getText() << " | " << bar.getDisplay().getTempoText() << " | "
                  << (bar.areControlsEnabled() ? "enabled" : "disabled") << "\n";

    if (ok)
    {
        bar.getTextEntries().beginPresetNameEntry();
        ok = shoot (bar, folder, "controlbar-entry-open", [&] { return bar.getTextEntries().isEditingPresetName(); },
                    "the preset name's editor did not open");
        bar.getTextEntries().cancelTextEntries();
    }

    if (ok)
    {
        widgets.btnKwMasking->setToggleState (true, juce::dontSendNotification);
        widgets.btnKwMasking->sendParamChange (ParamChangeKind::discreteChange, true, 1);
        ok = shoot (bar, folder, "controlbar-name-mask", [&] { return widgets.editPresetName->isCharMaskEnabled(); },
                    "the name mask did not turn on");
        widgets.btnKwMasking->setToggleState (false, juce::dontSendNotification);
        widgets.btnKwMasking->sendParamChange (ParamChangeKind::discreteChange, true, 0);
    }

    if (ok)
    {
        const juce::StringArray dragged { "/tmp/preset.syx" };
        bar.fileDragEnter (dragged, 10, 10);
        ok = shoot (bar, folder, "controlbar-file-drop", [&] { return bar.getFileDrop().isFileDragHovering(); }, "the drop outline did not show");
        bar.fileDragExit (dragged);
    }

    if (ok)
    {
        // The scene picker's menu, shown without waiting so that it can be drawn while open.
        juce::PopupMenu menu;
        auto* target = app->getCommandTarget();
        buildPopupMenuFromTable (menu, CommandTables::sceneCommands(), target != nullptr ? target->getCommandManager() : nullptr);
        const auto before = juce::Desktop::getInstance().getNumComponents();
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (widgets.btnScenePicker.get()));
        runUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > before; }, 3000);
        runUntil ([] { return false; }, 300);
        auto* menuWindow = juce::Desktop::getInstance().getNumComponents() > before
                               ? juce::Desktop::getInstance().getComponent (juce::Desktop::getInstance().getNumComponents() - 1)
                               : nullptr;
        ok = menuWindow != nullptr && writeMenuSnapshots (bar, *menuWindow, folder, "controlbar-scene-menu");

        if (! ok)
            std::cerr << "the scene menu did not open\n";

        juce::PopupMenu::dismissAllActiveMenus();
        runUntil ([] { return false; }, 200);
    }

    if (ok)
    {
        device.frontPanelSetCpuLoad (90.0f);
        ok = shoot (bar, folder, "controlbar-cpu-warning", [&] { return widgets.labelCpuWarning->isVisible(); },
                    "the CPU warning did not show");
    }

    if (ok)
    {
        device.frontPanelSetCpuLoad (-1.0f);
        ok = shoot (bar, folder, "controlbar-cpu-overload", [&] { return widgets.labelCpuOverload->isVisible(); },
                    "the CPU overload did not show");
    }

    if (ok)
    {
        device.unplug();
        ok = shoot (bar, folder, "controlbar-disconnected", [&] { return bar.getDisplay().getConnectionText() == "Disconnected!"; },
                    "the bar did not show the dropped link");
    }

    app->shutdown();
    app.reset();
    return ok ? 0 : 1;
}
