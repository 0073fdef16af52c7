/*
 * Checks a product's update feed, offers a newer release in a dialog and downloads its installer
 * on a background thread. checkAndPrompt() fetches and parses the feed and hands the result to
 * offerRelease(), which stores it as the current release; the texts, the dialog and
 * downloadOfferedInstaller() all read it from there. The progress view follows the download thread
 * and calls finishDownload(), which records the outcome, tells the listeners and closes the
 * window. The skin's widgets are optional, and without its panel the questions appear as plain
 * boxes. One lock guards the running feed fetch, another the download's outcome.
 */
#include "QELAutoUpdate.h"

#include "QELAutoUpdateDownloadThread.h"
#include "UpdateAddresses.h"
#include "UpdateFeedReader.h"
#include "UpdateFolderSetting.h"
#include "platform/UpdateWebStream.h"
#include "desktop/PromptService.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "UpdateSkinWidgets.h"

using namespace UpdateSkinWidgets;

namespace
{
constexpr auto dialogTitle = "Software Update";
constexpr juce::uint32 dialogBackground = 0xffd3d3d3;
constexpr auto offerButtonText = "Click OK to download and install the update.";

/** The products with a feed of their own: display name (the feed's folder) and feed file. */
struct ProductFeed
{
    int number;
    const char* name;
    const char* file;
};

// The numbers are the product numbers given to the constructor. A number that is not listed here
// has no feed, so its check ends without a fetch.
constexpr ProductFeed productFeeds[] = {
    { 1, "Vandrel-Bot", "vandrel-bot.xml" }, { 2, "Zib-Edit", "zib-edit.xml" }, { 3, "Murvo", "murvo.xml" },
    { 4, "WQ3-Edit", "wq3-edit.xml" },       { 5, "Murvo3", "murvo3.xml" },     { 6, "TZ6-Edit", "tz6-edit.xml" },
};
} // namespace

//==============================================================================
QELAutoUpdate::QELAutoUpdate (const SkinManager* skin, int product, int installedMajor, int installedMinor,
                              int installedRevision, juce::PropertySet* settingsToUse, const juce::String& key)
    : juce::Component ("QELAutoUpdate"),
      productNumber (product),
      installed { (juce::uint32) installedMajor, (juce::uint32) installedMinor, (juce::uint32) installedRevision },
      settings (settingsToUse),
      keyText (key)
{
    // The callbacks are set before the skin is read or a download can start, so the progress view
    // has them from the beginning. They capture this, which is why the destructor stops the view.
    progressView->isWindowShowing = [this] { return isWindowShowing(); };
    progressView->onFinished = [this] { finishDownload(); };

    if (skin != nullptr && skin->isSkinLoaded())
        buildFromSkin (*skin);

    // Must come after the skin is built, because it also sets the tick of the toggle that the skin
    // may have made.
    loadSettings();
}

// Takes the installed version as 0.0.0 and uses no skin, so a release above 0.0.0 counts as newer
// and the question comes as a plain box.
QELAutoUpdate::QELAutoUpdate (int product, juce::PropertySet* settingsToUse)
    : QELAutoUpdate (nullptr, product, 0, 0, 0, settingsToUse, {})
{
}

QELAutoUpdate::~QELAutoUpdate()
{
    // The view follows the thread, so it is stopped before the thread object goes.
    progressView->stop();
    downloadThread.reset();
}

//==============================================================================
bool QELAutoUpdate::getFeedName (juce::URL& feed) const
{
    // When no product matches, feed is left as it was and the result is false.
    for (const auto& product : productFeeds)
    {
        if (product.number == productNumber)
        {
            feed = UpdateAddresses::read (settings).getApplicationFeed (product.name, product.file);
            return true;
        }
    }

    return false;
}

// The stream lives on this call's stack and is published in activeFetch so that
// cancelFeedReading() can reach it from another thread. The lock is held only to set and clear
// that pointer, not while reading, or a cancel would have to wait for the fetch it is meant to
// end.
bool QELAutoUpdate::fetchText (const juce::URL& url, juce::String& text, juce::String* failure) const
{
    UpdateWebStream stream (url);

    {
        const juce::ScopedLock sl (fetchLock);

        // Tested under the same lock that sets the pointer, so a cancel either stops the fetch
        // here or finds the stream to cancel. The failure text is left alone in this case.
        if (fetchCancelled)
            return false;

        activeFetch = &stream;
    }

    const auto fetched = stream.open() && stream.readAllText (text);

    if (! fetched && failure != nullptr)
        *failure = UpdateWebStream::describeFailure (url, stream.getFailureReason());

    // The pointer is cleared before the stream goes out of scope, so a late cancel does not touch
    // a destroyed stream. The lock is declared after the stream and so is released first.
    const juce::ScopedLock sl (fetchLock);
    activeFetch = nullptr;
    return fetched;
}

void QELAutoUpdate::cancelFeedReading()
{
    // The flag stays set after this call, so it also stops fetches that start later, such as the
    // release notes that follow the feed.
    const juce::ScopedLock sl (fetchLock);
    fetchCancelled = true;

    if (activeFetch != nullptr)
        activeFetch->cancel();
}

bool QELAutoUpdate::parseUpdateFeed (const juce::String& attributeName, UpdateReleaseInfo& info) const
{
    juce::URL feed;
    juce::String text;
    // Cleared first, so a reason from an earlier check does not remain. After a false result it
    // can still be empty: for a product without a feed, or a fetch cancelled before it began.
    checkFailure.clear();

    if (! getFeedName (feed) || ! fetchText (feed, text, &checkFailure))
        return false;

    // Lets the feed reader fetch release notes through the same cancellable path. No failure text
    // is passed, so notes that cannot be fetched do not set checkFailure.
    const auto fetchNotes = [this] (const juce::URL& url, juce::String& notes) { return fetchText (url, notes); };

    const auto result = UpdateFeedReader::readApplicationFeed (text, attributeName, info, fetchNotes);

    if (result == UpdateFeedReader::Result::read)
        return true;

    checkFailure = UpdateWebStream::describeFailure (feed, result == UpdateFeedReader::Result::numberOutOfRange
                                                               ? "its answer holds a version number out of range"
                                                               : "its answer is not an update feed");
    return false;
}

// Decides between a download and an install by hand. The address has to pass the same test that
// downloadInstaller() makes before it starts.
bool QELAutoUpdate::isInstallableHere() const
{
    return release.compatibility && release.installerUrl.isNotEmpty()
           && UpdateWebStream::isAllowedUrl (juce::URL (release.installerUrl));
}

juce::String QELAutoUpdate::buildOfferText() const
{
    juce::String text;

    if (productNumber == 0 || productNumber == 2 || productNumber == 4 || productNumber == 6)
        text << "IMPORTANT!\n"
             << "Before clicking OK to install this update, please review the notes below to ensure your hardware "
                "has the required firmware version!"
             << "\n\n";

    // Minor and revision are padded to two digits: 1.2.3 is shown as 1.02.03. The casts match the
    // %d of the format, since the version fields are unsigned.
    return text
           + juce::String::formatted ("Version %d.%0.2d.%0.2d is available. You have version %d.%0.2d.%0.2d installed.",
                                      (int) release.version.major, (int) release.version.minor,
                                      (int) release.version.revision, (int) installed.major, (int) installed.minor,
                                      (int) installed.revision);
}

juce::String QELAutoUpdate::buildFinalVersionText() const
{
    // The notice names the same product word for every product.
    return juce::String (release.version.major) + "." + juce::String (release.version.minor) + "."
           + juce::String (release.version.revision) + " is the final version of " + "Murvo"
           + ". No future updates are planned.";
}

int QELAutoUpdate::checkAndPrompt (const juce::String& attributeName)
{
    UpdateReleaseInfo fresh;

    // A failed check gives the same result as no newer version; the reason, if there is one, is in
    // checkFailure.
    if (! parseUpdateFeed (attributeName, fresh))
        return noNewerVersion;

    return offerRelease (fresh);
}

int QELAutoUpdate::offerRelease (const UpdateReleaseInfo& offered)
{
    setTranslucentDisabled (progressView->getCancelButton(), false);
    // Stored before anything else reads it: the texts and isInstallableHere() work from release,
    // not from the argument.
    release = offered;

    // A newer version takes precedence over the end-of-life notice, so a final release that is not
    // yet installed is offered first.
    if (release.version.isLaterThan (installed))
    {
        if (infoNotes != nullptr)
            infoNotes->setText (release.releaseNotes, false);

        if (infoLabel != nullptr)
            infoLabel->setText (buildOfferText(), juce::dontSendNotification);

        if (infoButtonLabel != nullptr)
            infoButtonLabel->setText (offerButtonText, juce::dontSendNotification);

        // The panel is reused, and the final-version notice may have centred OK and hidden Cancel,
        // so both are put back for an offer.
        if (okayButton != nullptr)
            okayButton->setTopLeftPosition (okayPositionX, okayButton->getY());

        if (cancelButton != nullptr)
            cancelButton->setVisible (true);

        if (! showInfoDialog())
            return declinedOrFinal;

        // The user has agreed either way; the result tells the caller whether the installer can be
        // downloaded here or has to be fetched by hand.
        return isInstallableHere() ? userWantsUpdate : installByHand;
    }

    if (release.eol)
    {
        showFinalVersionNotice();
        return declinedOrFinal;
    }

    return noNewerVersion;
}

void QELAutoUpdate::showFinalVersionNotice()
{
    if (infoNotes != nullptr)
        infoNotes->setText (release.eolNotes, false);

    if (infoLabel != nullptr)
        infoLabel->setText (buildFinalVersionText(), juce::dontSendNotification);

    showOkayOnly (infoButtonLabel.get(), okayButton.get(), okayCentrePositionX, cancelButton.get());

    // The answer is not used, as the notice asks nothing.
    showInfoDialog();
}

bool QELAutoUpdate::showInfoDialog()
{
    if (infoPanel == nullptr)
    {
        // Without the skin's panel the question still reaches the user, as a plain box.
        const auto isOffer = release.version.isLaterThan (installed);
        // The plain box has no label for the button hint, so it is added to the text. Release
        // notes are not shown here.
        const auto text = isOffer ? buildOfferText() + "\n\n" + offerButtonText : buildFinalVersionText();
        const auto buttons = isOffer ? juce::StringArray { "OK", "Cancel" } : juce::StringArray { "OK" };
        // ask() gives the index of the button, so OK is 0 here. The panel's dialog below ends with
        // 1 for OK, the value buttonClicked() passes.
        return PromptService::get().ask ({ PromptService::Icon::info, dialogTitle, text, buttons }) == 0;
    }

    PromptService::DialogRequest request;
    request.title = dialogTitle;
    request.content = infoPanel.get();
    request.background = juce::Colour (dialogBackground);
    request.centreAround = getParentComponent();
    request.escapeKeyCloses = true;
    request.useNativeTitleBar = true;
    request.defaultButton = okayButton.get();
    request.cancelButton = cancelButton.get();
    return PromptService::get().runDialog (request) == 1;
}

void QELAutoUpdate::closeDialog (juce::Component* component, int result)
{
    UpdateSkinWidgets::closeDialog (component, result);
}

bool QELAutoUpdate::isWindowShowing() const
{
    // The panel is shown in a dialog of its own, so it can be visible while this component is not.
    return isShowing() || (infoPanel != nullptr && infoPanel->isShowing());
}

//==============================================================================
void QELAutoUpdate::loadSettings()
{
    installerFolder = UpdateFolderSetting::read (settings, installerFolderKey);
    // Without settings the check is not skipped.
    skipCheck = settings != nullptr && settings->getBoolValue (skipCheckKey, false);

    if (noCheckOnStartupToggle != nullptr)
        noCheckOnStartupToggle->setToggleState (skipCheck, juce::dontSendNotification);
}

void QELAutoUpdate::saveSkipCheck()
{
    if (noCheckOnStartupToggle != nullptr && settings != nullptr)
        settings->setValue (skipCheckKey, noCheckOnStartupToggle->getToggleState());
}

//==============================================================================
bool QELAutoUpdate::chooseInstallerFolder (juce::File& folder)
{
    // Starts at the folder used last. A choice that is not an existing folder, as after a cancel,
    // changes neither the stored folder nor the settings.
    const auto chosen = PromptService::chooseFolder ("Save installer to...", installerFolder);

    if (! chosen.isDirectory())
        return false;

    folder = chosen;
    installerFolder = chosen;

    if (settings != nullptr)
        settings->setValue (installerFolderKey, chosen.getFullPathName());

    return true;
}

// True means that the download has started, not that it has finished; the outcome comes later
// through finishDownload(). The address is tested before the folder is asked for, so the user is
// not asked in vain.
bool QELAutoUpdate::downloadInstaller (const UpdateReleaseInfo& info, const juce::String& key)
{
    const juce::URL url (info.installerUrl);

    if (info.installerUrl.isEmpty() || ! UpdateWebStream::isAllowedUrl (url))
        return false;

    juce::File folder;

    if (! chooseInstallerFolder (folder))
        return false;

    // The old thread writes the progress value until it is gone.
    progressView->stop();
    downloadThread.reset();
    // Reset only after the old thread is gone, and before the new one starts to write to the same
    // value.
    progressView->getProgressValue() = 0.0;

    const auto target = QELAutoUpdateDownloadThread::makeInstallerFile (folder, info.installerUrl, info.installerExtension);
    downloadThread = std::make_unique<QELAutoUpdateDownloadThread> (url, target, progressView->getProgressValue(), info.encrypted,
                                                                    key, info.installerSha256);
    downloadThread->startThread();
    // Following begins once the thread is running. Its end leads to finishDownload(), which relies
    // on downloadThread still being there.
    progressView->follow (*downloadThread);
    return true;
}

bool QELAutoUpdate::downloadOfferedInstaller()
{
    return downloadInstaller (release, keyText);
}

juce::String QELAutoUpdate::getInstallerPath() const
{
    // The path is known as soon as a download has been set up, so it does not show that the file
    // is complete.
    return downloadThread != nullptr ? downloadThread->getTargetFile().getFullPathName() : juce::String();
}

int QELAutoUpdate::getDownloadStatus() const
{
    const juce::ScopedLock sl (statusLock);
    return downloadStatus;
}

bool QELAutoUpdate::isInstallerVerified() const
{
    const juce::ScopedLock sl (statusLock);
    return installerVerified;
}

bool QELAutoUpdate::isDownloading() const
{
    return downloadThread != nullptr && downloadThread->isThreadRunning();
}

void QELAutoUpdate::finishDownload()
{
    {
        // Status and verification are stored under one lock, so they change together. The lock is
        // released before the message below, so listeners can call the getters without it being
        // held.
        const juce::ScopedLock sl (statusLock);
        downloadStatus = downloadThread->getStatus();
        installerVerified = downloadThread->isVerified();
    }

    // The listeners run inside the next call and may delete this component. The safe pointer turns
    // null then, and no member is touched afterwards.
    const juce::Component::SafePointer<QELAutoUpdate> self (this);
    sendSynchronousChangeMessage();

    if (self != nullptr)
        closeDialog (this, 0);
}

// The toggle also reports here but matches neither button, so a click on it saves nothing. Its
// state is stored when OK or Cancel closes the dialog, whichever is chosen.
void QELAutoUpdate::buttonClicked (juce::Button* button)
{
    if (button == okayButton.get() || button == cancelButton.get())
    {
        saveSkipCheck();
        closeDialog (infoPanel.get(), button == okayButton.get() ? 1 : 0);
    }
}

//==============================================================================
void QELAutoUpdate::buildFromSkin (const SkinManager& skin)
{
    auto* section = skin.getSection ("AutoUpdateSkin");

    if (section == nullptr)
        return;

    // Has to exist before the widgets are read, because addSkinWidget() puts them into it without
    // a check. Without the section it stays null and showInfoDialog() uses the plain box.
    infoPanel = std::make_unique<juce::Component> ("Update Info");
    setSize (section->getIntAttribute ("progressWidth"), section->getIntAttribute ("progressHeight"));
    infoPanel->setSize (section->getIntAttribute ("infoWidth"), section->getIntAttribute ("infoHeight"));

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        addSkinWidget (skin, *widget);
}

void QELAutoUpdate::addSkinWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");

    // The progress view sees each widget first and keeps those it knows; only the others are
    // matched with the panel's names below.
    if (progressView->addSkinWidget (skin, widget, buttonCaptions))
        return;

    if (name == "infoLabel" || name == "infoButtonLabel")
    {
        auto& label = name == "infoLabel" ? infoLabel : infoButtonLabel;
        label = createLabel (skin, widget);
        infoPanel->addAndMakeVisible (*label);
    }
    else if (name == "infoNotes")
    {
        infoNotes = std::make_unique<juce::TextEditor> (name);
        infoNotes->setBounds (readBounds (widget));
        infoNotes->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff000000));
        infoNotes->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
        // Selected text is shown in reverse, white on black, so it stays readable.
        infoNotes->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff000000));
        infoNotes->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
        infoNotes->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
        infoNotes->setFont (skin.getFont (widget.getStringAttribute ("font"), (float) widget.getDoubleAttribute ("fontSize", 15.0)));
        infoNotes->setScrollbarsShown (true);
        infoNotes->setBorder ({});
        // Read-only, as the notes are there to be read; multi-line with word wrap, so long lines
        // need no sideways scrolling.
        infoNotes->setReadOnly (true);
        infoNotes->setMultiLine (true, true);
        infoPanel->addAndMakeVisible (*infoNotes);
    }
    else if (name == "infoNoCheckOnStartupToggle")
    {
        noCheckOnStartupToggle = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
        const auto colour = parseSkinColour (widget.getStringAttribute ("buttonColor"));

        for (auto id : { juce::ToggleButton::textColourId, juce::ToggleButton::tickColourId,
                         juce::ToggleButton::tickDisabledColourId })
            noCheckOnStartupToggle->setColour (id, colour);

        noCheckOnStartupToggle->setBounds (parseIntRectangle (widget.getStringAttribute ("toggleRect")));
        noCheckOnStartupToggle->addListener (this);
        infoPanel->addAndMakeVisible (*noCheckOnStartupToggle);
    }
    else if (name == "infoOkayButton")
    {
        okayButton = createButton (skin, widget, buttonCaptions);
        // Both positions are kept because OK moves: to the first beside Cancel for an offer, to
        // the second when it stands alone in the final-version notice.
        okayPositionX = widget.getIntAttribute ("positionX");
        okayCentrePositionX = widget.getIntAttribute ("centerPositionX");
        okayButton->addListener (this);
        infoPanel->addAndMakeVisible (*okayButton);
    }
    else if (name == "infoCancelButton")
    {
        cancelButton = createButton (skin, widget, buttonCaptions);
        cancelButton->addListener (this);
        infoPanel->addAndMakeVisible (*cancelButton);
    }
}
