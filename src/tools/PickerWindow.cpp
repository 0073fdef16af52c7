/*
 * Shows a modal-looking overlay in which the user picks one or more items from a searchable list
 * that can be narrowed by bank, colour and sort order. An owner hands its items to showPicker(),
 * which copies them; changes to the search, the bank or the colour then lead to filterItems(),
 * which decides the item indices the list shows. Choices, closing, Manage and Refresh only go
 * through storeResult(), which keeps a code with values under a lock and sends a change message.
 * The owner reads them back with getSelection() or getChosenValues() and calls hidePicker()
 * itself, since the picker does not close on a choice. Widgets exist only as far as the skin
 * section names them, so the methods test their pointers before use.
 */
#include "tools/PickerWindow.h"

#include "desktop/PromptService.h"
#include "platform/MillisecondClock.h"
#include "platform/SafeFileWriter.h"
#include "settings/KR5GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/PopupMenuRunner.h"

#include <unordered_map>

namespace
{
constexpr int scrollBarThickness = 18;
constexpr float dialogCornerRadius = 6.0f;
constexpr int maxSearchLength = 31;
// The first five jump buttons carry a position in the list; any further button in the array jumps
// to the current selection and has the name -1.
constexpr int numberedJumpButtons = 5;
constexpr int bankChoiceKind = ParamChangeKind::continuousChange;
constexpr const char* programTitle = "KR5-Edit";
constexpr const char* allBanksName = "<All Banks>";
constexpr const char* emptyName = "<EMPTY>";
constexpr juce::uint32 swatchTextColour = 0xff060606;

/** The character the colour-filter label ends with; the skin font draws it as the filter mark. */
constexpr juce::juce_wchar filterMarkCharacter = 214;

juce::Rectangle<int> offsetBy (juce::Rectangle<int> bounds, juce::Rectangle<int> dialog)
{
    return bounds.translated (dialog.getX(), dialog.getY());
}

// An item called "<EMPTY>" sorts as if it had no name at all, so compareSortNames() puts it with
// the blank ones behind the named items.
juce::String nameForSorting (const PickerItem& item)
{
    const auto name = item.nameText.trim();
    return name == emptyName ? juce::String() : name;
}

/** Natural order: blanks skipped, runs of digits by value, letters without regard to case. */
int compareNaturally (const juce::String& a, const juce::String& b)
{
    auto pa = a.getCharPointer(), pb = b.getCharPointer();

    for (;;)
    {
        while (juce::CharacterFunctions::isWhitespace (*pa))
            ++pa;

        while (juce::CharacterFunctions::isWhitespace (*pb))
            ++pb;

        // Trailing blanks are already skipped here, so "Lead" and "Lead " are equal. When only one
        // name has ended, it is a prefix of the other and comes first: "Lead" before "Lead 2".
        if (pa.isEmpty() || pb.isEmpty())
            return pa.isEmpty() ? (pb.isEmpty() ? 0 : -1) : 1;

        if (juce::CharacterFunctions::isDigit (*pa) && juce::CharacterFunctions::isDigit (*pb))
        {
            // Leading zeros go, but the last digit stays even if it is a zero, so "000" becomes
            // "0" and "007" equals "7".
            while (*pa == '0' && juce::CharacterFunctions::isDigit (pa[1]))
                ++pa;

            while (*pb == '0' && juce::CharacterFunctions::isDigit (pb[1]))
                ++pb;

            auto ea = pa, eb = pb;

            while (juce::CharacterFunctions::isDigit (*ea))
                ++ea;

            while (juce::CharacterFunctions::isDigit (*eb))
                ++eb;

            const auto lengthA = (int) (ea - pa), lengthB = (int) (eb - pb);

            // Without leading zeros the longer run is the larger number: "9" comes before "10"
            // because 1 digit is fewer than 2. Comparing lengths and digits instead of converting
            // to an integer means that no run of digits is too long to compare.
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;

            // Both runs have the same length here, so the first differing digit decides, as in 128
            // against 132. If none differs, pa and pb both stand just behind their runs and the
            // outer loop goes on from there.
            for (; pa != ea; ++pa, ++pb)
                if (*pa != *pb)
                    return *pa < *pb ? -1 : 1;

            continue;
        }

        const auto ca = juce::CharacterFunctions::toLowerCase (*pa);
        const auto cb = juce::CharacterFunctions::toLowerCase (*pb);

        if (ca != cb)
            return ca < cb ? -1 : 1;

        ++pa;
        ++pb;
    }
}

/** Two prepared names: empty ones after the others, then natural order. */
int compareSortNames (const juce::String& a, const juce::String& b)
{
    // Two empty names count as equal. The sort needs this: if each empty name came after the
    // other, the order would contradict itself and std::stable_sort would have no valid result.
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() == b.isEmpty() ? 0 : (a.isEmpty() ? 1 : -1);

    return compareNaturally (a, b);
}

/** Every name of the kind with the colour ColourAssignments::find() gives it, so that marking
    thousands of items does not search the groups for each. */
std::unordered_map<juce::String, juce::uint32> coloursByName (const ColourAssignments& assignments, int kind)
{
    std::unordered_map<juce::String, juce::uint32> colours;

    for (auto* list : assignments.getLists())
        if (list->kind == kind)
        {
            for (auto* group : list->groups)
                for (const auto& name : group->names)
                    colours.emplace (name, group->colour); // the first group that holds a name wins

            // Only the first list of the wanted kind is used; a later list of the same kind adds
            // nothing.
            break;
        }

    return colours;
}

// Colour 0 means "no mark": both flags go off, and the colours stored beside them then have no
// meaning. An item with a mark also gets the fixed number colour.
void markItem (PickerItem& item, juce::uint32 colour)
{
    item.colourMarkSet = colour != 0;
    item.colourMark = juce::Colour (colour);
    item.numberColourSet = colour != 0;
    item.numberColour = juce::Colour (PickerWindow::markedNumberColour);
}

void showMessage (PromptService::Icon icon, const juce::String& text)
{
    PromptService::showMessage (icon, programTitle, text);
}
} // namespace

//==============================================================================
PickerWindow::PickerWindow (int width, int height, const juce::String& sectionName)
    : PickerWindow (width, height, sectionName,
                    { KR5SkinManager::getInstanceWithoutCreating(), KR5GlobalConfiguration::getInstanceWithoutCreating(),
                      KR5ImageDepot::getInstanceWithoutCreating() })
{
}

// The widgets are built first because setDefaultControls() sets their visibility. Without a skin
// or without the named section no widget is made, and the window stays an empty, hidden component
// whose methods still work on the items.
PickerWindow::PickerWindow (int width, int height, const juce::String& sectionName, const Services& servicesToUse)
    : services (servicesToUse), skinSectionName (sectionName)
{
    setBounds (0, 0, width, height);
    setUnscaledBounds (0, 0, width, height);

    if (auto* section = services.skin != nullptr ? services.skin->getSection (sectionName) : nullptr)
        buildFromSkin (*section);

    setDefaultControls();
    setVisible (false);
}

PickerWindow::~PickerWindow()
{
    if (list != nullptr)
        list->removeChangeListener (this);
}

//==============================================================================
void PickerWindow::buildFromSkin (const juce::XmlElement& section)
{
    auto* skin = services.skin;
    // The dialog's bounds must be known before the loop, because addWidget() shifts each widget
    // from dialog to window coordinates by them.
    dialogBounds = parseIntRectangle (section.getStringAttribute ("dlgBounds"));
    viewportBounds = parseIntRectangle (section.getStringAttribute ("viewportBounds"));
    overlayColour = parseSkinColour (section.getStringAttribute ("overlayColor"));
    titleBarColour = parseSkinColour (section.getStringAttribute ("titleBarColor"));
    viewportColour = parseSkinColour (section.getStringAttribute ("viewportColor"));

    for (auto* widget : section.getChildWithTagNameIterator ("Widget"))
    {
        const auto name = widget->getStringAttribute ("name");

        const auto makeLabel = [&] (std::unique_ptr<QELLabelComponent>& slot)
        {
            LabelStyle style;
            QELLabelComponent::readSkinProps (skin, widget, style);
            slot = QELLabelComponent::createFromProps (style);
            addWidget (*slot, name, slot->getBounds());
        };

        const auto makePaintedButton = [&] (std::unique_ptr<QELPaintedButton>& slot)
        {
            QELPaintedButtonStyle style;
            QELPaintedButton::readSkinProps (skin, widget, style);
            slot = QELPaintedButton::createFromProps (style);
            slot->addListener (this);
            addWidget (*slot, name, style.bounds);
        };

        const auto makeImageButton = [&] (std::unique_ptr<QELDrawableButton>& slot)
        {
            DrawableButtonProperties props;
            QELDrawableButton::readSkinProps (skin, widget, props);
            slot = QELDrawableButton::createFromProps (props);
            slot->addListener (this);
            addWidget (*slot, name, props.bounds);
        };

        if (name == "labelTitle")
        {
            makeLabel (titleLabel);

            // The skin may leave the title's height at 0; the label then takes the height of the
            // title bar and keeps its width.
            if (parseIntRectangle (widget->getStringAttribute ("bounds")).getHeight() == 0)
                titleLabel->setSize (titleLabel->getWidth(), titleBarHeight);
        }
        else if (name == "labelJump")               makeLabel (jumpLabel);
        else if (name == "slotJumpButton")          readShapeProperties (widget, jumpSlot);
        else if (name == "btnJump")                 buildJumpButtons (*widget);
        else if (name == "slotMultiButton")         readShapeProperties (widget, multiSlot);
        else if (name == "btnMultiSelection")       makePaintedButton (multiButton);
        else if (name == "fieldSearch")             readFieldProperties (widget, searchFieldLook);
        else if (name == "btnSearchClear")          makeImageButton (clearSearchButton);
        else if (name == "btnRefresh")              makeImageButton (refreshButton);
        else if (name == "btnPushpin")              makeImageButton (pushpinButton);
        else if (name == "slotCloseButton")         readShapeProperties (widget, closeSlot);
        else if (name == "btnClose")                makeImageButton (closeButton);
        else if (name == "btnSortAlpha")            makePaintedButton (sortButton);
        else if (name == "slotSaveButton")          readShapeProperties (widget, saveSlot);
        else if (name == "btnSave")                 makePaintedButton (saveButton);
        else if (name == "slotCancelButton")        readShapeProperties (widget, cancelSlot);
        else if (name == "btnCancel")               makePaintedButton (cancelButton);
        else if (name == "slotManageButton")        readShapeProperties (widget, manageSlot);
        else if (name == "btnManage")               makePaintedButton (manageButton);
        else if (name == "labelFilterColor")
        {
            makeLabel (filterColourLabel);
            // The skin's own text colour is kept, because showFilterColour() replaces it while a
            // colour is chosen and has to put it back afterwards.
            filterLabelTextColour = filterColourLabel->findColour (juce::Label::textColourId);
            filterColourLabel->setText ("Filter by Color " + juce::String::charToString (filterMarkCharacter),
                                        juce::dontSendNotification);
            // A click on the label goes to the label, not to the window. Listening to it brings
            // the click to mouseDown(), which recognises it by its event component.
            filterColourLabel->addMouseListener (this, false);
        }
        else if (name == "dropdownBank")
        {
            LabeledFieldSkin record;
            readLabeledFieldSkin (skin, widget, record);
            bankDropDown = QELPaintedDropDown::createFromProps (record);
            bankDropDown->addChangeListener (this);
            addWidget (*bankDropDown, name, record.bounds);
        }
        else if (name == "editSearch")
        {
            ZibFxReadoutProperties props;
            ZibFxReadout::readSkinProps (skin, widget, props);
            searchField = ZibFxReadout::createFromProps (props);
            searchField->setInputRestrictions (maxSearchLength, ZibFxReadoutProperties::printableAscii());
            // handleSearchChange() filters the list at each reported edit, so the field has to
            // report while the user is still typing and not only when the text is committed.
            searchField->setReportsEveryEdit (true);
            searchField->setResendUnchanged (false);
            searchField->addChangeListener (this);
            addWidget (*searchField, name, props.bounds);
        }
    }

    // These shapes and the search field's look are drawn by paint() and are no child components,
    // so addWidget() never shifted them. They are moved by the dialog's position here, once, after
    // the loop has read them all.
    for (auto* shape : { &jumpSlot, &closeSlot, &saveSlot, &cancelSlot, &manageSlot, &multiSlot })
        shape->bounds.translate ((float) dialogBounds.getX(), (float) dialogBounds.getY());

    searchFieldLook.bounds.translate ((float) dialogBounds.getX(), (float) dialogBounds.getY());

    // The pushpin flips its own state on a click, so buttonClicked() only reads it. The sort and
    // multi-selection buttons are flipped by buttonClicked() instead; changing one of these two
    // schemes alone would flip a button twice or not at all.
    if (pushpinButton != nullptr)
        pushpinButton->setClickingTogglesState (true);

    buildList (section);
}

void PickerWindow::addWidget (juce::Component& widget, const juce::String& widgetName, juce::Rectangle<int> relativeBounds)
{
    widget.setName (widgetName);
    widget.setBounds (offsetBy (relativeBounds, dialogBounds));
    addAndMakeVisible (widget);
}

// Builds the list at the viewport's bounds, which are taken in window coordinates and not shifted
// by the dialog as the widgets are. Sizes, fonts and colours come from attributes of the section
// itself, not from a widget element.
void PickerWindow::buildList (const juce::XmlElement& section)
{
    auto* skin = services.skin;
    list = std::make_unique<QelScrollableListCtrl> (viewportBounds.getX(), viewportBounds.getY(), viewportBounds.getWidth(),
                                                    viewportBounds.getHeight());
    list->setScrollBarThickness();
    list->getViewport().setScrollBarThickness (scrollBarThickness);
    list->getLayout().setCellSize (section.getIntAttribute ("cellWidth"), section.getIntAttribute ("cellHeight"));
    list->getLayout().setIconColumnWidth (section.getIntAttribute ("columnWidthSpacer"));
    list->getLayout().setLayoutMode (ListGridLayout::fitToHeight, 1);

    const auto numberSize = (float) section.getDoubleAttribute ("numbersFontSize", 12.0);
    const auto nameSize = (float) section.getDoubleAttribute ("namesFontSize", 12.0);
    const auto font = [&] (const char* attribute, float size)
    { return skin->getFont (section.getStringAttribute (attribute), size); };

    const auto number = font ("fontNumber", numberSize);
    const auto plain = font ("fontPresetName", nameSize);
    const auto bold = font ("fontBold", nameSize);
    const auto italic = font ("fontItalic", nameSize);
    const auto boldItalic = font ("fontItalicBold", nameSize);
    list->getStyle().setNumberFont (&number, numberSize, parseSkinColour (section.getStringAttribute ("numbersColor")));
    list->getStyle().setNameFonts (&plain, &bold, &italic, &boldItalic, nameSize, parseSkinColour (section.getStringAttribute ("namesColor")));
    list->getStyle().setCellColours (parseSkinColour (section.getStringAttribute ("mouseOverColor")),
                          parseSkinColour (section.getStringAttribute ("selectionColor")),
                          parseSkinColour (section.getStringAttribute ("overlappingColor")));

    const auto marker = section.getStringAttribute ("cellIcon");

    if (marker.isNotEmpty())
    {
        // The marker is a drawing or a bitmap, told apart by the file's ending alone; anything but
        // ".svg" is loaded as an image.
        if (marker.endsWithIgnoreCase (".svg"))
        {
            const std::unique_ptr<juce::Drawable> drawing (skin->getDrawable (marker, true));
            list->getStyle().setDefaultIcon (drawing.get());
        }
        else
        {
            list->getStyle().setMarkerImage (skin->getImage (marker));
        }
    }

    list->setName ("list");
    list->addChangeListener (this);
    addAndMakeVisible (*list);
}

// Makes all jump buttons from one skin element, each moved right by deltaX from the one before.
// The labels and names set here, 000, 127, 255, 383 and 511, hold until updateJumpButtons()
// replaces them after the first filtering. The buttons behind the numbered ones keep the skin's
// images and get no text.
void PickerWindow::buildJumpButtons (const juce::XmlElement& widget)
{
    QELPaintedButtonStyle style;
    QELPaintedButton::readSkinProps (services.skin, &widget, style);
    const auto deltaX = widget.getIntAttribute ("deltaX");

    for (int i = 0; i < (int) jumpButtons.size(); ++i)
    {
        auto buttonStyle = style;

        if (i < numberedJumpButtons)
        {
            buttonStyle.imageNormal = buttonStyle.imageOver = buttonStyle.imageDown = nullptr;
            buttonStyle.toolTip.clear();
            buttonStyle.labelText = juce::String (juce::jmax (i * 128 - 1, 0)).paddedLeft ('0', 3);
        }
        else
        {
            buttonStyle.labelText.clear();
            buttonStyle.toolTip = "Jump to current selection";
        }

        auto& button = jumpButtons[(size_t) i];
        button = QELPaintedButton::createFromProps (buttonStyle);
        button->setTooltip (buttonStyle.toolTip);
        button->addListener (this);
        button->setBounds (offsetBy (style.bounds.translated (i * deltaX, 0), dialogBounds));
        // The name is not just a label: jumpTo() reads it as the number of the cell to go to, with
        // -1 for the current selection.
        button->setName (i < numberedJumpButtons ? juce::String (juce::jmax (i * 128 - 1, 0)) : juce::String (-1));
        addAndMakeVisible (*button);
    }
}

//==============================================================================
void PickerWindow::showPicker (juce::ChangeListener* listener, const juce::Array<PickerItem*>& items,
                               const juce::Array<PickerBank>* newBanks, int newSelectedValue, bool numbering,
                               const juce::String& searchText)
{
    // The keys are read before any other work, so that it is the state at the call that decides
    // whether the picker opens pinned.
    const auto modifiers = juce::ModifierKeys::currentModifiers;

    // The picker serves one owner at a time: listeners of an earlier showing are dropped, so that
    // they do not get the results meant for the new one.
    removeAllChangeListeners();

    if (listener != nullptr)
        addChangeListener (listener);

    selectedValue = newSelectedValue;

    // A caller may pass the picker's own bank array to keep it; it is then left untouched. A null
    // pointer means that there are no banks.
    if (newBanks != &banks)
        banks = newBanks != nullptr ? *newBanks : juce::Array<PickerBank>();

    presetNumbering = numbering;

    {
        const juce::ScopedLock sl (result.lock);
        result.code = pickerNoResult;
        result.values.clearQuick();
    }

    // The rank and search caches are judged current by their size alone. They must be emptied
    // whenever the items are replaced, or a new set with the same number of items would be sorted
    // and searched by the old names.
    itemCopies.clear();
    sortRanks.clear();
    searchedTexts.clear();

    for (auto* item : items)
    {
        if (item == nullptr)
            continue;

        // The picker works on copies of its own, so colours set by setMarkMode() or assignColour()
        // do not reach the owner's items, and the owner may free its items while the picker is
        // shown. Null entries are skipped.
        auto* copy = itemCopies.add (new PickerItem (*item));
        copy->setCellFlag (PickerItem::shownByPicker, true);
    }

    listItemsStale = true;

    if (modifiers.isCtrlDown())
        setPinned (true);

    setWantsKeyboardFocus (true);
    setVisible (true);
    toFront (false);

    // Ends the colour mode of an earlier showing. An owner that wants the stored colours therefore
    // has to call setMarkMode() after showPicker(), not before it.
    setMarkMode (0, 0);

    const auto allBanks = services.settings == nullptr || services.settings->get (Setting::defaultAllBanks);
    // An index equal to the number of banks stands for the "<All Banks>" entry. That is the start
    // when the setting asks for it or there are no settings; otherwise the list opens in the bank
    // that holds the selected value.
    fillBankDropDown (allBanks ? banks.size() : findBankOfValue (selectedValue));

    if (searchField != nullptr)
    {
        searchField->setEnteredText (searchText);
        searchField->setValueText (searchText);
    }

    // The search must equal the text just put into the field. handleSearchChange() compares the
    // two to notice an abandoned edit, and a difference left here would look like one.
    currentSearch = searchText;
    applyFilter();

    if (list != nullptr)
        list->getSelection().setMultiSelect (false);

    setSaveEnabled (false);
    // Starts the guard time: commitSelection() ignores choices until more than choiceGuardMs has
    // passed, so a press that comes right as the picker opens chooses nothing.
    shownAt = MillisecondClock::getMilliseconds();
    updateMouseCursor();
}

// Drops the items and everything derived from them, and returns the controls to their defaults for
// the next owner. The stored result is left alone, so it can still be read after hiding; the next
// showPicker() clears it.
void PickerWindow::hidePicker()
{
    if (! isVisible())
        return;

    itemCopies.clear();
    listItemsStale = true;
    sortRanks.clear();
    searchedTexts.clear();
    currentSearch.clear();

    if (searchField != nullptr)
    {
        searchField->hideTextEditor();
        searchField->setEnteredText ({});
        searchField->setValueText ({});
    }

    colourFilter = 0;
    showFilterColour (juce::Colour());

    if (list != nullptr)
        list->resetCells ({});

    // With the listeners gone, a change message still on its way reaches no one. An owner that
    // hides the picker has to have read, or still to read, the result by itself.
    removeAllChangeListeners();
    setPinned (false);
    setDefaultControls();

    giveAwayKeyboardFocus();
    setWantsKeyboardFocus (false);
    setVisible (false);
}

void PickerWindow::setDefaultControls()
{
    setManageVisible (true);
    setSaveCancelVisible (false);
    setRefreshVisible (true);
    setPushpinVisible (true);
    setJumpButtonsVisible (true);
    setSortButtonVisible (false, false);
    setTitle (false, {});
    setColourControlsVisible (markMode != 0);
}

// Gives 0 as the first value when nothing was chosen. An item may have the value 0 as well, so the
// returned code has to be looked at before the value is used.
int PickerWindow::getSelection (int& firstValue) const
{
    const juce::ScopedLock sl (result.lock);
    firstValue = result.values.isEmpty() ? 0 : result.values.getFirst();
    return result.code;
}

int PickerWindow::getChosenValues (juce::Array<int>& values) const
{
    const juce::ScopedLock sl (result.lock);
    values = result.values;
    return result.code;
}

// Code and values change together under the lock, so a reader never sees the code of one result
// with the values of another. The lock is released before the message is sent. Change messages are
// delivered later and may be merged, so of two quick results the listener can find only the
// second.
void PickerWindow::storeResult (int code, const juce::Array<int>& values)
{
    {
        const juce::ScopedLock sl (result.lock);
        result.code = code;
        result.values = values;
    }

    sendChangeMessage();
}

void PickerWindow::requestClose()
{
    storeResult (pickerClosed, {});
}

// Deletes the items as well as emptying the arrays, so the array has to own its items and no one
// else may still hold them. The picker's copies are separate and stay as they are.
void PickerWindow::clearLists (juce::Array<PickerItem*>& items, juce::Array<PickerBank>& bankList)
{
    for (auto* item : items)
        delete item;

    items.clear();
    bankList.clear();
}

//==============================================================================
void PickerWindow::setTitle (bool show, const juce::String& text)
{
    if (titleLabel != nullptr)
    {
        titleLabel->setText (text, juce::dontSendNotification);
        titleLabel->fitWidthToText();
        titleLabel->setVisible (show);
    }

    // The title and the jump bar take turns: showing one hides the other. Clearing the title with
    // show set to false therefore brings the jump buttons back.
    setJumpButtonsVisible (! show);
}

void PickerWindow::setManageVisible (bool visible)
{
    if (manageButton != nullptr)
        manageButton->setVisible (visible);

    repaint();
}

void PickerWindow::setSaveCancelVisible (bool visible)
{
    for (auto* button : { saveButton.get(), cancelButton.get() })
        if (button != nullptr)
            button->setVisible (visible);

    // commitSelection() drops one kind of list event while Save is shown and another while it is
    // hidden. The event sent by the Return key has to change along with the buttons, or Return
    // would be ignored.
    if (list != nullptr)
        list->setReturnKeyEvent (visible ? QelScrollableListCtrl::activateEvent : QelScrollableListCtrl::cellPressedEvent);

    repaint();
}

bool PickerWindow::isSaveShown() const
{
    return saveButton != nullptr && saveButton->isVisible();
}

void PickerWindow::setRefreshVisible (bool visible)
{
    if (refreshButton != nullptr)
        refreshButton->setVisible (visible);
}

void PickerWindow::setSortButtonVisible (bool visible, bool on)
{
    if (sortButton == nullptr)
        return;

    sortButton->setEnabled (visible);
    sortButton->setVisible (visible);
    // A hidden sort button is also switched off, because isSortAlphabetical() looks at the toggle
    // state alone. The list is not rearranged here; the new order shows at the next filtering.
    sortButton->setToggleState (on && visible, juce::dontSendNotification);
}

bool PickerWindow::isSortAlphabetical() const
{
    return sortButton != nullptr && sortButton->getToggleState();
}

void PickerWindow::setPushpinVisible (bool visible)
{
    if (pushpinButton == nullptr)
        return;

    pushpinButton->setEnabled (visible);
    pushpinButton->setVisible (visible);
}

void PickerWindow::setColourControlsVisible (bool visible)
{
    for (auto* widget : { static_cast<juce::Component*> (filterColourLabel.get()), static_cast<juce::Component*> (multiButton.get()) })
    {
        if (widget != nullptr)
        {
            widget->setEnabled (visible);
            widget->setVisible (visible);
        }
    }

    repaint();
}

void PickerWindow::showFilterColour (juce::Colour colour)
{
    filterColourShown = colour;

    if (filterColourLabel != nullptr)
    {
        // The swatches are light: their names are dark, and so is the label's text on them.
        filterColourLabel->setColour (juce::Label::backgroundColourId, colour);
        filterColourLabel->setNormalTextColour (colour.isTransparent() ? filterLabelTextColour : juce::Colour (swatchTextColour));
        filterColourLabel->repaint();
    }
}

void PickerWindow::setJumpButtonsVisible (bool visible)
{
    jumpBarVisible = visible;

    if (jumpLabel != nullptr)
        jumpLabel->setVisible (visible);

    for (auto& button : jumpButtons)
        if (button != nullptr)
            button->setVisible (visible);

    repaint();
}

void PickerWindow::setPinned (bool shouldBePinned)
{
    pinned = shouldBePinned;

    if (pushpinButton != nullptr)
        pushpinButton->setToggleState (shouldBePinned, juce::dontSendNotification);

    setArrowKeyCommit (shouldBePinned);
}

void PickerWindow::setArrowKeyCommit (bool on)
{
    if (list != nullptr)
        list->setArrowKeyNotify (on);
}

void PickerWindow::enableListMultiSelection()
{
    if (list != nullptr)
        list->getSelection().setMultiSelect (true);
}

void PickerWindow::setHighlightMode()
{
    displayMode = pickerHighlightMatches;
    displayHighlight = highlightColour;
}

void PickerWindow::setListColumns()
{
    if (list != nullptr)
        list->getLayout().setLayoutMode (ListGridLayout::fixedColumns, 4);
}

// Switches between the owner's own marks (mode 0) and colours from the settings, looked up by item
// name within the given group. A chosen colour filter is dropped each time, and the list is
// filtered again only if the mode or the group really changed.
void PickerWindow::setMarkMode (int mode, int group)
{
    const auto changed = mode != markMode || group != nameGroup;
    markMode = mode;
    nameGroup = group;
    colourFilter = 0;
    showFilterColour (juce::Colour());

    setColourControlsVisible (mode != 0);

    if (multiButton != nullptr)
        multiButton->setToggleState (false, juce::dontSendNotification);

    // Mode 0 leaves the marks the owner gave its items; mode 1 shows the stored colours.
    if (services.settings != nullptr && mode != 0)
    {
        const auto colours = coloursByName (services.settings->getColourAssignments(), group);

        for (auto* item : itemCopies)
        {
            const auto found = colours.find (item->nameText);
            // An item without a stored colour gets 0, which also removes a mark its owner had
            // given it.
            markItem (*item, found != colours.end() ? found->second : 0u);
        }

        listItemsStale = true;
    }

    if (changed)
        applyFilter();
}

void PickerWindow::setControlsEnabled (bool enabled)
{
    for (auto* widget : { static_cast<juce::Component*> (list.get()), static_cast<juce::Component*> (manageButton.get()),
                          static_cast<juce::Component*> (saveButton.get()), static_cast<juce::Component*> (cancelButton.get()),
                          static_cast<juce::Component*> (bankDropDown.get()), static_cast<juce::Component*> (searchField.get()),
                          static_cast<juce::Component*> (clearSearchButton.get()), static_cast<juce::Component*> (refreshButton.get()),
                          static_cast<juce::Component*> (pushpinButton.get()), static_cast<juce::Component*> (closeButton.get()),
                          static_cast<juce::Component*> (multiButton.get()), static_cast<juce::Component*> (filterColourLabel.get()) })
        if (widget != nullptr)
            widget->setEnabled (enabled);

    for (auto& button : jumpButtons)
        if (button != nullptr)
            button->setEnabled (enabled);
}

void PickerWindow::clearSearch (bool resetFilter)
{
    currentSearch.clear();

    if (searchField != nullptr)
    {
        searchField->setEnteredText ({});
        searchField->setValueText ({});
    }

    if (resetFilter)
    {
        colourFilter = 0;
        showFilterColour (juce::Colour());
    }

    applyFilter();
}

juce::String PickerWindow::getSearchText() const
{
    return currentSearch;
}

// The value is remembered only if the list could select it, so a failed call leaves the earlier
// choice in place for later filterings.
void PickerWindow::selectValue (int value)
{
    if (list != nullptr && list->getSelection().selectItemById (value, false))
        selectedValue = value;
}

const PickerItem* PickerWindow::findItemByValue (int value) const
{
    for (auto* item : itemCopies)
        if (item->value == value)
            return item;

    return nullptr;
}

//==============================================================================
juce::uint32 PickerWindow::getFilterKey() const
{
    // 0 stands for "no colour filter". A colour chosen from the menu counts only in mark mode 1.
    return markMode == 1 ? colourFilter : 0;
}

void PickerWindow::applyFilter()
{
    filterItems (currentSearch, getFilterKey());
    giveListFocus();
}

// Picks the indices to show in four steps: the range of the chosen bank, then search and colour,
// then the sort order, then the list itself. Indices count within all items, not within the bank,
// so they also fit the rank and search caches and the list's model.
void PickerWindow::filterItems (const juce::String& searchText, juce::uint32 colourKey)
{
    auto first = 0, count = itemCopies.size();

    if (! banks.isEmpty() && bankDropDown != nullptr && bankDropDown->getCurrentItemId() != allBanksId)
    {
        const auto bank = bankDropDown->getCurrentItemId();
        first = count = 0;

        // Banks lie one after another in the items, so a bank starts at the sum of the counts
        // before it. With counts 128, 128 and 64, bank 1 has first = 128 and count = 128. Negative
        // counts are taken as 0, and an id that is no bank leaves the range empty.
        if (juce::isPositiveAndBelow (bank, banks.size()))
        {
            for (int i = 0; i < bank; ++i)
                first += juce::jmax (0, banks.getReference (i).count);

            count = juce::jmax (0, banks.getReference (bank).count);
        }
    }

    // The banks may promise more items than there are. With 200 items and the bank 128 to 255,
    // first stays 128 and count shrinks to 72, so the loop below never reads past the end.
    first = juce::jmin (first, itemCopies.size());
    count = juce::jmin (count, itemCopies.size() - first);

    const auto searchNumbers = services.settings == nullptr || services.settings->get (Setting::searchNumberAndName);
    const auto searching = searchText.isNotEmpty();
    const auto upperSearch = searchText.toUpperCase().toStdString();
    const auto& upperTexts = searching ? getSearchedTexts() : searchedTexts;
    const auto holdsSearch = [&upperSearch] (const std::string& text) { return text.find (upperSearch) != std::string::npos; };
    // The list keeps copies of the items and shows them by index; a highlight goes onto its copy.
    if (list != nullptr && listItemsStale)
    {
        juce::Array<PickerItem*> all;
        all.addArray (itemCopies.begin(), itemCopies.size());
        list->setItems (all);
        listItemsStale = false;
    }

    std::vector<int> takenIndices;

    for (int i = first; i < first + count; ++i)
    {
        const auto* item = itemCopies.getUnchecked (i);
        const auto marked = colourKey != 0 && item->colourMarkSet && item->colourMark.getARGB() == colourKey;
        // Upper case on both sides matches as containsIgnoreCase() does, character by character;
        // in UTF-8 a run of bytes that matches whole characters matches only at character starts.
        const auto matched = searching
                             && ((searchNumbers && holdsSearch (upperTexts[(size_t) i].first))
                                 || holdsSearch (upperTexts[(size_t) i].second));

        const auto highlighting = displayMode == pickerHighlightMatches;

        if (auto* shownItem = list != nullptr ? list->getModel().getItem (i) : nullptr)
        {
            const auto highlighted = highlighting && (marked || matched);
            // When an item does not match, its flag and colour come back from the picker's own
            // copy. This removes the highlight of an earlier search but keeps one that the owner
            // had set.
            shownItem->highlightSet = highlighted || item->highlightSet;
            shownItem->highlightColour = highlighted ? juce::Colour (displayHighlight) : item->highlightColour;
        }

        // In highlight mode every item of the range stays in the list, and a match of either the
        // text or the colour is enough to highlight it. In the other mode, below, the list is
        // reduced, and an item has to satisfy both the search and the colour when both are set.
        if (highlighting)
        {
            takenIndices.push_back (i);
        }
        else if (searching ? (matched && (colourKey == 0 || marked)) : (colourKey == 0 || marked))
        {
            takenIndices.push_back (i);
        }
    }

    std::vector<int> shown;

    if (isSortAlphabetical())
    {
        // Every item's place in the sorted order is found once per set of items; a search then
        // only puts what it takes in that order.
        const auto& ranks = getSortRanks();
        // Each taken index goes into the place of its rank, and reading the places in order gives
        // the sorted list without comparing names. With ranks {3, 0, 1, 2} and indices 0, 2 and 3
        // taken, byRank is {-1, 2, 3, 0} and the list shows 2, 3, 0. Ranks are unique, so no index
        // overwrites another.
        std::vector<int> byRank ((size_t) itemCopies.size(), -1);

        for (const auto index : takenIndices)
            byRank[(size_t) ranks[(size_t) index]] = index;

        shown.reserve (takenIndices.size());

        for (const auto index : byRank)
            if (index >= 0)
                shown.push_back (index);
    }
    else
    {
        shown.swap (takenIndices);
    }

    if (list != nullptr)
    {
        // A rebuild takes the keyboard focus; while the user types a search, the editor keeps it.
        const auto typing = searchField != nullptr && searchField->isEditing();
        const auto pickerWantsFocus = getWantsKeyboardFocus();

        if (typing)
        {
            list->setWantsKeyboardFocus (false);
            setWantsKeyboardFocus (false);
        }

        list->showItems (std::move (shown));
        // The selection is set again by value, because the cell of the selected item may have
        // moved or gone with the new contents.
        list->getSelection().selectItemById (selectedValue, true);

        if (typing)
        {
            list->setWantsKeyboardFocus (true);
            // The window gets back the focus wish it had before, not simply true, since a hidden
            // picker does not want the focus.
            setWantsKeyboardFocus (pickerWantsFocus);
        }
    }

    // The targets and labels of the jump buttons depend on how many cells are now filled, so this
    // has to follow showItems().
    updateJumpButtons();
}

// Holds the upper-case number text and name of each item, in this order, at the item's own index.
// They are made at the first search for a set of items, so further keystrokes only compare.
const std::vector<std::pair<std::string, std::string>>& PickerWindow::getSearchedTexts()
{
    if (searchedTexts.size() != (size_t) itemCopies.size())
    {
        searchedTexts.clear();
        searchedTexts.reserve ((size_t) itemCopies.size());

        for (auto* item : itemCopies)
            searchedTexts.emplace_back (item->numberText.toUpperCase().toStdString(),
                                        item->nameText.toUpperCase().toStdString());
    }

    return searchedTexts;
}

const std::vector<int>& PickerWindow::getSortRanks()
{
    if (sortRanks.size() == (size_t) itemCopies.size())
        return sortRanks;

    // Each name is prepared once, not at every comparison; equal names keep the items' order.
    std::vector<std::pair<juce::String, int>> keyed;
    keyed.reserve ((size_t) itemCopies.size());

    for (int i = 0; i < itemCopies.size(); ++i)
        keyed.emplace_back (nameForSorting (*itemCopies.getUnchecked (i)), i);

    std::stable_sort (keyed.begin(), keyed.end(),
                      [] (const auto& a, const auto& b) { return compareSortNames (a.first, b.first) < 0; });

    // Turns the sorted order round, from "which item is at this place" to "which place has this
    // item". For "Lead 10", "<EMPTY>" and "Lead 9" the sorted order is 2, 0, 1, so the ranks
    // become {1, 2, 0}.
    sortRanks.assign (keyed.size(), 0);

    for (size_t rank = 0; rank < keyed.size(); ++rank)
        sortRanks[(size_t) keyed[rank].second] = (int) rank;

    return sortRanks;
}

int PickerWindow::comparePickerItemNames (const PickerItem& a, const PickerItem& b)
{
    return compareSortNames (nameForSorting (a), nameForSorting (b));
}

//==============================================================================
void PickerWindow::fillBankDropDown (int index)
{
    if (bankDropDown == nullptr)
        return;

    // Without banks the drop-down is hidden, and filterItems() then ignores its current entry and
    // takes all items.
    if (banks.isEmpty())
    {
        bankDropDown->clearItems();
        bankDropDown->setVisible (false);
        return;
    }

    juce::StringArray names;
    juce::Array<int> ids;

    for (int i = 0; i < banks.size(); ++i)
    {
        names.add (banks.getReference (i).name);
        // The id of a bank is its index in the array; filterItems() relies on this when it adds up
        // the counts of the banks before it.
        ids.add (i);
    }

    names.add (allBanksName);
    ids.add (allBanksId);
    // "<All Banks>" is the last entry, at index banks.size(), and is also taken for any index that
    // is no bank.
    bankDropDown->setItemList ({}, names, ids, {}, juce::isPositiveAndBelow (index, banks.size()) ? index : banks.size());
    bankDropDown->setVisible (true);
}

// Finds the item's position first, then the first bank whose running total of counts lies above
// it. With two banks of 128, position 130 is not below 128 but is below 256, which gives bank 1. A
// value that is not found, or lies behind the last bank, gives bank 0.
int PickerWindow::findBankOfValue (int value) const
{
    int position = -1;

    for (int i = 0; i < itemCopies.size() && position < 0; ++i)
        if (itemCopies.getUnchecked (i)->value == value)
            position = i;

    if (position < 0)
        return 0;

    auto end = 0;

    for (int bank = 0; bank < banks.size(); ++bank)
    {
        end += juce::jmax (0, banks.getReference (bank).count);

        if (position < end)
            return bank;
    }

    return 0;
}

//==============================================================================
void PickerWindow::updateJumpButtons()
{
    // Targets count cells from 0, while labels count from 1 unless the presets are numbered from
    // 0. The fourth button of a 512-cell list goes to cell 384 and reads 385, or 384 with
    // zero-based numbering. From 1024 cells on, the wider steps are used. The two tables have to
    // be changed together, entry by entry.
    const auto cells = list != nullptr ? list->getNumNonEmptyCells() : 0;
    const auto offset = services.settings != nullptr ? (int) services.settings->getPresetNumberOffset() : 0;
    const auto zeroBased = presetNumbering && offset == 0;
    const auto large = cells >= 1024;

    static constexpr int smallTargets[] = { 0, 128, 256, 384, 511 };
    static constexpr int largeTargets[] = { 0, 255, 511, 767, 1023 };
    static constexpr int smallLabels[] = { 1, 129, 257, 385, 512 };
    static constexpr int largeLabels[] = { 1, 256, 512, 768, 1024 };

    for (int i = 0; i < numberedJumpButtons; ++i)
    {
        if (auto& button = jumpButtons[(size_t) i])
        {
            const auto target = large ? largeTargets[i] : smallTargets[i];
            const auto label = zeroBased ? target : (large ? largeLabels[i] : smallLabels[i]);
            button->setParamName (juce::String (label).paddedLeft ('0', 3));
            // The name takes the target and not the label, because jumpTo() reads the number from
            // it.
            button->setName (juce::String (target));
            button->repaint();
        }
    }

    if (auto& button = jumpButtons.back())
        button->setName (juce::String (-1));
}

void PickerWindow::jumpTo (juce::Button* button)
{
    if (button == nullptr || list == nullptr)
        return;

    const auto target = button->getName().getIntValue();
    int index;

    if (target == -1)
    {
        index = list->getSelection().getCurrentCellIndex();

        if (index < 0)
        {
            PromptService::showMessage (PromptService::Icon::none, programTitle,
                                        "The selected value is not in the current view.\n"
                                        "Please change the bank and/or search criteria.");
            return;
        }
    }
    else
    {
        // A short list limits the jump: with 100 filled cells, a target of 256 leads to cell 99.
        // An empty list gives -1 and is left to the test below.
        index = juce::jmin (target, list->getNumNonEmptyCells() - 1);
    }

    if (! list->getModel().isSlotNonEmpty (index))
        return;

    // Cells run down each column before the next one starts, so with 20 rows cell 128 is row 8 of
    // column 6. The minimum of 1 prevents a division by zero when the layout has no rows. Only the
    // horizontal position changes, which puts the cell's column at the left edge.
    const auto rows = juce::jmax (1, list->getLayout().getRowCount());
    list->getSelection().setCellSelected (index, true, true, false);
    list->setViewPosition ({ list->getLayout().getCellBounds (index % rows, index / rows).getX(), list->getViewPosition().y });
}

//==============================================================================
juce::Array<int> PickerWindow::getSelectedValuesWithText() const
{
    juce::Array<int> values, selection;

    if (list != nullptr)
        list->getSelection().getSelectedIndices (selection);

    // Selected cells without an item are left out, so there may be fewer values than selected
    // cells. Without a list the selection is empty, and the loop never touches the null pointer.
    for (auto index : selection)
        if (list->getModel().isSlotNonEmpty (index))
            values.add (list->getModel().getSlotItem (index)->value);

    return values;
}

// Kind 0 is the Save button and sends all selected values. Any other kind is an event of the list
// and sends a single value.
void PickerWindow::commitSelection (int kind)
{
    if (list == nullptr || MillisecondClock::elapsedSince (shownAt) <= choiceGuardMs)
        return;

    if (kind == 0)
    {
        storeResult (pickerChosen, getSelectedValuesWithText());
        return;
    }

    // While Save is shown, a kind 1 event must not choose at once, as the user still has to
    // confirm; without Save, kind 2 is dropped instead.
    if ((kind == 1 && isSaveShown()) || (kind == 2 && ! isSaveShown()))
        return;

    // A press chooses the cell pressed, even when the selection has moved since: a reply of the
    // device selects the value it reports, and may come before the press is handled here.
    int value = 0;
    const auto first = list->getSelection().getFirstSelectedIndex();

    if (const auto pressed = list->getPressedValue(); kind == QelScrollableListCtrl::cellPressedEvent && pressed)
        value = *pressed;
    else if (list->getModel().isSlotNonEmpty (first))
        value = list->getModel().getSlotItem (first)->value;
    else
        return;

    // The listener gets the whole value, but only its low 16 bits are remembered and selected in
    // the list: 65541 is sent as it is and remembered as 5.
    selectedValue = value & 0xffff;
    storeResult (pickerChosen, { value });
    list->getSelection().selectItemById (selectedValue, true);
}

void PickerWindow::setSaveEnabled (bool enabled)
{
    if (saveButton != nullptr)
        saveButton->setEnabled (enabled);
}

void PickerWindow::handleListEvent (int event)
{
    // The first selected item enables Save. Nothing here disables it again, which is why
    // buttonClicked() tests the selection once more before it commits.
    if (list->getSelection().getNumSelected() > 0)
        setSaveEnabled (true);

    switch (event)
    {
        case QelScrollableListCtrl::cellPressedEvent:
        case QelScrollableListCtrl::activateEvent:
            commitSelection (event);
            break;

        case QelScrollableListCtrl::filesOnCellEvent:
            showDropHint();
            break;

        case QelScrollableListCtrl::rightReleaseEvent:
            showAssignColourMenu();
            break;

        default:
            break;
    }
}

// Follows the search field from the click that opens its editor to the end of the edit. The clear
// button is hidden at that click and returns with the next change of another kind.
void PickerWindow::handleSearchChange (int kind)
{
    if (kind == ParamChangeKind::click)
    {
        if (clearSearchButton != nullptr)
            clearSearchButton->setVisible (false);

        return;
    }

    if (kind == ParamChangeKind::typedValue)
    {
        currentSearch = searchField->isEditing() ? searchField->getEditingText() : searchField->getEnteredText();
        // This calls filterItems() and not applyFilter(), because applyFilter() gives the list the
        // keyboard focus and would take it from the editor after each typed character.
        filterItems (currentSearch, getFilterKey());
    }
    else if (! searchField->isEditing() && searchField->getEnteredText() != currentSearch)
    {
        // The editor was left with Escape: the field shows its last committed text again.
        currentSearch = searchField->getEnteredText();
        filterItems (currentSearch, getFilterKey());
    }

    if (clearSearchButton != nullptr)
        clearSearchButton->setVisible (true);

    if (! searchField->isEditing())
        giveListFocus();
}

void PickerWindow::giveListFocus()
{
    // JUCE expects a component to be on screen when it grabs the focus, and filtering may also run
    // while the window is not showing.
    if (list != nullptr && isShowing())
        list->grabKeyboardFocus();
}

void PickerWindow::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages arrive later than they are sent, so one may come after hidePicker() has
    // emptied the items; it is ignored.
    if (! isVisible())
        return;

    if (list != nullptr && source == list.get())
    {
        handleListEvent (list->getLastEvent());
        giveListFocus();
    }
    else if (searchField != nullptr && source == static_cast<juce::ChangeBroadcaster*> (searchField.get()))
    {
        handleSearchChange (searchField->getChangeKind());
    }
    else if (bankDropDown != nullptr && source == static_cast<juce::ChangeBroadcaster*> (bankDropDown.get()))
    {
        // The drop-down reports other changes too; only a chosen entry moves the index and filters
        // again. The index has to be set first, since filterItems() reads the drop-down's current
        // id.
        if (bankDropDown->getChangeKind() == bankChoiceKind)
        {
            bankDropDown->setSelectedIndex (bankDropDown->getChosenIndex());
            applyFilter();
        }
    }
}

void PickerWindow::buttonClicked (juce::Button* button)
{
    if (! isVisible() || button == nullptr)
        return;

    if (button == saveButton.get())
    {
        if (list != nullptr && list->getSelection().getNumSelected() > 0)
            commitSelection (0);
        else
            PromptService::showMessage (PromptService::Icon::none, programTitle, "You must select an item from the list.");
    }
    else if (button == cancelButton.get() || button == closeButton.get())
    {
        storeResult (pickerClosed, {});
    }
    else if (button == manageButton.get())
    {
        storeResult (pickerManage, {});
    }
    else if (button == refreshButton.get())
    {
        storeResult (pickerRefresh, {});
    }
    else if (button == clearSearchButton.get())
    {
        clearSearch (false);
    }
    else if (button == pushpinButton.get())
    {
        pinned = pushpinButton->getToggleState();
        setArrowKeyCommit (pinned);
    }
    else if (button == multiButton.get())
    {
        if (markMode == 0)
            return;

        // The button does not flip itself, so the new state is worked out here. Multi-selection
        // also pins the picker, and through setPinned() the pushpin and the arrow-key notices
        // follow it, both on and off.
        const auto on = ! multiButton->getToggleState();
        multiButton->setToggleState (on, juce::dontSendNotification);

        if (list != nullptr)
            list->getSelection().setMultiSelect (on);

        setPinned (on);
    }
    else if (button == sortButton.get())
    {
        sortButton->setToggleState (! sortButton->getToggleState(), juce::dontSendNotification);
        applyFilter();
    }
    else
    {
        for (auto& jump : jumpButtons)
            if (button == jump.get())
                jumpTo (button);
    }

    // The click may have moved the keyboard focus to the button; giving it back lets the arrow
    // keys work in the list again.
    giveListFocus();
}

//==============================================================================
void PickerWindow::showDropHint()
{
    PromptService::showMessage (PromptService::Icon::info, programTitle,
                                "Drag and Drop is supported through Manage Presets or Manage Cabs, found in the Tools menu "
                                "of this program.\nYou can also switch to Manage Presets using the \"Manage\" button (below).");
}

void PickerWindow::showAssignColourMenu()
{
    if (markMode != 1 || services.depot == nullptr)
        return;

    auto& depot = *services.depot;
    juce::PopupMenu swatches;

    for (int i = 0; i < depot.colourItems.size(); ++i)
    {
        auto* swatch = depot.colourItems.getUnchecked (i);
        swatches.addCustomItem (firstAssignColourId + i, *swatch, depot.colourItemWidth, depot.colourItemHeight, true,
                                nullptr, swatch->getText());
    }

    juce::PopupMenu menu;
    menu.addSubMenu ("Assign Color", swatches);

    // The menu runs a nested loop in which the owner may hide the picker, deleting its cells.
    const juce::Component::SafePointer<PickerWindow> stillHere (this);
    const auto chosen = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (this));

    if (stillHere == nullptr || ! isVisible())
        return;

    const auto index = chosen - firstAssignColourId;

    // A menu closed without a choice, or an id beyond the last swatch, assigns nothing.
    if (chosen >= firstAssignColourId && chosen <= lastAssignColourId && index < depot.colourItems.size())
        assignColour (depot.colourItems.getUnchecked (index)->getFillColour().getARGB());
}

// Sets the colour in three places: the cell now shown, the picker's own copies, from which later
// filterings work, and the settings, which store it by name in the current group. Leaving one out
// would make the colour vanish at the next filtering or the next showing.
void PickerWindow::assignColour (juce::uint32 colour)
{
    if (list == nullptr)
        return;

    // The selection is copied out first, because the loop clears the selected flag of each cell it
    // handles.
    juce::Array<int> selection;
    list->getSelection().getSelectedIndices (selection);
    auto& model = list->getModel();

    for (auto index : selection)
    {
        auto& shown = *model.getSlotItem (index);
        shown.colourMarkSet = colour != 0;
        shown.colourMark = juce::Colour (colour);

        if (colour != 0)
        {
            auto colours = model.getSlotColours (index);
            colours.number = juce::Colour (markedNumberColour);
            model.setSlotColours (index, colours);
        }

        model.setSlotFlag (index, ListItemModel::selectedFlag, false);
        model.notifySlotChanged (index);

        // All copies with this value are marked, not just the first, so duplicates of an item look
        // alike.
        for (auto* item : itemCopies)
            if (item->value == shown.value)
                markItem (*item, colour);

        listItemsStale = true;

        if (services.settings != nullptr)
            services.settings->getColourAssignments().assign (nameGroup, shown.nameText, colour);
    }

    // Filtering again is needed only if the items no longer fit the active filter. Items that get
    // the very colour being filtered for stay in the list.
    if (colourFilter != 0 && colourFilter != colour)
        applyFilter();
}

void PickerWindow::showColourFilterMenu()
{
    if (services.depot == nullptr)
        return;

    auto& depot = *services.depot;
    juce::PopupMenu menu;

    for (int i = 0; i < depot.colourItems.size(); ++i)
    {
        auto* swatch = depot.colourItems.getUnchecked (i);
        // Ids start at 1 because 0 means that nothing was chosen; the swatch is found again with
        // chosen - 1.
        menu.addCustomItem (i + 1, *swatch, depot.colourItemWidth, depot.colourItemHeight, true, nullptr, swatch->getText());
    }

    const juce::Component::SafePointer<PickerWindow> stillHere (this);
    const auto target = filterColourLabel != nullptr ? static_cast<juce::Component*> (filterColourLabel.get()) : this;
    const auto chosen = PopupMenuRunner::show (std::move (menu), juce::PopupMenu::Options().withTargetComponent (target));

    if (stillHere == nullptr || ! isVisible() || ! juce::isPositiveAndNotGreaterThan (chosen, depot.colourItems.size()) || chosen == 0)
        return;

    const auto colour = depot.colourItems.getUnchecked (chosen - 1)->getFillColour();
    // The key is the full ARGB value, alpha included, because filterItems() compares it with the
    // mark's ARGB value bit by bit.
    colourFilter = colour.getARGB();
    showFilterColour (colour);
    applyFilter();
}

// Writes every item of the picker in the owner's order, one "number,name" line each, whatever the
// search, bank or sort order shows at the moment.
void PickerWindow::exportListItems()
{
    juce::File folder;

    if (services.settings != nullptr)
        folder = services.settings->get (Setting::mruFolder);

    const auto target = PromptService::chooseFileToSave ("Export List Items", folder, "*.txt");

    // An empty file means that the dialog was cancelled, so nothing is written and no message
    // appears.
    if (target == juce::File())
        return;

    juce::String text;

    for (auto* item : itemCopies)
        text << item->numberText.trim() << "," << item->nameText.trim() << "\n";

    const auto error = SafeFileWriter::replaceContents (target, text);

    if (error.isNotEmpty())
        showMessage (PromptService::Icon::warning, "The list could not be exported to " + target.getFullPathName() + ".\n" + error);
}

//==============================================================================
void PickerWindow::mouseDown (const juce::MouseEvent& event)
{
    if (! isVisible())
        return;

    if (filterColourLabel != nullptr && event.eventComponent == filterColourLabel.get())
    {
        if (filterColourLabel->isEnabled())
            showColourFilterMenu();

        return;
    }

    if (event.eventComponent != this)
        return;

    const auto position = event.getPosition();

    // The window covers more than the dialog, so a click on the overlay around it arrives here as
    // well. It closes the picker only if the owner allows that, and otherwise does nothing.
    if (! dialogBounds.contains (position))
    {
        if (closeOnOutsideClick)
            storeResult (pickerClosed, {});

        return;
    }

    // A click on the title bar with Shift, Ctrl and Alt held together exports the list; all three
    // keys are needed.
    if (dialogBounds.withHeight (titleBarHeight).contains (position) && event.mods.isShiftDown()
        && event.mods.isCtrlDown() && event.mods.isAltDown())
        exportListItems();
}

bool PickerWindow::keyPressed (const juce::KeyPress& key)
{
    if (! isVisible())
        return false;

    // Returning true marks the key as used, so it does not travel on to the parent. Escape only
    // reports the closing, and the owner then hides the picker.
    if (key == juce::KeyPress::escapeKey)
    {
        storeResult (pickerClosed, {});
        return true;
    }

    if (key == juce::KeyPress::F3Key && searchField != nullptr)
    {
        // F3 opens the editor without a click on the field, so the clear button has to be hidden
        // here as handleSearchChange() does after a click.
        searchField->showTextEditor();

        if (clearSearchButton != nullptr)
            clearSearchButton->setVisible (false);

        return true;
    }

    return false;
}

void PickerWindow::paint (juce::Graphics& g)
{
    g.fillAll (overlayColour);

    const auto dialog = dialogBounds.toFloat();
    g.setColour (titleBarColour);
    // The whole dialog is filled with the title bar's colour and the viewport is painted over it,
    // so the title bar is simply what remains above. JUCE paints the child components afterwards,
    // on top of the slots drawn here.
    g.fillRoundedRectangle (dialog, dialogCornerRadius);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (dialog, dialogCornerRadius, 0.5f);

    g.setColour (viewportColour);
    g.fillRect (viewportBounds);

    paintField (g, searchFieldLook);
    paintShape (g, closeSlot);

    const auto paintSlotOf = [&g] (const ShapeProperties& slot, const juce::Component* button)
    {
        // A slot is drawn only while its button is visible. This is why methods such as
        // setManageVisible() repaint the window and not just the button.
        if (button != nullptr && button->isVisible())
            paintShape (g, slot);
    };

    paintSlotOf (manageSlot, manageButton.get());
    paintSlotOf (saveSlot, saveButton.get());
    paintSlotOf (cancelSlot, cancelButton.get());
    paintSlotOf (multiSlot, multiButton.get());

    if (jumpBarVisible)
    {
        // Works on a copy, so jumpSlot keeps its first position for the next painting. Each slot
        // lies deltaX further right, and only the numbered buttons get one.
        auto slot = jumpSlot;

        for (int i = 0; i < numberedJumpButtons; ++i)
        {
            paintShape (g, slot);
            slot.bounds.translate ((float) jumpSlot.deltaX, 0.0f);
        }
    }
}

void PickerWindow::applyScale (bool apply)
{
    applyScaleToComponent (*this, apply);
}

// Searches the direct children by the names given in addWidget(), plus "list". The jump buttons
// are named after their targets, so they are reached through getJumpButton() instead.
juce::Component* PickerWindow::findWidget (const juce::String& widgetName) const
{
    for (auto* child : getChildren())
        if (child->getName() == widgetName)
            return child;

    return nullptr;
}

juce::Button* PickerWindow::getJumpButton (int index) const
{
    return juce::isPositiveAndBelow (index, (int) jumpButtons.size()) ? jumpButtons[(size_t) index].get() : nullptr;
}
