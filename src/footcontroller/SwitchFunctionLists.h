#pragma once

#include "footcontroller/SwitchFunctionValues.h"

class Ded3ControlManager;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class ListPicker;
class Z3DropDownCtrl;

/**
    Fills the drop-downs of one foot-switch half (category, function, mini-display and values 1-6)
    from the device's switch-function tables, its preset list and, for the effect functions, the
    channels of the block chosen in value 1. Both foot-controller editors use it, one per half.

    A list never offers more items than its names: a count taken from the bank size (global
    parameter 78) or from a block's channel count is cut to the names that exist. What the device
    manager cannot give (no version read yet, a category above 13, a function without a
    descriptor) leaves the drop-downs as they are.
*/
class SwitchFunctionLists final
{
public:
    /** The half's drop-downs; any may be absent. */
    struct DropDowns
    {
        Z3DropDownCtrl* category = nullptr;
        Z3DropDownCtrl* function = nullptr;
        Z3DropDownCtrl* display = nullptr;
        std::array<Z3DropDownCtrl*, SwitchFunctionValues::numValues> values {};
    };

    /** What the lists read; any may be null. */
    struct Sources
    {
        Ded3DeviceManager* devices = nullptr;
        Ded3ControlManager* controls = nullptr;
        Ded3GlobalConfiguration* settings = nullptr;
        ListPicker* picker = nullptr;     ///< the main content's picker, for the preset lists
        const TrackedValue* bankSize = nullptr; ///< global parameter 78, the presets in a bank
    };

    /** How a refilled list shows the half's value: the item at that position among the kept
        items, or the item whose id equals it. */
    enum class Selection
    {
        byPosition,
        byId
    };

    SwitchFunctionLists (const DropDowns& dropDowns, SwitchFunctionValues& values, const Sources& sources,
                         Selection selection);

    /** The device's model and firmware, copied when the editor is shown; the block lists of the
        effect functions depend on them. */
    void setDeviceVersion (int modelId, int major, int minor) noexcept;

    /** Replaces the drop-down's items by the option list of the object's parameter (a picker
        showing for it is hidden first, and it is detached from the picker) and selects nothing. */
    void loadCategoryList (Z3DropDownCtrl& dropDown, int objectId, int parameterId);

    /** Refills the function, display and value lists for the half's category and function. */
    void rebuildFunctionLists();

    /** The function's value arrived: selects it, rebuilds the lists when it or the bank size
        changed, and shows each value drop-down exactly when its slot has a caption. */
    void refreshFunction();

    /** A value of an effect-function half arrived (value index 0 is value 1): refills the
        channel lists of the block it names. */
    void refreshCategory4Lists (int valueIndex);

    /** Fills a drop-down with the kept (non-empty) names among the first count, numbered from 1,
        with ids from firstId, and shows value; without names (or a count of 0) the drop-down
        takes a typed number instead. */
    void fillChoiceList (Z3DropDownCtrl& dropDown, const juce::StringArray& names, int count, int firstId, int value);

    /** Fills a drop-down with the device's preset names, numbered from the settings' numbering
        base, to be chosen in the picker, and shows the item at index value. */
    void fillPresetList (Z3DropDownCtrl& dropDown, int value);

private:
    void selectValue (Z3DropDownCtrl& dropDown, int value);

    DropDowns dropDowns;
    SwitchFunctionValues& values;
    Sources sources;
    Selection selection;
    int modelId = 0, firmwareMajor = 0, firmwareMinor = 0;
    int lastBankSize = -1;
};
