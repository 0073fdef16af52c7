#pragma once

#include "skin/FieldProperties.h"
#include "skin/QELResizableComponent.h"
#include "widgets/picker/ListPicker.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELPaintedDropDown.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"

#include <array>
#include <string>
#include <vector>

class Ded3GlobalConfiguration;
class ImageDepot;
class SkinManager;

/** How the search shows: hide what does not match, or keep everything and colour the matches. */
enum PickerDisplayMode
{
    pickerHideUnmatched = 0,
    pickerHighlightMatches = 1
};

/** The picker's answer: a result code and the chosen values, written and read under the lock. */
struct PickerResult
{
    int code = pickerNoResult;
    juce::Array<int> values;
    juce::CriticalSection lock;
};

/**
    The large list chooser that windows lay over their own area for presets, cabs, block types
    and long value lists. It dims its owner's window and draws a dialog on it: a grid of cells
    with a number and a name, a title or a row of quick-jump buttons, a bank drop-down, a search
    field, colour marks with a colour filter, Sort A-Z, a pushpin, Refresh and Close, and either
    Manage or Save and Cancel. Everything is built from a skin section; a widget the section
    lacks is absent.

    An owner fills PickerItem and PickerBank records, calls showPicker() with itself as change
    listener, adjusts the optional controls, reads getSelection() on each change message and
    calls hidePicker() when done (unless the picker is pinned and the choice allows it to stay).
    The picker copies the items, so the owner may delete its own at once. The picker never hides
    itself.

    Every result is stored under the result's lock and announced by an asynchronous change
    message, so an owner handles the latest result when its callback runs.
*/
class PickerWindow final : public juce::Component,
                           public juce::ChangeListener,
                           public juce::ChangeBroadcaster,
                           public juce::Button::Listener,
                           public QELResizableComponent,
                           public ListPicker
{
public:
    /** The services the picker reads; any of them may be absent. */
    struct Services
    {
        const SkinManager* skin = nullptr;
        Ded3GlobalConfiguration* settings = nullptr;
        ImageDepot* depot = nullptr;
    };

    /** The id of the bank drop-down's "<All Banks>" entry. */
    static constexpr int allBanksId = 0xffff;

    /** The title bar's height: the title label's default height and the export's press area. */
    static constexpr int titleBarHeight = 57;

    /** The colour of the matches in highlight mode. */
    static constexpr juce::uint32 highlightColour = 0xffff0000;

    /** The number colour of a colour-marked item. */
    static constexpr juce::uint32 markedNumberColour = 0xff888888;

    /** The first popup-menu id of the "Assign Color" swatches; ten ids are honoured. */
    static constexpr int firstAssignColourId = 1317;
    static constexpr int lastAssignColourId = 1326;

    /** How long after showPicker() a choice is ignored, in milliseconds. */
    static constexpr juce::uint32 choiceGuardMs = 200;

    /** The window at (0, 0) with the size, built from the skin section, on the program's skin
        manager, settings and image depot; hidden. */
    PickerWindow (int width, int height, const juce::String& skinSectionName);

    /** The same on the given services. */
    PickerWindow (int width, int height, const juce::String& skinSectionName, const Services& services);

    ~PickerWindow() override;

    //==============================================================================
    /** Opens the picker over copies of the items (null ones skipped) with the listener as its
        only change listener. Holding Ctrl opens it pinned. The bank of selectedValue is chosen
        (or "<All Banks>" with DEFAULT_ALL_BANKS), the search text applied and the value
        selected. Passing the picker's own banks keeps them. */
    void showPicker (juce::ChangeListener* listener, const juce::Array<PickerItem*>& items,
                     const juce::Array<PickerBank>* banks, int selectedValue, bool presetNumbering,
                     const juce::String& searchText) override;

    /** While shown: forgets the items, the search and the colour filter, drops every listener,
        unpins, puts every optional control back to its default and hides. Nothing otherwise. */
    void hidePicker() override;

    /** The result code under the lock; firstValue gets the first chosen value (0 without one). */
    int getSelection (int& firstValue) const override;

    /** The result code and every chosen value, under the lock. */
    int getChosenValues (juce::Array<int>& values) const;

    //==============================================================================
    /** Shows or hides the title with the text; the jump bar shows exactly when the title does not. */
    void setTitle (bool show, const juce::String& text) override;
    void setManageVisible (bool visible) override;

    /** Save and Cancel together; Return in the list posts event 2 while they show, else 1. */
    void setSaveCancelVisible (bool visible) override;
    void setRefreshVisible (bool visible) override;
    void setSortButtonVisible (bool visible, bool on) override;
    void setPushpinVisible (bool visible);
    void setColourControlsVisible (bool visible);

    /** Shows the colour on the colour-filter label without changing the filter. */
    void showFilterColour (juce::Colour colour);

    void setJumpButtonsVisible (bool visible) override;
    void setPinned (bool shouldBePinned);
    bool isPinned() const noexcept override { return pinned; }
    juce::ChangeBroadcaster& getAnswerBroadcaster() noexcept override { return *this; }
    bool isSortAlphabetical() const override;

    /** Lets the list select several cells with Ctrl and Shift clicks and Ctrl+A. */
    void enableListMultiSelection();

    /** Keeps every item and colours the marked and matching ones. */
    void setHighlightMode();

    /** Lays the list out in rows of four cells. */
    void setListColumns();

    /** Mode 1 marks every item with its stored colour in the name group and offers the colour
        controls; mode 0 leaves the items' own marks. A new mode or group filters again. */
    void setMarkMode (int mode, int nameGroup) override;
    int getMarkMode() const noexcept { return markMode; }
    int getNameGroup() const noexcept { return nameGroup; }

    void setControlsEnabled (bool enabled) override;

    /** Empties the search field (and with resetFilter the colour filter) and filters again. */
    void clearSearch (bool resetFilter);
    juce::String getSearchText() const;

    /** Selects the item of the value in the list without scrolling; when found it becomes the
        selected value. */
    void selectValue (int value);

    /** The first item copy with the value, or null. */
    const PickerItem* findItemByValue (int value) const;

    /** Stores result 1, as the Close button does. */
    void requestClose();

    /** Deletes every item of the array, empties it and empties the banks. */
    static void clearLists (juce::Array<PickerItem*>& items, juce::Array<PickerBank>& banks);

    //==============================================================================
    /** Gives the list the items of the chosen bank that pass the search text and the colour key
        (0: no colour filter), sorted when Sort A-Z is on, then selects the selected value and
        updates the jump buttons. */
    void filterItems (const juce::String& searchText, juce::uint32 colourKey);

    /** filterItems() with the search field's text and, in mark mode 1, the colour filter. */
    void applyFilter();

    /** Negative, zero or positive as a's name sorts before, with or after b's: trimmed, with
        "<EMPTY>" and empty names last, blanks skipped, digit runs by value, letters without case. */
    static int comparePickerItemNames (const PickerItem& a, const PickerItem& b);

    /** Fills the bank drop-down and chooses the bank of the index ("<All Banks>" past the end);
        hides it without banks. */
    void fillBankDropDown (int index);

    /** The bank that holds the first item copy of the value; 0 when none does. */
    int findBankOfValue (int value) const;

    /** Labels and targets of the jump buttons for the list's cells. */
    void updateJumpButtons();

    /** Selects and scrolls to the jump button's target cell (-1: the current cell). */
    void jumpTo (juce::Button* button);

    /** Turns the selection into result 2: kind 0 by Save (every selected value), kind 1 a click
        while Save is hidden, kind 2 a double click or Return while Save shows. */
    void commitSelection (int kind);

    void showDropHint();
    void showAssignColourMenu();

    /** Marks the selected cells and their item copies with the colour (0: unmarks) and stores
        it under the name group. */
    void assignColour (juce::uint32 colour);

    void showColourFilterMenu();

    /** Writes every item copy as "number,name" lines to a text file the user chooses. */
    void exportListItems();

    //==============================================================================
    QelScrollableListCtrl* getList() const noexcept { return list.get(); }
    const juce::OwnedArray<PickerItem>& getItemCopies() const noexcept { return itemCopies; }
    const juce::Array<PickerBank>& getBanks() const noexcept { return banks; }
    int getSelectedValue() const noexcept { return selectedValue; }
    bool isPresetNumbering() const noexcept { return presetNumbering; }
    juce::uint32 getColourFilter() const noexcept { return colourFilter; }
    int getDisplayMode() const noexcept { return displayMode; }
    juce::Rectangle<int> getDialogBounds() const noexcept { return dialogBounds; }

    /** The child built from the skin widget of that name, or null when the skin lacks it. */
    juce::Component* findWidget (const juce::String& widgetName) const;

    /** The jump buttons, left to right; the sixth jumps to the current selection. */
    juce::Button* getJumpButton (int index) const;
    bool isJumpBarVisible() const noexcept { return jumpBarVisible; }

    QELPaintedDropDown* getBankDropDown() const noexcept { return bankDropDown.get(); }
    ZibFxReadout* getSearchField() const noexcept { return searchField.get(); }

    //==============================================================================
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override {}
    void applyScale (bool apply) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void buildFromSkin (const juce::XmlElement& section);
    void buildList (const juce::XmlElement& section);
    void buildJumpButtons (const juce::XmlElement& widget);
    void addWidget (juce::Component& widget, const juce::String& widgetName, juce::Rectangle<int> relativeBounds);
    void storeResult (int code, const juce::Array<int>& values);
    void handleListEvent (int event);
    void handleSearchChange (int kind);
    void setDefaultControls();
    void setArrowKeyCommit (bool on);
    void setSaveEnabled (bool enabled);
    bool isSaveShown() const;
    juce::uint32 getFilterKey() const;
    void giveListFocus();
    juce::Array<int> getSelectedValuesWithText() const;

    /** For each item copy, its place when every copy is sorted by name (made once per set of
        copies). */
    const std::vector<int>& getSortRanks();

    /** For each item copy, its number and name text in upper case as UTF-8 bytes, as a search
        compares them (made once per set of copies). */
    const std::vector<std::pair<std::string, std::string>>& getSearchedTexts();

    Services services;
    juce::String skinSectionName;

    juce::OwnedArray<PickerItem> itemCopies;
    bool listItemsStale = true; ///< the list keeps copies that the items' changes have not reached
    std::vector<int> sortRanks;
    std::vector<std::pair<std::string, std::string>> searchedTexts;
    juce::Array<PickerBank> banks;
    int selectedValue = 0;
    bool presetNumbering = false;
    juce::uint32 shownAt = 0;
    int markMode = 0;
    int nameGroup = 0;
    juce::uint32 colourFilter = 0;
    bool pinned = false;
    int displayMode = pickerHideUnmatched;
    juce::uint32 displayHighlight = 0;
    juce::String currentSearch;
    const bool closeOnOutsideClick = true;
    bool jumpBarVisible = true;
    mutable PickerResult result;

    // From the skin.
    juce::Rectangle<int> dialogBounds, viewportBounds;
    juce::Colour overlayColour, titleBarColour, viewportColour;
    FieldProperties searchFieldLook;
    ShapeProperties jumpSlot, closeSlot, saveSlot, cancelSlot, manageSlot, multiSlot;

    std::unique_ptr<QelScrollableListCtrl> list;
    std::unique_ptr<QELLabelComponent> titleLabel, jumpLabel, filterColourLabel;
    std::array<std::unique_ptr<QELPaintedButton>, 6> jumpButtons;
    std::unique_ptr<QELPaintedDropDown> bankDropDown;
    std::unique_ptr<QELPaintedButton> multiButton, sortButton, saveButton, cancelButton, manageButton;
    std::unique_ptr<ZibFxReadout> searchField;
    std::unique_ptr<QELDrawableButton> clearSearchButton, refreshButton, pushpinButton, closeButton;
    juce::Colour filterColourShown, filterLabelTextColour;

    JUCE_DECLARE_NON_COPYABLE (PickerWindow)
};
