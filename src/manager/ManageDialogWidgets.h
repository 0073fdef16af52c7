#pragma once

#include "skin/FieldProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QelScrollableListCtrl;
class QELDrawableButton;
class QELLabelComponent;
class QELPaintedButton;
class QELProgressBar;
class QELWindowSplitter;
class SkinManager;
class Z3DropDownCtrl;
class ZibFxReadout;

/**
    The manager window's widgets and the looks its skin section "Zib-Manage-Dialog" gives them:
    read from the section, made, placed on the window relative to its grey panel and owned here.
    Every widget may be missing: a skin without it leaves its pointer null. The buttons report to
    the button listener, the slot list, search field, splitter, scratchpad arrow and jump
    drop-down to the change listener, both the window's.

    Besides building, it sets the looks that follow the window's state: the tab buttons, the cab
    widgets, the browser button and the controls that device work holds.
*/
class ManageDialogWidgets
{
public:
    /** The widgets of the window, made by the build functions with the skin (may be null). */
    ManageDialogWidgets (const SkinManager* skin, juce::Component& window, juce::Button::Listener& buttonListener,
                         juce::ChangeListener& changeListener);

    ~ManageDialogWidgets();

    //==============================================================================
    /** Reads the section's cell sizes, colours, marker image and browser offsets. */
    void readAttributes (const juce::XmlElement& section);

    /** Makes the slot list over the window's list area. */
    void buildSlotList (const juce::XmlElement& section);

    /** Makes the section's widgets and the looks of its painted fields, after the slot list. */
    void buildWidgets (const juce::XmlElement& section);

    /** Paints the search field's look and the close, save and cancel shapes. */
    void paintFields (juce::Graphics& g) const;

    //==============================================================================
    /** Enables or disables the controls that device work and folder scans hold, the browser
        among them (never Close, the search arrows, the jump drop-down, the splitter, the
        browser button or the menu bar). */
    void setControlsEnabled (bool shouldBeEnabled, juce::Component* browser);

    /** The cab widgets shown on the cab tabs only, and the tab buttons toggled for the tab. */
    void showTabWidgets (int tab);

    /** The tab buttons' toggle states and looks for the tab; the Plenex tab shows only when
        supported. */
    void showTabButtons (int tab, bool plenexSupported);

    /** The browser button's state, text and look for a browser shown or hidden. */
    void showBrowserButton (bool browserShown);

    //==============================================================================
    int cellHeight = 0, cellWidth = 0, columnWidthSpacer = 0;
    juce::Image redDotImage;
    juce::Colour nameColour { 0xff000000 }, searchMatchColour { 0xff0000ff }, numbersColour { 0xff808080 },
        stripeColour { 0xffd3d3d3 };
    int browserXOffset = 0, browserYOffset = 0;
    juce::Rectangle<int> menuBarBounds;
    FieldProperties searchFieldLook;
    ShapeProperties slotCloseSmallX, slotSaveButton, slotCancelButton;

    std::unique_ptr<QelScrollableListCtrl> slotList;
    std::unique_ptr<QELPaintedButton> tabPresets, tabCabs, tabCabsPL, btnSave, btnCancel, btnKwBank, cabScratchpad, btnAutoAudition;
    std::unique_ptr<QELLabelComponent> labelSearchStatus, labelStatusBar, cabAuditionLabel, cabArrowScratchpad;
    std::unique_ptr<QELLabelComponent> tabCabsTM, tabCabsPLTM, labelTitleBarTabCover;
    std::unique_ptr<QELDrawableButton> btnBrowserPanel, btnHelp, btnRefresh, btnCloseSmallX, btnSearchClear;
    std::unique_ptr<ZibFxReadout> editSearch;
    std::unique_ptr<juce::ArrowButton> btnSearchPrevious, btnSearchNext;
    std::unique_ptr<QELWindowSplitter> windowSplitter;
    std::unique_ptr<QELProgressBar> progressBar;
    std::unique_ptr<Z3DropDownCtrl> dropdownJumpTo;

private:
    void buildWidget (const juce::XmlElement& widget);
    bool buildToolWidget (const juce::XmlElement& widget);
    void addWidget (juce::Component& widget, juce::Rectangle<int> relativeBounds);

    const SkinManager* skin;
    juce::Component& window;
    juce::Button::Listener& buttonListener;
    juce::ChangeListener& changeListener;
    bool browserButtonShown = false; // the browser button's look was last set for a shown browser
    bool browserButtonSet = false;

    JUCE_DECLARE_NON_COPYABLE (ManageDialogWidgets)
};
