/*
 * Takes the editor from launch to exit. initialise() claims the instance, adds the simulated
 * device if requested and calls startUp(), which loads the resources, then the settings, then what
 * reads them, and builds the main window before starting the deferred steps. A manager that is
 * null has its start-up step skipped. shutdown() takes things down in a fixed order: deferred
 * steps, window, MIDI engine, workers, simulated device, and then the settings are saved.
 */
#include "ZibEditApplication.h"

#include "BlockMenuBuilder.h"
#include "LayoutDocuments.h"
#include "MainAppWindow.h"
#include "ResourceArchive.h"
#include "StartupTables.h"
#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/ControlManager.h"
#include "desktop/PromptService.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "menus/CommandTables.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "settings/UiTextTables.h"
#include "simulator/SimulatedKR5.h"
#include "skin/KR5SkinManager.h"

#include <iostream>
#include <map>

namespace
{
constexpr auto skinFileName = "__components.xml";
constexpr double skinEngineVersion = 2.0;
constexpr int midiStopTimeoutMilliseconds = 5000;

} // namespace

ZibEditApplication::ZibEditApplication (KR5SingletonContainer::Listener* lifecycleListener)
    : Ded3Application (skinFileName), services (lifecycleListener)
{
    // The base constructor runs before this member exists, so its pointer can only be set here.
    container = &services;
}

ZibEditApplication::~ZibEditApplication()
{
    // The deferred steps go before the window, because their hold test asks the window about the
    // link.
    deferredStartUp.reset();
    mainWindow.reset();
    setTooltipsEnabled (false);
}

bool ZibEditApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void ZibEditApplication::initialise (const juce::String& commandLine)
{
    if (! claimInstance (commandLine))
        return;

    // The simulated ports are registered before start-up, so they are already listed when the main
    // window is built.
    if (isSimulatorRequested (commandLine))
        connectSimulatedDevice();

    // This archive is gone when initialise() returns, so nothing kept from start-up may refer to
    // the object itself.
    auto archive = ResourceArchive::openBuiltIn();
    startUp (*archive);
}

bool ZibEditApplication::claimInstance (const juce::String& commandLine)
{
    // The qualified call asks the base class; the override in this class returns true and would
    // skip the claim.
    if (Ded3Application::moreThanOneInstanceAllowed())
        return true;

    const auto claim = instanceNotifier.claimInstanceLock();

    // A lock that cannot be made does not keep the user out: the editor warns and starts as if it
    // had claimed the instance.
    if (claim == InstanceNotifier::Claim::unavailable)
    {
        std::cerr << getApplicationName() << ": the instance lock " << instanceNotifier.getLockFile().getFullPathName()
                  << " cannot be made, so a second instance would not be noticed." << std::endl;
        return true;
    }

    if (claim == InstanceNotifier::Claim::claimed)
        return true;

    instanceNotifier.notifyRunningInstance (commandLine);

    const auto name = getApplicationName();
    std::cerr << name << " is already running for this user (it holds "
              << instanceNotifier.getLockFile().getFullPathName()
              << "). Only one instance can execute at a time." << std::endl;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        PromptService::showMessage (PromptService::Icon::warning, name,
                                    name + " is already running for this user.\nOnly one instance can execute at a time.");

    // Set before the program is ended, because shutdown() reads it to decide whether the settings
    // are saved.
    refusedAsSecondInstance = true;
    setApplicationReturnValue (secondInstanceExitCode);
    endProgram();
    return false;
}

bool ZibEditApplication::startUp (ResourceArchive& archive)
{
    if (! loadApplicationResources (archive, skinFileName, skinEngineVersion))
    {
        // No new window has been built at this point. The request still goes through the usual
        // quit path, where an existing window could refuse it.
        systemRequestedQuit();
        return false;
    }

    installLookAndFeel();

    if (auto* controls = getControlManager())
        controls->loadControlStyles (getSkinManager());

    // The row with model -1 ends the table and is not itself added.
    if (auto* devices = getDeviceManager())
        for (auto* model = supportedDeviceTable; model->modelId != -1; ++model)
            devices->getIdentity().addSupportedModel (*model);

    if (auto* settings = getConfiguration())
    {
        // Loading comes before prepareTextStore() and prepareBlockLibrary(), since the first reads
        // the language from these settings and the second passes them to the library.
        settings->loadSettings();

        if (settings->get (Setting::showTooltips))
            setTooltipsEnabled (true);
    }

    prepareTextStore();
    prepareBlockLibrary();
    loadLayoutDocuments (archive);

    // Assigning alone would build the new window while an old one still existed; the reset makes
    // sure the old one is gone first.
    mainWindow.reset();
    mainWindow = std::make_unique<MainAppWindow> (*this);

    // What start-up left waits while the link comes up: the window's ticks carry it on at once.
    deferredStartUp = std::make_unique<DeferredStartUp> (getSkinManager(), getEffectLayoutManager());
    deferredStartUp->setHoldTest ([this] { return mainWindow != nullptr && mainWindow->isLinkComingUp(); });
    mainWindow->setLinkSettledHandler ([this]
                                       {
                                           // shutdown() destroys the deferred steps before the
                                           // window, so the window may still call this handler
                                           // when they no longer exist.
                                           if (deferredStartUp != nullptr)
                                               deferredStartUp->resume();
                                       });
    deferredStartUp->start();

    // What loading the settings found is told once the window is there.
    noticeReporter.showWaitingNotices();

    // The same base-class test as in claimInstance(): when several instances are allowed, no lock
    // was claimed and there is nothing to listen for.
    if (! Ded3Application::moreThanOneInstanceAllowed())
        instanceNotifier.startListening ([this] (const juce::String& commandLine)
                                         { anotherInstanceStarted (commandLine); });
    return true;
}

std::unique_ptr<juce::PopupMenu> ZibEditApplication::buildInsertBlockMenu()
{
    return BlockMenuBuilder (getDeviceManager(), getImageDepot(), getBlockLibraryManager())
        .buildInsertBlockMenu (isCommandEnabled (CommandTables::insertBlock));
}

std::unique_ptr<juce::PopupMenu> ZibEditApplication::buildLibraryMenu()
{
    // Without a main window, 0 is passed as the selected block.
    const auto selectedBlock = mainWindow != nullptr ? (int) mainWindow->getSelectedBlockId() : 0;
    return BlockMenuBuilder (getDeviceManager(), getImageDepot(), getBlockLibraryManager())
        .buildLibraryMenu (selectedBlock, isCommandEnabled (CommandTables::insertFromLibrary),
                           commandTarget != nullptr ? &commandManager : nullptr);
}

bool ZibEditApplication::isSimulatorRequested (const juce::String& commandLine)
{
    // The option must be a whole token: "--simulator" matches, "--simulator=1" does not. Quoted
    // text stays one token, so the option inside a longer quoted argument is not taken for it.
    return juce::StringArray::fromTokens (commandLine, true).contains ("--simulator")
           || juce::SystemStats::getEnvironmentVariable ("KR5_SIMULATOR", {}) == "1";
}

void ZibEditApplication::connectSimulatedDevice()
{
    auto* midi = getMidiProcessing();

    if (midi == nullptr || simulatedDevice != nullptr)
        return;

    simulatedDevice = std::make_unique<SimulatedKR5>();
    // The port manager is handed a reference, so the device has to be removed there before it is
    // destroyed; disconnectSimulatedDevice() does so. The scan then brings the port list up to
    // date.
    midi->getPortManager().addPortProvider (*simulatedDevice);
    midi->scanPorts();
}

void ZibEditApplication::disconnectSimulatedDevice()
{
    if (simulatedDevice == nullptr)
        return;

    if (auto* midi = getMidiProcessing())
    {
        midi->getPortManager().removePortProvider (*simulatedDevice);
        midi->scanPorts();
    }

    simulatedDevice.reset();
}

void ZibEditApplication::installLookAndFeel()
{
    lookAndFeel.setSkin (getSkinManager());
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);

    auto& desktop = juce::Desktop::getInstance();

    // Windows already open are told about the new look. Counting down, together with the null
    // check, copes with a window that closes during its callback.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent (i))
            component->sendLookAndFeelChange();
}

void ZibEditApplication::prepareTextStore()
{
    auto* texts = getLanguageTextFile();

    if (texts == nullptr)
        return;

    texts->setTables (uiTextKeyNames, uiTextDefaults);

    if (auto* settings = getConfiguration())
        texts->setLanguage (settings->get (Setting::language));
}

void ZibEditApplication::prepareBlockLibrary()
{
    auto* library = getBlockLibraryManager();

    if (library == nullptr)
        return;

    library->setConfiguration (getConfiguration());

    // Both tables are needed: the first holds the supported device, the second adds the other
    // models whose library files can be read.
    library->addModelVersionRows (supportedDeviceTable);
    library->addModelVersionRows (blockLibraryModelTable);

    library->setLibraryDirectory();
}

void ZibEditApplication::loadLayoutDocuments (ResourceArchive& archive)
{
    auto* layouts = getEffectLayoutManager();

    if (layouts == nullptr)
        return;

    addLayoutVocabularies (*layouts);

    // The archive may not outlive the start-up: the documents' bytes are taken now (where they lie
    // in the program, when it stores them so), and reading them waits for the first lookup or the
    // deferred start-up's step.
    struct Document
    {
        // `bytes` may point into `unzipped` of the same document, so a document must stay where it
        // is once filled. The map's nodes do not move when further entries are added.
        juce::MemoryBlock unzipped;
        ZipStoredEntries::Bytes bytes;
    };

    auto documents = std::make_shared<std::map<juce::String, Document>>();

    for (auto* fileName : LayoutDocuments::fileNames)
    {
        auto& document = (*documents)[fileName];
        document.bytes = archive.getEntryBytes (fileName, document.unzipped);
    }

    // Copies of this function share the one map through the pointer and keep it alive. Copying the
    // map itself would leave the `bytes` of the copies pointing into the blocks of the first.
    layouts->deferDocuments ([this, layouts, documents]
                             {
                                 LayoutDocuments::readDocuments (*layouts, [this, documents] (const juce::String& fileName)
                                                                 {
                                                                     const auto& bytes = (*documents)[fileName].bytes;
                                                                     return readLayoutDocument (bytes, fileName);
                                                                 });
                             });
}

void ZibEditApplication::shutdown()
{
    // Listening ends first, so that a message from another instance does not reach an editor that
    // is being taken apart.
    instanceNotifier.stopListening();
    deferredStartUp.reset();
    mainWindow.reset();

    // The device manager's workers may wait on a request in flight: they are told to exit, the
    // engine's final stop lets that request go, and only then are they waited for.
    auto* devices = getDeviceManager();

    if (devices != nullptr)
        devices->getWorkers().signalWorkerThreadsToExit();

    if (auto* midi = getMidiProcessing())
    {
        // The engine gets up to 5000 ms to stop, and the ports are closed after that, not under a
        // running engine.
        midi->stopForShutdown (midiStopTimeoutMilliseconds);
        midi->getPortManager().closeInput();
        midi->getPortManager().closeOutput();
    }

    if (devices != nullptr)
        devices->getWorkers().stopWorkerThreads();

    // The simulated device goes after the ports are closed and the workers have ended, so neither
    // can still be using it.
    disconnectSimulatedDevice();

    // A refused instance read the running one's settings at construction: saving them could
    // undo what the running instance changed since.
    auto* settings = refusedAsSecondInstance ? nullptr : getConfiguration();

    if (settings != nullptr)
    {
        settings->saveSettings();

        if (auto* file = settings->getUserSettings())
            file->saveIfNeeded();
    }

    // The desktop holds a plain pointer to this object's look-and-feel member, which must be
    // cleared before the member is destroyed.
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
}

void ZibEditApplication::systemRequestedQuit()
{
    // The window can refuse to quit; without a window, as after a failed first start-up, the
    // program ends at once. claimInstance() calls endProgram() directly and does not ask.
    if (mainWindow != nullptr && ! mainWindow->canQuit())
        return;

    endProgram();
}

void ZibEditApplication::endProgram()
{
    if (quitAction != nullptr)
        quitAction();
    else
        quit();
}
