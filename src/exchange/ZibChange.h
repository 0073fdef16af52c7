#pragma once

#include "exchange/ZibChangeSearchState.h"
#include "protocol/DeviceInfo.h"
#include "skin/QELResizableComponent.h"

class SkinManager;

/**
    The dialog through which the user searches the online preset and cab exchange.

    It is built once, hidden and disabled, by the exchange window and kept until the program
    ends; opening shows it and closing only deactivates it. Its size comes from the skin
    section "ZibChangeDlg". The Escape key closes the window that holds it.
*/
class ZibChange : public juce::Component, public QELResizableComponent
{
public:
    /** Builds the dialog from the skin (which may be null), hidden and disabled. */
    explicit ZibChange (SkinManager* skin);

    /** Disables and hides the dialog and empties its product list; the search is kept. */
    virtual void deactivate();

    /** With reset set, forgets the last search (see ZibChangeSearchState::reset); without it,
        does nothing. */
    virtual void resetSearch (bool reset);

    /** Enables and shows the dialog and lets it take the keyboard focus, or the reverse. */
    virtual void setActive (bool active);

    /** Closes the window that holds the dialog through its close button's handling, or only
        deactivates the dialog when no window holds it. */
    void closeDialog();

    /** The device model ids the product menu offers; filled before the dialog opens. */
    void setProductList (const juce::Array<int>& modelIds) { search.productList = modelIds; }

    /** Takes the connected device's version record and the number its presets are counted
        from, before the window that holds the dialog shows it. */
    void open (const DeviceVersionInfo& version, juce::uint16 presetNumberOffset);

    const DeviceVersionInfo& getDeviceVersion() const noexcept { return deviceVersion; }
    juce::uint16 getPresetNumberOffset() const noexcept { return presetOffset; }

    const ZibChangeSearchState& getSearchState() const noexcept { return search; }

    bool keyPressed (const juce::KeyPress& key) override;
    void applyScale (bool apply) override;

private:
    void applySkin (SkinManager* skin);

    ZibChangeSearchState search;
    DeviceVersionInfo deviceVersion;
    juce::uint16 presetOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZibChange)
};
