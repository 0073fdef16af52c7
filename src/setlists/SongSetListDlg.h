#pragma once

#include "devicelink/Z3ComponentComm.h"
#include "protocol/DeviceInfo.h"
#include "setlists/SetListTable.h"
#include "setlists/SongSetListRecords.h"
#include "setlists/SongsModel.h"
#include "skin/QELResizableComponent.h"
#include "widgets/QELProgressBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class ListPicker;
struct LabelStyle;
struct QELPaintedButtonStyle;
class SkinManager;
class SetListSongPicker;
class SongSectionControls;
class SongSetListFields;
class SongSetListFiles;
class SongSetListMenus;
class SongSetListRequests;
class SongSetListSkinWidgets;
class SongSetListThread;

/**
    The songs and set lists stored in the device, a dialog over the whole main content.

    The device's songs and set lists are read and written by one worker at a time
    (SongSetListThread), which the dialog starts, follows from its per-tick poll and deletes once
    it has ended, taking its results. Songs and set lists are exported to and imported from XML
    files by its SongSetListFiles: an export reads the device first and offers the file when the
    reading job has ended; an import reads the file, asks, and writes the device.

    While shown it keeps the device's values current: at most once per poll interval, and only
    while the MIDI queue is short and no job runs, it asks for what changed (the names and the
    single values when block 1's change count moved, the slots when the current set list
    changed, the sections when another song was selected). Replies for a set list or a song no
    longer shown are not stored. Songs are dragged from the songs table into set-list slots, and
    slots within the set-list table.
*/
class SongSetListDlg final : public juce::Component,
                             public juce::DragAndDropContainer,
                             public QELResizableComponent,
                             public Z3ComponentComm,
                             private juce::ChangeListener,
                             private SetListTable::Listener
{
public:
    /** The dialog over the whole 1280 x 932 design frame, hidden, on the program's services. */
    SongSetListDlg();

    /** The same on the given services and the program's skin. */
    explicit SongSetListDlg (const Services& servicesToUse);

    /** The same on the given services and skin (which may be null). */
    SongSetListDlg (const Services& servicesToUse, const SkinManager* skinToUse);

    /** Stops a running worker (never killing it) before it goes. */
    ~SongSetListDlg() override;

    /** Shows the dialog for the device model and version: it pauses the device manager's grid
        poll while it shows and takes the keyboard focus. */
    void showPanel (int model, const DeviceVersionInfo& version);

    /** Hides the dialog and resumes the grid poll (on every path that hides it). */
    void hidePanel();

    /** The device's version copied when the dialog was shown. */
    const DeviceVersionInfo& getDeviceVersion() const noexcept { return deviceVersion; }

    /** The per-tick step: services the device requests, follows the worker and opens an export's
        file dialog once its reading job has ended. */
    void poll();

    void applyScale (bool apply) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Makes the search field when the dialog first shows. */
    void visibilityChanged() override;

    //==============================================================================
    // The tables.

    SongsModel& getSongsModel() noexcept { return songsModel; }
    SetListModel& getSetListModel() noexcept { return setListModel; }
    juce::TableListBox& getSongsTable() noexcept { return *songsTable; }
    SetListTable& getSetListTable() noexcept { return *setListTable; }

    /** The song of the songs table's selected row, -1 for none. */
    int getSelectedSongNumber() const;

    /** Writes a slot's value (kind 9) and reads it back (kind 27), so that the row follows the
        device's answer; nothing for a negative slot. */
    void setSetListSlot (int setList, int slot, int value);

    /** Removes the selected slot's entry (job 1), the later entries moving up; nothing without a
        selected row or while a job runs. */
    void deleteSelectedSetListEntry();

    /** The menu of the selected slot: "Delete" and "Select Song...". */
    void showSetListEntryMenu();

    /** Opens the song picker for the selected slot, its song preselected; the song chosen goes
        into the slot. */
    void showSongPicker();

    SetListSongPicker& getSongPicker() noexcept { return *songPicker; }

    /** The song selected in the songs table dropped on a row: replaces the entry (1), or goes in
        before (2) or after (3) it, the last entry falling off the end. */
    void songDropped (int dropType, int row) override;

    /** A slot dropped on another: swapped (1), or moved before (2) or after (3) it. */
    void entryMoved (int dropType, int fromRow, int toRow) override;

    //==============================================================================
    /** The all-songs, song, section and set-list menus and their commands. */
    SongSetListMenus& getMenus() noexcept { return *menus; }

    //==============================================================================
    // Finding songs.

    /** Lists only the songs whose names contain the search field's text (trimmed; all for an
        empty one) and keeps the selected song in step with the selected row. */
    void applySearchFilter();

    /** Empties the search field and lists every song. */
    void clearSearch();

    /** Selects the n-th song shown (the number in the text, 1 to 128; no digits count as 1), the
        last shown when fewer are listed; nothing when none is. */
    void selectSongByNumber (const juce::String& text);

    /** The search field, or null before the dialog first shows: it is made then, since while
        any text editor exists the framework reads the pointer's position from the display ten
        times a second. */
    juce::TextEditor* getSearchField() const noexcept { return searchField.get(); }

    /** Makes the set-list button of a set list 0-3 select it (kind 9 on the current-set-list
        parameter, read back). */
    void selectSetList (int setList);

    //==============================================================================
    // What the window shows, for tests and the gallery.

    juce::Button& getSetListButton (int index) { return *setListButtons[(size_t) juce::jlimit (0, numSetLists - 1, index)]; }
    QELProgressBar& getProgressBar() noexcept { return progressBar; }

    /** The rows of the selected song's sections: names, presets, scenes and their buttons. */
    SongSectionControls& getSections() noexcept { return *sections; }

    /** The set-list number and name fields with the set-list chooser, and the song's number and
        name fields. */
    SongSetListFields& getFields() noexcept { return *fields; }

    /** The shared picker the section preset drop-downs open in (not owned; may be null). */
    void setPresetPicker (ListPicker* picker);

    //==============================================================================
    // The worker.

    /** A new worker when none is held (the caller starts its job), else null: one job at a time. */
    SongSetListThread* createWorker();

    /** The worker held, or null. */
    SongSetListThread* getWorker() const noexcept { return worker.get(); }

    /** Follows the worker: once its thread has ended, takes its results (set lists read, the
        song read into the clipboard, songs read), warns when requests went unanswered, and
        deletes it. */
    void updateJobState();

    /** The device values shown and kept current. */
    SongSetListValues& getValues() noexcept { return values; }

    /** The set list the device has selected (the value last read of it). */
    int getCurrentSetList() const noexcept { return values.currentSetList.value; }

    const SongClipboard& getSongClipboard() const noexcept { return songClipboard; }

    //==============================================================================
    /** The song and set-list files: the arrays the export and import jobs fill and write. */
    SongSetListFiles& getFiles() noexcept { return *files; }

protected:
    void onParamValueText (const ParamInfo&) override;
    void onParamIntegerValue (const ParamInfo&) override;
    void handleReply (SysExTransaction*) override;

private:
    /** The device manager's end of "Refresh Preset Names" refills the section preset lists. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Fills the section preset lists when every preset name is known, else starts reading them. */
    void prepareSectionDropDowns();

    /** Opens the maker's page about songs and set lists in the web browser. */
    void openHelpPage();

    /** Builds the tables, labels and buttons at their places. */
    void buildWidgets();
    void createSearchField();
    void applySearchFieldSkin (const juce::XmlElement& element);

    /** The 32 slot-number labels and the four set-list buttons, in the skin's styles when it
        gives them. */
    void buildSlotWidgets();

    /** Builds the widgets the skin section "SongSetListDlg" names; nothing without it. */
    void buildFromSkin();

    /** Builds the widget one child of the skin section names; unknown names are ignored. */
    void buildSkinWidget (const juce::String& group, const juce::XmlElement& element);

    /** A table's cell font and colour from a "tableFont" element. */
    void setTableFont (const juce::XmlElement& element, bool songsTableFont);

    /** Shows the held values: set-list buttons, song and section texts. */
    void refreshDisplay();
    void refreshSongDisplay();

    /** Enables or disables the controls a job must not be disturbed by. */
    void setControlsEnabled (bool enabled);

    /** Shows a warning box titled with the product name. */
    static void warn (const juce::String& text);

    const SkinManager* skin = nullptr;
    DeviceVersionInfo deviceVersion;
    SongSetListValues values;
    SongClipboard songClipboard;
    std::unique_ptr<SongSetListFiles> files;
    std::unique_ptr<SongSetListMenus> menus;
    bool exportSongsPending = false, exportSetListsPending = false;
    std::unique_ptr<SongSetListThread> worker;
    std::unique_ptr<SongSetListRequests> requests;

    SongsModel songsModel;
    SetListModel setListModel;
    juce::LookAndFeel_V4 songsTableLook;
    std::unique_ptr<juce::TableListBox> songsTable;
    std::unique_ptr<SetListTable> setListTable;
    juce::OwnedArray<juce::Label> slotLabels;
    std::array<std::unique_ptr<juce::Button>, numSetLists> setListButtons;
    std::unique_ptr<SongSetListSkinWidgets> skinWidgets;
    std::unique_ptr<LabelStyle> slotLabelStyle;
    std::unique_ptr<QELPaintedButtonStyle> setListButtonStyle;
    juce::TextButton closeButton { "X" }, helpButton { "?" };
    juce::TextButton allSongsMenuButton { "Songs" }, songMenuButton { "Song" }, setListMenuButton { "Setlist" };
    juce::OwnedArray<juce::TextButton> sectionMenuButtons;
    std::unique_ptr<juce::XmlElement> searchFieldWidget;
    std::unique_ptr<juce::TextEditor> searchField;
    juce::TextButton searchClearButton { "x" };
    std::unique_ptr<SongSetListFields> fields;
    std::unique_ptr<SongSectionControls> sections;
    std::unique_ptr<SetListSongPicker> songPicker;
    QELProgressBar progressBar;

    JUCE_DECLARE_NON_COPYABLE (SongSetListDlg)
};
