/*
 * Builds the gallery entries that picture a firmware utility window and its parts. Each factory
 * ignores the skin and XML it is handed and draws from one shared skin and look, created on first
 * use. The whole-window pictures run a dialog over a MIDI engine and a simulated device, while the
 * part pictures build a dialog without engine and either move one component out of it or turn its
 * menu into rows. The state string passed to a factory chooses the mode, connection or flags
 * before the component is returned. Dialogs are torn down before the drivers and engine they were
 * given.
 */
#include "UtilityGallery.h"

#include "KR5Resources.h"
#include "LookAndFeelPreviews.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedKR5.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"

using namespace LookAndFeelPreviews;

namespace
{
/** The utility's own skin and look, read once from its built-in archive, as the launcher does. */
struct UtilitySkin
{
    // The look is constructed over the skin before anything is loaded into it, so its own load
    // calls come last, once the XML and the archive's resources are in the skin.
    UtilitySkin()
    {
        skin.loadSkinXml (readEntry ("__components.xml"), 2.0);
        skin.loadResources (zip);
        look.loadPopupMenuSkin();
        look.loadMenuBarSkin();
        look.loadAlertWindowSkin();
        look.loadTitlebarSkin();
    }

    // Returns an empty block when the archive has no such entry: the index is then -1,
    // createStreamForEntry gives null and the read is skipped. Callers get no other sign of a
    // missing name.
    juce::MemoryBlock readEntry (const juce::String& name)
    {
        juce::MemoryBlock block;

        if (std::unique_ptr<juce::InputStream> stream { zip.createStreamForEntry (zip.getIndexOfFileName (name)) })
            stream->readIntoMemoryBlock (block);

        return block;
    }

    static UtilitySkin& get()
    {
        // Built on the first call and kept until the program exits, so references handed out by
        // the getters stay valid while gallery components exist.
        static UtilitySkin instance;
        return instance;
    }

    // The stream reads the built-in array in place (false means no copy) and the zip file deletes
    // the stream (true). Members are initialised in the order declared, so zip and skin must stay
    // above look, which takes the skin in its initialiser.
    juce::ZipFile zip { new juce::MemoryInputStream (KR5Resources::utility_zip, (size_t) KR5Resources::utility_zipSize, false),
                        true };
    SkinManager skin;
    VandrelBotLookAndFeel look { skin };
};

} // namespace

SkinManager& getUtilityGallerySkin()
{
    return UtilitySkin::get().skin;
}

VandrelBotLookAndFeel& getUtilityGalleryLook()
{
    return UtilitySkin::get().look;
}

SimulatedUtilityWindow::SimulatedUtilityWindow()
{
    device.setFirmwareVersion (5, 1, false);
    // The simulated device must be registered as a provider before scanPorts, or the scan would
    // run without its ports.
    engine.getPortManager().addPortProvider (device);
    engine.scanPorts();
    driver.loadSkin (getUtilityGallerySkin());

    dialog = std::make_unique<VandrelBotDialog> (&engine, getUtilityGallerySkin(), settingsFolder.getFile());
    dialog->setLookAndFeel (&getUtilityGalleryLook());
    dialog->getPorts().addDriver (driver);
    dialog->initVersionText();
}

// The order matters: pending sends are cancelled first, then the dialog goes while the engine and
// driver it was given still exist, then the engine stops and closes its ports, and only then is
// the device withdrawn as a provider.
SimulatedUtilityWindow::~SimulatedUtilityWindow()
{
    engine.getMultiMessageSender().cancel();
    dialog->setLookAndFeel (nullptr);
    dialog.reset();
    engine.stopForShutdown();
    engine.closePorts();
    engine.getPortManager().removePortProvider (device);
    // TemporaryFile by itself cannot remove a folder that has files in it, so whatever was written
    // below this path is deleted here, after the dialog that was given the path is gone.
    settingsFolder.getFile().deleteRecursively();
}

void SimulatedUtilityWindow::showWindow()
{
    // The tick comes before the size is read, so a change it makes to the dialog's layout is
    // included. The dialog stays owned by its unique_ptr; adding it as a child only parents it.
    dialog->tick();
    addAndMakeVisible (*dialog);
    setSize (dialog->getWidth(), dialog->getHeight());
}

namespace
{
/** A driver with the kinds of entries the device menu treats apart. */
struct MenuSampleDriver final : public vbDevice
{
    MenuSampleDriver()
    {
        // Each tuple is id, display name and legacy flag. The ids run from 0 to 255, so the cast
        // to uint8 below loses nothing. Only id 3 carries the legacy flag.
        const std::tuple<int, const char*, bool> entries[] = { { 0, "(none)", false }, { 3, "Zib-Fx II", true },
                                                               { 16, "Zib-Fx III", false }, { 17, "KR2", false },
                                                               { 18, "KR5", false }, { 255, "Any Vandrel device", false } };

        for (const auto& [id, name, legacy] : entries)
        {
            DeviceModelEntry entry;
            entry.modelId = (juce::uint8) id;
            entry.displayName = name;
            entry.legacy = legacy;
            modelList.add (entry);
        }
    }
};

/** The utility window over a simulated KR5 of firmware 5.01 (connected) or on ports that do not
    open, in send or receive mode, as the launcher shows it. */
class UtilityWindowView final : public SimulatedUtilityWindow
{
public:
    explicit UtilityWindowView (const juce::String& state)
    {

        // The test is case-sensitive: "sendConnected" does not contain "NotConnected" and counts
        // as connected, "receiveNotConnected" does and selects the absent port names instead.
        const auto connected = ! state.contains ("NotConnected");
        dialog->getPorts().selectServedDevice (connected ? "kr5-simulator-in" : "absent-in", connected ? "kr5-simulator-out" : "absent-out");

        if (state.startsWith ("receive"))
            if (auto* tab = dialog->getWidgets().btnTabRecv.get())
                dialog->buttonClicked (tab);

        // Identification needs messages to be dispatched, so the loop pumps the queue in steps of
        // 10 ms, at most 300 times or about 3 seconds. It ends as soon as the dialog is identified
        // and is skipped when not connected. After a timeout the window is still drawn, in
        // whatever state it has reached.
        for (int i = 0; i < 300 && connected && ! dialog->isIdentified(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        showWindow();
    }
};

/** A window without engine whose parts the other entries show: the release notes, the device
    menu, the hide-legacy check box. */
struct BareUtility
{
    // The null engine means there are no ports to scan or close here. The driver is declared
    // before the dialog, so it outlives the dialog that receives it through addDriver.
    BareUtility()
    {
        auto& utility = UtilitySkin::get();
        dialog = std::make_unique<VandrelBotDialog> (nullptr, utility.skin, settingsFolder.getFile());
        dialog->setLookAndFeel (&utility.look);
        dialog->getPorts().addDriver (driver);
        dialog->getReleaseNotes().setText (utility.readEntry ("Vandrel-Bot-Release-Notes.txt").toString());
    }

    ~BareUtility()
    {
        dialog->setLookAndFeel (nullptr);
        dialog.reset();
        settingsFolder.getFile().deleteRecursively();
    }

    juce::TemporaryFile settingsFolder;
    MenuSampleDriver driver;
    std::unique_ptr<VandrelBotDialog> dialog;
};

/** Shows one part of a bare utility window as its own picture. */
class UtilityPartView final : public juce::Component
{
public:
    // The picker runs once, on a dialog already complete because the utility member is constructed
    // before this body. A JUCE component has one parent, so adding the part here takes it away
    // from its place in the dialog; the view then shrinks to the part's size.
    UtilityPartView (std::function<juce::Component& (VandrelBotDialog&)> pick)
    {
        auto& part = pick (*utility.dialog);
        part.setTopLeftPosition (0, 0);
        addAndMakeVisible (part);
        setSize (part.getWidth(), part.getHeight());
    }

    // Detaches the part without deleting it, before the utility member and its dialog are
    // destroyed.
    ~UtilityPartView() override { removeAllChildren(); }

private:
    BareUtility utility;
};

/** The utility's title bar as its look draws it, with its two skin buttons. */
class TitleBarView final : public juce::Component
{
public:
    explicit TitleBarView (bool isActive) : active (isActive)
    {
        auto& look = UtilitySkin::get().look;
        setSize (420, look.getTitlebarHeight());

        // The creation order fixes the indices used below: buttons[0] is minimise and buttons[1]
        // is close. The array owns both.
        for (auto type : { juce::DocumentWindow::minimiseButton, juce::DocumentWindow::closeButton })
            addAndMakeVisible (buttons.add (look.createDocumentWindowButton (type)));

        // This window is never shown; it exists only because the look's positioning method wants a
        // DocumentWindow. The null argument is the maximise button, which this title bar does not
        // have.
        juce::DocumentWindow frame ("VANDREL-BOT", {}, 0);
        look.positionDocumentWindowButtons (frame, 0, 0, getWidth(), getHeight(), buttons[0], nullptr, buttons[1], false);
    }

    void paint (juce::Graphics& g) override
    {
        auto& look = UtilitySkin::get().look;
        const auto& icon = look.getTitleIcon();
        look.drawTitleBar (g, getWidth(), getHeight(), "VANDREL-BOT", active, icon.isValid() ? &icon : nullptr);
    }

private:
    bool active;
    juce::OwnedArray<juce::Button> buttons;
};

/** The utility's menus. */
struct UtilityMenus final : public juce::MenuBarModel
{
    juce::StringArray getMenuBarNames() override { return { "File", "Device", "Help" }; }
    // The menus are empty because the pictures show only the bar and its names, never an opened
    // list.
    juce::PopupMenu getMenuForIndex (int, const juce::String&) override { return {}; }
    void menuItemSelected (int, int) override {}
};
} // namespace

std::vector<GalleryEntry> makeUtilityEntries()
{
    std::vector<GalleryEntry> entries;

    // The state names must match the text that the factories compare with. UtilityWindowView looks
    // for "receive" at the start and "NotConnected" anywhere, so renaming a state here means
    // changing that test too.
    entries.push_back ({ {}, "utilityWindow", { "sendConnected", "sendNotConnected", "receiveConnected", "receiveNotConnected" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<UtilityWindowView> (state); },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityReleaseNotes", { "shipped" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                         {
                             return std::make_unique<UtilityPartView> ([] (VandrelBotDialog& dialog) -> juce::Component&
                                                                       { return dialog.getReleaseNotes().prepare(); });
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityDeviceMenu", { "send", "receive", "hideLegacy" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             // This utility is local and ends when the lambda returns, so the
                             // component returned must hold its own rows and keep no reference to
                             // the dialog.
                             BareUtility utility;
                             auto& widgets = utility.dialog->getWidgets();

                             if (state == "receive")
                                 utility.dialog->buttonClicked (widgets.btnTabRecv.get());

                             // Set before buildDeviceMenu is called, since no notification goes
                             // out and nothing would rebuild a menu made earlier.
                             if (state == "hideLegacy")
                                 widgets.checkHideLegacyDevices->setToggleState (true, juce::dontSendNotification);

                             return popupMenu (UtilitySkin::get().look, rowsOf (utility.dialog->getPorts().buildDeviceMenu (utility.dialog->isSendMode())));
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityTitleBar", { "active", "inactive" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<TitleBarView> (state == "active"); },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityPopupMenu", { "normal" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                         {
                             MenuRow highlighted { "KR2" };
                             highlighted.highlighted = true;
                             MenuRow disabled { "Zib-Fx II" };
                             disabled.enabled = false;
                             MenuRow separator;
                             separator.separator = true;
                             return popupMenu (UtilitySkin::get().look,
                                               { MenuRow { "Zib-Fx III" }, highlighted, MenuRow { "KR5" }, disabled, separator,
                                                 MenuRow { "Any Vandrel device" } });
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityMenuBar", { "normal", "open", "disabled" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             // Index 1 is "Device", counting the names from 0; -1 means that no
                             // menu is open. Only the disabled state passes false as the last
                             // argument.
                             return menuBar (UtilitySkin::get().look, std::make_unique<UtilityMenus>(), 300, 24,
                                             state == "open" ? 1 : -1, state != "disabled");
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "checkHideLegacyDevices", { "ticked", "unticked", "disabled" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             return std::make_unique<UtilityPartView> (
                                 [state] (VandrelBotDialog& dialog) -> juce::Component&
                                 {
                                     auto& box = *dialog.getWidgets().checkHideLegacyDevices;
                                     // Both tests are negative, so "disabled" gives a box that is
                                     // ticked as well as disabled, and "ticked" one that is ticked
                                     // and enabled.
                                     box.setToggleState (state != "unticked", juce::dontSendNotification);
                                     box.setEnabled (state != "disabled");
                                     return box;
                                 });
                         },
                         "<Widget/>" });
    return entries;
}
