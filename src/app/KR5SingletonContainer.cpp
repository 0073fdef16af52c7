/*
 * Creates the editor's services in order, wires some of them together and loads the settings at
 * the end. Most come from their class's own holder through obtain() and go through release(); the
 * preset translator and the port lock are plain objects, made with new and deleted by hand.
 * Deletion has an order of its own, not the reverse of building, so a new service needs a
 * considered place in both lists.
 */
#include "KR5SingletonContainer.h"

#include "commands/Ded3CommandTarget.h"
#include "commands/SnapshotList.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "desktop/PromptService.h"
#include "protocol/ExclusivePortLock.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"

// A service that comes back null is not reported to the listener, and release() likewise stays
// silent about it.
template <typename Service>
Service* KR5SingletonContainer::obtain (const char* name)
{
    auto* service = Service::getInstance();

    if (service != nullptr && listener != nullptr)
        listener->serviceBuilt (name);

    return service;
}

// The holder is told to delete even when the pointer is null. After that the pointer may dangle,
// so it serves only to tell whether there was a service to report.
template <typename Service>
void KR5SingletonContainer::release (Service* service, const char* name)
{
    Service::deleteInstance();

    if (service != nullptr && listener != nullptr)
        listener->serviceDeleted (name);
}

KR5SingletonContainer::KR5SingletonContainer (Listener* lifecycleListener) : listener (lifecycleListener)
{
    skinManager = obtain<KR5SkinManager> ("KR5SkinManager");
    midiProcessing = obtain<MidiProcessing> ("MidiProcessing");

    if (midiProcessing != nullptr)
        midiProcessing->setDeviceOptionFlag (true);

    imageDepot = obtain<KR5ImageDepot> ("KR5ImageDepot");

    if (imageDepot != nullptr)
        imageDepot->setBlockTypeCatalogue (getFirstEffectIdOfType);

    settings = obtain<KR5GlobalConfiguration> ("KR5GlobalConfiguration");
    effectManager = obtain<KR5EffectManager> ("KR5EffectManager");
    effectLayoutManager = obtain<KR5EffectLayoutManager> ("KR5EffectLayoutManager");
    blockLibraryManager = obtain<KR5BlockLibraryManager> ("KR5BlockLibraryManager");
    textStore = obtain<LanguageTextFile> ("LanguageTextFile");
    snapshotList = obtain<SnapshotList> ("SnapshotList");

    // The settings object has to be obtained before this, since the work folder comes from it.
    // Without one the path is empty.
    presetTranslator = new PresetTranslatorDed3 (settings != nullptr ? settings->getWorkFolder().getFullPathName()
                                                                     : juce::String());
    if (listener != nullptr)
        listener->serviceBuilt ("PresetTranslatorDed3");

    portLock = new ExclusivePortLock();

    if (listener != nullptr)
        listener->serviceBuilt ("ExclusivePortLock");

    deviceManager = obtain<KR5DeviceManager> ("KR5DeviceManager");

    if (deviceManager != nullptr)
    {
        // The device manager gets plain pointers to the lock and the translator and does not own
        // them. The destructor therefore deletes it before either of them.
        deviceManager->setPortLock (portLock);
        deviceManager->getIdentity().setPresetTranslator (presetTranslator);
        deviceManager->getPresets().setQuestionHandler ([] (const Notice& question)
                                           { return PromptService::confirm (question.icon, question.title, question.text); });
    }

    commandTarget = obtain<Ded3CommandTarget> ("Ded3CommandTarget");
    controlManager = obtain<KR5ControlManager> ("KR5ControlManager");

    if (settings != nullptr)
        settings->loadSettings();
}

KR5SingletonContainer::~KR5SingletonContainer()
{
    release (deviceManager, "KR5DeviceManager");
    release (effectManager, "KR5EffectManager");
    release (effectLayoutManager, "KR5EffectLayoutManager");
    release (blockLibraryManager, "KR5BlockLibraryManager");
    release (textStore, "LanguageTextFile");
    release (commandTarget, "Ded3CommandTarget");
    release (controlManager, "KR5ControlManager");
    release (snapshotList, "SnapshotList");
    release (skinManager, "KR5SkinManager");
    release (imageDepot, "KR5ImageDepot");
    release (settings, "KR5GlobalConfiguration");

    // For the two plain objects the listener hears of the deletion just before it happens, whereas
    // release() reports it afterwards.
    if (presetTranslator != nullptr && listener != nullptr)
        listener->serviceDeleted ("PresetTranslatorDed3");

    delete presetTranslator;
    presetTranslator = nullptr;

    release (midiProcessing, "MidiProcessing");

    if (portLock != nullptr && listener != nullptr)
        listener->serviceDeleted ("ExclusivePortLock");

    delete portLock;
    portLock = nullptr;
}
