/*
 * Lists the files of a firmware release that comes as one zip archive and has them sent one at a
 * time. loadSkin() builds the fixed widgets and keeps the styles and bounds for the rows;
 * setRelease() then makes a row for each asset from them, so the skin has to be loaded first. A
 * Begin click extracts the row's file and hands it to the panel's listener, and
 * updateTransferState() brings the progress back to the buttons and bars. activeRow joins the two:
 * Begin sets it, and the first update without a send clears it.
 */
#include "updates/vbMultiFirmwarePanel.h"

#include "params/QELEffectParam.h"
#include "platform/ExternalLauncher.h"
#include "platform/SafeFileWriter.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
constexpr juce::uint32 bandColour = 0xffb0b0b0;
constexpr juce::uint32 barForeground = 0xff29aa29; // lime green darkened by 0.2
constexpr auto pleaseWaitText = "Please wait...";

// A skin may leave out any of the labels, so callers can pass a label that was not built.
void setLabel (const std::unique_ptr<QELLabelComponent>& label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

vbMultiFirmwarePanel::vbMultiFirmwarePanel()
{
    deviceVersion.model = 254;
}

vbMultiFirmwarePanel::~vbMultiFirmwarePanel()
{
    rows.clear();
    btnClose.reset();
    labelConnection.reset();
    labelDescription.reset();
    labelTitle.reset();

    // The release notes were written for the user to read while the utility was open.
    for (const auto& file : releaseNoteFiles)
        file.deleteFile();
}

//==============================================================================
void vbMultiFirmwarePanel::loadSkin (const SkinManager& skin)
{
    // Without the section nothing is changed, and the rows would be built from whatever styles and
    // bounds the members already hold.
    auto* section = skin.isSkinLoaded() ? skin.getSection ("vbMultiFirmwarePanel") : nullptr;

    if (section == nullptr)
        return;

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        if (name == "btnClose")
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (&skin, widget, style);

            // Unlike the labels below, an existing btnClose is replaced only when the new one
            // could be created.
            if (auto button = QELPaintedButton::createFromProps (style))
            {
                btnClose = std::move (button);
                btnClose->setComponentID (name);
                btnClose->addChangeListener (this);
                addAndMakeVisible (*btnClose);
            }
        }
        else if (name == "labelTitle" || name == "labelDescription" || name == "labelConnection")
        {
            auto& label = name == "labelTitle" ? labelTitle : name == "labelDescription" ? labelDescription : labelConnection;
            LabelStyle style;
            QELLabelComponent::readSkinProps (&skin, widget, style);
            label = QELLabelComponent::createFromProps (style);
            label->setComponentID (name);
            addAndMakeVisible (*label);
        }
        else if (name == "labelNumber" || name == "labelName")
        {
            // No widget is made for these names: they are patterns, kept as styles, from which
            // addRow() creates one widget per file. The same holds for the info, begin, cancel and
            // release-notes buttons below.
            QELLabelComponent::readSkinProps (&skin, widget, name == "labelNumber" ? numberStyle : nameStyle);
        }
        else if (name == "btnInfo")
        {
            QELDrawableButton::readSkinProps (&skin, widget, infoButtonProperties);
        }
        else if (name == "btnBegin" || name == "btnCancel" || name == "btnReleaseNotes")
        {
            QELPaintedButton::readSkinProps (&skin, widget,
                                             name == "btnBegin"    ? beginStyle
                                             : name == "btnCancel" ? cancelStyle
                                                                   : releaseNotesStyle);
        }
        else if (name == "FileComponent")
        {
            // The place of the first row; addRow() derives the others from it.
            rowBounds = parseIntRectangle (widget->getStringAttribute ("bounds"));
        }
        else if (name == "progressBar")
        {
            // Relative to the row and not to the panel, since the bar becomes a child of the row.
            progressBarBounds = parseIntRectangle (widget->getStringAttribute ("bounds"));
            progressBarColour = parseSkinColour (widget->getStringAttribute ("color"));
        }
    }
}

//==============================================================================
void vbMultiFirmwarePanel::setDeviceInfo (const DeviceVersionInfo& version, const DeviceSystemInfo& status)
{
    // Does not mark the device as connected: the label goes on saying "Not connected" until
    // updateTransferState() has reported a connection.
    deviceVersion = version;
    deviceStatus = status;
    updateConnectionLabel();
}

void vbMultiFirmwarePanel::setRelease (const juce::MemoryBlock& archiveData, const FirmwareReleaseInfo& info)
{
    // The panel keeps its own copy, because files are extracted only when the user clicks, long
    // after this call.
    archive = archiveData;
    release = info;
    // The old index would otherwise point into the new list and mark one of its rows as being
    // sent. The release must be stored before the next two calls, which read it.
    activeRow = -1;
    updateDescription();
    buildFileRows();
}

juce::String vbMultiFirmwarePanel::getProductName() const
{
    // A blank product name becomes "device", so that sentences such as "You must reboot your
    // device" still read well.
    const auto name = release.productName.trim();
    return name.isNotEmpty() ? name : juce::String ("device");
}

void vbMultiFirmwarePanel::updateConnectionLabel()
{
    juce::String text;

    // A connected device is named by its own version data, otherwise the release's product name is
    // used if it has one: a product "KR5" gives "[Not connected: KR5]".
    if (connected)
    {
        juce::String name, version;
        deviceVersion.getDescription (name, version, nullptr);
        text = "[Connected: " + name + " firmware " + version + "]";
    }
    else if (release.productName.trim().isNotEmpty())
    {
        text = "[Not connected: " + release.productName.trim() + "]";
    }
    else
    {
        text = "[Not connected]";
    }

    setLabel (labelConnection, text);
}

void vbMultiFirmwarePanel::updateDescription()
{
    const auto name = getProductName();
    // The revision is padded to two digits, so major 3 with revision 5 reads "3.05" and with
    // revision 12 "3.12". The casts give the variadic call the int that %d expects.
    setLabel (labelDescription,
              name
                  + juce::String::formatted (" firmware version %d.%02d contains %d file(s).\n\n", (int) release.major,
                                             (int) release.revision, release.firmware.zipAssets.size())
                  + "Please click the \"info\" icons below to read important information before clicking Begin to "
                    "install each file. Install the first file by clicking \"Begin\" and then work through the list, "
                    "keeping this panel open until all updates are complete.\n\n"
                  + "You must reboot your " + name + " after each file completes.");
}

//==============================================================================
void vbMultiFirmwarePanel::buildFileRows()
{
    // Takes the rows off the panel before clear() deletes them.
    for (auto* row : rows)
        removeChildComponent (row);

    rows.clear();

    // Row j shows asset j, and the same index is stored in the row's buttons and in activeRow, so
    // rows must not be reordered or removed singly.
    for (int j = 0; j < release.firmware.zipAssets.size(); ++j)
        addRow (j, release.firmware.zipAssets.getReference (j));
}

void vbMultiFirmwarePanel::addRow (int j, const FirmwareZipAsset& asset)
{
    const auto h = rowBounds.getHeight();
    auto* row = rows.add (std::make_unique<FileComponent>());
    // Rows are a quarter of their height apart, in whole pixels: a height of 30 gives steps of 30
    // + 7 = 37, so the third row (j = 2) starts 74 below the first.
    row->setBounds (rowBounds.getX(), rowBounds.getY() + j * (h + h / 4), rowBounds.getWidth(), h);
    row->asset = asset;
    addAndMakeVisible (row);

    row->labelNumber = QELLabelComponent::createFromProps (numberStyle);
    row->labelNumber->setText (juce::String (j + 1), juce::dontSendNotification);
    row->labelName = QELLabelComponent::createFromProps (nameStyle);
    row->labelName->setText (asset.name, juce::dontSendNotification);

    // Reports through juce::Button::Listener, so its click arrives in buttonClicked(), while the
    // painted buttons report to changeListenerCallback().
    row->btnInfo = QELDrawableButton::createFromProps (infoButtonProperties);
    row->btnInfo->setWantsKeyboardFocus (false);
    row->btnInfo->addListener (this);

    row->btnBegin = makeRowButton (beginStyle, beginAction, j);
    row->btnCancel = makeRowButton (cancelStyle, cancelAction, j);

    row->progressBar = std::make_unique<QELProgressBar>();
    row->progressBar->setBounds (progressBarBounds);
    row->progressBar->setColour (juce::ProgressBar::backgroundColourId, progressBarColour);
    row->progressBar->setColour (juce::ProgressBar::foregroundColourId, juce::Colour (barForeground));

    // Without release notes the button stays null, which the loop below and later code have to
    // allow for.
    if (asset.releaseNotes.isNotEmpty())
        row->btnReleaseNotes = makeRowButton (releaseNotesStyle, releaseNotesAction, j);

    // The casts give the list a single element type, as the widgets are of different classes. Null
    // entries are buttons whose style gave none or a missing release-notes button.
    for (juce::Component* child : { (juce::Component*) row->labelNumber.get(), (juce::Component*) row->labelName.get(),
                                    (juce::Component*) row->btnInfo.get(), (juce::Component*) row->btnBegin.get(),
                                    (juce::Component*) row->btnCancel.get(), (juce::Component*) row->progressBar.get(),
                                    (juce::Component*) row->btnReleaseNotes.get() })
        if (child != nullptr)
            row->addAndMakeVisible (child);

    // Must follow the loop, since addAndMakeVisible() would show the button again;
    // updateTransferState() shows it while this row is being sent.
    if (row->btnCancel != nullptr)
        row->btnCancel->setVisible (false);
}

std::unique_ptr<QELPaintedButton> vbMultiFirmwarePanel::makeRowButton (const QELPaintedButtonStyle& style, RowAction action,
                                                                       int row)
{
    auto button = QELPaintedButton::createFromProps (style);

    if (button == nullptr)
        return nullptr;

    button->setWantsKeyboardFocus (false);
    button->setAlphaStates (true, 1.0f, 0.3f);
    // The two ids carry the action and the row index, which changeListenerCallback() reads back to
    // learn what was clicked; here they do not stand for an effect or a parameter.
    button->setEffectId ((juce::uint16) action);
    button->setParamId ((juce::uint16) row);
    button->addChangeListener (this);
    return button;
}

//==============================================================================
bool vbMultiFirmwarePanel::extractZipEntry (const juce::String& entryName, juce::MemoryBlock& block) const
{
    // Emptied first, so that a false result always comes with an empty block and never with the
    // data of an earlier call.
    block.reset();
    // The stream reads the archive in place without copying it, and the zip object deletes the
    // stream. The archive must therefore stay unchanged until this method returns.
    juce::ZipFile zip (new juce::MemoryInputStream (archive, false), true);

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);

        // The whole stored name has to match, folders and letter case included. The first match
        // decides: if it is too large or unreadable, later entries of the same name are not tried.
        if (entry->filename != entryName)
            continue;

        // The announced size bounds what is read, so a forged entry cannot fill the memory.
        if (entry->uncompressedSize > maximumEntryBytes)
            return false;

        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (i));

        if (stream == nullptr)
            return false;

        const auto read = stream->readIntoMemoryBlock (block, maximumEntryBytes);

        // A length other than the announced one means a damaged entry; the part already read is
        // dropped, so that no incomplete file is passed on.
        if ((juce::int64) read != entry->uncompressedSize)
        {
            block.reset();
            return false;
        }

        return true;
    }

    return false;
}

void vbMultiFirmwarePanel::openReleaseNotes (int row)
{
    // An index outside the list gives nullptr here, as JUCE's OwnedArray checks its range, and the
    // test below then ends the call.
    auto* component = rows[row];
    juce::MemoryBlock notes;

    // The tests run from left to right, so the archive is opened only for a row that names release
    // notes; an entry of zero bytes is not opened either.
    if (component == nullptr || component->asset.releaseNotes.isEmpty()
        || ! extractZipEntry (component->asset.releaseNotes, notes) || notes.isEmpty())
        return;

    // The name is made here; the archive's entry name never becomes a path.
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("kr5-release-notes", ".pdf", false);

    // replaceContents() returns a text that is empty on success, so a non-empty one means the file
    // was not written and there is nothing to open.
    if (SafeFileWriter::replaceContents (file, notes.getData(), notes.getSize()).isNotEmpty() || ! file.existsAsFile())
        return;

    // Remembered so that the destructor can delete it. It is not deleted right after opening,
    // because the viewer may still be reading it.
    releaseNoteFiles.add (file);
    ExternalLauncher::get().openFile (file);
}

//==============================================================================
bool vbMultiFirmwarePanel::canAccept()
{
    // Reads the flag last given to updateTransferState(). While a file is being sent, the panel
    // explains itself in a message and refuses; the message is asynchronous, so the refusal is
    // returned without waiting for the user.
    if (! sending)
        return true;

    PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit",
                                     "A file is currently being sent to the " + getProductName() + ".\n"
                                         + "Please cancel the transmission before closing the panel.");
    return false;
}

void vbMultiFirmwarePanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
    g.setColour (juce::Colour (bandColour));
    // A band over the bottom, from y = 430 to 465 and 550 wide. The numbers are fixed, so a panel
    // of another size needs them changed.
    g.fillRect (0, 430, 550, 35);
}

void vbMultiFirmwarePanel::buttonClicked (juce::Button* button)
{
    // Info buttons carry no row index, so the row is found by comparing pointers.
    for (auto* row : rows)
        if (row->btnInfo.get() == button)
            PromptService::showMessageAsync (PromptService::Icon::info, "KR5-Edit", row->asset.description);
}

void vbMultiFirmwarePanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* button = dynamic_cast<QELPaintedButton*> (source);

    // Lets through only the change kind that stands for a click, as in vbFirmwarePanel.
    if (button == nullptr || button->getChangeKind() != ParamChangeKind::discreteChange)
        return;

    // Has to come before the ids are read: btnClose gets no action or row from makeRowButton(),
    // and its ids would be taken for those of a row.
    if (button == btnClose.get())
    {
        reportAccepted();
        return;
    }

    const int row = button->getParamId();
    auto* panelListener = getListener();

    // makeRowButton() stores the index as an unsigned value, so only the upper bound needs a test.
    // Without a listener no row button does anything, release notes included.
    if (row >= rows.size() || rows[row] == nullptr || panelListener == nullptr)
        return;

    switch (button->getEffectId())
    {
        case beginAction:
        {
            juce::MemoryBlock data;
            extractZipEntry (rows[row]->asset.filename, data);
            // Set before the listener is called, so that an update arriving during sendFileData()
            // already finds the right row.
            activeRow = row;
            panelListener->sendFileData (data);
            break;
        }

        case cancelAction:
            // activeRow is left alone here; updateTransferState() clears it when it is told that
            // the sending has ended.
            panelListener->cancelTransfer();
            break;

        case releaseNotesAction:
            openReleaseNotes (row);
            break;

        default:
            break;
    }
}

//==============================================================================
void vbMultiFirmwarePanel::updateTransferState (bool isConnected, bool isSending, bool isPleaseWait)
{
    // Stored even while the panel is hidden, because canAccept() and the next visible update
    // depend on them.
    connected = isConnected;
    sending = isSending;
    pleaseWait = isPleaseWait;

    if (isVisible())
    {
        // Needs activeRow as Begin left it, so it runs before the index is cleared at the end of
        // this method.
        updateActiveBar();

        for (int j = 0; j < rows.size(); ++j)
        {
            auto* row = rows[j];
            const auto active = j == activeRow;

            if (row->btnBegin != nullptr)
            {
                // Begin needs a connected device and no running send; without a device it stays
                // visible but disabled. During a send it is hidden in all rows, so a second file
                // cannot be started.
                row->btnBegin->setEnabled (! sending && connected);
                row->btnBegin->setVisible (! sending && ! active);
            }

            if (row->btnCancel != nullptr)
            {
                // At most one row shows Cancel: the active one, and only while its file is being
                // sent.
                row->btnCancel->setEnabled (active && sending);
                row->btnCancel->setVisible (active && sending);
            }

            // getProgress() gives a reference, so this writes the bar's value and empties the bars
            // of the rows not being sent.
            if (! active && row->progressBar != nullptr)
                row->progressBar->getProgress() = 0.0;
        }

        updateConnectionLabel();
    }

    // Done last, so that the first update after a send still treats the row as active and can show
    // its bar as waiting. It also happens while the panel is hidden.
    if (! sending)
        activeRow = -1;
}

void vbMultiFirmwarePanel::updateActiveBar()
{
    // activeRow is -1 when nothing was started; the array then gives nullptr and the method ends.
    auto* row = rows[activeRow];

    if (row == nullptr || row->progressBar == nullptr)
        return;

    auto& bar = *row->progressBar;
    auto showsPercentage = true;

    if (sending)
    {
        bar.getProgress() = progressSource != nullptr ? progressSource->getMultiMessageSender().getProgress() : 0.0;
        // At 1.0 everything has been handed over but the send has not been reported as ended, so
        // the bar changes to "Please wait..."; at 0.42 it shows the percentage.
        showsPercentage = bar.getProgress() < 1.0;
    }
    else if (pleaseWait)
    {
        // Reached only once sending is over: the bar is shown full with the waiting text instead
        // of a percentage.
        bar.getProgress() = 1.0;
        showsPercentage = false;
    }
    else
    {
        bar.getProgress() = 0.0;
    }

    // A text in place of the percentage turns the percentage off until it is asked for again.
    bar.setStatusText (showsPercentage ? juce::String() : juce::String (pleaseWaitText));
    bar.setPercentageDisplay (showsPercentage);
    bar.repaint();
}
