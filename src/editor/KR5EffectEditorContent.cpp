/*
 * Runs the KR5 block editor panel: it switches the current block, rebuilds its pages, and turns
 * clicks on controls with pseudo ids into device messages or an open cab picker. showBlock sets
 * the current block id and type, and the picker, the page title and the page reactions all depend
 * on them. An arriving value passes through the base class first and then through
 * KR5PageReactions, which adjusts the page. For the picker, the panel's own item and bank lists
 * are filled first and then handed to the host's shared window.
 */
#include "KR5EffectEditorContent.h"
#include "EffectEditorDeviceEvents.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorEventRouter.h"
#include "EffectEditorHeader.h"
#include "EffectEditorPages.h"
#include "KR5PageReactions.h"

#include "EffectEditorHost.h"
#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectPage.h"
#include "controls/factory/ControlManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"
#include "protocol/ParamMessage.h"
#include "protocol/ShuntIds.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/TextHelpers.h"
#include "tools/PickerWindow.h"
#include "widgets/QELPaintedButton.h"

namespace
{
// On another model, or a KR5 with a lower major version, the Cabinet's type selector is set to
// noParam.
constexpr int cabinetSelectorMajor = 5;
// From firmware 1.1 the two preset parameters become the type selector of Multi Delay and Plex
// Delay, and parameter 0 becomes their type variant.
constexpr juce::uint16 multiTapPresets = 114, plexPresets = 90, baseType = 0;

/** The cabinet's parameters of cab 1 and 2 (the second one more), and its name labels and number
    readouts. */
constexpr juce::uint16 cabBank = 0, cabSlot = 4, cabNameLabel = 0xFF04, cabNumberReadout = 0xFF00;

/** The Cabinet's picker buttons, its mute and solo buttons (cab 1, cab 2 one more), the IR
    Player's cab parameters and the "Zero All" buttons of the Amp and the Graphic EQ. */
constexpr juce::uint16 cabPicker = 0xFF00, cabMuteButton = 0xFF0C, cabSoloButton = 0xFF10;

/** The cab state a mute button and a solo button write while on. */
constexpr float cabMuted = 1.0f, cabSoloed = 2.0f;
constexpr juce::uint16 irPlayerBank = 0, irPlayerSlot = 1;
constexpr juce::uint16 zeroAll = 0xFFF0;
constexpr int firstAmpBand = 61, lastAmpBand = 68, firstGraphicEqBand = 0, lastGraphicEqBand = 9;

/** The firmware from which the Amp's first page is titled "Tone". */
constexpr int toneTitleMajor = 2, toneTitleMinor = 1;

/** The cab banks of the picker, in list order. */
struct CabBankRow
{
    const char* name;
    // The picker's bank gets this fixed size, while the number of items comes from the count that
    // the cab list returns.
    int size;
    const char* prefix;
};

// The position of a row is also the bank number passed to getCabList and the index into the
// offered flags, so a row can't be moved or inserted without changing both.
constexpr CabBankRow cabBankRows[] { { "Factory 1", 1024, "F1." }, { "Factory 2", 1024, "F2." },
                                     { "User 1", 1024, "U." },     { "Legacy", 189, "L." },
                                     { "Scratchpad", 16, "S." } };

// Black at alpha 0x99, that is 153 of 255 or 60 %.
constexpr juce::uint32 emptyCabColour = 0x99000000;

/** Whether a cab list's name is an empty slot: the list's own "<EMPTY>" or the device's "EMPTY". */
bool isEmptyCabName (const juce::String& trimmedName)
{
    // The comparison is exact and case-sensitive, so the caller has to trim the name first.
    return trimmedName == "<EMPTY>" || trimmedName == "EMPTY";
}

/** The name group whose stored colours mark the cab names. */
constexpr int cabNameGroup = 11;
} // namespace

void KR5EffectEditorContent::showBlock (juce::uint16 blockId, bool refresh)
{
    // Without a device manager this keeps its default values, and the model and firmware tests
    // below work on those.
    DeviceVersionInfo version;

    if (deviceManager != nullptr)
        deviceManager->getIdentity().getVersionInfo (version, true);

    const FirmwareVersion firmware { version.major, version.minor };

    if (blockId != currentBlockId)
    {
        // The id and type are stored before the selector is chosen, because the choice tests the
        // type. Both parameter ids and the channel are reset so that nothing of the previous block
        // stays in force when the new one has no type parameter.
        currentBlockId = blockId;
        currentBlockType = getEffectType (blockId);
        typeSelectorParamId = typeVariantParamId = noParam;
        currentChannel = -1;

        // Block 0 and shunts skip the lookup and keep noParam for both ids.
        if (blockId != 0 && ! isShuntId (blockId))
        {
            const auto selector = getTypeParamId (blockId);

            if (selector != -1)
            {
                const auto s = (juce::uint16) selector;
                typeSelectorParamId = typeVariantParamId = s;

                // Only the selector is withdrawn here; the variant keeps the block's type
                // parameter.
                if (currentBlockType == BlockType::cabinet
                    && (version.model != DeviceModel::kr5 || firmware.getMajor() < cabinetSelectorMajor))
                    typeSelectorParamId = noParam;
                else if (currentBlockType == BlockType::multiDelay && firmware.isAtLeast (1, 1))
                {
                    // On firmware 1.0 both ids stay at the block's own type parameter; from 1.1
                    // the selector is 114 and the variant 0.
                    typeSelectorParamId = multiTapPresets;
                    typeVariantParamId = baseType;
                }
                else if (currentBlockType == BlockType::plexDelay && firmware.isAtLeast (1, 1))
                {
                    typeSelectorParamId = plexPresets;
                    typeVariantParamId = baseType;
                }
                else if (currentBlockType == BlockType::megatapDelay && ! firmware.isAtLeast (1, 1))
                    typeSelectorParamId = noParam;
            }
        }

        // Undo never crosses a block switch.
        getUndoManager().clearUndoHistory();

        // The old page is hidden and its controls removed before the page is forgotten, and only
        // then are new pages built, so controls of two blocks are never on the panel together.
        header->setCurrentBlock (blockId);
        pages->hidePages();
        clearControls();
        pages->forgetPage();

        // Block 0 stops here with an empty panel.
        if (blockId != 0)
            pages->rebuildPages();

        // Runs on a switch to a Cabinet only, so showing the same Cabinet again doesn't start
        // another name refresh.
        if (blockId != 0 && currentBlockType == BlockType::cabinet && settings != nullptr
            && settings->get (Setting::refreshScratchpads))
            router->getDeviceEvents().startCabNameRefresh (true);
    }

    if (currentBlockId != 0)
    {
        // Outside the switch test on purpose of the flag: a refresh is also honoured when the
        // block is already current.
        if (refresh)
            router->getDeviceEvents().requestBlockRefresh();

        if (currentBlockType == BlockType::amplifier)
        {
            // The message carries a single zero as its data and is sent whether or not the block
            // changed.
            juce::MidiMessage message;
            const juce::uint32 zero = 0;
            getCodec().buildRequest (message, paramKindBlockShown, blockId, 0, &zero);
            sendRequest (message);
        }
    }

    repaint();
}

//==============================================================================
KR5EffectEditorContent::KR5EffectEditorContent (EffectEditorHost* window)
    : EffectEditorContent (window), reactions (std::make_unique<KR5PageReactions> (*this))
{
}

KR5EffectEditorContent::KR5EffectEditorContent (EffectEditorHost* window, const Services& deviceServices)
    : EffectEditorContent (window, deviceServices), reactions (std::make_unique<KR5PageReactions> (*this))
{
}

KR5EffectEditorContent::~KR5EffectEditorContent() = default;

// The base class goes first, so the reactions work on a control that has already had the shared
// handling and can override what it shows.
void KR5EffectEditorContent::onValueDispatched (QELEffectParam* control, const ParamInfo& info)
{
    EffectEditorContent::onValueDispatched (control, info);
    reactions->react (control, info);
}

//==============================================================================
void KR5EffectEditorContent::showCabPicker (juce::uint16 pseudoParamId)
{
    juce::uint16 bankParam = 0, numberParam = 0;
    // The Cabinet and the IR Player are the two blocks with cabs; for another block the banks are
    // not offered and the picker's lists stay empty.
    const auto isCabinet = currentBlockType == BlockType::cabinet;
    const auto offered = isCabinet || currentBlockType == BlockType::irPlayer;

    if (isCabinet)
    {
        // The bank parameter is already 0, which is cab 1's. So 0xFF00 and 0xFF04 give bank 0 and
        // number 4, while 0xFF01 and 0xFF05 give bank 1 and number 5.
        if (pseudoParamId == cabPicker || pseudoParamId == cabNameLabel)
            numberParam = cabSlot;
        else if (pseudoParamId == cabPicker + 1 || pseudoParamId == cabNameLabel + 1)
        {
            bankParam = cabBank + 1;
            numberParam = cabSlot + 1;
        }
    }
    else if (currentBlockType == BlockType::irPlayer)
    {
        bankParam = irPlayerBank;
        numberParam = irPlayerSlot;
    }

    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;

    // Leaves before any picker member is changed.
    if (picker == nullptr)
        return;

    // getPickerLocation is given no parameter ids, so these members have to be set before it is
    // called.
    pickerBlockId = currentBlockId;
    pickerBankParamId = bankParam;
    pickerNumberParamId = numberParam;

    int current = 0;

    // When the location can't be found, the picker opens at value 0.
    if (! getPickerLocation (current))
        current = 0;

    buildCabBankList (offered, offered, offered, offered, current);
    picker->showPicker (router.get(), pickerItems, &pickerBanks, current, false, pickerText);
    picker->setManageVisible (isCabinet);
    picker->setMarkMode (1, cabNameGroup);
    picker->setPinned (pickerPinned);

    // The pushpin and search text have been handed to the picker by now and are cleared, so they
    // serve one opening only.
    pickerParamId = pseudoParamId;
    pickerPinned = false;
    pickerText.clear();
}

void KR5EffectEditorContent::buildCabBankList (bool factory, bool user, bool legacy, bool scratchpad, int currentValue)
{
    PickerWindow::clearLists (pickerItems, pickerBanks);

    // The factory flag stands twice because it covers two banks; the order has to match
    // cabBankRows.
    const bool offered[] { factory, factory, user, legacy, scratchpad };
    juce::StringArray names, labels;
    juce::Array<int> kinds, values;

    for (int bank = 0; bank < (int) std::size (cabBankRows); ++bank)
        if (offered[bank])
            pickerBanks.add ({ cabBankRows[bank].name, cabBankRows[bank].size });

    for (int bank = 0; bank < (int) std::size (cabBankRows); ++bank)
    {
        if (! offered[bank])
            continue;

        // The four lists run on through all offered banks and are read by one common index below,
        // so each bank must add as many labels as it adds names. Without a device manager the
        // count is 0.
        const auto count = deviceManager != nullptr ? deviceManager->getCabinets().getCabList (bank, names, kinds, values) : 0;
        makeNumberedNames (1, count, cabBankRows[bank].prefix, "  ", labels);
    }

    // A label, kind or value that a short list lacks is empty or 0.
    pickerItems.ensureStorageAllocated (names.size());

    for (int i = 0; i < names.size(); ++i)
    {
        // The item is owned here until release() passes it to the list.
        auto item = std::make_unique<PickerItem>();
        item->numberText = labels[i];
        item->numberJustification = juce::Justification::centred;
        item->nameText = names[i].trim();
        item->value = values[i];

        // An empty slot gets no icon. It is marked unless it holds the current value, so the user
        // can still find the present position.
        if (! isEmptyCabName (item->nameText))
        {
            if (controlManager != nullptr)
                controlManager->setCabTypeIcon (*item, kinds[i]);
        }
        else if (item->value != currentValue)
        {
            // Empty slots stand back, the current one excepted.
            item->highlightSet = true;
            item->highlightColour = juce::Colour (emptyCabColour);
        }

        pickerItems.add (item.release());
    }
}

//==============================================================================
juce::String KR5EffectEditorContent::getPageTitle (const EffectPage* page) const
{
    int major = 0, minor = 0;
    getFirmware (major, minor);

    // Pages are counted from 0, and later Amp pages keep the name the base class gives.
    if (page != nullptr && page->pageNumber == 0 && currentBlockType == BlockType::amplifier
        && FirmwareVersion { major, minor }.isAtLeast (toneTitleMajor, toneTitleMinor))
        return "Tone";

    return EffectEditorContent::getPageTitle (page);
}

//==============================================================================
void KR5EffectEditorContent::onAmpPseudoParam (QELEffectParam* control)
{
    if (control != nullptr && control->getParamId() == zeroAll)
        resetBands (firstAmpBand, lastAmpBand);
}

void KR5EffectEditorContent::onGraphicEqPseudoParam (QELEffectParam* control)
{
    if (control != nullptr && control->getParamId() == zeroAll)
        resetBands (firstGraphicEqBand, lastGraphicEqBand);
}

void KR5EffectEditorContent::resetBands (int first, int last)
{
    // Both ends are included: 61 to 68 sends eight messages, 0 to 9 sends ten. The message kind
    // does the reset, and the value is 1 for each band.
    for (int band = first; band <= last; ++band)
        setParameter ({ currentBlockId, (juce::uint16) band, paramKindResetValue, 1.0f }, false, nullptr);
}

void KR5EffectEditorContent::onCabPseudoParam (QELEffectParam* control)
{
    if (control == nullptr)
        return;

    const auto param = control->getParamId();

    if (param == cabPicker || param == cabPicker + 1)
    {
        showCabPicker (param);
        return;
    }

    // Cab 1 and 2 give 0xFF0C and 0xFF0D for mute, 0xFF10 and 0xFF11 for solo.
    const auto isMute = param == cabMuteButton || param == cabMuteButton + 1;
    const auto isSolo = param == cabSoloButton || param == cabSoloButton + 1;

    if ((! isMute && ! isSolo) || dynamic_cast<QELPaintedButton*> (control) == nullptr)
        return;

    // The button asks for its state; the device's answer then sets both buttons of the cab.
    const auto level = isMute ? cabMuted : cabSoloed;
    // Mute and solo share one state per cab, so turning one on replaces the other: mute writes 1,
    // solo 2, and either button turned off writes 0. The button's own id is a pseudo id, so the
    // write goes to its secondary parameter.
    const auto value = control->getValue() != 0 ? level : 0.0f;
    setParameter ({ currentBlockId, control->getSecondaryParamId(), paramKindSetValue, value }, false, nullptr);
}
