#pragma once

#include "BrowserItem.h"
#include "BrowserWorkerThread.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GlobalConfiguration;
class LanguageTextFile;
class QELCheckBox;
class QELLabelComponent;
class QELPaintedButton;
class QELProgressBar;
class SkinManager;

/**
    The panel through which the manager's file browser fills its lists from disk: the user picks a
    folder (or the caller hands over files), the scan runs on the panel's BrowserWorkerThread while
    the panel shows the file being read and how many entries were found, and the panel ends with a
    result code and the entries found.

    It is shown over the window rather than run modally, and tells its owner that it ended through
    a change message; the owner then reads getResult() and, on done, takes the entries.
*/
class BrowserChooserDlg final : public juce::Component,
                                public QELResizableComponent,
                                public juce::ChangeBroadcaster,
                                private juce::ChangeListener,
                                private juce::Button::Listener,
                                private juce::Timer
{
public:
    /** How the panel ended. */
    enum Result
    {
        none = 0,
        done = 2,
        cancelled = 3
    };

    /** The scan's progress is polled this often. */
    static constexpr int pollIntervalMs = 50;

    /** How long Cancel waits for a running scan to stop. */
    static constexpr int stopTimeoutMs = 3000;

    /** The panel laid out from the skin section "BrowserDialog", hidden. Any pointer may be null:
        the built-in texts, a WAV import format of both channels and the documents folder serve. */
    BrowserChooserDlg (LanguageTextFile* texts, GlobalConfiguration* settings, SkinManager* skin);

    ~BrowserChooserDlg() override;

    //==============================================================================
    /** Shows the panel for a scan in a browser mode (BrowserWorkerThread::Mode). With paths the
        scan starts at once; without, the panel waits for Browse. False, with nothing changed,
        while an earlier scan still runs. */
    bool runScan (const DeviceVersionInfo& device, int mode, const juce::StringArray& paths, bool recursive, bool append);

    /** Lets the user choose a folder and scans it; a dismissed chooser changes nothing. */
    void browseForDirectory();

    /** Ends the panel when no scan runs; otherwise stops the scan and keeps the panel, which then
        shows "Scan Canceled." with the entries found so far. */
    void cancelScan();

    /** Hides the panel with the result done, or cancelled (dropping the entries found), and
        sends a change message. A running scan is not stopped. */
    void finish (bool cancel);

    /** Reads the scan's progress, and once the worker has ended collects its entries; the panel's
        timer calls this while a scan runs. */
    void pollScan();

    //==============================================================================
    /** The result of the last end, read under the panel's lock. */
    int getResult() const;

    /** Stores the result under the lock and sends a change message. */
    void setResult (int code);

    /** Moves the entries of the last scan to the end of destination. */
    void takeResults (juce::OwnedArray<BrowserItem>& destination);

    /** Deletes the entries of the last scan. */
    void clearResults();

    /** Whether sub-folders are scanned: the caller's value, or the check box's since. */
    bool getRecursiveFlag() const noexcept { return recursive; }

    /** Whether the owner appends the entries to its list rather than replacing it. */
    bool getAppendFlag() const noexcept { return append; }

    /** Whether bank files are split into their entries; kept from scan to scan. */
    bool getIncludeBankFilesFlag() const noexcept { return includeBankFiles; }

    /** Whether the worker runs. */
    bool isScanning() const { return worker.isThreadRunning(); }

    /** Whether the poll runs: from a scan's start until it has collected the scan's entries. */
    bool isPolling() const { return isTimerRunning(); }

    /** The panel's widgets, for whoever needs to look at them. */
    struct Widgets
    {
        std::unique_ptr<QELLabelComponent> labelTitle, labelDescription, labelDirectory, progressLabel, swatchProgress;
        std::unique_ptr<QELProgressBar> progressBar;
        std::unique_ptr<QELPaintedButton> btnBrowse, btnCancel, btnClose;
        std::unique_ptr<QELCheckBox> checkRecursive, checkBankFiles;
    };

    const Widgets& getWidgets() const noexcept { return widgets; }

    /** The panel's rectangle inside the background. */
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void visibilityChanged() override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void applySkin (const SkinManager& skin);
    void readWidget (const SkinManager& skin, const juce::XmlElement& widget);
    void startScan (const juce::StringArray& paths);
    void setScanControlsEnabled (bool enabled);
    juce::Component* getFocusTarget() const;
    juce::String getText (int id) const;
    juce::String getFoundText (int found) const;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void timerCallback() override { pollScan(); }

    LanguageTextFile* texts;
    GlobalConfiguration* settings;
    Widgets widgets;
    BrowserWorkerThread worker;

    juce::Rectangle<int> backgroundBounds { 0, 0, 1280, 932 }, panelBounds;
    juce::Colour backgroundColour { 0xFF808080 }, panelColour;

    int mode = BrowserWorkerThread::presetMode;
    DeviceVersionInfo device;
    bool recursive = true, includeBankFiles = true, append = false, cancelledScan = false;
    juce::OwnedArray<BrowserItem> collected;

    juce::CriticalSection resultLock;
    int result = none;

    JUCE_DECLARE_NON_COPYABLE (BrowserChooserDlg)
};
