#pragma once

#include "DeviceEnumeratorThread.h"
#include "devicelink/DeviceSearchControls.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MidiProcessing;
class QELLabelComponent;
class QELPaintedButton;
class QELProgressBar;
class SkinManager;

/**
    The device search: a dialog over the main content that tries every MIDI port pair for the
    device and lets the user pick one.

    Showing it drops the program's connection and starts a search at once; its worker thread
    (createThread()) opens the ports pair after pair while the dialog shows, and a 100 ms timer
    collects the rows when the search ends. The user connects to a row (Connect, a double click
    or Return in the list), pings a row (three probes), searches again (Scan, or Return) or
    cancels (Cancel, or Escape). The dialog tells its listeners how it ended through an
    asynchronous change message; the result stays readable until the next showing.

    The skin section "DeviceEnumerator" places it: "backgroudBounds" (the format's spelling),
    the dialog rectangle "dlgBounds" (centred when at 0, 0), its colours, title bar and corner
    radius, and the widgets, placed from the dialog's top-left corner.
*/
class DeviceEnumerator : public juce::Component,
                         public juce::ChangeBroadcaster,
                         public QELResizableComponent,
                         public DeviceSearchControls,
                         private juce::ChangeListener,
                         private juce::Timer
{
public:
    /** The list's rows: the rows of the dialog, painted as text. */
    class DeviceLBModel final : public juce::ListBoxModel
    {
    public:
        explicit DeviceLBModel (DeviceEnumerator& ownerToUse) : owner (ownerToUse) {}

        int getNumRows() override;
        void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
        void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
        void returnKeyPressed (int lastRowSelected) override;

        juce::Font font { 18.0f };

        /** The rows' text, and the fill and text of the selected row, as the skin gives them. */
        juce::Colour textColour { 0xFFE0E3E6 }, selectedColour { 0xFFE0A030 }, selectedTextColour { 0xFF26282B };

    private:
        DeviceEnumerator& owner;
    };

    /** The timer's interval while a search runs. */
    static constexpr int timerIntervalMs = 100;

    /** Talks through the program's MIDI engine. */
    explicit DeviceEnumerator (const SkinManager* skin);

    /** Talks through the given MIDI engine (may be null: the dialog then finds nothing). */
    DeviceEnumerator (const SkinManager* skin, MidiProcessing* midiToUse);

    /** Stops the timer, and a running thread, waiting until it has ended. */
    ~DeviceEnumerator() override;

    void showAndDisconnect (const juce::String& inputFilter, const juce::String& outputFilter) override;

    /** Gives up the keyboard focus, hides the dialog and ends it as cancelled or, when the
        caller has chosen a device, as chosen. */
    void close (bool cancel);

    int getResult() const override;
    void getChosenPorts (juce::String& inputName, int& inputIndex, juce::String& outputName,
                         int& outputIndex) const override;

    /** A new worker thread for a search or a ping; the caller owns it. */
    virtual std::unique_ptr<DeviceEnumeratorThread> createThread();

    /** A row as the list shows it: "name - " (when the name is not empty), the model name and
        firmware "(12.00) ", then "Ports[ input, output ]". */
    static juce::String getRowText (const FoundDevice& device);

    //==============================================================================
    // What tests and the owner look at.
    int getNumRows() const noexcept { return rows.size(); }
    const FoundDevice* getRow (int index) const noexcept { return rows[index]; }
    DeviceEnumeratorThread* getThread() const noexcept { return thread.get(); }
    juce::ListBox& getListBox() noexcept { return listbox; }
    QELPaintedButton* getConnectButton() const noexcept { return btnConnect.get(); }
    QELPaintedButton* getCancelButton() const noexcept { return btnCancel.get(); }
    QELPaintedButton* getScanButton() const noexcept { return btnScan.get(); }
    QELPaintedButton* getPingButton() const noexcept { return btnPing.get(); }
    QELProgressBar& getProgressBar() noexcept { return *progressBar; }
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }
    MidiProcessing* getMidiProcessing() const noexcept { return midi; }

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    void readSkin (const SkinManager& skin);
    void readWidget (const SkinManager& skin, const juce::XmlElement& widget);
    std::unique_ptr<QELPaintedButton> makeButton (const SkinManager& skin, const juce::XmlElement& widget);
    void setResultAndNotify (int newResult);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback() override;

    void scan();
    void ping();
    void connectSelected();
    void collectRows();

    MidiProcessing* const midi;

    mutable juce::CriticalSection resultLock;
    int result = none;

    FoundDevice currentDevice, chosenDevice;
    juce::OwnedArray<FoundDevice> rows;
    DeviceLBModel listModel { *this };
    std::unique_ptr<DeviceEnumeratorThread> thread;

    std::unique_ptr<QELLabelComponent> labelTitle, labelDescription;
    juce::ListBox listbox { "Devices", &listModel };
    std::unique_ptr<QELPaintedButton> btnConnect, btnCancel, btnScan, btnPing;
    std::unique_ptr<QELProgressBar> progressBar;

    juce::Rectangle<int> backgroundBounds { 0, 0, 1280, 932 }, dialogBounds;
    juce::Colour backgroundColour, dialogColour, titlebarColour;
    int titlebarHeight = 0;
    float cornerRadius = 0.0f;
    bool showPingAfterScan = true;

    JUCE_DECLARE_NON_COPYABLE (DeviceEnumerator)
};

/** The device search of this device generation, which also reads each device's name. */
class Ded3DeviceEnumerator final : public DeviceEnumerator
{
public:
    using DeviceEnumerator::DeviceEnumerator;

    std::unique_ptr<DeviceEnumeratorThread> createThread() override;
};
