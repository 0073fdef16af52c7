/*
 * Draws the capture window by really running it. The constructor connects a simulated device to a
 * MIDI engine, opens the dialog on them and polls it by hand until the wanted state is reached, so
 * building a view takes real time. The states lie along one path, idle, then capturing, then
 * finished, and the constructor returns early at the one asked for.
 */
#include "IrCaptureGallery.h"

#include "GalleryPageServices.h"
#include "tools/ircapture/IrCaptureDialog.h"
#include "protocol/MidiProcessing.h"
#include "simulator/SimulatedKR5.h"

namespace
{
/** The window over a KR5 of firmware 12.00, on the program's MIDI engine and a simulated KR5
    whose captures keep it busy for a moment, driven in real time into the state drawn. */
class IrCaptureView final : public juce::Component
{
public:
    IrCaptureView (PageServices& services, const juce::String& state)
    {
        for (auto parameter : { IrCaptureDialog::irTypeParam, IrCaptureDialog::methodParam, IrCaptureDialog::processingParam })
            services.learnDefinition (IrCaptureDialog::globalBlock, parameter);

        device.setReplyLatencyMs (0);
        device.changeIrCapture ([] (SimulatedIrCapture& capture) { capture.setBusyMs (busyMs); });
        engine.getPortManager().addPortProvider (device);
        engine.scanPorts();
        engine.openPortsByName ("KR5", "KR5", false);

        devices = makeFirmware12Device (services);
        dialog = std::make_unique<IrCaptureDialog> (
            Z3ComponentComm::Services { &engine, &services.effects, &services.settings, devices.get() },
            IrCaptureDialog::Tools { const_cast<SkinManager*> (services.factory.getServices().skin), &services.layouts,
                                     &services.factory, nullptr });
        setSize (dialog->getWidth(), dialog->getHeight());
        addAndMakeVisible (*dialog);

        dialog->show();
        dialog->getNameEditor()->setText ("Room 4x12 SM57");
        // Before the first requests go out nothing is outstanding either, so at least six polls
        // have to pass before an empty list counts as done.
        pollUntil ([this] { return dialog->getOutstandingRequests().isEmpty() && polls > 5; });

        if (state == "idle")
            return;

        dialog->runCapture();
        // The first reply to the capture is enough here; the device's busy time leaves the capture
        // still running when the picture is drawn.
        pollUntil ([this] { return dialog->getStatus().replyCount > 0; });

        if (state == "capturing")
            return;

        pollUntil ([this] { return dialog->getResult().hasIr() && dialog->getResult().hasCab() && ! dialog->isBusy(); });
    }

    ~IrCaptureView() override
    {
        // The dialog goes first because it uses the engine and the device model, and the ports are
        // closed before their provider is withdrawn.
        dialog.reset();
        engine.stopForShutdown();
        engine.closePorts();
        engine.getPortManager().removePortProvider (device);
    }

private:
    static constexpr juce::uint32 busyMs = 300;

    template <typename Condition>
    void pollUntil (Condition&& condition)
    {
        // Gives up after 400 rounds of 10 ms, about four seconds plus polling time. No error is
        // raised then, and the view is drawn in the state it has reached.
        for (int i = 0; i < 400 && ! condition(); ++i)
        {
            juce::Thread::sleep (10);
            dialog->poll();
            ++polls;
        }
    }

    SimulatedKR5 device;
    MidiProcessing engine;
    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<IrCaptureDialog> dialog;
    int polls = 0;
};
} // namespace

std::vector<GalleryEntry> makeIrCaptureEntries()
{
    // The section is empty, so the sample element provides the non-null style that run asks for;
    // the builder ignores it.
    return { GalleryEntry { {}, "irCaptureDialog", { "idle", "capturing", "finished" },
                            [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                            { return std::make_unique<IrCaptureView> (servicesFor (skin), state); },
                            "<Widget/>" } };
}
