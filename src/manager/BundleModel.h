#pragma once

#include "files/BundleMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3ControlManager;
class Ded3DeviceManager;
class Ded3GlobalConfiguration;
class PickerWindow;

/**
    The table of the bundle import: row 0 the bundle's preset, then one row per cab file of the
    bundle (the entries that share a file share a row). Each row has a destination, chosen in the
    shared picker (or by Auto Pick or Use Current): a preset location, or a cab location coded as
    bank × 1024 + slot. Destinations and selections are written into the model's map, which the
    import hands to the device.
*/
class BundleModel final : public juce::TableListBoxModel,
                          public juce::ChangeListener
{
public:
    /** The table's columns. */
    enum Column
    {
        itemColumn = 1,
        nameColumn,
        pickColumn,
        saveToColumn,
        currentColumn
    };

    /** The colours and font the skin gives the table. */
    struct Look
    {
        juce::Colour rowColorEven, rowColorOdd, rowColorSelected;
        juce::Colour pickClrLockBg, pickClrLockName, pickClrUnlockBg, pickClrUnlockName;
        juce::Colour fontColor;
        juce::Font font;
    };

    /** One row: the index of its cab entry (-1 for the preset) and of the later entries that
        share its file. */
    struct Row
    {
        int entryIndex = -1;
        juce::Array<int> furtherEntries;
        bool selected = false;
    };

    /** A model on these services; any may be null. */
    BundleModel (Ded3DeviceManager* devices, Ded3GlobalConfiguration* settings, Ded3ControlManager* controls);
    ~BundleModel() override;

    /** Whether a cab's data is a full-resolution cab: our header with the 0x5A function, or
        without our header longer than 16 bytes with the 32-bit little-endian 0x10000 at byte 64. */
    static bool isFullResolutionCab (const juce::MemoryBlock& data);

    /** The banks of the device that cabs of the kind can be written to. */
    static juce::Array<int> getWritableBanks (const Ded3DeviceManager& devices, bool fullResolution);

    //==============================================================================
    BundleMap& getMap() noexcept { return map; }
    const BundleMap& getMap() const noexcept { return map; }
    const juce::Array<Row>& getRows() const noexcept { return rows; }

    /** The cab entry of a row above 0, or null. */
    BundleCabEntry* getEntry (int row) const;

    /** The picker the rows open; null leaves returnKeyPressed() recording the row only. */
    void setPicker (PickerWindow* picker) noexcept { pickerWindow = picker; }
    Look& getLook() noexcept { return look; }

    /** The row the picker was last opened for. */
    int getPickerRow() const noexcept { return pickerRow; }

    /** Rebuilds the rows from the map: the preset row, then one row per distinct file. */
    void buildRows();

    /** Stores a destination for the row and selects it: the preset's location, or the bank
        (value >> 10) and number (value & 0x3FF) of every entry of the row. */
    void setDestination (int row, int value);

    /** Selects or clears every row, the preset and every cab entry. */
    void setAllSelected (bool selected);

    int countSelectedRows() const;

    //==============================================================================
    int getNumRows() override { return rows.size(); }
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;

    /** Opens the picker for the row: the preset locations for row 0, the writable banks of the
        cab's kind for a cab row. */
    void returnKeyPressed (int row) override;

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The text a cell of the ITEM, NAME, SAVE TO or CURRENT CONTENTS column shows. */
    juce::String getCellText (int row, int columnId) const;

private:
    void showPresetPicker();
    void showCabPicker (const BundleCabEntry& entry);
    void configurePicker (int nameGroup);
    void handleDeviceEvent();
    void handlePickerAnswer();

    Ded3DeviceManager* devices;
    Ded3GlobalConfiguration* settings;
    Ded3ControlManager* controls;
    PickerWindow* pickerWindow = nullptr;

    Look look;
    BundleMap map;
    juce::Array<Row> rows;
    int pickerRow = 0;

    JUCE_DECLARE_NON_COPYABLE (BundleModel)
};
