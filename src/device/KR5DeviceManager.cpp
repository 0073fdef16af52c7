#include "KR5DeviceManager.h"

#include "KR5DeviceManagerThread.h"
#include "effects/KR5EffectManager.h"
#include "files/BlockLibraryManager.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/MidiProcessing.h"
#include "shell/KR5GlobalConfiguration.h"

namespace
{
namespace Tables = KwSwitchFunctionTables;

constexpr int blockQueryParameter = 16301, earlyBlockQueryParameter = 10001;
constexpr int minimumCabImportBytes = 2048;
constexpr int cabListIdsPerBank = 1024;
constexpr int exportBaseUser = 2048, exportBaseScratch = 3072;
constexpr juce::uint8 highResolutionFormat = 0xB0;

/** The cab banks by type: name, short name and the effect manager's list (none for the
    Scratchpad, which is the manager's own list). */
struct CabBankRow
{
    const char* name;
    const char* shortName;
    int listId;
};

constexpr CabBankRow cabBankRows[] { { "Factory 1", "F1", 0xFFF0 }, { "Factory 2", "F2", 0xFFF1 },
                                     { "User", "U", 0xFFF3 },        { "Legacy", "L", 0xFFF2 },
                                     { "Scratchpad", "S", -1 } };

constexpr int numCabBanks = (int) std::size (cabBankRows);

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
        default: return Ded3DeviceManager::unknownCabFormat;
    }
}
} // namespace

KR5DeviceManager::KR5DeviceManager()
    : KR5DeviceManager (KR5GlobalConfiguration::getInstanceWithoutCreating(), MidiProcessing::getInstanceWithoutCreating(),
                        KR5EffectManager::getInstanceWithoutCreating())
{
    // The container builds the block library before the device manager.
    setBlockLibraryManager (KR5BlockLibraryManager::getInstanceWithoutCreating());
}

KR5DeviceManager::KR5DeviceManager (Ded3GlobalConfiguration* settingsToUse, MidiProcessing* midiToUse,
                                    EffectManager* effectsToUse)
    : Ded3DeviceManager (settingsToUse, midiToUse, effectsToUse)
{
}

KR5DeviceManager::~KR5DeviceManager() = default;

//==============================================================================
bool KR5DeviceManager::getKnownFirmware (int& major, int& minor) const
{
    DeviceVersionInfo version;
    DeviceSystemInfo system;

    if (! getVersionInfo (version, true) || ! getSystemInfo (system))
        return false;

    major = version.major;
    minor = version.minor;
    return true;
}

bool KR5DeviceManager::isFirmwareAtLeast (int major, int minor) const
{
    int knownMajor = 0, knownMinor = 0;
    return getKnownFirmware (knownMajor, knownMinor)
           && (knownMajor > major || (knownMajor == major && knownMinor >= minor));
}

void KR5DeviceManager::sendBlockQuery (int blockId)
{
    int major = 0, minor = 0;

    if (blockId == 1 || ! getKnownFirmware (major, minor))
        return;

    const auto parameter = isFirmwareAtLeast (2, 3) ? blockQueryParameter : earlyBlockQueryParameter;
    queueParamRequest (paramKindBlockQuery, blockId, parameter, 0);
}

void KR5DeviceManager::sendBlockQueryGated (int blockId)
{
    if (hasFirmware902())
        queueParamRequest (paramKindBlockQueryGated, blockId, blockQueryParameter, 0);
}

bool KR5DeviceManager::getFeatureParam5 (int& block, int& parameter) const
{
    const auto available = isFirmwareAtLeast (2, 1);
    block = available ? 1 : 0;
    parameter = available ? 8660 : 0;
    return available;
}

bool KR5DeviceManager::getFeatureParams6 (int& first, int& second, int& third, int& fourth) const
{
    first = 1;
    second = 7439;
    third = 199;
    fourth = 2235;
    return true;
}

bool KR5DeviceManager::supportsLayoutViewLinks (juce::String&) const { return true; }
bool KR5DeviceManager::supportsSceneManager (juce::String&) const { return true; }
bool KR5DeviceManager::supportsSceneSwap (juce::String&) const { return true; }
bool KR5DeviceManager::supportsPerformanceView (juce::String&) const { return true; }
bool KR5DeviceManager::supportsPresetCabBundle (juce::String&) const { return true; }

bool KR5DeviceManager::getSwitchParamText (int category, int function, int index, juce::String& text) const
{
    text.clear();
    int major = 0, minor = 0;

    if (! getKnownFirmware (major, minor) || ! juce::isPositiveAndBelow (category, Tables::numCategories)
        || ! juce::isPositiveAndBelow (function, Tables::maxFunctions) || ! juce::isPositiveAndBelow (index, Tables::numLabels))
        return false;

    const auto table = major == 1 && minor == 0 ? Tables::tableA : (isFirmwareAtLeast (2, 3) ? Tables::tableC : Tables::tableB);
    const auto& labels = Tables::getLabelTable (table)[(size_t) category][(size_t) function];

    if (index < labels.size())
        text = labels[index];

    return true;
}

const KwCategoryTable* KR5DeviceManager::getSwitchFunctionTable (int category) const
{
    int major = 0, minor = 0;

    if (! getKnownFirmware (major, minor) || ! juce::isPositiveAndBelow (category, Tables::numCategories))
        return nullptr;

    auto table = Tables::tableD;

    if (major == 1 && minor == 0)
        table = Tables::tableA;
    else if (! isFirmwareAtLeast (2, 3))
        table = Tables::tableB;
    else if (! isFirmwareAtLeast (8, 2))
        table = Tables::tableC;

    return Tables::getFunctionTable (table)[(size_t) category];
}

bool KR5DeviceManager::supportsSetlists (juce::String& text) const
{
    int major = 0, minor = 0;

    if (! getKnownFirmware (major, minor))
        return false;

    if (isFirmwareAtLeast (2, 3))
        return true;

    text = "Please install KR5 firmware 3.00 or greater for Setlists/Songs support.";
    return false;
}

bool KR5DeviceManager::supportsCabValueNames() const
{
    return getDetectedModel() == DeviceModel::kr5 && isFirmwareAtLeast (5, 0);
}

bool KR5DeviceManager::hasFirmware902() const
{
    return isFirmwareAtLeast (9, 2);
}

bool KR5DeviceManager::getEditorRefreshParam (int& block, int& parameter) const
{
    if (! isFirmwareAtLeast (9, 3))
        return false;

    block = deviceNameBlock;
    parameter = editorRefreshParameter;
    return true;
}

bool KR5DeviceManager::hasFirmware1100() const
{
    return isFirmwareAtLeast (11, 0);
}

bool KR5DeviceManager::hasFirmware1100B() const
{
    return isFirmwareAtLeast (11, 0);
}

bool KR5DeviceManager::getProductParamId (int& parameter) const
{
    parameter = 5640;
    return true;
}

int KR5DeviceManager::getFirmwareIdentityGate() const
{
    if (! isDeviceConnected() || ! isFirmwareValid())
        return 0;

    return getFirmwareVersion().isAtLeast (9, 3) ? 1 : 0;
}

//==============================================================================
ParamDefinition::Ptr KR5DeviceManager::getBankList (int type) const
{
    auto* effectManager = getEffectManager();

    if (effectManager == nullptr || ! juce::isPositiveAndBelow (type, numCabBanks) || cabBankRows[type].listId < 0)
        return nullptr;

    return effectManager->getParamDefinition (cabinetBlockId, cabBankRows[type].listId);
}

bool KR5DeviceManager::hasUserCabNames() const
{
    return getBankList (userCabBank) != nullptr;
}

bool KR5DeviceManager::getCabName (int type, int index, juce::String& name, int& value) const
{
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

int KR5DeviceManager::getCabList (int type, juce::StringArray& names, juce::Array<int>& values, juce::Array<int>& ids) const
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

bool KR5DeviceManager::getBankName (int type, bool shortName, juce::String& name) const
{
    if (! juce::isPositiveAndBelow (type, numCabBanks))
        return false;

    name = shortName ? cabBankRows[type].shortName : cabBankRows[type].name;
    return true;
}

void KR5DeviceManager::listWritableBanks (bool user, bool, bool scratch, juce::Array<int>& banks) const
{
    if (user)
        banks.add (userCabBank);

    if (scratch)
        banks.add (scratchCabBank);
}

void KR5DeviceManager::setCabName (int type, int index, const juce::String& name, int value)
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

        if (juce::isPositiveAndBelow (index, list->getNumValues()))
            list->setValue (index, value);

        list->setChanged (true);
    }
}

int KR5DeviceManager::findEmptyCabSlot (int type, int start) const
{
    if (! isWritableBank (type))
        return -1;

    juce::StringArray names;
    juce::Array<int> values, ids;
    getCabList (type, names, values, ids);

    for (int i = juce::jmax (0, start); i < names.size(); ++i)
        if (names[i] == "EMPTY" || names[i] == "<EMPTY>")
            return i;

    return -1;
}

bool KR5DeviceManager::buildCabImport (int type, int index, const juce::MemoryBlock& source, bool storeName,
                                       juce::MemoryBlock& messages)
{
    if (source.getSize() < (size_t) minimumCabImportBytes)
        return false;

    CabImage image;
    image.words.resize (source.getSize() / 4);
    source.copyTo (image.words.data(), 0, image.words.size() * 4);

    juce::String name;
    unpackCabName (image, name);
    const auto format = image.getResolutionTag();

    DeviceVersionInfo version;
    getVersionInfo (version, false);
    bool built = false;

    if (format == highResolutionFormat)
    {
        built = buildLongCabMessages (image, version.model, type, index, messages);
    }
    else
    {
        const auto locationKind = type == userCabBank ? 2 : (type == scratchCabBank ? 1 : -1);

        if (locationKind < 0)
            return false;

        // Without the device's slot counts the cab numbers of the KR5's banks count from 4096
        // (Scratchpad) and 2048 (User), as its memory does.
        built = buildCabMessages (image, locationKind, index, version, nullptr, messages);
    }

    if (built && storeName)
        setCabName (type, index, name, formatCodeOf (format));

    return built;
}

bool KR5DeviceManager::exportUserCab (int type, int index)
{
    auto& operation = getOperations().exportUserCab;

    if (operation.isRunning() || ! isWritableBank (type))
        return false;

    startOperation (&operation);
    operation.numberArg = index + (type == userCabBank ? exportBaseUser : exportBaseScratch);
    return true;
}

//==============================================================================
std::unique_ptr<DeviceManagerThread> KR5DeviceManager::createWorkerThread (const juce::String& threadName)
{
    DeviceVersionInfo identity;
    getVersionInfo (identity, false);
    return std::make_unique<KR5DeviceManagerThread> (getMidiProcessing(), this, identity, threadName);
}
