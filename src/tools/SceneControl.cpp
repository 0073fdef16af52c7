/*
 * Drives one scene's row by joining three flows around the per-column keys and requests. The
 * constructor builds the widgets from the skin, and setColumnBlock() then decides which block each
 * column asks about. pollValues() sends the reads, and the reply handlers match answers to columns
 * by block id and update the widgets. Clicks, menu choices and typed names arrive through the
 * listener callbacks and go out as messages or preset operations, without changing the stored
 * values, which wait for a reply. The scene index and the current flag together decide which form
 * a change message takes, so both must be set before changes are sent.
 */
#include "tools/SceneControl.h"

#include "commands/Ded3CommandTarget.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "effects/EffectParameterLabels.h"
#include "effects/KR5EffectLayoutManager.h"
#include "desktop/PromptService.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "skin/SkinManager.h"
#include "widgets/PopupMenuRunner.h"

namespace
{
// Opaque dark grey, painted behind rows whose zero-based scene index is odd, so behind scenes 2,
// 4, 6 and 8 as the user counts them.
constexpr juce::uint32 oddRowColour = 0xff2a2a2a;

/** The text shown when a Bypass button is clicked while a modifier drives the bypass. */
constexpr int bypassModifierWarningId = 118;

/** The blocks a scene's all-blocks commands walk: the grid's effect blocks. */
constexpr int firstGridBlockId = 37, lastGridBlockId = 205;

// One bit per scene, with bit 0 for scene index 0; the eight bits match numScenes and must change
// along with it.
constexpr juce::uint32 allScenesMask = 0xFF;

// Builds the 95 characters from space to tilde. The result initialises a static member, so static
// initialisers in other source files cannot count on it being ready.
juce::String makeNameCharacters()
{
    juce::String characters;

    for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c)
        characters << juce::String::charToString (c);

    return characters;
}

/** The index 1-4 that ends a numbered widget name, or 0. */
int numberOf (const juce::String& name, const juce::String& prefix)
{
    // Reads the digits after the prefix: "ddChannel3" gives 3, while "btnBypass5" is past the last
    // column and gives 0. A name such as "btnBypass_props" has no number after the prefix and
    // gives 0 too.
    if (! name.startsWith (prefix))
        return 0;

    const auto number = name.substring (prefix.length()).getIntValue();
    return number >= 1 && number <= SceneControl::numColumns ? number : 0;
}
} // namespace

const juce::String SceneControl::nameCharacters = makeNameCharacters();

// The command target is looked up once, here, and may be null; a row built before the target
// exists has a scene button that selects nothing. Without a skin or an element the widget pointers
// stay null, which is why the other methods test them before use.
SceneControl::SceneControl (const Services& servicesToUse, const SkinManager* skin, const juce::XmlElement* element)
    : Z3ComponentComm (servicesToUse),
      devices (servicesToUse.devices),
      commandTarget (Ded3CommandTarget::getInstanceWithoutCreating())
{
    setWantsKeyboardFocus (false);

    if (skin != nullptr && element != nullptr)
        readSkin (*skin, *element);

    // The destructor undoes this registration, so the device manager has to outlive the row;
    // otherwise its pointer would dangle when the row is destroyed.
    if (devices != nullptr)
        devices->addChangeListener (this);
}

SceneControl::~SceneControl()
{
    if (devices != nullptr)
        devices->removeChangeListener (this);
}

//==============================================================================
void SceneControl::readSkin (const SkinManager& skin, const juce::XmlElement& element)
{
    setSize (element.getIntAttribute ("width"), element.getIntAttribute ("height"));

    // This first pass reads the button and drop-down styles into bypassStyle and channelStyle. The
    // numbered widgets are created from them in the second pass, so the order of the elements in
    // the skin does not matter.
    for (auto* child : element.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = child->getStringAttribute ("name");

        if (name == "btnScene")
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (&skin, child, style);

            if ((btnScene = QELPaintedButton::createFromProps (style)) != nullptr)
            {
                btnScene->addChangeListener (this);
                addAndMakeVisible (*btnScene);
            }
        }
        else if (name == "labelSceneArrow")
        {
            // The arrow needs an existing control manager; without one the row has no arrow, and
            // showSceneMenu() then opens the menu without a target component.
            if (auto* controls = KR5ControlManager::getInstanceWithoutCreating())
            {
                labelSceneArrow = controls->createIconLabel (nullptr);
                labelSceneArrow->setTopLeftPosition (child->getIntAttribute ("positionX"), child->getIntAttribute ("positionY"));
                labelSceneArrow->setTitle ("Scene menu");
                labelSceneArrow->addChangeListener (this);
                addAndMakeVisible (*labelSceneArrow);
            }
        }
        else if (name == "labelName")
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (&skin, child, style);
            labelName = QELLabelComponent::createFromProps (style);
            // A single click does not edit, a double click does, and the last false means that
            // losing the focus keeps the typed text rather than discarding it.
            labelName->setEditable (false, true, false);
            labelName->setInputRestrictions (maxNameLength, nameCharacters);
            labelName->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::white);
            labelName->setColour (juce::Label::textWhenEditingColourId, juce::Colours::black);
            labelName->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
            labelName->setColour (juce::TextEditor::textColourId, juce::Colours::black);
            labelName->addListener (this);
            addAndMakeVisible (*labelName);
        }
        else if (name == "btnBypass_props")
            readZ3PaintedButtonProperties (&skin, child, bypassStyle);
        else if (name == "ddChannel_props")
            readDropDownProperties (&skin, child, channelStyle);
    }

    // The second pass looks at children of every tag; readPlacedWidget() ignores those that are
    // neither "Widget_btn" nor "Widget_dd".
    for (auto* child : element.getChildIterator())
        readPlacedWidget (*child);
}

// Places one numbered button or drop-down. The number in the name is 1-4 and the arrays count from
// 0, so "btnBypass1" fills slot 0. A name without a valid number is ignored.
void SceneControl::readPlacedWidget (const juce::XmlElement& child)
{
    const auto name = child.getStringAttribute ("name");
    const juce::Point<int> position (child.getIntAttribute ("x"), child.getIntAttribute ("y"));

    if (child.hasTagName ("Widget_btn"))
    {
        if (const auto number = numberOf (name, "btnBypass"); number > 0)
        {
            auto& button = btnBypass[(size_t) (number - 1)];

            if ((button = Z3PaintedButton::create (bypassStyle)) != nullptr)
            {
                button->setTopLeftPosition (position);
                // The button stays disabled until setColumnBlock() gives its column a block.
                button->setEnabled (false);
                button->addChangeListener (this);
                addAndMakeVisible (*button);
            }
        }
    }
    else if (child.hasTagName ("Widget_dd"))
    {
        if (const auto number = numberOf (name, "ddChannel"); number > 0)
        {
            auto& dropDown = ddChannel[(size_t) (number - 1)];

            if ((dropDown = Z3DropDownCtrl::create (channelStyle)) != nullptr)
            {
                dropDown->setTopLeftPosition (position);
                dropDown->setTitle ("Channel " + juce::String (number));
                dropDown->addChangeListener (this);
                addAndMakeVisible (*dropDown);
            }
        }
    }
}

//==============================================================================
void SceneControl::setSceneIndex (int index)
{
    // The current flag is not worked out again here. It still reflects the comparison with the old
    // index until setCurrent() is called, so a change of index should be followed by that call.
    sceneIndex = index;

    if (btnScene != nullptr)
    {
        btnScene->setParamName (juce::String (index + 1));
        btnScene->setTitle ("Scene " + juce::String (index + 1));
        btnScene->repaint();
    }

    repaint();
}

// Replaces everything the column knew about its former block. The key is rewritten first, because
// the widgets below and the reply handlers depend on it; replies for the old block id then no
// longer match the column.
void SceneControl::setColumnBlock (int column, juce::uint16 blockId)
{
    if (! juce::isPositiveAndBelow (column, numColumns))
        return;

    auto& key = keys[(size_t) column];
    const auto quick = blockId != 0 ? getQuickParamId (blockId) : -1;
    // A negative id means that the block has no bypass parameter, and the marker 0xFFFF stands for
    // that. The channel count of 0 tells fillChannelLists() that the list still has to be filled.
    key = { blockId, quick >= 0 ? (juce::uint16) quick : noBypassParameter, 0 };

    auto modifierCapable = false;

    // Bit 0 of the parameter's flags says whether it can carry a modifier. With no effect manager
    // or no definition the answer stays false, and editModifier() then refuses the column.
    if (key.bypassParamId != noBypassParameter)
        if (auto* effects = getServices().effects)
            if (auto definition = effects->getParamDefinition (blockId, key.bypassParamId))
                modifierCapable = (definition->getProperties().flags & 1) != 0;

    if (auto* button = btnBypass[(size_t) column].get())
    {
        button->setEnabled (blockId != 0);
        button->setModifierAssignable (modifierCapable);
        button->setModifierActive (false);
        button->showDeviceValue (0, 0, {});
    }

    if (auto* dropDown = ddChannel[(size_t) column].get())
    {
        // The old block's channels must not stay on offer: the new block may have fewer, and a
        // choice is sent with the new block's id.
        dropDown->clearItems();
        dropDown->setSelectedIndex (-1);
        dropDown->setEnabled (blockId != 0);
    }

    auto& columnRequests = requests[(size_t) column];

    // Forgets requests still on the way for the old block, so that they do not hold back the first
    // ones for the new block.
    for (auto* request : { &columnRequests.bypass, &columnRequests.modifier, &columnRequests.channel })
        request->reset (0);
}

void SceneControl::setCurrent (int currentScene)
{
    current = currentScene == sceneIndex;

    if (btnScene != nullptr)
        btnScene->setToggleState (current, juce::dontSendNotification);
}

void SceneControl::setName (const juce::String& text)
{
    // The name is refreshed from outside while the user may be typing; without the editing test a
    // refresh would overwrite the unfinished text.
    if (labelName != nullptr && ! labelName->isBeingEdited())
        labelName->setText (text, juce::dontSendNotification);
}

void SceneControl::setCharMaskEnabled (bool shouldMask)
{
    if (labelName != nullptr)
        labelName->setCharMaskEnabled (shouldMask);
}

//==============================================================================
void SceneControl::sendSceneMessage (int currentKind, int sceneKind, int scene, juce::uint16 blockId, juce::uint32 value)
{
    juce::MidiMessage message;

    // The short form carries no scene and is used when the target is this row's scene and the row
    // is current. Any other case adds the scene as one data byte: a row for scene index 2 that is
    // not current sends the byte 2.
    if (scene == sceneIndex && current)
        getCodec().buildRequest (message, currentKind, blockId, 0, &value);
    else
    {
        const auto sceneByte = (juce::uint8) scene;
        getCodec().buildRequest (message, sceneKind, blockId, 0, &value, &sceneByte, 1);
    }

    sendRequest (message);
}

// Reads name the scene explicitly even on the current row, unlike the changes sent by
// sendSceneMessage(). The value is a zero placeholder, since a read has nothing to set.
void SceneControl::sendSceneRequest (int kind, juce::uint16 blockId)
{
    juce::MidiMessage message;
    const juce::uint32 none = 0;
    const auto sceneByte = (juce::uint8) sceneIndex;
    getCodec().buildRequest (message, kind, blockId, 0, &none, &sceneByte, 1);
    sendRequest (message);
}

void SceneControl::setChannel (int scene, juce::uint16 blockId, int channel)
{
    // The sign test comes before the cast to unsigned, where -1 would turn into a very large
    // channel number. Block 0 marks an empty column and is refused as well.
    if (blockId != 0 && juce::isPositiveAndBelow (scene, numScenes) && channel >= 0)
        sendSceneMessage (paramKindSetBlockChannel, paramKindSetSceneChannel, scene, blockId, (juce::uint32) channel);
}

void SceneControl::setBypass (int scene, juce::uint16 blockId, int value)
{
    // Any value other than 0 is sent as 1. A scene outside 0-7, such as the unset index 255, sends
    // nothing.
    if (isBypassable (blockId, getCodec().getModel()) && juce::isPositiveAndBelow (scene, numScenes))
        sendSceneMessage (paramKindBypass, paramKindSetSceneBypass, scene, blockId, value != 0 ? 1u : 0u);
}

//==============================================================================
void SceneControl::fillChannelLists()
{
    for (int column = 0; column < numColumns; ++column)
    {
        auto& key = keys[(size_t) column];
        GridBlockRecord record;

        // A known count ends the work for a column, so the list is not rebuilt and its selection
        // not lost at each poll. A missing record, or one without channels, leaves the count at 0
        // and the column is tried again next time.
        if (key.blockId == 0 || key.channelCount != 0 || devices == nullptr
            || ! devices->getRecords().getGridBlock (key.blockId, record) || record.getChannelCount() <= 0)
            continue;

        key.channelCount = record.getChannelCount();
        // Filling the list clears its selection, and a channel reply that came before the items
        // existed had nothing to select. Clearing the flag lets the next due poll ask for the
        // channel again.
        requests[(size_t) column].channel.pending = false;
        fillChannelList (column, key.channelCount);
    }
}

void SceneControl::fillChannelList (int column, int count)
{
    auto* dropDown = ddChannel[(size_t) column].get();

    if (dropDown == nullptr)
        return;

    dropDown->clearItems();

    // The zero-based channel is the item's id, so a device value can select an item directly and a
    // chosen id can be sent back unchanged. Channel 2, for instance, gives the texts "3" and "C"
    // with the id 2.
    for (int channel = 0; channel < count; ++channel)
        dropDown->addItem (juce::String (channel + 1), juce::String::charToString ((juce::juce_wchar) ('A' + channel)), channel);

    dropDown->setSelectedIndex (-1);
}

void SceneControl::pollValues()
{
    // Runs before the interval test, so a list appears as soon as the block's record is there,
    // even when value polling is off.
    fillChannelLists();

    const auto* settings = getServices().settings;
    const auto interval = settings != nullptr ? settings->getParamPollInterval() : 0u;
    const auto now = MillisecondClock::getMilliseconds();

    // An interval of 0, which is also what missing settings give, turns the value requests off.
    // The comparison is strict: with an interval of 200 a poll after exactly 200 ms is skipped and
    // one after 201 ms goes through.
    if (interval == 0 || MillisecondClock::distance (now, lastPollTime) <= interval)
        return;

    lastPollTime = now;

    for (int column = 0; column < numColumns; ++column)
    {
        const auto& key = keys[(size_t) column];
        auto& columnRequests = requests[(size_t) column];

        if (key.blockId == 0)
            continue;

        // Each of the three values has its own pending state, so a slow answer to one does not
        // hold back the others. A full row sends at most 12 requests in a poll, three for each of
        // four columns.
        if (! columnRequests.channel.isPending())
        {
            sendSceneRequest (paramKindSceneChannel, key.blockId);
            columnRequests.channel.beginRequest();
        }

        if (! columnRequests.bypass.isPending())
        {
            sendSceneRequest (paramKindSceneBypass, key.blockId);
            columnRequests.bypass.beginRequest();
        }

        if (key.bypassParamId != noBypassParameter && ! columnRequests.modifier.isPending())
        {
            requestParamState (key.blockId, key.bypassParamId);
            columnRequests.modifier.beginRequest();
        }
    }
}

// Here a is the block id and value the channel. The loop goes on after a match, so columns that
// show the same block are all updated.
void SceneControl::onKind88Reply (int a, juce::uint32 value)
{
    for (int column = 0; column < numColumns; ++column)
    {
        if (keys[(size_t) column].blockId != a)
            continue;

        requests[(size_t) column].channel.takeValue ((int) value);

        if (auto* dropDown = ddChannel[(size_t) column].get())
            dropDown->selectItemById ((int) value, false);
    }
}

// Stores the bypass state that toggleBypass() later inverts, and shows any value other than 0 as
// bypassed.
void SceneControl::onKind90Reply (int a, juce::uint32 value)
{
    for (int column = 0; column < numColumns; ++column)
    {
        if (keys[(size_t) column].blockId != a)
            continue;

        requests[(size_t) column].bypass.takeValue ((int) value);

        if (auto* button = btnBypass[(size_t) column].get())
            button->showDeviceValue (value != 0 ? 1 : 0, 0, {});
    }
}

// Both the block and the parameter must match, because a parameter state can concern a parameter
// other than the bypass. The stored value also matters to toggleBypass(): anything but 0 there
// blocks the click.
void SceneControl::onParamState (int a, int b, juce::uint32 value)
{
    for (int column = 0; column < numColumns; ++column)
    {
        const auto& key = keys[(size_t) column];

        if (key.blockId != a || key.bypassParamId != b)
            continue;

        requests[(size_t) column].modifier.takeValue ((int) value);

        // The glyph's hook repaints the button only when its state changes.
        if (auto* button = btnBypass[(size_t) column].get())
            button->setModifierActive (value != 0);
    }
}

//==============================================================================
void SceneControl::toggleBypass (int column)
{
    if (! juce::isPositiveAndBelow (column, numColumns) || keys[(size_t) column].blockId == 0)
        return;

    const auto& columnRequests = requests[(size_t) column];

    // While a modifier is attached the click is answered with a message and nothing is sent.
    if (columnRequests.modifier.value != 0)
    {
        PromptService::showMessage (PromptService::Icon::info, boxTitle, getUiText (bypassModifierWarningId));
        return;
    }

    // The new state comes from the last reply, not from the last click: after a reply of 1 this
    // sends 0, and a second click before the next reply sends 0 again.
    setBypass (sceneIndex, keys[(size_t) column].blockId, columnRequests.bypass.value != 0 ? 0 : 1);
}

// Each part is added only when its lookup succeeds with some text, so the title shrinks to "Edit
// Modifier" when neither name is known.
juce::String SceneControl::getModifierTitle (int column) const
{
    const auto& key = keys[(size_t) column];
    juce::String title ("Edit Modifier"), blockName, parameterLabel;

    if (getEffectName (key.blockId, blockName) && blockName.isNotEmpty())
        title << ": " << blockName;

    if (auto* effects = getServices().effects)
        if (effects->getLabels().getParameterLabel (key.blockId, key.bypassParamId, false,
                                                    KR5EffectLayoutManager::getInstanceWithoutCreating(),
                                                    parameterLabel)
            && parameterLabel.isNotEmpty())
            title << " - " << parameterLabel;

    return title;
}

void SceneControl::editModifier (int column)
{
    if (! juce::isPositiveAndBelow (column, numColumns))
        return;

    const auto& key = keys[(size_t) column];
    auto* button = btnBypass[(size_t) column].get();

    if (button == nullptr || ! button->isModifierAssignable() || key.bypassParamId == noBypassParameter || openModifier == nullptr)
        return;

    // The opener receives the stored key, so the editor works on the column's block as it is at
    // the moment of the click.
    openModifier (getCodec().getModel(), key.blockId, key.bypassParamId, getModifierTitle (column));
}

juce::Array<juce::uint16> SceneControl::getGridBlocks() const
{
    juce::Array<juce::uint16> blocks;
    PresetStatus status;

    if (devices == nullptr || ! devices->getRecords().getPresetStatus (status))
        return blocks;

    // Walks the cells of the preset's routing. An id is taken once even if several cells hold it,
    // and only when it lies in the effect block range and has a record, so each block gets one
    // message. Without a device manager or a preset status the result is empty.
    for (int cell = 0; cell < PresetGridRecords::numGridCells; ++cell)
    {
        const auto id = status.getRoutingEntry (cell).blockId;
        GridBlockRecord record;

        if (id >= firstGridBlockId && id <= lastGridBlockId && ! blocks.contains (id)
            && devices->getRecords().getGridBlock (id, record))
            blocks.add (id);
    }

    return blocks;
}

void SceneControl::setAllBlocksBypass (int value)
{
    // The list is empty when there is no device manager, so the loop body can use devices without
    // a test of its own.
    for (auto id : getGridBlocks())
    {
        GridBlockRecord record;

        if (devices->getRecords().getGridBlock (id, record) && record.getTrailingWord() == 0)
            setBypass (sceneIndex, id, value);
    }
}

void SceneControl::setAllBlocksChannel (int channel)
{
    for (auto id : getGridBlocks())
    {
        GridBlockRecord record;

        // The count must exceed the zero-based channel: choosing channel C, index 2, skips a block
        // with two channels and reaches one with three or more.
        if (devices->getRecords().getGridBlock (id, record) && record.getChannelCount() > channel)
            setChannel (sceneIndex, id, channel);
    }
}

//==============================================================================
bool SceneControl::supportsSceneSwap() const
{
    juce::String reason;
    // The capability query also hands back a reason, which is not used here; the menu simply
    // leaves out the swap entries.
    return devices != nullptr && devices->getCapabilities().supportsSceneSwap (reason);
}

juce::PopupMenu SceneControl::buildSceneMenu() const
{
    juce::PopupMenu copy, swap, allBlocks, menu;

    // Ids follow the scene index, so "Copy to Scene 1" is item 1. The row's own scene is listed
    // but disabled, which keeps the positions the same on every row.
    for (int scene = 0; scene < numScenes; ++scene)
        copy.addItem (firstCopyItem + scene, "Copy to Scene " + juce::String (scene + 1), scene != sceneIndex);

    copy.addSeparator();
    copy.addItem (copyToAllItem, "Copy to ALL");
    copy.addItem (copyToEndItem, "Copy to END", sceneIndex + 1 < numScenes);
    menu.addSubMenu ("Copy", copy);

    if (supportsSceneSwap())
    {
        for (int scene = 0; scene < numScenes; ++scene)
            swap.addItem (firstSwapItem + scene, "Swap with Scene " + juce::String (scene + 1), scene != sceneIndex);

        menu.addSubMenu ("Swap", swap);
    }

    allBlocks.addItem (bypassAllItem, "Bypass");
    allBlocks.addItem (engageAllItem, "Engage");
    allBlocks.addSeparator();

    for (int channel = 0; channel < 4; ++channel)
        allBlocks.addItem (firstAllChannelItem + channel,
                           "Set to Ch. " + juce::String::charToString ((juce::juce_wchar) ('A' + channel)));

    menu.addSubMenu ("All Blocks", allBlocks);
    return menu;
}

void SceneControl::showSceneMenu()
{
    auto options = juce::PopupMenu::Options();

    if (labelSceneArrow != nullptr)
        options = options.withTargetComponent (labelSceneArrow.get());

    // The row may be deleted while the menu is open. The safe pointer turns null in that case, and
    // the result is then dropped instead of being carried out on a destroyed object.
    const juce::Component::SafePointer<SceneControl> stillHere (this);
    const auto result = PopupMenuRunner::show (buildSceneMenu(), options);

    if (stillHere != nullptr && result > 0)
        performSceneMenuItem (result);
}

bool SceneControl::performSceneMenuItem (int itemId)
{
    // The index is used as a shift count and as a scene number below, so the unset value 255 has
    // to be stopped here.
    if (! juce::isPositiveAndBelow (sceneIndex, numScenes) || devices == nullptr)
        return false;

    auto& presets = devices->getPresets();

    if (itemId >= firstCopyItem && itemId < firstCopyItem + numScenes)
    {
        const auto target = itemId - firstCopyItem;
        // The target travels as a bit mask: item 3 means scene index 2 and gives the mask 4. The
        // test against the row's own scene repeats the menu's disabling, because this method can
        // also be called directly.
        return target != sceneIndex && presets.startCopyScene (sceneIndex, 1 << target);
    }

    switch (itemId)
    {
        case copyToAllItem: return presets.startCopyScene (sceneIndex, (int) allScenesMask);

        // Shifting the full mask by index + 1 drops the scenes up to and including this one, and
        // the final mask removes the bits past the eighth scene. For index 5, 0xFF shifted by 6 is
        // 0x3FC0, which leaves 0xC0: indexes 6 and 7.
        case copyToEndItem:
            // The scenes after this one; none after the last.
            return sceneIndex + 1 < numScenes
                   && presets.startCopyScene (sceneIndex, (int) ((allScenesMask << (sceneIndex + 1)) & allScenesMask));

        case bypassAllItem:
        case engageAllItem:
            // True means that the item was recognised, even if no block on the grid qualified and
            // nothing was sent.
            setAllBlocksBypass (itemId == bypassAllItem ? 1 : 0);
            return true;

        default: break;
    }

    if (itemId >= firstSwapItem && itemId < firstSwapItem + numScenes)
    {
        const auto other = itemId - firstSwapItem;
        // Support is asked for again here, since the connected device can differ from the one
        // present when the menu was built.
        return other != sceneIndex && supportsSceneSwap() && presets.startSwapScenes (sceneIndex, other);
    }

    if (itemId >= firstAllChannelItem && itemId < firstAllChannelItem + 4)
    {
        setAllBlocksChannel (itemId - firstAllChannelItem);
        return true;
    }

    return false;
}

//==============================================================================
int SceneControl::findColumn (const juce::ChangeBroadcaster* source) const
{
    for (int column = 0; column < numColumns; ++column)
        if (source == btnBypass[(size_t) column].get() || source == ddChannel[(size_t) column].get())
            return column;

    return -1;
}

// Called only for a change from the device manager, so devices is not null here. Any event other
// than the two starts enables the name again.
void SceneControl::handleDeviceEvent()
{
    if (labelName == nullptr)
        return;

    // A scene copy or swap renames scenes: no name is typed from its start to the next event.
    const auto code = devices->getEvents().getEventCode();
    labelName->setEnabled (code != DeviceEvent::copySceneStarted && code != DeviceEvent::swapScenesStarted);
}

// A change message carries nothing but its source, so the handler first finds which widget sent it
// and then asks that widget what kind of change took place.
void SceneControl::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == devices)
    {
        handleDeviceEvent();
        return;
    }

    if (source == btnScene.get())
    {
        // Scene selection goes through the command target, with commands numbered in scene order
        // from firstSceneSelect. The row does not light its own button here; setCurrent() does
        // that.
        if (btnScene->getChangeKind() == ParamChangeKind::discreteChange && commandTarget != nullptr
            && juce::isPositiveAndBelow (sceneIndex, numScenes))
            commandTarget->invokeCommand (CommandTables::firstSceneSelect + sceneIndex);

        return;
    }

    if (source == labelSceneArrow.get())
    {
        if (labelSceneArrow->getChangeKind() == ParamChangeKind::click)
            showSceneMenu();

        return;
    }

    const auto column = findColumn (source);

    if (column < 0)
        return;

    if (source == btnBypass[(size_t) column].get())
    {
        const auto kind = btnBypass[(size_t) column]->getChangeKind();

        // A plain click toggles the bypass, while the modifier and context menu gestures both lead
        // to the modifier editor.
        if (kind == ParamChangeKind::discreteChange)
            toggleBypass (column);
        else if (kind == ParamChangeKind::openModifier || kind == ParamChangeKind::contextMenu)
            editModifier (column);

        return;
    }

    // The source matched this column but was not its Bypass button, so it is the column's
    // drop-down.
    auto& dropDown = *ddChannel[(size_t) column];

    if (dropDown.getChangeKind() == ParamChangeKind::continuousChange)
        setChannel (sceneIndex, keys[(size_t) column].blockId, dropDown.getSelectedId());
}

void SceneControl::labelTextChanged (juce::Label* label)
{
    // Spaces around the name are trimmed before it is sent, and a row without a valid scene index
    // sends nothing.
    if (label != labelName.get() || devices == nullptr || ! juce::isPositiveAndBelow (sceneIndex, numScenes))
        return;

    // A name typed while "Set Scene Name" runs is dropped; the device's name shows again at the
    // panel's next status poll.
    if (! devices->getOperations().setSceneName.isRunning())
        devices->getPresets().startSetSceneName (sceneIndex, label->getText().trim());
}

//==============================================================================
void SceneControl::paint (juce::Graphics& g)
{
    // The unset index 255 is itself odd, so without the first test a row that has no scene yet
    // would be shaded.
    if (sceneIndex != noScene && (sceneIndex % 2) == 1)
        g.fillAll (juce::Colour (oddRowColour));
}
