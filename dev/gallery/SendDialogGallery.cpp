/*
 * Makes gallery views of the send dialogs and of the utility window during and after a send. For a
 * dialog, SendDialogView lets a driver fill it through its usual calls while a temporary prompt
 * service answers at once, then takes the filled dialog in as a child under a drawn title bar. For
 * the window, the views load data, press the begin button and run the message loop until the
 * simulated KR5 has brought the send to the wanted point. Building a view can therefore block for
 * some seconds, and it has to happen on the message thread.
 */
#include "SendDialogGallery.h"

#include "LookAndFeelPreviews.h"
#include "UtilityGallery.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFunctions.h"
#include "simulator/SimulatedImageStream.h"
#include "simulator/SimulatedKR5.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"

using namespace LookAndFeelPreviews;

namespace
{
/** A prompt service that leaves each dialog filled without showing it, as if it was closed. */
struct UnshownDialogs final : public PromptService
{
    int ask (const Prompt&) override { return -1; }
    void tell (const Prompt&) override {}
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    int runDialog (const DialogRequest& request) override
    {
        // The title is known only from the request, so it is kept here for the view to draw. If no
        // dialog is run, it stays empty.
        title = request.title;
        return result;
    }

    juce::String title;
    // What runDialog answers. It stays 0 while a dialog is merely filled and is set to 1 where a
    // send has to go ahead.
    int result = 0;
};

/** One send dialog of a KR5 driver, filled by the given run, under the title bar of its window. */
class SendDialogView final : public juce::Component
{
public:
    // The fill runs once, inside this constructor, and returns the dialog to show. The driver has
    // its device and skin before that, so the dialog is filled by a driver that is set up.
    SendDialogView (std::function<SendFileDialog& (SendFileDialogs&)> fill)
    {
        driver.setConnectedDevice (18, {}, {});
        driver.loadSkin (getUtilityGallerySkin());

        {
            // The override lasts only for this block. The title has to be copied before its end,
            // because the prompt service is destroyed there.
            UnshownDialogs prompts;
            PromptService::ScopedOverride unshown (prompts);
            // The address of a dialog reached through the driver: the view uses it but never
            // deletes it.
            dialog = &fill (driver.getSendDialogs());
            title = prompts.title;
        }

        const auto titleHeight = getUtilityGalleryLook().getTitlebarHeight();
        dialog->setLookAndFeel (&getUtilityGalleryLook());
        dialog->setTopLeftPosition (0, titleHeight);
        addAndMakeVisible (*dialog);
        // The view is as wide as the dialog and taller by the title bar: a 400 by 300 dialog under
        // a bar of 24 gives 400 by 324.
        setSize (dialog->getWidth(), titleHeight + dialog->getHeight());
    }

    ~SendDialogView() override
    {
        // The dialog is released from the look and from this parent while it still exists; the
        // driver it was reached through is destroyed after this body.
        dialog->setLookAndFeel (nullptr);
        removeAllChildren();
    }

    /** Puts a component over the dialog at a point of the dialog. */
    void addOver (std::unique_ptr<juce::Component> component, juce::Point<int> at)
    {
        // Ownership passes to the view, and a component added earlier is deleted. The point is
        // relative to the dialog, so the dialog's own position is added: (20, 50) under a bar of
        // 24 becomes (20, 74).
        over = std::move (component);
        over->setTopLeftPosition (at + dialog->getPosition());
        addAndMakeVisible (*over);
        // The view only ever grows, so a menu reaching past the dialog's edge is not cut off.
        setSize (juce::jmax (getWidth(), over->getRight()), juce::jmax (getHeight(), over->getBottom()));
    }

    SendFileDialog& getDialog() { return *dialog; }
    SendFileDialogs& getDialogs() { return driver.getSendDialogs(); }

    void paint (juce::Graphics& g) override
    {
        auto& look = getUtilityGalleryLook();
        g.fillAll (juce::Colour (SendFileDialogs::backgroundColour));
        const auto& icon = look.getTitleIcon();
        // The bar takes the dialog's width, not the view's, so it does not stretch when addOver
        // has widened the view. An icon that is not valid is passed as none.
        look.drawTitleBar (g, dialog->getWidth(), look.getTitlebarHeight(), title, true, icon.isValid() ? &icon : nullptr);
    }

private:
    // Declared first and so destroyed last, after the component lying over the dialog.
    KR5Device driver;
    SendFileDialog* dialog = nullptr;
    std::unique_ptr<juce::Component> over;
    juce::String title;
};

/** Keeps the texts the window shows and leaves its dialogs filled, as if answered Send. */
struct ShownTexts final : public PromptService
{
    // Unlike UnshownDialogs, which answers -1, this gives the first answer, 0, so that questions
    // do not hold up the send.
    int ask (const Prompt&) override { return 0; }
    // The texts are kept in the order told. SendEndedWindowView waits for the first one and puts
    // it in its box.
    void tell (const Prompt& prompt) override { texts.add (prompt.text); }
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    int runDialog (const DialogRequest&) override { return 1; }

    juce::StringArray texts;
};

/** A firmware file of a few kilobytes for the simulated KR5 (header, data, end). */
juce::MemoryBlock firmwareFile()
{
    // The image is 4000 zero bytes; only its length matters to the views.
    juce::MemoryBlock header, image (4000, true);
    const juce::uint8 fields[] { 18, 6, 0 };
    header.append (fields, sizeof (fields));
    // The image length follows the three fields, starting at offset 3, in four groups of seven
    // bits. 4000 is 31 x 128 + 32, so it fills two of them and the others are zero.
    writeSeptets (header, (int) header.getSize(), (juce::uint32) image.getSize(), 4);
    std::vector<juce::MidiMessage> messages;
    SimulatedImageStream::appendMessages (messages, 18,
                                          { SysExFunction::firmwareStart, 0x7E, SysExFunction::firmwareEnd }, header, image);
    juce::MemoryBlock file;

    // The file is the raw bytes of the messages one after another, with nothing between them.
    for (const auto& message : messages)
        file.append (message.getRawData(), (size_t) message.getRawDataSize());

    return file;
}

/** The utility window on a simulated KR5 after a firmware send: "Please wait..." with a full bar,
    or the box that tells the send is over over the window. */
class SendEndedWindowView final : public SimulatedUtilityWindow
{
public:
    explicit SendEndedWindowView (bool pleaseWait)
    {
        // Both live until the constructor ends, so the prompts of the whole send arrive here. The
        // override is declared second and therefore ends before the service it points to.
        ShownTexts prompts;
        PromptService::ScopedOverride showing (prompts);
        device.setReplyLatencyMs (0);
        // The large value holds the notice back while this constructor runs, which leaves "Please
        // wait..." standing; 0 lets the notice come without a wait.
        driver.setFirmwareNoticeDelay (pleaseWait ? 600000 : 0);
        dialog->getPorts().selectServedDevice ("kr5-simulator-in", "kr5-simulator-out");

        // Runs the message loop in steps of 10 ms so that replies can arrive, and stops as soon as
        // the device is identified. The limit of 300 rounds, about 3 seconds, keeps the gallery
        // from hanging.
        for (int i = 0; i < 300 && ! dialog->isIdentified(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        dialog->loadSendData (firmwareFile(), "/home/user/KR5-Firmware-6.00.syx");
        // The button's handler is called directly, so no mouse or visible window is needed; a
        // dialog it runs is answered 1 at once.
        dialog->buttonClicked (dialog->getWidgets().btnBegin.get());

        // With pleaseWait the loop ends when the transfer does. Otherwise it also goes on until a
        // text has been told, because the notice may come after the transfer. It gives up after
        // 500 rounds.
        for (int i = 0; i < 500 && (dialog->isTransferring() || (! pleaseWait && prompts.texts.isEmpty())); ++i)
        {
            // The dialog's periodic work is driven by hand here, once a round.
            dialog->tick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        showWindow();

        // The bar moves to its value on its own timer.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

        // The "Please wait..." view is complete without a box, and without a text there would be
        // nothing to put in one.
        if (pleaseWait || prompts.texts.isEmpty())
            return;

        // The box becomes a child of the view instead of a window of its own, so it is part of the
        // same picture.
        box = std::make_unique<juce::AlertWindow> ("KR5-Edit", prompts.texts[0], juce::MessageBoxIconType::InfoIcon);
        box->addButton ("OK", 1);
        box->setLookAndFeel (&getUtilityGalleryLook());
        // The box is centred last, since its button and its look can change its size. In a window
        // 600 wide, a box of 400 starts at x = 100.
        box->setTopLeftPosition ((getWidth() - box->getWidth()) / 2, (getHeight() - box->getHeight()) / 2);
        addAndMakeVisible (*box);
    }

    ~SendEndedWindowView() override
    {
        // There is no box in the "Please wait..." view, or when no text came.
        if (box != nullptr)
            box->setLookAndFeel (nullptr);
    }

private:
    std::unique_ptr<juce::AlertWindow> box;
};

/** The utility window on a simulated KR5 that answers slowly, part-way through sending all
    banks: the progress row and bar while the stream runs. */
class SendingWindowView final : public SimulatedUtilityWindow
{
public:
    SendingWindowView()
    {
        // The delay slows the stream enough for the loop below to catch it part-way.
        device.setReplyLatencyMs (15);
        dialog->getPorts().selectServedDevice ("kr5-simulator-in", "kr5-simulator-out");

        for (int i = 0; i < 300 && ! dialog->isIdentified(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        // 160 presets of 64 words: all banks, sent from preset 0 without a question.
        juce::MemoryBlock file;
        juce::MidiMessage message;
        const std::vector<juce::uint16> words (64, 0x1234);

        for (int n = 0; n < 160; ++n)
        {
            // The preset number is split into a part above 127 and a part of seven bits: n = 130
            // gives 1 and 2, and the last, 159, gives 1 and 31. The 64 has to match the number of
            // words sent next.
            buildPresetHeader (message, 18, { (juce::uint16) (n / 128), (juce::uint16) (n % 128), 64 });
            file.append (message.getRawData(), (size_t) message.getRawDataSize());
            buildPresetDataMessage (message, 18, 64, words.data());
            file.append (message.getRawData(), (size_t) message.getRawDataSize());
            // Each preset is closed by its own end message, so the file holds 3 x 160 = 480
            // messages.
            buildPresetEndMessage (message, 18, 0);
            file.append (message.getRawData(), (size_t) message.getRawDataSize());
        }

        dialog->loadSendData (file, "/home/user/KR5-all-banks.syx");

        {
            // The override covers just the click, whose dialog must be answered 1 for the send to
            // start. The stream then goes on through the message loop below.
            UnshownDialogs prompts;
            PromptService::ScopedOverride sendAll (prompts);
            prompts.result = 1;
            dialog->buttonClicked (dialog->getWidgets().btnBegin.get());
        }

        // Stops once 40 percent has been sent, or after about 3 seconds. The window is then shown
        // with the send still under way, so the picture's exact progress can vary a little.
        for (int i = 0; i < 300 && engine.getMultiMessageSender().getProgress() < 0.4; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        showWindow();
    }
};

// The position in the list gives the bank's first preset: index 2 is Bank C, starting at 2 x 128 =
// 256.
const juce::StringArray bankNames { "Bank A (Presets 000 - 127)", "Bank B (Presets 128 - 255)", "Bank C (Presets 256 - 383)",
                                    "Bank D (Presets 384 - 511)" };
// Written for one bank. The all-banks view replaces "128" with "512", so that number must stay in
// the text exactly once.
const juce::String overwriteText ("Warning!\n\nIf you continue, you will permanently overwrite 128 presets in your KR5.");
} // namespace

std::vector<GalleryEntry> makeSendDialogEntries()
{
    std::vector<GalleryEntry> entries;

    entries.push_back ({ {}, "sendSystemDialog", { "normal" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                         {
                             return std::make_unique<SendDialogView> (
                                 [] (SendFileDialogs& dialogs) -> SendFileDialog&
                                 {
                                     // The call reaches the prompt service, which returns at once,
                                     // so the dialog is already filled when it is handed back on
                                     // the next line.
                                     dialogs.showSystemSendDialog (
                                         18, "KR5-261216-101500-system+gb+kw.syx",
                                         "Warning!\n\nIf you continue, you will overwrite Global Blocks, Global Settings "
                                         "(Global, I/O, MIDI/Remote, and Tuner), and Foot Control Settings. A System Backup "
                                         "file does NOT overwrite presets or firmware.\n\nPlease ensure the target system "
                                         "has the same firmware version as the system where the backup was created.");
                                     return dialogs.getSystemDialog();
                                 });
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "sendBankDialog", { "choice", "menuOpen", "chosen", "allBanks" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             // Of the four states only "allBanks" changes how the dialog is
                             // filled. The other three share one fill and differ in what is done
                             // to the finished view.
                             const auto allBanks = state == "allBanks";
                             auto view = std::make_unique<SendDialogView> (
                                 [allBanks] (SendFileDialogs& dialogs) -> SendFileDialog&
                                 {
                                     // Receives the choice but is dropped when the fill ends; the
                                     // "chosen" state sets the button's text itself.
                                     int chosen = -1;
                                     dialogs.setupBankSendDialog (18, allBanks ? allPresetBanksFile : presetBankFile,
                                                                  allBanks ? "KR5-all-banks.syx" : "KR5-261216-101500-bank-C.syx",
                                                                  allBanks ? juce::String (overwriteText).replace ("128", "512")
                                                                           : overwriteText,
                                                                  allBanks ? juce::StringArray() : bankNames, chosen);
                                     return dialogs.getBankDialog();
                                 });

                             auto& button = *view->getDialog().btnBank;

                             if (state == "chosen")
                             {
                                 // Bank C is the bank named in the file name above, so the picture
                                 // is consistent.
                                 button.setValueText (bankNames[2]);
                                 button.refreshDisplay();
                             }

                             // The menu is built from the dialogs after the fill has set them up.
                             // It hangs from the button's lower left corner, given relative to the
                             // dialog, and addOver allows for the title bar.
                             if (state == "menuOpen")
                                 view->addOver (popupMenu (getUtilityGalleryLook(), rowsOf (view->getDialogs().buildDestinationMenu())),
                                                button.getBounds().getBottomLeft());

                             return view;
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "sendCabDialog", { "user", "scratchpad" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         {
                             const auto user = state == "user";
                             return std::make_unique<SendDialogView> (
                                 [user] (SendFileDialogs& dialogs) -> SendFileDialog&
                                 {
                                     CabDestination destination { 0, user ? 512 : 2, user };
                                     // The choice is ticked before the dialog is shown, and with a
                                     // synchronous notification, so its listeners have already run
                                     // when the dialog is filled.
                                     auto& dialog = dialogs.getCabDialog();
                                     (user ? dialog.checkUser : dialog.checkScratchpad)->setToggleState (true, juce::sendNotificationSync);
                                     dialogs.showCabSendDialog (18, "Vintage 4x12 V30.syx", { "User" }, destination);
                                     return dialog;
                                 });
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "sendInformationDialog", { "normal" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                         {
                             return std::make_unique<SendDialogView> (
                                 [] (SendFileDialogs& dialogs) -> SendFileDialog&
                                 {
                                     // No dialog is run here: the texts go straight into the
                                     // labels, without telling their listeners.
                                     auto& dialog = dialogs.getInformationDialog();
                                     dialog.labelFileName->setText ("KR5-Firmware-5.01.syx", juce::dontSendNotification);
                                     dialog.labelInfo->setText ("The information dialog shows a longer text, such as release "
                                                                "notes, with Send and Cancel below it.",
                                                                juce::dontSendNotification);
                                     return dialog;
                                 });
                         },
                         "<Widget/>" });
    entries.push_back ({ {}, "utilitySending", { "allBanks" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<SendingWindowView>(); },
                         "<Widget/>" });
    // The flag is true just for "pleaseWait", so "firmwareNotice" gets the view with the box.
    entries.push_back ({ {}, "utilitySendEnded", { "pleaseWait", "firmwareNotice" },
                         [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                         { return std::make_unique<SendEndedWindowView> (state == "pleaseWait"); },
                         "<Widget/>" });
    return entries;
}
