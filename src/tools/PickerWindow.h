#pragma once

#include "skin/QELResizableComponent.h"
#include "tools/PickerItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The shared popup list through which windows let the user choose a preset, cab, block or
    value. Its owner shows it with its items and listens to it while it shows; when the user
    accepts or cancels, the picker stores the result and the ids of the chosen items and tells the
    listener, which reads them and hides the picker.

    The result and the chosen ids are kept under the picker's result lock, so that whoever reads
    them gets a consistent pair.
*/
class PickerWindow final : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public QELResizableComponent,
                           private juce::ListBoxModel
{
public:
    /** The results the picker reports. */
    enum Result
    {
        noResult = 0,
        cancelled = 1,
        accepted = 2
    };

    /** The flags of showPicker(). */
    enum Flags
    {
        multiSelection = 1
    };

    /** The window at 0, 0 with the given size, its look from the named skin section, hidden. */
    PickerWindow (int width, int height, const juce::String& skinSectionName);
    ~PickerWindow() override;

    /** The skin section the window takes its look from. */
    const juce::String& getSkinSectionName() const noexcept { return skinSectionName; }

    /** Shows copies of the items with the listener listening, the item with the selected value
        chosen and the bank list (may be null) above them; flag multiSelection lets the user
        choose several items. The result is cleared. */
    void showPicker (juce::ChangeListener* listener, const juce::Array<PickerItem>& items,
                     const juce::StringArray* bankList, int selectedValue, int pickerFlags, const juce::String& title);

    /** When shown: forgets the items, the title, the filter and every listener, turns
        multi-selection off and hides. */
    void hidePicker();

    //==============================================================================
    const juce::Array<PickerItem>& getItems() const noexcept { return items; }
    const juce::StringArray& getBankList() const noexcept { return bankList; }
    const juce::String& getTitle() const noexcept { return title; }
    bool isMultiSelection() const noexcept { return multiSelect; }

    /** Chooses the items with these ids (only the first with multi-selection off). */
    void chooseItems (const juce::Array<int>& ids);

    /** The ids of the items chosen now. */
    juce::Array<int> getChosenIds() const;

    /** The user's answers: OK stores the result accepted and the chosen ids, Cancel the result
        cancelled and no ids; either tells the listeners at once. */
    void accept();
    void cancel();

    /** What the user answered last: the result and the ids chosen then. */
    struct Answer
    {
        int result = noResult;
        juce::Array<int> chosenIds;
    };

    /** A copy of the last answer, taken under the result lock. */
    Answer getAnswer() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
    void applyScale (bool apply) override { applyScaleToComponent (*this, apply); }

private:
    int getNumRows() override { return items.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void returnKeyPressed (int) override { accept(); }
    void listBoxItemDoubleClicked (int, const juce::MouseEvent&) override { accept(); }
    void answer (int result);

    juce::String skinSectionName;
    juce::Array<PickerItem> items;
    juce::StringArray bankList;
    juce::String title;
    bool multiSelect = false;

    juce::Label titleLabel;
    juce::ListBox list { "Picker", this };
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };

    mutable juce::CriticalSection resultLock;
    Answer lastAnswer;

    JUCE_DECLARE_NON_COPYABLE (PickerWindow)
};
