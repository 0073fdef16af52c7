/*
 * Runs the modal dialogs that confirm sending a file and, for a single bank or a cab, settle where
 * it goes. SendFileDialogs::build has to run first: it fills four reusable dialogs from skin
 * sections, and widgets may be null where the skin lacks them. A request loads its texts and
 * lists, passes its dialog to run and waits for a number. Meanwhile clicks arrive in
 * buttonClicked, which closes the dialog with 1 or 0, at times after checking the choice. That
 * choice waits in chosenBankDestination or cabResult and reaches the caller's variable only when
 * the result is not 0.
 */
#include "updates/SendFileDialogs.h"

#include "desktop/PromptService.h"
#include "skin/SkinManager.h"
#include "updates/vbDevice.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
constexpr auto boxTitle = "KR5-Edit";
constexpr auto chooseDestinationText = "Please select a destination.";

/** The title and kind word of the bank dialog for a file kind, and whether the destination
    button shows for a list of several names. */
struct BankDialogWording
{
    const char* title;
    const char* kindWord;
    bool offersChoice;
};

// Only the kinds that hold one bank offer a choice of destination. A kind not listed still gets a
// usable title, with a kind word that says it is unknown and no choice.
BankDialogWording bankWordingFor (int fileKind)
{
    switch (fileKind)
    {
        case presetBankFile: return { "Transmit Bank File", "Bank file", true };
        case allPresetBanksFile: return { "Transmit All Banks File", "'All Preset Banks' file", false };
        case factoryBanksFile: return { "Transmit Factory Banks File", "'Factory Preset Banks' file", false };
        case cabBankFile: return { "Transmit Cab Bank File", "Cab Bank file", true };
        case allCabBanksFile: return { "Transmit All Cab Banks File", "'All Cab Banks' file", false };
        default: return { "Transmit Bank File", "unknown bank file type", false };
    }
}

template <typename Widget>
void place (juce::Component& dialog, std::unique_ptr<Widget>& slot, std::unique_ptr<Widget> widget, const juce::String& name)
{
    // A widget that could not be made leaves the slot as it is, so an earlier widget stays in use.
    if (widget == nullptr)
        return;

    // The old widget leaves the dialog before the assignment below destroys it. The slot owns the
    // widget; the dialog only refers to it as a child.
    if (slot != nullptr)
        dialog.removeChildComponent (slot.get());

    slot = std::move (widget);
    slot->setComponentID (name);
    dialog.addAndMakeVisible (*slot);
}

std::unique_ptr<QELLabelComponent> makeLabel (const SkinManager& skin, const juce::XmlElement& element)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (&skin, &element, style);
    return QELLabelComponent::createFromProps (style);
}

std::unique_ptr<QELPaintedDropDown> makeDropDown (const SkinManager& skin, const juce::XmlElement& element,
                                                  juce::ChangeListener& listener)
{
    LabeledFieldSkin record;
    readLabeledFieldSkin (&skin, &element, record);
    auto dropDown = QELPaintedDropDown::createFromProps (record);

    // The listener is what carries a pick to changeListenerCallback; without it the drop-down
    // would not show the picked entry.
    if (dropDown != nullptr)
        dropDown->addChangeListener (&listener);

    return dropDown;
}

// Lets callers set texts without knowing which labels the skin supplied.
void setLabelText (QELLabelComponent* label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}

void warn (const juce::String& text)
{
    PromptService::get().ask ({ PromptService::Icon::warning, boxTitle, text, { "OK" } });
}
} // namespace

//==============================================================================
SendFileDialog::SendFileDialog (const juce::String& dialogName) : juce::Component (dialogName)
{
}

SendFileDialog::~SendFileDialog()
{
    // Detaches the children without deleting them; the unique_ptr members free them afterwards.
    removeAllChildren();
}

void SendFileDialog::build (const SkinManager& skin, const juce::XmlElement& section, const juce::StringArray& allowedNames,
                            juce::Button::Listener& buttons, juce::ChangeListener& dropDowns)
{
    setSize (section.getIntAttribute ("width"), section.getIntAttribute ("height"));

    // These tables tie each skin name to the member that holds its widget. A new widget needs an
    // entry here and its name in the lists of SendFileDialogs::build, or the loop below passes
    // over it.
    const std::pair<const char*, std::unique_ptr<QELLabelComponent>*> labels[] = {
        { "labelFileName", &labelFileName },     { "labelFileType", &labelFileType }, { "labelInfo", &labelInfo },
        { "labelBackground", &labelBackground }, { "labelDirections", &labelDirections }, { "labelWarning", &labelWarning },
    };
    const std::pair<const char*, std::unique_ptr<QELDrawableButton>*> imageButtons[] = {
        { "btnBank", &btnBank }, { "btnSend", &btnSend }, { "btnCancel", &btnCancel },
    };
    const std::pair<const char*, std::unique_ptr<QELCheckBox>*> checkBoxes[] = {
        { "checkUser", &checkUser }, { "checkScratchpad", &checkScratchpad },
    };
    const std::pair<const char*, std::unique_ptr<QELPaintedDropDown>*> dropDownSlots[] = {
        { "ddBank", &ddBank }, { "ddSlot", &ddSlot }, { "ddScratchpad", &ddScratchpad },
    };

    for (auto* element : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = element->getStringAttribute ("name");

        // A section may name widgets that belong to another dialog; the list keeps them out even
        // though the tables know them.
        if (! allowedNames.contains (name))
            continue;

        for (const auto& [key, slot] : labels)
            if (name == key)
                place (*this, *slot, makeLabel (skin, *element), name);

        for (const auto& [key, slot] : imageButtons)
            if (name == key)
                place (*this, *slot, QELDrawableButton::createFromSkin (&skin, element, name, &buttons, false), name);

        for (const auto& [key, slot] : checkBoxes)
        {
            if (name == key)
            {
                place (*this, *slot, QELCheckBox::createFromSkin (&skin, element), name);

                // The slot is tested, not the new widget, because place may have kept an earlier
                // one. The shared group makes the two boxes exclude each other, and the listener
                // brings their clicks to updateCabEnables.
                if (*slot != nullptr)
                {
                    (*slot)->setRadioGroupId (SendFileDialogs::radioGroupId, juce::dontSendNotification);
                    (*slot)->addListener (&buttons);
                }
            }
        }

        for (const auto& [key, slot] : dropDownSlots)
            if (name == key)
                place (*this, *slot, makeDropDown (skin, *element, dropDowns), name);
    }

    // The background band lies behind the buttons on it.
    if (labelBackground != nullptr)
        labelBackground->toBack();
}

void SendFileDialog::close (int result)
{
    // Outside a dialog window there is no modal state to end, so the call does nothing.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
}

//==============================================================================
SendFileDialogs::SendFileDialogs() = default;

SendFileDialogs::~SendFileDialogs() = default;

void SendFileDialogs::build (const SkinManager& skin)
{
    const juce::StringArray common { "labelFileName", "labelBackground", "btnSend", "btnCancel" };
    const std::tuple<const char*, SendFileDialog*, juce::StringArray> dialogs[] = {
        { "SendFileSystem", &systemDialog, { "labelFileType", "labelInfo" } },
        { "SendFileBank", &bankDialog, { "labelFileType", "labelInfo", "btnBank" } },
        { "SendFileCab", &cabDialog,
          { "labelFileType", "labelDirections", "labelWarning", "checkUser", "checkScratchpad", "ddBank", "ddSlot",
            "ddScratchpad" } },
        { "InformationDlg", &informationDialog, { "labelInfo" } },
    };

    for (const auto& [sectionName, dialog, ownNames] : dialogs)
    {
        // A fresh copy for each dialog, so that the names added for one do not carry over to the
        // next.
        auto names = common;
        names.addArray (ownNames);

        if (auto* section = skin.getSection (sectionName))
            dialog->build (skin, *section, names, *this, *this);
    }

    // The cab dialog starts on the user slot. The states are set without notification, so
    // buttonClicked does not run; showCabSendDialog matches the other fields to them later.
    if (cabDialog.checkUser != nullptr)
        cabDialog.checkUser->setToggleState (true, juce::dontSendNotification);

    if (cabDialog.checkScratchpad != nullptr)
        cabDialog.checkScratchpad->setToggleState (false, juce::dontSendNotification);

    if (auto* slot = cabDialog.ddSlot.get())
    {
        // The slot is typed, not picked from a filled list. Four digits are enough for 1024 but
        // also let in 0 or 9999, which is why checkCabChoice tests the range again.
        slot->setFreeValueMode (1);
        slot->setValueInputRestrictions (4, "0123456789");
        slot->selectItemByName ("1");
    }
}

//==============================================================================
int SendFileDialogs::showSystemSendDialog (int modelId, const juce::String& fileName, const juce::String& information)
{
    setLabelText (systemDialog.labelFileName.get(), fileName);
    setLabelText (systemDialog.labelFileType.get(),
                  "You have selected an " + vbDevice::getModelName (modelId) + " System Backup file.");
    setLabelText (systemDialog.labelInfo.get(), information);
    return run (systemDialog, "Transmit System File");
}

int SendFileDialogs::setupBankSendDialog (int modelId, int fileKind, const juce::String& fileName,
                                          const juce::String& information, const juce::StringArray& destinations,
                                          int& chosenIndex)
{
    // The list is kept as a member because the menu is built from it later, while the dialog is
    // open. An index of -1 means that nothing is chosen yet.
    bankDestinations = destinations;
    chosenBankDestination = -1;

    const auto wording = bankWordingFor (fileKind);
    // The choice needs both a suitable kind and at least two names. A presetBankFile with three
    // names shows the button and starts at -1; with one name, or as an allPresetBanksFile, it
    // hides the button and starts at 0.
    const auto offersChoice = wording.offersChoice && destinations.size() >= 2;

    // With the button hidden nobody could choose, and sendBankFile would turn down each Send while
    // the index is -1.
    if (! offersChoice)
        chosenBankDestination = 0;

    setLabelText (bankDialog.labelFileName.get(), fileName);
    setLabelText (bankDialog.labelFileType.get(), vbDevice::getModelName (modelId) + " " + wording.kindWord);
    setLabelText (bankDialog.labelInfo.get(), information);

    // The dialog is reused, so the button may still show the name picked in an earlier run; the
    // prompt text replaces it.
    if (auto* button = bankDialog.btnBank.get())
    {
        button->setParamName (chooseDestinationText);
        button->setValueText (chooseDestinationText);
        button->refreshDisplay();
        button->setVisible (offersChoice);
    }

    const auto result = run (bankDialog, wording.title);

    // Cancel leaves the caller's index as it was.
    if (result != 0)
        chosenIndex = chosenBankDestination;

    return result;
}

int SendFileDialogs::showCabSendDialog (int modelId, const juce::String& fileName, const juce::StringArray& banks,
                                        CabDestination& destination)
{
    setLabelText (cabDialog.labelFileName.get(), fileName);
    setLabelText (cabDialog.labelFileType.get(), vbDevice::getModelName (modelId) + " Cab File");

    if (auto* bank = cabDialog.ddBank.get())
    {
        bank->clearItems();

        // The third argument, the id, equals the position in the list. changeListenerCallback
        // depends on this when it passes a selected id to setSelectedIndex, and checkCabChoice
        // when it stores the id as the bank index.
        for (int i = 0; i < banks.size(); ++i)
            bank->addItem ({}, banks[i], i);

        bank->setSelectedIndex (0);
    }

    if (auto* scratchpad = cabDialog.ddScratchpad.get())
    {
        scratchpad->clearItems();

        // The texts count from 1 and the ids from 0: the entry "3" has id 2, and 2 is what the
        // destination stores.
        for (int i = 0; i < scratchpadCount; ++i)
            scratchpad->addItem ({}, juce::String (i + 1), i);

        scratchpad->setSelectedIndex (0);
        scratchpad->setVisible (true);
    }

    if (cabDialog.checkScratchpad != nullptr)
        cabDialog.checkScratchpad->setVisible (true);

    // The first entries selected above are the fallback. A remembered bank 5 with a list of three
    // names fails the range test and leaves index 0 selected, which covers a list that has become
    // shorter.
    if (destination.isUser)
    {
        if (cabDialog.ddBank != nullptr && juce::isPositiveAndBelow (destination.bank, banks.size()))
            cabDialog.ddBank->setSelectedIndex (destination.bank);

        if (cabDialog.ddSlot != nullptr)
            cabDialog.ddSlot->selectItemById (destination.slot);
    }
    else if (cabDialog.ddScratchpad != nullptr && juce::isPositiveAndBelow (destination.slot, scratchpadCount))
    {
        cabDialog.ddScratchpad->setSelectedIndex (destination.slot);
    }

    if (cabDialog.checkUser != nullptr)
        cabDialog.checkUser->setEnabled (true);

    // Needed before the dialog appears, since the enabled fields and the warning depend on the
    // check boxes and no click has reported their state yet.
    updateCabEnables();

    const auto result = run (cabDialog, "Transmit One Cab");

    // checkCabChoice fills cabResult just before it closes the dialog with 1, so after a Cancel it
    // may be out of date and is not copied.
    if (result != 0)
        destination = cabResult;

    return result;
}

juce::PopupMenu SendFileDialogs::buildDestinationMenu() const
{
    juce::PopupMenu menu;

    // Ids start at 1 because a popup menu returns 0 when it is dismissed; chooseDestination
    // subtracts the 1 again.
    for (int i = 0; i < bankDestinations.size(); ++i)
        menu.addItem (i + 1, bankDestinations[i], true, false);

    return menu;
}

//==============================================================================
void SendFileDialogs::buttonClicked (juce::Button* button)
{
    // This test must come first: a widget the skin lacks is null, and a null button would compare
    // equal to it and trigger its action.
    if (button == nullptr)
        return;

    // The system and information dialogs have nothing to check and close at once. Send in the bank
    // and cab dialogs goes through a method that may keep the dialog open.
    if (button == systemDialog.btnSend.get() || button == systemDialog.btnCancel.get())
        systemDialog.close (button == systemDialog.btnSend.get() ? 1 : 0);
    else if (button == informationDialog.btnSend.get() || button == informationDialog.btnCancel.get())
        informationDialog.close (button == informationDialog.btnSend.get() ? 1 : 0);
    else if (button == bankDialog.btnSend.get())
        sendBankFile();
    else if (button == bankDialog.btnCancel.get())
        bankDialog.close (0);
    else if (button == bankDialog.btnBank.get())
        chooseDestination();
    else if (button == cabDialog.btnSend.get())
        checkCabChoice();
    else if (button == cabDialog.btnCancel.get())
        cabDialog.close (0);
    else if (button == cabDialog.checkUser.get() || button == cabDialog.checkScratchpad.get())
        updateCabEnables();
}

void SendFileDialogs::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* dropDown = dynamic_cast<QELPaintedDropDown*> (source);

    // Only a change of this kind counts as a pick; other notifications are ignored.
    if (dropDown == nullptr || dropDown->getChangeKind() != ParamChangeKind::continuousChange)
        return;

    // The drop-downs leave a pick for their owner to show.
    if (dropDown == cabDialog.ddBank.get() || dropDown == cabDialog.ddScratchpad.get())
        dropDown->setSelectedIndex (dropDown->getSelectedId());
    else if (dropDown == cabDialog.ddSlot.get())
        dropDown->selectItemById (dropDown->getSelectedId());
}

//==============================================================================
int SendFileDialogs::run (SendFileDialog& dialog, const juce::String& title)
{
    PromptService::DialogRequest request;
    request.title = title;
    // The content is a member of this object, not a temporary, so the same dialog can be shown
    // again in a later run.
    request.content = &dialog;
    request.background = juce::Colour (backgroundColour);
    request.centreAround = nullptr;
    // With the escape key off, the dialog is left through its buttons, and buttonClicked decides
    // the result.
    request.escapeKeyCloses = false;
    request.useNativeTitleBar = false;
    // Either button is null when the skin does not define it.
    request.defaultButton = dialog.btnSend.get();
    request.cancelButton = dialog.btnCancel.get();
    return PromptService::get().runDialog (request);
}

void SendFileDialogs::sendBankFile()
{
    // Without a choice the dialog stays open after the warning, so the user can pick a destination
    // and press Send again.
    if (chosenBankDestination < 0)
        warn (chooseDestinationText);
    else
        bankDialog.close (1);
}

void SendFileDialogs::chooseDestination()
{
    auto* button = bankDialog.btnBank.get();
    const auto choice = PopupMenuRunner::show (buildDestinationMenu(), juce::PopupMenu::Options().withTargetComponent (button));

    // A dismissed menu gives 0 and keeps the earlier choice. The upper bound protects the list
    // access below.
    if (choice <= 0 || choice > bankDestinations.size())
        return;

    // The second entry returns 2 and is stored as index 1, the position in the list the caller
    // passed.
    chosenBankDestination = choice - 1;
    const auto& name = bankDestinations[chosenBankDestination];

    if (button != nullptr && button->getValueText() != name)
    {
        button->setParamName (name);
        button->setValueText (name);
        button->refreshDisplay();
        button->repaint();
    }
}

void SendFileDialogs::updateCabEnables()
{
    // If the user box is missing, this counts as the scratchpad being chosen. Exactly one side is
    // then enabled: bank and slot, or the scratchpad list.
    const auto user = cabDialog.checkUser != nullptr && cabDialog.checkUser->getToggleState();

    if (cabDialog.labelWarning != nullptr)
        cabDialog.labelWarning->setVisible (user);

    for (auto* field : { cabDialog.ddBank.get(), cabDialog.ddSlot.get() })
        if (field != nullptr)
            field->setEnabled (user);

    if (cabDialog.ddScratchpad != nullptr)
        cabDialog.ddScratchpad->setEnabled (! user);
}

void SendFileDialogs::checkCabChoice()
{
    // With either box missing the user cannot choose between the two kinds, so Send means the
    // first scratchpad, index 0.
    if (cabDialog.checkUser == nullptr || cabDialog.checkScratchpad == nullptr)
    {
        cabResult = { 0, 0, false };
        cabDialog.close (1);
        return;
    }

    if (cabDialog.checkUser->getToggleState())
    {
        const auto bank = cabDialog.ddBank != nullptr ? cabDialog.ddBank->getCurrentItemId() : 0;
        // A missing slot field gives 0, which the range test below turns down.
        const auto slot = cabDialog.ddSlot != nullptr ? cabDialog.ddSlot->getSelectedId() : 0;

        // The values 1 and 1024 pass, 0 and 1025 do not. On failure the dialog stays open,
        // cabResult is unchanged and the focus goes to the slot field for another try.
        if (slot < 1 || slot > highestUserSlot)
        {
            warn (juce::String::formatted ("Please enter a slot between 1 and %d.", highestUserSlot));

            if (cabDialog.ddSlot != nullptr)
                cabDialog.ddSlot->grabKeyboardFocus();

            return;
        }

        cabResult = { bank, slot, true };
    }
    else
    {
        // The bank is 0 for a scratchpad, and the id is already the index from 0 to 15, so no
        // conversion is needed.
        cabResult = { 0, cabDialog.ddScratchpad != nullptr ? cabDialog.ddScratchpad->getCurrentItemId() : 0, false };
    }

    cabDialog.close (1);
}
