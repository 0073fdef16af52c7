#pragma once

#include "controls/DropDownCtrl.h"
#include "devicelink/Z3ComponentComm.h"
#include "footcontroller/KwDialogFrame.h"
#include "skin/QELResizableComponent.h"

#include <array>

class Ded3ControlManager;
class QELLabelComponent;
class QELPaintedButton;
class SkinManager;

/**
    The external MIDI commands of the six control switches ("KW Edit: CS MIDI"), a dialog over
    the whole main content. The user picks a control switch and edits its enable setting and its
    four commands, a table of four rows (Command 1-4) of five cells: TYPE, CHANNEL, NUMBER, ON
    VALUE and OFF VALUE. Everything is a parameter of the global object (1): the switch being
    edited (6999), its enable setting (6993 + switch) and the cells (7000, 7024, 7048, 7072 and
    7096, + 4 switch + row). The dialog keeps nothing of its own: it asks the values while it shows
    and writes every change at once; the device's answer to a new switch rebinds the table.

    A TYPE of 0 disables the rest of its row, a TYPE of 2 the NUMBER; CHANNEL, ON VALUE and OFF
    VALUE show "--" for 128 or more (off), and "--" chosen or typed writes -1.
*/
class KwCsMidiDlg final : public juce::Component,
                          public juce::Button::Listener,
                          public juce::ChangeListener,
                          public QELResizableComponent,
                          public Z3ComponentComm
{
public:
    static constexpr int numSwitches = 6, numRows = 4, numColumns = 5, numCells = numRows * numColumns;

    /** The parameters of the global object. */
    static constexpr int globalObject = 1, switchParameter = 6999, firstEnableParameter = 6993;
    static constexpr int columnBases[numColumns] { 7000, 7024, 7048, 7072, 7096 };

    /** The columns of the table. */
    enum Column
    {
        typeColumn,
        channelColumn,
        numberColumn,
        onColumn,
        offColumn
    };

    /** The dialog on the program's services and skin, hidden. */
    KwCsMidiDlg();

    /** The same with the given services, skin and control factory (any may be null). */
    KwCsMidiDlg (const Services& deviceServices, const SkinManager* skinToUse, Ded3ControlManager* controlsToUse);

    ~KwCsMidiDlg() override;

    /** Shows the dialog for the model: fills the lists, focuses the switch drop-down and binds the
        table to the switch last reported (the first for none); the next poll asks everything. */
    void open (int model);

    /** Hides the dialog, unless a drop-down's text entry is open. */
    void close();

    /** Fills the drop-downs with their parameters' option lists and gives the cells their entry
        modes and tooltips. */
    void loadLists();

    /** Binds the enable drop-down and the cells to the control switch (0-5) and lets the next poll
        ask all of them; other numbers change nothing. */
    void selectControlSwitch (int controlSwitch);

    /** The poll: asks the raw value of every bound drop-down whose request is settled (the switch
        drop-down also when forced after opening), then the watched objects' counters. */
    void pollParameters();

    /** The time of the last poll, in milliseconds of the program's clock. */
    juce::uint32 getLastPollTime() const noexcept { return lastPollTime; }
    void setLastPollTime (juce::uint32 time) noexcept { lastPollTime = time; }

    Z3DropDownCtrl* getSwitchDropDown() const noexcept { return switchDropDown.get(); }
    Z3DropDownCtrl* getEnableDropDown() const noexcept { return enableDropDown.get(); }
    Z3DropDownCtrl* getCell (int row, int column) const noexcept;
    QELPaintedButton* getResetButton() const noexcept { return resetButton.get(); }
    const KwDialogFrame& getFrame() const noexcept { return frame; }

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override;

protected:
    void onParamIntegerValue (const ParamInfo& info) override;

private:
    void layoutFromSkin();
    std::unique_ptr<Z3DropDownCtrl> makeDropDown (const DropDownProperties& style, juce::Point<int> position);
    void fillList (Z3DropDownCtrl& dropDown, int parameter);
    void setFocusOrder();
    juce::Array<Z3DropDownCtrl*> getBoundDropDowns() const;
    Z3DropDownCtrl* findByParameter (int parameter) const;
    void applyType (int row, int type);
    void resetCommands();

    const SkinManager* skin = nullptr;
    Ded3ControlManager* controlFactory = nullptr;
    KwDialogFrame frame;
    std::unique_ptr<Z3DropDownCtrl> switchDropDown, enableDropDown;
    std::array<std::unique_ptr<Z3DropDownCtrl>, numCells> cells;
    juce::OwnedArray<QELLabelComponent> labels;
    std::unique_ptr<QELPaintedButton> resetButton;
    juce::uint32 lastPollTime = 0;
    bool force = false;

    JUCE_DECLARE_NON_COPYABLE (KwCsMidiDlg)
};
