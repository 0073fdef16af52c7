/*
 * Ties the application object to its services, resources and commands. The services are reached
 * through a container pointer that may be null, so callers must be ready for null from the service
 * getters. Loading resources joins two strands of work, the skin document's XML and the archive's
 * entries, and a failure of either ends in the same message. Commands rest on setCommandTarget(),
 * which refills the command manager from the new target; isCommandEnabled() then answers from that
 * list and from the target's present state.
 */
#include "Ded3Application.h"

#include "LayoutDocuments.h"
#include "ProgramTooltipWindow.h"
#include "ResourceArchive.h"
#include "commands/Ded3CommandTarget.h"
#include "desktop/PromptService.h"
#include "platform/ProgramVersion.h"
#include "platform/XmlReader.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"

#include <future>

namespace
{
constexpr int tooltipDelayMilliseconds = 1250;
} // namespace

Ded3Application::Ded3Application (const juce::String& skinDocumentName) : earlySkinDocument (skinDocumentName)
{
}

Ded3Application::~Ded3Application()
{
    // Members are destroyed in reverse order of declaration, so without this line the window would
    // still exist while windowFocusReturn and noticeReporter go.
    tooltipWindow.reset();
}

Ded3Application* Ded3Application::getApp() noexcept
{
    return dynamic_cast<Ded3Application*> (juce::JUCEApplicationBase::getInstance());
}

const juce::String Ded3Application::getApplicationName()
{
    return "KR5-Edit";
}

const juce::String Ded3Application::getApplicationVersion()
{
    return ProgramVersion::text;
}

// JUCE asks this before it calls initialise(), so the setting counts only if the container and its
// settings are in place by then.
bool Ded3Application::moreThanOneInstanceAllowed()
{
    auto* settings = getConfiguration();
    return settings != nullptr && settings->get (Setting::allowMoreThanOne);
}

void Ded3Application::anotherInstanceStarted (const juce::String&)
{
    PromptService::showMessage (PromptService::Icon::warning, getApplicationName(),
                                "Another instance of " + getApplicationName()
                                    + " was trying to start.\nOnly one instance can execute at a time.");
}

void Ded3Application::setTooltipsEnabled (bool shouldBeEnabled)
{
    if (! shouldBeEnabled)
    {
        tooltipWindow.reset();
        return;
    }

    if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<ProgramTooltipWindow> (tooltipDelayMilliseconds);
}

bool Ded3Application::loadApplicationResources (ResourceArchive& archive, const juce::String& skinFileName,
                                                double requiredEngineVersion)
{
    auto* skin = getSkinManager();

    // Without a skin manager there is nothing to load into, and that counts as success.
    if (skin == nullptr)
        return true;

    // The built-in document has been parsed since the application object was made; any other is
    // parsed on a thread of its own while this one decodes the archive. A document built into the
    // program is parsed where it lies. The images and drawables are decoded when first shown, or
    // in steps after the window shows.
    juce::MemoryBlock unzippedDocument;
    const auto document = archive.getEntryBytes (skinFileName, unzippedDocument);
    // Only bytes that lie in the program can be the ones parsed early; other skins do not wait.
    const auto liesInProgram = archive.getBuiltInStoredEntries() != nullptr && unzippedDocument.isEmpty();
    auto parsedEarly = liesInProgram ? earlySkinDocument.take (document) : std::nullopt;
    // The bytes being parsed may lie in unzippedDocument. The future is declared after it and so
    // destroyed first, and a future from std::async waits for its thread on destruction, so the
    // bytes outlast the parse even if an exception leaves this method early.
    std::future<std::unique_ptr<juce::XmlElement>> parsing;

    // An optional that holds a null document still has a value, so an early parse that gave no
    // document is not repeated here.
    if (! parsedEarly.has_value())
        parsing = std::async (std::launch::async, [document] { return XmlReader::parse (document.data, document.size); });

    // This runs while the other thread parses, and get() below is where the two meet; calling
    // get() first would make the archive wait for the document.
    const auto resourcesError = skin->loadResources (archive.getZipFile(), SkinManager::Decoding::onFirstUse,
                                                     archive.getBuiltInStoredEntries());
    auto error = skin->loadSkinXml (parsedEarly.has_value() ? std::move (*parsedEarly) : parsing.get(),
                                    requiredEngineVersion);

    // The skin document is loaded even when the resources failed. Either error fails the whole
    // load, though the message does not include its text.
    if (error.isEmpty())
        error = resourcesError;

    if (error.isEmpty())
        return true;

    PromptService::showMessage (PromptService::Icon::warning, getApplicationName(),
                                "Unable to load application resources.");
    return false;
}

std::unique_ptr<juce::XmlElement> Ded3Application::readLayoutDocument (ResourceArchive& archive,
                                                                       const juce::String& fileName)
{
    // The bytes may lie in this block, which therefore has to last until the other overload has
    // read them.
    juce::MemoryBlock unzipped;
    return readLayoutDocument (archive.getEntryBytes (fileName, unzipped), fileName);
}

std::unique_ptr<juce::XmlElement> Ded3Application::readLayoutDocument (ZipStoredEntries::Bytes bytes,
                                                                       const juce::String& fileName)
{
    juce::String error;
    auto document = LayoutDocuments::read (bytes, error);

    if (document == nullptr)
        PromptService::showMessage (PromptService::Icon::warning, getApplicationName(),
                                    "There was an error while trying to load the effect layouts: " + fileName + ": "
                                        + error);

    return document;
}

juce::Rectangle<int> Ded3Application::getMenuBarBounds() const
{
    const auto& style = lookAndFeel.mainMenuBarStyle;
    return { style.x, style.y, style.width, style.height };
}

void Ded3Application::setCommandTarget (Ded3CommandTarget* target)
{
    if (commandTarget != nullptr && commandTarget != target)
        commandTarget->setCommandManager (nullptr);

    commandTarget = target;

    if (target != nullptr)
    {
        target->setCommandManager (&commandManager);
        // The reader captures nothing and opens the built-in archive at each call, so it does not
        // depend on the lifetime of this object.
        target->setBuiltInResourceReader ([] (const juce::String& entry) { return ResourceArchive::openBuiltIn()->readEntry (entry); });
    }

    // Registering adds commands but removes none, so without the clearing the previous target's
    // commands and key presses would stay. With a null target the list ends up empty, and
    // isCommandEnabled() answers false for every id.
    commandManager.clearCommands();
    commandManager.setFirstCommandTarget (target);

    if (target != nullptr)
        commandManager.registerAllCommandsForTarget (target);
}

bool Ded3Application::isCommandEnabled (juce::CommandID commandID)
{
    if (commandManager.getCommandForID (commandID) == nullptr)
        return false;

    juce::ApplicationCommandInfo info (commandID);

    // Besides finding the target, this call fills info with the target's present flags; those
    // stored at registration may be out of date.
    if (commandManager.getTargetForCommand (commandID, info) == nullptr)
        return false;

    return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

MidiProcessing* Ded3Application::getMidiProcessing() const noexcept { return container != nullptr ? container->midiProcessing : nullptr; }
KR5SkinManager* Ded3Application::getSkinManager() const noexcept { return container != nullptr ? container->skinManager : nullptr; }
KR5ImageDepot* Ded3Application::getImageDepot() const noexcept { return container != nullptr ? container->imageDepot : nullptr; }
KR5EffectManager* Ded3Application::getEffectManager() const noexcept { return container != nullptr ? container->effectManager : nullptr; }
KR5EffectLayoutManager* Ded3Application::getEffectLayoutManager() const noexcept { return container != nullptr ? container->effectLayoutManager : nullptr; }
KR5BlockLibraryManager* Ded3Application::getBlockLibraryManager() const noexcept { return container != nullptr ? container->blockLibraryManager : nullptr; }
SnapshotList* Ded3Application::getSnapshotList() const noexcept { return container != nullptr ? container->snapshotList : nullptr; }
KR5GlobalConfiguration* Ded3Application::getConfiguration() const noexcept { return container != nullptr ? container->settings : nullptr; }
LanguageTextFile* Ded3Application::getLanguageTextFile() const noexcept { return container != nullptr ? container->textStore : nullptr; }
// This is the container's pointer, separate from the member commandTarget: setCommandTarget() sets
// the member and leaves the container as it is.
Ded3CommandTarget* Ded3Application::getCommandTarget() const noexcept { return container != nullptr ? container->commandTarget : nullptr; }
KR5DeviceManager* Ded3Application::getDeviceManager() const noexcept { return container != nullptr ? container->deviceManager : nullptr; }
KR5ControlManager* Ded3Application::getControlManager() const noexcept { return container != nullptr ? container->controlManager : nullptr; }
PresetTranslatorDed3* Ded3Application::getPresetTranslator() const noexcept { return container != nullptr ? container->presetTranslator : nullptr; }
ExclusivePortLock* Ded3Application::getPortLock() const noexcept { return container != nullptr ? container->portLock : nullptr; }
