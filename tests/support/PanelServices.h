#pragma once

#include "device/KR5DeviceManager.h"
#include "skin/KR5SkinManager.h"
#include "support/BuiltInResources.h"

#include <gtest/gtest.h>

/**
    The program's services that panels take at construction: the skin manager with the
    built-in skin, and a device manager without a MIDI engine, whose model the tests fill
    directly. Created once for the test process (link kr5_resources) and deleted at its end:
    register it with ::testing::AddGlobalTestEnvironment.
*/
class PanelServices final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        auto archive = BuiltInResources::openArchive();
        auto& skin = *KR5SkinManager::getInstance();
        ASSERT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skin.loadResources (*archive), "");
        ASSERT_NE (KR5DeviceManager::getInstance(), nullptr);
    }

    void TearDown() override
    {
        KR5DeviceManager::deleteInstance();
        KR5SkinManager::deleteInstance();
    }

    static KR5DeviceManager& getDevices() { return *KR5DeviceManager::getInstanceWithoutCreating(); }

    /** Forgets what a previous test put into the device model: no status, an empty grid and an
        empty effects pool; the model sync is on, as while a device is connected. */
    static void resetDeviceModel()
    {
        auto& devices = getDevices();
        devices.getWorkers().setModelSyncEnabled (false);
        devices.getWorkers().setModelSyncEnabled (true);

        for (int id = 0; id <= Ded3DeviceManager::highestBlockId; ++id)
            devices.getRecords().setBlockAvailable (id, false);
    }

    /** The first member of a panel test: empties the device model before the panel is built. */
    struct EmptyDeviceModel
    {
        EmptyDeviceModel() { resetDeviceModel(); }
    };
};
