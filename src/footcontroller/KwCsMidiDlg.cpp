/*
 * Edits the external MIDI commands of one control switch at a time, in a table of dropdowns laid
 * out by the skin. Opening loads the item lists and binds the enable dropdown and the cells to the
 * parameters of the selected switch; polling then requests their values, replies fill them in, and
 * user changes go back as parameter writes. Choosing another switch rebinds the same dropdowns, so
 * the parameter id held by each one decides where replies land and writes go. The skin may leave
 * out any control, hence the null checks throughout.
 */
#include "footcontroller/KwCsMidiDlg.h"

#include "effects/EffectInstanceRecord.h"
#include "controls/factory/ControlManager.h"
#include "platform/MillisecondClock.h"
#include "desktop/PromptService.h"
#include "protocol/ParamMessage.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "tools/LayoutPageControls.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
constexpr int designWidth = 1280, designHeight = 932;
constexpr int panelWidth = 550, panelHeight = 300;
constexpr int maxLabels = 9;
// Numbers end at 127; a reply of 128 or more in a column with an off state is shown as "--".
// Writes express off differently, as -1.
constexpr int offValue = 128;
// Marks a dropdown not bound to a parameter yet; polling, reply lookup, writes and reset skip it.
constexpr juce::uint16 noParameter = 0xFFFF;
constexpr auto offText = "--";
constexpr auto boxTitle = "KR5-Edit";
constexpr auto menuTooltip = "Click to show menu.";
constexpr auto numberTooltip = "Click to enter value.";
constexpr auto onOffTooltip = "Click to enter a value of 0-127 or \"--\" for OFF.";

bool hasOffState (int column) noexcept
{
    return column == KwCsMidiDlg::channelColumn || column == KwCsMidiDlg::onColumn || column == KwCsMidiDlg::offColumn;
}

// Relies on the column order: the number column and those after it take typed text, the ones
// before it offer a menu only.
bool isFreeText (int column) noexcept
{
    return column >= KwCsMidiDlg::numberColumn;
}

/** The column of a cell parameter, or -1. */
int columnOf (int parameter) noexcept
{
    // A column owns one run of ids, numRows for each switch in turn. Its base is switch 0, row 0,
    // and base + numRows is switch 1, row 0.
    for (int column = 0; column < KwCsMidiDlg::numColumns; ++column)
        if (parameter >= KwCsMidiDlg::columnBases[column]
            && parameter < KwCsMidiDlg::columnBases[column] + KwCsMidiDlg::numSwitches * KwCsMidiDlg::numRows)
            return column;

    return -1;
}
} // namespace

KwCsMidiDlg::KwCsMidiDlg()
    : KwCsMidiDlg (getProgramServices(), KR5SkinManager::getInstanceWithoutCreating(),
                   KR5ControlManager::getInstanceWithoutCreating())
{
}

KwCsMidiDlg::KwCsMidiDlg (const Services& deviceServices, const SkinManager* skinToUse, Ded3ControlManager* controlsToUse)
    : Z3ComponentComm (deviceServices),
      skin (skinToUse),
      controlFactory (controlsToUse)
{
    setBounds (0, 0, designWidth, designHeight);
    setUnscaledBounds (0, 0, designWidth, designHeight);
    setVisible (false);
    setWantsKeyboardFocus (true);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    for (auto object : { 1, 199, 200 })
        getWatchedObjects().addObject ((juce::uint16) object);

    // The order matters: the frame's title area is taken from the panel, whose size must be set
    // first, and binding to switch 0 and the focus order need the dropdowns that the skin layout
    // creates.
    frame.setPanelSize (panelWidth, panelHeight);
    layoutFromSkin();
    selectControlSwitch (0);
    setFocusOrder();
}

KwCsMidiDlg::~KwCsMidiDlg()
{
    for (auto* dropDown : { switchDropDown.get(), enableDropDown.get() })
        if (dropDown != nullptr)
            dropDown->removeChangeListener (this);

    for (auto& cell : cells)
        if (cell != nullptr)
            cell->removeChangeListener (this);
}

//==============================================================================
void KwCsMidiDlg::layoutFromSkin()
{
    const auto* section = skin != nullptr ? skin->getSection ("KwCsMidiDlg") : nullptr;
    frame.build (skin, section, *this, *this, frame.getPanel().withHeight (KwDialogFrame::titleHeight));

    // Without a skin section the dialog has its frame but no controls.
    if (section == nullptr)
        return;

    // Skin positions are relative to the frame's inner area, so this offset is added to each.
    const auto origin = frame.getInner().getPosition();
    DropDownProperties dropDownStyle, cellStyle;
    LabelStyle labelStyle;

    // This pass collects the styles and must run before those below, which build dropdowns, labels
    // and cells from them.
    for (auto* element : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = element->getStringAttribute ("name");

        if (name == "btnReset")
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (skin, element, style);
            resetButton = QELPaintedButton::createFromProps (style);

            if (resetButton != nullptr)
            {
                resetButton->setTopLeftPosition (origin + style.bounds.getPosition());
                resetButton->addListener (this);
                addAndMakeVisible (*resetButton);
            }
        }
        else if (name == "dropdown_props")
        {
            readDropDownProperties (skin, element, dropDownStyle);
        }
        else if (name == "dropdown_props_table")
        {
            readDropDownProperties (skin, element, cellStyle);
        }
        else if (name == "label_props_table")
        {
            QELLabelComponent::readSkinProps (skin, element, labelStyle);
        }
    }

    for (auto* element : section->getChildWithTagNameIterator ("Widget-dd"))
    {
        const auto name = element->getStringAttribute ("name");
        auto& member = name == "ddControlSwitch" ? switchDropDown : enableDropDown;

        // The reference above falls back to the enable dropdown for any unknown name, so the name
        // is tested here before anything is assigned. When a name occurs twice, the first element
        // wins.
        if ((name != "ddControlSwitch" && name != "ddEnable") || member != nullptr)
            continue;

        member = makeDropDown (dropDownStyle, origin + parseIntRectangle (element->getStringAttribute ("bounds")).getPosition());

        if (auto* caption = member->getCaptionLabel())
            caption->setText (element->getStringAttribute ("label"), juce::dontSendNotification);
    }

    for (auto* element : section->getChildWithTagNameIterator ("Widget-label"))
    {
        if (labels.size() >= maxLabels)
            break;

        auto* label = labels.add (QELLabelComponent::createFromProps (labelStyle).release());
        label->setText (element->getStringAttribute ("label"), juce::dontSendNotification);
        label->setTopLeftPosition (origin + parseIntRectangle (element->getStringAttribute ("bounds")).getPosition());
        label->fitWidthToText();
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // Cells are assigned in document order, row by row: the element at index numColumns becomes
    // row 1, column 0. The skin must list them that way, because the index alone later decides
    // which parameter a cell edits. Surplus elements are ignored.
    size_t cell = 0;

    for (auto* element : section->getChildWithTagNameIterator ("Widget-dd-table"))
    {
        if (cell >= cells.size())
            break;

        cells[cell] = makeDropDown (cellStyle, origin + parseIntRectangle (element->getStringAttribute ("bounds")).getPosition());
        cells[cell++]->setDisabledText (offText);
    }
}

// The new dropdown has no parameter, so it takes no part in polling until selectControlSwitch() or
// loadLists() binds it. Only its position comes from the skin element; its size follows from the
// style.
std::unique_ptr<Z3DropDownCtrl> KwCsMidiDlg::makeDropDown (const DropDownProperties& style, juce::Point<int> position)
{
    auto dropDown = Z3DropDownCtrl::create (style);
    dropDown->setTopLeftPosition (position);
    dropDown->setEffectId (0);
    dropDown->setParamId (noParameter);
    dropDown->addChangeListener (this);
    addAndMakeVisible (*dropDown);
    return dropDown;
}

void KwCsMidiDlg::setFocusOrder()
{
    // Numbering starts at 1 because JUCE reads an explicit order of 0 as none. Missing controls
    // use up no number.
    int order = 1;
    juce::Array<juce::Component*> ordered { switchDropDown.get(), enableDropDown.get() };

    for (auto& cell : cells)
        ordered.add (cell.get());

    ordered.add (resetButton.get());

    for (auto* component : ordered)
    {
        if (component == nullptr)
            continue;

        component->setWantsKeyboardFocus (true);
        component->setExplicitFocusOrder (order++);
    }
}

Z3DropDownCtrl* KwCsMidiDlg::getCell (int row, int column) const noexcept
{
    if (! juce::isPositiveAndBelow (row, (int) numRows) || ! juce::isPositiveAndBelow (column, (int) numColumns))
        return nullptr;

    return cells[(size_t) (row * numColumns + column)].get();
}

//==============================================================================
void KwCsMidiDlg::open (int model)
{
    // Forcing makes the next poll ask for the selected switch even if the watch would hold it
    // back; its reply then rebinds the cells if the device has another switch selected. Until then
    // the last known switch is shown, or switch 0 when the stored value is negative.
    setModel (model);
    lastPollTime = 0;
    force = true;
    loadLists();
    setVisible (true);
    toFront (false);

    // JUCE can give keyboard focus only to a component that is showing on screen, hence the test.
    if (switchDropDown != nullptr && isShowing())
        switchDropDown->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus();

    const auto last = switchDropDown != nullptr ? switchDropDown->valueRequest.value : 0;
    selectControlSwitch (juce::jmax (0, last));
}

void KwCsMidiDlg::close()
{
    // All dropdowns are checked before any picker is closed, so a refused close changes nothing.
    // An edit in progress thus keeps the dialog open whether the close button, Escape or a click
    // outside asked for it.
    for (auto* dropDown : getBoundDropDowns())
        if (KwDialogFrame::isEditing (*dropDown))
            return;

    for (auto* dropDown : getBoundDropDowns())
        dropDown->closePicker();

    setVisible (false);
}

void KwCsMidiDlg::fillList (Z3DropDownCtrl& dropDown, int parameter)
{
    // Without a control manager the list stays empty and the dropdown's old items are cleared. The
    // picker is closed and detached before the items change, as it was set up for the old ones.
    Ded3ControlManager::OptionList list;

    if (controlFactory != nullptr)
        controlFactory->getOptionList ((juce::uint16) globalObject, (juce::uint16) parameter, list);

    dropDown.closePicker();
    dropDown.attachPicker (nullptr, {}, -1);
    dropDown.setItemList (list.texts, list.names, list.ids, list.flags, -1);
}

// Lists are loaded once per opening, not per switch: the enable parameter of switch 0 serves all
// switches, and a column's base parameter serves each cell in that column. This holds only while
// those parameters share the same options.
void KwCsMidiDlg::loadLists()
{
    if (switchDropDown != nullptr)
    {
        switchDropDown->setEffectId ((juce::uint16) globalObject);
        switchDropDown->setParamId ((juce::uint16) switchParameter);
        fillList (*switchDropDown, switchParameter);
    }

    if (enableDropDown != nullptr)
        fillList (*enableDropDown, firstEnableParameter);

    for (int index = 0; index < numCells; ++index)
    {
        auto* cell = cells[(size_t) index].get();

        if (cell == nullptr)
            continue;

        const auto column = index % numColumns;
        fillList (*cell, columnBases[column]);
        cell->setFreeValueMode (isFreeText (column) ? 1 : 0);
        // Three characters are enough for 127. The minus sign is admitted only in typed columns
        // other than the number column, where "--" stands for off.
        cell->setValueInputRestrictions (isFreeText (column) ? 3 : 0,
                                         column == numberColumn ? "0123456789" : (isFreeText (column) ? "-0123456789" : ""));
        cell->setTooltip (column == numberColumn ? numberTooltip : (isFreeText (column) ? onOffTooltip : menuTooltip));
    }
}

void KwCsMidiDlg::selectControlSwitch (int controlSwitch)
{
    // The cast turns a negative number into a large one, -1 into 65535, so the single test below
    // rejects both ends of the range and leaves the bindings as they were.
    const auto cs = (int) (juce::uint16) controlSwitch;

    if (cs >= numSwitches)
        return;

    if (enableDropDown != nullptr)
    {
        enableDropDown->setEffectId ((juce::uint16) globalObject);
        enableDropDown->setParamId ((juce::uint16) (firstEnableParameter + cs));
        enableDropDown->valueRequest.pending = false;
    }

    for (int index = 0; index < numCells; ++index)
    {
        if (auto* cell = cells[(size_t) index].get())
        {
            cell->setEffectId ((juce::uint16) globalObject);
            // The index splits into column (remainder) and row (quotient). For switch 2 and row 1
            // the id is the column's base + numRows * 2 + 1, the inverse of what columnOf() and
            // the row calculation for a type reply do.
            cell->setParamId ((juce::uint16) (columnBases[index % numColumns] + numRows * cs + index / numColumns));
            // A request still open belongs to the previous binding, so it must not count as
            // pending for the new one.
            cell->valueRequest.pending = false;
        }
    }

    // Cells may now stand for other parameters, so what the watch recorded before the rebinding no
    // longer applies.
    getWatchedObjects().resetAll();
}

// Returns the dropdowns that exist, whether or not they have a parameter; callers that need one
// must test for noParameter themselves.
juce::Array<Z3DropDownCtrl*> KwCsMidiDlg::getBoundDropDowns() const
{
    juce::Array<Z3DropDownCtrl*> bound;

    for (auto* dropDown : { switchDropDown.get(), enableDropDown.get() })
        if (dropDown != nullptr)
            bound.add (dropDown);

    for (auto& cell : cells)
        if (cell != nullptr)
            bound.add (cell.get());

    return bound;
}

Z3DropDownCtrl* KwCsMidiDlg::findByParameter (int parameter) const
{
    // A late reply for a cell of a switch no longer selected matches no current id and gives null,
    // so it cannot overwrite the cells now shown.
    for (auto* dropDown : getBoundDropDowns())
        if (dropDown->getParamId() != noParameter && (int) dropDown->getParamId() == parameter)
            return dropDown;

    return nullptr;
}

//==============================================================================
void KwCsMidiDlg::pollParameters()
{
    auto& watched = getWatchedObjects();
    const auto now = MillisecondClock::getMilliseconds();

    for (auto* dropDown : getBoundDropDowns())
    {
        if (dropDown->getParamId() == noParameter)
            continue;

        // Only the switch dropdown is forced, since its value decides which parameters the cells
        // stand for.
        const auto forced = dropDown == switchDropDown.get() && force;

        if (! forced && ! watched.isParamSettled (dropDown))
            continue;

        requestParamIntegerValue (dropDown->getEffectId(), dropDown->getParamId());
        dropDown->valueRequest.beginRequest (now);
    }

    // The force lasts for one poll. The watched objects are marked seen only after the loop, so
    // that each dropdown is judged by the same state.
    force = false;
    watched.setAllSeen();
    pollObjectValues();
}

void KwCsMidiDlg::onParamIntegerValue (const ParamInfo& info)
{
    auto* dropDown = findByParameter (info.parameterId);

    if (dropDown == nullptr)
        return;

    const auto value = (int) info.intValue;
    // The value is recorded first, because the reply count and change test below depend on it.
    dropDown->valueRequest.takeValue (value);
    dropDown->valueRequest.pending = false;
    dropDown->selectItemById (value, false);

    const auto column = columnOf (info.parameterId);

    if (info.parameterId == switchParameter)
    {
        // The first reply selects its switch even if the value looks unchanged. Later ones do so
        // only on a change; otherwise each poll of the switch would rebind the cells and cancel
        // their pending requests.
        if (dropDown->valueRequest.replyCount == 1 || dropDown->valueRequest.hasChanged())
            selectControlSwitch (value);
    }
    else if (column == typeColumn)
    {
        // Ids run row by row within a switch, so the remainder is the row whichever switch is
        // bound: an offset of numRows * 2 + 1 gives row 1.
        applyType ((info.parameterId - columnBases[typeColumn]) % numRows, value);
    }
    else if (hasOffState (column) && value >= offValue)
    {
        // A list that has a "--" item selects it; otherwise the text is set as free text.
        if (! dropDown->selectItemByName (offText))
            dropDown->setFreeText (offText, false);

        dropDown->setText (offText);
    }
}

// Type 0 disables the row from the channel column on, type 2 only its number cell, and any other
// type enables them all. This runs on replies, so a type the user picks takes effect here once the
// device reports it.
void KwCsMidiDlg::applyType (int row, int type)
{
    for (int column = channelColumn; column < numColumns; ++column)
        if (auto* cell = getCell (row, column))
            cell->setEnabled (type != 0 && ! (type == 2 && column == numberColumn));
}

//==============================================================================
void KwCsMidiDlg::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto* dropDown : getBoundDropDowns())
    {
        if (static_cast<juce::ChangeBroadcaster*> (dropDown) != source)
            continue;

        if (dropDown->getParamId() == noParameter)
            return;

        const auto kind = dropDown->getChangeKind();
        const auto column = columnOf (dropDown->getParamId());

        if (kind == ParamChangeKind::discreteChange || kind == ParamChangeKind::continuousChange)
        {
            juce::String text;
            dropDown->getSelectedItemText (text);

            // In free value mode the typed text counts, not the text of a selected item.
            if (dropDown->isFreeValueMode())
                text = dropDown->getFreeText();

            // Any minus sign means off in a column that has that state: "--" sends -1, while "64"
            // sends the selected id. In the other columns the sign has no such effect.
            const auto off = hasOffState (column) && text.containsChar ('-');
            setParameter ({ dropDown->getEffectId(), dropDown->getParamId(), paramKindSetValue,
                            off ? -1.0f : (float) dropDown->getSelectedId() },
                          true, nullptr);
        }
        else if (const auto write = LayoutPageControls::makeWrite (*dropDown, getServices().effects))
        {
            setParameter (write->edit, write->coalesce, nullptr);
        }

        return;
    }
}

void KwCsMidiDlg::resetCommands()
{
    // Switches are stored from 0 but shown from 1, so value 0 asks about CS1.
    const auto number = (switchDropDown != nullptr ? switchDropDown->valueRequest.value : 0) + 1;

    if (! PromptService::confirm (PromptService::Icon::warning, boxTitle,
                                  juce::String::formatted ("Reset all the commands for CS%d External MIDI?", number)))
        return;

    // The switch dropdown is left out, so a reset clears the commands of the selected switch
    // without changing the selection. The ids bound at this moment decide which switch is reset.
    juce::Array<Z3DropDownCtrl*> targets { enableDropDown.get() };

    for (auto& cell : cells)
        targets.add (cell.get());

    for (auto* target : targets)
        if (target != nullptr && target->getParamId() != noParameter)
            setParameter ({ target->getEffectId(), target->getParamId(), paramKindResetValue, 0.0f }, false, nullptr);
}

void KwCsMidiDlg::buttonClicked (juce::Button* button)
{
    if (button == frame.getCloseButton())
        close();
    else if (button == resetButton.get())
        resetCommands();
}

bool KwCsMidiDlg::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets JUCE offer other keys to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;

    close();
    return true;
}

void KwCsMidiDlg::mouseDown (const juce::MouseEvent& event)
{
    // The dialog covers the whole 1280 x 932 design area and the panel only 550 x 300 of it, so
    // clicks beside the panel arrive here.
    if (frame.isOutsidePanel (event, *this))
        close();
}

void KwCsMidiDlg::paint (juce::Graphics& g)
{
    frame.paint (g, *this);
}

void KwCsMidiDlg::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
    frame.applyScale (getScale(), apply);

    // The dropdowns take the dialog's own scale, so they must be passed it explicitly, as the
    // frame is.
    for (auto* dropDown : getBoundDropDowns())
        dropDown->setScale (getScale(), apply);
}
