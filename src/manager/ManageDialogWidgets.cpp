/*
 * Creates the manager window's widgets from the skin's XML, matching each Widget element by name,
 * and later switches, enables and paints them. readAttributes() has to run before buildSlotList(),
 * which uses the sizes, colours and marker image it reads. Positions in the skin are relative to
 * the panel, so each is shifted by the panel's origin on its way into the window. A skin may leave
 * out widgets, which is why the methods that update them test for null. Buttons report to the
 * button listener passed in, and the other controls to the change listener.
 */
#include "ManageDialogWidgets.h"

#include "ZibManageDialog.h"

#include "ManageSlotLists.h"
#include "controls/DropDownCtrl.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"
#include "widgets/QELWindowSplitter.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The character of the skin's symbol font that draws the scratchpad arrow. */
constexpr juce::juce_wchar arrowCharacter = 214;

// The fallback stands in for a missing attribute alone; one that is present but empty still goes
// to the parser.
juce::Colour colourAttribute (const juce::XmlElement& section, const char* name, juce::Colour fallback)
{
    return section.hasAttribute (name) ? parseSkinColour (section.getStringAttribute (name)) : fallback;
}
} // namespace

//==============================================================================
ManageDialogWidgets::ManageDialogWidgets (const SkinManager* skinToUse, juce::Component& windowToFill,
                                          juce::Button::Listener& buttonListenerToUse, juce::ChangeListener& changeListenerToUse)
    : skin (skinToUse), window (windowToFill), buttonListener (buttonListenerToUse), changeListener (changeListenerToUse)
{
}

// Defined here, where the widget headers are included, because destroying the owned widgets needs
// their complete types.
ManageDialogWidgets::~ManageDialogWidgets() = default;

void ManageDialogWidgets::buildWidgets (const juce::XmlElement& section)
{
    // buildToolWidget() is asked first and returns true for each name it knows, even if no widget
    // came of it, so buildWidget() sees the remaining names alone. A name neither knows is
    // ignored.
    for (auto* widget : section.getChildWithTagNameIterator ("Widget"))
        if (! buildToolWidget (*widget))
            buildWidget (*widget);

    // These shapes are painted straight onto the window and do not pass through addWidget(), so
    // they get the panel's offset here. The move leaves their size alone, so an empty shape stays
    // empty and paintFields() still skips it. The offset is added to the stored bounds, so a
    // second run without reading them again would shift them twice.
    const auto origin = ZibManageDialog::panelBounds().getPosition().toFloat();

    for (auto* shape : { &searchFieldLook.bounds, &slotCloseSmallX.bounds, &slotSaveButton.bounds, &slotCancelButton.bounds })
        *shape += origin;

    // Raising comes after the loop so that it does not depend on the order of the elements in the
    // skin. The tab marks are children of their tabs and rise within them; the other two rise
    // within the window. False keeps the keyboard focus where it is.
    for (auto* onTop : { tabCabsTM.get(), tabCabsPLTM.get(), labelTitleBarTabCover.get(), cabArrowScratchpad.get() })
        if (onTop != nullptr)
            onTop->toFront (false);
}

void ManageDialogWidgets::readAttributes (const juce::XmlElement& section)
{
    if (const auto image = section.getStringAttribute ("imageRedDot"); image.isNotEmpty())
        redDotImage = skin->getImage (image);

    // A size the skin omits falls back to the number given here, while an omitted colour keeps the
    // member's present value.
    cellHeight = section.getIntAttribute ("cellHeight", 26);
    cellWidth = section.getIntAttribute ("cellWidth", 232);
    columnWidthSpacer = section.getIntAttribute ("columnWidthSpacer", 18);
    numbersColour = colourAttribute (section, "numbersColor", numbersColour);
    searchMatchColour = colourAttribute (section, "nameSearchMatchColor", searchMatchColour);
    stripeColour = colourAttribute (section, "stripeColor", stripeColour);
    browserXOffset = section.getIntAttribute ("browserXOffset", 2);
    browserYOffset = section.getIntAttribute ("browserYOffset", 2);
}

void ManageDialogWidgets::buildSlotList (const juce::XmlElement& section)
{
    const auto area = ZibManageDialog::listArea();
    // listArea() is already in window coordinates, so the list is added directly and not through
    // addWidget(), which would shift it by the panel's origin.
    slotList = std::make_unique<QelScrollableListCtrl> (area.getX(), area.getY(), area.getWidth(), area.getHeight());
    slotList->setName ("DeviceMemoryListCtrl");
    // The cell size, spacer width, marker image and number colour are those readAttributes()
    // stored; called the other way round, the list would be built with the values from before the
    // skin was read.
    slotList->getLayout().setCellSize (cellWidth, cellHeight);
    slotList->getLayout().setIconColumnWidth (columnWidthSpacer);
    slotList->getLayout().setLayoutMode (ListGridLayout::fitToHeight, 1);
    slotList->getStyle().setMarkerImage (redDotImage);

    const auto numberSize = (float) section.getDoubleAttribute ("numbersFontSize", 16.0);
    const auto nameSize = (float) section.getDoubleAttribute ("namesFontSize", 16.0);
    const auto font = [&] (const char* attribute, float size) { return skin->getFont (section.getStringAttribute (attribute), size); };
    const auto number = font ("fontNumber", numberSize);
    const auto plain = font ("fontPresetName", nameSize), bold = font ("fontBold", nameSize);
    const auto italic = font ("fontItalic", nameSize), boldItalic = font ("fontItalicBold", nameSize);
    slotList->getStyle().setNumberFont (&number, numberSize, numbersColour);
    slotList->getStyle().setNameFonts (&plain, &bold, &italic, &boldItalic, nameSize, nameColour);

    // The three cell colours share this blue when the skin does not name them.
    const juce::Colour blue (0xff0000ff);
    slotList->getStyle().setCellColours (colourAttribute (section, "mouseOverColor", blue), colourAttribute (section, "selectionColor", blue),
                              colourAttribute (section, "overlappingColor", blue));
    // The two ids let cells and browser entries be told apart. The browser accepts this same
    // "Zib-Manage Cell" text in ManageBrowserPane::build(), so a change to it has to be made in
    // both places.
    slotList->getDragAndDrop().setDragId ("Zib-Manage Cell");
    slotList->getDragAndDrop().addAcceptedDragId ("Zib-Manage Browser");
    slotList->getSelection().setMultiSelect (true);
    slotList->setReturnKeyEvent (QelScrollableListCtrl::activateEvent);
    slotList->addChangeListener (&changeListener);
    window.addAndMakeVisible (*slotList);
}

void ManageDialogWidgets::buildWidget (const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");

    // The label is created with the skin's panel-relative bounds; addWidget() reads them back and
    // replaces them with window coordinates.
    const auto makeLabel = [&] (std::unique_ptr<QELLabelComponent>& slot)
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &widget, style);
        slot = QELLabelComponent::createFromProps (style);
        slot->setName (name);
        addWidget (*slot, slot->getBounds());
    };

    const auto makeButton = [&] (std::unique_ptr<QELPaintedButton>& slot)
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &widget, style);
        slot = QELPaintedButton::createFromProps (style);
        slot->setName (name);
        slot->addListener (&buttonListener);
        addWidget (*slot, style.bounds);
    };

    // The direction is a fraction of a clockwise turn from pointing right: 0.25 points down, for
    // Next, and 0.75 points up, for Previous. The constructor's text stays as the button text,
    // while setName() replaces the component name with the skin's.
    const auto makeArrow = [&] (std::unique_ptr<juce::ArrowButton>& slot, const char* buttonName, float direction)
    {
        slot = std::make_unique<juce::ArrowButton> (buttonName, direction, colourAttribute (widget, "color", juce::Colours::white));
        slot->setName (name);
        slot->setTooltip (widget.getStringAttribute ("toolTip"));
        slot->addListener (&buttonListener);
        addWidget (*slot, parseIntRectangle (widget.getStringAttribute ("bounds")));
    };

    // The menu bar's bounds get the panel's offset in this chain, whereas the search field's are
    // read as they stand and shifted at the end of buildWidgets().
    if (name == "tabPresets")                makeButton (tabPresets);
    else if (name == "tabCabs")              makeButton (tabCabs);
    else if (name == "btnSave")              makeButton (btnSave);
    else if (name == "btnCancel")            makeButton (btnCancel);
    else if (name == "btnKwBank")            makeButton (btnKwBank);
    else if (name == "cab_scratchpad")       makeButton (cabScratchpad);
    else if (name == "labelSearchStatus")    makeLabel (labelSearchStatus);
    else if (name == "labelStatusBar")       makeLabel (labelStatusBar);
    else if (name == "cab_AuditionLabel")    makeLabel (cabAuditionLabel);
    else if (name == "btnSearchPrevious")    makeArrow (btnSearchPrevious, "Previous", 0.75f);
    else if (name == "btnSearchNext")        makeArrow (btnSearchNext, "Next", 0.25f);
    else if (name == "fieldSearch")          readFieldProperties (&widget, searchFieldLook);
    else if (name == "menuBar")              menuBarBounds = parseIntRectangle (widget.getStringAttribute ("bounds")) + ZibManageDialog::panelBounds().getPosition();
    else if (name == "editSearch")
    {
        ZibFxReadoutProperties props;
        ZibFxReadout::readSkinProps (skin, &widget, props);
        editSearch = ZibFxReadout::createFromProps (props);
        editSearch->setName (name);
        editSearch->setInputRestrictions (ManageSlotLists::maxNameLength, ZibFxReadoutProperties::printableAscii());
        editSearch->setReportsEveryEdit (true);
        editSearch->setResendUnchanged (false);
        editSearch->addChangeListener (&changeListener);
        addWidget (*editSearch, props.bounds);
    }
    else if (name == "windowSplitter")
    {
        windowSplitter = QELWindowSplitter::createFromSkin (skin, widget);
        windowSplitter->setName (name);
        const auto area = ZibManageDialog::listArea();
        // The splitter lives in the list area, which is in window coordinates, so it bypasses
        // addWidget(). It spans the area's full height and starts at the left edge, until
        // showForTab() sets its proportion.
        windowSplitter->setArea (area);
        windowSplitter->setBounds (area.getX(), area.getY(), widget.getIntAttribute ("width", 13), area.getHeight());
        windowSplitter->addChangeListener (&changeListener);
        window.addAndMakeVisible (*windowSplitter);
    }
}

// With the panel at (10, 20), bounds starting at (5, 6) end up at (15, 26). The widget is also
// made visible, so one that should start hidden has to be hidden after this call.
void ManageDialogWidgets::addWidget (juce::Component& widget, juce::Rectangle<int> relativeBounds)
{
    widget.setBounds (relativeBounds + ZibManageDialog::panelBounds().getPosition());
    window.addAndMakeVisible (widget);
}

bool ManageDialogWidgets::buildToolWidget (const juce::XmlElement& widget)
{
    const auto name = widget.getStringAttribute ("name");

    const auto makeDrawable = [&] (std::unique_ptr<QELDrawableButton>& slot, bool wantsFocus)
    {
        // createFromSkin() may return nothing; the slot then stays null and the widget is left
        // out.
        slot = QELDrawableButton::createFromSkin (skin, &widget, name, &buttonListener, false);

        if (slot != nullptr)
        {
            slot->setWantsKeyboardFocus (wantsFocus);
            addWidget (*slot, slot->getBounds());
        }
    };

    const auto makeTabMark = [&] (std::unique_ptr<QELLabelComponent>& slot, QELPaintedButton* tab)
    {
        // The mark needs its tab as a parent, so the tab's element has to come earlier in the
        // skin; otherwise the mark is skipped.
        if (tab == nullptr)
            return;

        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &widget, style);
        slot = QELLabelComponent::createFromProps (style);
        slot->setName (name);
        // Clicks pass through the mark to the tab underneath, which would otherwise not react
        // where the mark covers it.
        slot->setInterceptsMouseClicks (false, false);
        // As a child of the tab the mark keeps bounds relative to the tab, not the panel, and it
        // moves and hides along with the tab.
        tab->addAndMakeVisible (*slot);
    };

    if (name == "tabCabsPL")
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &widget, style);
        tabCabsPL = QELPaintedButton::createFromProps (style);
        tabCabsPL->setName (name);
        tabCabsPL->addListener (&buttonListener);
        addWidget (*tabCabsPL, style.bounds);
        // Hidden until showTabButtons() is told that the device supports this tab; it has to
        // follow addWidget(), which makes the button visible.
        tabCabsPL->setVisible (false);
    }
    else if (name == "btnAutoAudition")
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &widget, style);
        btnAutoAudition = QELPaintedButton::createFromProps (style);
        btnAutoAudition->setName (name);
        btnAutoAudition->addListener (&buttonListener);
        addWidget (*btnAutoAudition, style.bounds);
    }
    else if (name == "tabCabsTM")            makeTabMark (tabCabsTM, tabCabs.get());
    else if (name == "tabCabsPLTM")          makeTabMark (tabCabsPLTM, tabCabsPL.get());
    else if (name == "btnBrowserPanel")
    {
        makeDrawable (btnBrowserPanel, false);

        if (btnBrowserPanel != nullptr)
        {
            // A click flips the button's own toggle state; showBrowserButton() then sets it from
            // the browser's real state.
            btnBrowserPanel->setClickingTogglesState (true);
            btnBrowserPanel->setOpacities (true, 0.85f, 1.0f, 1.0f);
        }
    }
    else if (name == "btnHelp")              makeDrawable (btnHelp, true);
    else if (name == "btnRefresh")           makeDrawable (btnRefresh, false);
    else if (name == "btnCloseSmallX")       makeDrawable (btnCloseSmallX, true);
    else if (name == "btnSearchClear")       makeDrawable (btnSearchClear, false);
    else if (name == "slotCloseSmallX")      readShapeProperties (&widget, slotCloseSmallX);
    else if (name == "slotSaveButton")       readShapeProperties (&widget, slotSaveButton);
    else if (name == "slotCancelButton")     readShapeProperties (&widget, slotCancelButton);
    else if (name == "labelTitleBarTabCover")
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &widget, style);
        labelTitleBarTabCover = QELLabelComponent::createFromProps (style);
        labelTitleBarTabCover->setName (name);
        // The cover lies on top of the other widgets, so it has to let clicks through to them.
        labelTitleBarTabCover->setInterceptsMouseClicks (false, false);
        addWidget (*labelTitleBarTabCover, labelTitleBarTabCover->getBounds());
    }
    else if (name == "cab_arrowScratchpad")
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &widget, style);
        cabArrowScratchpad = QELLabelComponent::createFromProps (style);
        cabArrowScratchpad->setName (name);
        cabArrowScratchpad->setText (juce::String::charToString (arrowCharacter), juce::dontSendNotification);
        const auto bounds = cabArrowScratchpad->getBounds();
        // The width comes from the arrow character in the label's font plus 4 pixels, not from the
        // skin: a character 12 wide gives 16. The text therefore has to be set before it is
        // measured.
        const auto width = cabArrowScratchpad->getFont().getStringWidth (cabArrowScratchpad->getText()) + 4;
        // The arrow is a label and not a button, so its clicks reach the window through the change
        // listener.
        cabArrowScratchpad->setNotifyOnClick (true);
        cabArrowScratchpad->addChangeListener (&changeListener);
        addWidget (*cabArrowScratchpad, bounds.withWidth (juce::jmax (1, width)));
    }
    else if (name == "progressBar")
    {
        progressBar = std::make_unique<QELProgressBar>();
        progressBar->setName (name);
        progressBar->setColour (juce::ProgressBar::foregroundColourId, colourAttribute (widget, "foregroundColor", juce::Colour (0xffcccccc)));
        progressBar->setColour (juce::ProgressBar::backgroundColourId, colourAttribute (widget, "backgroundColor", juce::Colour (0xff292929)));
        addWidget (*progressBar, readSkinBounds (widget));
        // addWidget() has just made the bar visible, so it is hidden again here.
        progressBar->setVisible (false);
    }
    else if (name == "dropdownJumpTo")
    {
        DropDownProperties props;
        readDropDownProperties (skin, &widget, props);
        dropdownJumpTo = Z3DropDownCtrl::create (props);

        if (dropdownJumpTo != nullptr)
        {
            dropdownJumpTo->setName (name);
            dropdownJumpTo->setTooltip ("Select an item to jump to that position in the list.");
            dropdownJumpTo->addChangeListener (&changeListener);
            addWidget (*dropdownJumpTo, props.bounds);
        }
    }
    else
    {
        // Leaves the element to buildWidget().
        return false;
    }

    // Also reached when a known widget could not be created, so that its element is not tried a
    // second time.
    return true;
}

//==============================================================================
void ManageDialogWidgets::paintFields (juce::Graphics& g) const
{
    // Draws the shapes that belong behind the widgets, in the window's coordinates that
    // buildWidgets() gave them. Shapes without a size are passed over.
    if (! searchFieldLook.bounds.isEmpty())
        paintField (g, searchFieldLook);

    if (! slotCloseSmallX.bounds.isEmpty())
        paintShape (g, slotCloseSmallX);

    // The surrounds of Save and Cancel are drawn only while their button is visible, so that a
    // hidden button leaves no empty frame behind.
    if (btnSave != nullptr && btnSave->isVisible() && ! slotSaveButton.bounds.isEmpty())
        paintShape (g, slotSaveButton);

    if (btnCancel != nullptr && btnCancel->isVisible() && ! slotCancelButton.bounds.isEmpty())
        paintShape (g, slotCancelButton);
}


//==============================================================================
void ManageDialogWidgets::setControlsEnabled (bool shouldBeEnabled, juce::Component* browser)
{
    // The Cancel button is left out of this array, so disabling the controls does not disable it.
    // The browser is passed in because its pane owns it, and it may be null like the other
    // entries.
    juce::Component* controls[] = { slotList.get(),   editSearch.get(),      btnSearchClear.get(), btnCloseSmallX.get(),
                                    btnRefresh.get(), btnSave.get(),         btnAutoAudition.get(), btnHelp.get(),
                                    cabScratchpad.get(), cabArrowScratchpad.get(), btnKwBank.get(), tabPresets.get(),
                                    tabCabs.get(),    tabCabsPL.get(),       browser };

    // Enabling makes no difference between tabs, so it also enables the scratchpad widgets away
    // from the cab tabs; there showTabWidgets() keeps them hidden.
    for (auto* control : controls)
        if (control != nullptr)
            control->setEnabled (shouldBeEnabled);
}

void ManageDialogWidgets::showTabWidgets (int tab)
{
    const auto cabTab = tab == ZibManageDialog::cabsTab || tab == ZibManageDialog::plenexCabsTab;

    // The casts give the list one common element type, since the three widgets belong to different
    // classes.
    for (auto* widget : { static_cast<juce::Component*> (cabAuditionLabel.get()), static_cast<juce::Component*> (cabScratchpad.get()),
                          static_cast<juce::Component*> (cabArrowScratchpad.get()) })
    {
        if (widget != nullptr)
        {
            widget->setEnabled (cabTab);
            widget->setVisible (cabTab);
        }
    }

    // The toggle states are set without a notification, so that showing a tab from code is not
    // reported to the listener as a click on it.
    if (tabPresets != nullptr)
        tabPresets->setToggleState (tab == ZibManageDialog::presetsTab, juce::dontSendNotification);

    if (tabCabs != nullptr)
        tabCabs->setToggleState (tab == ZibManageDialog::cabsTab, juce::dontSendNotification);
}

void ManageDialogWidgets::showTabButtons (int tab, bool plenexSupported)
{
    // The current tab shows by its toggled fill; the others stay opaque, so that nothing
    // behind the window shows through them.
    const auto setLook = [tab] (QELPaintedButton* button, int buttonTab)
    {
        if (button != nullptr)
            button->setToggleState (tab == buttonTab, juce::dontSendNotification);
    };

    // Each button compares the current tab with its own, so at most one of the three ends up
    // toggled on.
    setLook (tabPresets.get(), ZibManageDialog::presetsTab);
    setLook (tabCabs.get(), ZibManageDialog::cabsTab);
    setLook (tabCabsPL.get(), ZibManageDialog::plenexCabsTab);

    // Visibility follows the device's support and not the current tab, so this button can appear
    // or vanish when another device is connected.
    if (tabCabsPL != nullptr)
        tabCabsPL->setVisible (plenexSupported);
}

void ManageDialogWidgets::showBrowserButton (bool browserShown)
{
    if (btnBrowserPanel == nullptr)
        return;

    // The toggle state is the reverse of what is shown: on while the browser is hidden, when the
    // text offers to show it.
    btnBrowserPanel->setToggleState (! browserShown, juce::dontSendNotification);
    btnBrowserPanel->setButtonText (browserShown ? "Hide Browser" : "Show Browser");

    // The alpha is set on the first call and when the state changes; repeated calls with the same
    // state leave the button's present alpha alone. A shown browser gives 0.85 and a hidden one
    // 0.5.
    if (! browserButtonSet || browserButtonShown != browserShown)
        btnBrowserPanel->setAlpha (browserShown ? 0.85f : 0.5f);

    // Stored after the comparison above, which needs the previous state.
    browserButtonSet = true;
    browserButtonShown = browserShown;
}
