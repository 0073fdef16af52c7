/*
 * Lists the contents of a bundle in a table, lets the user settle where each item goes on the
 * device, and starts the import. openBundleFile() copies the map into the table model, adjusts its
 * cabs and builds the rows; the pick methods then set destinations in that model, and
 * startImport() hands its map to the device manager. The model is thus the shared state behind the
 * table, the selection count and the import. While open, the dialog and the model both listen to
 * the device manager, whose import-ended event closes the dialog and starts a refresh of the name
 * lists.
 */
#include "manager/PresetCabBundleImport.h"

#include "device/CabinetBanks.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "device/PresetCabBundleThread.h"
#include "platform/MillisecondClock.h"
#include "desktop/PromptService.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr auto sectionName = "PresetCabBundleImport";
constexpr int designWidth = 1280, designHeight = 932;
// A cab destination is one number, bank * 1024 + slot, so slots have to stay below 1024 for two
// banks not to overlap.
constexpr int slotsPerBankCode = 1024;
constexpr auto programName = "KR5-Edit";

/** The table's columns: id, title and width. */
constexpr std::tuple<int, const char*, int> tableColumns[] {
    { BundleModel::itemColumn, "ITEM", 100 },
    { BundleModel::nameColumn, "NAME", 400 },
    { BundleModel::pickColumn, "PICK", 80 },
    { BundleModel::saveToColumn, "SAVE TO", 100 },
    { BundleModel::currentColumn, "CURRENT CONTENTS (Will be Overwritten)", 400 }
};

// Accepts both spellings exactly; the name isn't trimmed and the case must match.
bool isEmptyCabName (const juce::String& name)
{
    return name == "<EMPTY>" || name == "EMPTY";
}


} // namespace

//==============================================================================
PresetCabBundleImport::PresetCabBundleImport (SkinManager* skin, Ded3DeviceManager* deviceManager,
                                              Ded3GlobalConfiguration* configuration, Ded3ControlManager* controls)
    : devices (deviceManager), settings (configuration), model (deviceManager, configuration, controls)
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setVisible (false);

    if (skin != nullptr)
        applySkin (*skin);
}

PresetCabBundleImport::~PresetCabBundleImport()
{
    // The device manager is not owned here, so it must not keep pointers to this dialog or its
    // model. Removing a listener that was never added does no harm.
    listenToDevice (false);

    if (widgets.btnClose != nullptr)
        widgets.btnClose->removeListener (this);

    for (auto* button : { widgets.btnAutoPick.get(), widgets.btnUnlock.get(), widgets.btnCancel.get(), widgets.btnImport.get() })
        if (button != nullptr)
            button->removeChangeListener (this);

    // Detaches the table from the model, so it holds no pointer to it while the members are
    // destroyed one after another.
    if (widgets.itemTable != nullptr)
        widgets.itemTable->setModel (nullptr);
}

//==============================================================================
void PresetCabBundleImport::applySkin (const SkinManager& skin)
{
    auto* section = skin.getSection (sectionName);

    if (section == nullptr)
        return;

    // Read first, because buildTable() places the table relative to the frame's inner area.
    frame = BundleDialogPanel::fromSection (*section);

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        readWidget (skin, *widget);
}

void PresetCabBundleImport::readWidget (const SkinManager& skin, const juce::XmlElement& widget)
{
    auto& w = widgets;
    const auto name = widget.getStringAttribute ("name");

    if (name == "btnClose")
    {
        if ((w.btnClose = frame.makeCloseButton (skin, widget, this)) != nullptr)
            addAndMakeVisible (*w.btnClose);

        return;
    }

    // This element and "tableModel" may come in either order: one creates the table, the other
    // writes into the model, and neither needs the other's result.
    if (name == "itemTable")
    {
        buildTable (widget);
        return;
    }

    if (name == "tableModel")
    {
        readTableLook (skin, widget);
        return;
    }

    const std::pair<const char*, std::unique_ptr<QELLabelComponent>*> labels[] {
        { "labelTitle", &w.labelTitle },         { "labelDescription", &w.labelDescription },
        { "labelItemCount", &w.labelItemCount }, { "labelItemsSelected", &w.labelItemsSelected },
        { "labelImportHelp", &w.labelImportHelp }
    };

    for (const auto& [labelName, slot] : labels)
    {
        if (name == labelName)
        {
            *slot = frame.makeLabel (skin, widget);
            addAndMakeVisible (**slot);
            return;
        }
    }

    const std::pair<const char*, std::unique_ptr<QELPaintedButton>*> buttons[] {
        { "btnAutoPick", &w.btnAutoPick }, { "btnUnlock", &w.btnUnlock }, { "btnCancel", &w.btnCancel },
        { "btnImport", &w.btnImport }
    };

    for (const auto& [buttonName, slot] : buttons)
    {
        // Testing the name first keeps the assignment from touching the buttons that other widgets
        // have created.
        if (name == buttonName && (*slot = frame.makeButton (skin, widget)) != nullptr)
        {
            (*slot)->addChangeListener (this);
            addAndMakeVisible (**slot);
        }
    }
}

void PresetCabBundleImport::buildTable (const juce::XmlElement& widget)
{
    auto table = std::make_unique<juce::TableListBox>();
    // The skin's bounds count from the area below the title band, not from the dialog's corner.
    table->setBounds (parseIntRectangle (widget.getStringAttribute ("bounds")) + frame.inner.getPosition());

    // A missing or zero height keeps the JUCE default.
    if (const auto rowHeight = widget.getIntAttribute ("rowHeight"); rowHeight > 0)
        table->setRowHeight (rowHeight);

    // Columns can shrink to 30 pixels and have no upper limit. The sortable and draggable flags
    // are left out, so a header click doesn't reorder anything.
    for (const auto& [id, title, width] : tableColumns)
        table->getHeader().addColumn (title, id, width, 30, -1,
                                      juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable);

    table->setModel (&model);
    addAndMakeVisible (*table);
    // Moving the pointer doesn't move the table itself, so the child added above stays valid.
    widgets.itemTable = std::move (table);
}

void PresetCabBundleImport::readTableLook (const SkinManager& skin, const juce::XmlElement& widget)
{
    auto& look = model.getLook();
    const std::pair<const char*, juce::Colour*> colours[] {
        { "rowColorEven", &look.rowColorEven },       { "rowColorOdd", &look.rowColorOdd },
        { "rowColorSelected", &look.rowColorSelected }, { "pickClrLockBg", &look.pickClrLockBg },
        { "pickClrLockName", &look.pickClrLockName }, { "pickClrUnlockBg", &look.pickClrUnlockBg },
        { "pickClrUnlockName", &look.pickClrUnlockName }, { "fontColor", &look.fontColor }
    };

    for (const auto& [attribute, colour] : colours)
        *colour = parseSkinColour (widget.getStringAttribute (attribute));

    // The font is requested at the height the look already has, so a skin that gives no size keeps
    // that height.
    if (const auto font = widget.getStringAttribute ("font"); font.isNotEmpty())
        look.font = skin.getFont (font, look.font.getHeight());

    // Read as a whole number: "14.5" gives 14.
    if (const auto size = widget.getStringAttribute ("fontSize"); size.isNotEmpty())
        look.font.setHeight ((float) size.getIntValue());
}

//==============================================================================
void PresetCabBundleImport::openBundleFile (const BundleMap* bundle)
{
    // Registered at each opening and removed by closeDialog(). JUCE keeps a listener only once, so
    // opening again while visible adds no second entry.
    if (devices != nullptr)
        listenToDevice (true);

    auto& map = model.getMap();
    // Cleared first, so a null bundle leaves an empty table and not the previous contents.
    map.clear();

    if (bundle != nullptr)
        map.copyFrom (*bundle);

    // The order matters: the rows are built from the map, so cabs have to be dropped and
    // renumbered before that, and the selection can only be reset once the rows exist.
    dropAndRenumberCabs();
    model.buildRows();
    model.setAllSelected (false);

    if (widgets.itemTable != nullptr)
        widgets.itemTable->updateContent();

    // A new bundle may have the same number of rows as the last, so the cells are redrawn whether
    // or not the row count changed.
    repaintTable();

    if (widgets.labelItemCount != nullptr)
        widgets.labelItemCount->setText ("ITEMS: " + juce::String (model.getRows().size()), juce::dontSendNotification);

    setVisible (true);
    setWantsKeyboardFocus (true);

    // Asked only after the dialog is visible, since a button inside a hidden parent is not showing
    // and can't take the focus.
    if (widgets.btnCancel != nullptr && widgets.btnCancel->isShowing())
        widgets.btnCancel->grabKeyboardFocus();
}

void PresetCabBundleImport::dropAndRenumberCabs()
{
    auto& cabs = model.getMap().cabs;
    // Stays 0 when there is no device manager or no identified device; entries with an empty name
    // are then dropped from slot index 0 up.
    int slots = 0;

    // The device's model is known once it has been identified.
    if (DeviceVersionInfo version; devices != nullptr && devices->getIdentity().getVersionInfo (version, true))
        slots = PresetCabBundleThread::getCabSlotsPerChannel (version.model);

    auto renumber = false;

    // Runs backwards so that removing an entry doesn't shift the ones still to be visited.
    for (int i = cabs.size(); --i >= 0;)
    {
        const auto* entry = cabs[i];

        // A single cab outside the user banks is enough to renumber the whole list. The test comes
        // before the drop below, so an entry about to be removed counts as well.
        if (devices != nullptr && ! devices->getCabinets().isUserBank (entry->bank))
            renumber = true;

        // Both conditions are needed. On a device with one slot per channel, an "<EMPTY>" entry at
        // slot index 1 goes, while a named cab at that index stays.
        if (entry->slotIndex >= slots && isEmptyCabName (entry->name))
            cabs.remove (i);
    }

    if (! renumber)
        return;

    // The device manager is dereferenced without a test because renumber can only be true when
    // there is one.
    const auto userBanks = BundleModel::getWritableBanks (*devices, false);
    const auto fullBanks = BundleModel::getWritableBanks (*devices, true);
    // Each kind of cab counts from 0 in the first bank that takes it: three standard cabs and one
    // full-resolution cab get 0, 1, 2 and 0.
    int standardCount = 0, fullCount = 0;

    for (auto* entry : cabs)
    {
        const auto full = BundleModel::isFullResolutionCab (entry->data);
        const auto& banks = full ? fullBanks : userBanks;

        // With no writable bank for its kind, the entry keeps the location from the bundle.
        if (banks.isEmpty())
            continue;

        entry->bank = banks[0];
        entry->number = full ? fullCount++ : standardCount++;
    }
}

void PresetCabBundleImport::updateSelectionInfo()
{
    if (! isVisible() || settings == nullptr)
        return;

    const auto interval = settings->getParamPollInterval();

    // Limits how often the rows are counted: with an interval of 50, a call after exactly 50 ms
    // still returns and the next later one updates. An interval of 0 turns the updates off.
    if (interval == 0 || MillisecondClock::elapsedSince (lastUpdateTime) <= interval)
        return;

    lastUpdateTime = MillisecondClock::getMilliseconds();
    const auto selected = model.countSelectedRows();

    if (widgets.labelItemsSelected != nullptr)
        widgets.labelItemsSelected->setText ("LOCATIONS SELECTED: " + juce::String (selected), juce::dontSendNotification);

    // One selected row is enough to enable Import; startImport() asks before it goes ahead with an
    // incomplete selection.
    if (widgets.btnImport != nullptr)
        widgets.btnImport->setEnabled (selected > 0);
}

//==============================================================================
void PresetCabBundleImport::autoPick()
{
    if (devices != nullptr)
    {
        juce::StringArray names;
        devices->getNames().getPresetNames (names, false);

        for (int i = 0; i < names.size(); ++i)
        {
            // The first empty preset location wins, and its index in the name list is the
            // destination given to row 0. If none is empty, that row keeps the destination it had.
            if (names[i].trim() == "<EMPTY>")
            {
                model.setDestination (0, i);
                break;
            }
        }
    }

    // Two passes, because standard and full-resolution cabs have separate lists of writable banks
    // and each pass keeps its own search position.
    autoPickCabs (false);
    autoPickCabs (true);
    repaintTable();
}

void PresetCabBundleImport::autoPickCabs (bool fullResolution)
{
    if (devices == nullptr)
        return;

    // A local list that is used up from the front, so a bank found full is not searched again for
    // later rows.
    auto banks = BundleModel::getWritableBanks (*devices, fullResolution);

    if (banks.isEmpty())
        return;

    auto bank = banks.removeAndReturn (0);
    int start = 0;

    // Starts at 1 because autoPick() treats row 0 as the preset.
    for (int row = 1; row < model.getRows().size(); ++row)
    {
        const auto* entry = model.getEntry (row);

        // Cabs of the other resolution are left to the other pass.
        if (entry == nullptr || BundleModel::isFullResolutionCab (entry->data) != fullResolution)
            continue;

        auto slot = devices->getCabinets().findEmptyCabSlot (bank, start);

        // A negative slot means nothing free from the start position on, so the search goes on at
        // slot 0 of the next bank.
        while (slot < 0 && ! banks.isEmpty())
        {
            bank = banks.removeAndReturn (0);
            start = 0;
            slot = devices->getCabinets().findEmptyCabSlot (bank, start);
        }

        // Once the last bank is full, later rows of this kind can't be placed either; they keep
        // their previous destinations.
        if (slot < 0)
            return;

        // Bank 3, slot 10 is stored as 3 * 1024 + 10 = 3082.
        model.setDestination (row, bank * slotsPerBankCode + slot);
        // Nothing has been written to the device yet, so the slot just given out still looks
        // empty. Without this step the next row would get the same one.
        start = slot + 1;
    }
}

void PresetCabBundleImport::useCurrentLocations()
{
    // Declining leaves the selection as it was.
    if (! PromptService::confirm (PromptService::Icon::info, programName,
                                  "Are you sure you want to overwrite the selected locations?"))
        return;

    model.setAllSelected (true);
    repaintTable();
}

void PresetCabBundleImport::startImport()
{
    // The question comes up only when some row is unselected; a full selection goes straight on.
    if (model.countSelectedRows() < model.getRows().size()
        && ! PromptService::confirm (PromptService::Icon::info, programName,
                                     "WARNING: You have not selected all required items to import this bundle. "
                                     "Press CANCEL to go back and check your selections, or press OK to proceed with "
                                     "incomplete selections."))
        return;

    // A second import is not started while one is running. The dialog stays open meanwhile and is
    // closed by the import-ended event in changeListenerCallback().
    if (devices != nullptr && ! devices->getOperations().importPresetBundle.isRunning())
        devices->getPresets().startImportPresetBundle (&model.getMap());
}

void PresetCabBundleImport::closeDialog()
{
    if (isVisible())
    {
        setWantsKeyboardFocus (false);
        setVisible (false);
    }

    // Outside the visibility test, so the listeners are removed even if the dialog was already
    // hidden.
    listenToDevice (false);
}

void PresetCabBundleImport::listenToDevice (bool listen)
{
    if (devices == nullptr)
        return;

    // The casts give both pointers one common type, which the braced list needs, as the dialog and
    // the model are different classes.
    for (auto* listener : { static_cast<juce::ChangeListener*> (this), static_cast<juce::ChangeListener*> (&model) })
    {
        if (listen)
            devices->addChangeListener (listener);
        else
            devices->removeChangeListener (listener);
    }
}

void PresetCabBundleImport::repaintTable()
{
    if (widgets.itemTable != nullptr)
        widgets.itemTable->repaint();
}

//==============================================================================
void PresetCabBundleImport::paint (juce::Graphics& g)
{
    if (isVisible())
        frame.paint (g);
}

bool PresetCabBundleImport::keyPressed (const juce::KeyPress& key)
{
    // Escape does the same as Cancel: it hides the dialog and stops listening, but sends nothing
    // to the device.
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    closeDialog();
    return true;
}

void PresetCabBundleImport::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);

    if (widgets.btnClose != nullptr)
        applyScaleToChild (*widgets.btnClose, false);
}

void PresetCabBundleImport::buttonClicked (juce::Button* button)
{
    if (button == widgets.btnClose.get())
        closeDialog();
}

void PresetCabBundleImport::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& w = widgets;

    // The device manager and the painted buttons all report through this callback, so the sender
    // is what tells them apart.
    if (devices != nullptr && source == devices)
    {
        // A change message carries no detail, so the kind of event is read from the device
        // manager, and others are ignored here.
        if (devices->getEvents().getEventCode() != DeviceEvent::importPresetBundleEnded)
            return;

        repaintTable();
        // Also removes the listeners, so later device events don't reach the dialog until it is
        // opened again.
        closeDialog();

        // The import may have changed preset and cab names on the device, so both lists are read
        // again, each only if its refresh isn't already running.
        if (devices->getIdentity().isFirmwareValid())
        {
            if (! devices->getOperations().refreshPresetNames.isRunning())
                devices->getNames().startRefreshPresetNames();

            if (! devices->getOperations().refreshCabinetNames.isRunning())
                devices->getCabinets().startRefreshCabNames (false);
        }
    }
    else if (BundleDialogPanel::isClickOf (w.btnImport.get(), source))
    {
        startImport();
    }
    else if (BundleDialogPanel::isClickOf (w.btnCancel.get(), source))
    {
        closeDialog();
    }
    else if (BundleDialogPanel::isClickOf (w.btnAutoPick.get(), source))
    {
        autoPick();
    }
    else if (BundleDialogPanel::isClickOf (w.btnUnlock.get(), source))
    {
        useCurrentLocations();
    }
}
