#pragma once

#include "AreaCommandTarget.h"

#include <functional>
#include <memory>

class DeviceSearchControls;
class ReleaseNotesWindow;

/**
    The main window's commands and the Help menu's: full screen and normal size, pausing the
    communication, reopening the MIDI ports, the tooltips, the update checks, the about box, the
    device search, the preferences, reading the definitions again after new firmware, the logs
    and the release notes.
*/
class WindowCommandTarget final : public AreaCommandTarget
{
public:
    WindowCommandTarget (SharedCommandState& sharedState, juce::ApplicationCommandTarget* nextTarget);
    ~WindowCommandTarget() override;

    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    bool perform (const InvocationInfo& info) override;

    /** The device search dialog ended or showed: when it shows, the main window stops using the
        ports; a chosen pair goes into the settings, to be opened by its list indexes on the
        window's next port retry; a cancel lets the window reopen the ports it had. */
    void deviceSearchEnded (const DeviceSearchControls& dialog);

    /** How the release notes are read from the built-in resource archive (the application sets
        it); without one the notes are empty. */
    void setBuiltInResourceReader (std::function<juce::MemoryBlock (const juce::String& entryName)> reader);

    /** The release notes window; nullptr before the notes were first shown. */
    ReleaseNotesWindow* getReleaseNotesWindow() const noexcept { return releaseNotes.get(); }

protected:
    CommandStatus getStatus (int commandId, const CommandStateSnapshot& state) const override;
    bool getOwnTexts (int commandId, const CommandStateSnapshot& state, CommandTexts& texts) const override;

private:
    bool performWithWindow (int commandId);
    void showDeviceSearch();
    void showReleaseNotes();

    std::function<juce::MemoryBlock (const juce::String&)> readBuiltInResource;
    std::unique_ptr<ReleaseNotesWindow> releaseNotes;
};
