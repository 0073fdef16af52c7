/*
 * Decides which parameters the definitions job asks for and reads cabinet names from the device,
 * slot by slot. readCabNames appends to the shared cabNames list and does not clear it, so
 * readUserAndScratchCabNames empties the list before each bank. The User names are copied to the
 * effect manager before the Scratchpad read reuses the list. An exit request stops the work
 * between slots and makes the result false.
 */
#include "KR5DeviceManagerThread.h"

#include "Ded3DeviceManager.h"
#include "effects/EffectManager.h"
#include "protocol/BlockTypes.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int cabNameAttempts = 3;
// The distance between the first numbers of two banks, also for banks with fewer slots: Legacy
// slot 5, counted from 0, is 3 x 1024 + 5 = 3077.
constexpr int cabNumbersPerBank = 1024;

/** The cabinet banks in bank-number order: name and number of slots. */
struct CabBankInfo
{
    const char* name;
    int slots;
};

// The position in this array is the bank number used in requests, so the order must not change.
constexpr CabBankInfo cabBanks[] { { "Factory 1", 1024 }, { "Factory 2", 1024 }, { "User", 1024 },
                                   { "Legacy", 189 },      { "Scratchpad", 16 } };

/** An inclusive run of parameter ids. */
struct ParamRange
{
    int first, last;
};

/** The Global parameters whose definitions are read; 148-915 and 1300-1347 are the remote
    assignments that the MIDI/remote panel shows (number ranges or lists the editor makes, so no
    names are read for them). */
constexpr ParamRange globalParams[] {
    { 1, 47 },       { 50, 53 },       { 55, 57 },       { 59, 61 },       { 63, 65 },       { 67, 69 },
    { 71, 75 },      { 77, 84 },       { 94, 109 },      { 111, 111 },     { 113, 114 },     { 116, 116 },
    { 118, 127 },    { 129, 140 },     { 145, 146 },     { 148, 915 },     { 1300, 1347 },
    { 3612, 3614 },  { 3616, 3618 },   { 3620, 3622 },
    { 3624, 3632 },  { 6009, 6009 },   { 6127, 6127 },   { 6993, 6993 },   { 6999, 7000 },   { 7024, 7024 },
    { 7121, 7128 },  { 7403, 7403 },   { 7436, 7436 },   { 7439, 7439 },   { 7441, 7441 },   { 8306, 8308 },
    { 8659, 8715 },  { 8717, 8719 },   { 14902, 14904 }, { 14907, 14908 }
};

constexpr ParamRange footControllerParams[] { { 0, 0 }, { 972, 972 }, { 2237, 2239 }, { 5640, 5642 } };

constexpr ParamRange presetKwParams[] { { 0, 0 }, { 216, 216 }, { 1285, 1332 } };

template <size_t size>
bool isInRanges (const ParamRange (&ranges)[size], int parameterId)
{
    // Both ends count and gaps are excluded: in globalParams 53 and 55 match, 54 does not. The
    // order of the ranges does not matter.
    return std::any_of (std::begin (ranges), std::end (ranges),
                        [parameterId] (const ParamRange& range) { return parameterId >= range.first && parameterId <= range.last; });
}
} // namespace

int KR5DeviceManagerThread::getBankSlotCount (int bank) noexcept
{
    return juce::isPositiveAndBelow (bank, (int) std::size (cabBanks)) ? cabBanks[bank].slots : 0;
}

juce::String KR5DeviceManagerThread::getBankName (int bank)
{
    return juce::isPositiveAndBelow (bank, (int) std::size (cabBanks)) ? juce::String (cabBanks[bank].name) : juce::String();
}

bool KR5DeviceManagerThread::shouldReadParam (int blockType, int parameterId) const
{
    switch (blockType)
    {
        case BlockType::global: return isInRanges (globalParams, parameterId);
        case BlockType::footController: return isInRanges (footControllerParams, parameterId);
        case BlockType::presetKw: return isInRanges (presetKwParams, parameterId);
        // Block types without a list of their own are read in full.
        default: return true;
    }
}

bool KR5DeviceManagerThread::readCabNames (int bank)
{
    const auto slots = getBankSlotCount (bank);

    if (slots == 0)
        return false;

    const auto bankName = getBankName (bank);
    // Declared outside the loop because a slot may need the number of the one before; 0 serves if
    // the very first name starts high.
    juce::int32 number = 0;
    bool everySlotAnswered = true;

    for (int slot = 0; slot < slots; ++slot)
    {
        if (threadShouldExit())
            return false;

        setStatusText ("Reading cabinet names (" + bankName + ", slot " + juce::String (slot + 1) + ")...");
        // The two differ when the device replies only with a non-zero status: the slot gets no
        // entry, yet it does not make the read fail.
        bool answered = false, stored = false;

        // A slot answered with a status is asked again too; an answer of any kind keeps the job
        // from failing.
        for (int attempt = 0; attempt < cabNameAttempts && ! stored && ! threadShouldExit(); ++attempt)
        {
            juce::MidiMessage first;

            if (! exchangeRequest (paramKindCabName, 0, 0, (juce::uint32) (bank * cabNumbersPerBank + slot), first))
                continue;

            answered = true;
            const auto& nameReply = getLastReply();

            if (nameReply.status != 0)
                continue;

            // A name that starts high keeps the number of the slot read before.
            if (! DefinitionJobs::isNameStartingHigh (nameReply))
                number = (juce::int32) nameReply.value;

            const auto formatClass = deviceManager != nullptr ? deviceManager->getCabinets().getCabFormatClass ((juce::uint32) number)
                                                              : CabinetBanks::unknownCabFormat;
            // Entries are added only for stored names, so after a skipped slot the index in
            // cabNames is lower than the slot number.
            cabNames.add ({ DefinitionJobs::getReplyName (nameReply), formatClass });
            stored = true;
        }

        everySlotAnswered = everySlotAnswered && answered;
    }

    return everySlotAnswered;
}

bool KR5DeviceManagerThread::readUserAndScratchCabNames (bool user, bool scratch)
{
    bool allRead = true;

    if (user)
    {
        cabNames.clearQuick();
        allRead = readCabNames (userBank);

        if (auto* effects = getEffectManager())
        {
            if (auto list = effects->getParamDefinition (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList))
            {
                // Names and values are cleared together and refilled in pairs below, so that a
                // name and its format class stay at the same index.
                list->clearValueNames();
                list->clearValues();
            }

            for (const auto& [name, formatClass] : cabNames)
            {
                effects->addParamValueName (Ded3DeviceManager::cabinetBlockId, Ded3DeviceManager::userCabNamesList, name);
                effects->addCabinetParamValue (0, Ded3DeviceManager::userCabNamesList, formatClass);
            }
        }
    }

    if (scratch && ! threadShouldExit())
    {
        cabNames.clearQuick();
        // The read stands left of && so that it runs even when the User bank failed.
        allRead = readCabNames (scratchpadBank) && allRead;
    }

    return allRead && ! threadShouldExit();
}
