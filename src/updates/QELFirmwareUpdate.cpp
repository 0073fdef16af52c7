/*
 * Compares a device's firmware with the release a feed offers, tells the user when the installed
 * version is final, and downloads the offered file. A check runs from fetchFirmwareFeed() to
 * compareRelease(), which keeps the result in release; the version text and startOfferedDownload()
 * then work from that record, so a check has to come first. A download runs on its own thread
 * while the progress view follows it, and finishDownload() publishes its status under statusLock
 * before the change listeners are called. With a skin the notice is a panel built from XML,
 * without one a message box.
 */
#include "QELFirmwareUpdate.h"

#include "QELFirmwareUpdateDownloadThread.h"
#include "UpdateAddresses.h"
#include "UpdateFeedReader.h"
#include "UpdateFolderSetting.h"
#include "UpdateSkinWidgets.h"
#include "desktop/PromptService.h"
#include "platform/ExternalLauncher.h"
#include "platform/UpdateWebStream.h"
#include "protocol/DeviceInfo.h"
#include "protocol/DeviceModels.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELMultiLineLabelComponent.h"

namespace
{
bool marksBetaWithMajorBit (juce::uint8 model)
{
    return model == DeviceModel::zibFx3 || model == DeviceModel::kr2 || model == DeviceModel::kr5
           || model == DeviceModel::jd7;
}
} // namespace

QELFirmwareUpdate::QELFirmwareUpdate (const SkinManager* skin, juce::uint8 model, juce::uint32 major,
                                      juce::uint32 revision, const juce::String& installedText,
                                      juce::PropertySet* settingsToUse, const juce::String& key)
    : juce::Component ("QELFirmwareUpdate"),
      modelId (model),
      deviceMajor (major),
      deviceRevision (revision),
      installedFirmwareText (installedText),
      settings (settingsToUse),
      keyText (key)
{
    // With the flag 0x40, a major of 0x45 becomes 5 and beta is set, so the comparison with the
    // feed works on the plain number. For other models the bit stays part of the major.
    if (marksBetaWithMajorBit (model) && (deviceMajor & (juce::uint32) firmwareBetaFlag) != 0)
    {
        deviceMajor &= ~(juce::uint32) firmwareBetaFlag;
        beta = true;
    }

    progressView->onFinished = [this] { finishDownload(); };

    // Without a loaded skin infoPanel stays null, and showUpdateDialog() takes that as the sign to
    // use a message box.
    if (skin != nullptr && skin->isSkinLoaded())
        buildFromSkin (*skin);

    loadSettings();
}

QELFirmwareUpdate::~QELFirmwareUpdate()
{
    // The view holds on to the thread it follows, so it lets go before the thread is deleted.
    // Deleting the thread waits for the transfer, which writes into the view's progress value.
    progressView->stop();
    downloadThread.reset();
}

void QELFirmwareUpdate::loadSettings()
{
    firmwareFolder = UpdateFolderSetting::read (settings, firmwareFolderKey);
    // Without settings the check stays switched on.
    skipCheck = settings != nullptr && settings->getBoolValue (skipCheckKey, false);
}

bool QELFirmwareUpdate::fetchFirmwareFeed (juce::uint16 model, FirmwareReleaseInfo& info) const
{
    juce::String text;
    const auto feed = UpdateAddresses::read (settings).getFirmwareFeed();
    // Cleared first, so that a text left from an earlier fetch can't be taken for the outcome of
    // this one.
    checkFailure.clear();

    if (! UpdateWebStream::readTextOrFailure (feed, text, checkFailure))
        return false;

    const auto result = UpdateFeedReader::readFirmwareFeed (text, model, info, UpdateWebStream::readText);

    if (result == UpdateFeedReader::Result::notAFeed)
        checkFailure = UpdateWebStream::describeFailure (feed, "its answer is not an update feed");
    else if (result == UpdateFeedReader::Result::numberOutOfRange)
        checkFailure = UpdateWebStream::describeFailure (feed, "its answer holds a number out of range");

    // A result other than the two above and read returns false with checkFailure empty: the feed
    // was fetched but gave no release for the model.
    return result == UpdateFeedReader::Result::read;
}

int QELFirmwareUpdate::isNewerVersion (FirmwareReleaseInfo* releaseOut)
{
    // The feed's missing fields keep the values of the last release read.
    auto offered = release;

    // Either way out leaves release and the out record untouched. A skipped check doesn't reach
    // the fetch, so checkFailure also keeps its earlier text.
    if (skipCheck || ! fetchFirmwareFeed (modelId, offered))
        return nothingNewer;

    return compareRelease (offered, releaseOut);
}

int QELFirmwareUpdate::compareRelease (const FirmwareReleaseInfo& offered, FirmwareReleaseInfo* releaseOut)
{
    // Kept even when it turns out not to be newer, because getVersionText() and
    // startOfferedDownload() read it afterwards.
    release = offered;
    // The major decides first, then the revision. For a device at 5.01, 5.02 and 6.00 are newer
    // and 4.99 is not; 5.01 itself counts as newer only when the device runs a beta, so that the
    // beta gives way to the release of the same number.
    const auto newer = release.major > deviceMajor || (release.major == deviceMajor && release.revision > deviceRevision)
                       || (release.major == deviceMajor && release.revision == deviceRevision && beta);
    auto result = nothingNewer;

    if (newer)
        result = release.compatibility ? newerForUtility : newerByHand;
    else if (release.eol)
    {
        // Reached only when the offered release is not newer. The user's answer is not used: the
        // result is finalVersion however the notice ends.
        showUpdateDialog (release);
        result = finalVersion;
    }

    if (releaseOut != nullptr)
        *releaseOut = release;

    return result;
}

juce::String QELFirmwareUpdate::describeVersion (const FirmwareReleaseInfo& info)
{
    DeviceVersionInfo version;
    version.model = (juce::uint8) info.modelId;
    version.major = (juce::int32) info.major;
    version.minor = (juce::int32) info.revision;
    // The revision counts as hundredths: major 5 and revision 1 give 5.01, revision 12 gives 5.12.
    version.version = (float) version.major + (float) version.minor / 100.0f;
    juce::String name, text;
    version.getDescription (name, text, nullptr);
    return text;
}

void QELFirmwareUpdate::getVersionText (juce::String& text, juce::uint32& major, juce::uint32& revision) const
{
    major = release.major;
    revision = release.revision;
    text = describeVersion (release);
}

bool QELFirmwareUpdate::showUpdateDialog (const FirmwareReleaseInfo& info)
{
    if (infoPanel == nullptr)
    {
        // The editor builds this component without the utility's skin, so the notice is a message
        // box with the release notes below it.
        auto text = describeVersion (info) + " is the final firmware version. No future updates are planned.";

        if (info.releaseNotes.isNotEmpty())
            text << "\n\n" << info.releaseNotes;

        // OK is answer 0 here, whereas the panel's dialog below reports it as 1, the value
        // buttonClicked() passes on.
        return PromptService::get().ask ({ PromptService::Icon::info, "Firmware Update", text, { "OK" } }) == 0;
    }

    prepareUpdateDialog (info);

    PromptService::DialogRequest request;
    request.title = "Firmware Update";
    // The request gets a plain pointer; the panel stays owned by this component and can be shown
    // again.
    request.content = infoPanel.get();
    request.background = juce::Colour (0xffd3d3d3);
    request.centreAround = getParentComponent();
    request.escapeKeyCloses = true;
    request.useNativeTitleBar = true;
    request.defaultButton = okayButton.get();
    request.cancelButton = cancelButton.get();
    return PromptService::get().runDialog (request) == 1;
}

void QELFirmwareUpdate::prepareUpdateDialog (const FirmwareReleaseInfo& info)
{
    UpdateSkinWidgets::setTranslucentDisabled (progressView->getCancelButton(), false);

    // A widget exists only if the skin names it, hence the null checks here and below. The false
    // keeps the editor from sending a text change message.
    if (infoNotes != nullptr)
        infoNotes->setText (info.releaseNotes, false);

    if (infoLabel != nullptr)
        infoLabel->setText (describeVersion (info) + " is the final firmware version. No future updates are planned.",
                            juce::dontSendNotification);

    // The position comes from the skin's centerPositionX, read in addInfoWidget(), and is 0 if the
    // skin doesn't give one.
    UpdateSkinWidgets::showOkayOnly (infoButtonLabel.get(), okayButton.get(), okayCentrePositionX, cancelButton.get());
}

// QELFirmwareUpdate: the firmware download and the notice's buttons.

bool QELFirmwareUpdate::startDownload (const FirmwareReleaseInfo& info, const juce::String& key)
{
    // The old thread writes the progress value until it is gone.
    progressView->stop();
    // The bytes of the previous download live in its thread and go with it, so they have to be
    // copied out before a new start.
    downloadThread.reset();
    progressView->getProgressValue() = 0.0;

    {
        // Reset before the new thread starts, so that the last download's result isn't read as
        // this one's.
        const juce::ScopedLock sl (statusLock);
        downloadStatus = noDownload;
    }

    // The stream refuses any address but https (and http to 127.0.0.1), so such a firmware
    // address ends as a failed download.
    downloadThread = std::make_unique<QELFirmwareUpdateDownloadThread> (juce::URL (info.firmware.url),
                                                                        progressView->getProgressValue(), info.encrypted, key);
    // Started before the view follows it: isThreadRunning() is false before the start just as it
    // is after the end.
    downloadThread->startThread();
    progressView->follow (*downloadThread);
    return true;
}

bool QELFirmwareUpdate::startOfferedDownload()
{
    return startDownload (release, keyText);
}

int QELFirmwareUpdate::getDownloadStatus() const
{
    // Stays noDownload during the transfer, since the thread's own status is copied here only by
    // finishDownload().
    const juce::ScopedLock sl (statusLock);
    return downloadStatus;
}

bool QELFirmwareUpdate::isDownloading() const
{
    // Turns false as soon as the thread ends, which can be up to a second before the view notices
    // and getDownloadStatus() changes.
    return downloadThread != nullptr && downloadThread->isThreadRunning();
}

bool QELFirmwareUpdate::copyDownloadedData (juce::MemoryBlock& block) const
{
    // The ended thread object is kept until the next start, which is what makes its data available
    // here.
    return downloadThread != nullptr && downloadThread->copyData (block);
}

void QELFirmwareUpdate::finishDownload()
{
    UpdateSkinWidgets::closeDialog (this, 0);

    {
        // The status is in place before the listeners are told, so they can read it in their
        // callback. The lock covers just the copy and is released before they run.
        const juce::ScopedLock sl (statusLock);
        downloadStatus = downloadThread->getStatus();
    }

    // A pending asynchronous message is dropped: the listeners hear of the end once, now.
    sendSynchronousChangeMessage();
}

void QELFirmwareUpdate::buttonClicked (juce::Button* button)
{
    if (button == okayButton.get() || button == cancelButton.get())
    {
        // The 1 for OK is what showUpdateDialog() compares the dialog's result with.
        UpdateSkinWidgets::closeDialog (infoPanel.get(), button == okayButton.get() ? 1 : 0);
    }
    else if (button == releaseNotesToggle.get())
    {
        // Works in both directions: clearing the tick disables OK again.
        UpdateSkinWidgets::setTranslucentDisabled (okayButton.get(), ! button->getToggleState());
    }
}

void QELFirmwareUpdate::mouseDown (const juce::MouseEvent& event)
{
    // This component also receives its own mouse events here, so the source has to be checked. The
    // address is read at the click and follows a changed setting, while the label shows the one
    // read when it was built.
    if (additionalInfoLinkLabel != nullptr && event.eventComponent == additionalInfoLinkLabel.get())
        ExternalLauncher::get().openUrl (UpdateAddresses::read (settings).supportPage);
}

// QELFirmwareUpdate: the info panel and the progress view, from the skin's "FirmwareUpdateSkin".

using namespace UpdateSkinWidgets;

namespace
{
constexpr auto additionalInfoText
    = "To view release note history and special firmware attachments\ndownload firmware from";
constexpr juce::uint32 panelBackground = 0xffd3d3d3;

void resizeFrom (juce::Component& component, const juce::XmlElement& element)
{
    // A missing attribute reads as 0.
    component.setSize (element.getIntAttribute ("width"), element.getIntAttribute ("height"));
}
} // namespace

void QELFirmwareUpdate::buildFromSkin (const SkinManager& skin)
{
    auto* section = skin.getSection ("FirmwareUpdateSkin");

    if (section == nullptr)
        return;

    if (auto* info = section->getChildByName ("InfoDlg"))
    {
        // Created before the loop, because addInfoWidget() adds to the panel without checking it.
        infoPanel = std::make_unique<juce::Component> ("Update Info");
        resizeFrom (*infoPanel, *info);

        for (auto* widget : info->getChildWithTagNameIterator ("Widget"))
            addInfoWidget (skin, *widget);
    }

    if (auto* progress = section->getChildByName ("DownloadProgressDlg"))
    {
        // This component is itself the content of the progress window, so it takes that dialog's
        // size.
        resizeFrom (*this, *progress);

        for (auto* widget : progress->getChildWithTagNameIterator ("Widget"))
            progressView->addSkinWidget (skin, *widget, buttonCaptions);
    }
}

void QELFirmwareUpdate::addInfoWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");
    juce::Component* added = nullptr;

    if (name == "infoLabel" || name == "infoButtonLabel" || name == "additionalInfoLinkLabel")
    {
        // A reference to the owning member, so the assignment below fills whichever of the three
        // the name selects.
        auto& label = name == "infoLabel" ? infoLabel : name == "infoButtonLabel" ? infoButtonLabel : additionalInfoLinkLabel;
        label = createLabel (skin, widget);
        added = label.get();

        if (name == "additionalInfoLinkLabel")
        {
            label->setColour (juce::Label::textColourId, juce::Colour (0xff0000ff));
            label->setText (UpdateAddresses::read (settings).supportPage, juce::dontSendNotification);
            label->setMouseCursor (juce::MouseCursor::PointingHandCursor);
            // Brings clicks on the label to mouseDown(); the false leaves out its child
            // components.
            label->addMouseListener (this, false);
        }
    }
    else if (name == "additionalInfoLabel")
    {
        const auto bounds = readBounds (widget);
        additionalInfoLabel = std::make_unique<QELMultiLineLabelComponent> (
            &skin, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), "Component Text Label",
            additionalInfoText, juce::Colour (panelBackground), juce::Colour (0xff000000), widget.getStringAttribute ("font"));
        added = additionalInfoLabel.get();
    }
    else if (name == "infoNotes")
    {
        infoNotes = std::make_unique<juce::TextEditor>();
        infoNotes->setBounds (readBounds (widget));
        infoNotes->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff000000));
        infoNotes->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
        infoNotes->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
        infoNotes->setScrollbarsShown (true);
        infoNotes->setBorder ({});
        infoNotes->setReadOnly (true);
        infoNotes->setMultiLine (true, true);
        added = infoNotes.get();
    }
    else if (name == "releaseNotesToggle")
    {
        releaseNotesToggle = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
        releaseNotesToggle->setColour (juce::TextEditor::focusedOutlineColourId,
                                       parseSkinColour (widget.getStringAttribute ("focusedOutlineColor")));
        releaseNotesToggle->setColour (juce::TextButton::buttonColourId,
                                       parseSkinColour (widget.getStringAttribute ("buttonColor")));
        releaseNotesToggle->setBounds (parseIntRectangle (widget.getStringAttribute ("toggleRect")));

        // Without the attribute the toggle keeps the text colour of its look and feel.
        if (isSkinAttributeSet (widget, "textColor"))
            releaseNotesToggle->setColour (juce::ToggleButton::textColourId,
                                           parseSkinColour (widget.getStringAttribute ("textColor")));
        releaseNotesToggle->addListener (this);
        added = releaseNotesToggle.get();
    }
    else if (name == "btnOkay" || name == "btnCancel")
    {
        auto& button = name == "btnOkay" ? okayButton : cancelButton;
        button = createButton (skin, widget, buttonCaptions);
        button->addListener (this);
        added = button.get();

        if (name == "btnOkay")
        {
            okayPositionX = widget.getIntAttribute ("positionX");
            okayCentrePositionX = widget.getIntAttribute ("centerPositionX");
            // OK starts disabled and is released by the tick handled in buttonClicked().
            setTranslucentDisabled (button.get(), true);
        }
    }

    // An unknown widget name leaves added null and is skipped. The panel doesn't own its children;
    // the unique_ptr members do, and as they are declared after infoPanel they are destroyed
    // before it.
    if (added != nullptr)
    {
        added->setComponentID (name);
        infoPanel->addAndMakeVisible (added);
    }
}
