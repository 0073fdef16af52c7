#pragma once

#include "CabinetBanks.h"

/**
    The KR5's cab banks by type: 0 "Factory 1", 1 "Factory 2", 2 "User", 3 "Legacy",
    4 "Scratchpad". Types 0-3 keep their names and format codes in the effect manager's lists of
    the cabinet block (0xFFF0, 0xFFF1, 0xFFF3, 0xFFF2); the Scratchpad is the scratch cabinet
    list. Types 2 and 4 are the writable banks.
*/
class KR5CabinetBanks : public CabinetBanks
{
public:
    /** The cab bank types. */
    enum CabBankType
    {
        factory1CabBank = 0,
        factory2CabBank = 1,
        userCabBank = 2,
        legacyCabBank = 3,
        scratchCabBank = 4
    };

    /** The cab banks of a manager's KR5; the manager outlives them. */
    explicit KR5CabinetBanks (Ded3DeviceManager& ownerToUse) : CabinetBanks (ownerToUse) {}

    /** True once the effect manager holds the user cab list. */
    bool hasUserCabNames() const override;

    /** The KR5 marks its named cabs whose name value is 0; it has no Plenex banks. */
    bool hasCabMarkers() const override { return true; }

    /** The trimmed name ("<EMPTY>" when blank) and format code of an entry of a bank; value 255
        to start with; false for a type above 4 or an index outside the list. */
    bool getCabName (int type, int index, juce::String& name, int& value) const override;

    /** Appends every entry of a bank (names trimmed, "<EMPTY>" when blank) with its format code
        and its cab list id type x 1024 + index; answers the count (0 for other types). */
    int getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>& ids) const override;

    /** From firmware 5 on the KR5's Cabinet blocks offer the dynamic cabs. */
    bool supportsPelvoxCabs() const override;

    bool getBankName (int type, bool shortName, juce::String& name) const override;
    bool isWritableBank (int type) const override { return type == userCabBank || type == scratchCabBank; }
    bool isUserBank (int type) const override { return type == userCabBank; }
    bool isScratchBank (int type) const override { return type == scratchCabBank; }
    void listWritableBanks (bool user, bool ignored, bool scratch, juce::Array<int>& banks) const override;

    /** Under the cab-name lock, replaces an entry's name and format code. */
    void setCabName (int type, int index, const juce::String& name, int value) override;

    /** The first entry from the start whose trimmed name is "EMPTY", "<EMPTY>" or blank, in the
        User or Scratchpad bank; -1 when none and for other banks. */
    int findEmptyCabSlot (int type, int start) const override;

    /** Builds the messages that write a cab image (at least 2048 bytes) to a User (2) or
        Scratchpad (4) slot: the high-resolution sequence for a format byte of 0xB0, else the
        standard one. With storeName set, the bank's entry takes the cab's name and format code. */
    bool buildCabImport (int type, int index, const juce::MemoryBlock& source, bool storeName,
                         juce::MemoryBlock& messages) override;

    /** The 0x19 request's number of a User slot (2048 + index) or Scratchpad slot (3072 + index);
        -1 for the other banks. */
    int getCabDumpNumber (int type, int index) const override;

    /** Starts "Export User Cab" for a User (base 2048) or Scratchpad (base 3072) slot; false while
        it runs and for other banks. */
    bool exportUserCab (int type, int index) override;

private:
    ParamDefinition::Ptr getBankList (int type) const;

    juce::CriticalSection cabNameLock;

    JUCE_DECLARE_NON_COPYABLE (KR5CabinetBanks)
};
