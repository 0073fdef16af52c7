/*
 * Runs the panel that holds the preset and global performance slots. It builds the tiles, labels
 * and buttons from the skin, then reads the slots back from the device in timed polls. Buttons,
 * drops and menu items write through the tiles or ask the host. The panel then resets its change
 * counters, so that the next poll fetches the slots again, and the tiles show what the device
 * answers. Tiles report their targets through the listener calls, which keep the watched effects
 * in step with what is shown. Saving to the library spans several calls: block request, reply,
 * name dialog, then storage.
 */
#include "tools/PerformCtrlsPanel.h"

#include "commands/Ded3CommandTarget.h"
#include "controls/ParamValueBubble.h"
#include "device/Ded3DeviceManager.h"
#include "device/DeviceEvents.h"
#include "device/KR5DeviceManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "platform/MillisecondClock.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/PerformPanelHost.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/ZibFxReadout.h"

namespace
{
constexpr juce::uint32 panelColour = 0xff2a2a2a;
constexpr int overwriteQuestionTextId = 15;
constexpr int saveDialogMode = 1;
constexpr juce::uint32 bubbleHoldOffMs = 10;

// These names serve both as the filter for skin widgets and as the keys that buttonClicked()
// compares. A new button needs an entry here and a branch there.
const char* const buttonNames[] { "btnReset", "btnResetAll", "btnCopy", "btnPaste",
                                  "btnCopyToGlobal", "btnCopyToPP", "btnClearPPs", "btnClearGlobals" };

Z3ComponentComm::Services programServices()
{
    return { MidiProcessing::getInstanceWithoutCreating(), KR5EffectManager::getInstanceWithoutCreating(),
             KR5GlobalConfiguration::getInstanceWithoutCreating(), KR5DeviceManager::getInstanceWithoutCreating() };
}

PerformCtrl::Tools programTools()
{
    return { KR5ControlManager::getInstanceWithoutCreating(), KR5EffectLayoutManager::getInstanceWithoutCreating(),
             KR5ImageDepot::getInstanceWithoutCreating() };
}

// True once strictly more than the interval has passed: with an interval of 10, a distance of 10
// is not due and 11 is.
bool isDue (juce::uint32 now, juce::uint32 stamp, juce::uint32 interval)
{
    return MillisecondClock::distance (now, stamp) > interval;
}
} // namespace

// Collects the program's existing singletons without creating them. Any of these pointers may be
// null, which is why the panel tests them before use.
PerformCtrlsPanel::PerformCtrlsPanel (PerformPanelHost* hostToUse)
    : PerformCtrlsPanel (hostToUse, programServices(), programTools(), KR5SkinManager::getInstanceWithoutCreating(),
                         KR5BlockLibraryManager::getInstanceWithoutCreating(), Ded3CommandTarget::getInstanceWithoutCreating())
{
}

PerformCtrlsPanel::PerformCtrlsPanel (PerformPanelHost* hostToUse, const Services& servicesToUse,
                                      const PerformCtrl::Tools& toolsToUse, const SkinManager* skin,
                                      BlockLibraryManager* libraryToUse, Ded3CommandTarget* commandTargetToUse)
    : Z3ComponentComm (servicesToUse), host (hostToUse), tools (toolsToUse), library (libraryToUse),
      commandTarget (commandTargetToUse)
{
    // The size has to be set before the skin is read, because readWidget() centres the title
    // labels on getWidth().
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    layoutFromSkin (skin);

    // Both definition blocks are watched for the panel's whole life, since their change tells
    // pollParameters() to read the slots anew. stopWatchingEffect() refuses to remove them.
    getWatchedObjects().addObject (presetBlock);
    getWatchedObjects().addObject (globalBlock);

    if (auto* devices = getServices().devices)
        devices->addChangeListener (this);

    setVisible (false);
}

PerformCtrlsPanel::~PerformCtrlsPanel()
{
    if (auto* devices = getServices().devices)
        devices->removeChangeListener (this);

    // The tiles hold a plain pointer to this panel. Clearing it keeps a tile that is torn down
    // with the members from calling into a panel that is already being destroyed.
    forEachTile ([] (PerformCtrl& tile) { tile.setListener (nullptr); });
}

//==============================================================================
void PerformCtrlsPanel::layoutFromSkin (const SkinManager* skin)
{
    if (skin != nullptr)
    {
        // The bubble joins as a hidden child; updateValueBubble() shows it later.
        if (auto* bubbleSection = skin->getSection ("ParamValueBubble"))
        {
            ParamValueBubbleStyle style;
            readParamValueBubbleProperties (skin, bubbleSection, style);
            valueBubble = ParamValueBubble::create (style);
            addChildComponent (*valueBubble);
        }

        // The tile style must be complete before the panel's section is read, since
        // createControls() applies it to each tile while building it.
        readPerformCtrlStyle (skin, skin->getSection ("PerformCtrl"), tileStyle);
    }

    auto* section = skin != nullptr ? skin->getSection ("PerformCtrlsPanel") : nullptr;

    // Without a section both groups are still created, but with zero spacing, so the tiles of a
    // group lie on top of each other at the field's origin.
    if (section == nullptr)
    {
        createControls (false, 0, 0, 0, 0);
        createControls (true, 0, 0, 0, 0);
        return;
    }

    forEachSkinWidget (*section, [&] (const juce::String& name, const juce::XmlElement* element)
    {
        readWidget (*skin, name, *element);
    });
}

// Builds one element of the skin section by its name; names that match no branch are ignored. The
// preset and global fields have to be read before "ctrlPlacement", because the tiles are placed
// relative to the field bounds known at that moment.
void PerformCtrlsPanel::readWidget (const SkinManager& skin, const juce::String& name, const juce::XmlElement& element)
{
    // Adding the label as a child does not pass ownership: the caller has to keep the returned
    // pointer, or the label vanishes again at once.
    const auto makeLabel = [&]
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (&skin, &element, style);
        auto label = QELLabelComponent::createFromProps (style);
        addAndMakeVisible (*label);
        return label;
    };

    // Gives null when there is no control factory or the factory builds no label, so a caller has
    // to test the result before using it.
    const auto makeArrow = [&] (const LabelStyle* style, juce::Point<int> position)
    {
        auto* controls = tools.controls;
        std::unique_ptr<QELLabelComponent> arrow;

        if (controls != nullptr && (arrow = controls->createIconLabel (style)) != nullptr)
        {
            arrow->setTopLeftPosition (position);
            addAndMakeVisible (*arrow);
        }

        return arrow;
    };

    if (name == "fieldGrid")
        readFieldProperties (&element, fieldGrid);
    else if (name == "fieldPreset")
        readFieldProperties (&element, fieldPreset);
    else if (name == "fieldGlobal")
        readFieldProperties (&element, fieldGlobal);
    else if (name == "labelTitle1" || name == "labelTitle2")
    {
        auto label = makeLabel();
        // Centres the title across the panel and keeps the skin's height position. In a panel 1000
        // wide, a label of 200 lands at 500 - 100 = 400.
        label->setTopLeftPosition (getWidth() / 2 - label->getWidth() / 2, label->getY());
        (name == "labelTitle1" ? labelTitle1 : labelTitle2) = std::move (label);
    }
    else if (name == "labelTitleArrow")
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (&skin, &element, style);
        labelTitleArrow = makeArrow (&style, readSkinBounds (element).getPosition());
    }
    else if (name == "labelPreset")
        labelPreset = makeLabel();
    else if (name == "labelGlobal")
        labelGlobal = makeLabel();
    else if (name == "labelPresetArrow")
    {
        // This arrow is built without a label style, and its place comes from two attributes of
        // the element, each 0 when absent.
        labelPresetArrow = makeArrow (nullptr, { element.getIntAttribute ("positionX"), element.getIntAttribute ("positionY") });

        if (labelPresetArrow != nullptr)
        {
            labelPresetArrow->setTitle ("Performance library menu");
            labelPresetArrow->addChangeListener (this);
        }
    }
    else if (name == "ctrlPlacement")
    {
        // Both groups share the same offsets and spacing; only the field they start from differs.
        const auto x = element.getIntAttribute ("x"), y = element.getIntAttribute ("y");
        const auto xSpacing = element.getIntAttribute ("xSpacing"), ySpacing = element.getIntAttribute ("ySpacing");
        createControls (false, x, y, xSpacing, ySpacing);
        createControls (true, x, y, xSpacing, ySpacing);
    }
    else if (std::any_of (std::begin (buttonNames), std::end (buttonNames), [&name] (const char* known) { return name == known; }))
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (&skin, &element, style);

        // A button that cannot be built is left out of the list. getButton() then returns null for
        // its name and updateButtons() passes over it.
        if (auto button = QELPaintedButton::createFromProps (style))
        {
            button->setWantsKeyboardFocus (true);
            button->addChangeListener (this);
            addAndMakeVisible (*button);
            buttons.emplace_back (name, std::move (button));
        }
    }
}

// Lays the slots out in rows of five from the group's field. With x 10, y 20 and spacings 100 and
// 80, slot 7 is row 1, column 2 and stands at the origin plus (10 + 200, 20 + 80) = (210, 100).
void PerformCtrlsPanel::createControls (bool global, int x, int y, int xSpacing, int ySpacing)
{
    const auto origin = (global ? fieldGlobal : fieldPreset).bounds.getPosition().toInt();
    auto& tiles = global ? globalTiles : presetTiles;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto row = slot / 5, column = slot % 5;
        auto tile = std::make_unique<PerformCtrl> (getServices(), tools);
        // The style gives the tile its size, so it has to come before the unscaled bounds are
        // recorded below.
        tile->applyStyle (tileStyle);
        tile->setSlot (slot, global);
        tile->setListener (this);
        tile->setTopLeftPosition (origin.x + x + column * xSpacing, origin.y + y + row * ySpacing);
        tile->setUnscaledBounds (tile->getX(), tile->getY(), tile->getWidth(), tile->getHeight());
        // Passing true includes nested children, so the panel's mouse handlers also get the events
        // of the knob inside the tile. The value bubble depends on this.
        tile->addMouseListener (this, true);
        addAndMakeVisible (*tile);
        tiles[(size_t) slot] = std::move (tile);
    }
}

//==============================================================================
PerformCtrl* PerformCtrlsPanel::getTile (bool global, int slot) const noexcept
{
    // Returns null for a slot outside the range, and for a slot whose tile has not been created.
    return juce::isPositiveAndBelow (slot, numSlots) ? (global ? globalTiles : presetTiles)[(size_t) slot].get() : nullptr;
}

// Searches the preset tiles before the global ones and returns the first that is toggled on, or
// null when nothing is selected.
PerformCtrl* PerformCtrlsPanel::getSelectedTile() const noexcept
{
    for (auto* tiles : { &presetTiles, &globalTiles })
        for (auto& tile : *tiles)
            if (tile != nullptr && tile->getToggleState())
                return tile.get();

    return nullptr;
}

juce::Button* PerformCtrlsPanel::getButton (const juce::String& name) const
{
    for (auto& [buttonName, button] : buttons)
        if (buttonName == name)
            return button.get();

    return nullptr;
}

// Visits the preset group and then the global one, leaving out slots without a tile.
void PerformCtrlsPanel::forEachTile (const std::function<void (PerformCtrl&)>& action) const
{
    for (auto* tiles : { &presetTiles, &globalTiles })
        for (auto& tile : *tiles)
            if (tile != nullptr)
                action (*tile);
}

//==============================================================================
bool PerformCtrlsPanel::showPanel()
{
    auto* devices = getServices().devices;
    juce::String reason;

    // Without a device manager the reason stays empty, and the fixed text is shown instead. The
    // panel is left as it was and the caller gets false.
    if (devices == nullptr || ! devices->getCapabilities().supportsPerformanceView (reason))
    {
        PromptService::showMessage (PromptService::Icon::info, "Perform View",
                                    reason.isNotEmpty() ? reason : juce::String ("Performance View is not supported by this firmware."));
        return false;
    }

    DeviceVersionInfo version;
    devices->getIdentity().getVersionInfo (version, false);
    setModel (version.model);
    // Resetting the counters makes the coming polls treat the blocks as changed, which fills the
    // tiles emptied below from the device.
    getWatchedObjects().resetAll();

    forEachTile ([&version] (PerformCtrl& tile)
    {
        tile.resetDefinition();
        // The false matters: it empties the tile on screen only. With true, opening the panel
        // would write empty slots to the device and wipe the user's assignments.
        tile.clearSlot (false);
        tile.setModel (version.model);
    });

    setVisible (true);
    setWantsKeyboardFocus (true);

    // JUCE expects a component to be on screen when it takes the focus, and a visible panel inside
    // a hidden parent is not.
    if (isShowing())
        grabKeyboardFocus();

    return true;
}

void PerformCtrlsPanel::hidePanel()
{
    // Hides the bubble at once, not through the delayed call used for mouse movement, so it cannot
    // linger while the panel closes.
    if (valueBubble != nullptr)
        valueBubble->showNow (false);

    setWantsKeyboardFocus (false);
    setVisible (false);
}

// Used after a whole group was written. Until refreshWaitMs has passed, pollParameters() shows the
// wait cursor and starts no new reads; the reset counters then make the first poll after it read
// the slots back.
void PerformCtrlsPanel::startRefreshWait()
{
    getWatchedObjects().resetAll();
    refreshWait = true;
    refreshWaitStamp = MillisecondClock::getMilliseconds();
}

// One polling step, meant to be called over and over. It ends a refresh wait that has run out,
// starts timed reads while the panel can be seen, and finally serves pending requests and the
// buttons.
void PerformCtrlsPanel::pollParameters()
{
    const auto now = MillisecondClock::getMilliseconds();

    // isDue() needs strictly more than its interval, so the 1 taken off ends the wait at exactly
    // refreshWaitMs: a wait of 500 is over at 500, not 501.
    if (refreshWait && isDue (now, refreshWaitStamp, refreshWaitMs - 1))
        refreshWait = false;

    setMouseCursor (refreshWait ? juce::MouseCursor::WaitCursor : juce::MouseCursor::NormalCursor);

    auto* settings = getServices().settings;
    const auto overlay = host != nullptr && host->isOverlayShown();

    // New reads need a panel that is really on screen, no overlay, no running refresh wait, and
    // settings to supply the intervals.
    if (isVisible() && isShowing() && ! overlay && ! refreshWait && settings != nullptr)
    {
        auto& watched = getWatchedObjects();

        if (isDue (now, valuesStamp, settings->getParamPollInterval()))
        {
            valuesStamp = now;

            // A change in a block does not tell which slot it concerns, so each tile of that group
            // reads its definition again. The other group is left alone.
            for (auto [block, tiles] : { std::pair { presetBlock, &presetTiles }, std::pair { globalBlock, &globalTiles } })
                if (watched.hasChanged ((juce::uint16) block))
                    for (auto& tile : *tiles)
                        tile->refreshDefinition();

            // Only tiles with a bound control have a value to ask for, and the watcher decides
            // whether that control's parameter is ready to be read.
            forEachTile ([&watched] (PerformCtrl& tile)
            {
                if (auto* control = tile.getBoundControl(); control != nullptr && watched.isParamSettled (control))
                    tile.requestTargetValue();
            });

            // Must stay behind the two passes above: they act on the change state that is marked
            // as seen here.
            watched.setAllSeen();
            pollObjectValues();
        }

        // Modifier states run on their own stamp and interval, independent of the value reads.
        if (isDue (now, modifierStamp, settings->getSlowPollInterval()))
        {
            modifierStamp = now;
            forEachTile ([] (PerformCtrl& tile) { tile.requestModifierState(); });
        }
    }

    // Stands outside the visibility test on purpose of order: requests sent earlier still need
    // serving when the panel has since been hidden, covered or put into a refresh wait.
    forEachTile ([] (PerformCtrl& tile) { tile.pollRequests(); });
    updateButtons();
    pollRequests();
}

void PerformCtrlsPanel::updateButtons()
{
    auto* selected = getSelectedTile();
    // getAssignment() needs a record to fill; here only its answer counts, namely whether the
    // selected tile has a bound control to copy.
    PerformControlRecord unused;

    if (auto* reset = getButton ("btnReset"))
        reset->setEnabled (selected != nullptr);

    if (auto* copy = getButton ("btnCopy"))
        copy->setEnabled (selected != nullptr && selected->getAssignment (unused));

    if (auto* paste = getButton ("btnPaste"))
        paste->setEnabled (selected != nullptr && clipboardHasData);
}

//==============================================================================
void PerformCtrlsPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* devices = getServices().devices;

    // Handles the device events first and returns, so the device manager is never compared with
    // the arrow or the buttons.
    if (devices != nullptr && source == devices)
    {
        if (devices->getEvents().getEventCode() == DeviceEvent::blockPasteEnded)
        {
            // A finished block paste may have replaced the slots, so the preset block is queried
            // and the counters are reset to have the tiles read again.
            devices->getCapabilities().sendBlockQuery (presetBlock);
            getWatchedObjects().resetAll();
        }

        return;
    }

    if (labelPresetArrow != nullptr && source == labelPresetArrow.get())
    {
        if (labelPresetArrow->getChangeKind() == ParamChangeKind::click)
            showLibraryMenu();

        return;
    }

    // Buttons act on a discrete change only; other change kinds they broadcast are ignored.
    for (auto& [name, button] : buttons)
        if (source == button.get() && button->getChangeKind() == ParamChangeKind::discreteChange)
            buttonClicked (name);
}

void PerformCtrlsPanel::buttonClicked (const juce::String& name)
{
    auto* selected = getSelectedTile();

    if (name == "btnReset")
    {
        if (selected != nullptr)
            selected->resetLabels();

        getWatchedObjects().resetAll();
    }
    else if (name == "btnResetAll")
    {
        forEachTile ([] (PerformCtrl& tile) { tile.resetLabels(); });
        getWatchedObjects().resetAll();
    }
    else if (name == "btnCopy")
    {
        // Copying from nothing, or from a slot without a bound control, also clears the flag, so
        // an older copy can no longer be pasted.
        clipboardHasData = selected != nullptr && selected->getAssignment (clipboard);
    }
    else if (name == "btnPaste")
    {
        if (selected != nullptr && clipboardHasData)
        {
            // The tile puts its own index and group into the record, so a copy taken from a preset
            // slot can be pasted into a global one and the other way round.
            selected->assignFrom (clipboard);
            getWatchedObjects().resetAll();
        }
    }
    else if (name == "btnCopyToGlobal" || name == "btnCopyToPP")
    {
        copyGroup (name == "btnCopyToGlobal");
    }
    else if (name == "btnClearPPs" || name == "btnClearGlobals")
    {
        clearGroup (name == "btnClearGlobals");
    }
}

// Copies slot by slot to the same index in the other group. Empty source slots are passed over and
// do not clear their counterpart: if preset slot 3 is empty, global slot 3 keeps what it had.
void PerformCtrlsPanel::copyGroup (bool toGlobal)
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        PerformControlRecord record;

        if (getTile (! toGlobal, slot)->getAssignment (record))
            getTile (toGlobal, slot)->assignFrom (record);
    }

    startRefreshWait();
}

void PerformCtrlsPanel::clearGroup (bool global)
{
    const auto question = global ? "Clear Global Performance Controls?" : "Clear Per-Preset Performance Controls?";
    PromptService::Prompt prompt;
    prompt.icon = PromptService::Icon::info;
    prompt.title = "KR5-Edit";
    prompt.text = question;
    prompt.buttons = { "Yes", "Cancel" };

    // Only the answer 0, matching "Yes" as the first button, goes on. Changing the order of the
    // buttons means changing this test.
    if (PromptService::get().ask (prompt) != 0)
        return;

    for (int slot = 0; slot < numSlots; ++slot)
        getTile (global, slot)->clearSlot (true);

    startRefreshWait();
}

//==============================================================================
juce::PopupMenu PerformCtrlsPanel::buildLibraryMenu() const
{
    juce::PopupMenu menu, entries;
    menu.addItem (saveToLibraryItem, "Save to library...");

    juce::Array<BlockLibraryEntry::Id> ids;

    if (library != nullptr)
        library->getEntriesOfType (libraryType, ids);

    // Packs the entry's index above the low 16 bits and the load command into them: index 3 gives
    // 3 * 65536 = 196608 plus the command. The two stay separable only while the command is below
    // 65536, and it must not be 0, since a menu returns 0 when dismissed.
    for (const auto& id : ids)
        if (const auto* entry = library->findEntryById (id))
            entries.addItem (((int) entry->getIndex() << 16) + loadFromLibraryCommand, entry->getName());

    // The submenu stays in place but is disabled when the library is absent or has no entries of
    // this type.
    menu.addSubMenu ("Load from library", entries, ! ids.isEmpty());
    menu.addSeparator();
    menu.addItem (refreshLibraryItem, "Refresh library");
    menu.addSeparator();
    menu.addItem (showFolderItem, "Show Folder");
    return menu;
}

void PerformCtrlsPanel::showLibraryMenu()
{
    auto options = juce::PopupMenu::Options();

    if (labelPresetArrow != nullptr)
        options = options.withTargetComponent (labelPresetArrow.get());

    runLibraryMenuItem (PopupMenuRunner::show (buildLibraryMenu(), options));
}

// Runs a menu choice; 0 means the menu was closed without one. Saving is started here, while the
// other items go to the command target.
void PerformCtrlsPanel::runLibraryMenuItem (int itemId)
{
    if (itemId == 0)
        return;

    if (itemId == saveToLibraryItem)
    {
        // Only asks for the block. Saving continues in onBlockData() when the reply arrives.
        requestBlockData (presetBlock);
        return;
    }

    if (commandTarget == nullptr)
        return;

    // The whole item id becomes the command id, so for a library entry the target also receives
    // the index in the upper bits and has to split the two.
    juce::ApplicationCommandTarget::InvocationInfo info (itemId);
    info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
    commandTarget->perform (info);
}

// Second step of saving: turns the preset block's reply into a nameless entry and opens the name
// dialog. Other blocks and empty replies are ignored. The entry waits in pendingEntry until a name
// is accepted or the dialog is cancelled; a further reply replaces it.
void PerformCtrlsPanel::onBlockData (juce::uint16 id, const BlockData&, const juce::MemoryBlock& replyBytes)
{
    if (id != presetBlock || replyBytes.isEmpty())
        return;

    pendingEntry = std::make_unique<BlockLibraryEntry> (libraryType);
    pendingEntry->setEffectId (presetBlock);
    pendingEntry->addDataBlock (replyBytes, true);

    if (host != nullptr)
        host->openLibraryNameDialog (saveDialogMode, "Performance");
}

// Last step of saving. A free name inserts the pending entry, and a used one overwrites the
// existing entry after a question. When a name is refused, the dialog stays open and pendingEntry
// is kept, so the user can try another.
void PerformCtrlsPanel::libraryNameAccepted (const juce::String& typedName)
{
    const auto name = typedName.trim();

    if (pendingEntry == nullptr || library == nullptr || name.isEmpty())
    {
        // An entry without a name could not be picked from the menu: the user names it first.
        if (host != nullptr)
            host->focusLibraryNameEditor();

        return;
    }

    if (library->isNameFree (libraryType, name))
    {
        pendingEntry->setName (name);
        // Ownership moves to the library here and pendingEntry is null afterwards. The returned
        // index is what links the preset block to the new entry.
        const auto index = library->insertEntry (std::move (pendingEntry), true, true);
        library->setLinkedEntry (presetBlock, -1, index);
    }
    else
    {
        juce::String question;

        if (auto* texts = LanguageTextFile::getInstanceWithoutCreating())
            texts->getText (overwriteQuestionTextId, question);

        // The built-in question steps in when there is no language file or it yields no text.
        if (question.isEmpty())
            question = "The name you provided is already in use for this block type.\n"
                       "Do you want to overwrite the existing block entry?";

        // Null covers two cases, the user declining and no entry being found under the name; both
        // lead back to the name editor.
        auto* existing = PromptService::confirm (PromptService::Icon::info, "KR5-Edit", question)
                             ? library->findEntryByName (libraryType, name)
                             : nullptr;

        if (existing == nullptr)
        {
            if (host != nullptr)
                host->focusLibraryNameEditor();

            return;
        }

        // The existing entry takes over the data and stays in the library, so the link uses its
        // own index. The pending entry has then served its purpose and is released.
        existing->copyDataFrom (pendingEntry.get());
        existing->setModified (true);
        library->setLinkedEntry (presetBlock, -1, existing->getIndex());
        pendingEntry.reset();
    }

    if (host != nullptr)
        host->closeLibraryNameDialog();

    // The dialog is already closed by now. A failed write does not undo the insertion or
    // overwrite; the user is only told that the entry lasts for this session.
    if (! library->saveModifiedEntries())
        PromptService::showMessage (PromptService::Icon::warning, "KR5-Edit",
                                    "The library entry \"" + name + "\" is kept for this session, but its file could not be written.");
}

void PerformCtrlsPanel::libraryDialogCancelled()
{
    pendingEntry.reset();

    if (host != nullptr)
        host->closeLibraryNameDialog();
}

//==============================================================================
void PerformCtrlsPanel::assignFromControl (int slotIndex, bool global, QELEffectParam* control)
{
    // Hands the host the control's ids instead of the control itself, with -1 for both when the
    // drop brought no control.
    if (host != nullptr)
        host->assignPerformControl (slotIndex, global, control != nullptr ? control->getEffectId() : -1,
                                    control != nullptr ? control->getParamId() : -1);
}

void PerformCtrlsPanel::showParamValue (const ParamInfo& valueReply)
{
    // Replies arrive for each bound tile, so only the one matching the ids stored by
    // updateValueBubble() may change the bubble's text.
    if (valueBubble != nullptr && valueBubble->effectId == valueReply.effectId && valueBubble->paramId == valueReply.parameterId)
        valueBubble->setValueText (valueReply.text);
}

void PerformCtrlsPanel::resetRequestSlot (int effectId)
{
    // Effect 0 stands for a slot without a target, so there is no counter to reset.
    if (effectId != 0)
        getWatchedObjects().resetObject ((juce::uint16) effectId);
}

void PerformCtrlsPanel::stopWatchingEffect (int effectId, int)
{
    if (effectId == presetBlock || effectId == globalBlock)
        return;

    // Several tiles can show parameters of one effect, so it stays watched while any of them does.
    // The reporting tile must already have given up its target, or it would count itself here.
    auto stillShown = false;
    forEachTile ([&] (PerformCtrl& tile) { stillShown = stillShown || tile.getTargetEffectId() == effectId; });

    if (! stillShown)
        getWatchedObjects().removeObject ((juce::uint16) effectId);
}

void PerformCtrlsPanel::watchEffect (int effectId, int)
{
    // Watching goes by effect, not by parameter, so the same id can come from more than one tile.
    getWatchedObjects().addObject ((juce::uint16) effectId);
}

//==============================================================================
void PerformCtrlsPanel::mouseEnter (const juce::MouseEvent& event)
{
    // An enter event within 10 ms of a knob's release is ignored, so letting go of a knob does not
    // bring the bubble up by itself.
    if (dynamic_cast<QELRotaryKnob*> (event.eventComponent) != nullptr
        && MillisecondClock::distance (MillisecondClock::getMilliseconds(), knobMouseUpTime) > bubbleHoldOffMs)
        updateValueBubble (true, event.eventComponent);
}

void PerformCtrlsPanel::mouseExit (const juce::MouseEvent& event)
{
    if (dynamic_cast<QELRotaryKnob*> (event.eventComponent) != nullptr)
        updateValueBubble (false, event.eventComponent);
}

void PerformCtrlsPanel::mouseUp (const juce::MouseEvent& event)
{
    // A release on anything but a knob sets the stamp to 0, which drops the hold-off of an earlier
    // knob release.
    knobMouseUpTime = dynamic_cast<QELRotaryKnob*> (event.eventComponent) != nullptr ? MillisecondClock::getMilliseconds() : 0;
}

void PerformCtrlsPanel::updateValueBubble (bool show, juce::Component* component)
{
    auto* knob = dynamic_cast<QELRotaryKnob*> (component);

    if (valueBubble == nullptr || knob == nullptr)
        return;

    auto* readout = knob->getReadout();
    // A request to show turns into a hide when the knob has no visible readout or its value is
    // being typed.
    show = show && readout != nullptr && readout->isVisible() && ! knob->isTextEntryActive();

    if (show)
    {
        auto* tile = knob->findParentComponentOfClass<PerformCtrl>();
        // The bubble is a child of the panel, and a tile's bounds are in panel coordinates,
        // whereas the knob's are relative to its own parent. For a tile at x 100, 80 wide, a
        // bubble 60 wide goes to 100 + 40 - 30 = 110, directly above the tile.
        const auto area = tile != nullptr ? tile->getBounds() : knob->getBounds();
        valueBubble->setTopLeftPosition (area.getX() + area.getWidth() / 2 - valueBubble->getWidth() / 2,
                                         area.getY() - valueBubble->getHeight());
        // The bubble was added before the tiles and would otherwise be drawn beneath them. The
        // false leaves the keyboard focus where it is.
        valueBubble->toFront (false);
        valueBubble->setParamText ({});
        valueBubble->setValueText (knob->getValueText());
        // These ids let showParamValue() recognise later replies for this knob and keep the text
        // current.
        valueBubble->effectId = knob->getEffectId();
        valueBubble->paramId = knob->getParamId();
    }

    valueBubble->showDelayed (show);
}

void PerformCtrlsPanel::paint (juce::Graphics& g)
{
    // Fills the background first so that the fields lie on it; child components are drawn after
    // this method and so appear above both.
    g.fillAll (juce::Colour (panelColour));

    for (const auto* field : { &fieldGrid, &fieldPreset, &fieldGlobal })
        paintField (g, *field);
}
