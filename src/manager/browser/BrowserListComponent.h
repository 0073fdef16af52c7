#pragma once

#include "BrowserItem.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BrowserChooserDlg;
class GlobalConfiguration;
class LanguageTextFile;
class QELDrawableButton;
class QelScrollableListCtrl;
class SkinManager;
class ZibFxReadout;

/**
    The manager window's file browser: a column of the presets, cabs and impulse responses found
    in files on disk, with a search field above it.

    The component keeps one list of entries per browser mode (the manager's four tabs) and shows
    the current mode's list as numbered rows in a list control named "BrowserListCtrl". The user
    fills it through the scan panel (opening a folder or a file, dropping files), filters it by
    name, marks favourites, sorts and reorders it, auditions an entry on the device through the
    listener, reveals an entry's file and saves the whole list as one bank file.

    Favourites live only in the entries' flags: nothing is stored and they vanish with the
    entries. All of it runs on the message thread; entries arrive only after a scan has ended.
*/
class BrowserListComponent : public juce::Component,
                             public juce::ChangeListener,
                             public juce::Button::Listener,
                             public juce::DragAndDropTarget,
                             public QELResizableComponent
{
public:
    /** Hears that the browser's first selected entry is to be auditioned. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The first selected row's entry should be sent to the device. */
        virtual void browserAuditionRequested() = 0;
    };

    /** How sortItems() orders the current list. */
    enum SortOrder
    {
        byName = 1,
        byId = 2,
        byDate = 3,
        byFileName = 4
    };

    /** What toggleFavorites() does to the selected entries. */
    enum FavoriteAction
    {
        unmarkFavorite = 0,
        markFavorite = 1,
        toggleFavorite = 2
    };

    static constexpr int numModes = 4;
    static constexpr int largestBank = 128;
    static constexpr int maxSearchLength = 31;

    /** The warning shown when slots of the manager are dropped on the browser. */
    static constexpr const char* slotDropRefusal = "Dragging from the memory locations to the Browser is not currently supported.";

    /** Empty lists laid out from the skin section "BrowserList"; any pointer may be null. */
    BrowserListComponent (LanguageTextFile* texts, GlobalConfiguration* settings, const SkinManager* skin);

    /** Deletes the entries of all four lists, then the children. */
    ~BrowserListComponent() override;

    //==============================================================================
    void setListener (Listener* newListener) noexcept { listener = newListener; }
    void setChooserDialog (BrowserChooserDlg* dialog) noexcept { chooser = dialog; }
    void setDeviceInfo (const DeviceVersionInfo& info) { deviceInfo = info; }

    /** Selects the current list (0-3, any other value shows an empty list); the caller then
        rebuilds the rows. */
    void setMode (int newMode) noexcept { mode = newMode; }
    int getMode() const noexcept { return mode; }

    /** The text drawn while the list has no rows, in the given look. */
    void setEmptyListText (const juce::String& text);
    void setEmptyListText (const juce::String& text, const juce::Font& font, juce::Colour colour, int justification,
                           juce::Rectangle<int> area);
    const juce::String& getEmptyListText() const noexcept { return emptyText; }

    int getScratchpad() const noexcept { return scratchpad; }
    void setScratchpad (int n) noexcept { scratchpad = juce::jmax (0, n); }

    bool getAutoAudition() const noexcept { return autoAudition; }
    void setAutoAudition (bool on) noexcept { autoAudition = on; }

    bool getShowFavoritesOnly() const noexcept { return showFavoritesOnly; }

    /** Sets the favourites-only filter and rebuilds the rows with the search text. */
    void setShowFavoritesOnly (bool on);

    /** A drag description whose drags may be dropped on the component itself. */
    void addAcceptedDragDescription (const juce::String& description);

    QelScrollableListCtrl& getListControl() const noexcept { return *listControl; }
    ZibFxReadout& getSearchField() const noexcept { return *searchField; }
    QELDrawableButton& getSearchClearButton() const noexcept { return *searchClear; }

    /** The current mode's entries; an empty list for a mode outside 0-3. */
    juce::OwnedArray<BrowserItem>& getCurrentList() noexcept;

    /** The current list's entry with the row's item id; null when none. */
    BrowserItem* getItemForRow (int itemId);
    int findItemIndexById (int itemId);

    /** The number of selected rows, or of all rows. */
    int getNumRows (bool selectedOnly) const;

    /** The item id of the first selected row; false when none is selected. */
    bool getFirstSelectedItemId (int& itemId) const;

    /** Appends the entries of the selected rows in row order; the list keeps them. */
    void getSelectedItems (juce::Array<BrowserItem*>& destination);

    /** Deletes the entry with the id; true when one was deleted. The rows are not rebuilt. */
    bool removeItem (int itemId);

    /** Deletes every entry of the current list; the rows are not rebuilt. */
    void clearItems();

    /** Clears the list control's current mark and every entry's current flag. */
    void clearCurrentMarks();

    /** The search text (committed or being typed). */
    juce::String getSearchText() const;

    //==============================================================================
    /** Numbers the entries, filters them by name (without regard to case) and by the
        favourites-only filter, and rebuilds the rows; an entry marked current becomes the only
        selected row. */
    void applyFilter (const juce::String& filterText);

    /** Empties the search field; with refilter rebuilds the rows without a filter. */
    void clearSearch (bool refilter);

    /** Opens the search field's editor (hiding the clear button), or closes an open one. */
    void editSearch (bool open);

    /** Sorts the current list (a SortOrder) and rebuilds the rows. Entries whose files are gone
        go last in the date and file-name orders. */
    void sortItems (int order);

    /** Marks, unmarks or toggles the selected entries as favourites (a FavoriteAction). */
    void toggleFavorites (int action);

    /** Clears every favourite and turns the favourites-only filter off. */
    void clearFavorites();

    /** Deletes the selected rows' entries, keeping the scroll position. */
    void removeSelectedItems();

    /** Makes the first selected row the only current one and asks the listener to audition its
        entry, when its file still exists. */
    virtual void auditionSelected();

    /** auditionSelected() while auto-audition is on. */
    void auditionIfAuto();

    /** Opens the folder of each selected entry's file. */
    void showSelectedInFolder();

    /** Lets the user choose one .syx file and scans it into the list. */
    void openFiles();

    /** Writes the entries of the current list as one bank .syx file chosen by the user. More than
        128 entries are refused unless Shift is held (read at the call, or given). */
    void saveListAs();
    void saveListAs (bool shiftHeld);

    /** Starts a scan of the paths (none: the panel waits for Browse) for the current mode. */
    void scanFiles (const juce::StringArray& paths, bool append);

    /** Takes the entries of the scan that just ended into the current list and clears the
        search. */
    void appendScanResults();

    /** Files dropped on the list: scanned in natural order, appended when Shift is held. */
    void scanDroppedFiles (juce::StringArray paths, bool shiftHeld);

    /** Moves the rows just dragged within the list before or after their target row. */
    void moveDroppedRows (int event);

    /** The right-click menu of the rows (modes 0-2). */
    virtual void showContextMenu();

    //==============================================================================
    /** Reads the look and builds the children from the skin section "BrowserList"; children that
        the skin does not build get plain defaults. */
    virtual void applySkin (const SkinManager* skin);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool useTransform) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getSearchBackgroundColour() const noexcept { return searchBackgroundColour; }
    int getSearchBarHeight() const noexcept { return searchBarHeight; }

protected:
    /** Replaces the search-clear button; the component listens to the new one. */
    void replaceSearchClearButton (std::unique_ptr<QELDrawableButton> button);

    LanguageTextFile* getTexts() const noexcept { return texts; }
    GlobalConfiguration* getSettings() const noexcept { return settings; }

private:
    void buildListControl (const SkinManager& skin, const juce::XmlElement& widget);
    void adoptSearchField (std::unique_ptr<ZibFxReadout> field);
    void addMissingChildren();
    void handleListEvent (int event);
    void handleSearchChange (int kind);
    void refilter() { applyFilter (getSearchText()); }
    void refilterKeepingScroll();
    void setRowMarks();
    const juce::String& getNumberText (int number, int digits);
    juce::String getText (int id) const;

    LanguageTextFile* texts = nullptr;
    GlobalConfiguration* settings = nullptr;
    BrowserChooserDlg* chooser = nullptr;
    Listener* listener = nullptr;
    DeviceVersionInfo deviceInfo;

    int mode = 0;
    juce::OwnedArray<BrowserItem> lists[numModes];
    juce::OwnedArray<BrowserItem> noList;
    bool showFavoritesOnly = false, autoAudition = false;
    int scratchpad = 0;

    // The row numbers as shown, kept between filter passes so that the list control finds their
    // measured widths again instead of measuring thousands of new texts.
    juce::StringArray numberTexts;
    int numberTextDigits = 0;

    juce::Colour backgroundColour { 0xFF555555 }, searchBackgroundColour { 0xFFD3D3D3 };
    int searchBarHeight = 30;
    juce::StringArray acceptedDragDescriptions;

    juce::String emptyText;
    juce::Font emptyFont;
    juce::Colour emptyColour { 0x00000000 };
    int emptyJustification = juce::Justification::centred;
    juce::Rectangle<int> emptyArea;

    std::unique_ptr<ZibFxReadout> searchField;
    std::unique_ptr<QELDrawableButton> searchClear;
    std::unique_ptr<QelScrollableListCtrl> listControl;

    JUCE_DECLARE_NON_COPYABLE (BrowserListComponent)
};
