#pragma once

#include "Ded3Application.h"
#include "InstanceNotifier.h"
#include "KR5SingletonContainer.h"

class MainAppWindow;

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

    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    /** Runs the start-up from the given resource archive. Returns false when the resources
        could not be loaded, in which case no main window exists. */
    bool startUp (ResourceArchive& archive);

    juce::PopupMenu& buildInsertBlockMenu (juce::PopupMenu& menu) override;
    std::unique_ptr<juce::PopupMenu> buildLibraryMenu() override;

    /** The main window, or nullptr before start-up and after shutdown. */
    MainAppWindow* getMainWindow() const noexcept { return mainWindow.get(); }

    /** The service container. */
    const KR5SingletonContainer& getContainer() const noexcept { return services; }

private:
    void installLookAndFeel();
    void prepareTextStore();
    void prepareBlockLibrary();
    void loadLayoutDocuments (ResourceArchive& archive);

    std::unique_ptr<MainAppWindow> mainWindow;
    KR5SingletonContainer services;
    InstanceNotifier instanceNotifier;

    JUCE_DECLARE_NON_COPYABLE (ZibEditApplication)
};
