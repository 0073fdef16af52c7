#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MainContentComponent;
class ResourceArchive;
class VandrelBotDialog;

/**
    Runs the firmware and backup utility as a modal dialog of the main window's content, from the
    message loop, with its own skin from the utility's resource archive.

    The content owns one; a utility still running when the content goes is ended and deleted first.
*/
class FirmwareUtilityRunner final : private juce::AsyncUpdater
{
public:
    /** The runner of the content (which outlives it). */
    explicit FirmwareUtilityRunner (MainContentComponent& content);
    ~FirmwareUtilityRunner() override;

    /** Asks for the firmware utility to run, from the message loop, with the given file ready to
        send (empty: none). Ignored while the utility runs; a later call before the run replaces
        the file. */
    void openFirmwareUtility (const juce::String& filePath);

    /** True while the firmware utility runs. */
    bool isFirmwareUtilityRunning() const noexcept { return firmwareUtility != nullptr; }

    /** True while the utility runs, and after it has closed while a file send it started still
        streams to the device: the editor holds its own device work back meanwhile. The first call
        after such a stream has ended sets the stream's ended state back to idle. */
    bool isHoldingDeviceWork();

    /** True from a request for the utility until it has closed or was skipped. */
    bool isFirmwareUtilityAskedFor() const noexcept { return isUpdatePending() || isFirmwareUtilityRunning(); }

    /** The running utility's window, or nullptr. */
    VandrelBotDialog* getFirmwareUtility() const noexcept { return firmwareUtility.get(); }

    /** Ends the utility's modal run with result 0; false when it does not run. */
    bool endFirmwareUtility();

    /** Where the utility's resource archive comes from; the one built into the program unless
        replaced. */
    using ArchiveSource = std::function<std::unique_ptr<ResourceArchive>()>;
    void setUtilityArchiveSource (ArchiveSource source) { utilityArchiveSource = std::move (source); }

private:
    void handleAsyncUpdate() override;

    MainContentComponent& content;
    juce::String pendingUtilityFile;
    ArchiveSource utilityArchiveSource;
    std::unique_ptr<VandrelBotDialog> firmwareUtility;
    bool streamOutlivedUtility = false;

    JUCE_DECLARE_NON_COPYABLE (FirmwareUtilityRunner)
};
