#pragma once

#include "updates/UtilitySendFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VandrelBotDialog;

/**
    The firmware and backup utility's step 2: in send mode the file to send, chosen, dropped or
    handed over in memory and checked by the selected driver; in receive mode the folder the
    backup saves into. It also shows the file's or folder's place in the system's file browser
    and takes files and folders dragged onto the window. The window owns it.
*/
class VandrelBotFileChoice
{
public:
    /** The file choice of the window. */
    explicit VandrelBotFileChoice (VandrelBotDialog& windowToServe) noexcept : window (windowToServe) {}

    /** Browse: a .syx file to send, or the folder to receive into. */
    void chooseFileOrFolder();

    /** Shows the file's folder, or the receive folder, in the system's file browser. */
    void showFileOrFolder();

    /** Reads an existing file (not a folder) whole and hands it to loadSendData(). */
    void loadSendFile (const juce::String& path);

    /** The window's loadSendData() (VandrelBotDialog::loadSendData). */
    void loadSendData (const juce::MemoryBlock& data, const juce::String& path, bool heldInMemory);

    /** The file to send, with the kind the driver gave it. */
    UtilitySendFile& getSendFile() noexcept { return sendFile; }
    const UtilitySendFile& getSendFile() const noexcept { return sendFile; }

    //==============================================================================
    /** One file or folder, while the output is open and nothing runs or covers the wizard. */
    bool isInterestedInFileDrag (const juce::StringArray& files) const;

    /** A drag over the window, which draws the drop target while it hovers. */
    void setDragHovering (bool hovering);
    bool isDragHovering() const noexcept { return dragHovers; }

    /** A dropped file to send, or folder to receive into. */
    void filesDropped (const juce::StringArray& files);

private:
    VandrelBotDialog& window;
    UtilitySendFile sendFile;
    bool dragHovers = false;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotFileChoice)
};
