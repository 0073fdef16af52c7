/*
 * Puts the firmware panels, the update dialog and the utility window into fixed stages of an
 * update without any real download or device. The sample functions describe an installed 5.01 and
 * an offered 5.02, which the two panel views show directly; the window view instead finds its
 * offer through a feed on a local HTTP server. Several controls change only through timers or
 * posted messages, so the constructors run the message loop for a while before the view is ready.
 * These views take their skin from the utility gallery and ignore the one handed to the entry's
 * builder.
 */
#include "FirmwareOfferGallery.h"

#include "UtilityGallery.h"
#include "protocol/SysExFunctions.h"
#include "support/LocalHttpServer.h"
#include "updates/QELFirmwareUpdate.h"
#include "updates/UpdateAddresses.h"
#include "updates/VandrelBotFirmwareOffer.h"
#include "updates/VandrelBotLookAndFeel.h"
#include "updates/vbFirmwarePanel.h"
#include "updates/vbMultiFirmwarePanel.h"

namespace
{
constexpr auto sampleNotes = "KR5 firmware 5.02\n\n"
                             "- Two new amp models: the Brightline 30 and the Marrow Lead.\n"
                             "- The tuner settles faster on low strings.\n"
                             "- Scenes keep the expression pedal's position when switched.\n"
                             "- Fixed: the looper could stop recording after 28 seconds.\n";

// Version 5.02 is stored as major 5 and revision 2. With zipped set, the release also lists three
// files in the order in which they are to be installed; the last one has an empty document name.
FirmwareReleaseInfo sampleRelease (bool zipped)
{
    FirmwareReleaseInfo release;
    release.modelId = 18;
    release.productName = "KR5";
    release.major = 5;
    release.revision = 2;
    release.compatibility = true;
    release.releaseNotes = sampleNotes;
    release.firmware.isZip = zipped;

    if (zipped)
    {
        release.firmware.zipAssets.add ({ "main.syx", "Main firmware", "Install this first.", "main.pdf" });
        release.firmware.zipAssets.add ({ "dsp.syx", "DSP firmware", "Install this second.", "dsp.pdf" });
        release.firmware.zipAssets.add ({ "boot.syx", "Boot loader", "Install this last.", "" });
    }

    return release;
}

DeviceVersionInfo installedVersion()
{
    DeviceVersionInfo version;
    version.model = 18;
    version.major = 5;
    version.minor = 1;
    return version;
}

/** The firmware panel offering 5.02 to a KR5 with 5.01, in the utility's look. */
class FirmwarePanelView final : public juce::Component
{
public:
    FirmwarePanelView() : panel (getUtilityGallerySkin())
    {
        panel.setLookAndFeel (&getUtilityGalleryLook());
        panel.setRelease (installedVersion(), sampleRelease (false));
        panel.setTopLeftPosition (0, 0);
        addAndMakeVisible (panel);
        setSize (panel.getWidth(), panel.getHeight());
    }

    // The look is shared and does not belong to this view, so the panel lets go of it before it is
    // destroyed.
    ~FirmwarePanelView() override { panel.setLookAndFeel (nullptr); }

private:
    vbFirmwarePanel panel;
};

/** The firmware update component's "Update Info" notice, or its progress view at 40 % or at the
    end ("Processing..."). */
class FirmwareUpdateView final : public juce::Component
{
public:
    explicit FirmwareUpdateView (const juce::String& state)
        : update (&getUtilityGallerySkin(), 18, 5, 2, "5.02", nullptr, {})
    {
        // Either the whole component or just its info panel becomes the visible child, and the
        // view takes its size from that one. The info panel is fetched after prepareUpdateDialog,
        // which gets the release to show.
        juce::Component* shown = &update;

        if (state == "info")
        {
            auto release = sampleRelease (false);
            release.eol = true;
            update.prepareUpdateDialog (release);
            shown = update.getInfoPanel();
        }
        else
        {
            // getProgressValue gives access to the value itself, so assigning to it moves the bar:
            // 1.0 for "processing" and 0.4 for the other progress state.
            update.getProgressView().getProgressValue() = state == "processing" ? 1.0 : 0.4;
            update.getProgressView().showProgress();

            // The bar takes its value on its own timer.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (800);
        }

        shown->setTopLeftPosition (0, 0);
        addAndMakeVisible (shown);
        setSize (shown->getWidth(), shown->getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffd3d3d3)); }

private:
    QELFirmwareUpdate update;
};

/** The utility window over a simulated KR5 of 5.01, a feed offering 5.02: the notice of the offer,
    or the notice that the downloaded firmware is ready. */
class FirmwareNoticeWindowView final : public SimulatedUtilityWindow
{
public:
    explicit FirmwareNoticeWindowView (const juce::String& state)
    {
        // The feed is built with the server's own address, so the firmware link in it also leads
        // back to the local server.
        server.setRoute ("/rss/firmware/firmware.xml",
                         LocalHttpServer::text ("<FIRMWAREFEED><PRODUCT modelID=\"18\" name=\"KR5\"><VERSION major=\"5\" "
                                                "revision=\"2\" compatibility=\"true\"><FIRMWARE url=\""
                                                    + server.url ("/kr5-5.02.syx")
                                                    + "\"/></VERSION></PRODUCT></FIRMWAREFEED>",
                                                200, "text/xml"));
        // Set before the device is selected and before the first tick, so that the firmware check
        // already asks the local server.
        dialog->getSettings().getPropertySet().setValue (UpdateAddresses::serverKey, server.url ({}));
        dialog->getPorts().selectServedDevice (SimulatedKR5::Identity().inputIdentifier, SimulatedKR5::Identity().outputIdentifier);

        // Each round ticks the dialog and then lets messages run for 1 ms, so that the check can
        // make progress. The limit of 10000 rounds keeps the gallery from hanging if the check
        // never ends; the window is then shown as it is.
        for (int i = 0; i < 10000 && ! dialog->getFirmwareOffer().isCheckDone(); ++i)
        {
            dialog->tick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        }

        if (state == "ready")
        {
            // What a finished download hands the window.
            juce::MemoryBlock firmware;

            // The start and end messages are joined into one block in this order, each with the
            // same four bytes as payload and no firmware data between them.
            for (auto function : { SysExFunction::firmwareStart, SysExFunction::firmwareEnd })
            {
                juce::MidiMessage message;
                const juce::uint8 payload[] = { 1, 2, 3, 4 };
                buildSysEx (message, function, payload, sizeof (payload), 18);
                firmware.append (message.getRawData(), (size_t) message.getRawDataSize());
            }

            dialog->loadSendData (firmware, {}, true);
        }

        showWindow();
    }

private:
    LocalHttpServer server;
};

/** The driver's multi-file firmware panel for a release of three files: idle, the second file
    sending at 60 %, or the device given time after it. */
class MultiFirmwarePanelView final : public juce::Component,
                                     private vbPanel::Listener
{
public:
    explicit MultiFirmwarePanelView (const juce::String& state)
    {
        // The skin is loaded before the panel is fetched, since the panel is used by reference
        // from the next line on.
        driver.loadSkin (getUtilityGallerySkin());
        auto& panel = *driver.getMultiFirmwarePanel();
        panel.setLookAndFeel (&getUtilityGalleryLook());
        panel.setDeviceInfo (installedVersion(), {});
        panel.setRelease ({}, sampleRelease (true));
        panel.setListener (this);
        panel.setTopLeftPosition (0, 0);
        addAndMakeVisible (panel);
        setSize (panel.getWidth(), panel.getHeight());
        panel.updateTransferState (true, false, false);

        if (state != "idle")
        {
            // triggerClick only posts the click, so the loop below has to run before the click
            // takes effect. Row 1 is the second file, and it must have been started before the
            // transfer state is changed.
            panel.getRows()[1]->btnBegin->triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            // The second flag is set for "sending" and the third for "pleaseWait", so the two are
            // never on together. The idle state keeps the call above with both off.
            panel.updateTransferState (true, state == "sending", state == "pleaseWait");

            if (state == "sending")
                panel.getRows()[1]->progressBar->getProgress() = 0.6;

            // The bars take their values on their own timers.
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
        }
    }

    // The panel comes from the driver, which is still alive while this body runs. Listener and
    // look are cleared and the panel is taken out of the view first, so that it keeps no pointer
    // to a view that is being destroyed.
    ~MultiFirmwarePanelView() override
    {
        driver.getMultiFirmwarePanel()->setListener (nullptr);
        driver.getMultiFirmwarePanel()->setLookAndFeel (nullptr);
        removeAllChildren();
    }

private:
    // The panel gets a listener, but its accept and cancel buttons have nothing to do in a
    // picture.
    void panelAccepted() override {}
    void panelCancelled() override {}

    KR5Device driver;
};

// Turns a function that needs only the state name into a full gallery builder, dropping the skin
// and the XML element. The function is captured by copy because the builder is called after make
// has returned.
GalleryEntry::Builder make (std::function<std::unique_ptr<juce::Component> (const juce::String&)> build)
{
    return [build] (const SkinManager&, const juce::XmlElement&, const juce::String& state) { return build (state); };
}
} // namespace

std::vector<GalleryEntry> makeFirmwareOfferEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back ({ {}, "utilityFirmwarePanel", { "offer" },
                         make ([] (const juce::String&) { return std::make_unique<FirmwarePanelView>(); }), "<Widget/>" });
    entries.push_back ({ {}, "firmwareUpdateDialog", { "info", "progress40", "processing" },
                         make ([] (const juce::String& s) { return std::make_unique<FirmwareUpdateView> (s); }),
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityFirmwareNotice", { "available", "ready" },
                         make ([] (const juce::String& s) { return std::make_unique<FirmwareNoticeWindowView> (s); }),
                         "<Widget/>" });
    entries.push_back ({ {}, "utilityMultiFirmwarePanel", { "idle", "sending", "pleaseWait" },
                         make ([] (const juce::String& s) { return std::make_unique<MultiFirmwarePanelView> (s); }),
                         "<Widget/>" });
    return entries;
}
