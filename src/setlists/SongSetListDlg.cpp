/*
 * Runs the songs and set lists window. Widgets are built once with fixed places; a skin then
 * restyles them, replaces them or hides them behind its own. Edits go to the device as parameter
 * writes followed by a read request, and the answers come back through onParamValueText,
 * onParamIntegerValue and handleReply into the requests object. poll() is the heartbeat: it runs
 * the request cycle, redraws from the shared values, follows the background worker and starts a
 * pending export. At most one worker exists at a time, made by createWorker and released by
 * updateJobState, which also collects its result. showPanel and hidePanel pair up: the first
 * pauses grid polling and listens to the device manager, the second undoes both.
 */
#include "setlists/SongSetListDlg.h"

#include "controls/factory/ControlManager.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"
#include "device/DeviceEvents.h"
#include "device/DeviceNameCaches.h"
#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "setlists/SetListFieldStyle.h"
#include "setlists/SetListHelpPage.h"
#include "setlists/SetListSongPicker.h"
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListFields.h"
#include "setlists/SongSetListFiles.h"
#include "setlists/SongSetListMenus.h"
#include "setlists/SongSetListRequests.h"
#include "setlists/SongSetListSkinWidgets.h"
#include "setlists/SongSetListThread.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLine.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** How long a running worker is given to see its exit request when the dialog goes. */
constexpr int workerStopTimeoutMs = 1000;

// Shared by both tables and the slot number labels beside the set list. Label j stands at 71 +
// 26·j, level with row j of the table that starts at y = 71, so the third label is at 123. The
// table height of 832 holds exactly 32 such rows.
constexpr int rowHeight = 26;

/** The place of the window's content in its frame. */
const juce::Rectangle<int> contentArea { 13, 6, 1255, 920 };

/** Where the skin's rectangles are moved to: the window's content starts here. */
constexpr juce::Point<int> contentOrigin { 13, 6 };

/** Each section row of the skin lies this far below the one before. */
constexpr int sectionRowStep = 58;

/** Where the skin's help graphic's top right corner goes. */
constexpr juce::Point<int> helpTextTopRight { 1248, 31 };

/** The jobs during which the user must not change the set list or the songs shown. */
bool locksControls (int job) noexcept
{
    return job == songJobDeleteSetListEntry || job == songJobClearAllSongs;
}

/** The jobs whose unanswered requests leave an incomplete result behind. */
bool reportsUnansweredRequests (int job) noexcept
{
    return job == songJobReadSetLists || job == songJobWriteSetLists || job == songJobClearAllSongs
           || job == songJobReadAllSongs || job == songJobWriteAllSongs;
}
} // namespace

SongSetListDlg::SongSetListDlg() : SongSetListDlg (getProgramServices())
{
}

// Uses the skin manager only if one already exists. The pointer may therefore be null, in which
// case buildFromSkin leaves the built-in widgets as they are.
SongSetListDlg::SongSetListDlg (const Services& servicesToUse)
    : SongSetListDlg (servicesToUse, KR5SkinManager::getInstanceWithoutCreating())
{
}

// The helper objects are made before buildWidgets because building from the skin already uses
// skinWidgets, and the click handlers call into menus. The window starts hidden; the search field
// is not made until it is first shown.
SongSetListDlg::SongSetListDlg (const Services& servicesToUse, const SkinManager* skinToUse)
    : Z3ComponentComm (servicesToUse), skin (skinToUse)
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    // -1 stands for "no song", the same value getSelectedSongNumber returns when no row is
    // selected.
    values.selectedSong.reset (-1);
    // The files object gets the address of deviceVersion, not a copy, so it sees the version that
    // a later showPanel stores. The two callbacks are likewise evaluated when called, which gives
    // it the set list current at that moment and a worker only if none is busy.
    files = std::make_unique<SongSetListFiles> (SongSetListFiles::Context { getServices().settings, &deviceVersion,
                                                                            [this] { return createWorker(); },
                                                                            [this] { return getCurrentSetList(); } });
    menus = std::make_unique<SongSetListMenus> (*this);
    skinWidgets = std::make_unique<SongSetListSkinWidgets> (*this, skin);
    requests = std::make_unique<SongSetListRequests> (*this, getServices());
    buildWidgets();
    getWatchedObjects().addObject (globalEffectId);
    setVisible (false);
}

SongSetListDlg::~SongSetListDlg()
{
    // The table must let go of songsTableLook before that object is destroyed; JUCE asserts when a
    // look and feel is deleted while a component still uses it.
    songsTable->setLookAndFeel (nullptr);

    // The window may be destroyed without hidePanel having run. Removing a listener that is not
    // registered does no harm.
    if (auto* devices = getServices().devices)
        devices->removeChangeListener (this);

    if (worker != nullptr)
        worker->stopWithoutKilling (workerStopTimeoutMs);
}

// The order matters. The plain widgets come first, so that the skin has something to restyle, hide
// or attach arrows to; fields and sections must exist before buildFromSkin, which offers them its
// elements. buildSlotWidgets comes last because it uses the label and button styles that
// buildFromSkin has stored.
void SongSetListDlg::buildWidgets()
{
    songsTableLook.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xffc6c6c6));
    songsTableLook.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff999999));

    songsTable = std::make_unique<juce::TableListBox> ("Songs", &songsModel);
    songsTable->setLookAndFeel (&songsTableLook);
    songsTable->getHeader().addColumn ("NUM", SongsModel::numberColumn, 58, 58, -1, juce::TableHeaderComponent::visible);
    songsTable->getHeader().addColumn ("NAME", SongsModel::nameColumn, 156, 156, -1, juce::TableHeaderComponent::visible);
    songsTable->setBounds (441, 71, 232, 832);
    songsModel.setFilterText ({});
    // Stores the song number rather than the row, since a search makes the two differ: row 0 of a
    // filtered table can be any song.
    songsModel.onSelectionChanged = [this] (int) { values.selectedSong.takeValue (getSelectedSongNumber()); };

    setListTable = std::make_unique<SetListTable> ("Setlist", setListModel);
    setListTable->getHeader().addColumn ("NAME", SetListModel::nameColumn, 185, 185, -1, juce::TableHeaderComponent::visible);
    setListTable->getHeader().addColumn ("DRAGGER", SetListModel::dragColumn, 46, 46, -1, juce::TableHeaderComponent::visible);
    setListTable->setBounds (147, 71, 232, 832);
    setListTable->setListener (this);
    setListModel.onDeleteKey = [this] (int) { deleteSelectedSetListEntry(); };
    setListModel.onRightClick = [this] (int) { showSetListEntryMenu(); };
    setListModel.onOpenRow = [this] (int) { showSongPicker(); };

    for (auto* table : { songsTable.get(), static_cast<juce::TableListBox*> (setListTable.get()) })
    {
        // The header is hidden; its columns serve only to give the cells their widths.
        table->setHeaderHeight (0);
        table->setRowHeight (rowHeight);
        addAndMakeVisible (*table);
    }

    const std::pair<juce::TextButton*, juce::Rectangle<int>> menuButtons[] { { &setListMenuButton, { 300, 14, 79, 24 } },
                                                                             { &allSongsMenuButton, { 594, 14, 79, 24 } },
                                                                             { &songMenuButton, { 594, 40, 79, 24 } } };

    for (const auto& [button, bounds] : menuButtons)
    {
        button->setBounds (bounds);
        addAndMakeVisible (button);
    }

    setListMenuButton.onClick = [this] { menus->showSetListMenu (skinWidgets->menuTarget (setListMenuButton)); };
    allSongsMenuButton.onClick = [this] { menus->showAllSongsMenu (skinWidgets->menuTarget (allSongsMenuButton)); };
    songMenuButton.onClick = [this] { menus->showSongMenu (getSelectedSongNumber(), &songMenuButton); };
    // The menu acts on the selected song; the clicked row only decides where the menu opens.
    songsModel.onRightClick = [this] (int row) { menus->showSongMenu (getSelectedSongNumber(), songsTable->getCellComponent (SongsModel::nameColumn, row)); };

    for (int k = 0; k < numSongSections; ++k)
    {
        auto* button = sectionMenuButtons.add (new juce::TextButton ("..."));
        // One button per section row, 58 pixels apart: the first at y = 100, the sixth at 100 +
        // 58·5 = 390.
        button->setBounds (1226, 100 + 58 * k, 24, 20);
        button->onClick = [this, k] { menus->showSectionMenu (k, skinWidgets->menuTarget (*sectionMenuButtons[k])); };
        addAndMakeVisible (button);
    }

    searchClearButton.setBounds (563, 14, 24, 24);
    searchClearButton.onClick = [this] { clearSearch(); };
    addAndMakeVisible (searchClearButton);

    closeButton.setBounds (1238, 21, 20, 20);
    closeButton.onClick = [this] { hidePanel(); };
    addAndMakeVisible (closeButton);
    helpButton.setComponentID ("helpLink");
    helpButton.setBounds (1212, 21, 20, 20);
    helpButton.setTooltip ("Songs and set lists on the maker's web site");
    helpButton.onClick = [this] { openHelpPage(); };
    addAndMakeVisible (helpButton);

    fields = std::make_unique<SongSetListFields> (*this, *this, values);
    fields->onSelectSetList = [this] (int setList) { selectSetList (setList); };
    fields->onSelectSongNumber = [this] (const juce::String& text) { selectSongByNumber (text); };

    sections = std::make_unique<SongSectionControls> (*this, *this, getServices(), values);
    songPicker = std::make_unique<SetListSongPicker> (*this, PickerWindow::Services { skin,
                                                                                      getServices().settings,
                                                                                      KR5ImageDepot::getInstanceWithoutCreating() });
    songPicker->onSongChosen = [this] (int song)
    {
        // The row is looked up when the song is chosen, not when the picker opened, so without a
        // selected row the choice is dropped. The picker counts songs from 0 while a slot holds
        // them from 1, hence the + 1.
        if (const auto row = setListTable->getSelectedRow(); row >= 0)
            setSetListSlot (getCurrentSetList(), row, song + 1);
    };

    progressBar.setBounds (709, 880, 540, 24);
    // Added without being shown; updateJobState makes it visible while a worker runs.
    addChildComponent (progressBar);

    buildFromSkin();
    buildSlotWidgets();
}

// Called each time the window becomes visible, but builds the field only once. The skin was read
// in the constructor, before the field existed, so its element was kept in searchFieldWidget and
// is applied here.
void SongSetListDlg::createSearchField()
{
    if (searchField != nullptr)
        return;

    searchField = std::make_unique<juce::TextEditor>();
    searchField->setBounds (441, 14, 120, 24);
    searchField->setTextToShowWhenEmpty ("Search", juce::Colours::grey);
    searchField->onTextChange = [this] { applySearchFilter(); };
    // Enter and Escape do the same: apply the filter and move the focus to the songs table. The
    // editor uses up the Escape key itself, so pressing it here does not reach keyPressed and the
    // window stays open.
    searchField->onReturnKey = searchField->onEscapeKey = [this]
    {
        applySearchFilter();
        songsTable->grabKeyboardFocus();
    };

    if (searchFieldWidget != nullptr)
        applySearchFieldSkin (*searchFieldWidget);

    // The songs table is enabled and disabled together with the field.
    searchField->setEnabled (songsTable->isEnabled());
    addAndMakeVisible (*searchField);
}

// Makes the numbers beside the set list and the buttons that choose a set list. Both use the
// skin's style when one was stored and fall back to plain JUCE widgets when there is none or the
// styled widget cannot be made.
void SongSetListDlg::buildSlotWidgets()
{
    for (int j = 0; j < numSetListPositions; ++j)
    {
        const auto text = juce::String::formatted ("%02d", j + 1);
        std::unique_ptr<juce::Label> label;

        if (slotLabelStyle != nullptr)
            label = QELLabelComponent::createFromProps (*slotLabelStyle);

        if (label == nullptr)
        {
            label = std::make_unique<juce::Label>();
            label->setColour (juce::Label::textColourId, juce::Colours::black);
        }

        label->setText (text, juce::dontSendNotification);
        label->setBounds (120, 71 + rowHeight * j, 27, rowHeight);
        addAndMakeVisible (*label);
        slotLabels.add (label.release());
    }

    for (int i = 0; i < numSetLists; ++i)
    {
        auto& button = setListButtons[(size_t) i];

        if (setListButtonStyle != nullptr)
        {
            // A copy of the shared style, so that each button can carry its own number.
            auto style = *setListButtonStyle;
            style.labelText = juce::String (i + 1);
            button = QELPaintedButton::createFromProps (style);
        }

        if (button == nullptr)
            button = std::make_unique<juce::TextButton>();

        button->setButtonText (juce::String (i + 1));
        // A click must not change the button's look by itself. The lit button shows the current
        // set list held in values, and refreshDisplay sets it from there.
        button->setClickingTogglesState (false);
        // Two columns and two rows: index 0 goes to (38, 91), 1 to (71, 91), 2 to (38, 123) and 3
        // to (71, 123). A fifth button would land on the third one.
        button->setBounds (i % 2 == 0 ? 38 : 71, i < 2 ? 91 : 123, 27, 26);
        button->onClick = [this, i] { selectSetList (i); };
        addAndMakeVisible (*button);
    }
}

void SongSetListDlg::setPresetPicker (ListPicker* picker)
{
    sections->setPresetPicker (picker);
}

void SongSetListDlg::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

void SongSetListDlg::paint (juce::Graphics& g)
{
    // Half-transparent black over the whole window dims what lies behind it; the rounded panel is
    // then painted on top.
    g.fillAll (juce::Colour (0x7f000000));
    g.setColour (juce::Colour (0xffd5d5d5));
    g.fillRoundedRectangle (contentArea.toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff9d9d9d));
    // One line runs between the tables, as the set list ends at x = 379 and the songs start at
    // 441; the other runs right of the songs table, which ends at 673.
    g.drawVerticalLine (397, 71.0f, 903.0f);
    g.drawVerticalLine (691, 71.0f, 903.0f);
}

bool SongSetListDlg::keyPressed (const juce::KeyPress& key)
{
    // Other keys are reported as unused, so JUCE offers them to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;

    hidePanel();
    return true;
}

void SongSetListDlg::visibilityChanged()
{
    if (isVisible())
        createSearchField();
}

// The model and version are stored first, since workers are created with deviceVersion. Export
// flags left from an earlier showing are cleared, so that no old export starts in the next poll.
void SongSetListDlg::showPanel (int model, const DeviceVersionInfo& version)
{
    setModel (model);
    deviceVersion = version;
    exportSongsPending = false;
    exportSetListsPending = false;
    setVisible (true);
    toFront (false);

    songsTable->updateContent();

    // Makes sure a song is selected, because refreshSongDisplay updates nothing without a selected
    // row.
    if (songsTable->getSelectedRow() < 0)
        songsTable->selectRow (0);

    if (auto* devices = getServices().devices)
    {
        // Listening starts before the drop-downs are prepared: that step may start a refresh of
        // the preset names, and its end is announced through this listener.
        devices->addChangeListener (this);
        devices->getWorkers().setGridPollingEnabled (false);
        prepareSectionDropDowns();
    }

    setWantsKeyboardFocus (true);

    // JUCE asserts when a component that is not on screen asks for the keyboard focus, and being
    // visible does not mean that its parents are shown.
    if (isShowing())
        grabKeyboardFocus();
}

void SongSetListDlg::hidePanel()
{
    // Read before the window is hidden. A second call on a hidden window then leaves grid polling
    // alone instead of switching it on again. A running worker is not stopped here; poll follows
    // it whether the window is visible or not.
    const auto wasVisible = isVisible();
    songPicker->hide();
    setWantsKeyboardFocus (false);
    setVisible (false);

    if (auto* devices = getServices().devices; devices != nullptr && wasVisible)
    {
        devices->getWorkers().setGridPollingEnabled (true);
        devices->removeChangeListener (this);
    }
}

void SongSetListDlg::openHelpPage()
{
    auto* settings = getServices().settings;
    ExternalLauncher::get().openUrl (SetListHelpPage::read (settings != nullptr ? settings->getUserSettings() : nullptr));
}

// Needs a device manager, which showPanel checks before calling. The names already held are used
// when there are as many as the model has presets. With fewer, or none, a refresh is started
// unless one is running, and changeListenerCallback fills the drop-downs when it ends.
void SongSetListDlg::prepareSectionDropDowns()
{
    auto* devices = getServices().devices;
    juce::StringArray names;
    devices->getNames().getPresetNames (names, false);
    DeviceVersionInfo version;
    DeviceSystemInfo system;
    devices->getIdentity().getVersionInfo (version, false);
    const auto systemValid = devices->getIdentity().getSystemInfo (system);

    // The system information is passed only if it could be read; otherwise the count is taken from
    // the version alone.
    if (names.size() == getPresetCountForModel (version, systemValid ? &system : nullptr))
        sections->fillSectionDropDowns();
    else if (! devices->getOperations().refreshPresetNames.isRunning())
        devices->getNames().startRefreshPresetNames();
}

void SongSetListDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* devices = getServices().devices;

    // The device manager announces many kinds of events through the same broadcaster, so the event
    // code has to be checked as well as the source.
    if (devices != nullptr && source == devices
        && devices->getEvents().getEventCode() == DeviceEvent::refreshPresetNamesEnded)
        sections->fillSectionDropDowns();
}

// The steps build on each other. updateJobState may finish a read job and set an export flag, and
// by then it has released the worker, so the export can start in this same call. At most one
// export starts per poll, songs before set lists.
void SongSetListDlg::poll()
{
    // The window's own reading of values pauses while it is hidden and for as long as a worker
    // exists.
    if (isVisible() && worker == nullptr)
        requests->runCycle();

    refreshDisplay();
    updateJobState();

    if (exportSongsPending)
    {
        // Cleared before the export starts, so that a poll arriving while the export is still open
        // cannot start it a second time.
        exportSongsPending = false;
        files->exportSongs();
    }
    else if (exportSetListsPending)
    {
        exportSetListsPending = false;
        files->exportSetLists();
    }

    pollRequests();
}

// Called on every poll while a job runs, so it must stay cheap and harmless to repeat. The close
// and help buttons are left out on purpose of use: the window can still be closed while its other
// controls are locked.
void SongSetListDlg::setControlsEnabled (bool enabled)
{
    for (auto& button : setListButtons)
        button->setEnabled (enabled);

    songsTable->setEnabled (enabled);
    setListTable->setEnabled (enabled);

    // The field does not exist before the window is first shown; createSearchField then copies the
    // enabled state of the songs table.
    if (searchField != nullptr)
        searchField->setEnabled (enabled);

    for (auto* button : { &allSongsMenuButton, &songMenuButton, &setListMenuButton, &searchClearButton })
        button->setEnabled (enabled);

    for (auto* button : sectionMenuButtons)
        button->setEnabled (enabled);

    skinWidgets->setArrowsEnabled (enabled);

    fields->setEnabled (enabled);
    sections->setEnabled (enabled);
}

//==============================================================================
SongSetListThread* SongSetListDlg::createWorker()
{
    // Null tells the caller that another job is still in progress, and callers must check for it.
    // The returned pointer stays owned by the window and is valid only until updateJobState
    // releases the worker. The caller has to start a job on it straight away, since a worker that
    // is not running counts as finished at the next poll.
    if (worker != nullptr)
        return nullptr;

    worker = std::make_unique<SongSetListThread> (getServices().midi, getServices().devices, deviceVersion);
    return worker.get();
}

// Follows the worker from the polling side. While the thread runs, only the status text and the
// locked controls are updated. Once it has stopped, the result is copied out according to the kind
// of job, the worker is released and the controls come back.
void SongSetListDlg::updateJobState()
{
    if (worker == nullptr)
        return;

    const auto job = worker->getJob();

    if (worker->isThreadRunning())
    {
        juce::String text;
        worker->getStatusText (text);
        progressBar.setStatusText (text);
        progressBar.setVisible (true);
        // Only the jobs named in locksControls disable the controls; during other jobs they stay
        // usable.
        setControlsEnabled (! locksControls (job));
        return;
    }

    switch (job)
    {
        case songJobReadSetLists:
            // Emptied first, so that nothing from an earlier read is left among the new set lists.
            // The export itself is left to poll, which runs it after the worker is gone.
            files->getSetLists().clear();
            worker->getSetLists (files->getSetLists());
            exportSetListsPending = true;
            break;

        case songJobReadSong:
            // A read that brings no song also marks an earlier clipboard song as gone.
            songClipboard.hasData = worker->getSong (songClipboard.song);
            break;

        case songJobReadAllSongs:
            files->getSongs().clear();
            worker->getSongs (files->getSongs());
            exportSongsPending = true;
            break;

        default:
            break;
    }

    // The count has to be read before the worker is destroyed on the next line.
    const auto unanswered = worker->getUnansweredCount();
    worker.reset();
    progressBar.setStatusText ({});
    progressBar.setVisible (false);
    setControlsEnabled (true);

    // The warning comes after the clean-up, so the window is usable again by then. For a read job
    // it also comes before the export that poll starts. Reading a single song or deleting an entry
    // ends without a warning even if requests went unanswered.
    if (unanswered > 0 && reportsUnansweredRequests (job))
        warn (juce::String (unanswered) + " requests were not answered by the device.\n"
              + "The songs or set lists may be incomplete.");
}

void SongSetListDlg::warn (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, Ded3DeviceManager::productName, text);
}

//==============================================================================
void SongSetListDlg::buildFromSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("SongSetListDlg") : nullptr;

    // Without a skin, or without a section for this window, the widgets keep the places and
    // colours from buildWidgets. Everything called from the loop below can therefore rely on skin
    // not being null.
    if (section == nullptr)
        return;

    for (const auto* group : { "Widget", "Widget-SetLists", "Widget-Songs", "Widget-Sections" })
        for (auto* element : section->getChildWithTagNameIterator (group))
            buildSkinWidget (group, *element);
}

// Reads size, typeface and colour from a skin element and hands them to the model of one table:
// the songs when songsTableFont is true, otherwise the set list. A typeface the skin does not have
// leaves the default one in the size asked for.
void SongSetListDlg::setTableFont (const juce::XmlElement& element, bool songsTableFont)
{
    auto font = juce::Font().withHeight ((float) element.getIntAttribute ("fontSize"));

    if (const auto name = element.getStringAttribute ("font"); name.isNotEmpty())
        if (auto typeface = skin->getTypeface (name))
            font = juce::Font (typeface).withHeight (font.getHeight());

    const auto colour = parseSkinColour (element.getStringAttribute ("fontColor"));

    if (songsTableFont)
    {
        songsModel.setFont (font);
        songsModel.setTextColour (colour);
    }
    else
    {
        setListModel.setFont (font);
        setListModel.setTextColour (colour);
    }
}

// Needs an existing search field; both callers make sure of that. Skin coordinates count from the
// window's content, so contentOrigin is added: an element at (100, 8) ends up at (113, 14).
void SongSetListDlg::applySearchFieldSkin (const juce::XmlElement& element)
{
    LabelStyle style;
    QELLabelComponent::readSkinProps (skin, &element, style);

    // The label is made only to let the style work out its bounds, and is thrown away afterwards.
    if (auto label = QELLabelComponent::createFromProps (style))
        searchField->setBounds (label->getBounds() + contentOrigin);

    // A size given by the style wins; zero or less means the font keeps its own height.
    const auto font = style.font.withHeight (style.fontSize > 0.0f ? style.fontSize : style.font.getHeight());
    searchField->setMultiLine (false, false);
    searchField->setFont (font);
    // setFont affects only text typed from now on, so text already in the field needs this call.
    searchField->applyFontToAllText (font);
    searchField->setIndents (4, 6);
    searchField->setTextToShowWhenEmpty (style.emptyText, juce::Colour (0x66000000));
    searchField->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff303030));
    searchField->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x66000000));
    searchField->setColour (juce::TextEditor::backgroundColourId, style.normalBackgroundColour);
    searchField->setColour (juce::TextEditor::textColourId, style.fontColour);
}

// Handles one skin element. The fields get the first chance to claim it, then the section rows,
// and what is left is matched by group and name. An unknown name is ignored, so a skin may hold
// elements this window does not use.
void SongSetListDlg::buildSkinWidget (const juce::String& group, const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("name");
    // The group is part of the key because names repeat: labelTitle and labelTitleArrow occur
    // among both the set list and the song widgets. Elements repeated for each section also get
    // the row index appended.
    const auto key = group + "/" + name;

    if (auto* field = fields->findSkinField (group, name))
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &element, style);
        SetListFieldStyle::applySkinStyle (*field, style, contentOrigin);
        return;
    }

    if (group == "Widget-Sections" && sections->buildFromSkin (skin, name, element, contentOrigin))
        return;

    if (group == "Widget")
    {
        if (name == "svgHelpText")
        {
            if (auto image = Ded3ControlManager::createSkinImage (skin, element))
            {
                // Placed by its right edge, so a wider graphic grows to the left and stays within
                // the frame.
                image->setTopRightPosition (helpTextTopRight.x, helpTextTopRight.y);
                // Clicks pass through the graphic to whatever lies beneath it.
                image->setInterceptsMouseClicks (false, false);
                skinWidgets->place (key, std::move (image));
            }
        }
        else if (name == "btnClose" || name == "svgHelpTextLink")
        {
            auto button = QELDrawableButton::createFromSkin (skin, &element, name, nullptr, false);

            // Leaving here keeps the built-in button in use, as it is hidden only after its
            // replacement exists.
            if (button == nullptr)
                return;

            if (name == "btnClose")
            {
                // Only the size comes from the skin; the place is that of the built-in close
                // button.
                button->setTopLeftPosition (1238, 21);
                button->onClick = [this] { hidePanel(); };
                closeButton.setVisible (false);
            }
            else
            {
                button->setBounds (button->getBounds() + contentOrigin);
                button->setClickingTogglesState (false);
                button->setWantsKeyboardFocus (false);
                button->setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
                button->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
                button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
                button->setComponentID ("helpLink");
                button->onClick = [this] { openHelpPage(); };
                helpButton.setVisible (false);
                // The id moves to the skin's button, so that a search for "helpLink" finds the
                // visible one and not the hidden one.
                helpButton.setComponentID ({});
            }

            skinWidgets->place (key, std::move (button));
        }
        else if (name == "progressBar")
        {
            progressBar.setColour (juce::ProgressBar::foregroundColourId, parseSkinColour (element.getStringAttribute ("foregroundColor")));
            progressBar.setColour (juce::ProgressBar::backgroundColourId, parseSkinColour (element.getStringAttribute ("backgroundColor")));
            progressBar.setBounds (parseIntRectangle (element.getStringAttribute ("bounds")));
            // The bar is drawn full; how far a job has come is told by the status text that
            // updateJobState sets.
            progressBar.getProgress() = 1.0;
        }
    }
    else if (group == "Widget-SetLists")
    {
        if (name == "tableFont")
            setTableFont (element, false);
        else if (name == "labelTitle")
            skinWidgets->place (key, skinWidgets->createLabel (element, contentOrigin));
        else if (name == "labelTitleArrow")
            skinWidgets->addArrow (key, element, contentOrigin, setListMenuButton, [this] { menus->showSetListMenu (skinWidgets->menuTarget (setListMenuButton)); });
        else if (name == "labelNumberArrow")
            skinWidgets->addArrow (key, element, contentOrigin, fields->getSetListChooserButton(), [this] { fields->showSetListChooser (skinWidgets->menuTarget (fields->getSetListChooserButton())); });
        else if (name == "fieldSetLists" || name == "groupActiveSet")
            skinWidgets->placeFrame (key, element, contentOrigin);
        else if (name == "labelSetListItem")
        {
            // Only the style is kept here. The labels are made from it in buildSlotWidgets, which
            // runs after the whole skin has been read; the same holds for the set list button
            // style below.
            slotLabelStyle = std::make_unique<LabelStyle>();
            QELLabelComponent::readSkinProps (skin, &element, *slotLabelStyle);
        }
        else if (name == "btnActiveSetList")
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (skin, &element, style);
            setListButtonStyle = std::make_unique<QELPaintedButtonStyle> (style);
        }
    }
    else if (group == "Widget-Songs")
    {
        if (name == "tableFont")
            setTableFont (element, true);
        else if (name == "labelTitle")
            skinWidgets->place (key, skinWidgets->createLabel (element, contentOrigin));
        else if (name == "labelTitleArrow")
            skinWidgets->addArrow (key, element, contentOrigin, allSongsMenuButton, [this] { menus->showAllSongsMenu (skinWidgets->menuTarget (allSongsMenuButton)); });
        else if (name == "btnSearchClear")
        {
            auto button = QELDrawableButton::createFromSkin (skin, &element, name, nullptr, false);

            if (button == nullptr)
                return;

            button->setBounds (button->getBounds() + contentOrigin);
            button->onClick = [this] { clearSearch(); };
            searchClearButton.setVisible (false);
            skinWidgets->place (key, std::move (button));
        }
        else if (name == "editSearch")
        {
            // A copy of the element is kept for createSearchField, because the field does not
            // exist yet while the constructor reads the skin.
            searchFieldWidget = std::make_unique<juce::XmlElement> (element);

            if (searchField != nullptr)
                applySearchFieldSkin (element);
        }
    }
    else if (group == "Widget-Sections")
    {
        if (name == "labelHeaderHelp" || name == "labelSongNum" || name == "labelSongName" || name == "labelSectionNum"
            || name == "labelSectionName" || name == "labelSectionPreset")
            skinWidgets->place (key, skinWidgets->createLabel (element, contentOrigin));
        else if (name == "labelHeaderArrow")
            skinWidgets->addArrow (key, element, contentOrigin, songMenuButton, [this] { menus->showSongMenu (getSelectedSongNumber(), skinWidgets->menuTarget (songMenuButton)); });
        else if (name == "group")
            skinWidgets->placeFrame (key, element, contentOrigin);
        else if (name == "lineHeader" || name == "lineSongSection")
        {
            QelLineProperties props;
            QELLine::readSkinProps (skin, &element, props);
            // The header line is drawn once, the section line once per row. Row k lies 58·k pixels
            // lower, so the third (k = 2) is moved down by 116.
            const auto rows = name == "lineHeader" ? 1 : numSongSections;

            for (int k = 0; k < rows; ++k)
            {
                auto line = QELLine::createFromProps (props);
                line->setBounds (line->getBounds() + contentOrigin + juce::Point<int> (0, sectionRowStep * k));
                skinWidgets->place (key + juce::String (k), std::move (line));
            }
        }
        else if (name == "labelPresetTag" || name == "labelSceneTag")
        {
            for (int k = 0; k < numSongSections; ++k)
                skinWidgets->place (key + juce::String (k), skinWidgets->createLabel (element, contentOrigin + juce::Point<int> (0, sectionRowStep * k)));
        }
        else if (name == "arrows")
        {
            // Each arrow opens the same menu as the plain button of its row, which is passed along
            // with it.
            for (int k = 0; k < numSongSections; ++k)
                skinWidgets->addArrow (key + juce::String (k), element, contentOrigin + juce::Point<int> (0, sectionRowStep * k),
                                       *sectionMenuButtons[k], [this, k] { menus->showSectionMenu (k, skinWidgets->menuTarget (*sectionMenuButtons[k])); });
        }
    }
}

//==============================================================================
void SongSetListDlg::onParamValueText (const ParamInfo& info)
{
    requests->takeValueText (info);
}

void SongSetListDlg::onParamIntegerValue (const ParamInfo& info)
{
    requests->takeIntegerValue (info);
}

void SongSetListDlg::handleReply (SysExTransaction* transaction)
{
    // The base class sees only the replies that the requests object does not claim.
    if (! requests->takeReply (transaction))
        Z3ComponentComm::handleReply (transaction);
}

//==============================================================================
void SongSetListDlg::refreshDisplay()
{
    for (int i = 0; i < numSetLists; ++i)
        setListButtons[(size_t) i]->setToggleState (i == values.currentSetList.value, juce::dontSendNotification);

    // The set list shows whatever the search leaves in the songs table.
    fields->refreshSetList();
    refreshSongDisplay();
}

void SongSetListDlg::refreshSongDisplay()
{
    const auto row = songsTable->getSelectedRow();

    // With no row selected, for instance when a search finds nothing, the fields and section rows
    // keep what they last showed.
    if (row < 0)
        return;

    fields->refreshSong (songsModel.getNumberText (row), songsModel.getNameText (row));

    sections->refresh();
}

//==============================================================================
void SongSetListDlg::applySearchFilter()
{
    songsModel.setFilterText (searchField != nullptr ? searchField->getText().trim() : juce::String());
    songsTable->updateContent();
    songsTable->repaint();

    // The selection is a row index and can survive a change of filter while a different song moves
    // into that row. The table reports no change then, so the song number has to be stored here.
    // With nothing selected, choosing the first row does this through onSelectionChanged.
    if (songsTable->getSelectedRow() < 0)
        songsTable->selectRow (0);
    else
        values.selectedSong.takeValue (songsModel.getSongNumberForRow (songsTable->getSelectedRow()));
}

void SongSetListDlg::clearSearch()
{
    if (searchField != nullptr)
        searchField->setText ({}, juce::dontSendNotification);

    applySearchFilter();
}

void SongSetListDlg::selectSongByNumber (const juce::String& text)
{
    const auto shown = songsModel.getNumRows();

    if (shown <= 0)
        return;

    // Text that does not start with a number reads as 0 and is raised to 1, the first row. The
    // number is also capped to the rows shown: with 40 rows, 50 selects the last one, row 39.
    const auto number = juce::jlimit (1, numSongs, text.getIntValue());
    songsTable->selectRow (juce::jmin (number, shown) - 1);
}

//==============================================================================
int SongSetListDlg::getSelectedSongNumber() const
{
    // Song numbers count from 0 here. The row goes through the model because a search changes
    // which song a row holds.
    const auto row = songsTable->getSelectedRow();
    return row < 0 ? -1 : songsModel.getSongNumberForRow (row);
}

// Writes one slot of a set list and asks for the value back, so the table follows the device's
// answer, which arrives through onParamIntegerValue. Slots hold song numbers counted from 1, with
// 0 for no song; callers that have a number counted from 0 add 1.
void SongSetListDlg::setSetListSlot (int setList, int slot, int value)
{
    if (slot < 0)
        return;

    ParamEdit edit;
    edit.effectId = (juce::uint16) globalEffectId;
    edit.parameterId = (juce::uint16) getSetListSlotParamId (setList, slot);
    edit.kind = paramKindSetValue;
    edit.value = (float) value;
    setParameter (edit, false, nullptr);
    requestParamIntegerValue (globalEffectId, edit.parameterId);
}

// Writes the choice and asks for it back in the same way as setSetListSlot. The buttons change
// once the current set list in values does, not on the click itself.
void SongSetListDlg::selectSetList (int setList)
{
    if (! juce::isPositiveAndBelow (setList, numSetLists))
        return;

    ParamEdit edit;
    edit.effectId = (juce::uint16) globalEffectId;
    edit.parameterId = (juce::uint16) currentSetListParamId;
    edit.kind = paramKindSetValue;
    edit.value = (float) setList;
    setParameter (edit, false, nullptr);
    requestParamIntegerValue (globalEffectId, currentSetListParamId);
}

void SongSetListDlg::deleteSelectedSetListEntry()
{
    const auto row = setListTable->getSelectedRow();

    if (row < 0)
        return;

    // Nothing happens while another job is in progress, since createWorker then returns null.
    if (auto* thread = createWorker())
        thread->deleteSetListEntry (getCurrentSetList(), row);
}

void SongSetListDlg::showSetListEntryMenu()
{
    const auto row = setListTable->getSelectedRow();

    if (row < 0)
        return;

    juce::PopupMenu menu;
    menu.addItem (1, "Delete");
    menu.addItem (2, "Select Song...");
    const auto options = juce::PopupMenu::Options().withTargetComponent (setListTable->getCellComponent (1, row));
    const auto result = PopupMenuRunner::show (menu, options);

    // A dismissed menu gives neither number and does nothing. Both actions look up the selected
    // row again themselves.
    if (result == 1)
        deleteSelectedSetListEntry();
    else if (result == 2)
        showSongPicker();
}

// Lists all songs, whatever the search leaves in the table, so that an index in the picker is also
// the song number. A slot value of 12 preselects index 11; an empty slot, or no selected row,
// preselects nothing.
void SongSetListDlg::showSongPicker()
{
    const auto row = setListTable->getSelectedRow();
    const auto value = row >= 0 && row < numSetListPositions ? values.slots[(size_t) row].value : 0;
    juce::StringArray names;

    for (int s = 0; s < numSongs; ++s)
        names.add (songsModel.getSongName (s));

    songPicker->show (names, value >= 1 ? value - 1 : -1);
}

// Puts the selected song into the set list where it was dropped. Dropping on an entry replaces
// that one slot; dropping before or after it inserts the song and moves the later entries down.
void SongSetListDlg::songDropped (int dropType, int row)
{
    const auto song = getSelectedSongNumber();

    if (song < 0 || dropType == SetListModel::noDrop || ! juce::isPositiveAndBelow (row, numSetListPositions))
        return;

    const auto setList = getCurrentSetList();

    if (dropType == SetListModel::replaceOrSwap)
    {
        setSetListSlot (setList, row, song + 1);
        return;
    }

    // The new order is worked out in a copy before the first write, so that no slot is computed
    // from a value already replaced.
    std::vector<int> order;

    for (const auto& slot : values.slots)
        order.push_back (slot.value);

    // With slots 5, 6, 7 and song number 8 (stored as 9) dropped before row 1, the order becomes
    // 5, 9, 6, 7.
    order.insert (order.begin() + (dropType == SetListModel::before ? row : row + 1), song + 1);

    // The copy is now one entry too long. Only the existing positions are written, so whatever
    // stands last drops out of the set list.
    for (int k = 0; k < numSetListPositions; ++k)
        setSetListSlot (setList, k, order[(size_t) k]);
}

// Moves an entry within the set list. Dropping on another entry swaps the two; dropping before or
// after one takes the entry out of its old place and shifts those in between.
void SongSetListDlg::entryMoved (int dropType, int fromRow, int toRow)
{
    if (fromRow < 0 || toRow < 0 || dropType == SetListModel::noDrop || fromRow >= numSetListPositions
        || toRow >= numSetListPositions)
        return;

    const auto setList = getCurrentSetList();
    std::vector<int> order;

    for (const auto& slot : values.slots)
        order.push_back (slot.value);

    // Kept apart, because both the swap and the insertion need the value after its slot has been
    // dealt with.
    const auto moved = order[(size_t) fromRow];

    if (dropType == SetListModel::replaceOrSwap)
    {
        setSetListSlot (setList, fromRow, order[(size_t) toRow]);
        setSetListSlot (setList, toRow, moved);
        return;
    }

    order.insert (order.begin() + (dropType == SetListModel::before ? toRow : toRow + 1), moved);
    // The insertion comes first, so the old copy has moved down by one if it stood below the new
    // place. Moving row 1 of A, B, C, D before row 3 gives A, B, C, B, D, and erasing index 1
    // leaves A, C, B, D. Moving row 3 after row 1 gives A, B, D, C, D, and index 4 is erased.
    order.erase (order.begin() + (fromRow < toRow ? fromRow : fromRow + 1));

    // Entries outside the two rows keep their places, so only the slots from the smaller to the
    // larger row are written. In the first example these are rows 1 to 3.
    for (int k = juce::jmin (fromRow, toRow); k <= juce::jmax (fromRow, toRow); ++k)
        setSetListSlot (setList, k, k < (int) order.size() ? order[(size_t) k] : 0);
}
