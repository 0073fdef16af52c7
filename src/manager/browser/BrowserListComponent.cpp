/*
 * Owns the browser's entries and mirrors the current list as rows in the list control.
 * applyFilter() numbers the entries, decides which of them show and hands the rows over; each row
 * carries its entry's id, and the way from a row back to its entry always goes through that id,
 * not through a position. User actions come in as change messages from the list control and the
 * search field and end in edits of the list, followed by a rebuild of the rows or a refresh of
 * their marks. New entries take a longer path: scanFiles() passes the request to the chooser
 * panel, and appendScanResults() fetches the outcome once the scan has ended.
 */
#include "BrowserListComponent.h"

#include "BrowserChooserDlg.h"
#include "BrowserItemOrder.h"
#include "menus/CommandTables.h"
#include "params/QELEffectParam.h"
#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "settings/FileHelpers.h"
#include "settings/GlobalConfiguration.h"
#include "settings/UiTextTables.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/picker/PickerItem.h"
#include "widgets/PopupMenuRunner.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/TablePopupMenus.h"
#include "widgets/ZibFxReadout.h"

#include <unordered_set>

namespace
{
// The ids of the browser's texts in the UI text store.
enum TextId
{
    importTitleText = 22,
    saveBankTitleText = 106,
    bankSizeText = 107
};

constexpr const char* sectionName = "BrowserList";
constexpr const char* ownDragDescription = "Zib-Manage Browser";
// The list control accepts drags with this description although moveDroppedRows() turns them down,
// so that such a drop is answered with slotDropRefusal instead of being ignored.
constexpr const char* slotDragDescription = "Zib-Manage Cell";

/** The characters a search text may hold. */
const juce::String& searchCharacters()
{
    static const juce::String characters (" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',");
    return characters;
}

// applySkin() passes the present colour as the fallback, so a skin without the attribute leaves
// that colour unchanged.
juce::Colour colourAttribute (const juce::XmlElement& element, const char* name, juce::Colour fallback)
{
    return element.hasAttribute (name) ? parseSkinColour (element.getStringAttribute (name)) : fallback;
}

// Divides by ten until one digit is left: 128 becomes 12, then 1, which gives 3. Zero skips the
// loop and gives 1, the case of applyFilter() with no visible entry.
int numberOfDigits (int value) noexcept
{
    int digits = 1;

    while (value >= 10)
    {
        value /= 10;
        ++digits;
    }

    return digits;
}

void warn (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, "KR5-Edit", text);
}

/** The key text of a command in the program's shortcut tables; empty when it has no key. */
juce::String shortcutText (int commandId)
{
    juce::KeyPress key;

    // The primary table wins when both tables have a key for the command, because the second
    // search runs only if the first finds nothing.
    if (findShortcutKey (CommandTables::primaryShortcuts(), commandId, key)
        || findShortcutKey (CommandTables::secondaryShortcuts(), commandId, key))
        return key.getTextDescriptionWithIcons();

    return {};
}
} // namespace

BrowserListComponent::BrowserListComponent (LanguageTextFile* textsToUse, GlobalConfiguration* settingsToUse,
                                            const SkinManager* skin)
    : texts (textsToUse), settings (settingsToUse)
{
    setName ("BrowserList");
    setWantsKeyboardFocus (false);
    // A virtual call in a constructor runs this class's version, even when a derived object is
    // being built. A subclass that overrides applySkin() has to call its own version from its own
    // constructor.
    applySkin (skin);
}

BrowserListComponent::~BrowserListComponent()
{
    for (auto& list : lists)
        list.clear();

    // The component stops listening before the children are deleted, so no change message can
    // reach it from a half-destroyed child.
    if (listControl != nullptr)
        listControl->removeChangeListener (this);

    if (searchField != nullptr)
        searchField->removeChangeListener (this);

    searchClear = nullptr;
    searchField = nullptr;
    listControl = nullptr;
}

//==============================================================================
void BrowserListComponent::applySkin (const SkinManager* skin)
{
    const auto* section = skin != nullptr ? skin->getSection (sectionName) : nullptr;

    if (section != nullptr)
    {
        // The widgets are handled in the order of the skin. If the list comes before the search
        // widgets, buildListControl() has already made default search children through
        // addMissingChildren(), and the later widgets then replace them.
        for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        {
            const auto name = widget->getStringAttribute ("name");

            if (name == "backgroundFill")
            {
                backgroundColour = colourAttribute (*widget, "color", backgroundColour);
            }
            else if (name == "searchBackground")
            {
                searchBackgroundColour = colourAttribute (*widget, "color", searchBackgroundColour);
                // A missing height gives 0 here, whereas a missing colour keeps its former value.
                searchBarHeight = widget->getIntAttribute ("height", 0);
            }
            else if (name == "searchClear")
            {
                replaceSearchClearButton (QELDrawableButton::createFromSkin (skin, widget, name, nullptr, false));
            }
            else if (name == "searchField")
            {
                adoptSearchField (ZibFxReadout::createFromSkin (skin, widget, name, nullptr));
            }
            else if (name == "list")
            {
                // A section can be found only when the skin is not null, so the skin may be
                // dereferenced here.
                buildListControl (*skin, *widget);
            }
        }
    }

    // Also covers a null skin and a skin without the section: the loop above is then skipped and
    // this call fills whatever is still missing.
    addMissingChildren();
}

// Puts a freshly laid-out control in place of any earlier one. The entries are untouched, but
// their rows are not handed to the new control here; they appear at the next applyFilter().
void BrowserListComponent::buildListControl (const SkinManager& skin, const juce::XmlElement& widget)
{
    if (listControl != nullptr)
    {
        // The old control must be detached first, because the assignment to listControl below
        // deletes it.
        listControl->removeChangeListener (this);
        removeChildComponent (listControl.get());
    }

    const auto bounds = parseIntRectangle (widget.getStringAttribute ("viewportRect"));
    listControl = std::make_unique<QelScrollableListCtrl> (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    listControl->getLayout().setCellSize (widget.getIntAttribute ("cellWidth"), widget.getIntAttribute ("cellHeight"));
    listControl->getLayout().setIconColumnWidth (widget.getIntAttribute ("columnWidthSpacer"));
    listControl->getLayout().setLayoutMode (ListGridLayout::fixedColumns, 1);

    const auto numberSize = (float) widget.getDoubleAttribute ("numbersFontSize", 14.0);
    const auto nameSize = (float) widget.getDoubleAttribute ("namesFontSize", 14.0);
    const auto font = [&] (const char* attribute, float size) { return skin.getFont (widget.getStringAttribute (attribute), size); };
    const auto number = font ("fontNumber", numberSize);
    const auto plain = font ("fontPresetName", nameSize), bold = font ("fontBold", nameSize);
    const auto italic = font ("fontItalic", nameSize), boldItalic = font ("fontItalicBold", nameSize);
    listControl->getStyle().setNumberFont (&number, numberSize, colourAttribute (widget, "numbersColor", juce::Colour (0xFF808080)));
    listControl->getStyle().setNameFonts (&plain, &bold, &italic, &boldItalic, nameSize,
                               colourAttribute (widget, "namesColor", juce::Colour (0xFF000000)));

    const juce::Colour blue (0xFF0000FF);
    listControl->getStyle().setCellColours (colourAttribute (widget, "mouseOverColor", blue), colourAttribute (widget, "selectionColor", blue),
                                 colourAttribute (widget, "overlappingColor", blue));

    if (const auto like = widget.getStringAttribute ("imageLike"); like.isNotEmpty())
        listControl->getStyle().setMarkerImage (skin.getImage (like));

    addMissingChildren();
}

// Establishes what the rest of the class counts on: all three children exist. Methods such as
// getSearchText() and setEmptyListText() use them without a null check.
void BrowserListComponent::addMissingChildren()
{
    if (searchField == nullptr)
        adoptSearchField (std::make_unique<ZibFxReadout> (4, 4, 200, 22, "searchField", juce::Image(), nullptr, 14.0f, juce::Colours::black,
                                                          juce::Justification::centredLeft, juce::Rectangle<int>()));

    if (searchClear == nullptr)
    {
        auto button = std::make_unique<QELDrawableButton> ("searchClear", juce::DrawableButton::ImageFitted);
        // Lines up with the default search field: that field ends at x = 4 + 200 = 204, four
        // pixels before the button, and both have their middle at y = 15.
        button->setBounds (208, 7, 16, 16);
        replaceSearchClearButton (std::move (button));
    }

    // The name doubles as the mark of a finished set-up. This method can run twice within one
    // applySkin(), and again for a later skin without a list widget; a control that already has
    // the name must not be set up anew.
    if (listControl != nullptr && listControl->getName() == "BrowserListCtrl")
        return;

    // The default control starts directly below the search bar, so it uses the height that the
    // skin has given by now, or else 30.
    if (listControl == nullptr)
        listControl = std::make_unique<QelScrollableListCtrl> (0, searchBarHeight, 300, 600);

    listControl->setName ("BrowserListCtrl");

    if (listControl->getLayout().getLayoutMode() != ListGridLayout::fixedColumns)
        listControl->getLayout().setLayoutMode (ListGridLayout::fixedColumns, 1);

    listControl->getSelection().setMultiSelect (true);
    listControl->setSpaceKeyEvent (true);
    // Return then arrives in handleListEvent() as activateEvent and auditions the first selected
    // entry.
    listControl->setReturnKeyEvent (QelScrollableListCtrl::activateEvent);
    listControl->getDragAndDrop().setDragId (ownDragDescription);
    listControl->getDragAndDrop().addAcceptedDragId (slotDragDescription);
    // The text and its look are kept in members so that a control built for another skin gets them
    // again.
    listControl->getStyle().setEmptyText (emptyText, emptyFont, emptyColour, emptyJustification, emptyArea);
    listControl->addChangeListener (this);
    addAndMakeVisible (*listControl);
}

// Takes over a new search field. A null field, as from a skin factory without a result, leaves the
// present one in place; otherwise the old field is unhooked before the move deletes it.
void BrowserListComponent::adoptSearchField (std::unique_ptr<ZibFxReadout> field)
{
    if (field == nullptr)
        return;

    if (searchField != nullptr)
    {
        searchField->removeChangeListener (this);
        removeChildComponent (searchField.get());
    }

    searchField = std::move (field);
    searchField->setName ("searchField");
    searchField->setInputRestrictions (maxSearchLength, searchCharacters());
    // Entering the same text again must still be reported, since handleSearchChange() is what
    // brings back the clear button that was hidden when editing began.
    searchField->setResendUnchanged (true);
    searchField->addChangeListener (this);
    addAndMakeVisible (*searchField);
}

void BrowserListComponent::replaceSearchClearButton (std::unique_ptr<QELDrawableButton> button)
{
    if (button == nullptr)
        return;

    if (searchClear != nullptr)
        removeChildComponent (searchClear.get());

    searchClear = std::move (button);
    searchClear->addListener (this);
    // Clicking the button should not make it the focused component; buttonClicked() hands the
    // focus to the list instead.
    searchClear->setWantsKeyboardFocus (false);
    addAndMakeVisible (*searchClear);
}

//==============================================================================
void BrowserListComponent::setEmptyListText (const juce::String& text)
{
    setEmptyListText (text, emptyFont, emptyColour, emptyJustification, emptyArea);
}

void BrowserListComponent::setEmptyListText (const juce::String& text, const juce::Font& font, juce::Colour colour,
                                             int justification, juce::Rectangle<int> area)
{
    emptyText = text;
    emptyFont = font;
    emptyColour = colour;
    emptyJustification = justification;
    emptyArea = area;
    listControl->getStyle().setEmptyText (text, font, colour, justification, area);
}

void BrowserListComponent::setShowFavoritesOnly (bool on)
{
    showFavoritesOnly = on;
    refilter();
}

void BrowserListComponent::addAcceptedDragDescription (const juce::String& description)
{
    acceptedDragDescriptions.addIfNotAlreadyThere (description);
}

juce::OwnedArray<BrowserItem>& BrowserListComponent::getCurrentList() noexcept
{
    if (juce::isPositiveAndBelow (mode, numModes))
        return lists[mode];

    // This list is emptied each time it is handed out. Entries put into it while the mode is out
    // of range are therefore deleted at the next call, and nothing carries over from one caller to
    // another.
    noList.clear();
    return noList;
}

BrowserItem* BrowserListComponent::getItemForRow (int itemId)
{
    const auto index = findItemIndexById (itemId);
    return index >= 0 ? getCurrentList().getUnchecked (index) : nullptr;
}

// A linear search in which the first match wins, so the ids within one list should be unique. The
// result holds until the list is next sorted, reordered or shortened.
int BrowserListComponent::findItemIndexById (int itemId)
{
    auto& list = getCurrentList();

    for (int i = 0; i < list.size(); ++i)
        if (list.getUnchecked (i)->id == itemId)
            return i;

    return -1;
}

int BrowserListComponent::getNumRows (bool selectedOnly) const
{
    // Both counts come from the rows and not from the entries, so entries hidden by the filter are
    // not included.
    return selectedOnly ? listControl->getSelection().getNumSelected() : listControl->getNumNonEmptyCells();
}

bool BrowserListComponent::getFirstSelectedItemId (int& itemId) const
{
    const auto index = listControl->getSelection().getFirstSelectedIndex();

    if (index < 0)
        return false;

    // The output is written only on success; without a selection the caller's variable keeps its
    // value.
    itemId = listControl->getModel().getSlotItem (index)->value;
    return true;
}

void BrowserListComponent::getSelectedItems (juce::Array<BrowserItem*>& destination)
{
    juce::Array<int> selection;
    listControl->getSelection().getSelectedIndices (selection);

    // A row whose entry is already gone, as after removeItem() without a rebuild, is skipped, so
    // the result can be shorter than the selection.
    for (auto index : selection)
        if (auto* item = getItemForRow (listControl->getModel().getSlotItem (index)->value))
            destination.add (item);
}

bool BrowserListComponent::removeItem (int itemId)
{
    const auto index = findItemIndexById (itemId);

    if (index < 0)
        return false;

    // OwnedArray deletes the entry here, so pointers to it obtained earlier from getItemForRow()
    // or getSelectedItems() become invalid. Until the rows are rebuilt, its row still holds an id
    // that leads to no entry.
    getCurrentList().remove (index);
    return true;
}

void BrowserListComponent::clearItems()
{
    getCurrentList().clear();
}

void BrowserListComponent::clearCurrentMarks()
{
    listControl->getSelection().clearCurrentCell();

    // The flags have to be cleared along with the control's mark, or the next applyFilter() would
    // select the flagged entry's row again.
    for (auto* item : getCurrentList())
        item->current = false;
}

juce::String BrowserListComponent::getSearchText() const
{
    // While the editor is open its unfinished text counts, so a rebuild in the middle of typing
    // already filters by it.
    if (searchField->isEditing())
        return searchField->getEditingText();

    juce::String text;
    searchField->getDisplayText (text);
    return text;
}

//==============================================================================
void BrowserListComponent::applyFilter (const juce::String& filterText)
{
    auto& list = getCurrentList();
    int largest = 0;

    // The first pass settles numbers and visibility, because the width of the number texts must be
    // known before the first row is made.
    for (int i = 0; i < list.size(); ++i)
    {
        auto& item = *list.getUnchecked (i);
        // The number is the place in the whole list, not among the visible rows. If only the 3rd
        // and 12th entries pass the filter, they stay 3 and 12, shown as 03 and 12.
        item.number = i + 1;
        item.visible = (filterText.isEmpty() || item.name.containsIgnoreCase (filterText)) && (! showFavoritesOnly || item.favourite);

        // Numbers rise through the loop, so the last visible entry has the largest one.
        if (item.visible)
            largest = item.number;
    }

    const auto digits = numberOfDigits (largest);
    std::vector<PickerItem> rows;
    // Room for every entry is reserved up front, so the rows are not moved around while the vector
    // grows.
    rows.reserve ((size_t) list.size());
    // Stands for no current entry, which means that an id must not be negative if its entry is to
    // be selected below.
    int currentId = -1;

    for (auto* item : list)
    {
        if (! item->visible)
            continue;

        PickerItem row;
        row.key = item->path;
        row.value = item->id;
        row.numberText = getNumberText (item->number, digits);
        row.nameText = item->name;
        row.hasIcon = item->favourite;
        // Rows refuse copying and swapping but offer positions between rows, which matches
        // moveDroppedRows(): it handles a move before or after a row and nothing else.
        row.setCellFlag (PickerItem::copyAllowed, false);
        row.setCellFlag (PickerItem::swapAllowed, false);
        row.setCellFlag (PickerItem::insertPositions, true);
        rows.push_back (std::move (row));

        // If several visible entries are flagged, the last one wins. A flagged entry hidden by the
        // filter selects nothing but keeps its flag for a later rebuild.
        if (item->current)
            currentId = item->id;
    }

    // The pointers are collected after the last row has been added, because growth of the vector
    // would invalidate them. They point into a local vector and so end with this method.
    juce::Array<PickerItem*> pointers;

    for (auto& row : rows)
        pointers.add (&row);

    listControl->resetCells (pointers);

    if (currentId >= 0)
        listControl->getSelection().selectItemById (currentId, true);
}

// Returns the padded text for a number of at least 1, kept at index number - 1. Number 7 gives 7
// with one digit and 007 with three, followed by two spaces. The reference is good until a later
// call extends or empties the array, so the caller should copy it at once.
const juce::String& BrowserListComponent::getNumberText (int number, int digits)
{
    // The padding is part of every stored text, so a new width makes them all useless.
    if (digits != numberTextDigits)
    {
        numberTexts.clearQuick();
        numberTextDigits = digits;
    }

    // Fills the gap up to the requested number: with 5 texts stored, a request for 12 adds the
    // texts for 6 to 12.
    while (numberTexts.size() < number)
        numberTexts.add (juce::String (numberTexts.size() + 1).paddedLeft ('0', digits) + "  ");

    return numberTexts.getReference (number - 1);
}

void BrowserListComponent::clearSearch (bool refilter)
{
    // The editor is closed first, since getSearchText() prefers its text over the committed one
    // and would otherwise still return the old search.
    if (searchField->isEditing())
        searchField->hideTextEditor();

    searchField->setEnteredText ({});
    searchField->setValueText ({});

    // The parameter hides the method refilter() in this scope, so the empty filter is passed
    // directly.
    if (refilter)
        applyFilter ({});
}

void BrowserListComponent::editSearch (bool open)
{
    if (open)
    {
        // The button is shown again by handleSearchChange() once the field reports something other
        // than a click.
        searchClear->setVisible (false);
        searchField->showTextEditor();
    }
    else if (searchField->isEditing())
    {
        searchField->hideTextEditor();
    }
}

void BrowserListComponent::refilterKeepingScroll()
{
    // Read before the rebuild, because replacing the rows can move the view.
    const auto position = listControl->getViewPosition();
    refilter();
    listControl->setViewPosition (position);
}

void BrowserListComponent::sortItems (int order)
{
    BrowserItemOrder::sort (getCurrentList(), order);
    // The rebuild also renumbers the entries, since their numbers are their places in the new
    // order.
    refilter();
}

void BrowserListComponent::toggleFavorites (int action)
{
    // The range check relies on the FavoriteAction values running without a gap from 0 to 2.
    if (action < unmarkFavorite || action > toggleFavorite)
        return;

    juce::Array<BrowserItem*> selected;
    getSelectedItems (selected);

    // Toggling flips each entry by itself, so a mixed selection stays mixed. The other two actions
    // give all selected entries the same flag.
    for (auto* item : selected)
        item->favourite = action == toggleFavorite ? ! item->favourite : action == markFavorite;

    // With the favourites-only filter on, an entry that has lost its mark must disappear, which
    // takes a full rebuild. Otherwise the set of rows stays the same and updating the marks is
    // enough.
    if (showFavoritesOnly)
        refilterKeepingScroll();
    else
        setRowMarks();
}

// Brings the rows' marks in line with the entries without rebuilding the rows. Only slots whose
// mark differs are changed and announced.
void BrowserListComponent::setRowMarks()
{
    auto& model = listControl->getModel();

    for (int i = 0; i < listControl->getNumCells(); ++i)
    {
        auto* shown = model.getSlotItem (i);

        if (const auto* item = getItemForRow (shown->value); item != nullptr && model.isSlotNonEmpty (i)
                                                              && shown->hasIcon != item->favourite)
        {
            shown->hasIcon = item->favourite;
            model.notifySlotChanged (i);
        }
    }
}

void BrowserListComponent::clearFavorites()
{
    for (auto* item : getCurrentList())
        item->favourite = false;

    setRowMarks();

    // Every flag is now off, so with the filter left on no entry would pass it and the list would
    // look empty.
    if (showFavoritesOnly)
        setShowFavoritesOnly (false);
}

void BrowserListComponent::removeSelectedItems()
{
    juce::Array<int> selection;
    listControl->getSelection().getSelectedIndices (selection);

    if (selection.isEmpty())
        return;

    // The ids are collected while the rows still match the selection; the indices mean nothing
    // once the list has been rebuilt.
    std::unordered_set<int> removedIds;

    for (auto index : selection)
        removedIds.insert (listControl->getModel().getSlotItem (index)->value);

    // One pass over the list: removing entries one by one would move the rest each time.
    auto& list = getCurrentList();
    std::vector<BrowserItem*> kept;
    // Takes ownership of the removed entries, which are deleted when the method returns, after the
    // rows have been rebuilt without them.
    std::vector<std::unique_ptr<BrowserItem>> removed;
    kept.reserve ((size_t) list.size());

    for (auto* item : list)
    {
        if (removedIds.count (item->id) != 0)
            removed.emplace_back (item);
        else
            kept.push_back (item);
    }

    // Passing false drops the pointers without deleting the objects. This is essential: the kept
    // entries are added back below, and the removed ones already belong to the unique_ptrs.
    list.clearQuick (false);
    list.ensureStorageAllocated ((int) kept.size());

    for (auto* item : kept)
        list.add (item);

    refilterKeepingScroll();
}

void BrowserListComponent::auditionSelected()
{
    int itemId = 0;

    if (! getFirstSelectedItemId (itemId))
        return;

    const auto* item = getItemForRow (itemId);

    // The path is tested before a File is made from it, because juce::File expects an absolute
    // path and asserts in debug builds otherwise.
    if (item == nullptr || ! juce::File::isAbsolutePath (item->path) || ! juce::File (item->path).existsAsFile())
        return;

    // The selection is settled before the listener is called. The callback carries no id, so a
    // listener that asks for the first selected entry must find this one.
    listControl->getSelection().selectItemById (itemId, true);

    if (listener != nullptr)
        listener->browserAuditionRequested();
}

void BrowserListComponent::auditionIfAuto()
{
    if (autoAudition)
        auditionSelected();
}

void BrowserListComponent::showSelectedInFolder()
{
    juce::Array<BrowserItem*> selected;
    getSelectedItems (selected);

    // The context menu enables this command for exactly one row, but a direct call reveals the
    // file of each selected entry that has an absolute path.
    for (auto* item : selected)
        if (juce::File::isAbsolutePath (item->path))
            ExternalLauncher::get().revealFile (juce::File (item->path));
}

void BrowserListComponent::openFiles()
{
    const auto start = settings != nullptr ? settings->get (Setting::importFolder)
                                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    const auto chosen = PromptService::chooseFileToOpen (getText (importTitleText), start, "*.syx");

    // A cancelled dialog yields no existing file and ends here. Passing false means replacing the
    // list, yet the old entries stay until appendScanResults() clears them.
    if (chosen.existsAsFile())
        scanFiles ({ chosen.getFullPathName() }, false);
}

void BrowserListComponent::saveListAs()
{
    saveListAs (juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
}

void BrowserListComponent::saveListAs (bool shiftHeld)
{
    auto& list = getCurrentList();

    // A list of 128 entries still passes and 129 is refused. The whole list counts and is saved,
    // including entries that the filter hides.
    if (list.size() > largestBank && ! shiftHeld)
    {
        warn (getText (bankSizeText));
        return;
    }

    const auto start = settings != nullptr ? settings->get (Setting::mruFolder)
                                           : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    auto file = PromptService::chooseFileToSave (getText (saveBankTitleText), start, "*.syx");

    if (file == juce::File())
        return;

    // The extension is added to the full name and does not replace another one: bank becomes
    // bank.syx, and bank.bin becomes bank.bin.syx.
    if (! file.hasFileExtension (".syx"))
        file = file.getSiblingFile (file.getFileName() + ".syx");

    // The entries' data are joined in list order with nothing in between, so sorting or reordering
    // the list changes the file.
    juce::MemoryBlock bank;

    for (auto* item : list)
        bank.append (item->data.getData(), item->data.getSize());

    // An empty string means success; any other text is the error shown to the user.
    if (const auto error = writeBlockToFile (file, bank); error.isNotEmpty())
    {
        warn (error);
        return;
    }

    // The folder is remembered only after a successful write.
    if (settings != nullptr)
        settings->set (Setting::mruFolder, file.getParentDirectory());
}

void BrowserListComponent::scanFiles (const juce::StringArray& paths, bool append)
{
    if (chooser == nullptr)
        return;

    // Without settings the scan includes subfolders.
    const auto recursive = settings == nullptr || settings->get (Setting::browserRecurseDirectories);
    chooser->runScan (deviceInfo, mode, paths, recursive, append);
}

void BrowserListComponent::appendScanResults()
{
    if (chooser == nullptr)
        return;

    // Stores the panel's choice so that the next scanFiles() starts with it.
    if (settings != nullptr)
        settings->set (Setting::browserRecurseDirectories, chooser->getRecursiveFlag());

    // This is the list of the mode at this moment, not of the mode the scan was started with, so
    // the mode should stay the same in between.
    auto& list = getCurrentList();

    if (! chooser->getAppendFlag())
        list.clear();

    chooser->takeResults (list);
    // Dropping the search text lets new entries show even if they would not match it; the
    // favourites-only filter still applies.
    clearSearch (true);
}

void BrowserListComponent::scanDroppedFiles (juce::StringArray paths, bool shiftHeld)
{
    // Natural order puts Bank 2 before Bank 10. The array was passed by value, so the caller's
    // order is not affected.
    paths.sortNatural();
    scanFiles (paths, shiftHeld);
}

void BrowserListComponent::moveDroppedRows (int event)
{
    // Checked before anything else, so a drop from elsewhere gets the warning whatever kind of
    // drop event it raised.
    if (! listControl->getDragAndDrop().isInternalDrop())
    {
        warn (slotDropRefusal);
        return;
    }

    const auto position = listControl->getDragAndDrop().getDropInsertPosition();

    // Copy and swap drops, and drops onto a row instead of between two rows, do nothing.
    if (event != QelScrollableListCtrl::moveDropEvent || position == ScrollableListCell::insertOnto)
        return;

    juce::Array<int> indices;
    int target = -1;
    const auto& model = listControl->getModel();

    if (! listControl->getDragAndDrop().getInternalDrop (indices, target) || ! model.isSlotNonEmpty (target))
        return;

    // Row indices are turned into ids because a filtered view does not match the list: if only the
    // 2nd and 5th entries show, row index 1 is list index 4.
    juce::Array<int> movedIds;

    for (auto index : indices)
        if (const auto* item = model.getSlotItem (index))
            movedIds.add (item->value);

    // The move is made in the full list, next to the target's entry, so hidden entries keep their
    // order around it. The rows are rebuilt only when something has moved.
    if (BrowserItemOrder::moveItems (getCurrentList(), movedIds, model.getSlotItem (target)->value,
                                     position == ScrollableListCell::insertAfter))
        refilter();
}

void BrowserListComponent::showContextMenu()
{
    if (! juce::isPositiveAndBelow (mode, 3))
        return;

    const auto selected = getNumRows (true);
    juce::PopupMenu menu;
    bool pendingSeparator = false;

    for (const auto* row = CommandTables::browserContextMenu(); row->commandId != menuTableEndId; ++row)
    {
        if (row->commandId == menuSeparatorId)
        {
            pendingSeparator = true;
            continue;
        }

        // A separator is held back until another command follows, so neighbouring separators merge
        // into one and none is left at the end.
        if (pendingSeparator)
            menu.addSeparator();

        pendingSeparator = false;
        const auto single = row->commandId == CommandTables::browserAudition || row->commandId == CommandTables::browserShowInFolder;
        juce::PopupMenu::Item item (juce::String (row->name));
        item.itemID = row->commandId;
        // Auditioning and revealing need exactly one selected row, the other commands at least
        // one.
        item.isEnabled = single ? selected == 1 : selected > 0;
        item.shortcutKeyDescription = shortcutText (row->commandId);
        menu.addItem (item);
    }

    // The component may be deleted while the menu is open. The pointer then turns null, and no
    // member may be touched after the call.
    juce::Component::SafePointer<BrowserListComponent> alive (this);
    const auto chosen = PopupMenuRunner::show (menu, juce::PopupMenu::Options().withTargetComponent (listControl.get()));

    if (alive == nullptr)
        return;

    switch (chosen)
    {
        case CommandTables::browserMarkFavorites:   toggleFavorites (markFavorite); break;
        case CommandTables::browserUnmarkFavorites: toggleFavorites (unmarkFavorite); break;
        case CommandTables::browserToggleFavorites: toggleFavorites (toggleFavorite); break;
        case CommandTables::browserAudition:        auditionSelected(); break;
        case CommandTables::browserClearSelected:   removeSelectedItems(); break;
        case CommandTables::browserShowInFolder:    showSelectedInFolder(); break;
        default: break;
    }
}

//==============================================================================
void BrowserListComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message says only who sent it, so what happened is read back from the sender.
    if (source == listControl.get())
        handleListEvent (listControl->getLastEvent());
    else if (source == searchField.get())
        handleSearchChange (searchField->getChangeKind());
}

void BrowserListComponent::handleListEvent (int event)
{
    switch (event)
    {
        case QelScrollableListCtrl::cellPressedEvent:
        case QelScrollableListCtrl::selectionChangedEvent:
            auditionIfAuto();
            break;

        case QelScrollableListCtrl::activateEvent:
            auditionSelected();
            break;

        case QelScrollableListCtrl::copyDropEvent:
        case QelScrollableListCtrl::moveDropEvent:
        case QelScrollableListCtrl::swapDropEvent:
            moveDroppedRows (event);
            break;

        case QelScrollableListCtrl::filesOnCellEvent:
        case QelScrollableListCtrl::filesOnListEvent:
        {
            juce::StringArray paths;
            // Files dropped on a row are held by that row's cell, others by the drag-and-drop part
            // of the list, which also serves when no cell is found.
            const auto* cell = event == QelScrollableListCtrl::filesOnCellEvent ? listControl->getCell (listControl->getDragAndDrop().getDropTargetIndex())
                                                                                : nullptr;

            if (cell != nullptr)
                cell->getDroppedFiles (paths);
            else
                listControl->getDragAndDrop().getDroppedFiles (paths);

            scanDroppedFiles (paths, juce::ModifierKeys::getCurrentModifiersRealtime().isShiftDown());
            // Returns instead of breaking, so the focus is not pulled back to the list after a
            // scan has been requested.
            return;
        }

        case QelScrollableListCtrl::rightReleaseEvent:
            showContextMenu();
            break;

        case QelScrollableListCtrl::iconOrSpaceEvent:
            toggleFavorites (toggleFavorite);
            break;

        default:
            break;
    }

    // JUCE asserts when a component that is not showing tries to take the focus.
    if (listControl->isShowing())
        listControl->grabKeyboardFocus();
}

// A click hides the clear button while the text is being edited. Any other kind of change brings
// the button back, but only a typed value rebuilds the rows.
void BrowserListComponent::handleSearchChange (int kind)
{
    if (kind == ParamChangeKind::click)
    {
        searchClear->setVisible (false);
        return;
    }

    if (kind == ParamChangeKind::typedValue)
        refilter();

    searchClear->setVisible (true);

    if (listControl->isShowing())
        listControl->grabKeyboardFocus();
}

void BrowserListComponent::buttonClicked (juce::Button* button)
{
    if (button != searchClear.get())
        return;

    clearSearch (true);

    if (listControl->isShowing())
        listControl->grabKeyboardFocus();
}

bool BrowserListComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    // The component itself does not want the focus; keys arrive here when the focused child has
    // not used them. With no row selected, Delete and Backspace are left to the parent. Comparing
    // the key code alone ignores modifiers, while the F3 test below demands Shift.
    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && getNumRows (true) > 0)
    {
        removeSelectedItems();
        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::F3Key, juce::ModifierKeys::shiftModifier, 0))
    {
        editSearch (true);
        return true;
    }

    return false;
}

bool BrowserListComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent != nullptr && acceptedDragDescriptions.contains (details.description.toString());
}

void BrowserListComponent::itemDropped (const SourceDetails&)
{
    // Drags with an accepted description are let in merely to explain the refusal; nothing is
    // taken from them.
    warn (slotDropRefusal);
}

//==============================================================================
void BrowserListComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (searchBackgroundColour);
    g.fillRect (0, 0, getWidth(), searchBarHeight);
}

void BrowserListComponent::resized()
{
    // Only the width follows the component; position and height stay as the skin or the defaults
    // set them. The null check covers a resize before the children exist.
    if (listControl != nullptr)
        listControl->setBounds (listControl->getX(), listControl->getY(), getWidth(), listControl->getHeight());
}

void BrowserListComponent::applyScale (bool useTransform)
{
    applyScaleToComponent (*this, useTransform);

    // The children have different types, so each is cast to the shared base to fit one list.
    // Casting a null pointer gives null again, which keeps the check below valid.
    for (auto* child : { static_cast<QELResizableComponent*> (searchField.get()), static_cast<QELResizableComponent*> (searchClear.get()),
                         static_cast<QELResizableComponent*> (listControl.get()) })
        if (child != nullptr)
            child->applyScale (useTransform);
}

juce::String BrowserListComponent::getText (int id) const
{
    return texts != nullptr ? getUiText (texts, id) : getUiText (id);
}
