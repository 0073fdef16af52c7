#pragma once

#include "protocol/DeviceInfo.h"
#include "updates/FirmwareReleaseInfo.h"
#include "updates/vbPanel.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

class MidiProcessing;
class SkinManager;

/**
    The list of a multi-file firmware release ("MULTI-FILE FIRMWARE INSTALL"), laid over the
    utility's wizard once a zipped release has been downloaded. Each file of the archive has a
    row: its number and name, an information button, Begin (and Cancel while that row sends), a
    progress bar and, where the release names notes for it, "Read Release Notes".

    Begin hands the file's bytes, read from the archive in memory, to the window, which sends them;
    the window's timer tells the panel whether the device is connected, a file is sending or the
    device is being given time, and the panel follows the transfer on the active row. The entries
    of the archive are only ever read into memory by their exact names; the release notes of a row
    are written to a temporary .pdf file of a generated name, which is deleted with the panel.

    The driver owns the panel and lays it out from the skin section "vbMultiFirmwarePanel".
*/
class vbMultiFirmwarePanel final : public vbPanel,
                                   public juce::Button::Listener,
                                   public juce::ChangeListener
{
public:
    /** The actions of a row's painted buttons, kept with the row index in the button's two
        values (effect id = action, parameter id = row). */
    enum RowAction
    {
        beginAction = 0,
        cancelAction = 1,
        releaseNotesAction = 3
    };

    /** The largest archive entry that is read into memory. */
    static constexpr juce::int64 maximumEntryBytes = 64 * 1024 * 1024;

    /** One file of the release. */
    class FileComponent final : public juce::Component
    {
    public:
        FileComponent() = default;

        FirmwareZipAsset asset;
        std::unique_ptr<QELLabelComponent> labelNumber, labelName;
        std::unique_ptr<QELDrawableButton> btnInfo;
        std::unique_ptr<QELPaintedButton> btnBegin, btnCancel;
        std::unique_ptr<QELProgressBar> progressBar;
        std::unique_ptr<QELPaintedButton> btnReleaseNotes; ///< only when the asset names notes

        JUCE_DECLARE_NON_COPYABLE (FileComponent)
    };

    vbMultiFirmwarePanel();
    ~vbMultiFirmwarePanel() override;

    /** Reads the section "vbMultiFirmwarePanel": the title, description, connection label and
        Close, and the styles and bounds of the rows. */
    void loadSkin (const SkinManager& skin);

    /** Copies the connected device's version and status and rebuilds the connection label. */
    void setDeviceInfo (const DeviceVersionInfo& version, const DeviceSystemInfo& status);

    /** Copies the archive and the release and rebuilds the description and the rows. */
    void setRelease (const juce::MemoryBlock& archive, const FirmwareReleaseInfo& release);

    /** The engine whose stream progress the active row shows (not owned). */
    void setProgressSource (MidiProcessing* source) noexcept { progressSource = source; }

    /** The window's flags on each tick: the rows' buttons and the active row's bar follow them. */
    void updateTransferState (bool connected, bool sending, bool pleaseWait);

    /** Reads the archive entry of exactly that name into the block; false (the block empty) when
        the archive does not open, lacks the entry, or the entry is too large or unreadable. */
    bool extractZipEntry (const juce::String& entryName, juce::MemoryBlock& block) const;

    /** Writes the row's release notes to a new temporary .pdf and opens it; nothing for a row
        without notes or an archive without the entry. */
    void openReleaseNotes (int row);

    /** N of the texts: the release's trimmed product name, or "device". */
    juce::String getProductName() const;

    int getActiveRow() const noexcept { return activeRow; }
    const juce::OwnedArray<FileComponent>& getRows() const noexcept { return rows; }

    std::unique_ptr<QELLabelComponent> labelTitle, labelDescription, labelConnection;
    std::unique_ptr<QELPaintedButton> btnClose;

    //==============================================================================
    /** Refused while a file is sending, with a message that says why. */
    bool canAccept() override;
    bool canCancel() override { return true; }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void updateConnectionLabel();
    void updateDescription();
    void buildFileRows();
    void addRow (int index, const FirmwareZipAsset& asset);
    std::unique_ptr<QELPaintedButton> makeRowButton (const QELPaintedButtonStyle& style, RowAction action, int row);
    void updateActiveBar();

    MidiProcessing* progressSource = nullptr;
    juce::MemoryBlock archive;
    FirmwareReleaseInfo release;
    DeviceVersionInfo deviceVersion;
    DeviceSystemInfo deviceStatus;
    int activeRow = -1;
    bool sending = false, pleaseWait = false, connected = false;

    juce::Rectangle<int> rowBounds;
    DrawableButtonProperties infoButtonProperties;
    LabelStyle numberStyle, nameStyle;
    QELPaintedButtonStyle releaseNotesStyle, beginStyle, cancelStyle;
    juce::Colour progressBarColour;
    juce::Rectangle<int> progressBarBounds;
    juce::OwnedArray<FileComponent> rows;
    juce::Array<juce::File> releaseNoteFiles;

    JUCE_DECLARE_NON_COPYABLE (vbMultiFirmwarePanel)
};
