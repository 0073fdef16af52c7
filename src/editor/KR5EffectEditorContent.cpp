#include "EffectEditorContent.h"
#include "EffectEditorDispatch.h"
#include "EffectEditorPages.h"

#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectInstanceRecord.h"
#include "effects/EffectLayoutManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/DeviceModels.h"
#include "protocol/ParamMessage.h"
#include "protocol/ShuntIds.h"
#include "shell/Ded3GlobalConfiguration.h"

namespace
{
constexpr int cabinetSelectorMajor = 5;
constexpr juce::uint16 multiTapPresets = 114, plexPresets = 90, baseType = 0;

/** The cabinet's parameters of cab 1 and 2 (the second one more), and its name labels and number
    readouts. */
constexpr juce::uint16 cabBank = 0, cabSlot = 4, cabNameLabel = 0xFF04, cabNumberReadout = 0xFF00;
} // namespace

void KR5EffectEditorContent::showBlock (juce::uint16 blockId, bool refresh)
{
    DeviceVersionInfo version;

    if (deviceManager != nullptr)
        deviceManager->getIdentity().getVersionInfo (version, true);

    const FirmwareVersion firmware { version.major, version.minor };

    if (blockId != currentBlockId)
    {
        currentBlockId = blockId;
        currentBlockType = getEffectType (blockId);
        typeSelectorParamId = typeVariantParamId = noParam;
        currentChannel = -1;

        if (blockId != 0 && ! isShuntId (blockId))
        {
            const auto selector = getTypeParamId (blockId);

            if (selector != -1)
            {
                const auto s = (juce::uint16) selector;
                typeSelectorParamId = typeVariantParamId = s;

                if (currentBlockType == BlockType::cabinet
                    && (version.model != DeviceModel::kr5 || firmware.getMajor() < cabinetSelectorMajor))
                    typeSelectorParamId = noParam;
                else if (currentBlockType == BlockType::multiDelay && firmware.isAtLeast (1, 1))
                {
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

        setCurrentBlock (blockId);
        pages->hidePages();
        clearControls();
        pages->forgetPage();

        if (blockId != 0)
            pages->rebuildPages();

        if (blockId != 0 && currentBlockType == BlockType::cabinet && settings != nullptr
            && settings->getRefreshScratchpads())
            startCabNameRefresh (true);
    }

    if (currentBlockId != 0)
    {
        if (refresh)
            requestBlockRefresh();

        if (currentBlockType == BlockType::amplifier)
        {
            juce::MidiMessage message;
            const juce::uint32 zero = 0;
            getCodec().buildRequest (message, paramKindBlockShown, blockId, 0, &zero);
            sendRequest (message);
        }
    }

    repaint();
}

void KR5EffectEditorContent::showCabPicker (juce::uint16)
{
}

void KR5EffectEditorContent::buildCabBankList (bool, bool, bool, bool, int)
{
}

void KR5EffectEditorContent::onValueDispatched (QELEffectParam* control, const ParamInfo& info)
{
    EffectEditorContent::onValueDispatched (control, info);

    if (currentBlockType != BlockType::cabinet)
        return;

    const auto parameter = info.parameterId;
    const auto isBank = parameter == cabBank || parameter == cabBank + 1;
    const auto isSlot = parameter == cabSlot || parameter == cabSlot + 1;

    if (! isBank && ! isSlot)
        return;

    const auto cab = parameter - (isBank ? cabBank : cabSlot);

    if (auto* label = dynamic_cast<CabNameLabel*> (dispatch->findControl (info.effectId, (juce::uint16) (cabNameLabel + cab))))
    {
        if (isBank)
            label->setBank (info.intValue);
        else
            label->setSlot (info.intValue);
    }

    if (isSlot)
        if (auto* readout = dynamic_cast<CabNumReadout*> (dispatch->findControl (info.effectId, (juce::uint16) (cabNumberReadout + cab))))
            readout->setValueText (info.text);
}
