/*
 * Checks the lifetime of the services that KR5SingletonContainer builds: the order in which they
 * come and go, that none is left once the container is gone, and that two containers alive
 * together share them, apart from the port lock. The services are process-wide singletons, so a
 * container must be destroyed before the next one can start with fresh services; the tests use
 * inner scopes for that.
 */
#include "app/KR5SingletonContainer.h"
#include "controls/factory/ControlManager.h"
#include "device/KR5DeviceManager.h"
#include "files/presets/PresetTranslatorDed3.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the names in the order of the calls, so a joined list shows a wrong order as well as a
// missing or repeated service.
struct RecordingListener final : public KR5SingletonContainer::Listener
{
    juce::StringArray built, deleted;

    void serviceBuilt (const juce::String& name) override { built.add (name); }
    void serviceDeleted (const juce::String& name) override { deleted.add (name); }
};
} // namespace

TEST (KR5SingletonContainer, BuildsAndDeletesInTheFixedOrders)
{
    // Lives outside the inner scope because the container still reports to it while being
    // destroyed.
    RecordingListener listener;

    {
        KR5SingletonContainer container (&listener);
        EXPECT_NE (container.settings, nullptr);
        EXPECT_TRUE (container.midiProcessing->getDeviceOptionFlag());
    }

    EXPECT_EQ (listener.built.joinIntoString (","),
               "KR5SkinManager,MidiProcessing,KR5ImageDepot,KR5GlobalConfiguration,KR5EffectManager,"
               "KR5EffectLayoutManager,KR5BlockLibraryManager,LanguageTextFile,SnapshotList,PresetTranslatorDed3,"
               "ExclusivePortLock,KR5DeviceManager,Ded3CommandTarget,KR5ControlManager");
    // The deletion order is not the build order reversed: KR5DeviceManager is built twelfth and
    // deleted first, while MidiProcessing is built second and deleted next to last.
    EXPECT_EQ (listener.deleted.joinIntoString (","),
               "KR5DeviceManager,KR5EffectManager,KR5EffectLayoutManager,KR5BlockLibraryManager,LanguageTextFile,"
               "Ded3CommandTarget,KR5ControlManager,SnapshotList,KR5SkinManager,KR5ImageDepot,"
               "KR5GlobalConfiguration,PresetTranslatorDed3,MidiProcessing,ExclusivePortLock");
}

TEST (KR5SingletonContainer, NoServiceOutlivesItsContainerAndTheNextOneBuildsFreshOnes)
{
    // Copied out of the scope, as the settings object it comes from is gone when the second
    // container is compared with it.
    juce::File firstWorkFolder;

    {
        KR5SingletonContainer first;
        ASSERT_NE (first.settings, nullptr);
        firstWorkFolder = first.settings->getWorkFolder();
        // Moves the flag away from the value a new container sets, so an engine that survived
        // would show up in the second one.
        first.midiProcessing->setDeviceOptionFlag (false);
    }

    // These checks must come before the second container is built, and they use the accessor that
    // does not create, since creating an instance would hide whether one was left.
    EXPECT_EQ (MidiProcessing::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (KR5GlobalConfiguration::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (KR5DeviceManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (KR5SkinManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_EQ (KR5ControlManager::getInstanceWithoutCreating(), nullptr);

    KR5SingletonContainer second;
    ASSERT_NE (second.midiProcessing, nullptr);
    ASSERT_NE (second.settings, nullptr);
    EXPECT_NE (second.skinManager, nullptr);
    EXPECT_NE (second.deviceManager, nullptr);
    EXPECT_NE (second.controlManager, nullptr);
    EXPECT_TRUE (second.midiProcessing->getDeviceOptionFlag()) << "a fresh engine, set up as the first one was";
    EXPECT_EQ (second.settings->getWorkFolder(), firstWorkFolder);
    ASSERT_NE (second.presetTranslator, nullptr);
    EXPECT_EQ (second.presetTranslator->getWorkFolderPath(), second.settings->getWorkFolder().getFullPathName());
    EXPECT_NE (second.portLock, nullptr);
}

TEST (KR5SingletonContainer, ASecondContainerWhileTheFirstLivesSharesItsServices)
{
    KR5SingletonContainer first;
    KR5SingletonContainer second;
    ASSERT_NE (first.settings, nullptr);

    EXPECT_EQ (second.settings, first.settings);
    EXPECT_EQ (second.midiProcessing, first.midiProcessing);
    // The lock is the exception to the sharing: each container has its own object.
    EXPECT_NE (second.portLock, first.portLock);
    EXPECT_EQ (first.presetTranslator->getWorkFolderPath(), first.settings->getWorkFolder().getFullPathName());
}
