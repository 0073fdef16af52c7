#pragma once

/** What the user chose to back up in the backup-options panel. */
struct BackupOptions
{
    bool bankA = false, bankB = false, bankC = false, bankD = false; ///< the 128 presets of each bank
    bool currentPreset = false;                                     ///< the preset loaded in the device
    bool system = false;      ///< system settings, global blocks and foot-controller settings
    bool userCabBank = false; ///< the 1024 cabs of user cab bank 1
    int onePreset = 0;        ///< 1 when one preset is chosen by number
    int presetNumber = -1;    ///< that preset as the user sees it; -1 when not chosen
    int oneUserCab = 0;       ///< 1 when one user cab is chosen
    int userCabNumber = -1;   ///< the bank's id × 1024 + slot; -1 when not chosen
};
