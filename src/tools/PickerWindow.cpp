#include "tools/PickerWindow.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xf0202020;
constexpr juce::uint32 textColour = 0xffe0e0e0;
constexpr juce::uint32 selectedColour = 0xff3a5a8a;
constexpr int margin = 40, rowHeight = 22, titleHeight = 30, buttonWidth = 100, buttonHeight = 28;
} // namespace

PickerWindow::PickerWindow (int width, int height, const juce::String& sectionName)
    : skinSectionName (sectionName)
{
    setBounds (0, 0, width, height);
    setUnscaledBounds (0, 0, width, height);

    titleLabel.setColour (juce::Label::textColourId, juce::Colour (textColour));
    addAndMakeVisible (titleLabel);

    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (list);

    okButton.onClick = [this] { accept(); };
    cancelButton.onClick = [this] { cancel(); };
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);

    setVisible (false);
}

PickerWindow::~PickerWindow()
{
    list.setModel (nullptr);
}

void PickerWindow::showPicker (juce::ChangeListener* listener, const juce::Array<PickerItem>& newItems,
                               const juce::StringArray* newBankList, int selectedValue, int pickerFlags,
                               const juce::String& newTitle)
{
    items = newItems;
    bankList = newBankList != nullptr ? *newBankList : juce::StringArray();
    title = newTitle;
    multiSelect = (pickerFlags & multiSelection) != 0;

    {
        const juce::ScopedLock sl (resultLock);
        lastAnswer = {};
    }

    titleLabel.setText (title, juce::dontSendNotification);
    list.setMultipleSelectionEnabled (multiSelect);
    list.updateContent();
    chooseItems ({ selectedValue });

    if (listener != nullptr)
        addChangeListener (listener);

    setVisible (true);
    toFront (false);
}

void PickerWindow::hidePicker()
{
    if (! isVisible())
        return;

    items.clearQuick();
    bankList.clearQuick();
    title.clear();
    titleLabel.setText ({}, juce::dontSendNotification);
    multiSelect = false;
    list.setMultipleSelectionEnabled (false);
    list.deselectAllRows();
    list.updateContent();
    removeAllChangeListeners();
    setVisible (false);
}

void PickerWindow::chooseItems (const juce::Array<int>& ids)
{
    juce::SparseSet<int> rows;

    for (int row = 0; row < items.size(); ++row)
    {
        if (! ids.contains (items.getReference (row).value))
            continue;

        rows.addRange ({ row, row + 1 });

        if (! multiSelect)
            break;
    }

    list.setSelectedRows (rows, juce::dontSendNotification);
}

juce::Array<int> PickerWindow::getChosenIds() const
{
    juce::Array<int> ids;
    const auto rows = list.getSelectedRows();

    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow (rows[i], items.size()))
            ids.add (items.getReference (rows[i]).value);

    return ids;
}

void PickerWindow::accept()
{
    answer (accepted);
}

void PickerWindow::cancel()
{
    answer (cancelled);
}

void PickerWindow::answer (int result)
{
    {
        const juce::ScopedLock sl (resultLock);
        lastAnswer.result = result;
        lastAnswer.chosenIds = result == accepted ? getChosenIds() : juce::Array<int>();
    }

    sendSynchronousChangeMessage();
}

PickerWindow::Answer PickerWindow::getAnswer() const
{
    const juce::ScopedLock sl (resultLock);
    return lastAnswer;
}

//==============================================================================
void PickerWindow::resized()
{
    auto area = getLocalBounds().reduced (margin);
    titleLabel.setBounds (area.removeFromTop (titleHeight));
    auto buttons = area.removeFromBottom (buttonHeight);
    cancelButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (margin / 4);
    okButton.setBounds (buttons.removeFromRight (buttonWidth));
    area.removeFromBottom (margin / 4);
    list.setBounds (area);
}

void PickerWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void PickerWindow::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (! juce::isPositiveAndBelow (row, items.size()))
        return;

    const auto& item = items.getReference (row);

    if (selected)
        g.fillAll (juce::Colour (selectedColour));
    else if (item.colourMarkSet)
        g.fillAll (item.colourMark);

    g.setColour (juce::Colour (textColour));
    g.drawText (item.numberText + item.nameText, 6, 0, width - 12, height, juce::Justification::centredLeft, true);
}
