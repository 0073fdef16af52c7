#pragma once

#include "Ded3Application.h"
#include "DeferredStartUp.h"
#include "InstanceNotifier.h"
#include "KR5SingletonContainer.h"

#include <functional>

class MainAppWindow;
class SimulatedKR5;

/**
    The KR5-Edit application object: it builds the services, starts the editor from the
    resources built into the program, and builds the Insert and Library menus.
*/
class ZibEditApplication final : public Ded3Application
{
public:
    /** Builds the application and every service; the container reports to the listener. */
    explicit ZibEditApplication (KR5SingletonContainer::Listener* lifecycleListener = nullptr);
    ~ZibEditApplication() override;

    /** Always true, so that the framework never takes its own single-instance lock, which is
        one for the whole machine in a fixed folder: initialise claims the instance per user
        instead (claimInstance). */
    bool moreThanOneInstanceAllowed() override;

    /** Claims the instance, then runs the start-up from the resources built into the program. */
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** Unless the setting ALLOW_MORE_THAN_ONE is on, takes the user's instance lock in the
        runtime folder (InstanceNotifier). When another instance holds it, tells that instance, says
        why on the standard error and, with a display, in a message box, sets a non-zero exit
        code, posts the quit message and returns false. */
    bool claimInstance (const juce::String& commandLine);

    /** True when claimInstance refused this instance; shutdown then leaves the settings alone. */
    bool wasRefusedAsSecondInstance() const noexcept { return refusedAsSecondInstance; }

    /** The exit code of an instance refused because another one runs. */
    static constexpr int secondInstanceExitCode = 3;

    /** Runs the start-up from the given resource archive; once the main window shows, the
        notices posted while starting (those of the settings) are shown. Returns false when the
        resources could not be loaded, in which case no main window exists.

        What the first frame does not need is loaded after the window shows, in steps of the
        message loop (DeferredStartUp): the layout documents and the skin's images and drawables
        that are not shown yet. The steps wait while the link to the device comes up
        (MainAppWindow::isLinkComingUp). The main window's tool panels and dialogs are made when
        first needed. Whatever needs a resource earlier loads it on the spot. */
    bool startUp (ResourceArchive& archive);

    /** The steps left by the last startUp(), or nullptr before one. */
    DeferredStartUp* getDeferredStartUp() const noexcept { return deferredStartUp.get(); }

    /** The block types the device offers, grouped by type; nullptr without a device manager. */
    std::unique_ptr<juce::PopupMenu> buildInsertBlockMenu() override;

    /** The library commands, then "Recall" with the library's entries by block type; nullptr
        without a block library. */
    std::unique_ptr<juce::PopupMenu> buildLibraryMenu() override;

    /** The main window, or nullptr before start-up and after shutdown. */
    MainAppWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    /** True when the command line holds --simulator or the environment sets KR5_SIMULATOR=1:
        then a simulated KR5 is listed among the MIDI ports. */
    static bool isSimulatorRequested (const juce::String& commandLine);

    /** Lists the simulated KR5's port pair with the MIDI engine (once). */
    void connectSimulatedDevice();

    /** The simulated KR5, or nullptr when it was not requested. */
    SimulatedKR5* getSimulatedDevice() const noexcept { return simulatedDevice.get(); }

    /** Replaces what ends the program once it has agreed to quit: by default the framework's
        quit(), which ends the message loop for good. A test that drives the program in a process
        of its own records the request instead, so that the next test still has a message loop. */
    void setQuitAction (std::function<void()> action) { quitAction = std::move (action); }

private:
    void endProgram();
    void installLookAndFeel();
    void prepareTextStore();
    void prepareBlockLibrary();
    void loadLayoutDocuments (ResourceArchive& archive);
    void disconnectSimulatedDevice();

    std::unique_ptr<DeferredStartUp> deferredStartUp;
    std::unique_ptr<MainAppWindow> mainWindow;
    KR5SingletonContainer services;
    InstanceNotifier instanceNotifier;
    std::unique_ptr<SimulatedKR5> simulatedDevice;
    bool refusedAsSecondInstance = false;
    std::function<void()> quitAction;

    JUCE_DECLARE_NON_COPYABLE (ZibEditApplication)
};
