/*
 * Supplies gallery pictures of the firmware utility's backup controls and of its window partway
 * through a bank backup. A view class sets up its control in its constructor, so the component is
 * ready to draw once the entry's builder returns it. The two control views set their state
 * directly, while the window view drives a real dialog against the simulated device and pumps the
 * message loop until enough has arrived. The skin and look come from the shared utility gallery
 * helpers, and the control views detach that look in their destructors.
 */
#include "BackupGallery.h"

#include "UtilityGallery.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedKR5.h"
#include "updates/KR5BackupDialog.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"
#include "widgets/QELSpinControl.h"

namespace
{
/** The KR5's backup panel in the utility's look, numbered from 1, with a section selected. */
class BackupPanelView final : public juce::Component
{
public:
    // The skin goes to the panel at construction, while the look is set afterwards. The state name
    // then decides which section is chosen, and the final branch takes whatever is not one of the
    // three names tested, which in this gallery is oneUserCab.
    explicit BackupPanelView (const juce::String& state) : panel (getUtilityGallerySkin())
    {
        panel.setLookAndFeel (&getUtilityGalleryLook());
        panel.setBankLabels (1);
        panel.setPresetRange (1, 512);
        panel.setTopLeftPosition (0, 0);
        const auto& c = panel.getControls();

        if (state == "wholeBackup")
        {
            // Starts from a zero mask before switching on banks A and C and the system toggle, so
            // the picture does not rest on the panel's initial choice. No notification is sent, so
            // listeners do not react to the toggles.
            panel.setBankToggles (0);

            for (auto* toggle : { c.bankA.get(), c.bankC.get(), c.system.get() })
                toggle->setToggleState (true, juce::dontSendNotification);
        }
        else if (state == "onePreset")
        {
            // The second flag picks the single preset; the later branches use the third for the
            // current preset and the fourth for a user cab. The value 300 lies inside the 1 to 512
            // range set above.
            panel.selectSection (false, true, false, false);
            c.presetSpin->setValue (300);
        }
        else if (state == "currentPreset")
        {
            panel.selectSection (false, false, true, false);
        }
        else
        {
            panel.selectSection (false, false, false, true);
            c.userCabSlot->setValue (17);
        }

        addAndMakeVisible (panel);
        setSize (panel.getWidth(), panel.getHeight());
    }

    ~BackupPanelView() override { panel.setLookAndFeel (nullptr); }

private:
    KR5BackupDialog panel;
};

/** The panel's preset field on the panel's grey: inactive, active, or on the screen with the
    keyboard focus (which needs a display). */
class SpinControlView final : public juce::Component
{
public:
    explicit SpinControlView (const juce::String& state)
        : spin (&getUtilityGallerySkin(), 80, 0, 511, 1, 300, "1234567890")
    {
        // The look is set on this view, not on the spin control, which inherits it because a JUCE
        // component without its own look uses its parent's.
        setLookAndFeel (&getUtilityGalleryLook());
        setSize (126, 44);
        // Centres the field in the 126 by 44 view: 12 + 102 + 12 = 126 across and 8 + 28 + 8 = 44
        // down.
        spin.setBounds (12, 8, 102, 28);
        addAndMakeVisible (spin);

        if (state != "inactive")
            spin.setActive (true);

        if (state == "focused")
        {
            // Keyboard focus needs a native window, so the view goes on the desktop and becomes
            // visible before the editor asks for focus. The short run of the message loop gives
            // the window system time to deliver it.
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
            spin.focusEditor();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

    ~SpinControlView() override
    {
        // Has no effect for the states that never went on the desktop.
        removeFromDesktop();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (vbPanel::fillColour)); }

private:
    QELSpinControl spin;
};
/** The utility window over a simulated KR5 while it backs up bank A, some presets in. */
class ReceivingWindowView final : public SimulatedUtilityWindow
{
public:
    // The steps follow the order a user would take: choose the ports, wait for identification,
    // open the receive tab, set a folder, begin, pick bank A and accept. The folder is created
    // inside the window's temporary settings folder before its path is stored.
    ReceivingWindowView()
    {
        dialog->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);
        runUntil ([this] { return dialog->isIdentified(); });

        auto& widgets = dialog->getWidgets();
        dialog->buttonClicked (widgets.btnTabRecv.get());
        settingsFolder.getFile().getChildFile ("received").createDirectory();
        dialog->getSettings().setReceiveFolder (settingsFolder.getFile().getChildFile ("received").getFullPathName());
        dialog->tick();
        dialog->buttonClicked (widgets.btnBegin.get());

        if (auto* panel = dynamic_cast<KR5BackupDialog*> (driver.getBackupPanel()))
        {
            panel->setBankToggles (0);
            panel->getControls().bankA->setToggleState (true, juce::dontSendNotification);
            panel->buttonClicked (panel->getOkayButton());
        }

        runUntil ([this] { return dialog->getBackupReceiver().getProgress() >= 0.3; });
        addAndMakeVisible (*dialog);
        setSize (dialog->getWidth(), dialog->getHeight());
    }

private:
    /** Ticks the window, letting the engine run, until the condition holds (or ten seconds passed). */
    void runUntil (const std::function<bool()>& condition)
    {
        // Each round ticks the dialog by hand and then runs the message loop for about a
        // millisecond. Reaching the limit is not reported: the constructor simply goes on with the
        // state reached so far.
        for (int i = 0; i < 10000 && ! condition(); ++i)
        {
            dialog->tick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        // One more tick lets the window take in what arrived during the last loop run before it is
        // drawn.
        dialog->tick();
    }
};
} // namespace

std::vector<GalleryEntry> makeBackupEntries()
{
    std::vector<GalleryEntry> entries;

    entries.push_back ({ {}, "utilityBackupPanel", { "wholeBackup", "onePreset", "currentPreset", "oneUserCab" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<BackupPanelView> (state); },
                         "<Widget/>" });

    juce::StringArray spinStates { "inactive", "active" };

    // The focused state is offered only when there is a display, since its view has to open a real
    // window.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        spinStates.add ("focused");

    entries.push_back ({ {}, "spinControl", spinStates,
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<SpinControlView> (state); },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityReceiving", { "bankA" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<ReceivingWindowView>(); },
                         "<Widget/>" });
    return entries;
}
