#pragma once

#include "exchange/ZibChangeClient.h"
#include "exchange/ZibChangeSearchState.h"
#include "exchange/ZibChangeWidgets.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"

class ExchangeItemActions;
class ExchangeSearchBar;
class ExchangeSearchRunner;
class SkinManager;
class GlobalConfiguration;
class ImageDepot;
class ZibChangeTableListBox;
class ZibChangeDetailsComponent;
class QELPaginationComponent;
class ZibChangeSkinReader;

/**
    The dialog through which the user searches the online preset and cab exchange: a search bar
    with field, setup and product filters, the Presets and Cabs tabs with their result counts, a
    filter and a results-per-page control per tab, a page bar, one result table per tab and the
    details pane of the selected result, all built from the skin section "ZibChangeDlg".

    It is built once, hidden and disabled, by the exchange window and kept until the program
    ends; opening shows it and closing only deactivates it. One search runs at a time: its
    request goes out on a thread of its own (ZibChangeSearchThread), bounded by the web stream's
    time-outs, while the message thread goes on handling messages, so the windows keep drawing;
    until the reply is in, the details pane says "Searching...", the wait cursor shows and the
    controls are disabled.

    Handing a downloaded preset or cab to the device is left to a subclass (sendPreset(),
    sendCab()); while hasDeviceHandOff() answers false the controls that would hand something
    over (AUDITION, the Auto box, the double-click audition and SAVE TO DEVICE) stay disabled.

    The dialog owns its services: the skin reading (ZibChangeSkinReader), the searches and paging
    (ExchangeSearchRunner), the search bar and tabs (ExchangeSearchBar) and the actions on the
    selected result (ExchangeItemActions).
*/
class ZibChange : public juce::Component,
                  public juce::Button::Listener,
                  public juce::ChangeListener,
                  public juce::TextEditor::Listener,
                  public QELResizableComponent
{
public:
    /** Builds the dialog from the skin (which may be null), hidden and disabled. The settings,
        when given, hold the service's address and the folder of the last save. */
    ZibChange (SkinManager* skin, GlobalConfiguration* settings, ImageDepot* imageDepot);
    ~ZibChange() override;

    /** Disables and hides the dialog and empties its product list; the search is kept. */
    virtual void deactivate();

    /** With reset set, forgets the last search (see ZibChangeSearchState::reset); the stored
        results stay until the next search. Without it, does nothing. */
    virtual void resetSearch (bool reset);

    /** Enables and shows the dialog and lets it take the keyboard focus, or the reverse. */
    virtual void setActive (bool active);

    /** Hands a downloaded preset file to the device: into the working preset when auditioning,
        else to a location the user picks. */
    virtual void sendPreset (const juce::MemoryBlock& data, bool audition) = 0;

    /** Hands a downloaded cab file to the device: into the scratchpad (counted from 0) when
        auditioning, else to a slot the user picks. */
    virtual void sendCab (const juce::MemoryBlock& data, bool audition, juce::uint16 scratchpad) = 0;

    /** True when sendPreset() and sendCab() reach a device. */
    virtual bool hasDeviceHandOff() const { return false; }

    /** Closes the window that holds the dialog through its close button's handling, or only
        deactivates the dialog when no window holds it. */
    void closeDialog();

    /** The device model ids the product menu offers; filled before the dialog opens. */
    void setProductList (const juce::Array<int>& modelIds) { search.productList = modelIds; }

    /** Shows the dialog for the connected device: the product becomes the device's model when
        none is chosen, and the first opening after a reset searches both tabs. The scratchpad
        count is the number of entries of the details pane's scratchpad menu. */
    void open (const DeviceVersionInfo& version, juce::uint16 presetNumberOffset, int scratchpadCount = 4);

    const DeviceVersionInfo& getDeviceVersion() const noexcept { return deviceVersion; }
    juce::uint16 getPresetNumberOffset() const noexcept { return presetOffset; }
    const ZibChangeSearchState& getSearchState() const noexcept { return search; }

    /** Enables or disables every control; the header overlay covers the tables' headers while
        they are disabled. While a search runs they stay disabled, and take this state when it
        ends. */
    void setControlsEnabled (bool enabled);

    //==============================================================================
    /** Searches a page (1 or more; 0 keeps the tab's page; a negative page does nothing) of a
        tab (1 presets, 2 cabs, 0 the current one) and shows the reply; returns once the reply
        is in, having handled the messages that came meanwhile. While it runs, the details
        pane's position text says "Searching..." and the controls are disabled; a search that got
        no readable reply shows an empty page and, when reportFailure is set, says why in a
        message box. False when it failed or did nothing, as while another search runs. */
    bool sendSearchRequest (int page, int tab, bool selectFirst, bool reportFailure = true);

    /** True while a search's request is out. */
    bool isSearchUnderway() const noexcept;

    /** Searches page 1 of the current tab. */
    void searchFirstPage();

    /** Searches page 1 of the other tab, then of the current one. */
    void searchBothTabs();

    /** Makes the presets or the cabs tab current (and refreshes the pane either way). */
    void selectTab (bool cabs);

    /** Shows the selected result in the details pane, or clears it. */
    void showSelectedResult();

    /** The details pane's "k of n". */
    void updatePositionText();

    //==============================================================================
    /** The widget of a skin name, or null. */
    juce::Component* findWidget (const juce::String& name) const { return widgets->find (name); }

    ZibChangeDetailsComponent* getDetails() const noexcept { return widgets->details; }
    ZibChangeTableListBox* getCurrentTable() const noexcept { return currentTable; }
    QELPaginationComponent* getPagination() const noexcept { return widgets->pagination; }

    /** The records of the last search of a tab. */
    const juce::OwnedArray<ZibChangeResult>& getRecords (bool cabs) const noexcept;

    bool isCabsTabCurrent() const noexcept { return search.currentTab == ZibChangeSearchState::cabsTab; }

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool apply) override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

protected:
    GlobalConfiguration* getSettings() const noexcept { return settings; }

private:
    friend class ExchangeItemActions;
    friend class ExchangeSearchBar;
    friend class ExchangeSearchRunner;
    friend class ZibChangeSkinReader;

    void fitTableToSplitter (ZibChangeTableListBox* table);
    void applyControlsEnabled (bool enabled);
    void updateHandOffControls();

    ZibChangeClient makeClient() const;
    ZibChangeTabQuery& queryOf (bool cabs) noexcept { return cabs ? search.cabQuery : search.presetQuery; }
    int pageSizeOf (bool cabs) const noexcept;
    int totalOf (bool cabs) const noexcept { return cabs ? search.cabTotal : search.presetTotal; }

    GlobalConfiguration* settings = nullptr;
    ZibChangeSearchState search;
    bool controlsWanted = true;
    DeviceVersionInfo deviceVersion;
    juce::uint16 presetOffset = 0;

    std::unique_ptr<ZibChangeWidgets> widgets;

    ZibChangeTableListBox* currentTable = nullptr;
    std::unique_ptr<ExchangeSearchRunner> searchRunner;
    std::unique_ptr<ExchangeSearchBar> searchBar;
    std::unique_ptr<ExchangeItemActions> itemActions;
    std::unique_ptr<ZibChangeSkinReader> skinReader;

    juce::Image backgroundImage, logoImage;
    juce::Rectangle<int> logoBounds, searchHeaderBounds, scrollbarBackgroundBounds;
    juce::Colour searchHeaderColour, scrollbarBackgroundColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibChange)
};
