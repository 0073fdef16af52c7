#pragma once

#include "widgets/QELCheckBox.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedDropDown.h"

class SkinManager;

/** Where the one-cab send dialog sends a cab. */
struct CabDestination
{
    /** The index of the chosen entry of the bank list; always 0 for the scratchpad. */
    int bank = 0;

    /** The typed user slot (1-1024), or the index (0-15) of the chosen scratchpad. */
    int slot = 1;

    /** True for a user slot, false for the scratchpad. */
    bool isUser = true;
};

/**
    One of the utility's send dialogs: a plain component of the skin section's size holding the
    widgets its section names (each child's component id is its skin name). A widget the section
    does not name stays null.
*/
class SendFileDialog final : public juce::Component
{
public:
    /** An empty dialog named as the window knows it ("Bank Dialog", ...). */
    explicit SendFileDialog (const juce::String& dialogName);
    ~SendFileDialog() override;

    /** Sizes the dialog from the section and builds the widgets it names among the allowed
        names, replacing one built before; buttons and check boxes report to the button
        listener, drop-downs to the change listener. */
    void build (const SkinManager& skin, const juce::XmlElement& section, const juce::StringArray& allowedNames,
                juce::Button::Listener& buttons, juce::ChangeListener& dropDowns);

    /** Ends the modal state of the dialog window around it with the result (1 Send, 0 Cancel). */
    void close (int result);

    std::unique_ptr<QELLabelComponent> labelFileName, labelFileType, labelInfo, labelBackground, labelDirections,
        labelWarning;
    std::unique_ptr<QELDrawableButton> btnBank, btnSend, btnCancel;
    std::unique_ptr<QELCheckBox> checkUser, checkScratchpad;
    std::unique_ptr<QELPaintedDropDown> ddBank, ddSlot, ddScratchpad;

private:
    JUCE_DECLARE_NON_COPYABLE (SendFileDialog)
};

/**
    The four small modal dialogs a utility driver runs before it sends a file: the system dialog
    (confirm a system backup file), the bank dialog (confirm a bank file and choose its
    destination), the cab dialog (a user cab slot or a scratchpad for one cab) and the information
    dialog. They are built once from the utility's skin and reused for every send; each runs
    through the prompt service, so that tests can script or drive it.
*/
class SendFileDialogs final : public juce::Button::Listener,
                              public juce::ChangeListener
{
public:
    /** The radio group of the cab dialog's two check boxes. */
    static constexpr int radioGroupId = 0xF000;

    /** The highest user slot the cab dialog accepts. */
    static constexpr int highestUserSlot = 1024;

    /** The number of scratchpads the cab dialog offers. */
    static constexpr int scratchpadCount = 16;

    /** The dialogs' background. */
    static constexpr juce::uint32 backgroundColour = 0xFFD3D3D3;

    SendFileDialogs();
    ~SendFileDialogs() override;

    /** Builds the dialogs from the sections "SendFileSystem", "SendFileBank", "SendFileCab" and
        "InformationDlg" of the skin; a missing section leaves its dialog empty. */
    void build (const SkinManager& skin);

    //==============================================================================
    /** Asks to confirm sending a system backup file; 1 for Send, 0 for Cancel. */
    int showSystemSendDialog (int modelId, const juce::String& fileName, const juce::String& information);

    /** Asks to confirm sending a bank file of the kind and, when the list has several names, to
        choose its destination; 1 for Send with the chosen index written, 0 for Cancel. */
    int setupBankSendDialog (int modelId, int fileKind, const juce::String& fileName, const juce::String& information,
                             const juce::StringArray& destinations, int& chosenIndex);

    /** Asks where one cab goes: a user slot of a bank of the list, or a scratchpad. The previous
        destination is offered again; 1 for Send with the destination written, 0 for Cancel. */
    int showCabSendDialog (int modelId, const juce::String& fileName, const juce::StringArray& banks,
                           CabDestination& destination);

    //==============================================================================
    SendFileDialog& getSystemDialog() noexcept { return systemDialog; }
    SendFileDialog& getBankDialog() noexcept { return bankDialog; }
    SendFileDialog& getCabDialog() noexcept { return cabDialog; }
    SendFileDialog& getInformationDialog() noexcept { return informationDialog; }

    /** The bank destinations of the last bank dialog. */
    const juce::StringArray& getBankDestinations() const noexcept { return bankDestinations; }

    /** The bank dialog's destination menu: the destinations with ids 1 to n. */
    juce::PopupMenu buildDestinationMenu() const;

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    int run (SendFileDialog& dialog, const juce::String& title);
    void sendBankFile();
    void chooseDestination();
    void updateCabEnables();
    void checkCabChoice();

    SendFileDialog systemDialog { "System Dialog" }, bankDialog { "Bank Dialog" }, cabDialog { "Cab File Dialog" },
        informationDialog { "Information Dialog" };

    juce::StringArray bankDestinations;
    int chosenBankDestination = -1;
    CabDestination cabResult;

    JUCE_DECLARE_NON_COPYABLE (SendFileDialogs)
};
