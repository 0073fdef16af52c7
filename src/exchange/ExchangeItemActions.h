#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ZibChange;

/**
    What the exchange dialog does with the selected result: the details pane's previous and next
    (across pages), the audition, Save to Disk and Save to Device, each of the last three after
    downloading the result. The dialog owns it.
*/
class ExchangeItemActions
{
public:
    /** The item actions of the dialog. */
    explicit ExchangeItemActions (ZibChange& dialogToServe) noexcept : dialog (dialogToServe) {}

    /** The details pane's last event. */
    void handleDetailsAction();

    /** Downloads the selected result and hands it to the device to audition, unless one
        audition is to be skipped. */
    void auditionSelected();

private:
    void selectPrevious();
    void selectNext();
    bool downloadSelected (bool cabs, juce::MemoryBlock& data, juce::String& fileName);
    void saveToDisk (bool cabs, const juce::MemoryBlock& data, const juce::String& fileName);

    ZibChange& dialog;

    JUCE_DECLARE_NON_COPYABLE (ExchangeItemActions)
};
