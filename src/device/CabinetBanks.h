#pragma once

#include "effects/ParamDefinition.h"

#include <juce_core/juce_core.h>

#include <utility>

class Ded3DeviceManager;
class EditorControl;
class PageLayout;

/**
    The device's cabinets: the banks of cab slots with their names and format codes, the cabinet
    value names of the firmware, the scratchpad cabinets "Initialization" reads, and the starters
    of the operations that refresh, import and export cabs.

    This class answers for a device without cab banks; the product's banks (KR5CabinetBanks)
    answer for its device. Bank types 0-3 keep their names in the effect manager's lists of the
    cabinet block; the scratchpad is the list held here.
*/
class CabinetBanks
{
public:
    /** The format class of a cab whose format is not known. */
    static constexpr int unknownCabFormat = 255;

    /** The cabinets of a manager's device; the manager outlives them. */
    explicit CabinetBanks (Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}
    virtual ~CabinetBanks() = default;

    //==============================================================================
    virtual bool hasUserCabNames() const { return false; }

    /** Whether a named cab whose name value is 0 is marked in the manager's slot lists. */
    virtual bool hasCabMarkers() const { return false; }

    /** Whether the device has banks of Plenex-resolution cabs. */
    virtual bool supportsPlenexCabs() const { return false; }

    /** Whether the device's Cabinet blocks can choose their cabs by the dynamic-cab selection. */
    virtual bool supportsPelvoxCabs() const { return false; }

    /** Whether a bank holds high-resolution cabs, read by the 0x1A request. */
    virtual bool isHighResCabBank (int) const { return false; }
    virtual bool getCabName (int type, int index, juce::String& name, int& value) const;
    virtual int getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>& ids) const;
    virtual bool getBankName (int type, bool shortName, juce::String& name) const;
    virtual bool isWritableBank (int) const { return false; }
    virtual bool isUserBank (int) const { return false; }
    virtual bool isScratchBank (int) const { return false; }
    virtual bool hasFeature37() const { return false; }
    virtual void listWritableBanks (bool user, bool ignored, bool scratch, juce::Array<int>& banks) const;
    virtual void setCabName (int type, int index, const juce::String& name, int value);
    virtual int findEmptyCabSlot (int type, int start) const;
    virtual bool buildCabImport (int type, int index, const juce::MemoryBlock& source, bool storeName,
                                 juce::MemoryBlock& messages);

    /** Whether a cab-name label of the block's editor page colours each name by the resolution
        of its cab; the layout item and the page layout may be absent. Every device this editor
        serves colours the names on every page, so the arguments decide nothing yet. */
    virtual bool colourCabNamesByResolution (int effectId, const EditorControl* item, const PageLayout* pageLayout) const;

    //==============================================================================
    /** Starts "Import User Cab" with the messages buildCabImport() makes of the cab image for a
        slot of a bank, storing the cab's name in the bank; false when the operation runs or the
        messages cannot be built. */
    virtual bool importUserCab (int type, int index, const juce::MemoryBlock& source);

    /** The number by which the 0x19 cab request reads a slot of a bank; -1 for a bank that is not
        read that way (every bank here). */
    virtual int getCabDumpNumber (int, int) const { return -1; }

    /** Starts "Export User Cab" for a slot of a writable bank; false here. */
    virtual bool exportUserCab (int type, int index);

    /** "Refresh Cabinet Names", of the scratchpad only when asked; false until the firmware
        version has been read. */
    bool startRefreshCabNames (bool scratchpadOnly);

    //==============================================================================
    /** Empties the user cabinet names and the second cabinet list, names and values. */
    void resetCabNameLists();

    /** The name of a value of a cabinet type 0-3 at the index; false when the firmware has no
        cabinet value names or the index is outside the list. */
    bool getCabValueName (int cabType, int index, juce::String& out) const;

    /** The format class of a cabinet a name reply describes, from the flags of its value: 0 for
        none, 1 when bit 0x10 or 0x20 is set, unknownCabFormat for any other flags and while the
        device's version or system information is not known. */
    int getCabFormatClass (juce::uint32 flags) const;

    /** The scratchpad cabinets {name, format class} read by "Initialization". */
    const juce::Array<std::pair<juce::String, int>>& getScratchCabinets() const noexcept { return scratchCabinets; }

    /** Replaces the name and format class of a scratchpad cabinet inside the list. */
    void setScratchCabinet (int index, const juce::String& name, int formatClass);

    /** Replaces the whole scratchpad list by one a worker has read. */
    void replaceScratchCabinets (const juce::Array<std::pair<juce::String, int>>& cabinets);

protected:
    /** A list of the cabinet block in the effect manager; null without one. */
    ParamDefinition::Ptr getCabNameList (int listId) const;

    Ded3DeviceManager& owner;

private:
    juce::Array<std::pair<juce::String, int>> scratchCabinets;

    JUCE_DECLARE_NON_COPYABLE (CabinetBanks)
};
