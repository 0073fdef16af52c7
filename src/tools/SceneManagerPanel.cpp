/*
 * Builds the scene manager panel from the skin and keeps its rows and column lists in step with
 * the connected device. The constructor reads the skin once, and poll() then drives everything: it
 * fetches the preset status, updates the rows, rebuilds the column lists when the routing has
 * changed, applies tracking and finally services requests. A column's choice lives in its
 * drop-down. It reaches the rows through changeListenerCallback(), so code that changes a
 * selection must either notify or know that the rows already hold that block. Widgets the skin
 * leaves out stay null and are checked for, while the rows are created in every case and used
 * without a check.
 */
#include "tools/SceneManagerPanel.h"

#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "effects/KR5EffectManager.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "protocol/ShuntIds.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "tools/SceneManagerHost.h"
#include "tools/SortedBlockList.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr juce::uint32 panelColour = 0xff2a2a2a;

/** The index 1-4 that ends a numbered widget name, or 0. */
int columnNumberOf (const juce::String& name, const juce::String& prefix)
{
    if (! name.startsWith (prefix))
        return 0;

    // getIntValue() reads the leading digits, so with the prefix "ddBlock" the name "ddBlock3"
    // gives 3, while "ddBlock_props" has no digits there and gives 0, like a number out of range.
    const auto number = name.substring (prefix.length()).getIntValue();
    return number >= 1 && number <= SceneManagerPanel::numColumns ? number : 0;
}

/** A scene name of the preset status as a row shows it: empty unless its first character is
    printable, else its 32 characters trimmed. */
juce::String sceneNameOf (const PresetStatus& status, int scene)
{
    // The names lie one after another from byte 48, so with 32 bytes each scene 0 starts at 48 and
    // scene 2 at 48 + 64 = 112.
    constexpr size_t sceneNamesOffset = 48;
    const auto& bytes = status.getBytes();
    const auto offset = sceneNamesOffset + (size_t) (scene * PresetStatus::nameLength);

    if (bytes[offset] < 0x20 || bytes[offset] > 0x7E)
        return {};

    juce::String name;

    // A zero byte ends the name early. Bytes from 0x80 up become spaces, so the trim below also
    // removes them at the end of a name.
    for (size_t i = 0; i < (size_t) PresetStatus::nameLength && bytes[offset + i] != 0; ++i)
        name += (juce::juce_wchar) (bytes[offset + i] < 0x80 ? bytes[offset + i] : ' ');

    return name.trim();
}

Z3ComponentComm::Services programServices()
{
    // None of these calls creates its object, so each service can be null, and the panel tests
    // those it uses directly. The order must match the fields of Services.
    return { MidiProcessing::getInstanceWithoutCreating(), KR5EffectManager::getInstanceWithoutCreating(),
             KR5GlobalConfiguration::getInstanceWithoutCreating(), KR5DeviceManager::getInstanceWithoutCreating() };
}
} // namespace

SceneManagerPanel::SceneManagerPanel (SceneManagerHost* ownerToUse) : SceneManagerPanel (ownerToUse, programServices())
{
}

// The owner and the device manager are kept as plain pointers that the panel does not own, so they
// must outlive its use of them. The command target is looked up here even when the services are
// handed in.
SceneManagerPanel::SceneManagerPanel (SceneManagerHost* ownerToUse, const Services& servicesToUse)
    : Z3ComponentComm (servicesToUse),
      owner (ownerToUse),
      devices (servicesToUse.devices),
      commandTarget (Ded3CommandTarget::getInstanceWithoutCreating())
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    readSkin();
    setVisible (false);
}

SceneManagerPanel::~SceneManagerPanel() = default;

//==============================================================================
void SceneManagerPanel::readSkin()
{
    auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    auto* section = skin != nullptr ? skin->getSection ("SceneManagerPanel") : nullptr;

    if (section == nullptr)
    {
        // The rows are needed even without a skin, because poll() and the column methods
        // dereference every one. Origin and offset are then still zero, so all eight share one
        // position.
        createRows (nullptr, nullptr);
        return;
    }

    // The "Widget" elements must be read first: they fill columnStyle, from which the second pass
    // creates the drop-downs, as well as the field position and row spacing that createRows() uses
    // at the end.
    for (auto* element : section->getChildWithTagNameIterator ("Widget"))
        readWidget (*skin, *element);

    for (auto* element : section->getChildIterator())
        readPlacedWidget (*element);

    createRows (skin, section->getChildByName ("SceneControl"));
}

void SceneManagerPanel::readWidget (const SkinManager& skin, const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("name");

    const auto makeLabel = [&]
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (&skin, &element, style);
        auto label = QELLabelComponent::createFromProps (style);
        addAndMakeVisible (*label);
        return label;
    };

    const auto makeButton = [&]
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (&skin, &element, style);
        auto button = QELPaintedButton::createFromProps (style);

        // The button can be null, in which case the caller's member stays null and the panel works
        // without that button.
        if (button != nullptr)
        {
            button->addListener (this);
            addAndMakeVisible (*button);
        }

        return button;
    };

    if (name == "fieldGrid")
        readFieldProperties (&element, fieldGrid);
    else if (name == "labelSceneNum")
        labelSceneNum = makeLabel();
    else if (name == "labelSceneName")
        labelSceneName = makeLabel();
    else if (name == "btnTracking")
    {
        // Tracking starts on.
        if ((btnTracking = makeButton()) != nullptr)
            btnTracking->setToggleState (tracking, juce::dontSendNotification);
    }
    else if (name == "btnReset")
        btnReset = makeButton();
    else if (name == "btnClose")
    {
        if ((btnClose = QELDrawableButton::createFromSkin (&skin, &element, "btnClose", this, false)) != nullptr)
            addAndMakeVisible (*btnClose);
    }
    else if (name == "ddBlock_props")
        readDropDownProperties (&skin, &element, columnStyle);
    else if (name == "sceneControls")
    {
        // Only stored here; createRows() applies the values once the whole section has been read,
        // so the order of the widgets in the skin does not matter.
        rowOrigin = { element.getIntAttribute ("x"), element.getIntAttribute ("y") };
        rowOffset = element.getIntAttribute ("y_offset");
    }
}

std::unique_ptr<QELLabelComponent> SceneManagerPanel::makeArrow (const juce::Point<int>& position, const juce::String& title)
{
    auto* controls = KR5ControlManager::getInstanceWithoutCreating();

    if (controls == nullptr)
        return {};

    auto arrow = controls->createIconLabel (nullptr);
    arrow->setUnscaledBounds (position.x, position.y, arrow->getWidth(), arrow->getHeight());
    arrow->setTopLeftPosition (position);
    arrow->setTitle (title);
    // Clicks arrive in changeListenerCallback(), which tells the arrows apart by comparing
    // pointers.
    arrow->addChangeListener (this);
    addAndMakeVisible (*arrow);
    return arrow;
}

void SceneManagerPanel::readPlacedWidget (const juce::XmlElement& element)
{
    const auto name = element.getStringAttribute ("name");
    const juce::Point<int> position (element.getIntAttribute ("x"), element.getIntAttribute ("y"));

    if (element.hasTagName ("Widget_dd"))
    {
        // Names count from 1 and the arrays from 0, so "ddBlock1" fills index 0. A name without a
        // number from 1 to 4 is ignored.
        if (const auto number = columnNumberOf (name, "ddBlock"); number > 0)
        {
            auto& dropDown = ddBlock[(size_t) (number - 1)];

            if ((dropDown = Z3DropDownCtrl::create (columnStyle)) != nullptr)
            {
                // A choice reaches the rows before anything else happens to the list.
                dropDown->setSynchronousNotification (true);
                dropDown->setTopLeftPosition (position);
                dropDown->setTitle ("Column " + juce::String (number));
                dropDown->addChangeListener (this);
                addAndMakeVisible (*dropDown);
            }
        }
    }
    else if (element.hasTagName ("Widget_arrow"))
    {
        if (name == "labelSceneNameArrow")
            labelSceneNameArrow = makeArrow (position, "Scene name menu");
        else if (const auto number = columnNumberOf (name, "labelArrow"); number > 0)
            labelArrow[(size_t) (number - 1)] = makeArrow (position, "Column " + juce::String (number) + " menu");
    }
}

void SceneManagerPanel::createRows (const SkinManager* skin, const juce::XmlElement* rowElement)
{
    // Row positions are relative to the grid field. With the field at (10, 40), a row origin of
    // (5, 6) and an offset of 30, row 3 lands at (15, 46 + 90) = (15, 136).
    const auto origin = fieldGrid.bounds.getPosition().toInt() + rowOrigin;

    for (int index = 0; index < numRows; ++index)
    {
        auto row = std::make_unique<SceneControl> (getServices(), skin, rowElement);
        row->setSceneIndex (index);
        row->setTopLeftPosition (origin.x, origin.y + index * rowOffset);
        // Capturing this is sound because the panel owns the rows, so no row outlives it. The
        // owner is tested at the time of the call.
        row->setModifierOpener (
            [this] (int model, juce::uint16 blockId, juce::uint16 parameterId, const juce::String& title)
            {
                if (owner != nullptr)
                    owner->openModifierEditor (model, blockId, parameterId, title);
            });
        addAndMakeVisible (*row);
        rows[(size_t) index] = std::move (row);
    }
}

juce::Button* SceneManagerPanel::getCloseButton() const noexcept
{
    return btnClose.get();
}

//==============================================================================
bool SceneManagerPanel::showPanel()
{
    juce::String reason;

    // supportsSceneManager() may fill in the reason for a refusal; the general text below stands
    // in when it leaves the reason empty.
    if (devices == nullptr || ! devices->getCapabilities().supportsSceneManager (reason))
    {
        PromptService::showMessage (PromptService::Icon::info, boxTitle,
                                    reason.isNotEmpty() ? reason : juce::String ("Scene Manager is not supported."));
        return false;
    }

    DeviceVersionInfo version;
    devices->getIdentity().getVersionInfo (version, false);
    // The panel and its rows each hold their own model, so both have to be set before the panel
    // shows: the column menus judge by the panel's model whether a block can be bypassed.
    setModel (version.model);

    for (auto& row : rows)
        row->setModel (version.model);

    setVisible (true);
    setWantsKeyboardFocus (true);

    // JUCE can give the focus only to a component that is really on screen, and this one may be
    // visible inside a parent that is not.
    if (isShowing())
        grabKeyboardFocus();

    return true;
}

void SceneManagerPanel::hidePanel()
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    cancelOutstandingRequests();
}

void SceneManagerPanel::setNameCharMask (bool shouldMask)
{
    for (auto& row : rows)
        row->setCharMaskEnabled (shouldMask);
}

void SceneManagerPanel::setTracking (bool shouldTrack)
{
    tracking = shouldTrack;

    // The state is set without a notification, since a notified change would come back through
    // buttonClicked() and switch tracking over again.
    if (btnTracking != nullptr)
        btnTracking->setToggleState (tracking, juce::dontSendNotification);
}

//==============================================================================
void SceneManagerPanel::poll()
{
    auto* midi = getServices().midi;
    // Counted once, before this tick's requests, so the rows are held back or let through
    // together: at 19 waiting messages they may all ask, at 20 none does.
    const auto queued = midi != nullptr ? midi->getNumQueuedTransactions() : 0;
    const auto showing = isVisible() && isShowing();

    if (showing)
    {
        // This comes first because it sets both statusValid and columnRefreshNeeded, which the
        // steps below depend on.
        readPresetStatus();

        if (statusValid)
            showSceneState();

        // While there is no valid status the refresh stays pending, and the old lists remain until
        // a status arrives again.
        if (statusValid && columnRefreshNeeded)
            refreshColumnBlocks();

        // Tracking runs after the refresh because it picks only listed blocks; a block just placed
        // on the grid is thus found in the same tick.
        if (tracking)
            followGridSelection();
    }

    for (auto& row : rows)
        if (showing && queued < queueThreshold && statusValid && row->isShowing())
            row->pollValues();

    // Outside the test for showing, so that replies are also serviced while the panel is hidden or
    // the queue is full.
    pollRequests();
}

void SceneManagerPanel::readPresetStatus()
{
    PresetStatus latest;

    if (devices != nullptr && devices->getRecords().getPresetStatus (latest))
    {
        // The comparison needs the old status, so it has to come before the assignment below. The
        // first status after a loss always asks for a refresh, whatever its routing.
        if (! statusValid || latest.routingDiffers (status))
            columnRefreshNeeded = true;

        statusValid = true;
        status = latest;
    }
    else if (statusValid)
    {
        // Taken only on the change from valid to invalid. The refresh it requests is carried out
        // when a status is available again.
        statusValid = false;
        columnRefreshNeeded = true;
        status = PresetStatus();
    }
}

void SceneManagerPanel::showSceneState()
{
    const auto scene = status.getScene();

    for (int index = 0; index < numRows; ++index)
    {
        auto& row = *rows[(size_t) index];
        row.setCurrent (scene);
        row.setName (sceneNameOf (status, index));
    }
}

void SceneManagerPanel::followGridSelection()
{
    const auto selected = owner != nullptr ? owner->getSelectedGridBlockId() : 0;
    auto* first = ddBlock[0].get();

    // Leaving early when column 1 already shows the block keeps this from selecting and notifying
    // anew on every tick. An empty cell, a shunt or an unlisted block leaves the column as it is.
    if (first == nullptr || selected == 0 || isShuntId ((juce::uint16) selected) || selected == getColumnBlock (0)
        || ! lists (0, selected))
        return;

    // Notifies, so that changeListenerCallback() hands the block to the rows. While tracking is
    // on, a block picked by hand in column 1 gives way at the next tick to the selected grid
    // block, if that is listed.
    first->selectItemById (selected, true);
}

void SceneManagerPanel::pollRequests()
{
    for (auto& row : rows)
        row->pollRequests();

    // The base class call must be qualified: this method overrides it, and a plain call would
    // recurse without end. The same holds for cancelOutstandingRequests().
    Z3ComponentComm::pollRequests();
}

void SceneManagerPanel::cancelOutstandingRequests()
{
    for (auto& row : rows)
        row->cancelOutstandingRequests();

    Z3ComponentComm::cancelOutstandingRequests();
}

//==============================================================================
bool SceneManagerPanel::lists (int column, int blockId) const
{
    if (auto* dropDown = ddBlock[(size_t) column].get())
        for (int i = 0; i < dropDown->getItemCount(); ++i)
            if (dropDown->getItem (i)->id == blockId)
                return true;

    return false;
}

bool SceneManagerPanel::isShownElsewhere (int column, int blockId) const
{
    for (int other = 0; other < numColumns; ++other)
        if (other != column && getColumnBlock (other) == blockId)
            return true;

    return false;
}

int SceneManagerPanel::getColumnBlock (int column) const
{
    auto* dropDown = juce::isPositiveAndBelow (column, numColumns) ? ddBlock[(size_t) column].get() : nullptr;
    return dropDown != nullptr ? dropDown->getCurrentItemId() : 0;
}

void SceneManagerPanel::setColumnBlock (int column, juce::uint16 blockId)
{
    for (auto& row : rows)
        row->setColumnBlock (column, blockId);
}

void SceneManagerPanel::emptyColumn (int column, bool notify)
{
    if (auto* dropDown = ddBlock[(size_t) column].get())
    {
        // With notify the rows learn that the column is empty; without it they keep their former
        // block, which refreshColumnBlocks() relies on.
        dropDown->setSelectedIndex (-1, notify);
        dropDown->setText ({});
    }
}

void SceneManagerPanel::refreshColumnBlocks()
{
    columnRefreshNeeded = false;
    std::array<int, numColumns> previous {};

    for (int column = 0; column < numColumns; ++column)
    {
        // The choice has to be saved before the items are cleared. Emptying the column without
        // notifying leaves the rows on their old block until a new one is picked.
        previous[(size_t) column] = getColumnBlock (column);

        if (auto* dropDown = ddBlock[(size_t) column].get())
            dropDown->clearItems();

        emptyColumn (column, false);
    }

    SortedBlockList blocks;
    juce::Array<GridRoutingEntry> routing;

    if (devices != nullptr)
        devices->getRecords().getGridRouting (routing);

    // Remembers the ids already added, so a block that occurs in several routing entries gets a
    // single item in the lists.
    juce::Array<juce::uint16> listed;

    for (const auto& entry : routing)
    {
        if (entry.blockId == 0 || isShuntId (entry.blockId) || listed.contains (entry.blockId))
            continue;

        SortedBlockEntry block;
        block.id = entry.blockId;
        getEffectName (block.id, block.name);
        blocks.addSorted (block);
        listed.add (entry.blockId);
    }

    // Added whatever the routing holds, so the lists have at least this entry even when the grid
    // is empty or there is no device manager.
    blocks.addSorted ({ controllersName, controllersBlockId });

    for (auto& dropDown : ddBlock)
        if (dropDown != nullptr)
            for (int i = 0; i < blocks.size(); ++i)
                dropDown->addItem (juce::String (i + 1), blocks[i].name, blocks[i].id);

    // Columns are settled from left to right, and each later one sees the picks made before it.
    for (int column = 0; column < numColumns; ++column)
        setColumnBlockUnique (column, previous[(size_t) column], defaultColumnBlocks[(size_t) column]);
}

void SceneManagerPanel::setColumnBlockUnique (int column, int previousBlockId, int defaultBlockId)
{
    auto* dropDown = ddBlock[(size_t) column].get();

    if (dropDown == nullptr)
        return;

    if (previousBlockId != 0 && lists (column, previousBlockId))
    {
        // No notification is needed: the refresh emptied the column silently, so the rows still
        // hold this very block.
        dropDown->selectItemById (previousBlockId, false);
        return;
    }

    if (lists (column, defaultBlockId) && ! isShownElsewhere (column, defaultBlockId))
    {
        // Here the block may differ from the one the rows hold, so the listener has to be told.
        dropDown->selectItemById (defaultBlockId, true);
        return;
    }

    // On an empty grid only "Controllers" is listed. Column 1 finds its default 58 missing and
    // takes block 2 here; columns 2 to 4 then find block 2 shown elsewhere and end up empty.
    for (int i = 0; i < dropDown->getItemCount(); ++i)
    {
        if (! isShownElsewhere (column, dropDown->getItem (i)->id))
        {
            dropDown->setSelectedIndex (i, true);
            return;
        }
    }

    emptyColumn (column, true);
}

void SceneManagerPanel::resetColumns()
{
    // All columns are emptied before any is filled. Otherwise a default still shown in another
    // column, say 58 in column 3, would count as taken and column 1 would pass it over.
    for (int column = 0; column < numColumns; ++column)
        emptyColumn (column, true);

    // A previous block of 0 skips the step that keeps the old choice, so the default is tried
    // first.
    for (int column = 0; column < numColumns; ++column)
        setColumnBlockUnique (column, 0, defaultColumnBlocks[(size_t) column]);

    cancelOutstandingRequests();
}

//==============================================================================
juce::PopupMenu SceneManagerPanel::buildColumnMenu (int column)
{
    // An empty column gives block 0, which disables the six channel items.
    const auto block = (juce::uint16) getColumnBlock (column);
    const auto bypassable = isBypassable (block, getCodec().getModel());
    juce::PopupMenu menu;

    menu.addItem (bypassAllScenesItem, "Bypass in All Scenes", bypassable);
    menu.addItem (engageAllScenesItem, "Engage in All Scenes", bypassable);
    menu.addSeparator();

    for (int channel = 0; channel < 4; ++channel)
        menu.addItem (firstChannelAllScenesItem + channel,
                      "Channel " + juce::String::charToString ((juce::juce_wchar) ('A' + channel)) + " in All Scenes",
                      block != 0);

    menu.addSeparator();
    menu.addItem (alternatingChannelsItem, "A-B-C-D-A-B-C-D", block != 0);
    menu.addItem (pairedChannelsItem, "A-A-B-B-C-C-D-D", block != 0);
    return menu;
}

bool SceneManagerPanel::performColumnMenuItem (int column, int itemId)
{
    if (! juce::isPositiveAndBelow (column, numColumns))
        return false;

    // The block is read again here rather than taken from the menu, so the item acts on what the
    // column shows now. The tests of the menu are repeated too, as the method can be called
    // without it.
    const auto block = (juce::uint16) getColumnBlock (column);

    if (itemId == bypassAllScenesItem || itemId == engageAllScenesItem)
    {
        if (! isBypassable (block, getCodec().getModel()))
            return false;

        for (auto& row : rows)
            row->setBypass (row->getSceneIndex(), block, itemId == bypassAllScenesItem ? 1 : 0);

        return true;
    }

    if (block == 0 || itemId < firstChannelAllScenesItem || itemId > pairedChannelsItem)
        return false;

    for (auto& row : rows)
    {
        const auto scene = row->getSceneIndex();
        // Scenes count from 0 to 7 and channels from 0 to 3. For scene 5 the alternating item
        // gives 5 % 4 = 1, channel B, and the paired one 5 / 2 = 2, channel C; item 4 gives 4 - 3
        // = 1, channel B, in every scene.
        const auto channel = itemId == alternatingChannelsItem ? scene % 4
                             : itemId == pairedChannelsItem    ? scene / 2
                                                               : itemId - firstChannelAllScenesItem;
        row->setChannel (scene, block, channel);
    }

    return true;
}

void SceneManagerPanel::clearAllNames()
{
    // Sends one message with an empty name per scene. The rows are not touched here; they take
    // their names from the preset status on a later poll().
    for (int scene = 0; scene < numRows; ++scene)
    {
        juce::MidiMessage message;
        getCodec().buildIndexedNameMessage (message, scene, {});
        sendRequest (message);
    }
}

void SceneManagerPanel::showColumnMenu (int column)
{
    // The panel may be deleted while the menu is open. The safe pointer then turns null, and no
    // member may be used after show() returns without testing it.
    const juce::Component::SafePointer<SceneManagerPanel> stillHere (this);
    const auto result = PopupMenuRunner::show (buildColumnMenu (column),
                                               juce::PopupMenu::Options().withTargetComponent (labelArrow[(size_t) column].get()));

    if (stillHere != nullptr && result > 0)
        performColumnMenuItem (column, result);
}

void SceneManagerPanel::showNameMenu()
{
    juce::PopupMenu menu;
    menu.addItem (clearAllNamesItem, "Clear All Names");

    const juce::Component::SafePointer<SceneManagerPanel> stillHere (this);
    const auto result = PopupMenuRunner::show (std::move (menu),
                                               juce::PopupMenu::Options().withTargetComponent (labelSceneNameArrow.get()));

    // Blanking the names asks no question.
    if (stillHere != nullptr && result == clearAllNamesItem)
        clearAllNames();
}

//==============================================================================
void SceneManagerPanel::buttonClicked (juce::Button* button)
{
    // Each click is matched by pointer, so a button the skin left out never matches. Closing goes
    // through the application command instead of calling hidePanel(), and does nothing without a
    // command target.
    if (button == btnTracking.get())
        setTracking (! tracking);
    else if (button == btnReset.get())
        resetColumns();
    else if (button == btnClose.get() && commandTarget != nullptr)
        commandTarget->invokeCommand (CommandTables::sceneManager);
}

void SceneManagerPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == labelSceneNameArrow.get())
    {
        // Other kinds of change from an arrow are dropped; the return below ends the search either
        // way.
        if (labelSceneNameArrow->getChangeKind() == ParamChangeKind::click)
            showNameMenu();

        return;
    }

    for (int column = 0; column < numColumns; ++column)
    {
        if (source == labelArrow[(size_t) column].get())
        {
            if (labelArrow[(size_t) column]->getChangeKind() == ParamChangeKind::click)
                showColumnMenu (column);

            return;
        }

        auto* dropDown = ddBlock[(size_t) column].get();

        if (source == dropDown)
        {
            if (dropDown->getChangeKind() == ParamChangeKind::continuousChange)
            {
                // The chosen index must become the selection first, because getCurrentItemId()
                // below reads the selected entry. Doing so without a notification keeps this
                // callback from being entered again.
                dropDown->setSelectedIndex (dropDown->getChosenIndex(), false);
                setColumnBlock (column, (juce::uint16) dropDown->getCurrentItemId());
            }

            return;
        }
    }
}

//==============================================================================
void SceneManagerPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (panelColour));
    paintField (g, fieldGrid);
}
