/*
 * Gives the cab banks one interface over two kinds of storage: the Scratchpad uses the list that
 * the base class holds, and the other types use value lists of the effect manager. Names from both
 * pass through the same trimming, so blank slots look alike wherever they are read. An import
 * turns a raw cab image into device messages and can enter its name in the bank at once, while an
 * export only starts an operation with the slot's number.
 */
#include "KR5CabinetBanks.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectManager.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/DeviceModels.h"

namespace
{
constexpr int minimumCabImportBytes = 2048;
constexpr int cabListIdsPerBank = 1024;
constexpr int exportBaseUser = 2048, exportBaseScratch = 3072;
constexpr juce::uint8 highResolutionFormat = 0xB0;

/** The cab banks by type: name, short name and the effect manager's list (none for the
    Scratchpad, whose list the banks hold themselves). */
struct CabBankRow
{
    const char* name;
    const char* shortName;
    int listId;
};

// The bank type is the index into this table, so the rows must keep the order of CabBankType. The
// list ids do not follow that order: User is type 2 with 0xFFF3 and Legacy is type 3 with 0xFFF2.
constexpr CabBankRow cabBankRows[] { { "Factory 1", "F1", 0xFFF0 }, { "Factory 2", "F2", 0xFFF1 },
                                     { "User", "U", 0xFFF3 },        { "Legacy", "L", 0xFFF2 },
                                     { "Scratchpad", "S", -1 } };

constexpr int numCabBanks = (int) std::size (cabBankRows);

// findEmptyCabSlot() looks for this exact "<EMPTY>" text, so the two have to change together.
juce::String displayCabName (const juce::String& name)
{
    const auto trimmed = name.trim();
    return trimmed.isEmpty() ? juce::String ("<EMPTY>") : trimmed;
}

/** The format code a cab's format byte stores with its name. */
int formatCodeOf (juce::uint8 format)
{
    switch (format)
    {
        case 0x80: return 0;
        case 0xA0: return 1;
        case 0xB0: return 2;
        default: return CabinetBanks::unknownCabFormat;
    }
}
} // namespace

ParamDefinition::Ptr KR5CabinetBanks::getBankList (int type) const
{
    auto* effectManager = owner.getEffectManager();

    // The range check must come before the table is indexed. The -1 of the Scratchpad row ends
    // here too, so its callers handle that bank before they ask for a list.
    if (effectManager == nullptr || ! juce::isPositiveAndBelow (type, numCabBanks) || cabBankRows[type].listId < 0)
        return nullptr;

    return effectManager->getParamDefinition (Ded3DeviceManager::cabinetBlockId, cabBankRows[type].listId);
}

bool KR5CabinetBanks::hasUserCabNames() const
{
    return getBankList (userCabBank) != nullptr;
}

bool KR5CabinetBanks::getCabName (int type, int index, juce::String& name, int& value) const
{
    // Set before any check, so that a call that returns false still leaves a defined format code.
    value = unknownCabFormat;

    if (type == scratchCabBank)
    {
        const auto& scratch = getScratchCabinets();

        if (! juce::isPositiveAndBelow (index, scratch.size()))
            return false;

        name = displayCabName (scratch.getReference (index).first);
        value = scratch.getReference (index).second;
        return true;
    }

    const auto list = getBankList (type);

    if (list == nullptr || ! list->getValueName (index, name))
        return false;

    name = displayCabName (name);
    list->getValue (index, value);
    return true;
}

bool KR5CabinetBanks::supportsPelvoxCabs() const
{
    DeviceVersionInfo version;
    // The version fields are tested only when the version could be read; an unknown version counts
    // as no support.
    return owner.getIdentity().getVersionInfo (version, true) && version.model == DeviceModel::kr5 && version.major > 4;
}

// The arrays are appended to, not cleared, and the result counts only this bank's entries. Entry 5
// of the User bank gets the id 2 x 1024 + 5 = 2053.
int KR5CabinetBanks::getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>& ids) const
{
    if (type == scratchCabBank)
    {
        const auto& scratch = getScratchCabinets();

        for (int i = 0; i < scratch.size(); ++i)
        {
            names.add (displayCabName (scratch.getReference (i).first));
            values.add (scratch.getReference (i).second);
            ids.add (type * cabListIdsPerBank + i);
        }

        return scratch.size();
    }

    const auto list = getBankList (type);

    if (list == nullptr)
        return 0;

    const auto bankNames = list->getValueNames();

    for (int i = 0; i < bankNames.size(); ++i)
    {
        names.add (displayCabName (bankNames[i]));
        ids.add (type * cabListIdsPerBank + i);
    }

    values.addArray (list->getValues());
    return bankNames.size();
}

bool KR5CabinetBanks::getBankName (int type, bool shortName, juce::String& name) const
{
    if (! juce::isPositiveAndBelow (type, numCabBanks))
        return false;

    name = shortName ? cabBankRows[type].shortName : cabBankRows[type].name;
    return true;
}

void KR5CabinetBanks::listWritableBanks (bool user, bool, bool scratch, juce::Array<int>& banks) const
{
    if (user)
        banks.add (userCabBank);

    if (scratch)
        banks.add (scratchCabBank);
}

void KR5CabinetBanks::setCabName (int type, int index, const juce::String& name, int value)
{
    const juce::ScopedLock sl (cabNameLock);

    if (type == scratchCabBank)
    {
        setScratchCabinet (index, name, value);
        return;
    }

    if (const auto list = getBankList (type))
    {
        list->setValueName (index, name);

        // The format code is stored only at an index that already has a value; at any other index
        // only the name is passed on.
        if (juce::isPositiveAndBelow (index, list->getNumValues()))
            list->setValue (index, value);

        list->setChanged (true);
    }
}

int KR5CabinetBanks::findEmptyCabSlot (int type, int start) const
{
    if (! isWritableBank (type))
        return -1;

    juce::StringArray names;
    juce::Array<int> values, ids;
    getCabList (type, names, values, ids);

    // A negative start counts as 0. Blank names already arrive as "<EMPTY>" from getCabList(), and
    // as the arrays began empty, i is the slot's index in the bank.
    for (int i = juce::jmax (0, start); i < names.size(); ++i)
        if (names[i] == "EMPTY" || names[i] == "<EMPTY>")
            return i;

    return -1;
}

bool KR5CabinetBanks::buildCabImport (int type, int index, const juce::MemoryBlock& source, bool storeName,
                                       juce::MemoryBlock& messages)
{
    if (source.getSize() < (size_t) minimumCabImportBytes)
        return false;

    CabImage image;
    // Only whole 4-byte words are kept: a source of 2050 bytes gives 512 words, and its last 2
    // bytes are left out.
    image.words.resize (source.getSize() / 4);
    source.copyTo (image.words.data(), 0, image.words.size() * 4);

    juce::String name;
    unpackCabName (image, name);
    const auto format = image.getResolutionTag();

    DeviceVersionInfo version;
    owner.getIdentity().getVersionInfo (version, false);
    bool built = false;

    if (format == highResolutionFormat)
    {
        built = buildLongCabMessages (image, version.model, type, index, messages);
    }
    else
    {
        // The standard messages use their own location codes, 2 for User and 1 for Scratchpad,
        // whereas the high-resolution builder above takes the bank type itself.
        const auto locationKind = type == userCabBank ? 2 : (type == scratchCabBank ? 1 : -1);

        if (locationKind < 0)
            return false;

        // Without the device's slot counts the cab numbers of the KR5's banks count from 4096
        // (Scratchpad) and 2048 (User), as its memory does.
        built = buildCabMessages (image, locationKind, index, version, nullptr, messages);
    }

    // Only a successful build changes the bank's entry, so a rejected image leaves the old name in
    // place. A format byte of 0xA0 is stored as code 1.
    if (built && storeName)
        setCabName (type, index, name, formatCodeOf (format));

    return built;
}

// These numbers are not the ids of getCabList(): Scratchpad slot 5 is 3077 here but 4 x 1024 + 5 =
// 4101 there. Only the User bank has the same base, 2048, in both.
int KR5CabinetBanks::getCabDumpNumber (int type, int index) const
{
    switch (type)
    {
        case userCabBank: return exportBaseUser + index;
        case scratchCabBank: return exportBaseScratch + index;
        default: return -1;
    }
}

bool KR5CabinetBanks::exportUserCab (int type, int index)
{
    auto& operation = owner.getOperations().exportUserCab;

    // A running export is left alone, because a second start would overwrite the numberArg that
    // names its slot.
    if (operation.isRunning() || ! isWritableBank (type))
        return false;

    owner.startOperation (&operation);
    operation.numberArg = getCabDumpNumber (type, index);
    return true;
}
