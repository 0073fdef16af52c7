/*
 * Shared support for tests of the manager window: a listener that records callbacks, readers for
 * the text of slot rows, and a fixture that prepares what a KR5ZibManageDialog is built from. The
 * fixture's constructor loads the skin and identifies the simulated device. A test then fills the
 * effects with names, makes a dialog and reads its rows through the list model.
 */
#pragma once

#include "ManageThreadFixture.h"
#include "manager/ZibManageDialog.h"
#include "skin/KR5SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedPromptService.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"

namespace ManageDialogTesting
{
/** Records what the manager tells its owner. */
struct RecordingListener final : public ManagerListener
{
    void managerClosed() override { ++closed; }
    bool reloadDeviceData (int kind) override
    {
        reloads.push_back (kind);
        return startsReload;
    }

    int closed = 0;
    // Answer given to the reload request; the kind is recorded whichever way it is set.
    bool startsReload = true;
    std::vector<int> reloads;
};

// Reads the row from the list model, not from the cell that paints it. The item pointer is used
// unchecked, so the index must be one the model holds.
inline juce::String nameOf (const QelScrollableListCtrl& list, int index)
{
    return list.getModel().getSlotItem (index)->nameText;
}

inline juce::String numberOf (const QelScrollableListCtrl& list, int index)
{
    return list.getModel().getSlotItem (index)->numberText;
}
} // namespace ManageDialogTesting

using namespace ManageDialogTesting;

/**
    The manager window over the KR5 device manager, identified by the simulated KR5, with the
    built-in skin: 512 preset names and a User cab bank of 1024 slots, slot 3 named.
*/
class ManageDialogTest : public KR5DeviceTest
{
protected:
    ManageDialogTest()
    {
        auto archive = BuiltInResources::openArchive();
        // The loaders hand back text that is empty on success. EXPECT is used because gtest's
        // ASSERT macros cannot be used in a constructor, so a failed load is reported and
        // construction goes on.
        EXPECT_EQ (skin.loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
        EXPECT_TRUE (identifyKr5());
        settings.set (Setting::promptManagerLoad, false);
    }

    void addNames (int presets)
    {
        // Indexes divisible by 7 get an empty name: for 512 presets these are 0, 7, 14 and so on
        // up to 511, 74 in all.
        for (int i = 0; i < presets; ++i)
            effects.addParamValueName (1, 0xFFFF, i % 7 == 0 ? "" : "Preset " + juce::String (i));

        // A name and a parameter value are added together for each slot, so both run to 1024
        // entries.
        for (int i = 0; i < 1024; ++i)
        {
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i == 3 ? "My Cab" : "");
            effects.addCabinetParamValue (0, 0xFFF3, 0);
        }
    }

    std::unique_ptr<KR5ZibManageDialog> makeDialog (const SkinManager* withSkin)
    {
        // The dialog receives the addresses of the fixture's objects, so it must be destroyed
        // before them.
        return std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 },
                                                     ZibManageDialog::WindowServices { withSkin });
    }

    QelScrollableListCtrl& slots (ZibManageDialog& dialog)
    {
        return *dialog.getSlotList();
    }

    juce::String labelText (ZibManageDialog& dialog, const char* name)
    {
        auto* label = dynamic_cast<QELLabelComponent*> (dialog.findWidget (name));
        // The marker tells a missing widget, or one that is no label, from a label whose text is
        // empty.
        return label != nullptr ? label->getText() : juce::String ("<none>");
    }

    ScriptedPromptService prompts;
    KR5SkinManager skin;
    RecordingListener listener;
};

